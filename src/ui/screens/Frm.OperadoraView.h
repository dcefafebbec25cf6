#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.FrmForm.h"

class QTableWidget;
class QToolButton;

// The page of "Operadora e Competência": the pair's row of table Operadora, read-only, and
// "Editar" to change it.
class TfrmOperadoraView : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmOperadoraView(TParTrabalho par, QWidget* parent = nullptr);

    QTableWidget* cxGrid() const { return FGrid; }
    QToolButton* btnEditar() const { return FbtnEditar; }

public slots:
    void Refresh();
    void alEditarExecute();

signals:
    // The pair's row was changed through "Editar".
    void OperadoraAlterada();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TParTrabalho FPar;
    QTableWidget* FGrid;
    QToolButton* FbtnEditar;
    bool FShownOnce = false;
};
