#include "DOVRIN.Lib.h"

#include <QDebug>
#include <QHash>
#include <QVariant>
#include <cmath>

#include "KV.Data.Batch.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.Field.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "LW.URLMethod.h"
#include "Movimento.Base.Entity.h"
#include "uDmDb.h"

namespace {

TDOVRINPesquisa pesquisaBeneficiariosANS(const QString& titulo, const QString& situacao, const TParTrabalho& par)
{
    TDOVRINPesquisa p;
    p.Titulo = titulo;
    TKVConsulta& c = p.Consulta;
    c.Campos = QStringLiteral("cco, id_beneficiario, nome, BeneficiarioID");
    c.Tabela = QStringLiteral("Beneficiario_ANS");
    c.Condicoes << QStringLiteral("id_operadora = :pid_operadora");
    c.Parametros.insert(QStringLiteral("pid_operadora"), par.Operadora);
    if (!situacao.isEmpty()) {
        c.Condicoes << QStringLiteral("situacao = :psituacao");
        c.Parametros.insert(QStringLiteral("psituacao"), situacao);
    }
    // Homonyms keep a fixed order; the operator leads so that the name index serves the order.
    c.ColunasFixas << QStringLiteral("id_operadora");
    c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true, KVColuna::SemCaixa(c.Tabela, QStringLiteral("NOME"))}
            << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
    p.SQL = c.SQL().join(QLatin1Char(' '));
    p.Parametros = c.Parametros;
    p.Colunas = QStringList{QStringLiteral("id_Beneficiario;Código Beneficiário"), QStringLiteral("cco;CCO"),
                            QStringLiteral("nome;Nome")};
    p.CampoPesquisa = QStringLiteral("Nome");
    return p;
}

} // namespace

TDate TDOVRINLib::DataInicioCompetencia(const TParTrabalho& par)
{
    const QString& competencia = par.Competencia;
    const QString texto = QStringLiteral("01/") + competencia.mid(4, 2) + QLatin1Char('/') + competencia.left(4);
    TDate data = 0;
    if (competencia.size() != 6 || !KVString::IsNumeric(competencia) || !KVDate::TryStrToDate(texto, data))
        throw EKVConvertError(QStringLiteral("'%1' não é uma competência válida.").arg(competencia));
    return data;
}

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

TDOVRINPesquisa TDOVRINLib::PesquisaBeneficiariosInativos(const TParTrabalho& par)
{
    return pesquisaBeneficiariosANS(QStringLiteral("Beneficiários Inativos"), QStringLiteral("3"), par);
}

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
    const QString retorno = pesquisa.Colunas.value(0).section(QLatin1Char(';'), 0, 0).trimmed();
    TKVPesquisa p = KVPesquisa::De(
        Tdmdb::MontarPesquisa({pesquisa.Titulo, pesquisa.SQL, retorno, pesquisa.CampoPesquisa}, pesquisa.Colunas));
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
        QVariant valor;
        if (c.Texto) {
            if (!KVString::Empty(Movimento.*(c.Texto)))
                valor = Movimento.*(c.Texto);
        } else if (c.Inteiro) {
            valor = Movimento.*(c.Inteiro);
        } else if (c.Data && !KVDate::Empty(Movimento.*(c.Data))) {
            valor = KVDate::ToQDate(Movimento.*(c.Data));
        }
        if (!valor.isValid())
            continue;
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

int TDOVRINLib::CorrigirMunicipio(int MunicipioID)
{
    return QString::number(MunicipioID).left(6).toInt();
}

namespace {

// The store's tables as this program makes them: columns (name, type, length, subtype,
// character set, not null), indexes with the rules of the foreign key, and no triggers.
const char* const kColunasRejeitadas =
    "IMPORTA.IMPORTAID:8:4:0:-1:1,IMPORTA.LINHA:8:4:0:-1:0,IMPORTA.CONTEUDOORIGINAL:261:8:0:-1:0,"
    "IMPORTA.ID_BENEFICIARIO:37:30:0:4:0,IMPORTA.NOME:37:60:0:4:0,IMPORTA.CCO:37:12:0:4:0,IMPORTA.CPF:37:11:0:4:0,"
    "IMPORTA.ID_TIPO_MOVIMENTO:37:2:0:4:0,IMPORTA.CONTEUDOLINHA:37:1000:0:4:0,IMPORTAERRO.IMPORTAERROID:8:4:0:-1:1,"
    "IMPORTAERRO.IMPORTAID:8:4:0:-1:0,IMPORTAERRO.ERROID:37:4:0:4:0,IMPORTAERRO.CONTEUDOCAMPO:37:100:0:4:0,"
    "IMPORTAERRO.TIPOALERTA:37:5:0:4:0";
const char* const kIndicesRejeitadas = "FK_IMPORTAERRO:CASCADE:CASCADE,IMPORTAERRO_PKEY,IMPORTA_PKEY";
// Below this many rows they are deleted: changing the engine's catalogue costs more.
constexpr int kLinhasParaRecriar = 10000;

// The column VALOR of the first row, as text.
QString Valor(const QString& sql)
{
    auto q = KVData::CreateQuery(sql, false);
    q->Open();
    return q->Eof() ? QString() : q->FieldAsString(QStringLiteral("VALOR"));
}

// Deleting a large store row by row writes each of its pages twice (the deletion, then the
// collection of the deleted rows, paid by the next run's writes); dropping both tables and making
// them again frees their pages at once. Only for tables exactly as the program makes them, with
// no transaction of the program open; false (nothing changed) otherwise, or when the engine
// refuses (a statement elsewhere still uses them), and the caller deletes the rows.
bool RecriarTabelasErros()
{
    TKVConnection* conexao = KVData::DefaultConnection();
    if (!conexao || !conexao->Connected() || TKVTransaction::Abertas() > 0)
        return false;
    if (Valor(QStringLiteral("select count(*) as valor from (select first %1 1 as um from Importa)").arg(kLinhasParaRecriar))
            .toInt()
        < kLinhasParaRecriar)
        return false;
    const QString colunas = Valor(QStringLiteral(
        "select list(s, ',') as valor from (select trim(r.rdb$relation_name) || '.' || trim(r.rdb$field_name) || ':' || "
        "f.rdb$field_type || ':' || coalesce(f.rdb$character_length, f.rdb$field_length) || ':' || "
        "coalesce(f.rdb$field_sub_type, 0) || ':' || coalesce(f.rdb$character_set_id, -1) || ':' || "
        "coalesce(r.rdb$null_flag, 0) as s from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
        "r.rdb$field_source where r.rdb$relation_name in ('IMPORTA', 'IMPORTAERRO') order by r.rdb$relation_name, "
        "r.rdb$field_position)"));
    // A foreign key of another table on these counts too: it would keep the drop from happening.
    const QString indices = Valor(QStringLiteral(
        "select list(s, ',') as valor from (select trim(i.rdb$index_name) || coalesce(':' || trim(c.rdb$update_rule) || "
        "':' || trim(c.rdb$delete_rule), '') as s from rdb$indices i left join rdb$ref_constraints c on "
        "c.rdb$constraint_name = i.rdb$index_name where i.rdb$relation_name in ('IMPORTA', 'IMPORTAERRO') or "
        "i.rdb$foreign_key in (select rdb$index_name from rdb$indices where rdb$relation_name in ('IMPORTA', "
        "'IMPORTAERRO')) order by i.rdb$index_name)"));
    const QString gatilhos = Valor(QStringLiteral("select count(*) as valor from rdb$triggers where rdb$relation_name in "
                                                  "('IMPORTA', 'IMPORTAERRO') and coalesce(rdb$system_flag, 0) = 0"));
    const QString padrao = Valor(QStringLiteral("select trim(rdb$character_set_name) as valor from rdb$database"));
    if (colunas != QLatin1String(kColunasRejeitadas) || indices != QLatin1String(kIndicesRejeitadas)
        || gatilhos != QLatin1String("0") || padrao != QLatin1String("UTF8"))
        return false;
    // The engine drops no table that a kept statement still reads.
    KVData::SoltarConsultas(conexao);
    TKVTransaction transacao(conexao);
    try {
        for (const char* sql :
             {"DROP TABLE IMPORTAERRO", "DROP TABLE IMPORTA",
              "CREATE TABLE IMPORTA (IMPORTAID INTEGER NOT NULL, LINHA INTEGER, CONTEUDOORIGINAL BLOB SUB_TYPE 0 "
              "SEGMENT SIZE 80, ID_BENEFICIARIO VARCHAR(30), NOME VARCHAR(60), CCO VARCHAR(12), CPF VARCHAR(11), "
              "ID_TIPO_MOVIMENTO VARCHAR(2), CONTEUDOLINHA VARCHAR(1000), CONSTRAINT IMPORTA_PKEY PRIMARY KEY "
              "(IMPORTAID))",
              "CREATE TABLE IMPORTAERRO (IMPORTAERROID INTEGER NOT NULL, IMPORTAID INTEGER, ERROID VARCHAR(4), "
              "CONTEUDOCAMPO VARCHAR(100), TIPOALERTA VARCHAR(5), CONSTRAINT IMPORTAERRO_PKEY PRIMARY KEY "
              "(IMPORTAERROID))",
              "ALTER TABLE IMPORTAERRO ADD CONSTRAINT FK_IMPORTAERRO FOREIGN KEY (IMPORTAID) REFERENCES IMPORTA "
              "(IMPORTAID) ON UPDATE CASCADE ON DELETE CASCADE"}) {
            auto q = KVData::CreateQuery(QString::fromLatin1(sql), false);
            q->ExecSQL();
        }
        transacao.Commit();
    } catch (const EKVDatabaseError&) {
        transacao.Rollback();
        return false;
    }
    return true;
}

} // namespace

void TDOVRINLib::LimparTabelaErros()
{
    try {
        if (RecriarTabelasErros())
            return;
    } catch (const EKVDatabaseError& e) {
        qWarning() << "Importa:" << e.what();
    }
    auto query = KVData::CreateQuery(QStringLiteral("delete from Importa"), false);
    query->ExecSQL();
    // The critiques go with their lines (cascading key); any left without a line go too.
    KVData::PrepareQuery(*query, QStringLiteral("delete from ImportaErro"), false);
    query->ExecSQL();
}
