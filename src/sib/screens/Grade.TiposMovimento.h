#pragma once

#include "KV.Data.Field.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QTableView;
class TKVMemTableModel;
struct TParTrabalho;
struct TResumoTipoMovimento;

// The movement kinds of the working competence with their counts, each with a tick, and
// "Marcar (Todos)" above them: the choice of kinds of the validation and generation windows.
// The table behind it (tbResumo) holds id_tipo_movimento, descricao, quantidade and Marcado;
// kinds are told by their code.
class TGradeTiposMovimento : public QWidget
{
    Q_OBJECT
public:
    explicit TGradeTiposMovimento(QWidget* parent = nullptr);

    // Reads the kinds and their counts; those with movements come ticked.
    // The counts of that pair.
    void Carregar(const TParTrabalho& par);
    void Preencher(const QList<TResumoTipoMovimento>& tipos);

    // The codes of the kinds ticked, in the grid's order.
    QList<int> CodigosMarcados() const;
    // Movements of the kinds ticked, and of all kinds.
    qint64 QuantidadeMarcada() const;
    qint64 Total() const;
    void MarcarTodos(bool marcado);

    const TKVMemTable& tbResumo() const { return FTabela; }
    TKVMemTableModel* Modelo() const { return FModelo; }
    QTableView* Grade() const { return FGrade; }
    QCheckBox* chkTodos() const { return FchkTodos; }

signals:
    // A tick changed (by the user or by "Marcar (Todos)").
    void MarcacaoAlterada();

private:
    int Campo(const char* nome) const;
    // "Marcar (Todos)" shows whether every kind is ticked, without ticking anything itself.
    void AtualizarTodos();

    TKVMemTable FTabela;
    TKVMemTableModel* FModelo;
    QCheckBox* FchkTodos;
    QTableView* FGrade;
};
