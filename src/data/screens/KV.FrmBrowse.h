#pragma once

#include "KV.Data.Field.h"
#include "KV.FrmForm.h"

class QAction;
class QTableView;
class TKVBrowse;
class TKVTabelaModel;

// "Consulta": a pick list over the statement and columns of a browse descriptor. Enter, a
// double click or "Confirmar" picks the current row, which comes back as a one-row in-memory
// table; typing in the grid locates on "Nome". The list is read whole, by one statement.
class TKVFrmBrowse : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVFrmBrowse(TKVBrowse* browse, QWidget* parent = nullptr);

    // Reads the descriptor's statement; throws EKVDatabaseError.
    void Carregar();
    // The window modally; true when a row was picked (then in dataset).
    static bool ShowBrowse(TKVBrowse& browse, TKVMemTable& dataset);

    bool Escolhido() const { return FEscolhido; }
    const TKVMemTable& Dataset() const { return FDataset; }
    QTableView* Grade() const { return FGrade; }
    QAction* alLocate() const { return FalLocate; }
    QAction* alConfirmar() const { return FalConfirmar; }
    QAction* alCancelar() const { return FalCancelar; }

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void Confirmar();
    void Localizar(const QString& inicio);

    TKVBrowse* FBrowse;
    QTableView* FGrade;
    TKVTabelaModel* FModelo;
    TKVMemTable FDataset;
    bool FEscolhido = false;
    QAction* FalLocate;
    QAction* FalConfirmar;
    QAction* FalCancelar;
};
