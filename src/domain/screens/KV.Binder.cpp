/*
 * Moves values between Qt widgets and typed column values, picking the behaviour from the widget's
 * class at run time. Suportado decides what may be bound and Preparar sets up the input limits;
 * after that Escrever shows a value and Ler reads it back. Combo boxes are matched through their
 * item data, and a value missing from the list gets a temporary item, flagged by kItemAvulso, that
 * the next Escrever removes.
 */
#include "KV.Binder.h"

#include "KV.DateEdit.h"
#include "KV.Mascara.h"
#include "KV.MaskEdit.h"
#include "KV.ValidadorTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Items added to show a stored value the list does not know; dropped at the next load.
constexpr int kItemAvulso = Qt::UserRole + 1;

// An integer 0 stands for no value and shows as empty text; Ler turns that empty text back into 0.
QString Texto(const QVariant& valor, TKVColunaTipo tipo)
{
    if (tipo == TKVColunaTipo::Integer)
        return valor.toInt() == 0 ? QString() : QString::number(valor.toInt());
    return valor.toString();
}

void RemoverAvulsos(QComboBox* combo)
{
    // Goes from the last item down, because a removal shifts the indexes of those after it.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kItemAvulso).toBool())
            combo->removeItem(i);
}

} // namespace

namespace KVBinderWidget {

// A null widget fails every cast and so counts as unsupported.
bool Suportado(const QWidget* widget, TKVColunaTipo tipo)
{
    if (tipo == TKVColunaTipo::Date)
        return qobject_cast<const TKVDateEdit*>(widget) != nullptr;
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QCheckBox*>(widget);
}

void Preparar(QWidget* widget, TKVColunaTipo tipo, const QString& mascara, int tamanho)
{
    if (qobject_cast<TKVDateEdit*>(widget))
        return;
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit || tipo == TKVColunaTipo::Date)
        return;
    // The mask takes precedence over the column size; with no mask and a size of 0 the edit keeps
    // its own length limit.
    TKVValidadorTexto::Instalar(edit);
    if (!mascara.isEmpty())
        KVMaskEdit::SetInputMask(edit, KVMascara::ParaQt(mascara));
    else if (tamanho > 0)
        edit->setMaxLength(tamanho);
}

void Escrever(QWidget* widget, TKVColunaTipo tipo, const QString& mascara, const QVariant& valor)
{
    const QSignalBlocker bloqueio(widget);
    if (auto* data = qobject_cast<TKVDateEdit*>(widget)) {
        data->SetData(valor.toDouble());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QString texto = Texto(valor, tipo);
        edit->setText(mascara.isEmpty() ? texto : KVMascara::Exibir(texto, mascara));
        // setText leaves the cursor at the end, which would scroll a long text to its tail.
        edit->setCursorPosition(0);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Earlier temporary items go first, so they neither pile up nor match the new value.
        RemoverAvulsos(combo);
        int i = IndiceDoValor(combo, valor, tipo);
        const QString texto = Texto(valor, tipo);
        // A stored 7 that the list lacks gets an item "7" with data "7". A 0 has empty text, so it
        // adds nothing and may leave the combo with no selection.
        if (i < 0 && !texto.isEmpty()) {
            combo->addItem(texto, texto);
            i = combo->count() - 1;
            combo->setItemData(i, true, kItemAvulso);
        }
        combo->setCurrentIndex(i);
        return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        check->setChecked(valor.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0);
}

QVariant Ler(const QWidget* widget, TKVColunaTipo tipo, const QString& mascara)
{
    QString texto;
    if (const auto* data = qobject_cast<const TKVDateEdit*>(widget))
        return data->Data();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        texto = mascara.isEmpty() ? edit->text() : KVMascara::Valor(edit->displayText(), mascara);
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        texto = ValorDoCombo(combo);
    else if (const auto* check = qobject_cast<const QCheckBox*>(widget))
        texto = check->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    switch (tipo) {
    case TKVColunaTipo::Integer:
        // Text that is not a number, empty text included, reads as 0.
        return texto.trimmed().toInt();
    case TKVColunaTipo::Date:
        // Reached only for a date column on a widget other than TKVDateEdit, a pairing Suportado
        // refuses.
        return TDate(0);
    case TKVColunaTipo::String:
        break;
    }
    return texto;
}

void SomenteLeitura(QWidget* widget, bool somenteLeitura)
{
    if (auto* data = qobject_cast<TKVDateEdit*>(widget)) {
        data->SetSomenteLeitura(somenteLeitura);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setReadOnly(somenteLeitura);
        return;
    }
    // A disabled list or box is the read-only kind Qt has: it cannot be changed by key or mouse.
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QCheckBox*>(widget))
        widget->setEnabled(!somenteLeitura);
}

void PreencherCombo(QComboBox* combo, const TKVItensCombo& itens, bool itemVazio)
{
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    if (itemVazio)
        combo->addItem(QString(), QString());
    for (const TKVItemCombo& item : itens)
        combo->addItem(item.Descricao, item.Valor);
    // Qt selects the first item added to an empty combo; this undoes it, so nothing looks chosen
    // before a value is written.
    combo->setCurrentIndex(-1);
}

int IndiceDoValor(const QComboBox* combo, const QVariant& valor, TKVColunaTipo tipo)
{
    // An exact match wins, and the first one if there are duplicates. For integer 0 the target is
    // "0", and the first blank item is returned only if no item holds "0"; an unlisted 7 gives -1
    // even when a blank item exists.
    const QString alvo = tipo == TKVColunaTipo::Integer ? QString::number(valor.toInt()) : valor.toString();
    int vazio = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString v = combo->itemData(i).toString();
        if (v == alvo)
            return i;
        if (v.isEmpty() && vazio < 0)
            vazio = i;
    }
    const bool semValor = alvo.isEmpty() || (tipo == TKVColunaTipo::Integer && valor.toInt() == 0);
    return semValor ? vazio : -1;
}

QString ValorDoCombo(const QComboBox* combo)
{
    const int i = combo->currentIndex();
    return i < 0 ? QString() : combo->itemData(i).toString();
}

} // namespace KVBinderWidget
