/*
 * Holds stateless helpers for operator and municipality check digits, quarter codes, grid filters,
 * the default backup row and mail setup. Some work purely on their arguments, while others go to
 * the database, the INI file or the running application. For mail, ConfigurarSMTP fills a client
 * from the saved Opcao row, whereas the test functions take a TOpcaoModel: ValidarTesteSMTP checks
 * it, then ClienteTesteSMTP and MensagemTesteSMTP build what is sent. Both clients decide on
 * encryption through TipoConexaoCriptografada, so a new connection type is added there.
 */
#include "LW.Lib.h"

#include "KV.ClientSmtp.h"
#include "LW.IniFile.h"
#include "LW.Main.h"
#include "Opcao.Entity.h"
#include "Operadora.Entity.h"
#include "RegistroANS.h"

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.AlertList.h"

#include <QRegularExpression>

namespace {
// Accepts ASCII 0 to 9 alone; QChar::isDigit would let through digits of other scripts. An empty
// text is not a number here.
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Municipalities whose codes do not follow the check-digit rule.
const char* const kMunicipiosExcecao = "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";
// Weights kept as characters, applied left to right to the first six digits of the code; the loop
// does not reach the seventh.
const char* const kPesosMunicipio = "1212120";

// Integer division groups the months: March gives 2 / 3 + 1 = 1, so "01", and April gives 3 / 3 +
// 1 = 2, so "02".
QString quarterOf(int month) { return QString::number((month - 1) / 3 + 1).rightJustified(2, QLatin1Char('0')); }
} // namespace

// Call it after setting the three parts; later changes to them do not update the ID. The parts
// carry no separators, so they must be 6, 6 and 1 characters long for
// LoadFromOperadoraCompetenciaID to cut them back: "005711" + "202305" + "M" gives
// "005711202305M".
void TOPCP::ConstruirOperadoraCompetenciaID()
{
    FOperadoraCompetenciaID = FOperadoraID + FCompetencia + FTipoCompetencia;
}

// Cuts by position without checking: a shorter text leaves the later parts short or empty. The
// name, CNPJ and lot keep their previous values.
void TOPCP::LoadFromOperadoraCompetenciaID(const QString& operadoraCompetenciaID)
{
    FOperadoraCompetenciaID = operadoraCompetenciaID;
    FOperadoraID = operadoraCompetenciaID.left(6);
    FCompetencia = operadoraCompetenciaID.mid(6, 6);
    FTipoCompetencia = operadoraCompetenciaID.mid(12, 1);
}

QString TLWLib::RegistroANSComDV(const QString& registroANS)
{
    QString base = KVString::Trim(registroANS.left(5));
    // Text that is not all digits counts as zero, so the check digit is computed on five digits
    // whatever comes in: "571" becomes "00571" and "AB" becomes "00000".
    if (!allDigits(base))
        base = QStringLiteral("0");
    base = base.rightJustified(5, QLatin1Char('0'));
    return base + TRegistroANS::DigitoVerificador(base);
}

QString TLWLib::DVRegistroANS(const QString& registroANS) { return RegistroANSComDV(registroANS).mid(5, 1); }

bool TLWLib::RegistroANSValidar(const QString& registroANS)
{
    // Rebuilds the code from its first five characters and compares it with the whole text, so a
    // wrong check digit, a missing leading zero or a letter makes it fail.
    return KVString::Equals(registroANS, RegistroANSComDV(registroANS.left(5)));
}

TLWAppKey TLWLib::GetAppkey(const QString& projectKey)
{
    QString key = KVString::Trim(projectKey);
    if (key.isEmpty() && KVApp)
        key = KVApp->ProductKey();
    // Reached when neither the argument nor the running application gives a key. A text that is
    // present but matches no known key gets lwkUnknow instead.
    if (key.isEmpty())
        return TLWAppKey::lwkSIB;
    // A new product key has to join this list, or its text is answered with lwkUnknow.
    for (TLWAppKey k : {TLWAppKey::lwkSIB})
        if (KVString::Equals(key, TLWAppInfo::KeyText(k)))
            return k;
    return TLWAppKey::lwkUnknow;
}

int TLWLib::GetMunicipioDigitoVerificador(int municipioID)
{
    const QString code = QString::number(municipioID);
    if (municipioID <= 0 || code.size() <= 5)
        return municipioID;
    // A seventh digit passed in is dropped and computed again, so six- and seven-digit codes give
    // the same result.
    const QString six = code.left(6);
    const QString excecoes = QString::fromLatin1(kMunicipiosExcecao);
    // The leading bar ties the match to the start of an entry; without it six digits could match
    // in the middle of one. For 220191 it finds "|2201919" and returns the seven digits after the
    // bar.
    const qsizetype at = excecoes.indexOf(QLatin1Char('|') + six);
    if (at >= 0)
        return excecoes.mid(at + 1, 7).toInt();
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        const int product = (six.at(i).unicode() - '0') * (kPesosMunicipio[i] - '0');
        // A two-digit product counts as the sum of its digits, so 14 adds 5. For 355030 the terms
        // are 3, 1, 5, 0, 3 and 0, which add up to 12; the digit is 10 - 2 = 8 and the code
        // 3550308.
        sum += product < 10 ? product : product / 10 + product % 10;
    }
    // A sum that is a multiple of 10 needs its own case: 10 - 0 would append two digits and make
    // an eight-digit code.
    const int digit = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return (six + QString::number(digit)).toInt();
}

QString TLWLib::GetCNPJ() { return QStringLiteral("03589068000146"); }

void TLWLib::GetOPCPProjetoAtual(const TParTrabalho& par, TOPCP& opcp)
{
    opcp.FOperadoraID = par.Operadora;
    opcp.FCompetencia = par.Competencia;
    TOperadoraModel operadora;
    // FTipoCompetencia and the combined ID are not set here; a caller that needs the ID sets the
    // kind and then calls ConstruirOperadoraCompetenciaID.
    if (TOperadoraDAL(par).CarregarOperadora(operadora)) {
        opcp.FRazaoSocial = operadora.NOME;
        opcp.FCNPJ = operadora.CNPJ;
    }
}

QString TLWLib::RetornarTrimestre(const QDate& data) { return QString::number(data.year()) + quarterOf(data.month()); }

QString TLWLib::DataParaCompetenciaTrimestral(const QDate& data)
{
    return QString::number(data.year()).rightJustified(4, QLatin1Char('0')) + quarterOf(data.month());
}

QString TLWLib::DDMMAAAA(const QString& dataUSA)
{
    // "2023-05-17" gives "17/05/2023", and a time after the date is ignored. Nothing is validated:
    // an empty text comes out as "//".
    return dataUSA.mid(8, 2) + QLatin1Char('/') + dataUSA.mid(5, 2) + QLatin1Char('/') + dataUSA.left(4);
}

// Turns the filter into pieces of the form field = value, cut at the closing parentheses. "(NOME
// LIKE 'ana') AND (UF LIKE 'SP')" becomes "NOME = 'ana'| AND UF = 'SP'|", which yields NOME with
// %ana% and UF with %SP%. The words LIKE, AND and OR are matched in capitals.
std::optional<QList<TLWFiltroGridCondicao>> TLWLib::CondicoesFiltroGrid(const QString& filterText)
{
    if (!filterText.contains(QLatin1String("LIKE")))
        return std::nullopt;
    QString text = filterText;
    text.remove(QLatin1Char('('));
    text.replace(QLatin1Char(')'), QLatin1Char('|'));
    text.replace(QLatin1String("LIKE"), QLatin1String("="));
    // Only the joining words go: a field such as VALOR or CODIGO_ORIGEM keeps its name.
    static const QRegularExpression joiningWord(QStringLiteral("\\b(AND|OR)\\b"));
    QList<TLWFiltroGridCondicao> result;
    for (const QString& part : text.split(QLatin1Char('|'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (KVString::Empty(part) || equals < 0)
            continue;
        QString value = part.mid(equals + 1);
        value = KVString::Trim(value.remove(QLatin1Char('\'')));
        // A value that brings its own wildcard stays as it is, so 'ana%' still means "starts
        // with"; a plain one becomes a "contains" search.
        if (!value.contains(QLatin1Char('%')))
            value = QLatin1Char('%') + value + QLatin1Char('%');
        QString field = part.left(equals);
        field = KVString::Trim(field.remove(joiningWord));
        result.append(TLWFiltroGridCondicao{field, value});
    }
    return result;
}

void TLWLib::AtribuiOperadoraTrimestre(TKVQuery& qry, const TParTrabalho& par)
{
    qry.SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    qry.SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
}

qint64 TLWLib::GetSYSSequence(const QString& tabela, const QString& fieldName)
{
    // Without a field name, "Lote" asks for the column "LoteID".
    const QString field = KVString::Empty(fieldName) ? KVString::Trim(tabela) + QStringLiteral("ID")
                                                     : KVString::Trim(fieldName);
    // GetNextId accepts plain identifiers only: the names go into the statement's text.
    return KVData::GetNextId(KVString::Trim(tabela), field);
}

void TLWLib::UpdateBackupConfigDadosDefault(TKVConnection* conn, const QString& operadoraID)
{
    // The select has no operator filter: a row belonging to another operator is enough to stop the
    // insert.
    auto existing = KVData::CreateQuery(QStringLiteral("Select OperadoraID from BackupConfig"), true, conn);
    if (!existing->Eof())
        return;
    existing->Close();
    // The key column takes no NULL: without an operator there is no row to write.
    if (KVString::Empty(operadoraID))
        return;
    auto insert = KVData::CreateQuery(
        QStringList{QStringLiteral("Insert into BACKUPCONFIG (OperadoraID,BACKUPAUTOMATICO,DIASBACKUP, "
                                   "DATASTART,DATAPREVISTA , PASTA)"),
                    QStringLiteral("Values(:pOperadoraID,:pBACKUPAUTOMATICO,:pDIASBACKUP,:pDATASTART,:pDATAPREVISTA "
                                   ",:pPASTA )")},
        false, conn);
    const QDate today = QDate::currentDate();
    insert->SetParam(QStringLiteral("pOperadoraID"), operadoraID);
    insert->SetParam(QStringLiteral("pBACKUPAUTOMATICO"), QStringLiteral("S"));
    // The same 7 days are added to today for DATAPREVISTA below; change the two together.
    insert->SetParam(QStringLiteral("pDIASBACKUP"), 7);
    insert->SetParamDate(QStringLiteral("pDATASTART"), KVDate::FromQDate(today));
    insert->SetParamDate(QStringLiteral("pDATAPREVISTA"), KVDate::FromQDate(today.addDays(7)));
    // The program folder is not writable here: backups go to the user's data folder.
    insert->SetParam(QStringLiteral("pPASTA"), TKVApplication::DataDirectory() + QLatin1Char('/'));
    insert->ExecSQL();
}

bool TLWLib::ConfigurarSMTP(TKVClientSmtp& clientSMTP)
{
    auto qry = KVData::CreateQuery(QStringLiteral("Select SMTPServidor, SMTPPorta, SMTPUsuario, SMTPSenha, "
                                                  "SMTPTipoConexao, SMTPNome, SMTPEmail from Opcao "),
                                   true);
    const bool row = !qry->Eof();
    // Without a row there is nothing to read, so each field gives an empty text and overwrites
    // what the client held before.
    auto field = [&](const char* name) { return row ? qry->FieldAsString(QString::fromLatin1(name)) : QString(); };
    clientSMTP.Host = field("SMTPServidor");
    clientSMTP.Credentials.UserName = field("SMTPUsuario");
    clientSMTP.Credentials.Password = TOpcaoDAL::LerSenha(field("SMTPSenha"));
    clientSMTP.Port = row ? qry->FieldAsInteger(QStringLiteral("SMTPPorta")) : 0;
    clientSMTP.EnableSSL = TipoConexaoCriptografada(field("SMTPTipoConexao"));
    clientSMTP.From = TKVMailAddress(field("SMTPEmail"), field("SMTPNome"));
    // The client has been filled by now even when this is false, so the result must be checked
    // before sending.
    return !KVString::Empty(clientSMTP.Credentials.UserName) && !KVString::Empty(clientSMTP.Host)
           && !KVString::Empty(clientSMTP.Credentials.Password) && clientSMTP.Port != 0;
}

bool TLWLib::ConfigurarMailAddress(TKVMailAddress& mailAddress)
{
    auto qry = KVData::CreateQuery(QStringLiteral("Select SMTPNome, SMTPEmail from Opcao "), true);
    // Without a row the caller's address keeps its previous contents.
    if (qry->Eof())
        return false;
    mailAddress.DisplayName = qry->FieldAsString(QStringLiteral("SMTPNome"));
    mailAddress.Address = qry->FieldAsString(QStringLiteral("SMTPEmail"));
    return true;
}

bool TLWLib::TipoConexaoCriptografada(const QString& tipoConexao)
{
    // "TLS" encrypts as well: taking it for a plain connection would send the password in clear.
    return KVString::Equals(tipoConexao, QStringLiteral("SSL")) || KVString::Equals(tipoConexao, QStringLiteral("TLS"));
}

QString TLWLib::GetEmailSuporte()
{
    // The INI is read again at each call, so an edited address takes effect without a restart. An
    // unreadable file, a missing key and a blank value all lead to the default address.
    const TLWIniFile ini(TLWMain().GetNomeArquivoIni());
    const QString address =
        ini.Loaded() ? ini.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("EMAILSUPORTE"), QString()) : QString();
    return KVString::Empty(address) ? KVMail::DefaultSupportAddress() : KVString::Trim(address);
}

bool TLWLib::ValidarTesteSMTP(const TOpcaoModel& opcao, TKVAlertList& erros)
{
    // The list may arrive with errors from other checks; comparing the counts judges this call's
    // additions alone.
    const int antes = erros.Count();
    if (KVString::Empty(opcao.SMTPServidor))
        erros.AddError(QStringLiteral("Informe o servidor"));
    if (opcao.SMTPPorta == 0)
        erros.AddError(QStringLiteral("Informe a porta"));
    if (KVString::Empty(opcao.SMTPUsuario))
        erros.AddError(QStringLiteral("Informe o usuário"));
    if (KVString::Empty(opcao.SMTPSenha))
        erros.AddError(QStringLiteral("Informe a senha"));
    // "Nenhum" counts as missing, so a test without a chosen connection type is refused here.
    if (KVString::Empty(opcao.SMTPTipoConexao) || KVString::Equals(opcao.SMTPTipoConexao, QStringLiteral("Nenhum")))
        erros.AddError(QStringLiteral("Informe o tipo de conexão"));
    return erros.Count() == antes;
}

TKVClientSmtp TLWLib::ClienteTesteSMTP(const TOpcaoModel& opcao)
{
    TKVClientSmtp client(opcao.SMTPServidor, opcao.SMTPPorta);
    client.Credentials.UserName = opcao.SMTPUsuario;
    // Taken as it stands, without the LerSenha step that ConfigurarSMTP applies to the stored
    // password.
    client.Credentials.Password = opcao.SMTPSenha;
    client.EnableSSL = TipoConexaoCriptografada(opcao.SMTPTipoConexao);
    client.From = TKVMailAddress(opcao.SMTPEmail, opcao.SMTPNome);
    return client;
}

TKVMailMessage TLWLib::MensagemTesteSMTP(const TOpcaoModel& opcao)
{
    TKVMailMessage message;
    message.From = TKVMailAddress(opcao.SMTPEmail, opcao.SMTPNome);
    message.To << TKVMailAddress(GetEmailSuporte());
    // With no application object the product name is left out and the message is still built.
    message.Body = QStringLiteral("Teste de envio de Email ") + (KVApp ? KVApp->ProductName() : QString());
    message.Subject = message.Body;
    return message;
}
