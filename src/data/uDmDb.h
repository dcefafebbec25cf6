#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "KV.APIServerClient.h"

class TKVConnection;

// One column of the generic lookup as its caller dresses it.
struct TPesquisaColuna
{
    QString Campo;            // field name
    QString Titulo;           // caption
    QString Mascara;          // edit mask; the CNPJ mask when the entry asked for one
    int Largura = -1;         // display width in characters; -1 keeps the default
};

// What the generic lookup shows: the screens run the query in the search form and return
// the chosen row's value of CampoRetorno (nothing when the user does not confirm).
struct TPesquisaRequest
{
    QString Titulo;           // window caption
    QString SQL;
    QVariantMap Parametros;   // values of the statement's placeholders, named without the colon
    QString CampoRetorno;
    QString CampoPesquisa;    // the field searched by default
    std::vector<TPesquisaColuna> Colunas;
};

// The application's data module: the script connection (a second attachment to the open
// database for batch scripts), the name of the base beneficiary table and the database
// upgrade run at every open.
class Tdmdb
{
public:
    Tdmdb();   // DataModuleCreate
    ~Tdmdb();  // DataModuleDestroy
    Tdmdb(const Tdmdb&) = delete;
    Tdmdb& operator=(const Tdmdb&) = delete;

    TKVConnection* ConnScript() const { return FConnScript.get(); }
    const QString& NomeTabelaBase() const { return FNomeTabelaBase; }

    // Brings the open database (the registry's default connection) to the current schema:
    // runs, oldest first, every step above the stored version and stamps each. Throws when a
    // step's promised schema is missing afterwards (that step is then not stamped, and the
    // next open runs it again), and in the cases where a statement's failure stops the run.
    void DatabaseUpdate();
    // The versions of the steps the last DatabaseUpdate ran, in order.
    const QStringList& StepsRun() const { return FStepsRun; }
    // Every statement that failed during the last DatabaseUpdate, with the engine's text.
    const QStringList& UpdateLog() const { return FUpdateLog; }

    // Makes the script connection a copy of the default connection and connects it.
    void ConfigurarCopiaConexaoDBConnection();

    // The generic lookup: aPesq = {title, query, returned field, default search field};
    // aFields = "field;label;mask;width" entries. The chosen value, or empty.
    QString Pesquisa(const QStringList& aPesq, const QStringList& aFields) const;
    // The chosen operator's registration number, or empty.
    QString Pesquisa_Operadora() const;
    // The request that Pesquisa hands to the search form.
    static TPesquisaRequest MontarPesquisa(const QStringList& aPesq, const QStringList& aFields);
    // The screens install the search form here; without one every lookup returns empty.
    using PesquisaPresenter = std::function<QString(const TPesquisaRequest&)>;
    static void SetPesquisaPresenter(PesquisaPresenter presenter);

    // 1 "Individual ou Familiar", 2 "Coletivo Empresarial", 3 "Coletivo por Adesão", else empty.
    static QString GetDescricaoTipoContratacao(int id_TipoContratacao);

    // The client of the application server shared by the domain's lookups (one call at a
    // time). ConfigureAPIClient points it at the application variable APIHost with the
    // product's key and version, 5000/10000 ms and the site's credentials.
    TKVAPIServerClient& KVAPIClient() { return FKVAPIClient; }
    void ConfigureAPIClient();

    // The version kept by databases older than DBINFO, in their table "versao" ("0.0.0" is
    // stored when it is empty). Throws when the table is missing.
    QString GetVersaoAntiga();

private:
    void CopiarConexao(TKVConnection& target);

    std::unique_ptr<TKVConnection> FConnScript;
    QString FNomeTabelaBase;
    QStringList FStepsRun;
    QStringList FUpdateLog;
    TKVAPIServerClient FKVAPIClient;
};

// The one data module; null until the start-up creates it.
extern Tdmdb* dmdb;
