#pragma once

#include "KV.FrmForm.h"
#include "KV.ValorGuardado.h"

#include <QAbstractTableModel>
#include <QSize>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class TKVAlertList;

// Read-only table over a borrowed alert list: the type picture, "Código Erro" and
// "Descrição" (cut to 255 characters). Rows are read from the list on demand, so lists of
// any size open at once.
class TKVAlertListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { colImagem = 0, colCodigoErro = 1, colDescricao = 2, colCount = 3 };
    static constexpr int kMaxDescricao = 255;

    explicit TKVAlertListModel(const TKVAlertList* alertList, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TKVAlertList* FAlertList;
    QIcon FErrorIcon;
    QIcon FWarningIcon;
};

// What the print-out of the alert window receives.
struct TKVAlertListReport
{
    const TKVAlertList* AlertList = nullptr;
    QString varTituloRelatorio;  // "Erros e Avisos"
    QString varNomeAplicativo;   // product name
    QString varVersaoAplicativo; // product version
    QString varOperadora;        // the operator line (ReportTitle)
};

// "Erros e Avisos": the errors and warnings of a check. Opened only through
// KVWindows::AlertBox. "OK" is disabled while the list holds an error (the user can only
// cancel); "Imprimir" is disabled for an empty list and while no print handler is registered.
class TKVFrmAlertList : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVFrmAlertList(QWidget* parent = nullptr);

    // Borrowed; the window never frees it. Null shows an empty list.
    void SetAlertList(const TKVAlertList* alertList) { FAlertList = alertList; }
    void SetShowErrorCode(bool value) { FShowErrorCode = value; }
    bool ShowErrorCode() const { return FShowErrorCode; }
    void SetReportTitle(const QString& value) { FReportTitle = value; }
    const QString& ReportTitle() const { return FReportTitle; }
    void SetMsgHeader(const QString& msgHeader);

    QTableView* cxGridAlertList() const { return FGrid; }
    QPushButton* btnImprimir() const { return FbtnImprimir; }
    QPushButton* btnOK() const { return FbtnOK; }
    QPushButton* btnCancelar() const { return FbtnCancelar; }
    QLabel* lblAviso() const { return FlblAviso; }
    QLabel* lblErrosCount() const { return FlblErrosCount; }
    QLabel* lblAvisosCount() const { return FlblAvisosCount; }

    // Where the window's size is kept between runs (the program's settings, installed at
    // start-up); without a store it lasts for the run. An empty size: the window's own.
    using TArmazemTamanho = TKVValorGuardado<QSize>::TArmazem;
    static void SetArmazemTamanho(TArmazemTamanho armazem);
    static constexpr int kLargura = 716;
    static constexpr int kAltura = 431;
    // Rows are never lower than this, and as high as their text.
    static constexpr int kAlturaLinha = 36;

    // The print-out is drawn by the report facade, which installs itself here at start-up.
    using TPrintHandler = std::function<void(const TKVAlertListReport&)>;
    static void SetPrintHandler(TPrintHandler handler);
    // Prints the list through the installed handler (nothing without one).
    void Print();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    virtual void FormShow();

private:
    // The rows in view as high as their text: measured as they come into view, so that a list of
    // any size opens and scrolls at once.
    void AjustarLinhas();
    void PedirAjuste();

    const TKVAlertList* FAlertList = nullptr;
    bool FAjustePedido = false;
    bool FAjustando = false;
    bool FShowErrorCode = false;
    QString FReportTitle;
    bool FShown = false;
    QLabel* FlblAviso;
    QTableView* FGrid;
    QLabel* FlblErrosCount;
    QLabel* FlblAvisosCount;
    QPushButton* FbtnImprimir;
    QPushButton* FbtnOK;
    QPushButton* FbtnCancelar;
};
