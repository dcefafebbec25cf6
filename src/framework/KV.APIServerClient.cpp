/*
 * Sends one JSON POST to an application server and turns the outcome into a stored answer or an
 * EKVHttpError. Execute builds body, headers and transfer from Request, hands them to
 * KVHttp::Perform and fills Response from the result. The SiteClient functions prepare the same
 * client object beforehand; the address has to be loaded first, since Execute refuses an empty
 * Server. Parameters serve a single call, whereas address, credentials and time limits stay for
 * the next one.
 */
#include "KV.APIServerClient.h"

#include "KV.JSON.h"
#include "KV.Windows.Application.h"

namespace {
const char* const kCRLF = "\r\n";

// Empties the parameters however the call ends, so that none leaks into the next call.
struct TParamsReset
{
    TKVAPIParams& Params;
    ~TParamsReset() { Params.Clear(); }
};

// A value that is JSON other than a string travels as that JSON, anything else as a string.
TKVJsonValue paramValue(const QVariant& value)
{
    QString text;
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else
        text = value.toString();
    // The text 123 travels as a number and [1,2] as an array. ABC does not parse, and a text
    // written with its own quotes parses as a string, so both go out as strings with their
    // characters unchanged.
    std::optional<TKVJsonValue> parsed = TKVJsonValue::Parse(text.toUtf8());
    if (parsed && !parsed->IsString())
        return std::move(*parsed);
    return TKVJsonValue::String(text);
}

bool isFirewallPage(const QString& name, const QString& value, const QString& body)
{
    // All three signs are needed together: MISS in the x-cache header (case matters for the value,
    // not for the name), a doctype in the body, and a body that ValidateJSON rejects. A valid JSON
    // answer is thus never taken for a page.
    return name.trimmed().compare(QLatin1String("x-cache"), Qt::CaseInsensitive) == 0
           && value.contains(QLatin1String("MISS")) && body.toUpper().contains(QLatin1String("!DOCTYPE"))
           && !TKVJSON::ValidateJSON(body);
}

int standardPort(TKVAPIServerClient::THTTPProtocol protocol)
{
    return protocol == TKVAPIServerClient::THTTPProtocol::enHTTP ? 80 : 443;
}
} // namespace

void TKVAPIParams::Add(const QString& name, const QVariant& value)
{
    // Codigo and CODIGO collide here because Execute lower-cases the names, which would put the
    // same member into the JSON twice.
    for (const auto& item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            throw EKVException(QStringLiteral("Parâmetro informado em duplicidade: ") + name);
    FItems.append({name, value});
}

void TKVAPIServerRequest::SetJsonToParam(const QString& Json)
{
    const std::optional<TKVJsonValue> value = TKVJsonValue::Parse(Json.toUtf8());
    if (!value || !value->IsObject())
        throw EKVException(QStringLiteral("JSON informado não é um tipo válido."));
    SetJsonToParam(*value);
}

void TKVAPIServerRequest::SetJsonToParam(const TKVJsonValue& Json)
{
    if (!Json.IsObject())
        throw EKVException(QStringLiteral("JSON informado não é um tipo válido."));
    // AsText flattens each value, and paramValue parses that text again at the call, so a nested
    // object still goes out as an object. Members are added one at a time: when a duplicate name
    // throws, those before it are already in Params.
    for (const TKVJsonMember& m : Json.Members())
        Params.Add(m.Name, m.Value.AsText());
}

// When the page has no closing title tag the search gives -1, which max turns into 0, so the whole
// page is read.
QString TKVAPIServerClient::FirewallPageText(const QString& body)
{
    // Outside tags only, runs of blanks collapsed.
    const qsizetype start = std::max<qsizetype>(0, body.indexOf(QLatin1String("</title>")));
    QString text;
    bool inTag = false;
    for (qsizetype i = start; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // A quote or a NUL also stops the copying until the next '>'. In <b>Acesso "negado"</b>
        // hoje the word in quotes is dropped and the second blank is skipped, which leaves Acesso
        // hoje.
        if (c == QLatin1Char('<') || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QChar(0)) {
            inTag = true;
        } else if (c == QLatin1Char('>')) {
            inTag = false;
        } else if (!inTag) {
            if (c == QLatin1Char(' ') && text.endsWith(QLatin1Char(' ')))
                continue;
            text += c;
        }
    }
    text.remove(QLatin1Char('>'));
    text = text.trimmed();
    // At most two line feeds in a row; blanks and apostrophes between them do not count.
    QString out;
    int feeds = 0;
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\n')) {
            // For A, feed, blank, feed, feed, B the third feed is dropped and the blank stays; B
            // then sets the count back to 0.
            if (++feeds >= 3)
                continue;
        } else if (c != QLatin1Char(' ') && c != QLatin1Char('\'')) {
            feeds = 0;
        }
        out += c;
    }
    return out;
}

void TKVAPIServerClient::Execute()
{
    // Declared ahead of the address check, so even a call refused there leaves no parameters
    // behind.
    const TParamsReset reset{Request.Params};
    // Nothing of an earlier answer survives into this one.
    Response.HasError = false;
    Response.Result.clear();
    Response.RequestID.clear();
    Response.Header.Clear();
    Response.ResponseError = TKVAPIServerResponseError();

    const QString server = Server.trimmed();
    if (server.isEmpty())
        throw EKVHttpError(0, QStringLiteral("O endereço do servidor de aplicação não está configurado."));
    const bool https = Protocol == THTTPProtocol::enHTTPS;
    // Everything is lower-cased, the resource included: Clientes/Lista on port 443 ends as
    // :443/apis/clientes/lista. The resource is appended after the arg calls, so a %20 in it is
    // not read as a place marker.
    Request.URI = QStringLiteral("%1://%2:%3/apis/")
                      .arg(https ? QStringLiteral("https") : QStringLiteral("http"), server)
                      .arg(Port)
                      .append(Request.ResourceName)
                      .toLower();

    TKVJsonValue body = TKVJsonValue::Object();
    body.AddMember(QStringLiteral("method"), TKVJsonValue::String(Request.Method));
    if (Request.Params.IsEmpty()) {
        // The member params is sent even without parameters, then holding a default TKVJsonValue
        // instead of an object.
        body.AddMember(QStringLiteral("params"), TKVJsonValue());
    } else {
        TKVJsonValue params = TKVJsonValue::Object();
        for (const auto& item : Request.Params.Items())
            params.AddMember(item.first.toLower(), paramValue(item.second));
        body.AddMember(QStringLiteral("params"), std::move(params));
    }
    Request.Content = body.ToJSON(TKVJsonForm::AsciiSafe);

    // Headers a caller put here before the call are dropped; only those set below are sent.
    Request.Header.Clear();
    Request.Header.SetValue(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    // The product key identifies the installation to the site, as the login does: over TLS only.
    if (https)
        Request.Header.SetValue(QStringLiteral("x-vortale-application"),
                                Request.ProductKey + QLatin1Char(';') + Request.ProductVersion);

    TKVHttpTransfer t;
    t.Url = Request.URI;
    t.Method = "POST";
    t.Body = Request.Content.toUtf8();
    for (int i = 0; i < Request.Header.Count(); ++i)
        t.Headers.append({Request.Header.GetHeaderName(i).toLower().toUtf8(), Request.Header.GetHeaderValue(i).toUtf8()});
    // The site's credentials never travel in clear.
    if (https) {
        t.UserName = BasicAuthentication.Username;
        t.Password = BasicAuthentication.Password;
    }
    t.Proxy = Proxy;
    t.CAFile = CAFile;
    t.ConnectTimeoutMs = Request.TimeOut;
    t.ReadTimeoutMs = Request.ReadTimeout;
    t.Cancel = Cancel;

    const TKVHttpResult r = KVHttp::Perform(t);
    // Status 0 tells the caller that no HTTP status exists, as with the missing address above.
    // Response keeps the cleared values.
    if (!r.TransportOk)
        throw EKVHttpError(0, r.Error, QString(), r.ErrorDetails);

    // The body is stored before the headers are walked because isFirewallPage judges both.
    Response.Result = QString::fromUtf8(r.Body);
    for (const auto& header : r.Headers) {
        if (header.first.trimmed().isEmpty())
            continue;
        // Removing the name first lets the last value win when a header is repeated.
        Response.Header.Remove(header.first);
        if (isFirewallPage(header.first, header.second, Response.Result)) {
            Response.HasError = true;
            Response.ResponseError.StatusErro = 403;
            Response.ResponseError.Code = QStringLiteral("Firewall");
            Response.ResponseError.Message = FirewallPageText(Response.Result);
            // The x-cache header and those after it are not stored, so a request id is found only
            // if it came earlier. The status is still checked below: a page sent with status 200
            // returns normally, and the caller learns of it through HasError alone.
            break;
        }
        Response.Header.SetValue(header.first, header.second);
    }
    Response.RequestID = Response.Header.Get(QStringLiteral("x-vortale-request-id"));

    const int status = static_cast<int>(r.Status);
    // A 3xx that gets this far counts as success too.
    if (status < 400)
        return;
    if (status == 401)
        throw EKVHttpError(status,
                           QStringLiteral("Credenciais de Autenticação inválidas.\r\n\r\nVerifique seu usuário e senha e "
                                          "tente novamente !"),
                           Response.Result);
    if (status == 403)
        throw EKVHttpError(status,
                           QStringLiteral("Várias tentativas de acesso com Credenciais de Autenticação inválidas.\r\n\r\n"
                                          "Verifique seu usuário e senha, AGUARDE 2 minutos, e tente novamente."),
                           Response.Result);
    throw EKVHttpError(status, MensagemDoStatus(status), Response.Result, DetalhesDaResposta(status, Response.Result));
}

QString TKVAPIServerClient::MensagemDoStatus(int status)
{
    switch (status) {
    case 404: return QStringLiteral("O servidor de aplicação não encontrou o serviço pedido.");
    case 429:
        return QStringLiteral("O servidor de aplicação recebeu pedidos demais. Aguarde alguns minutos e tente novamente.");
    case 502:
    case 503:
    case 504: return QStringLiteral("O servidor de aplicação está indisponível no momento. Tente novamente mais tarde.");
    // A 500 gets the failure sentence, a 400 or 409 the refusal.
    default:
        return status >= 500 ? QStringLiteral("O servidor de aplicação falhou ao atender o pedido. Tente novamente mais tarde.")
                             : QStringLiteral("O servidor de aplicação recusou o pedido.");
    }
}

QString TKVAPIServerClient::DetalhesDaResposta(int status, const QString& body)
{
    // A page of HTML or a stack trace says nothing more on its second line.
    constexpr int kMaximo = 200;
    QString linha = body.simplified();
    // A line of 200 characters stays whole; one of 250 keeps its first 197 plus three dots, 200
    // again. An empty body gives just "HTTP 500".
    if (linha.size() > kMaximo)
        linha = linha.left(kMaximo - 3) + QStringLiteral("...");
    return QStringLiteral("HTTP ") + QString::number(status) + (linha.isEmpty() ? QString() : QStringLiteral(": ") + linha);
}

TKVSiteSettings TKVSiteSettings::FromApplication()
{
    // The three values follow the field order of the struct; as all are QString, reordering the
    // fields would swap them without a compile error.
    return TKVSiteSettings{TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("APIHost")), TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("APIUser")), TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("APIPassword"))};
}

void SiteClientLoadServer(TKVAPIServerClient& client, const QString& host)
{
    QString rest = host.trimmed();
    client.Protocol = TKVAPIServerClient::THTTPProtocol::enHTTPS;
    // Cleared first so that each early return below leaves no server, which makes Execute raise
    // its configuration error instead of calling a half-read address.
    client.Server.clear();
    if (const qsizetype sep = rest.indexOf(QLatin1String("://")); sep >= 0) {
        const QString scheme = rest.left(sep).toLower();
        if (scheme == QLatin1String("http"))
            client.Protocol = TKVAPIServerClient::THTTPProtocol::enHTTP;
        else if (scheme != QLatin1String("https"))
            return;
        rest = rest.mid(sep + 3);
    }
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0)
        rest.truncate(slash);
    // The scheme's port is set before looking for a colon, so it stands when none is named. With
    // scheme http and the rest srv:8080/app, the path is cut, Port goes from 80 to 8080 and Server
    // becomes srv.
    client.Port = standardPort(client.Protocol);
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && !rest.startsWith(QLatin1Char('['))) {
        bool ok = false;
        const int port = rest.mid(colon + 1).toInt(&ok);
        // A port such as abc, 0 or 70000 rejects the whole address and does not fall back to the
        // standard port.
        if (!ok || port <= 0 || port > 65535)
            return;
        client.Port = port;
        rest.truncate(colon);
    }
    client.Server = rest;
}

void SiteClientLoadServer(TKVAPIServerClient& client) { SiteClientLoadServer(client, TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("APIHost"))); }

void SiteClientSetDefaultPort(TKVAPIServerClient& client)
{
    // Matters for a Port set to 0 or less by a caller; SiteClientLoadServer leaves a positive one.
    if (client.Port <= 0)
        client.Port = standardPort(client.Protocol);
}

void SiteClientPrepareRequest(const QString& method, TKVAPIServerClient& client, const TKVSiteSettings& settings)
{
    // Without an application object the key and version keep their earlier values.
    if (KVApp) {
        client.Request.ProductKey = KVApp->ProductKey();
        client.Request.ProductVersion = KVApp->ProductVersion();
    }
    client.Request.Method = method;
    client.Request.TimeOut = 5000;
    // Lower than the request's own default of 30000, so a slower call has to raise it after this
    // function. The Host in settings is not used here; the address comes through
    // SiteClientLoadServer.
    client.Request.ReadTimeout = 10000;
    client.BasicAuthentication.Username = settings.UserName;
    client.BasicAuthentication.Password = settings.Password;
}

void SiteClientPrepareRequest(const QString& method, TKVAPIServerClient& client)
{
    // Reads the application variables at this moment; on a thread that does not own them, use the
    // overload above with settings read beforehand.
    SiteClientPrepareRequest(method, client, TKVSiteSettings::FromApplication());
}
