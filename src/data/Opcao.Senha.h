#pragma once

#include <QString>

// The stored form of the option passwords (regulator, SMTP, proxy): a marker followed by the
// Base64 of nonce, AES-256-GCM cipher text and tag, under a random key kept per user in a file
// of the configuration folder that only the user may read (mode 0600). No key is kept in the
// database, so a database copied to another user or machine reads its passwords as empty.
class TOpcaoSenha
{
public:
    TOpcaoSenha() = delete;

    // Prefix of every protected value; a stored value without it is an old clear-text password.
    static QString Marcador();
    // The stored text of a password: empty for an empty password. Creates the user's key on
    // first use; throws EKVException when the key cannot be created or the encryption fails
    // (the password is never part of the message).
    static QString Proteger(const QString& senha);
    // The password of a stored text: a clear-text value (no marker) unchanged, a protected one
    // decrypted, one that cannot be decrypted (another user's key, a damaged value) empty.
    static QString Ler(const QString& armazenado);
    // True when the stored text is in the protected form.
    static bool Protegida(const QString& armazenado);
    // The key file of the current user.
    static QString ArquivoChave();
};
