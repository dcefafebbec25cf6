#pragma once

#include "Dominio.ParTrabalho.h"
#include "Frm.GenericoErro.h"

// "Resultado da Validação dos Beneficiários" (the operator's register) or "Validação Arquivo de
// Conferência" (the regulator's copy): the beneficiaries with critiques, or one of them, and the
// critiques of the focused one. A double click opens the beneficiary editor, while it is
// installed; a correction saved there reads the list again.
class TfrmErroBeneficiario : public TfrmGenericErro
{
    Q_OBJECT
public:
    struct TPedido
    {
        TParTrabalho Par;
        TOrigemBeneficiario Origem = obOPS;
        int BeneficiarioID = 0;   // 0: every beneficiary with critiques
        QString Situacao;         // "1" or "3" limits the list to that situation
    };

    explicit TfrmErroBeneficiario(const TPedido& pedido, QWidget* parent = nullptr);

    // The list, modally.
    static void Executar(QWidget* dono, const TPedido& pedido);

    void SetOrigem(TOrigemBeneficiario origem) { SetOrigemBase(origem); }
    // "1" or "3" limits the list to that situation; empty lists every one.
    const QString& Situacao() const { return FSituacao; }
    void SetSituacao(const QString& value) { FSituacao = value; }
    int BeneficiarioID() const { return FBeneficiarioID; }

    // The double click: the editor for the focused beneficiary; after a saved correction, the
    // confirmation and the list read again.
    void Corrigir();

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
