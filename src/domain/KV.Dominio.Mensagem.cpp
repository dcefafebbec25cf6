/*
 * Keeps one handler for the whole process and gives it each domain warning, or writes the warning
 * with qWarning while none is set.
 */
#include "KV.Dominio.Mensagem.h"

#include <QtGlobal>

namespace {

KVDominioMensagem::THandler& handler()
{
    static KVDominioMensagem::THandler h;
    return h;
}

} // namespace

void KVDominioMensagem::SetHandler(THandler h)
{
    handler() = std::move(h);
}

void KVDominioMensagem::Aviso(const QString& text, const QString& caption)
{
    if (handler())
        handler()(text, caption);
    else
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
}
