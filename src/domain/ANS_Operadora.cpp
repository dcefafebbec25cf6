/*
 * Asks the application server about operators through a borrowed API client and turns its JSON
 * answers into memory tables or image bytes. Each public call first adds its parameters to the
 * client's request; Chamar then sets resource and method, executes, and leaves the answer in the
 * client's Response. HasError and JSONErro read that same Response, so they speak of the client's
 * latest call and should be asked before another one is made. The single lookup accepts a record
 * only after MotivoRecusa has passed it, while the lists are converted as they come.
 */
#include "ANS_Operadora.h"

#include "KV.APIServerClient.h"
#include "KV.Data.Field.h"
#include "KV.JSON.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "RegistroANS.h"

#include <cmath>

namespace {
const char* const kResource = "corvi/ans_operadora";

// A captive portal or an error page is no answer of the service: the caller must not tell
// the user that the operator does not exist.
TKVJsonValue answerObject(const QString& body)
{
    std::optional<TKVJsonValue> value = TKVJsonValue::Parse(body.toUtf8());
    // Valid JSON that is not an object, such as an array or a bare text, is refused as well,
    // because the callers go on to look up members in it.
    if (!value || !value->IsObject())
        throw EKVException(QStringLiteral("Resposta inválida do servidor"));
    return std::move(*value);
}

QString campo(const char* nome) { return QStringLiteral("O campo \"") + QLatin1String(nome) + QStringLiteral("\" da resposta"); }

// The digits of a number the service may send as text (with its marks) or as a JSON number;
// empty when the member is neither, holds anything else, or more than width digits.
QString digitosDe(const TKVJsonValue& v, int width, const QString& marcas)
{
    // With width 6 and the mark "-", the text "12345-6" gives "123456" and the number 1234 gives
    // "001234". The text "12/34" gives nothing, since "/" is not among the marks allowed.
    QString digitos;
    if (v.IsString()) {
        for (const QChar c : v.Text().trimmed()) {
            // QChar::isDigit also accepts the digits of other scripts; the limit of 128 keeps only
            // 0 to 9.
            if (c.isDigit() && c.unicode() < 128)
                digitos.append(c);
            else if (!marcas.contains(c))
                return QString();
        }
    } else if (v.IsNumber()) {
        digitos = v.Text();
        // A sign, a decimal point or an exponent makes the number unusable as an identifier, so
        // one such character empties the result.
        for (const QChar c : std::as_const(digitos))
            if (!c.isDigit() || c.unicode() >= 128)
                return QString();
    }
    // Too many digits are refused rather than cut, as a shortened number could name another
    // operator.
    if (digitos.size() > width)
        return QString();
    // Empty stays empty: padding it would produce a row of zeros that callers could not tell from
    // a number.
    return digitos.isEmpty() ? digitos : digitos.rightJustified(width, QLatin1Char('0'));
}
} // namespace

QString TANS_Operadora::MotivoRecusa(const TKVJsonValue& registro, const QString& OperadoraID)
{
    // The checks go from presence to form to identity, and the first that fails supplies the text.
    // The date is left out of the presence loop because a record may come without one.
    const TKVJsonValue* id = registro.Find(QStringLiteral("OperadoraID"));
    const TKVJsonValue* cnpj = registro.Find(QStringLiteral("cnpj"));
    const TKVJsonValue* nome = registro.Find(QStringLiteral("RazaoSocial"));
    const TKVJsonValue* data = registro.Find(QStringLiteral("dataregistro"));
    for (const auto& [membro, nomeMembro] : {std::pair{id, "OperadoraID"}, {cnpj, "cnpj"}, {nome, "RazaoSocial"}})
        if (!membro || membro->IsNull())
            return QStringLiteral("A resposta do servidor não traz o campo \"") + QLatin1String(nomeMembro)
                   + QStringLiteral("\".");
    const QString registroANS = digitosDe(*id, 6, QStringLiteral("-"));
    if (registroANS.isEmpty())
        return campo("OperadoraID") + QStringLiteral(" não é um registro ANS.");
    const QString exibido = KVString::FormatMask(registroANS, TFormatMask::fmRegistroANS);
    if (!TRegistroANS::Validar(registroANS))
        return QStringLiteral("O registro ANS da resposta (") + exibido + QStringLiteral(") tem dígito verificador inválido.");
    // Both sides are brought to six digits before they are compared, so a request for "1234"
    // matches a record sent as "001234" or as the number 1234.
    if (registroANS != Digitos(OperadoraID, 6))
        return QStringLiteral("A resposta do servidor é da operadora ") + exibido + QStringLiteral(", não da pedida.");
    if (digitosDe(*cnpj, 14, QStringLiteral("./- ")).isEmpty())
        return campo("cnpj") + QStringLiteral(" não é um CNPJ.");
    if (!nome->IsString())
        return campo("RazaoSocial") + QStringLiteral(" não é um texto.");
    if (nome->Text().trimmed().isEmpty())
        return campo("RazaoSocial") + QStringLiteral(" está vazio.");
    if (data && !data->IsNull() && !data->IsString())
        return campo("dataregistro") + QStringLiteral(" não é uma data.");
    return QString();
}

bool TANS_Operadora::HasError() const { return FKVAPIClient.Response.HasError; }

const TKVAPIServerResponseError& TANS_Operadora::JSONErro() const { return FKVAPIClient.Response.ResponseError; }

bool TANS_Operadora::Chamar(const QString& method)
{
    // The parameters must already be in the request at this point, because Execute sends it.
    FKVAPIClient.Request.ResourceName = QString::fromLatin1(kResource);
    FKVAPIClient.Request.Method = method;
    FKVAPIClient.Execute();
    return !FKVAPIClient.Response.HasError;
}

std::unique_ptr<TKVMemTable> TANS_Operadora::GetANSOperadora(const QString& OperadoraID)
{
    // Cleared before the call, so that a refusal from an earlier lookup does not outlive it when
    // this one fails or finds nothing.
    FMotivo.clear();
    FKVAPIClient.Request.Params.Add(QStringLiteral("OperadoraID"), OperadoraID);
    if (!Chamar(QStringLiteral("getansoperadora")))
        return nullptr;
    const TKVJsonValue answer = answerObject(FKVAPIClient.Response.Result);
    const TKVJsonValue* result = answer.Find(QStringLiteral("result"));
    // A missing, null or empty result means that no record came: the caller gets nullptr and
    // Motivo stays empty, which sets this case apart from a refused answer.
    if (!result || result->IsNull() || (result->IsString() && result->Text().isEmpty()))
        return nullptr;
    // What the row would be filled with is checked first: a wrong answer must leave it alone.
    FMotivo = result->IsObject() ? MotivoRecusa(*result, OperadoraID)
                                 : QStringLiteral("A resposta do servidor não traz os dados de uma operadora.");
    if (!FMotivo.isEmpty())
        return nullptr;
    // The single record is wrapped as the only element of a "results" array, giving one row. Lista
    // adds no brackets, as its result goes in as the whole value of "results".
    std::unique_ptr<TKVMemTable> table =
        TKVJSON::JsonToDataSet(QStringLiteral("{\"results\":[") + result->ToJSON() + QStringLiteral("]}"));
    if (!table || table->RowCount() == 0)
        return nullptr;
    const int column = table->IndexOf(QStringLiteral("dataregistro"));
    if (column >= 0) {
        // The text is replaced by a real date, and a zero date becomes a null value so that it is
        // not taken for an actual day.
        const TDate date = KVString::ToDate(table->Value(0, column).toString());
        table->SetValue(0, column, date == 0 ? QVariant() : QVariant(KVDate::ToQDate(date)));
    }
    return table;
}

std::unique_ptr<TKVMemTable> TANS_Operadora::Lista(const QString& method)
{
    if (!Chamar(method))
        return nullptr;
    const TKVJsonValue answer = answerObject(FKVAPIClient.Response.Result);
    const TKVJsonValue* result = answer.Find(QStringLiteral("result"));
    if (!result || result->IsNull())
        return nullptr;
    return TKVJSON::JsonToDataSet(QStringLiteral("{\"results\":") + result->ToJSON() + QStringLiteral("}"));
}

std::unique_ptr<TKVMemTable> TANS_Operadora::GetANSOperadoraList()
{
    TApiSearch search;
    search.Count = 10000;
    FKVAPIClient.Request.Params.Add(QStringLiteral("search"), search.ToJSON());
    return Lista(QStringLiteral("getansoperadoralist"));
}

std::unique_ptr<TKVMemTable> TANS_Operadora::GetAnsOperadoraNaoEntregouDiops(const QString& competencia)
{
    FKVAPIClient.Request.Params.Add(QStringLiteral("competencia"), competencia);
    return Lista(QStringLiteral("getansoperadoranaoentregoudiops"));
}

QByteArray TANS_Operadora::GetLogoTipo(const QString& OperadoraID)
{
    FKVAPIClient.Request.Params.Add(QStringLiteral("OperadoraID"), OperadoraID);
    if (!Chamar(QStringLiteral("getlogotipo")))
        return QByteArray();
    const std::optional<TKVJsonValue> answer = TKVJsonValue::Parse(FKVAPIClient.Response.Result.toUtf8());
    // These pointers lead into answer, which must stay alive until the logo is decoded. Unlike
    // answerObject, a malformed answer here ends in an empty array and not in an exception.
    const TKVJsonValue* result = answer && answer->IsObject() ? answer->Find(QStringLiteral("result")) : nullptr;
    const TKVJsonValue* logo = result && result->IsObject() ? result->Find(QStringLiteral("logotipo")) : nullptr;
    if (!logo || !logo->IsString())
        return QByteArray();
    return QByteArray::fromBase64(logo->Text().toLatin1());
}

QString TANS_Operadora::Digitos(const QVariant& value, int width)
{
    QString text;
    // A double is rounded to a whole number first, because its text form may carry an exponent or
    // a fraction whose digits would be collected too. With width 6, 1234.0 becomes "001234".
    if (value.typeId() == QMetaType::Double)
        text = QString::number(static_cast<qint64>(std::llround(value.toDouble())));
    else
        text = value.toString();
    QString digits;
    for (const QChar c : std::as_const(text))
        if (c.isDigit())
            digits.append(c);
    if (digits.isEmpty())
        return digits;
    // Padding only lengthens: a value with more digits than width is returned whole.
    return digits.rightJustified(width, QLatin1Char('0'));
}
