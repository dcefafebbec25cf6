#include "ANS_Operadora.h"

#include "KV.APIServerClient.h"
#include "KV.Data.Field.h"
#include "KV.JSON.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

#include <cmath>

namespace {
const char* const kResource = "corvi/ans_operadora";

// A captive portal or an error page is no answer of the service: the caller must not tell
// the user that the operator does not exist.
TKVJsonValue answerObject(const QString& body)
{
    std::optional<TKVJsonValue> value = TKVJsonValue::Parse(body.toUtf8());
    if (!value || !value->IsObject())
        throw EKVException(QStringLiteral("Resposta inválida do servidor"));
    return std::move(*value);
}
} // namespace

bool TANS_Operadora::HasError() const { return FKVAPIClient.Response.HasError; }

const TKVAPIServerResponseError& TANS_Operadora::JSONErro() const { return FKVAPIClient.Response.ResponseError; }

bool TANS_Operadora::Chamar(const QString& method)
{
    FKVAPIClient.Request.ResourceName = QString::fromLatin1(kResource);
    FKVAPIClient.Request.Method = method;
    FKVAPIClient.Execute();
    return !FKVAPIClient.Response.HasError;
}

std::unique_ptr<TKVMemTable> TANS_Operadora::GetANSOperadora(const QString& OperadoraID)
{
    FKVAPIClient.Request.Params.Add(QStringLiteral("OperadoraID"), OperadoraID);
    if (!Chamar(QStringLiteral("getansoperadora")))
        return nullptr;
    const TKVJsonValue answer = answerObject(FKVAPIClient.Response.Result);
    const TKVJsonValue* result = answer.Find(QStringLiteral("result"));
    if (!result || result->IsNull() || (result->IsString() && result->Text().isEmpty()))
        return nullptr;
    if (!result->IsObject())
        throw EKVException(QStringLiteral("Resposta inválida do servidor"));
    std::unique_ptr<TKVMemTable> table =
        TKVJSON::JsonToDataSet(QStringLiteral("{\"results\":[") + result->ToJSON() + QStringLiteral("]}"));
    if (!table || table->RowCount() == 0)
        return nullptr;
    const int column = table->IndexOf(QStringLiteral("dataregistro"));
    if (column >= 0) {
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
    const TKVJsonValue* result = answer && answer->IsObject() ? answer->Find(QStringLiteral("result")) : nullptr;
    const TKVJsonValue* logo = result && result->IsObject() ? result->Find(QStringLiteral("logotipo")) : nullptr;
    if (!logo || !logo->IsString())
        return QByteArray();
    return QByteArray::fromBase64(logo->Text().toLatin1());
}

QString TANS_Operadora::Digitos(const QVariant& value, int width)
{
    QString text;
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
    return digits.rightJustified(width, QLatin1Char('0'));
}
