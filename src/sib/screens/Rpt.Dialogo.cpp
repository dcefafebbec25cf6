/*
 * Runs a report dialog's OK: the buttons go off, the derived class checks its options, and only
 * then prints.
 */
#include "Rpt.Dialogo.h"

#include <QPushButton>

namespace {
// Disables the buttons for the lifetime of the object.
class TBotoesDesabilitados
{
public:
    explicit TBotoesDesabilitados(std::initializer_list<QPushButton*> botoes) : FBotoes(botoes)
    {
        for (QPushButton* b : FBotoes)
            b->setEnabled(false);
    }
    ~TBotoesDesabilitados()
    {
        // Enables each button whatever its state was before.
        for (QPushButton* b : FBotoes)
            b->setEnabled(true);
    }
    // A copy's destructor would enable the buttons too early.
    TBotoesDesabilitados(const TBotoesDesabilitados&) = delete;
    TBotoesDesabilitados& operator=(const TBotoesDesabilitados&) = delete;

private:
    QList<QPushButton*> FBotoes;
};
} // namespace

TRptfrmDialogo::TRptfrmDialogo(QWidget* parent) : TKVfrmDialog(parent) {}

void TRptfrmDialogo::btnOKClick()
{
    // Its destructor also covers the early return and an exception.
    const TBotoesDesabilitados desabilitados{btnOK(), btnCancel()};
    if (!ValidarParametros())
        return;
    Imprimir();
}
