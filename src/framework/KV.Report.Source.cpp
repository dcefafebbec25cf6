/*
 * Serves in-memory tables, alert lists and pairs of key-sorted sources through one pull interface:
 * Open, then Columns, then Fetch until it returns false. The table and alert sources hold a
 * position in an object they borrow, which must outlive them. The merge source owns its two inputs
 * and reads one row of each ahead; comparing the two rows tells Fetch which side moves on. Both
 * inputs must be sorted in the order of CompareKeys, or matches are missed.
 */
#include "KV.Report.Source.h"

#include "KV.Data.Field.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"

int KVReportColumnIndex(const QStringList& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TKVMemTableSource::Columns() const
{
    QStringList names;
    for (const TKVMemTable::TColumn& column : FTable.Columns())
        names << column.Name;
    return names;
}

bool TKVMemTableSource::Fetch(QVector<QVariant>& values)
{
    if (FRow >= FTable.RowCount())
        return false;
    const int columns = static_cast<int>(FTable.Columns().size());
    // No value of an earlier row survives, even when the caller passes the same vector again.
    values.resize(columns);
    for (int c = 0; c < columns; ++c)
        values[c] = FTable.Value(FRow, c);
    ++FRow;
    return true;
}

QStringList TKVAlertListSource::Columns() const
{
    return {QStringLiteral("imagem"), QStringLiteral("tipo"), QStringLiteral("codigoErro"), QStringLiteral("descricao")};
}

bool TKVAlertListSource::Fetch(QVector<QVariant>& values)
{
    if (FIndex >= FList.Count())
        return false;
    const TKVAlert& alert = FList.GetAlert(FIndex++);
    const bool error = alert.AlertType == TAlertType::atError;
    // Positions 0 to 3 must follow the names in Columns(); change both together.
    values.resize(4);
    values[0] = error ? 0 : 1;
    values[1] = error ? QStringLiteral("Erro") : QStringLiteral("Aviso");
    values[2] = alert.AlertID;
    values[3] = FMaxDescricao > 0 ? alert.Text.left(FMaxDescricao) : alert.Text;
    return true;
}

TKVMergeSource::TKVMergeSource(std::unique_ptr<IKVReportSource> master, const QStringList& masterKeys,
                               std::unique_ptr<IKVReportSource> detail, const QStringList& detailKeys)
    : FMaster(std::move(master)), FDetail(std::move(detail)), FMasterKeyNames(masterKeys), FDetailKeyNames(detailKeys)
{
    // Keys pair up by position, so the lists need equal length. With no keys, CompareKeys would
    // return 0 for every pair and the first master row would take all details.
    if (!FMaster || !FDetail || masterKeys.isEmpty() || masterKeys.size() != detailKeys.size())
        throw EKVException(QStringLiteral("Relatório: chaves de mestre e detalhe não correspondem."));
}

TKVMergeSource::~TKVMergeSource() = default;

void TKVMergeSource::Open()
{
    FMaster->Open();
    FDetail->Open();
    const QStringList master = FMaster->Columns();
    const QStringList detail = FDetail->Columns();
    auto indices = [](const QStringList& columns, const QStringList& names) {
        QVector<int> result;
        for (const QString& name : names) {
            const int index = KVReportColumnIndex(columns, name);
            if (index < 0)
                throw EKVException(QStringLiteral("Relatório: campo chave não encontrado: %1").arg(name));
            result << index;
        }
        return result;
    };
    FMasterKeys = indices(master, FMasterKeyNames);
    FDetailKeys = indices(detail, FDetailKeyNames);
    FColumns = master;
    FDetailColumns.clear();
    // Master (id, nome) and detail (ID, qtd) give FDetailColumns {1} and the columns id, nome,
    // qtd, tem_detalhe.
    for (int i = 0; i < detail.size(); ++i)
        if (KVReportColumnIndex(FColumns, detail.at(i)) < 0) {
            FColumns << detail.at(i);
            FDetailColumns << i;
        }
    FColumns << kTemDetalhe;
    FHasMaster = FMaster->Fetch(FMasterRow);
    FMasterUsed = false;
    FHasDetail = FDetail->Fetch(FDetailRow);
}

void TKVMergeSource::Close()
{
    FMaster->Close();
    FDetail->Close();
}

bool TKVMergeSource::NextDetail()
{
    FHasDetail = FDetail->Fetch(FDetailRow);
    return FHasDetail;
}

// The first key that differs decides. NULL sorts before a value and equals another NULL, so NULL
// keys do match.
int TKVMergeSource::CompareKeys(const QVector<QVariant>& a, const QVector<int>& aKeys, const QVector<QVariant>& b,
                                const QVector<int>& bKeys)
{
    for (int k = 0; k < aKeys.size(); ++k) {
        const QVariant& x = a.at(aKeys.at(k));
        const QVariant& y = b.at(bKeys.at(k));
        if (x.isNull() || y.isNull()) {
            if (x.isNull() != y.isNull())
                return x.isNull() ? -1 : 1;
            continue;
        }
        bool okX = false;
        bool okY = false;
        // Integers 9 and 10 compare as numbers, 9 first; if either is a string they compare as
        // text, "10" first. Values that do not convert to a number, such as dates, also fall
        // through to text.
        const bool numeric = x.typeId() != QMetaType::QString && y.typeId() != QMetaType::QString;
        const double dx = numeric ? x.toDouble(&okX) : 0;
        const double dy = numeric ? y.toDouble(&okY) : 0;
        if (okX && okY) {
            if (dx != dy)
                return dx < dy ? -1 : 1;
            continue;
        }
        const int c = x.toString().compare(y.toString());
        if (c != 0)
            return c;
    }
    return 0;
}

// Masters 1, 2 with details 1, 1, 3 give three rows: 1 with each of its details, then 2 with
// NULLs; detail 3 never comes out.
bool TKVMergeSource::Fetch(QVector<QVariant>& values)
{
    while (FHasMaster) {
        // Details sorting before the current master belong to no master row.
        while (FHasDetail && CompareKeys(FDetailRow, FDetailKeys, FMasterRow, FMasterKeys) < 0)
            NextDetail();
        const bool match = FHasDetail && CompareKeys(FDetailRow, FDetailKeys, FMasterRow, FMasterKeys) == 0;
        if (match || !FMasterUsed) {
            values = FMasterRow;
            values.reserve(FColumns.size());
            for (const int i : FDetailColumns)
                values << (match ? FDetailRow.at(i) : QVariant());
            values << match;
            if (match) {
                // The master row stays current, since the next detail may have the same key; only
                // the detail side advances.
                FMasterUsed = true;
                NextDetail();
            } else {
                FHasMaster = FMaster->Fetch(FMasterRow);
                FMasterUsed = false;
            }
            return true;
        }
        // Reached when the current master already came out with its last detail, so it must not
        // come again with NULLs.
        FHasMaster = FMaster->Fetch(FMasterRow);
        FMasterUsed = false;
    }
    return false;
}
