#pragma once

#include "LW.AppInfo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TKVConnection;
class TKVQuery;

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
    // The working operator and competence from the application variables (which must exist).
    static void GetOPCPProjetoAtual(TOPCP& opcp);
    // Quarter code of a date: the year as a plain number, then "01".."04".
    static QString RetornarTrimestre(const QDate& data);
    // The same with the year padded to four digits.
    static QString DataParaCompetenciaTrimestral(const QDate& data);
    // "YYYY-MM-DD" to "DD/MM/YYYY" by position.
    static QString DDMMAAAA(const QString& dataUSA);
    // The LIKE conditions a grid's filter text is rewritten into: nullopt when the text holds
    // no LIKE (the filter is then left alone).
    static std::optional<QList<TLWFiltroGridCondicao>> CondicoesFiltroGrid(const QString& filterText);

    // Binds pid_operadora and pid_trimestre to the working operator and competence, as text
    // (codes such as 005711 must not be compared as numbers).
    static void AtribuiOperadoraTrimestre(TKVQuery& qry);
    // One above the column's largest value on the default connection (1 for an empty table);
    // an empty fieldName stands for tabela + "ID". Names that are not plain identifiers throw.
    static qint64 GetSYSSequence(const QString& tabela, const QString& fieldName = QString());
    // Writes the default automatic-backup row (every 7 days from today, into the user's data
    // folder) when BackupConfig holds no row at all; nothing for an empty operator. Runs on
    // conn, or on the default connection when null.
    static void UpdateBackupConfigDadosDefault(TKVConnection* conn, const QString& operadoraID);
};
