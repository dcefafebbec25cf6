#pragma once

#include "ErroMovimento.h"
#include "Frm.GenericoErro.h"

// "Erros de Validação": the movements of the pair's competence that have critiques (or one of
// them), the critiques of the focused movement, and on the second tab the critique codes with
// their movements.
class TfrmErroMovimento : public TfrmGenericErro
{
    Q_OBJECT
public:
    struct TPedido
    {
        TParTrabalho Par;
        int MovimentoID = 0;   // 0: every movement with critiques
    };

    explicit TfrmErroMovimento(const TPedido& pedido, QWidget* parent = nullptr);

    // The list, modally.
    static void Executar(QWidget* dono, const TPedido& pedido);

    int MovimentoID() const { return FMovimentoID; }

    static QString RelatorioMovimentos() { return QStringLiteral("TrptErroMovimento.Imprimir"); }
    static QString RelatorioPorErro() { return QStringLiteral("TrptErroMovimento.ImprimirMovimentosPorErro"); }

protected:
    void CarregarLista() override;
    void CarregarDescricao(int linha, int& qtdErro, int& qtdAviso) override;
    void CarregarCodigos() override;
    void CarregarMovimentosDoCodigo(int linha) override;
    void Imprimir(bool abaCodigos) override;
    QString RelatorioLista() const override { return RelatorioMovimentos(); }
    QString RelatorioCodigos() const override { return RelatorioPorErro(); }

private:
    int FMovimentoID;
    // The critique queries of the pair, for as long as the window lives.
    TErroMovimento FErroMovimento;
};
