#pragma once

#include <QPointer>
#include <QValidator>

class QLineEdit;

// What an entry form's edit takes: never a control character (KVControle), typed or pasted,
// for no file the system writes can carry one and a value stored with it would differ from
// what reaches the regulator. A paste keeps the rest of its text. An edit's own validator
// (digits, no blanks) still decides on what remains.
class TKVValidadorTexto : public QValidator
{
    Q_OBJECT
public:
    // Wraps proprio (may be null; not owned) for the edit that is parent.
    TKVValidadorTexto(const QValidator* proprio, QObject* parent);

    // Puts the rule on the edit, around the validator it has; once per edit, however often called.
    static void Instalar(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    QPointer<const QValidator> FProprio;
};
