#pragma once

#include <QChar>
#include <QWidget>

class QCheckBox;
class QLabel;
class QStandardItemModel;
class QTableView;

// The kind of file an import reads. No spreadsheet reader is carried: a spreadsheet previews
// nothing (like an unknown kind), so its preview shows the layout as incorrect.
enum TTipoArquivo { tpArqCSV, tpArqXML, tpArqExcel, tpArqDesconhecido };

// The first lines of the file about to be imported, in a read-only grid whose columns are the
// import layout's captions (the first one numbers the lines by their place in the file), for an
// import wizard's page. A line with more values than the layout has columns gets red "#ERRO#"
// columns; a line longer than the reader's bound shows the reader's critique as its only value;
// such lines, or a file without data lines, show "O Layout do arquivo está incorreto" and
// HasError(): the wizard decides what to do with it.
class TKVFrmPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TKVFrmPreview(QWidget* parent = nullptr);

    TTipoArquivo TipoArquivo() const { return FTipoArquivo; }
    void SetTipoArquivo(TTipoArquivo value) { FTipoArquivo = value; }
    // The captions separated by ";", the first for the line number ("Linha;Tipo Plano;...").
    const QString& Layout() const { return FLayout; }
    void SetLayout(const QString& value) { FLayout = value; }
    const QString& NomeArquivo() const { return FNomeArquivo; }
    void SetNomeArquivo(const QString& value) { FNomeArquivo = value; }
    // Data lines shown; 0 becomes 10 when the preview is shown.
    int NumLinhaMostrar() const { return FNumLinhaMostrar; }
    void SetNumLinhaMostrar(int value) { FNumLinhaMostrar = value; }
    bool PrimeiraLinhaCabecalho() const { return FPrimeiraLinhaCabecalho; }
    void SetPrimeiraLinhaCabecalho(bool value) { FPrimeiraLinhaCabecalho = value; }
    bool ApplyBestFit() const { return FApplyBestFit; }
    void SetApplyBestFit(bool value) { FApplyBestFit = value; }
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar value) { FDelimiter = value; }
    // Checks the second line's number of values against the layout (no import turns it on).
    bool ValidarQtdColunaDiferente() const { return FValidarQtdColunaDiferente; }
    void SetValidarQtdColunaDiferente(bool value) { FValidarQtdColunaDiferente = value; }
    bool HasError() const { return FHasError; }
    bool Carregou() const { return FCarregou; }

    // Reads the file into the grid now (a preview loaded before it is shown is not read again
    // at the showing). A file that cannot be opened shows the reader's message.
    void Carregar();
    // No columns, unknown kind, empty layout and file, 10 lines, every flag off.
    void Clear();

    QLabel* cxHeader() const { return FcxHeader; }
    QTableView* cxGridView() const { return FcxGridView; }
    QStandardItemModel* Modelo() const { return FModelo; }
    QCheckBox* chbPrimeiraLinhacabecalho() const { return FchbPrimeiraLinhacabecalho; }
    QLabel* lblLayoutIncorreto() const { return FlblLayoutIncorreto; }

    static QString TextoErroColuna() { return QStringLiteral("#ERRO#"); }

signals:
    // After every load: the wizard re-reads HasError().
    void Carregado();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The data lines of the file, each with its line number and values.
    QList<QPair<int, QStringList>> LerCSV();
    void Montar(const QStringList& colunas, const QList<QPair<int, QStringList>>& linhas);

    TTipoArquivo FTipoArquivo = tpArqDesconhecido;
    QString FLayout;
    QString FNomeArquivo;
    int FNumLinhaMostrar = 10;
    bool FPrimeiraLinhaCabecalho = false;
    bool FApplyBestFit = false;
    bool FHasError = false;
    bool FCarregou = false;
    QChar FDelimiter = QLatin1Char(';');
    bool FValidarQtdColunaDiferente = false;
    QLabel* FcxHeader;
    QTableView* FcxGridView;
    QStandardItemModel* FModelo;
    QCheckBox* FchbPrimeiraLinhacabecalho;
    QLabel* FlblLayoutIncorreto;
};
