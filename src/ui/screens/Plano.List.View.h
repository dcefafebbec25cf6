#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.Acoes.h"
#include "KV.FrmForm.h"

#include <QSqlRecord>

class QAction;
class QAbstractItemModel;
class QTableView;
class TKVTabelaModel;

// The pair's operator's plans: a page of the main window's content panel, and a modal
// window of its own (the beneficiary editor's "Planos..."), where Esc closes it. New, edit and
// delete work here; import, export and print are windows of their own.
class TPlanoListView : public TKVfrmForm
{
    Q_OBJECT
public:
    // The page's commands (Quantidade is their number).
    enum class TAcao { Novo, Editar, Excluir, Importar, Exportar, Imprimir, Quantidade };

    explicit TPlanoListView(TParTrabalho par, QWidget* parent = nullptr);

    // The list of the pair's plans as a modal window of its own; a failure to read it is shown
    // and nothing opens.
    static void Executar(QWidget* dono, const TParTrabalho& par);
    // Reads the operator's plans again (a fresh query); throws EKVDatabaseError.
    void Carregar();
    // Registers this page and the plan editor by class name, made with the pair par gives.
    static void Registrar(const TParEmVigor& par);

    // Commands (each shows its own failures).
    void Novo();
    void Editar();
    void Excluir();
    void Importar();
    void Exportar();
    void Imprimir();

    QTableView* Grade() const { return FGrade; }
    TKVTabelaModel* Modelo() const { return FModelo; }
    QAction* Acao(TAcao acao) const { return FAcoes[acao]; }
    // The row of the plan with that type and number, -1 when the list lacks it.
    int LinhaDoPlano(const QString& tipoPlano, const QString& idPlano) const;

private:
    void CriarAcoes();
    void CriarTela();
    void AtualizarAcoes();
    void Selecionar(int row);
    int LinhaAtual() const;
    QSqlRecord RegistroAtual() const;
    // Reloads the list and stands on that plan (or on the row where the current one was).
    void Recarregar(const QString& tipoPlano, const QString& idPlano);
    void AbrirEditor(bool editar);
    // The window of Executar, loaded; null (the failure shown) when the list cannot be read.
    static TPlanoListView* CriarJanela(QWidget* dono, const TParTrabalho& par);

    const TParTrabalho FPar;
    TKVTabelaModel* FModelo;
    QAbstractItemModel* FVisao;
    TKVAcoes<TAcao> FAcoes;
    QTableView* FGrade = nullptr;
};
