#pragma once

#include "KV.FrmDialog.h"

// The option dialogs of the reports: "&OK" checks the options and shows the report, and the
// dialog stays open for another one; "&Cancelar" closes it. Both buttons are disabled while
// the report runs and enabled again whatever happens.
class TRptfrmDialogo : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TRptfrmDialogo(QWidget* parent = nullptr);

    void btnOKClick() override;

protected:
    // False (after telling the user why) when the options cannot make a report.
    virtual bool ValidarParametros() { return true; }
    virtual void Imprimir() = 0;
};
