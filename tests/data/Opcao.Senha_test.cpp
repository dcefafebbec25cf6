/*
 * Exercises password storage against a real key on disk: Proteger turns clear text into a marked
 * string, Ler turns it back, and ArquivoChave tells where the key lies. Proteger makes the key
 * when there is none, so the tests need no setup, but they share that one key. A marked value that
 * cannot be opened reads as empty, while text without the marker comes back unchanged.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "Opcao.Senha.h"

TEST(TOpcaoSenhaTest, RoundTripWithoutTheClearText)
{
    const QStringList senhas = {QStringLiteral("segredo"), QStringLiteral("çãé ü 123 'x\""),
                                QString(50, QLatin1Char('z'))};
    for (const QString& senha : senhas) {
        SCOPED_TRACE(senha.toStdString());
        const QString armazenado = TOpcaoSenha::Proteger(senha);
        EXPECT_TRUE(armazenado.startsWith(TOpcaoSenha::Marcador()));
        EXPECT_FALSE(armazenado.contains(senha));
        EXPECT_LE(armazenado.size(), 255);
        EXPECT_EQ(TOpcaoSenha::Ler(armazenado), senha);
        // a fresh nonce each time
        EXPECT_NE(TOpcaoSenha::Proteger(senha), armazenado);
    }
}

TEST(TOpcaoSenhaTest, KeyFileIsPrivateToTheUser)
{
    // The result is dropped on purpose: the call is made for its side effect, which leaves a key
    // file to inspect.
    TOpcaoSenha::Proteger(QStringLiteral("x"));
    const QFileInfo info(TOpcaoSenha::ArquivoChave());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 32);
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(TOpcaoSenhaTest, EmptyClearTextAndDamagedValues)
{
    EXPECT_EQ(TOpcaoSenha::Proteger(QString()), QString());
    EXPECT_EQ(TOpcaoSenha::Ler(QString()), QString());
    EXPECT_EQ(TOpcaoSenha::Ler(QStringLiteral("antiga")), QStringLiteral("antiga"));
    EXPECT_FALSE(TOpcaoSenha::Protegida(QStringLiteral("antiga")));

    QString armazenado = TOpcaoSenha::Proteger(QStringLiteral("segredo"));
    const int last = armazenado.size() - 3;
    // The character is swapped for a different one whatever it was: B if it is A, otherwise A.
    // Length and marker stay the same, so only the damaged content can make Ler return empty.
    armazenado[last] = armazenado[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(TOpcaoSenha::Ler(armazenado), QString());
    EXPECT_EQ(TOpcaoSenha::Ler(TOpcaoSenha::Marcador() + QStringLiteral("@@not base64@@")), QString());
    EXPECT_EQ(TOpcaoSenha::Ler(TOpcaoSenha::Marcador()), QString());
}

TEST(TOpcaoSenhaTest, AnotherUsersKeyReadsEmpty)
{
    const QString armazenado = TOpcaoSenha::Proteger(QStringLiteral("segredo"));
    const QString chave = TOpcaoSenha::ArquivoChave();
    const QString guardada = chave + QStringLiteral(".bak");
    // QFile::rename does not overwrite, so a copy left by an interrupted run would make the next
    // step fail.
    QFile::remove(guardada);
    ASSERT_TRUE(QFile::rename(chave, guardada));
    EXPECT_EQ(TOpcaoSenha::Ler(armazenado), QString());   // no key: unreadable
    TOpcaoSenha::Proteger(QStringLiteral("outra"));        // a new key is made
    EXPECT_EQ(TOpcaoSenha::Ler(armazenado), QString());   // the other key cannot open it
    // The second key must go first, for the same reason, before the original can take its name
    // back and open the old value again.
    ASSERT_TRUE(QFile::remove(chave));
    ASSERT_TRUE(QFile::rename(guardada, chave));
    EXPECT_EQ(TOpcaoSenha::Ler(armazenado), QStringLiteral("segredo"));
}
