/*
 * Shows movements with their critiques on one tab and critique codes with their movements on the
 * other. The base window calls the overrides to fill each grid, and all of them query through the
 * one FErroMovimento, which also holds the error and warning counters. CarregarDescricao must
 * therefore reset those counters before it loads a movement.
 */
#include "Frm.ErroMovimento.h"

#include "KV.Impressao.h"
#include "KV.TabelaModel.h"

// An ID that is not positive becomes -1, so the request's default 0 reaches the query and the
// report as -1. The columns of the second tab are defined once here, while CarregarLista defines
// those of the first on each load.
TfrmErroMovimento::TfrmErroMovimento(const TPedido& pedido, QWidget* parent)
    : TfrmGenericErro(pedido.Par, parent), FMovimentoID(pedido.MovimentoID > 0 ? pedido.MovimentoID : -1), FErroMovimento(pedido.Par)
{
    setObjectName(QStringLiteral("frmErroMovimento"));
    setWindowTitle(QStringLiteral("Erros de Validação"));
    SetEntidade(etMovimento);
    TKVFieldList movimentos;
    ColunasMovimento(movimentos, true);
    DefinirColunasMovimentos(movimentos);
    TKVFieldList codigos;
    codigos.AddField(TKVField::Coluna(QStringLiteral("TipoAlerta"), QString(), 2));
    codigos.AddField(TKVField::Coluna(QStringLiteral("erroid"), QStringLiteral("Código Erro"), 8, QStringLiteral("##.##;0; ")));
    codigos.AddField(TKVField::Coluna(QStringLiteral("msgErro"), QStringLiteral("Descrição"), 60));
    DefinirCodigos(codigos);
}

void TfrmErroMovimento::Executar(QWidget* dono, const TPedido& pedido)
{
    auto* lista = new TfrmErroMovimento(pedido, dono);
    lista->exec();
}

void TfrmErroMovimento::CarregarLista()
{
    TKVFieldList campos;
    ColunasMovimento(campos, true);
    DefinirColunasLista(campos);
    AbrirLista(FErroMovimento.ConsultaMovimentoErro(FMovimentoID));
}

void TfrmErroMovimento::CarregarDescricao(int linha, int& qtdErro, int& qtdAviso)
{
    // The counters add up over calls: each movement starts from zero.
    FErroMovimento.QtdErro = 0;
    FErroMovimento.QtdAviso = 0;
    FErroMovimento.CarregarErrosPorMovimento(ModeloLista()->Valor(linha, QStringLiteral("MovimentoID")).toInt(),
                                             TabelaDescricao());
    qtdErro = FErroMovimento.QtdErro;
    qtdAviso = FErroMovimento.QtdAviso;
}

void TfrmErroMovimento::CarregarCodigos()
{
    // One row per code and alert type: a few hundred at most, read at once.
    ModeloCodigos()->Carregar(FErroMovimento.LerTodosErros());
    int avisos = 0;
    int erros = 0;
    // Warnings come first in this call and errors first in the next. Both are int, so a swap would
    // compile and show the counts exchanged.
    FErroMovimento.GetQtdErroEAvisoErroMovimento(avisos, erros);
    MostrarQtdCodigos(erros, avisos);
}

void TfrmErroMovimento::CarregarMovimentosDoCodigo(int linha)
{
    AbrirMovimentos(FErroMovimento.ConsultaMovimentoComErro(ModeloCodigos()->Valor(linha, QStringLiteral("erroid")).toString()));
}

// Both reports get the same parameters; the tab only picks which one is printed. GravarEm must
// follow the assignment, which replaces the whole set.
void TfrmErroMovimento::Imprimir(bool abaCodigos)
{
    TKVPedidoImpressao pedido;
    pedido.Dono = this;
    pedido.Parametros = {{QStringLiteral("MovimentoID"), FMovimentoID}};
    Par().GravarEm(pedido.Parametros);
    TKVImpressao::Imprimir(abaCodigos ? RelatorioPorErro() : RelatorioMovimentos(), pedido);
}
