#include "KV.MaskEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVector>

namespace {

const char* const kGuardName = "KVMaskEditGuard";

// The input positions of a Qt input mask as QLineEdit lays them out: the mask part ends at
// the first ';' and the blank character follows it; '<', '>' and '!' switch case and take no
// position, nor do the reserved '[', ']', '{', '}'; '\' makes the next character a literal.
struct TMascara
{
    QVector<bool> Entrada;
    QChar Branco = QLatin1Char(' ');
};

TMascara LerMascara(const QString& qtMask)
{
    TMascara m;
    const qsizetype fim = qtMask.indexOf(QLatin1Char(';'));
    const QString mascara = fim < 0 ? qtMask : qtMask.left(fim);
    if (fim >= 0 && fim + 1 < qtMask.size())
        m.Branco = qtMask.at(fim + 1);
    bool escape = false;
    for (const QChar c : mascara) {
        if (escape) {
            m.Entrada << false;
            escape = false;
            continue;
        }
        switch (c.unicode()) {
        case '\\':
            escape = true;
            break;
        case '<': case '>': case '!': case '[': case ']': case '{': case '}':
            break;
        case 'A': case 'a': case 'N': case 'n': case 'X': case 'x': case '9': case '0':
        case 'D': case 'd': case '#': case 'H': case 'h': case 'B': case 'b':
            m.Entrada << true;
            break;
        default:
            m.Entrada << false;
        }
    }
    return m;
}

bool Preenchida(const TMascara& m, const QString& texto, int i)
{
    return i < texto.size() && texto.at(i) != m.Branco;
}

int FimDigitado(const TMascara& m, const QString& texto)
{
    for (int i = int(m.Entrada.size()) - 1; i >= 0; --i)
        if (m.Entrada.at(i) && Preenchida(m, texto, i))
            return i + 1;
    return 0;
}

int ProximaLivre(const TMascara& m, const QString& texto)
{
    const int fim = FimDigitado(m, texto);
    for (int i = fim; i < m.Entrada.size(); ++i)
        if (m.Entrada.at(i) && !Preenchida(m, texto, i))
            return i;
    return fim;
}

// Moves a lone cursor that stands beyond the typed text to where typing goes on.
void TrazerCursor(QLineEdit* edit)
{
    if (edit->inputMask().isEmpty() || edit->hasSelectedText())
        return;
    const TMascara m = LerMascara(edit->inputMask());
    const QString texto = edit->displayText();
    if (edit->cursorPosition() > FimDigitado(m, texto))
        edit->setCursorPosition(ProximaLivre(m, texto));
}

class TKVMaskEditGuard : public QObject
{
public:
    explicit TKVMaskEditGuard(QLineEdit* edit) : QObject(edit), FEdit(edit)
    {
        setObjectName(QLatin1String(kGuardName));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FEdit || FEdit->inputMask().isEmpty())
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            // The edit's own handling first (it places the cursor), then ours over it.
            static_cast<QObject*>(FEdit)->event(event);
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
            if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::ShortcutFocusReason)
                FEdit->selectAll();
            else if (motivo != Qt::MouseFocusReason)
                TrazerCursor(FEdit);
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The press has placed the cursor; a drag that selected text is left alone.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                TrazerCursor(FEdit);
            return false;
        case QEvent::KeyPress: {
            const auto* tecla = static_cast<QKeyEvent*>(event);
            if (!tecla->text().isEmpty() && tecla->text().at(0).isPrint()
                && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                TrazerCursor(FEdit);
            return false;
        }
        default:
            return false;
        }
    }

private:
    QLineEdit* FEdit;
};

} // namespace

void KVMaskEdit::SetInputMask(QLineEdit* edit, const QString& qtMask)
{
    if (!edit)
        return;
    Install(edit);
    edit->setInputMask(qtMask);
    // Qt leaves the cursor at the end of the new mask's blanks.
    TrazerCursor(edit);
}

void KVMaskEdit::Install(QLineEdit* edit)
{
    if (edit && !Installed(edit))
        new TKVMaskEditGuard(edit);
}

bool KVMaskEdit::Installed(const QLineEdit* edit)
{
    return edit && edit->findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
}

int KVMaskEdit::NextFreePosition(const QLineEdit* edit)
{
    if (!edit || edit->inputMask().isEmpty())
        return -1;
    return ProximaLivre(LerMascara(edit->inputMask()), edit->displayText());
}

int KVMaskEdit::TypedEnd(const QLineEdit* edit)
{
    if (!edit || edit->inputMask().isEmpty())
        return -1;
    return FimDigitado(LerMascara(edit->inputMask()), edit->displayText());
}
