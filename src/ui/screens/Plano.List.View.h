#pragma once

#include "KV.FrmForm.h"

#include <QHash>
#include <QSqlRecord>

class QAction;
class QAbstractItemModel;
class QTableView;
class TKVTabelaModel;

// The working operator's plans: a page of the main window's content panel, and a modal
// window when opened by class name (the beneficiary editor's "Planos..."), where Esc closes
// it. New, edit and delete work here; import, export and print are windows opened by class
// name, and their commands stay disabled until those are registered.
class TPlanoListView : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TPlanoListView(QWidget* parent = nullptr);

    // Reads the operator's plans again (a fresh query); throws EKVDatabaseError.
    void Carregar();
    // Registers this page and the plan editor by class name.
    static void Registrar();

    // Commands (each shows its own failures).
    void Novo();
    void Editar();
    void Excluir();
    void Importar();
    void Exportar();
    void Imprimir();

    QTableView* Grade() const { return FGrade; }
    TKVTabelaModel* Modelo() const { return FModelo; }
    QAction* Acao(const QString& nome) const { return FAcoes.value(nome); }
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
    void AbrirEditor(const QString& acao);

    TKVTabelaModel* FModelo;
    QAbstractItemModel* FVisao;
    QHash<QString, QAction*> FAcoes;
    QTableView* FGrade = nullptr;
};
