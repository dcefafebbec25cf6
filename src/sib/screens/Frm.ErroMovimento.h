#pragma once

#include "ErroMovimento.h"
#include "Frm.GenericoErro.h"

// "Erros de Validação": the movements of the working competence that have critiques (or one of
// them), the critiques of the focused movement, and on the second tab the critique codes with
// their movements. Opened by class name, it reads the property "MovimentoID" when shown.
class TfrmErroMovimento : public TfrmGenericErro
{
    Q_OBJECT
public:
    // All the movements with critiques.
    explicit TfrmErroMovimento(QWidget* parent = nullptr);
    // That movement only.
    TfrmErroMovimento(int MovimentoID, QWidget* parent);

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
    // The critique queries, for as long as the window lives.
    TErroMovimento FErroMovimento;
};
