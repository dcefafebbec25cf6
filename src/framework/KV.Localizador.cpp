/*
 * Decides whether a stored value matches a locate text, and runs a subclass's search at once,
 * turning anything derived from std::exception into an answer for a callback.
 */
#include "KV.Localizador.h"

#include "KV.System.Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

bool KVLocalizar::Corresponde(const QVariant& valor, const QString& texto, const TKVOpcoesLocalizar& opcoes)
{
    if (valor.isNull() || texto.isEmpty())
        return false;
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
        // Text that is not a complete dd/MM/yyyy date matches no date value. The time part of a
        // QDateTime is ignored.
        const QDate procurada = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return procurada.isValid() && valor.toDate() == procurada;
    }
    const QString v = valor.toString();
    const Qt::CaseSensitivity cs = opcoes.DiferenciarMaiusculas ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return opcoes.CampoInteiro ? v.compare(texto, cs) == 0 : v.startsWith(texto, cs);
}

void IKVLocalizador::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes,
                               TAchou achou)
{
    TAchado achado;
    try {
        // If the search throws, Linha keeps its -1 and Erro takes the message.
        achado.Linha = Localizar(campo, texto, opcoes);
    } catch (const EKVException& e) {
        achado.Erro = e.message();
    } catch (const std::exception& e) {
        achado.Erro = QString::fromUtf8(e.what());
    }
    // Called outside the try block, so an exception from the callback is not reported as a failed
    // search.
    if (achou)
        achou(achado);
}
