#pragma once

#include "KV.FrmDialogWH.h"

#include <QList>

class QCheckBox;

// Deletes the movements of the ticked kinds of the working operator and competence, with their
// critiques, after a confirmation. OK only once something was deleted.
class TfrmExcluiTodoMovimento : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExcluiTodoMovimento(QWidget* parent = nullptr);

    QCheckBox* chkTodos() const { return FchkTodos; }
    const QList<QCheckBox*>& Tipos() const { return FTipos; }
    QStringList TiposMarcados() const;

public slots:
    void btnOKClick() override;

private:
    QCheckBox* FchkTodos = nullptr;
    QList<QCheckBox*> FTipos;
};
