#pragma once

#include <QString>
#include <QStringList>
#include <QSqlRecord>
#include <QVariantMap>
#include <optional>

#include "Dominio.ParTrabalho.h"
#include "KV.Pesquisa.h"
#include "KV.System.Types.h"

class TKVFieldList;
class TMovimentoModel;

// A statement and the values of its placeholders (named without the colon).
struct TDOVRINComando
{
    QString SQL;
    QVariantMap Parametros;
};

// What a look-up over a code table, the beneficiaries or the plans shows: the search form's
// title ("Pesquisar - " + Titulo), the statement with its parameters (named without the colon,
// always bound), the columns as "field;caption" (a third part asks for the CNPJ mask) and the
// column the search starts on. A look-up over a register that may hold a million rows also
// comes as a keyed list (Consulta, the same rows in the same order), which the window reads a
// part at a time.
struct TDOVRINPesquisa
{
    QString Titulo;
    QString SQL;
    QVariantMap Parametros;
    QStringList Colunas;
    QString CampoPesquisa;
    TKVConsulta Consulta;
};

// The application's small shared services: the working competence's first and last day, whether
// it was declared without movement, display masks of identifier columns, ages, municipality codes
// and the clearing of the rejected-line store. No state of its own: what depends on the working
// pair takes it.
class TDOVRINLib
{
public:
    TDOVRINLib() = delete;

    // First day of the pair's competence (year then month). Throws EKVException when the
    // competence does not make a date.
    static TDate DataInicioCompetencia(const TParTrabalho& par);
    static TDate DataFinalCompetencia(const TParTrabalho& par);

    // The pair's operator declared its competence without beneficiaries or without updates ("S"
    // in either column of its Operadora row). No row: false. Runs on the default connection;
    // throws EKVDatabaseError on a database failure.
    static bool MarcouSemMovimento(const TParTrabalho& par);
    static QString GetMsgInexistenciaBeneficiario();

    // The look-ups of the entry forms and editors. Those over the regulator's copy and the plans
    // list the pair's operator's rows only.
    static TDOVRINPesquisa PesquisaMunicipio();
    static TDOVRINPesquisa PesquisaMotivoCancelamento();
    static TDOVRINPesquisa PesquisaBeneficiarios(const TParTrabalho& par);
    static TDOVRINPesquisa PesquisaBeneficiariosAtivos(const TParTrabalho& par);
    static TDOVRINPesquisa PesquisaBeneficiariosInativos(const TParTrabalho& par);
    static TDOVRINPesquisa PesquisaTipoPlano(const QString& tipoPlano, const TParTrabalho& par);
    // A look-up as the look-up window takes it.
    static TKVPesquisa ComoPesquisa(const TDOVRINPesquisa& pesquisa);
    // The look-up window over each look-up: the chosen row, or nothing.
    static std::optional<QSqlRecord> PesquisaShowView(const TDOVRINPesquisa& pesquisa);
    static std::optional<QSqlRecord> PesquisaMunicipioShowView() { return PesquisaShowView(PesquisaMunicipio()); }
    static std::optional<QSqlRecord> PesquisaMotivoCancelamentoShowView()
    {
        return PesquisaShowView(PesquisaMotivoCancelamento());
    }
    static std::optional<QSqlRecord> PesquisaBeneficiariosShowView(const TParTrabalho& par)
    {
        return PesquisaShowView(PesquisaBeneficiarios(par));
    }
    static std::optional<QSqlRecord> PesquisaBeneficiariosAtivosShowView(const TParTrabalho& par)
    {
        return PesquisaShowView(PesquisaBeneficiariosAtivos(par));
    }
    static std::optional<QSqlRecord> PesquisaBeneficiariosInativosShowView(const TParTrabalho& par)
    {
        return PesquisaShowView(PesquisaBeneficiariosInativos(par));
    }
    static std::optional<QSqlRecord> PesquisaTipoPlanoShowView(const QString& tipoPlano,
                                                               const TParTrabalho& par)
    {
        return PesquisaShowView(PesquisaTipoPlano(tipoPlano, par));
    }

    // The display mask of an identifier column by its name (any case); empty when it has none.
    static QString MascaraCampo(const QString& fieldName);
    // Gives every descriptor of the list that names an identifier column its display mask;
    // the others keep theirs.
    static void AtribuirMascarasDataset(TKVFieldList& Dataset);

    // Whole years from the birth date to today (or to hoje), counting 365.25 days a year and
    // truncating toward zero. Callers test for the empty date first.
    static int CalcularIdade(TDate data_nascimento);
    static int CalcularIdade(TDate data_nascimento, TDate hoje);

    // The INSERT of one movement into table Movimento: the columns in the model's order, only
    // those that carry a value (a text blank after trimming or an empty date is left out; an
    // integer always counts), each value bound to its own placeholder ":p" + the column name.
    static TDOVRINComando GetInsertMovimento(const TMovimentoModel& Movimento);

    // An IBGE municipality code cut to its first six digits (the seventh is a check digit).
    static int CorrigirMunicipio(int MunicipioID);

    // Empties the rejected-line store (Importa and its critiques) on the default connection.
    // Throws EKVDatabaseError on failure.
    static void LimparTabelaErros();

    // The web address of that id in the program's URL table (the layouts' help pages 302 to 305,
    // the regulator's schema 306...); empty for an id the table does not hold.
    static QString GetURL(int URL);
};
