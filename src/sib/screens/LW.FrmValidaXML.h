#pragma once

#include "KV.FrmDialog.h"
#include "KV.Windows.AlertList.h"
#include "KV.XML.Esquema.h"

#include <QList>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// One schema entry of the schema-check dialog: the schema (a local file, a resource or the
// https address of a published schema), its
// namespace, the file extension it serves (".sbx"; empty: every file) and the text added to the
// captions of the files it serves.
class TLWValidaXMLModel
{
public:
    TLWValidaXMLModel() = default;
    TLWValidaXMLModel(const QString& xsd, const QString& complement, const QString& extension, const QString& schema)
        : XSD(xsd), Schema(schema), Extension(extension), Complement(complement)
    {
    }

    QString XSD;
    QString Schema;
    QString Extension;
    QString Complement;

    // The entry serves files with that extension (dot included), compared trimmed and in any case.
    bool Serve(const QString& extensao) const;
};

// "Validar arquivo XML gerado": one of the files offered is checked against its schema on a
// worker thread while the window waits in the event loop (woken by the end or by the cancel);
// the errors end in the alert list. The check can be run again on another file. An entry that
// is an address is fetched into the cache on the worker too (see TKVXMLEsquemaRemoto); the
// window says which schema the check used, and can fetch it again on request.
class TLWFrmValidaXML : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TLWFrmValidaXML(QWidget* parent = nullptr);

    void AddArquivo(const QString& arquivo);
    void AddListaArquivo(const QStringList& arquivos);
    void AddSchema(const QString& xsd, const QString& Schema = QString(), const QString& Complement = QString(),
                   const QString& Extension = QString());
    // Closes as OK after a check.
    bool FecharFormTerminado = false;
    // The title of the error list's printout: the name of the operator whose files are checked,
    // given by the opener.
    QString TituloAlertas;

    // The entry a file is checked against: the last whose extension is the file's, else the first.
    const TLWValidaXMLModel* SchemaDe(const QString& arquivo) const;
    QString ArquivoSelecionado() const;
    const TKVAlertList& Alertas() const { return FAlertas; }

    // How an address is fetched and kept (tests: the authority, the cache, the clock).
    TKVXMLEsquemaConfig& ConfigEsquema() { return FConfigEsquema; }
    // Checked against when the published schema cannot be had.
    QString EsquemaReserva;

    QGroupBox* rbnArquivo() const { return FrbnArquivo; }
    QCheckBox* cbxValidarTodoXML() const { return FcbxValidarTodoXML; }
    QLabel* lblEsquema() const { return FlblEsquema; }
    QPushButton* btnAtualizarEsquema() const { return FbtnAtualizarEsquema; }

public slots:
    void btnOKClick() override;
    // Fetches the published schema of the selected file's entry again, whatever its age.
    void AtualizarEsquema();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MontarArquivos();
    void Validar(const QString& arquivo);
    void MostrarEsquema();
    // The configuration with the options' proxy, read on this thread.
    TKVXMLEsquemaConfig ConfigRede() const;

    QStringList FArquivos;
    QList<TLWValidaXMLModel> FSchemas;
    TKVAlertList FAlertas;
    QGroupBox* FrbnArquivo;
    QButtonGroup* FGrupo;
    QCheckBox* FcbxValidarTodoXML;
    QLabel* FlblEsquema;
    QPushButton* FbtnAtualizarEsquema;
    TKVXMLEsquemaConfig FConfigEsquema;
};
