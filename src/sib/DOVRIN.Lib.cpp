/*
 * Describes look-ups and commands as data and offers the small calculations that go with them. The
 * look-up functions fill a TDOVRINPesquisa with statement, parameters and captions; ComoPesquisa
 * turns that into the window's own type and PesquisaShowView displays it. GetInsertMovimento
 * likewise returns a statement with its values and leaves running it to the caller, while
 * MarcouSemMovimento and LimparTabelaErros run theirs at once. Nothing is kept between calls
 * except the constant mask table.
 */
#include "DOVRIN.Lib.h"

#include <QHash>
#include <QVariant>
#include <cmath>

#include "KV.Data.Coluna.h"
#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "LW.URLMethod.h"
#include "Movimento.Base.Entity.h"
#include "uDmDb.h"

namespace {

// An empty situacao lists every situation. The SQL text is generated from the same TKVConsulta
// that the window can read in parts, so a condition added here reaches both forms.
TDOVRINPesquisa pesquisaBeneficiariosANS(const QString& titulo, const QString& situacao, const TParTrabalho& par)
{
    TDOVRINPesquisa p;
    p.Titulo = titulo;
    // A reference, so everything set through c lands in p.Consulta.
    TKVConsulta& c = p.Consulta;
    c.Campos = QStringLiteral("cco, id_beneficiario, nome, BeneficiarioID");
    c.Tabela = QStringLiteral("Beneficiario_ANS");
    c.Condicoes << QStringLiteral("id_operadora = :pid_operadora");
    c.Parametros.insert(QStringLiteral("pid_operadora"), par.Operadora);
    // Condition and parameter are added together, so no value is ever bound without its
    // placeholder.
    if (!situacao.isEmpty()) {
        c.Condicoes << QStringLiteral("situacao = :psituacao");
        c.Parametros.insert(QStringLiteral("psituacao"), situacao);
    }
    // Homonyms keep a fixed order; the operator leads so that the name index serves the order.
    c.ColunasFixas << QStringLiteral("id_operadora");
    // BeneficiarioID settles equal names. Without a unique last key, a list read a part at a time
    // could repeat or skip rows where a part ends between two people of the same name.
    c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true, KVColuna::SemCaixa(c.Tabela, QStringLiteral("NOME"))}
            << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
    // Generated only now, after conditions and order are complete; anything added to c below this
    // line would be absent from the text. The pieces are joined with a blank so that clauses do
    // not run into each other.
    p.SQL = c.SQL().join(QLatin1Char(' '));
    p.Parametros = c.Parametros;
    // The first entry has a second role: ComoPesquisa takes its field, here id_Beneficiario, as
    // the look-up's return column. Reordering the list changes what is returned.
    p.Colunas = QStringList{QStringLiteral("id_Beneficiario;Código Beneficiário"), QStringLiteral("cco;CCO"),
                            QStringLiteral("nome;Nome")};
    p.CampoPesquisa = QStringLiteral("Nome");
    return p;
}

} // namespace

// Rearranges the six digits into a day-first date: "202403" gives month "03" and year "2024",
// hence "01/03/2024".
TDate TDOVRINLib::DataInicioCompetencia(const TParTrabalho& par)
{
    const QString& competencia = par.Competencia;
    const QString texto = QStringLiteral("01/") + competencia.mid(4, 2) + QLatin1Char('/') + competencia.left(4);
    TDate data = 0;
    // The length test is needed because "2024031" would also yield "01/03/2024". A text such as
    // "202400" passes the first two tests and is left to the date conversion, there being no month
    // 00.
    if (competencia.size() != 6 || !KVString::IsNumeric(competencia) || !KVDate::TryStrToDate(texto, data))
        throw EKVConvertError(QStringLiteral("'%1' não é uma competência válida.").arg(competencia));
    return data;
}

// Inherits the exception for an invalid competence; "202402" gives 29 February 2024.
TDate TDOVRINLib::DataFinalCompetencia(const TParTrabalho& par) { return KVDate::LastDayOfMonth(DataInicioCompetencia(par)); }

QString TDOVRINLib::GetURL(int URL) { return TURLMethod().GetURL(URL); }

bool TDOVRINLib::MarcouSemMovimento(const TParTrabalho& par)
{
    auto query = KVData::CreateQuery(QStringLiteral("select * from operadora where id_operadora = :pid_operadora "
                                                    "and id_trimestre = :pid_trimestre"),
                                     false);
    // Codes are bound as text: the columns are VARCHAR and "005711" must not become 5711.
    query->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    query->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    query->Open();
    // Must precede the field reads below, which need a current row.
    if (query->Eof())
        return false;
    const QString s = QStringLiteral("S");
    return KVString::Equals(query->FieldAsString(QStringLiteral("Inexistencia_beneficiario")), s)
           || KVString::Equals(query->FieldAsString(QStringLiteral("Inexistencia_atualizacao")), s);
}

QString TDOVRINLib::GetMsgInexistenciaBeneficiario()
{
    return QStringLiteral("Você informou que não houve movimento para esta Competência. \r\n"
                          "Portanto esta opção não pode ser utilizada.");
}

TDOVRINPesquisa TDOVRINLib::PesquisaMunicipio()
{
    TDOVRINPesquisa p;
    p.Titulo = QStringLiteral("Município");
    // The inner join drops a municipality whose id_uf has no row in TB_UF. The code closes the
    // order because municipalities of different states can share a name.
    p.SQL = QStringLiteral("SELECT TB_Municipio.id_municipio, TB_Municipio.descricao as Descricao, TB_Municipio.id_uf "
                           "FROM TB_UF INNER JOIN TB_Municipio ON TB_UF.Id_UF = TB_Municipio.id_uf "
                           "Order by TB_Municipio.descricao, TB_Municipio.id_municipio");
    p.Colunas = QStringList{QStringLiteral("id_municipio;Código"), QStringLiteral("descricao;Nome"),
                            QStringLiteral("id_uf;UF")};
    p.CampoPesquisa = QStringLiteral("descricao");
    return p;
}

TDOVRINPesquisa TDOVRINLib::PesquisaMotivoCancelamento()
{
    TDOVRINPesquisa p;
    p.Titulo = QStringLiteral("Motivo de Cancelaento");
    p.SQL = QStringLiteral("SELECT * FROM tb_motivo_cancelamento order by id_motivo_cancelamento");
    p.Colunas = QStringList{QStringLiteral("id_motivo_cancelamento;Código"), QStringLiteral("descricao;Descrição")};
    p.CampoPesquisa = QStringLiteral("descricao");
    return p;
}

TDOVRINPesquisa TDOVRINLib::PesquisaBeneficiarios(const TParTrabalho& par)
{
    return pesquisaBeneficiariosANS(QStringLiteral("Beneficiários ANS"), QString(), par);
}

TDOVRINPesquisa TDOVRINLib::PesquisaBeneficiariosAtivos(const TParTrabalho& par)
{
    return pesquisaBeneficiariosANS(QStringLiteral("Beneficiários Ativos"), QStringLiteral("1"), par);
}

// A row whose situation is neither "1" nor "3" appears only in the unfiltered look-up.
TDOVRINPesquisa TDOVRINLib::PesquisaBeneficiariosInativos(const TParTrabalho& par)
{
    return pesquisaBeneficiariosANS(QStringLiteral("Beneficiários Inativos"), QStringLiteral("3"), par);
}

// The type is part of the condition even when empty; unlike the situation of the beneficiary
// look-ups, an empty text does not mean all types.
TDOVRINPesquisa TDOVRINLib::PesquisaTipoPlano(const QString& tipoPlano, const TParTrabalho& par)
{
    TDOVRINPesquisa p;
    p.Titulo = QStringLiteral("Tipo de Plano");
    p.SQL = QStringLiteral("SELECT tipo_plano, id_plano FROM plano "
                           "where id_operadora = :pid_operadora and tipo_plano = :ptipo_plano order by id_plano");
    p.Parametros.insert(QStringLiteral("pid_operadora"), par.Operadora);
    p.Parametros.insert(QStringLiteral("ptipo_plano"), tipoPlano);
    p.Colunas = QStringList{QStringLiteral("tipo_plano;Tipo do Plano"), QStringLiteral("id_plano;Código")};
    p.CampoPesquisa = QStringLiteral("id_plano");
    return p;
}

TKVPesquisa TDOVRINLib::ComoPesquisa(const TDOVRINPesquisa& pesquisa)
{
    // "id_municipio;Código" gives "id_municipio". value(0) makes an empty column list yield an
    // empty name instead of an invalid access.
    const QString retorno = pesquisa.Colunas.value(0).section(QLatin1Char(';'), 0, 0).trimmed();
    TKVPesquisa p = KVPesquisa::De(
        Tdmdb::MontarPesquisa({pesquisa.Titulo, pesquisa.SQL, retorno, pesquisa.CampoPesquisa}, pesquisa.Colunas));
    // MontarPesquisa receives neither the parameters nor the keyed list, so both are added
    // afterwards; without the parameters the placeholders in the SQL would have no values.
    p.Parametros = pesquisa.Parametros;
    p.Consulta = pesquisa.Consulta;
    return p;
}

std::optional<QSqlRecord> TDOVRINLib::PesquisaShowView(const TDOVRINPesquisa& pesquisa)
{
    return KVPesquisa::Mostrar(ComoPesquisa(pesquisa));
}

QString TDOVRINLib::MascaraCampo(const QString& fieldName)
{
    // Keys must be written in lower case, since the name is lowered before the search. A name not
    // found gives the default value, an empty string.
    static const QHash<QString, QString> masks = {
        {QStringLiteral("cco"), QStringLiteral("############;0; ")},
        {QStringLiteral("pis_pasep"), QStringLiteral("###########;0; ")},
        {QStringLiteral("cpf"), QStringLiteral("###.###.###-##;0; ")},
        {QStringLiteral("cnpj_plano_coletivo"), QStringLiteral("##.###.###/####-##;0; ")},
        {QStringLiteral("cei_plano_coletivo"), QStringLiteral("##############;0; ")},
        {QStringLiteral("caepfempresacontratante"), QStringLiteral("##############;0; ")},
        {QStringLiteral("cep"), QStringLiteral("#####-###;0; ")},
        {QStringLiteral("cns"), QStringLiteral("###############;0; ")},
        {QStringLiteral("rps"), QStringLiteral("#########;0; ")},
        {QStringLiteral("rps_origem_portabilidade"), QStringLiteral("#########;0; ")},
        {QStringLiteral("repad"), QStringLiteral("####################;0; ")},
        {QStringLiteral("declaracao_nascido_vivo"), QStringLiteral("###########;0; ")},
    };
    return masks.value(fieldName.toLower());
}

void TDOVRINLib::AtribuirMascarasDataset(TKVFieldList& Dataset)
{
    for (int i = 0; i < Dataset.Count(); ++i) {
        TKVField* field = Dataset.GetField(i);
        const QString mask = MascaraCampo(field->FieldName);
        // An empty answer means no mask is known here; assigning it would wipe one the field
        // already has.
        if (!mask.isEmpty())
            field->Mask = mask;
    }
}

int TDOVRINLib::CalcularIdade(TDate data_nascimento)
{
    return CalcularIdade(data_nascimento, KVDate::CurrentDate());
}

int TDOVRINLib::CalcularIdade(TDate data_nascimento, TDate hoje)
{
    // The time of day is dropped from hoje only, so the birth date is expected without one. 6575
    // days give 18.001 and thus 18; 6574 give 17.998 and thus 17. A birth date less than a year
    // ahead gives 0.
    const double dias = KVDate::DateOf(hoje) - data_nascimento;
    return static_cast<int>(std::trunc(dias / 365.25));
}

TDOVRINComando TDOVRINLib::GetInsertMovimento(const TMovimentoModel& Movimento)
{
    QStringList colunas;
    QStringList valores;
    TDOVRINComando comando;
    for (const TKVColuna<TMovimentoModel>& c : TMovimentoModel::Colunas()) {
        if (!c.Propriedade)
            continue;
        // Starts invalid and stays so when the column has nothing to store; that is the signal
        // tested below for leaving the column out.
        QVariant valor;
        // Each column description points to a member of the model by type, and that pointer reads
        // the value. Blankness is judged after trimming, but the text is bound as it stands.
        if (c.Texto) {
            if (!KVString::Empty(Movimento.*(c.Texto)))
                valor = Movimento.*(c.Texto);
        } else if (c.Inteiro) {
            // Zero makes a valid QVariant, so it is written as 0 and not left out.
            valor = Movimento.*(c.Inteiro);
        } else if (c.Data && !KVDate::Empty(Movimento.*(c.Data))) {
            valor = KVDate::ToQDate(Movimento.*(c.Data));
        }
        if (!valor.isValid())
            continue;
        // Column, placeholder and parameter grow in step, so the nth value belongs to the nth
        // column: "cco" gives column cco, placeholder ":pcco" and parameter "pcco".
        const QString nome = c.Name().toLower();
        colunas << nome;
        valores << QStringLiteral(":p") + nome;
        comando.Parametros.insert(QStringLiteral("p") + nome, valor);
    }
    const QString crlf = QStringLiteral("\r\n");
    comando.SQL = QStringLiteral("INSERT INTO Movimento (") + crlf + colunas.join(QStringLiteral(",") + crlf) + crlf
                  + QStringLiteral(") values (") + crlf + valores.join(QStringLiteral(",") + crlf) + crlf
                  + QStringLiteral(")");
    return comando;
}

// 3550308 becomes 355030; a code of six digits or fewer comes back unchanged.
int TDOVRINLib::CorrigirMunicipio(int MunicipioID)
{
    return QString::number(MunicipioID).left(6).toInt();
}

// Neither delete has a condition, so the rows of every operator go.
void TDOVRINLib::LimparTabelaErros()
{
    // The further critiques first, every one of them (any left without a line too): the lines'
    // cascading key then finds none to walk.
    auto query = KVData::CreateQuery(QStringLiteral("delete from ImportaErro"), false);
    query->ExecSQL();
    KVData::PrepareQuery(*query, QStringLiteral("delete from Importa"), false);
    query->ExecSQL();
}
