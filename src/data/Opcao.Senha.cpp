/*
 * Turns an option password into text that can be stored and turns that text back, using
 * AES-256-GCM through OpenSSL. Proteger fetches the key with readKey, falls back to createKey when
 * that yields nothing, and packs nonce, cipher text and tag into one buffer before encoding it.
 * Ler undoes the same layout, so the size constants and the order of the three parts must stay in
 * step on both sides. The key lives only in the key file and in short-lived buffers that are wiped
 * after use. Failing to protect throws, whereas failing to read gives an empty password.
 */
#include "Opcao.Senha.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Wipes a buffer that held key material or clear text before it is released.
void wipe(QByteArray& bytes)
{
    // OPENSSL_cleanse is not optimised away as a plain memset before release could be. Pass only
    // unshared arrays: data() detaches a shared one, and just the copy would be wiped.
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

QByteArray readKey()
{
    QFile file(TOpcaoSenha::ArquivoChave());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte more than a key exposes a file that is too long: 33 bytes read is not
    // 32, so the result is empty, just as for a short file.
    QByteArray key = file.read(kKeySize + 1);
    if (key.size() != kKeySize)
        wipe(key);
    return key;
}

// Creates the key file with owner-only permissions from the start (never widened, even for a
// moment); an existing file is left alone.
QByteArray createKey()
{
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        return {};
    const QByteArray path = QFile::encodeName(TOpcaoSenha::ArquivoChave());
    // O_EXCL makes creation fail when the file exists, so a key that stored passwords depend on is
    // never overwritten. A file of the wrong size therefore stays, and Proteger ends in its
    // exception.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        wipe(key);
        return readKey();   // another call made it first
    }
    const ssize_t written = ::write(fd, key.constData(), kKeySize);
    // The key counts as created only once it is complete and flushed to disk, since text encrypted
    // under a lost key could not be read again. Otherwise the file is removed so that a later call
    // can start afresh.
    const bool ok = written == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(path.constData());
        wipe(key);
    }
    return key;
}

} // namespace

QString TOpcaoSenha::Marcador()
{
    return QStringLiteral("KVP1:");
}

QString TOpcaoSenha::ArquivoChave()
{
    return QDir(TKVApplication::ConfigDirectory()).filePath(QStringLiteral("senhas.key"));
}

bool TOpcaoSenha::Protegida(const QString& armazenado)
{
    return armazenado.startsWith(Marcador());
}

QString TOpcaoSenha::Proteger(const QString& senha)
{
    if (senha.isEmpty())
        return {};
    QByteArray key = readKey();
    if (key.isEmpty())
        key = createKey();
    if (key.isEmpty())
        throw EKVException(QStringLiteral("Não foi possível criar a chave de proteção das senhas em: %1")
                               .arg(ArquivoChave()));

    QByteArray plain = senha.toUtf8();
    // For an 8-byte password the buffer is 12 + 8 + 16 = 36 bytes, which gives 48 Base64
    // characters and 53 with the marker.
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    auto* cipher = nonce + kNonceSize;
    auto* tag = cipher + plain.size();
    // GCM needs a new nonce for every encryption under the same key; it also makes equal passwords
    // give different stored texts.
    bool ok = RAND_bytes(nonce, kNonceSize) == 1;

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    ok = ok && ctx
        && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              nonce) == 1
        && EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                             static_cast<int>(plain.size())) == 1
        && len == plain.size()
        && EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    wipe(key);
    wipe(plain);
    if (!ok)
        throw EKVException(QStringLiteral("Não foi possível proteger a senha."));
    return Marcador() + QString::fromLatin1(out.toBase64());
}

QString TOpcaoSenha::Ler(const QString& armazenado)
{
    if (!Protegida(armazenado))
        return armazenado;   // written in clear text by an earlier version

    const QByteArray data = QByteArray::fromBase64(armazenado.mid(Marcador().size()).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    // Invalid Base64 decodes to an empty array and stops here too. Exactly 28 bytes would pass,
    // with a cipher text of length 0.
    if (data.size() < kNonceSize + kTagSize)
        return {};
    QByteArray key = readKey();
    if (key.isEmpty())
        return {};

    const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData());
    const auto* cipher = nonce + kNonceSize;
    const int cipherSize = static_cast<int>(data.size()) - kNonceSize - kTagSize;
    // A copy, because the control call that sets the tag takes a non-const pointer.
    QByteArray tag = data.right(kTagSize);
    QByteArray plain(cipherSize, '\0');

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The tag has to be set before the final call, which succeeds only if it matches. Until then
    // the bytes in plain are unverified and must not be returned.
    const bool ok = ctx
        && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              nonce) == 1
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cipher, cipherSize) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    wipe(key);
    if (!ok) {
        wipe(plain);
        return {};
    }
    QString senha = QString::fromUtf8(plain);
    wipe(plain);
    return senha;
}
