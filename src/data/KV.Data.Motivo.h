#pragma once

#include <QString>
#include <cstdint>

class QSqlError;

// Why the database engine failed, in the user's words. The engine speaks English; where its
// status vector carries an operating-system error (a full disk, a read-only disk, a denied file)
// or it will not write a database that is read-only, the user reads the reason as the rest of
// the program words it (KVMotivo), and the engine's own text after it, for support.
class KVMotivoMotor
{
public:
    KVMotivoMotor() = delete;

    // The engine's text of a status vector (an ISC_STATUS array), one message a line.
    static QString Texto(const intptr_t* status);
    // The engine's text the toolkit's driver keeps of a failure.
    static QString Texto(const QSqlError& erro);

    // The reason, in Portuguese and ending in a full stop, that a status vector carries; empty
    // when it carries none.
    static QString Motivo(const intptr_t* status);
    // The same read from the engine's text alone (the toolkit's driver keeps no status vector).
    static QString Motivo(const QString& texto);

    // What the user reads of a failure: the reason, a blank line and the engine's text; the
    // engine's text alone when it names no reason.
    static QString Mensagem(const intptr_t* status);
    static QString Mensagem(const QString& texto);
    static QString Mensagem(const QSqlError& erro) { return Mensagem(Texto(erro)); }

    // What the program says of a database it cannot open because it cannot write it.
    static QString BancoSomenteLeitura(const QString& banco);
};
