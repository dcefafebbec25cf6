#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Data.Field.h"
#include "KV.FrmForm.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class TKVConsulta;
class TKVFieldList;
class TKVListaContinua;
class TKVMemTableModel;
class TKVTabelaModel;

// Base of the critique lists: the tab "Movimento x Erro" with the list of movements or
// beneficiaries that have critiques (read a part at a time as it scrolls) and, under a splitter,
// the critiques of the focused row; the tab "Erro x Movimento" with the critique codes and the
// movements of the focused code. Each tab has its bar of commands: "Resumo Erros" (the summary),
// "Imprimir" (enabled while its report is installed), "Localizar" (the locate dialog, while it is
// installed) and "Fechar". The descendants read the data; database failures are shown in a box
// and leave the window usable.
class TfrmGenericErro : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmGenericErro(TParTrabalho par, QWidget* parent = nullptr);
    ~TfrmGenericErro() override;

    // The operator and competence whose critiques the list shows.
    const TParTrabalho& Par() const { return FPar; }

    TEntidade Entidade() const { return FEntidade; }
    TOrigemBeneficiario Origem() const { return FOrigem; }
    // Rows of the list (a separate count, the list may be longer than what is read).
    int Total() const;
    // The list's row with the focus, -1 when none.
    int LinhaAtual() const;

    QTabWidget* Abas() const { return FAbas; }
    QTableView* grdLista() const { return FgrdLista; }
    TKVTabelaModel* ModeloLista() const { return FModeloLista; }
    QTableView* grdDescricao() const { return FgrdDescricao; }
    TKVMemTableModel* ModeloDescricao() const { return FModeloDescricao; }
    const TKVMemTable& Descricao() const { return FDescricao; }
    QTableView* grdCodigos() const { return FgrdCodigos; }
    TKVTabelaModel* ModeloCodigos() const { return FModeloCodigos; }
    QTableView* grdMovimentos() const { return FgrdMovimentos; }
    TKVTabelaModel* ModeloMovimentos() const { return FModeloMovimentos; }
    QLabel* lblTotal() const { return FlblTotal; }
    QLabel* lblQtdErro() const { return FlblQtdErro; }
    QLabel* lblQtdAviso() const { return FlblQtdAviso; }
    QLabel* lblQtdCodigosErro() const { return FlblQtdCodigosErro; }
    QLabel* lblQtdCodigosAviso() const { return FlblQtdCodigosAviso; }
    QLabel* lblTotalMovimentos() const { return FlblTotalMovimentos; }
    QAction* actResumo() const { return FactResumo; }
    QAction* actImprimir() const { return FactImprimir; }
    QAction* actLocalizar() const { return FactLocalizar; }
    QAction* actFechar() const { return FactFechar; }
    QAction* actImprimirCodigos() const { return FactImprimirCodigos; }

    // "Localizar": the locate dialog over the list; on OK the list stands on the row found.
    void Localizar();
    // "Resumo Erros": the summary of the form's entity and origin, modal.
    void Resumo();

    static QString FormatoTotal() { return QStringLiteral("###,###,###,##0"); }

protected:
    // Reads the list (on showing); the descendant calls AbrirLista with its statement.
    virtual void CarregarLista() = 0;
    // The critiques of one row of the list into the description table (cleared already).
    virtual void CarregarDescricao(int linha, int& qtdErro, int& qtdAviso) = 0;
    // The first showing of the codes tab; the focus moving in the codes list.
    virtual void CarregarCodigos();
    virtual void CarregarMovimentosDoCodigo(int linha);
    // "Imprimir" on either tab; the report names decide whether it is enabled.
    virtual void Imprimir(bool abaCodigos);
    virtual QString RelatorioLista() const { return QString(); }
    virtual QString RelatorioCodigos() const { return QString(); }

    void SetEntidade(TEntidade entidade) { FEntidade = entidade; }
    void SetOrigem(TOrigemBeneficiario origem) { FOrigem = origem; }
    // The list's columns, then its statement: the count, the first part and "Total : n".
    void DefinirColunasLista(const TKVFieldList& campos);
    void AbrirLista(const TKVConsulta& consulta);
    // The codes list's columns, and the list of the focused code with its "Total: n".
    void DefinirCodigos(const TKVFieldList& campos);
    void AbrirMovimentos(const TKVConsulta& consulta);
    void DefinirColunasMovimentos(const TKVFieldList& campos);
    // Runs a read; a failure is shown in a box and the window stays usable. False then.
    bool Tentar(const std::function<void()>& acao);
    // The description table, for the descendants' readers.
    TKVMemTable& TabelaDescricao() { return FDescricao; }

    void showEvent(QShowEvent* event) override;

private:
    QWidget* MontarAbaLista();
    QWidget* MontarAbaCodigos();
    QToolBar* NovaBarra(QWidget* parent, QAction*& resumo, QAction*& imprimir, QAction** localizar, QAction*& fechar);
    void FocoMudou();
    void AbaMudou(int aba);
    void AtualizarAcoes();

    const TParTrabalho FPar;
    TEntidade FEntidade = etMovimento;
    TOrigemBeneficiario FOrigem = obOPS;
    bool FMostrado = false;
    bool FCodigosCarregados = false;
    TKVMemTable FDescricao;
    QTabWidget* FAbas;
    QSplitter* FSplitterLista = nullptr;
    QTableView* FgrdLista = nullptr;
    TKVTabelaModel* FModeloLista;
    std::unique_ptr<TKVListaContinua> FLista;
    QTableView* FgrdDescricao = nullptr;
    TKVMemTableModel* FModeloDescricao;
    QTableView* FgrdCodigos = nullptr;
    TKVTabelaModel* FModeloCodigos;
    QTableView* FgrdMovimentos = nullptr;
    TKVTabelaModel* FModeloMovimentos;
    std::unique_ptr<TKVListaContinua> FMovimentos;
    QLabel* FlblTotal = nullptr;
    QLabel* FlblQtdErro = nullptr;
    QLabel* FlblQtdAviso = nullptr;
    QLabel* FlblQtdCodigosErro = nullptr;
    QLabel* FlblQtdCodigosAviso = nullptr;
    QLabel* FlblTotalMovimentos = nullptr;
    QAction* FactResumo = nullptr;
    QAction* FactImprimir = nullptr;
    QAction* FactLocalizar = nullptr;
    QAction* FactFechar = nullptr;
    QAction* FactResumoCodigos = nullptr;
    QAction* FactImprimirCodigos = nullptr;
    QAction* FactFecharCodigos = nullptr;

protected:
    // Set by the codes tab's loader: its two counts.
    void MostrarQtdCodigos(int erros, int avisos);
    void MostrarTotalMovimentos(int total);
    // The list's columns shared by the movement lists: kind, code, CCO, name, CPF.
    static void ColunasMovimento(TKVFieldList& campos, bool procedimento);
};
