#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.FrmDialogWH.h"

// Deletes the pair's operator's whole register (the operator's own, origin 0, or the
// conference file, origin 1) after a question, under the progress window: critique rows with
// their records, in chunks; a cancel undoes the whole delete. Either answer closes with OK.
class TfrmExcluiBeneficiario : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExcluiBeneficiario(TParTrabalho par, TOrigemBeneficiario origem = obOPS, QWidget* parent = nullptr);

    // The deletion of that register of the pair's operator, modally; true when it closed with OK.
    static bool Executar(QWidget* dono, const TParTrabalho& par, TOrigemBeneficiario origem);

    void SetOrigemBeneficiario(TOrigemBeneficiario origem);
    TOrigemBeneficiario OrigemBeneficiario() const { return FOrigemBeneficiario; }
    void btnOKClick() override;

    // Rows per delete statement.
    void SetTamanhoLote(int tamanho) { FTamanhoLote = tamanho; }
    // The register was deleted (not answered No, not cancelled, no failure).
    bool Excluiu() const { return FExcluiu; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Excluir();

    const TParTrabalho FPar;
    TOrigemBeneficiario FOrigemBeneficiario;
    int FTamanhoLote;
    bool FExcluiu = false;
};
