/*
 * Drops control characters from an edit's text in place as it is entered, then leaves the verdict
 * to the validator the edit had before, if any.
 */
#include "KV.ValidadorTexto.h"

#include <QLineEdit>

#include "KV.Controle.h"

TKVValidadorTexto::TKVValidadorTexto(const QValidator* proprio, QObject* parent)
    : QValidator(parent), FProprio(proprio)
{
}

void TKVValidadorTexto::Instalar(QLineEdit* edit)
{
    if (!edit || qobject_cast<const TKVValidadorTexto*>(edit->validator()))
        return;
    edit->setValidator(new TKVValidadorTexto(edit->validator(), edit));
}

QValidator::State TKVValidadorTexto::validate(QString& input, int& pos) const
{
    // The cursor stays after the same characters it was after.
    const int cursor = pos;
    // destino trails i and marks where the next kept character goes: three characters whose middle
    // one is dropped, with the cursor at 3, become two with the cursor at 2.
    qsizetype destino = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (KVControle::EhControle(input.at(i).unicode())) {
            if (i < cursor)
                --pos;
            continue;
        }
        input[destino++] = input.at(i);
    }
    input.truncate(destino);
    return FProprio ? FProprio->validate(input, pos) : Acceptable;
}

void TKVValidadorTexto::fixup(QString& input) const
{
    if (FProprio)
        FProprio->fixup(input);
}
