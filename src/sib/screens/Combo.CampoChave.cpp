/*
 * Gives each key field a caption for the user and item data "0" or "1" for the code.
 */
#include "Combo.CampoChave.h"

TComboCampoChave::TComboCampoChave(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cbxCampoChave"));
    addItem(QStringLiteral("CCO"), QStringLiteral("0"));
    addItem(QStringLiteral("Identificação Beneficiário"), QStringLiteral("1"));
    setCurrentIndex(0);
}
