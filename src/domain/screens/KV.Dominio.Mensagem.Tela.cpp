/*
 * Connects KVDominioMensagem to the screen: once Registrar has run, its handler shows messages as
 * warning boxes.
 */
#include "KV.Dominio.Mensagem.Tela.h"

#include "KV.Dominio.Mensagem.h"
#include "KV.Windows.h"

void KVDominioMensagemTela::Registrar()
{
    KVDominioMensagem::SetHandler([](const QString& text, const QString& caption) {
        KVWindows::MessageBox(text, caption, KVMB::MB_OK | KVMB::MB_ICONWARNING);
    });
}
