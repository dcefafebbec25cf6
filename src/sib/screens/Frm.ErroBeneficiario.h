#pragma once

#include "Frm.GenericoErro.h"

// "Resultado da Validação dos Beneficiários" (the operator's register) or "Validação Arquivo de
// Conferência" (the regulator's copy): the beneficiaries with critiques, or one of them, and the
// critiques of the focused one. A double click opens the beneficiary editor, while it is
// installed; a correction saved there reads the list again. Opened by class name, it reads the
// properties "Origem" ("OPS"/"ANS" or 0/1), "BeneficiarioID" and "Situacao" when shown.
class TfrmErroBeneficiario : public TfrmGenericErro
{
    Q_OBJECT
public:
    explicit TfrmErroBeneficiario(QWidget* parent = nullptr);
    TfrmErroBeneficiario(int BeneficiarioID, QWidget* parent);

    void SetOrigem(TOrigemBeneficiario origem) { SetOrigemBase(origem); }
    // "1" or "3" limits the list to that situation; empty lists every one.
    const QString& Situacao() const { return FSituacao; }
    void SetSituacao(const QString& value) { FSituacao = value; }
    int BeneficiarioID() const { return FBeneficiarioID; }

    // The double click: the editor for the focused beneficiary; after a saved correction, the
    // confirmation and the list read again.
    void Corrigir();

    static QString ClasseEditor() { return QStringLiteral("TBeneficiarioEditView"); }
    static QString Relatorio() { return QStringLiteral("TrptErroBeneficiario"); }

protected:
    void CarregarLista() override;
    void CarregarDescricao(int linha, int& qtdErro, int& qtdAviso) override;
    void Imprimir(bool abaCodigos) override;
    QString RelatorioLista() const override { return Relatorio(); }

private:
    void SetOrigemBase(TOrigemBeneficiario origem) { TfrmGenericErro::SetOrigem(origem); }
    QString TabelaBeneficiario() const;

    int FBeneficiarioID;
    QString FSituacao;
};
