#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.FrmDialogWH.h"

#include <QList>

class QCheckBox;
class QVBoxLayout;

// Deletes the movements of the ticked kinds of the pair's operator and competence, with their
// critiques, after a confirmation. OK only once something was deleted. The kinds are read by
// Carregar, before the dialog is shown.
class TfrmExcluiTodoMovimento : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExcluiTodoMovimento(TParTrabalho par, QWidget* parent = nullptr);

    // One ticked box per movement kind; throws EKVDatabaseError.
    void Carregar();
    // Carregar first when it was not called; a failure is shown and rejects (the dialog is
    // released and never shown).
    int exec() override;

    QCheckBox* chkTodos() const { return FchkTodos; }
    const QList<QCheckBox*>& Tipos() const { return FTipos; }
    QStringList TiposMarcados() const;

public slots:
    void btnOKClick() override;

private:
    const TParTrabalho FPar;
    QCheckBox* FchkTodos = nullptr;
    QVBoxLayout* FLinhas = nullptr;
    QList<QCheckBox*> FTipos;
    bool FCarregado = false;
};
