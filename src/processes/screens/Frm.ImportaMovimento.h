#pragma once

#include "Dominio.ParTrabalho.h"
#include "ImportaMovimento.Comum.h"
#include "KV.FrmWizard.h"
#include "Processo.Opcao.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TFrmValidaInformacoesXML;

// "Importar Movimento": a movement file of the working operator and competence, as CSV or as
// SBX (whose header is confirmed first), under one of three error policies, replacing the
// competence's movements unless the keep box is ticked. The replacement happens inside the
// import's own transaction, so a refused, failed or cancelled import leaves them as they were.
class TfrmImportaMovimento : public TKVfrmWizard
{
    Q_OBJECT
public:
    // fabrica gives the critique rules of the run (the regulator's when empty).
    explicit TfrmImportaMovimento(TParTrabalho par, QWidget* parent = nullptr, TImportaMovimento::TFabricaMotor fabrica = {});

    KVProcessoOpcao::TFormatoMovimento Formato() const;

    QRadioButton* rbCSV() const { return FrbCSV; }
    QRadioButton* rbSBX() const { return FrbSBX; }
    QRadioButton* rbSIB() const { return FrbSIB; }
    QLabel* lnkLayoutCSV() const { return FlnkLayoutCSV; }
    QLabel* lnkLayoutSBX() const { return FlnkLayoutSBX; }
    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }
    QCheckBox* chkPrimeiraLinhaCabecalho() const { return FchkPrimeiraLinha; }
    QRadioButton* rbDesconsiderarComErro() const { return FrbDesconsiderar; }
    QRadioButton* rbImportarComErro() const { return FrbImportarComErro; }
    QRadioButton* rbNaoImportar() const { return FrbNaoImportar; }
    QCheckBox* chkNaoExcluir() const { return FchkNaoExcluir; }
    TFrmValidaInformacoesXML* ValidaXML() const { return FValidaXML; }
    QLabel* lblExcluidos() const { return FlblExcluidos; }

    static QString MensagemSucesso() { return QStringLiteral("Importação do movimento concluída com sucesso"); }
    // The end message of a run that stored movements and rejected others (the policies that keep
    // the correct ones).
    static QString MensagemParcial(int importados, int rejeitados);

protected:
    bool PodeAvancar(int pagina) override;
    void PaginaMostrada(int pagina) override;
    void Concluir() override;

private:
    // Its reads and runs are of this pair.
    const TParTrabalho FPar;
    void FormatoAlterado();
    void Procurar();
    QString Arquivo() const;

    TImportaMovimento::TFabricaMotor FFabrica;
    int FpagEscolherArquivo = -1;
    int FpgValidaXML = -1;
    int FpagConcluir = -1;
    QRadioButton* FrbCSV = nullptr;
    QRadioButton* FrbSBX = nullptr;
    QRadioButton* FrbSIB = nullptr;
    QLabel* FlnkLayoutCSV = nullptr;
    QLabel* FlnkLayoutSBX = nullptr;
    QLineEdit* FedtNomeArquivo = nullptr;
    QCheckBox* FchkPrimeiraLinha = nullptr;
    QRadioButton* FrbDesconsiderar = nullptr;
    QRadioButton* FrbImportarComErro = nullptr;
    QRadioButton* FrbNaoImportar = nullptr;
    QCheckBox* FchkNaoExcluir = nullptr;
    TFrmValidaInformacoesXML* FValidaXML = nullptr;
    QLabel* FlblExcluidos = nullptr;
};
