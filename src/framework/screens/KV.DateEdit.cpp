/*
 * Keeps a masked line edit holding either no date or a valid one once editing ends. Typed text is
 * checked by Validar when the edit is left, while a calendar pick goes straight to SetDataQt. Both
 * record the accepted date in FUltimaValida, which serves to detect a change and to restore after
 * a refusal. Dates set by code emit no DataAlterada.
 */
#include "KV.DateEdit.h"

#include "KV.MaskEdit.h"
#include "KV.System.Date.h"
#include "KV.Windows.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QStyle>

TKVDateEdit::TKVDateEdit(QWidget* parent) : QLineEdit(parent), FBotao(new QAction(this))
{
    // Optional digits: a partly typed date still ends the editing (editingFinished), and is
    // refused then.
    KVMaskEdit::SetInputMask(this, QStringLiteral("00/00/0000;_"));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    FBotao->setObjectName(QStringLiteral("alCalendario"));
    FBotao->setToolTip(QStringLiteral("Calendário"));
    FBotao->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    addAction(FBotao, QLineEdit::TrailingPosition);
    connect(FBotao, &QAction::triggered, this, &TKVDateEdit::MostrarCalendario);
    connect(this, &QLineEdit::editingFinished, this, [this] { Validar(); });
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 34);
}

// The mask keeps its slashes in text() even when nothing is typed, so emptiness has to be judged
// by the digits alone.
QString TKVDateEdit::Digitos() const
{
    QString d;
    for (const QChar c : text())
        if (c.isDigit())
            d += c;
    return d;
}

bool TKVDateEdit::Vazia() const { return Digitos().isEmpty(); }

QDate TKVDateEdit::DataQt() const
{
    // An incomplete or impossible date, such as 31/02/2024, gives an invalid QDate.
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

TDate TKVDateEdit::Data() const
{
    const QDate d = DataQt();
    return d.isValid() ? KVDate::FromQDate(d) : 0;
}

bool TKVDateEdit::Valida() const { return Vazia() || DataQt().isValid(); }

void TKVDateEdit::SetDataQt(const QDate& value)
{
    // Recorded here so that leaving the edit afterwards finds no difference and reports no change.
    FUltimaValida = value.isValid() ? value : QDate();
    if (FUltimaValida.isValid())
        setText(FUltimaValida.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

void TKVDateEdit::SetData(TDate value)
{
    SetDataQt(KVDate::Empty(value) ? QDate() : KVDate::ToQDate(value));
}

QString TKVDateEdit::MensagemInvalida(const QString& texto)
{
    return QLatin1Char('\'') + texto + QStringLiteral("' não é uma data válida.");
}

bool TKVDateEdit::Validar()
{
    if (Vazia()) {
        // Reports a change only if there was a date before; leaving an already empty edit is
        // silent.
        if (FUltimaValida.isValid()) {
            FUltimaValida = QDate();
            emit DataAlterada();
        }
        clear();
        return true;
    }
    const QDate d = DataQt();
    if (d.isValid()) {
        if (d != FUltimaValida) {
            FUltimaValida = d;
            emit DataAlterada();
        }
        return true;
    }
    // Taken before the next line overwrites the text, so the message quotes what was typed.
    const QString digitado = displayText();
    // Restored before the box opens: should the loss of focus end the editing again, Validar finds
    // a valid or empty edit and opens no second box.
    SetDataQt(FUltimaValida);
    KVWindows::MessageBox(MensagemInvalida(digitado), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
    return false;
}

// This is the action's own flag, not whether the edit is on screen.
bool TKVDateEdit::Calendario() const { return FBotao->isVisible(); }

void TKVDateEdit::SetCalendario(bool value) { FBotao->setVisible(value); }

void TKVDateEdit::SetSomenteLeitura(bool value)
{
    setReadOnly(value);
    SetCalendario(!value);
}

void TKVDateEdit::MostrarCalendario()
{
    // Created at the first use and then kept; as a child it is deleted with the edit.
    if (!FCalendario) {
        FCalendario = new QCalendarWidget(this);
        FCalendario->setObjectName(QStringLiteral("Calendario"));
        // A popup is a window of its own and closes on a click outside it.
        FCalendario->setWindowFlags(Qt::Popup);
        FCalendario->setGridVisible(true);
        connect(FCalendario, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            FCalendario->hide();
            SetDataQt(d);
            emit DataAlterada();
            setFocus();
        });
    }
    // Opens on today when the edit holds no valid date.
    FCalendario->setSelectedDate(DataQt().isValid() ? DataQt() : QDate::currentDate());
    FCalendario->adjustSize();
    // Global coordinates, because the popup is a separate window; its corner goes just below the
    // edit's left edge.
    FCalendario->move(mapToGlobal(QPoint(0, height())));
    FCalendario->show();
}
