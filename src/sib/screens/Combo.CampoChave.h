#pragma once

#include <QComboBox>

#include "SIB.Types.h"

// "Campo Chave: " of the comparisons: how a beneficiary is paired with its counterpart, by CCO
// (item data "0", the default) or by the operator's beneficiary code ("1"). The choice is read
// from the item's data, never from its caption.
class TComboCampoChave : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboCampoChave(QWidget* parent = nullptr);

    // "0" or "1", as the field comparison takes it.
    QString Valor() const { return currentData().toString(); }
    // The same as the situation comparison takes it.
    TCampoChave CampoChave() const { return Valor() == QLatin1String("1") ? ccID_Beneficiario : ccCCO; }
};
