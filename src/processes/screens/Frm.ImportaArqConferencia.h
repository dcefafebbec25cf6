#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.FrmWizard.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;
class TKVFrmListFilesByExt;

// "Importar Arquivo de Conferência": the regulator's conference files (".cnx", any case) of a
// folder into the operator's copy of the register. Only files whose header names the working
// operator and the conference kind can be ticked, and they are listed ticked; every ticked file
// is checked again before the first one is read.
class TfrmImportaArqConferencia : public TKVfrmWizard
{
    Q_OBJECT
public:
    explicit TfrmImportaArqConferencia(TParTrabalho par, QWidget* parent = nullptr);

    QLineEdit* edtPasta() const { return FedtPasta; }
    QCheckBox* chkNaoExcluir() const { return FchkNaoExcluir; }
    TKVFrmListFilesByExt* Lista() const { return FLista; }
    const QStringList& Selecionados() const { return FslSelected; }

    static QString MensagemSucesso() { return QStringLiteral("Importação do Arquivo de Conferência concluída com sucesso"); }
    // "(i de n) - name", the overall text of each file.
    static QString TextoArquivo(int i, int n, const QString& arquivo);

protected:
    bool PodeAvancar(int pagina) override;
    void PaginaMostrada(int pagina) override;
    void Concluir() override;
    void showEvent(QShowEvent* event) override;

private:
    // Its reads and runs are of this pair.
    const TParTrabalho FPar;
    QString Pasta() const;

    QStringList FslSelected;
    QLineEdit* FedtPasta = nullptr;
    QCheckBox* FchkNaoExcluir = nullptr;
    QVBoxLayout* FLayoutLista = nullptr;
    TKVFrmListFilesByExt* FLista = nullptr;
    QString FPastaListada;
    int FpagValidar = -1;
};
