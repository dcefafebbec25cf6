#pragma once

#include "GeracaoXML.h"
#include "KV.FrmDialogWH.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TGradeTiposMovimento;

// "Gerar o arquivo XML": the kinds of the working competence, the folder, the sequence number of
// the first file, the schema check of the files and the start of the sending program. The road
// itself (validate, refuse while errors exist, number and write the files) is TGeracaoXML's; the
// window shows its processes and its outcome. It stays open for another run.
class TfrmGeraEnviaXML : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmGeraEnviaXML(TParTrabalho par, QWidget* parent = nullptr);

    // How each run's road sets its processes up (tests: the critique engine, the writer's file
    // size and clock); each run has a road of its own.
    void SetFabricaMotor(TValidaMovimento::TFabricaMotor fabrica) { FFabricaMotor = std::move(fabrica); }
    void SetPrepararGerador(std::function<void(TGerarXML&)> preparar) { FPrepararGerador = std::move(preparar); }
    const QStringList& ArquivosGerados() const { return FArquivos; }
    bool SemMovimento() const { return FSemMovimento; }

    TGradeTiposMovimento* Tipos() const { return FTipos; }
    QLabel* lblSemMovimento() const { return FlblSemMovimento; }
    QLineEdit* dbePasta_xml() const { return FdbePasta; }
    QToolButton* btnPasta() const { return FbtnPasta; }
    QSpinBox* edtSequencial() const { return FedtSequencial; }
    QToolButton* btnGetUltimoSequencial() const { return FbtnUltimo; }
    QCheckBox* cbxValidarXML() const { return FcbxValidarXML; }
    QCheckBox* chkCarregarSIBClient() const { return FchkSIBClient; }

    // The folder as it is kept: trimmed, without one trailing separator (never the root's).
    static QString NormalizarPasta(const QString& pasta);

public slots:
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Carregar();
    void RecarregarSequencial();
    void Gerar();
    void ValidarArquivos();
    void CarregarSIBClient();

    TValidaMovimento::TFabricaMotor FFabricaMotor;
    std::function<void(TGerarXML&)> FPrepararGerador;
    // The files, the number and the settings are of this pair.
    const TParTrabalho FPar;
    QStringList FArquivos;
    QString FExecutavelSIBClient;
    bool FEnviarSemValidar = false;
    bool FSemMovimento = false;
    bool FCarregado = false;
    TGradeTiposMovimento* FTipos;
    QLabel* FlblSemMovimento;
    QLineEdit* FdbePasta;
    QToolButton* FbtnPasta;
    QSpinBox* FedtSequencial;
    QToolButton* FbtnUltimo;
    QCheckBox* FcbxValidarXML;
    QCheckBox* FchkSIBClient;
};
