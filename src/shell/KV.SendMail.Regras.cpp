/*
 * Checks what was typed in a mail form and builds the message from it. The validations add one
 * error per bad address or file to the caller's list and return false if there was any. Montar
 * checks nothing itself, so they have to run before it; it splits the address fields with the same
 * KVMailText::Partes, so the addresses checked are the ones used.
 */
#include "KV.SendMail.Regras.h"

#include "KV.Valid.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"

#include <QFileInfo>

namespace {
// A blank field has no parts and so passes; requiring a recipient is not done here.
bool validarCampo(const QString& campo, const QString& texto, TKVAlertList& erros)
{
    bool ok = true;
    for (const QString& parte : KVMailText::Partes(texto)) {
        // An address with a line break would add a header of its own: never valid here.
        if (!KVValid::ValidEmail(parte, false) || KVMailText::SemQuebras(parte) != parte) {
            erros.AddError(QStringLiteral("O campo ") + campo + QStringLiteral(" contém email com erro ") + parte);
            ok = false;
        }
    }
    return ok;
}

QList<TKVMailAddress> enderecos(const QString& texto)
{
    QList<TKVMailAddress> result;
    for (const QString& parte : KVMailText::Partes(texto))
        result << TKVMailAddress(parte);
    return result;
}

// Text for an attribute between single quotes.
QString atributo(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }
} // namespace

bool TKVSendMailRegras::ValidarEnderecos(const QString& para, const QString& cc, const QString& cco,
                                         TKVAlertList& erros)
{
    // Each result is kept in its own variable because && on the calls would stop at the first bad
    // field and leave the errors of the others unreported.
    const bool okPara = validarCampo(QStringLiteral("Para"), para, erros);
    const bool okCc = validarCampo(QStringLiteral("Cc"), cc, erros);
    const bool okCco = validarCampo(QStringLiteral("Cco"), cco, erros);
    return okPara && okCc && okCco;
}

bool TKVSendMailRegras::ValidarAnexos(const QStringList& anexos, TKVAlertList& erros)
{
    bool ok = true;
    for (const QString& anexo : anexos) {
        // False for a folder as well as for a missing path.
        if (!QFileInfo(anexo).isFile()) {
            erros.AddError(QStringLiteral("Arquivo anexo não encontrado ") + anexo);
            ok = false;
        }
    }
    return ok;
}

bool TKVSendMailRegras::AnexoRepetido(const QStringList& anexos, const QString& arquivo)
{
    return anexos.contains(arquivo, Qt::CaseInsensitive);
}

QString TKVSendMailRegras::Rodape()
{
    // Without an application object the texts are empty and the footer is still written, with
    // blank names and links.
    const QString produto = KVApp ? KVApp->ProductName() : QString();
    const QString site = KVApp ? KVApp->ProductURL() : QString();
    const QString empresa = KVApp ? KVApp->CompanyName() : QString();
    const QString siteEmpresa = KVApp ? KVApp->CompanyURL() : QString();
    return QStringLiteral("<hr>Enviado através do software <a href='") + atributo(site) + QStringLiteral("' >")
           + produto.toHtmlEscaped() + QStringLiteral("</a>. ") + QStringLiteral("Desenvolvido por <a href='")
           + atributo(siteEmpresa) + QStringLiteral("' >") + empresa.toHtmlEscaped() + QStringLiteral("</a>.");
}

QString TKVSendMailRegras::CorpoHtml(const QString& texto)
{
    // Escaped first, so that what the user typed is shown and never read as markup.
    QString corpo = texto.toHtmlEscaped();
    // The CR LF pair goes first, so that it gives one <br>; replacing the single characters first
    // would give two.
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"))
        .replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    // The footer joins after the escaping, or its own tags would show as text.
    return corpo + Rodape();
}

// ReplyTo and Priority keep their defaults, so the message goes out as mpyHigh. Attachments carry
// only the file name; their Content stays empty.
TKVMailMessage TKVSendMailRegras::Montar(const TKVMailAddress& de, const QString& para, const QString& cc,
                                         const QString& cco, const QString& assunto, const QString& texto,
                                         const QStringList& anexos)
{
    TKVMailMessage message;
    message.From = de;
    message.To = enderecos(para);
    message.CC = enderecos(cc);
    message.BCC = enderecos(cco);
    message.Subject = assunto;
    message.Body = CorpoHtml(texto);
    message.IsBodyHtml = true;
    for (const QString& anexo : anexos)
        message.Attachments << TKVAttachment(anexo);
    return message;
}
