#pragma once

#include "KV.FrmForm.h"

class QTableWidget;
class QToolButton;

// The page of "Operadora e Competência": the working row of table Operadora, read-only, and
// "Editar" to change it.
class TfrmOperadoraView : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmOperadoraView(QWidget* parent = nullptr);

    QTableWidget* cxGrid() const { return FGrid; }
    QToolButton* btnEditar() const { return FbtnEditar; }

public slots:
    void Refresh();
    void alEditarExecute();

signals:
    // The working row was changed through "Editar".
    void OperadoraAlterada();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* FGrid;
    QToolButton* FbtnEditar;
    bool FShownOnce = false;
};
