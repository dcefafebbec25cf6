/*
 * Turns a failed server call into an error box. Each Texto overload lays out one response type as
 * text, and the matching MessageBox shows it with the shared caption and returns the box's result.
 */
#include "KV.HttpClientUI.h"

#include "KV.APIServerClient.h"
#include "KV.Http.h"
#include "KV.Windows.h"

#include <QRegularExpression>

namespace {
const char* const kCRLF = "\r\n";

// Servers write line breaks as the four characters \r\n inside their texts.
QString withLineBreaks(QString text)
{
    // After C++ unescaping, the pattern matches a backslash, an r, a backslash and an n, in either
    // case. The six characters a\r\nb become a, a real line break and b; line breaks that are
    // already real do not match and stay as they are.
    static const QRegularExpression literal(QStringLiteral("\\\\r\\\\n"), QRegularExpression::CaseInsensitiveOption);
    return text.replace(literal, QLatin1String(kCRLF));
}

QString caption() { return QStringLiteral("Erro ao acessar o servidor"); }
} // namespace

QString TKVHttpClientUI::Texto(const TKVAPIServerResponseError& e)
{
    return QStringLiteral("Status: ") + QString::number(e.StatusErro) + QStringLiteral(" - ") + e.Code
           + QLatin1String(kCRLF) + QStringLiteral("Detalhe: ") + QLatin1String(kCRLF) + withLineBreaks(e.Message);
}

QString TKVHttpClientUI::Texto(const TKVHttpResponse& r)
{
    return QStringLiteral("Status: ") + QString::number(r.StatusCode) + QStringLiteral(" - ") + r.Title
           + QLatin1String(kCRLF) + QStringLiteral("Categoria: ") + r.SubTitle + QLatin1String(kCRLF)
           + QLatin1String(kCRLF) + QStringLiteral("Detalhe: ") + QLatin1String(kCRLF) + withLineBreaks(r.Detail);
}

int TKVHttpClientUI::MessageBox(const TKVAPIServerResponseError& ResponseError)
{
    return KVWindows::MessageBox(Texto(ResponseError), caption(), KVMB::MB_ICONERROR);
}

int TKVHttpClientUI::MessageBox(const TKVHttpResponse& Response)
{
    return KVWindows::MessageBox(Texto(Response), caption(), KVMB::MB_ICONERROR);
}

QString TKVHttpClientUI::GetMsgTituloErroComunicacao() { return QStringLiteral("Erro ao tentar acessar o API"); }
