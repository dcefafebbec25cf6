#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One item of a selection list: the text shown and the value stored. The domain builds the
// items; the screens put them into their combo boxes.
struct TKVItemCombo
{
    QString Descricao;
    QVariant Valor;
};

using TKVItensCombo = QList<TKVItemCombo>;
