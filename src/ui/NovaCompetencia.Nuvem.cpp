/*
 * Asks the application server for one operator and turns the outcome into a TNuvemResultado, so
 * the failures caught here reach the caller as data. Buscar looks at the error state of the query
 * object first, then at the table, and only then fills the result from the row. Columns are picked
 * by name through two small helpers, and the handlers build their answer through erro.
 */
#include "NovaCompetencia.Nuvem.h"

#include "ANS_Operadora.h"
#include "KV.Data.Field.h"
#include "KV.System.Strings.h"


namespace {
QString column(const TKVMemTable& table, const char* name, const QVariant& fallback = QVariant())
{
    // A column the answer does not have gives the fallback; otherwise the first row is read.
    const int c = table.IndexOf(QString::fromLatin1(name));
    return (c < 0 ? fallback : table.Value(0, c)).toString();
}

QVariant value(const TKVMemTable& table, const char* name, const QVariant& fallback)
{
    const int c = table.IndexOf(QString::fromLatin1(name));
    return c < 0 ? fallback : table.Value(0, c);
}

TNuvemResultado erro(const QString& titulo, const QString& texto, const QString& detalhes = QString())
{
    TNuvemResultado r;
    r.Tipo = TNuvemResultado::Erro;
    r.Titulo = titulo;
    r.Texto = texto;
    r.Detalhes = detalhes;
    return r;
}
} // namespace

TNuvemResultado TNovaCompetenciaNuvem::Buscar(TKVAPIServerClient& client, const QString& registroANS)
{
    TANS_Operadora operadora(client);
    try {
        const std::unique_ptr<TKVMemTable> table = operadora.GetANSOperadora(registroANS);
        TNuvemResultado r;
        // Tested before the null table, so an error that left no table is not reported as
        // NaoEncontrada.
        if (operadora.HasError()) {
            r.Tipo = TNuvemResultado::Firewall;
            r.JSONErro = operadora.JSONErro();
            return r;
        }
        if (!table) {
            r.Tipo = TNuvemResultado::NaoEncontrada;
            r.Titulo = QStringLiteral("Operadora Não Encontrada");
            r.Texto = QStringLiteral("A operadora não foi encontrada no VortaleCloud\r\n\r\nOperadora: ")
                      + KVString::FormatMask(registroANS, TFormatMask::fmRegistroANS);
            if (!operadora.Motivo().isEmpty())
                r.Texto += QStringLiteral("\r\n\r\n") + operadora.Motivo();
            return r;
        }
        r.Tipo = TNuvemResultado::Encontrada;
        // The number searched for stands in when the answer has no OperadoraID column.
        r.IdOperadora = TANS_Operadora::Digitos(value(*table, "OperadoraID", registroANS), 6);
        r.Cnpj = TANS_Operadora::Digitos(value(*table, "cnpj", QVariant()), 14);
        r.Nome = column(*table, "RazaoSocial");
        return r;
    } catch (const EKVHttpError& e) {
        // The service says "not found" with its own error answer; a transport text that
        // happens to hold 300 ("port 3000") is still a connection failure.
        const bool naoEncontrada = e.StatusCode() >= 400 && e.Body().contains(QLatin1String("300"));
        // The type is Erro in both cases; the choice changes only the title.
        return erro(naoEncontrada ? QStringLiteral("Operadora não foi encontrada") : QStringLiteral("Erro de Conexão"),
                    e.message(), e.details());
    } catch (const EKVException& e) {
        return erro(QStringLiteral("Erro de Conexão"), e.message(), e.details());
    } catch (const std::exception& e) {
        return erro(QStringLiteral("Erro de Conexão"), QString::fromUtf8(e.what()));
    }
}
