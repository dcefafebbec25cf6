/*
 * Turns a database engine failure into text for the user, starting from either a status vector,
 * which Ler walks, or plain message text, which Motivo splits and matches. Both routes fill a
 * TLeitura and MotivoDe words it, so the same finding reads the same from either source. Mensagem
 * then joins that reason to the engine's text through Juntar.
 */
#include "KV.Data.Motivo.h"

#include "KV.IO.Motivo.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <ibase.h>
#include <type_traits>

// The header takes intptr_t so that its users need not include ibase.h; the pointers go to the
// engine's API without a cast, which holds only while both types are the same.
static_assert(std::is_same_v<ISC_STATUS, intptr_t>, "the status vector's entries are pointer-sized integers");

namespace {

const QString kBlankLine = QStringLiteral("\r\n\r\n");

// What a status vector names, read once: the first operating-system error, or the database
// the engine refused to open for writing.
struct TLeitura
{
    // 0 means that no system error was found; the first one found is kept.
    int Codigo = 0;
    bool SomenteLeitura = false;
    QString Banco;
};

// Each entry is a tag followed by its value or values, so every branch must consume exactly what
// its tag carries or the walk loses step. A null vector gives an empty reading.
TLeitura Ler(const ISC_STATUS* status)
{
    TLeitura r;
    if (!status)
        return r;
    const ISC_STATUS* p = status;
    ISC_STATUS erro = 0;
    QStringList argumentos;   // the string arguments of the error erro
    // An error's arguments come after its code, so it is judged only once the next error or the
    // end is reached. For example, isc_no_priv with "read-write", "database" and "/d/x.fdb" sets
    // SomenteLeitura and Banco to "/d/x.fdb".
    const auto fimDoErro = [&] {
        if (erro == isc_no_priv && argumentos.size() >= 2 && argumentos.at(0) == QLatin1String("read-write")
            && argumentos.at(1) == QLatin1String("database")) {
            r.SomenteLeitura = true;
            r.Banco = argumentos.value(2);
        } else if (erro == isc_read_only_database) {
            r.SomenteLeitura = true;
        }
        argumentos.clear();
    };
    // Warnings follow the errors; they explain none of them.
    while (*p != isc_arg_end && *p != isc_arg_warning) {
        const ISC_STATUS tipo = *p++;
        switch (tipo) {
        case isc_arg_gds:
            fimDoErro();
            erro = *p++;
            break;
        case isc_arg_cstring: {
            // This tag carries two values, the length and then the pointer; the text is read by
            // length, not up to a terminator.
            const auto tamanho = static_cast<qsizetype>(*p++);
            argumentos << QString::fromUtf8(reinterpret_cast<const char*>(*p++), tamanho);
            break;
        }
        case isc_arg_string:
        case isc_arg_interpreted:
            argumentos << QString::fromUtf8(reinterpret_cast<const char*>(*p++));
            break;
        case isc_arg_unix:
            if (r.Codigo == 0)
                r.Codigo = static_cast<int>(*p);
            ++p;
            break;
        default:
            ++p;   // one value: a number, a SQLSTATE, another system's code
            break;
        }
    }
    // No further code follows the last error, so it is judged here.
    fimDoErro();
    return r;
}

QString MotivoDe(const TLeitura& r)
{
    // Read-only wins over a system error code when both were read.
    if (r.SomenteLeitura)
        return r.Banco.isEmpty() ? QStringLiteral("O banco de dados é somente leitura.")
                                 : KVMotivoMotor::BancoSomenteLeitura(r.Banco);
    if (r.Codigo != 0)
        return KVMotivo::DoCodigo(r.Codigo) + QLatin1Char('.');
    return QString();
}

QString Juntar(const QString& motivo, const QString& texto)
{
    return motivo.isEmpty() ? texto : motivo + kBlankLine + texto;
}

} // namespace

QString KVMotivoMotor::Texto(const intptr_t* status)
{
    QString texto;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // fb_interpret moves p past each message it writes and returns 0 when none is left.
    while (p && fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!texto.isEmpty())
            texto += QLatin1Char('\n');
        texto += QString::fromUtf8(buffer);
    }
    return texto.isEmpty() ? QStringLiteral("Falha no banco de dados.") : texto;
}

QString KVMotivoMotor::Texto(const QSqlError& erro)
{
    const QString texto = erro.databaseText().isEmpty() ? erro.text() : erro.databaseText();
    return texto.trimmed();
}

QString KVMotivoMotor::Motivo(const intptr_t* status)
{
    return MotivoDe(Ler(status));
}

QString KVMotivoMotor::Motivo(const QString& texto)
{
    // The driver joins the engine's messages with " - " (and a message may hold a line break);
    // the system's error is one message of its own, in the system's words.
    static const QRegularExpression separador(QStringLiteral("\\s+-\\s+|\\n"));
    static const QRegularExpression semEscrita(
        QStringLiteral("^no permission for read-write access to database (.+)$"));
    TLeitura r;
    for (const QString& parte : texto.split(separador, Qt::SkipEmptyParts)) {
        const QString mensagem = parte.trimmed();
        if (const QRegularExpressionMatch m = semEscrita.match(mensagem); m.hasMatch()) {
            r.SomenteLeitura = true;
            r.Banco = m.captured(1).trimmed();
        } else if (mensagem == QLatin1String("attempted update on read-only database")) {
            r.SomenteLeitura = true;
        } else if (r.Codigo == 0) {
            // Reached only by parts that match neither read-only message; once a code is found,
            // later parts are not searched.
            r.Codigo = KVMotivo::CodigoDoTexto(mensagem);
        }
    }
    return MotivoDe(r);
}

QString KVMotivoMotor::Mensagem(const intptr_t* status)
{
    return Juntar(Motivo(status), Texto(status));
}

QString KVMotivoMotor::Mensagem(const QString& texto)
{
    return Juntar(Motivo(texto), texto);
}

QString KVMotivoMotor::BancoSomenteLeitura(const QString& banco)
{
    const QString leitura = KVMotivo::SomenteLeitura(banco);
    return (leitura.isEmpty() ? QStringLiteral("O arquivo do banco de dados é somente leitura.") : leitura)
           + QStringLiteral(" O sistema precisa gravar no banco de dados para abri-lo.");
}
