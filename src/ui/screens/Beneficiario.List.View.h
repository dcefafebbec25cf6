#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Acoes.h"
#include "KV.FrmForm.h"
#include "KV.Paginate.h"
#include "Rpt.Beneficiario.h"
#include "beneficiario.filtro.dto.h"

#include <QSqlRecord>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TKVConsulta;
class TKVContagemParalela;
class TKVPaginaKeyset;
class TKVTabelaModel;

// A page of the main window's content panel: one beneficiary register of the working operator
// (origin 0: the operator's own, table Beneficiario; origin 1: the regulator's copy from the
// conference file, table Beneficiario_ans), 1,000 rows a page (unless told otherwise) in name
// order, read by keys so that every page opens at once on a register of a million rows. The page shows its first rows
// before the register is counted ("Página 1 de …"): the counts come from the background. Every
// read runs off the window's thread with the busy cursor, and one that takes long shows the
// progress window with its "Cancelar". Filter, locate, delete and the row checks work here; the
// editor, import, export, print and the field comparison are
// windows of their own.
class TBeneficiarioListView : public TKVfrmForm
{
    Q_OBJECT
public:
    // The page's commands (Quantidade is their number).
    enum class TAcao {
        Novo,
        Editar,
        Excluir,
        Importar,
        Exportar,
        Localizar,
        Imprimir,
        ValidarBeneficiario,
        DivergenciaCampos,
        DivergenciaSituacao,
        Quantidade
    };

    // The register of origem of the pair par.
    explicit TBeneficiarioListView(TParTrabalho par, TOrigemBeneficiario origem = obOPS, QWidget* parent = nullptr,
                                   int linhasPorPagina = TKVPaginate::kLimitePadrao);
    ~TBeneficiarioListView() override;

    // Starts reading page 1 of the pair's register and then counting it; throws EKVDatabaseError.
    void Carregar();
    // A read of the list is under way (its rows, or the place of a page shown before it).
    bool Lendo() const;
    // The counts of the register and of the filter are still on their way.
    bool ContagemPendente() const;
    // The counts shown are those of the list.
    bool Contado() const { return FContado; }
    // Registers this page and its dialogs by class name (those working on a pair take the one
    // par gives).
    static void Registrar(const TParEmVigor& par);

    TOrigemBeneficiario Origem() const { return FOrigem; }
    const TBeneficiarioFiltroDTO& Filtro() const { return FFiltro; }
    int QuantidadeFiltro() const { return FQuantidadeFiltro; }
    const TKVPaginaKeyset& Pagina() const { return *FPagina; }
    TKVTabelaModel* Modelo() const { return FModelo; }
    // The whole filtered list in its order (statement lines and bound values), for the report.
    TRptFonteDados FonteDados() const;

    // Commands (each shows its own failures).
    void AplicarFiltro(const TBeneficiarioFiltroDTO& filtro);
    void MostrarFiltro();
    void PrimeiraPagina();
    void PaginaAnterior();
    void ProximaPagina();
    void UltimaPagina();
    void Localizar();
    void Excluir();
    void Novo();
    void Editar();
    void Importar();
    void Exportar();
    void Imprimir();
    void ValidarBeneficiario();
    void DivergenciaCampos();
    void DivergenciaSituacao();

    QTableView* Grade() const { return FGrade; }
    QAction* Acao(TAcao acao) const { return FAcoes[acao]; }
    QLabel* lblPagina() const { return FlblPagina; }
    QLabel* lblContadores() const { return FlblContadores; }
    QLabel* lblAviso() const { return FlblAviso; }
    QLabel* lblNavegador() const { return FlblNavegador; }
    QPushButton* btnFiltro() const { return FbtnFiltro; }
    QToolButton* btnPrimeira() const { return FbtnPrimeira; }
    QToolButton* btnAnterior() const { return FbtnAnterior; }
    QToolButton* btnProxima() const { return FbtnProxima; }
    QToolButton* btnUltima() const { return FbtnUltima; }

signals:
    // A read of the list or a count ended, and the page shows it.
    void Lida();

private:
    void CriarAcoes();
    void CriarTela();
    TKVConsulta MontarConsulta() const;
    // Page 1 of the list under that filter, then the counts; cancelled, the list and its
    // filter stay as they were. manterTotal: the register's total counted before still holds
    // (only the filter changed), so a read that counted the filter's rows needs no count.
    void AbrirLista(const TBeneficiarioFiltroDTO& filtro, bool manterTotal = false);
    void IniciarContagem();
    void ContagemChegou(const QVariantList& valores);
    // Reads the page again after a validation of the row, the row selected.
    void ReverLinha(int BeneficiarioID);
    void Mostrar();
    void AtualizarAcoes();
    void AtualizarNavegador();
    void Selecionar(int row);
    int LinhaAtual() const;
    QSqlRecord RegistroAtual() const;
    // Runs a database command: a failure is shown, never thrown out of the slot.
    template <class F>
    void Tentar(F&& comando);
    void AbrirEdicao(bool editar);
    // The critique list of the beneficiary.
    void MostrarCriticas(int BeneficiarioID);
    QString Titulo() const;

    TOrigemBeneficiario FOrigem;
    const TParTrabalho FPar;
    TBeneficiarioFiltroDTO FFiltro;
    int FQuantidadeTotal = 0;
    int FQuantidadeFiltro = 0;
    // The two counts are those of the list shown (not on their way).
    bool FContado = false;
    TKVContagemParalela* FContagem;
    // The user waits for the count to see the last page.
    std::unique_ptr<QObject> FEsperaUltima;
    // The row to select once a page placed after it was shown is shown again.
    int FLinhaPosicionada = -1;
    // One more with every opening of the list.
    quint64 FAbertura = 0;
    bool FPermiteAlterarBaseANS = true;
    // The register's names compare without regard to case and accents (its collation).
    bool FNomeSemCaixa = false;
    TKVTabelaModel* FModelo;
    std::unique_ptr<TKVPaginaKeyset> FPagina;
    TKVAcoes<TAcao> FAcoes;
    QTableView* FGrade = nullptr;
    QLabel* FlblPagina = nullptr;
    QLabel* FlblContadores = nullptr;
    QLabel* FlblAviso = nullptr;
    QLabel* FlblNavegador = nullptr;
    QPushButton* FbtnFiltro = nullptr;
    QToolButton* FbtnPrimeira = nullptr;
    QToolButton* FbtnAnterior = nullptr;
    QToolButton* FbtnProxima = nullptr;
    QToolButton* FbtnUltima = nullptr;
};
