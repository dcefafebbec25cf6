#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.Acoes.h"
#include "KV.FrmForm.h"

#include <QSqlRecord>
#include <memory>

class QAction;
class QLabel;
class QTableView;
class QToolButton;
class TKVPaginaKeyset;
class TKVTabelaModel;

// A page of the main window's content panel: the movements of one kind ("1" to "5") of the
// pair's operator and competence, in name order, with their validation status. New, edit (with
// "Próximo" going on to the next row), delete with the movement's critiques, locate and the
// validation of one movement. The entry forms are windows of their own.
class TMovimentoListView : public TKVfrmForm
{
    Q_OBJECT
public:
    // The page's commands (Quantidade is their number).
    enum class TAcao { Novo, Editar, Excluir, Localizar, Validar, Quantidade };

    // Rows read at once, as on the beneficiary pages: a competence may hold a million movements
    // of a kind, and a page costs the same wherever it lies.
    static constexpr int kLinhasPorPagina = 1000;

    // The movements of kind idTipoMovimento of the pair par.
    TMovimentoListView(TParTrabalho par, const QString& idTipoMovimento, QWidget* parent = nullptr);
    ~TMovimentoListView() override;

    // Counts the list of the pair and starts reading it; throws EKVDatabaseError.
    void Carregar();
    // A read of the list is under way (its rows, or the place of a page shown before it).
    bool Lendo() const;
    // The entry forms and the deletion of a competence's movements by class name, made with the
    // pair par gives.
    static void Registrar(const TParEmVigor& par);

    QString TipoMovimento() const { return FTipo; }
    int Quantidade() const { return FQuantidade; }
    int MovimentoIDAtual() const;
    TKVTabelaModel* Modelo() const { return FModelo; }
    QTableView* Grade() const { return FGrade; }
    QAction* Acao(TAcao acao) const { return FAcoes[acao]; }
    QLabel* lblQuantidade() const { return FlblQuantidade; }
    void Selecionar(int row);
    // The model rows selected, in order; the current row when none is.
    QList<int> LinhasSelecionadas() const;

    void Novo();
    void Editar();
    void Excluir();
    void Localizar();
    void Validar();

signals:
    // A read of the list ended, and the page shows it.
    void Lida();

private:
    void CriarAcoes();
    void CriarTela();
    void Contar();
    void Mostrar();
    void AtualizarAcoes();
    void AbrirEdicao(bool editar);
    // Reads the list again (fresh), recounts and selects the movement.
    void Recarregar(int MovimentoID);
    QSqlRecord RegistroAtual() const;
    // Kinds 3 to 5 carry only the CCO: the page's rows show the copy's code, name and CPF.
    void MostrarDadosDaCopia();
    QString PerguntaExcluir(const QList<int>& linhas) const;
    template <class F>
    void Tentar(F&& comando);

    // The count, the list and the commands are of this pair.
    const TParTrabalho FPar;
    QString FTipo;
    int FQuantidade = 0;
    TKVTabelaModel* FModelo;
    std::unique_ptr<TKVPaginaKeyset> FPagina;
    TKVAcoes<TAcao> FAcoes;
    QTableView* FGrade = nullptr;
    QLabel* FlblQuantidade = nullptr;
    QToolButton* FbtnAnterior = nullptr;
    QToolButton* FbtnProxima = nullptr;
    // The row to select once a page placed after it was shown is shown again.
    int FLinhaPosicionada = -1;
};
