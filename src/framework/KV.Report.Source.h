#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TKVAlertList;
class TKVMemTable;

// The rows a report section reads, forward only, one at a time: no source holds more than
// its current row (the in-memory ones read their table on demand). A source is opened once
// per preparation. Grouping needs no source of its own: a section's groups break on key
// changes of one source ordered by (print order, group keys, unique tie-break).
class IKVReportSource
{
public:
    virtual ~IKVReportSource() = default;
    // Starts at the first row. A database source throws EKVDatabaseError on failure.
    virtual void Open() = 0;
    // Names of the row's values, in order (valid after Open).
    virtual QStringList Columns() const = 0;
    // The next row's values, in Columns() order; false after the last row.
    virtual bool Fetch(QVector<QVariant>& values) = 0;
    virtual void Close() {}
};

// The rows of a borrowed in-memory table, in table order.
class TKVMemTableSource : public IKVReportSource
{
public:
    explicit TKVMemTableSource(const TKVMemTable& table) : FTable(table) {}
    void Open() override { FRow = 0; }
    QStringList Columns() const override;
    bool Fetch(QVector<QVariant>& values) override;

private:
    const TKVMemTable& FTable;
    int FRow = 0;
};

// The alerts of a borrowed list, in list order, read on demand. Columns: "imagem" (0 error,
// 1 warning), "tipo" ("Erro" or "Aviso"), "codigoErro" (the alert's code text), "descricao"
// (the text, cut to maxDescricao characters when above 0).
class TKVAlertListSource : public IKVReportSource
{
public:
    explicit TKVAlertListSource(const TKVAlertList& list, int maxDescricao = 0)
        : FList(list), FMaxDescricao(maxDescricao) {}
    void Open() override { FIndex = 0; }
    QStringList Columns() const override;
    bool Fetch(QVector<QVariant>& values) override;

private:
    const TKVAlertList& FList;
    int FMaxDescricao;
    int FIndex = 0;
};

// Master and detail rows from two sources sorted by the same key, walked together (never a
// query per master row). Each master row comes once per matching detail row, in detail
// order; a master row without details comes once, its detail values NULL. Details whose
// key matches no master row are skipped. Columns: the master's, then the detail's except
// names the master already has (the keys), then "tem_detalhe" (true when the row carries a
// detail). Keys compare as numbers when both values are numbers, else as text.
class TKVMergeSource : public IKVReportSource
{
public:
    static inline const QString kTemDetalhe = QStringLiteral("tem_detalhe");

    TKVMergeSource(std::unique_ptr<IKVReportSource> master, const QStringList& masterKeys,
                   std::unique_ptr<IKVReportSource> detail, const QStringList& detailKeys);
    ~TKVMergeSource() override;

    void Open() override;
    QStringList Columns() const override { return FColumns; }
    bool Fetch(QVector<QVariant>& values) override;
    void Close() override;

    // <0, 0 or >0 as a sorts before, with or after b.
    static int CompareKeys(const QVector<QVariant>& a, const QVector<int>& aKeys, const QVector<QVariant>& b,
                           const QVector<int>& bKeys);

private:
    bool NextDetail();

    std::unique_ptr<IKVReportSource> FMaster;
    std::unique_ptr<IKVReportSource> FDetail;
    QStringList FMasterKeyNames;
    QStringList FDetailKeyNames;
    QVector<int> FMasterKeys;
    QVector<int> FDetailKeys;
    QVector<int> FDetailColumns;   // detail value indices taken into the row
    QStringList FColumns;
    QVector<QVariant> FMasterRow;
    QVector<QVariant> FDetailRow;
    bool FHasMaster = false;
    bool FHasDetail = false;
    bool FMasterUsed = false;   // the current master row came out at least once
};

// Column positions by name (case ignored); -1 when missing.
int KVReportColumnIndex(const QStringList& columns, const QString& name);
