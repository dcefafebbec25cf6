#pragma once

#include "Dominio.ParTrabalho.h"
#include "LW.AppInfo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TKVAlertList;
class TKVClientSmtp;
class TKVConnection;
class TKVMailAddress;
class TKVMailMessage;
class TKVQuery;
class TOpcaoModel;

// An operator and a period: registro ANS (6) + competence (6) + competence kind (1).
struct TOPCP
{
    QString FOperadoraCompetenciaID;
    QString FOperadoraID;
    QString FCNPJ;
    QString FRazaoSocial;
    QString FCompetencia;
    QString FTipoCompetencia; // "M" monthly or "T" quarterly
    int FLote = 0;

    void ConstruirOperadoraCompetenciaID();
    void LoadFromOperadoraCompetenciaID(const QString& operadoraCompetenciaID);
};

// One condition of a grid filter rewritten into a case-insensitive LIKE.
struct TLWFiltroGridCondicao
{
    QString FieldName;
    QString Value;

    bool operator==(const TLWFiltroGridCondicao&) const = default;
};

// The product family's stateless helpers.
class TLWLib
{
public:
    TLWLib() = delete;

    // The first five characters completed to five digits and followed by their check digit.
    static QString RegistroANSComDV(const QString& registroANS);
    static QString DVRegistroANS(const QString& registroANS);
    static bool RegistroANSValidar(const QString& registroANS);
    // Application key of a key text; an empty text stands for the running product's key.
    static TLWAppKey GetAppkey(const QString& projectKey);
    // The seven-digit municipality code with its check digit; codes of five digits or fewer
    // (and negative ones) come back unchanged.
    static int GetMunicipioDigitoVerificador(int municipioID);
    // The regulator's CNPJ, the destination of every SIB file.
    static QString GetCNPJ();
    // The pair's operator and competence, with the name and CNPJ of its Operadora row (left
    // empty when there is none).
    static void GetOPCPProjetoAtual(const TParTrabalho& par, TOPCP& opcp);
    // Quarter code of a date: the year as a plain number, then "01".."04".
    static QString RetornarTrimestre(const QDate& data);
    // The same with the year padded to four digits.
    static QString DataParaCompetenciaTrimestral(const QDate& data);
    // "YYYY-MM-DD" to "DD/MM/YYYY" by position.
    static QString DDMMAAAA(const QString& dataUSA);
    // The LIKE conditions a grid's filter text is rewritten into: nullopt when the text holds
    // no LIKE (the filter is then left alone).
    static std::optional<QList<TLWFiltroGridCondicao>> CondicoesFiltroGrid(const QString& filterText);

    // Binds pid_operadora and pid_trimestre to the pair's operator and competence, as text
    // (codes such as 005711 must not be compared as numbers).
    static void AtribuiOperadoraTrimestre(TKVQuery& qry, const TParTrabalho& par);
    // One above the column's largest value on the default connection (1 for an empty table);
    // an empty fieldName stands for tabela + "ID". Names that are not plain identifiers throw.
    static qint64 GetSYSSequence(const QString& tabela, const QString& fieldName = QString());
    // Writes the default automatic-backup row (every 7 days from today, into the user's data
    // folder) when BackupConfig holds no row at all; nothing for an empty operator. Runs on
    // conn, or on the default connection when null.
    static void UpdateBackupConfigDadosDefault(TKVConnection* conn, const QString& operadoraID);

    // Fills the client from the options row on the default connection: server, port, user,
    // the password turned back into plain text, encryption for the connection types "SSL" and
    // "TLS", and the sender SMTPNome / SMTPEmail. True when user, server and password are not
    // blank and the port is not 0. Without a row every value is empty.
    static bool ConfigurarSMTP(TKVClientSmtp& clientSMTP);
    // The sender's name and address from the options row; false without a row.
    static bool ConfigurarMailAddress(TKVMailAddress& mailAddress);
    // True for the connection types that encrypt ("SSL" and "TLS", blanks and case ignored).
    static bool TipoConexaoCriptografada(const QString& tipoConexao);
    // The support mailbox: key EMAILSUPORTE of section OPTIONS of the INI file, else the maker's.
    static QString GetEmailSuporte();

    // The mail settings page's test message: every setting it lacks is an error in erros
    // ("Informe o servidor"...); true when none is missing.
    static bool ValidarTesteSMTP(const TOpcaoModel& opcao, TKVAlertList& erros);
    // The client of the test from the page's values, the password as typed (plain text).
    static TKVClientSmtp ClienteTesteSMTP(const TOpcaoModel& opcao);
    // The test message: from SMTPEmail / SMTPNome to the support mailbox.
    static TKVMailMessage MensagemTesteSMTP(const TOpcaoModel& opcao);
};
