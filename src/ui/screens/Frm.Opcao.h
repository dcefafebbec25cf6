#pragma once

#include "KV.ItemCombo.h"
#include "LW.FrmOpcao.h"

// The program's options dialog: the family's dialog with the pages "Geral", "Importação" and
// "Dados Padrão" of this program among the shell's. It edits the pair's settings row
// (a new one, stored only by OK, when the pair has none) and the operator's flag; OK checks
// the settings first and lists what is wrong, and then also keeps the import folder in the INI
// file.
class TfrmOpcao : public TLWFrmOpcao
{
    Q_OBJECT
public:
    // par: the pair whose rows the dialog edits.
    explicit TfrmOpcao(TParTrabalho par, QWidget* parent = nullptr);

    // Reads the pair's rows and the dependency relations the page "Dados Padrão" offers, and
    // shows the page "Geral". Throws EKVDatabaseError.
    void Carregar();
    const TKVItensCombo& Relacoes() const { return FRelacoes; }
    // The dialog over the pair's rows, read (a failure is shown and nothing opens), modally; true
    // when it closed with OK.
    static bool Executar(QWidget* dono, const TParTrabalho& par);
    // Registers this dialog by class name (it reads the rows of the pair par gives; a failure is
    // shown).
    static void Registrar(const TParEmVigor& par);

    // The import wizards' start folder as the page shows it.
    const QString& PastaImportacao() const { return FPastaImportacao; }
    void SetPastaImportacao(const QString& pasta) { FPastaImportacao = pasta; }

public slots:
    void btnOKClick() override;

protected:
    TLWFrmOpcaoPagina* CriarPagina(TLWOpcaoPagina pagina) override;
    QStringList ColunasEditadas() const override;

private:
    // Made and read; null, the failure shown, when the rows cannot be read.
    static TfrmOpcao* Criar(QWidget* dono, const TParTrabalho& par);

    QString FPastaImportacao;
    TKVItensCombo FRelacoes;
};
