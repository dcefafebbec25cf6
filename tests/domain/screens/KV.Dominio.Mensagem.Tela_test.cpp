/*
 * Checks that, once Registrar() has run, a warning raised through KVDominioMensagem reaches the
 * message box handler with its text, caption and warning icon.
 */
#include <gtest/gtest.h>

#include "KV.Dominio.Mensagem.Tela.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.Windows.h"

TEST(KVDominioMensagemTelaTest, DomainMessagesOpenAWarningBox)
{
    QList<TKVMessageRequest> caixas;
    KVWindows::SetMessageBoxHandler([&](const TKVMessageRequest& r) {
        caixas << r;
        return 1;
    });
    KVDominioMensagemTela::Registrar();
    KVDominioMensagem::Aviso(QStringLiteral("Erro ao tentar salvar a lista."), QStringLiteral("Erro"));
    // Cleared before the ASSERT, which may return early: the box handler refers to the local
    // caixas.
    KVDominioMensagem::SetHandler({});
    KVWindows::SetMessageBoxHandler({});
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].text, QStringLiteral("Erro ao tentar salvar a lista."));
    EXPECT_EQ(caixas[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(caixas[0].flags & KVMB::MB_ICONWARNING, KVMB::MB_ICONWARNING);
}
