/*
 * Checks the helpers of TDOVRINLib: ages, municipality codes, field masks, competence dates, the
 * marks for no movement, the look-ups and the insert of a movement. The plain tests need no
 * database. Those on the fixture each get a fresh copy of the template, reached through the
 * registry's default connection, which the helpers use as well. Rows are therefore stored first
 * with exec(), then the helper is called and its answer or the tables are read. The look-ups and
 * the insert come back as SQL with separate parameters, which the tests bind and run themselves.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "DOVRIN.Lib.h"
#include "KV.Data.Field.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Structs.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "Movimento.Base.Entity.h"

namespace {

// TDate counts in days, so adding a fraction to the result, such as 0.99, moves the time within
// the same day.
TDate d(int y, int m, int day) { return KVDate::FromQDate(QDate(y, m, day)); }

// A working database made from the program's empty template, the registry's default connection
// pointed at it, and the working operator and competence set as the application variables.
class TDOVRINLibDb : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works on a database
    // that was not copied or opened.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("dovrin.fdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/db/DBTEMPLATE"), path));
        // A file copied out of the Qt resources is read-only, and the database has to be writable.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        TKVDatabaseServerStruct profile;
        profile.DatabaseProvider = TKVDataDriver::ddFirebird;
        profile.DatabaseName = path;
        profile.Username = QStringLiteral("SYSDBA");
        TKVDBConnection* registry = TKVDBConnection::GetInstance();
        // The registry is a singleton shared by the tests of the process. Its current connection
        // is closed before the profile of the new file is added.
        registry->GetConnection()->Disconnect();
        registry->AddConnection(profile);
        ASSERT_NO_THROW(registry->GetConnection()->Connect());
    }
    // Closes the database before the fixture is destroyed, since the destructor of m_dir then
    // removes the directory with the file in it.
    void TearDown() override { TKVDBConnection::GetInstance()->GetConnection()->Disconnect(); }

    QSqlDatabase db() const { return TKVDBConnection::GetInstance()->GetConnection()->Database(); }

    // The working pair of these tests.
    const TParTrabalho par{QStringLiteral("005711"), QStringLiteral("202402")};
    // The ASSERTs return from exec() only. A statement that fails marks the test as failed, but
    // the caller goes on with its next line.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(sql));
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Gives -1 when the query fails, a number no table can have, so a comparison with an expected
    // count fails instead of passing as an empty table.
    int count(const QString& table)
    {
        QSqlQuery q(db());
        if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // The two marks are QVariants so that a case can store NULL as well as a letter.
    void addOperadora(const QString& id, const QString& trimestre, const QVariant& semBenef, const QVariant& semAtual)
    {
        exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, "
                            "INEXISTENCIA_BENEFICIARIO, INEXISTENCIA_ATUALIZACAO) values (?, ?, ?, ?, ?)"),
             {id, trimestre, QStringLiteral("Operadora Teste"), semBenef, semAtual});
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(TDOVRINLib, CalcularIdade)
{
    struct Case
    {
        TDate nascimento;
        TDate hoje;
        int idade;
    };
    // The age is the number of days divided by 365.25 and cut toward zero. From 2001-03-01 to
    // 2019-03-02 there are 6575 days, which gives 18.001 and so 18, while the day before gives
    // 17.999 and so 17. The birthday itself may thus still count as the lower age, depending on
    // the leap days between. In the last case -730 days give -1.999, cut to -1.
    const Case cases[] = {
        {d(2001, 3, 1), d(2019, 3, 1), 17},   // 6574 days, four leap days: short of 18 x 365.25
        {d(2001, 3, 1), d(2019, 3, 2), 18},
        {d(2006, 6, 15), d(2024, 6, 15), 18},   // five leap days
        {d(2024, 6, 15), d(2024, 6, 15), 0},
        {d(2024, 6, 16), d(2024, 6, 15), 0},     // a day in the future truncates toward zero
        {d(2026, 6, 15), d(2024, 6, 15), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KVDate::ToString(c.nascimento).toStdString() + " " + KVDate::ToString(c.hoje).toStdString());
        EXPECT_EQ(TDOVRINLib::CalcularIdade(c.nascimento, c.hoje), c.idade);
    }
    // The time of day of "today" does not count.
    EXPECT_EQ(TDOVRINLib::CalcularIdade(d(2001, 3, 1), d(2019, 3, 1) + 0.99), 17);
}

// Seven digits lose the last one, 3550308 becoming 355030. Six digits or fewer come back
// unchanged, so correcting a code twice does no harm.
TEST(TDOVRINLib, CorrigirMunicipio)
{
    EXPECT_EQ(TDOVRINLib::CorrigirMunicipio(3550308), 355030);
    EXPECT_EQ(TDOVRINLib::CorrigirMunicipio(355030), 355030);
    EXPECT_EQ(TDOVRINLib::CorrigirMunicipio(1234), 1234);
    EXPECT_EQ(TDOVRINLib::CorrigirMunicipio(0), 0);
}

// The field name is matched without regard to case, and a name that has no mask gives an empty
// string.
TEST(TDOVRINLib, MascaraCampo)
{
    EXPECT_EQ(TDOVRINLib::MascaraCampo(QStringLiteral("RPS_ORIGEM_PORTABILIDADE")), QStringLiteral("#########;0; "));
    EXPECT_EQ(TDOVRINLib::MascaraCampo(QStringLiteral("Cpf")), QStringLiteral("###.###.###-##;0; "));
    EXPECT_EQ(TDOVRINLib::MascaraCampo(QStringLiteral("cnpj_plano_coletivo")), QStringLiteral("##.###.###/####-##;0; "));
    EXPECT_EQ(TDOVRINLib::MascaraCampo(QStringLiteral("nome")), QString());
}

TEST(TDOVRINLib, AtribuirMascarasDataset)
{
    TKVFieldList fields;
    fields.AddField(TKVField(QStringLiteral("RPS_ORIGEM_PORTABILIDADE"), TKVFieldType::ftString, 9, 0));
    fields.AddField(TKVField(QStringLiteral("Cep"), TKVFieldType::ftString, 8, 0));
    // AddField() stores the field and returns a pointer to the stored one, so the mask set below
    // reaches the list and not the temporary.
    TKVField* nome = fields.AddField(TKVField(QStringLiteral("NOME"), TKVFieldType::ftString, 70, 0));
    nome->Mask = QStringLiteral(">;0");
    TDOVRINLib::AtribuirMascarasDataset(fields);
    EXPECT_EQ(fields.GetField(0)->Mask, QStringLiteral("#########;0; "));
    EXPECT_EQ(fields.GetField(1)->Mask, QStringLiteral("#####-###;0; "));
    // NOME has no mask in the library, and the one it already had is kept, not emptied.
    EXPECT_EQ(fields.GetField(2)->Mask, QStringLiteral(">;0"));
}

TEST(TDOVRINLib, Competencia)
{
    TKVApplication* app = TKVApplication::GetInstance();
    struct Case
    {
        const char* competencia;
        TDate inicio;
        TDate fim;
    };
    // February of a leap year has to end on the 29th, and December has to end without slipping
    // into the next year.
    const Case cases[] = {
        {"202402", d(2024, 2, 1), d(2024, 2, 29)},
        {"202312", d(2023, 12, 1), d(2023, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.competencia);
        const TParTrabalho par{QStringLiteral("005711"), QString::fromLatin1(c.competencia)};
        EXPECT_EQ(TDOVRINLib::DataInicioCompetencia(par), c.inicio);
        EXPECT_EQ(TDOVRINLib::DataFinalCompetencia(par), c.fim);
    }
    // A pair read from the selection: the selection's competence.
    app->SetVar(QStringLiteral("id_operadora"), QStringLiteral("005711"));
    app->SetVar(QStringLiteral("id_trimestre"), QStringLiteral("202402"));
    // DaSelecao() builds the pair from the two application variables, so both have to be set
    // before this call.
    EXPECT_EQ(TDOVRINLib::DataFinalCompetencia(TParTrabalho::DaSelecao()), d(2024, 2, 29));
    // The four are a month 13, a text that is too short, letters and nothing at all. Each has to
    // raise an EKVException that quotes the text as given; reaching ADD_FAILURE means the value
    // was accepted.
    for (const char* bad : {"202413", "2024", "abcdef", ""}) {
        SCOPED_TRACE(bad);
        try {
            TDOVRINLib::DataFinalCompetencia(TParTrabalho{QStringLiteral("005711"), QString::fromLatin1(bad)});
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é uma competência válida.").arg(QLatin1String(bad)));
        }
    }
}

TEST(TDOVRINLib, MensagemSemMovimento)
{
    // The text is compared whole, with the blank before the line break.
    EXPECT_EQ(TDOVRINLib::GetMsgInexistenciaBeneficiario(),
              QStringLiteral("Você informou que não houve movimento para esta Competência. \r\n"
                             "Portanto esta opção não pode ser utilizada."));
}

TEST_F(TDOVRINLibDb, MarcouSemMovimento)
{
    struct Case
    {
        const char* name;
        QVariant semBeneficiario;
        QVariant semAtualizacao;
        bool marcou;
    };
    // An S in either column is enough, in upper or lower case, and NULL counts as not marked.
    const Case cases[] = {
        {"NoMarks", QStringLiteral("N"), QStringLiteral("N"), false},
        {"Nulls", QVariant(), QVariant(), false},
        {"LowerCase", QStringLiteral("s"), QStringLiteral("N"), true},
        {"OnlyNoBeneficiaries", QStringLiteral("S"), QVariant(), true},
        {"NoUpdate", QStringLiteral("N"), QStringLiteral("S"), true},
    };
    // Rows of other operators and competences never answer for the working one.
    addOperadora(QStringLiteral("5711"), QStringLiteral("202402"), QStringLiteral("S"), QStringLiteral("S"));
    addOperadora(QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("S"), QStringLiteral("S"));
    // Both rows stored so far carry S in both columns, and still the answer is false: 5711 is not
    // taken for 005711, nor 202401 for 202402.
    EXPECT_FALSE(TDOVRINLib::MarcouSemMovimento(par));   // no row for the working competence
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the row of the working pair. The delete names the competence too, so
        // the row of 202401 survives for the check after the loop.
        exec(QStringLiteral("delete from Operadora where ID_OPERADORA = '005711' and ID_TRIMESTRE = '202402'"));
        addOperadora(QStringLiteral("005711"), QStringLiteral("202402"), c.semBeneficiario, c.semAtualizacao);
        EXPECT_EQ(TDOVRINLib::MarcouSemMovimento(par), c.marcou);
    }
    // Given a pair, that pair's row answers.
    EXPECT_TRUE(TDOVRINLib::MarcouSemMovimento(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")}));
    // A pair without a row answers false and raises nothing.
    EXPECT_FALSE(TDOVRINLib::MarcouSemMovimento(TParTrabalho{QStringLiteral("005711"), QStringLiteral("209912")}));
}

TEST_F(TDOVRINLibDb, LimparTabelaErros)
{
    exec(QStringLiteral("insert into Importa (IMPORTAID, LINHA, NOME) values (1, 2, 'ANA')"));
    exec(QStringLiteral("insert into Importa (IMPORTAID, LINHA, NOME) values (2, 3, 'RUI')"));
    exec(QStringLiteral("insert into ImportaErro (IMPORTAERROID, IMPORTAID, ERROID) values (1, 1, '0101')"));
    // This critique belongs to no imported row, so it would be left behind by a delete that went
    // through the ids of Importa.
    exec(QStringLiteral("insert into ImportaErro (IMPORTAERROID, IMPORTAID, ERROID) values (2, NULL, '0000')"));
    // The call empties the imported rows as well as their errors, more than its name says.
    TDOVRINLib::LimparTabelaErros();
    EXPECT_EQ(count(QStringLiteral("Importa")), 0);
    EXPECT_EQ(count(QStringLiteral("ImportaErro")), 0);
}

TEST_F(TDOVRINLibDb, DatabaseFailureRaises)
{
    // With the connection closed both calls have to raise. A plain false from MarcouSemMovimento
    // would be read as an operator that had marked nothing.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    EXPECT_THROW(TDOVRINLib::MarcouSemMovimento(par), EKVDatabaseError);
    EXPECT_THROW(TDOVRINLib::LimparTabelaErros(), EKVDatabaseError);
}

namespace {

// The rows of a look-up, each as its columns' values joined by "|", in the look-up's order.
QStringList rowsOf(const TDOVRINPesquisa& p)
{
    // Passing false leaves the query closed, because the parameters have to be set before Open().
    auto query = KVData::CreateQuery(p.SQL, false);
    for (auto it = p.Parametros.cbegin(); it != p.Parametros.cend(); ++it)
        query->SetParam(it.key(), it.value());
    query->Open();
    QStringList rows;
    for (; !query->Eof(); query->Next()) {
        QStringList values;
        // An entry of Colunas may carry more after a semicolon; the column name is the part before
        // it. Values are trimmed so that padding blanks do not count in the comparison.
        for (const QString& coluna : p.Colunas)
            values << query->FieldAsString(coluna.section(QLatin1Char(';'), 0, 0)).trimmed();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST_F(TDOVRINLibDb, PesquisasDeBeneficiariosEPlanos)
{
    int id = 0;
    // Row ids follow the order of the calls: B2 gets 1, B1 gets 2, B3 gets 3 and X1 gets 4. The
    // order expected of the two MARIA SILVA rests on this, so the calls below must not be
    // rearranged.
    const auto benef = [&](const char* operadora, const char* codigo, const char* nome, const char* cco,
                           const char* situacao) {
        exec(QStringLiteral("insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, "
                            "CCO, SITUACAO) values (?, ?, ?, ?, ?, ?)"),
             {++id, QString::fromLatin1(operadora), QString::fromLatin1(codigo), QString::fromUtf8(nome),
              QString::fromLatin1(cco), QString::fromLatin1(situacao)});
    };
    benef("005711", "B2", "MARIA SILVA", "000000000002", "1");
    benef("005711", "B1", "MARIA SILVA", "000000000001", "3");
    benef("005711", "B3", "ANA O'NEIL", "000000000003", "1");
    benef("5711", "X1", "OUTRA OPERADORA", "000000000009", "1");
    // Each text is split at the semicolon into plan type and plan id. P2 is stored before P1, so
    // finding P1 first shows that the look-up sorts.
    for (const char* plano : {"SCPA;P2", "SCPA;P1", "RPS;123456789"})
        exec(QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO) values (?, ?, ?)"),
             {QStringLiteral("005711"), QString::fromLatin1(plano).section(QLatin1Char(';'), 0, 0),
              QString::fromLatin1(plano).section(QLatin1Char(';'), 1, 1)});
    exec(QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO) values ('5711', 'SCPA', 'P0')"));

    const TDOVRINPesquisa todos = TDOVRINLib::PesquisaBeneficiarios(par);
    EXPECT_EQ(todos.Titulo, QStringLiteral("Beneficiários ANS"));
    EXPECT_EQ(todos.CampoPesquisa, QStringLiteral("Nome"));
    // Homonyms in the order of their row ids (B2 was stored first).
    EXPECT_EQ(rowsOf(todos), (QStringList{QStringLiteral("B3|000000000003|ANA O'NEIL"),
                                          QStringLiteral("B2|000000000002|MARIA SILVA"),
                                          QStringLiteral("B1|000000000001|MARIA SILVA")}));
    // The keyed form lists the same rows in the same order, the key kept hidden.
    EXPECT_EQ(todos.Consulta.SQL().join(QLatin1Char(' ')), todos.SQL);
    // Ending the order on the row id settles ties between equal names, so the list comes out the
    // same on each run.
    EXPECT_EQ(todos.Consulta.Ordem.last().Coluna, QStringLiteral("BeneficiarioID"));
    // ComoPesquisa() turns the look-up into the form a search window takes: the title gets a
    // prefix, and the key goes to CampoRetorno instead of counting among the three columns.
    // Grande() is true for beneficiaries and false for municipalities.
    const TKVPesquisa pesquisa = TDOVRINLib::ComoPesquisa(todos);
    EXPECT_EQ(pesquisa.Titulo, QStringLiteral("Pesquisar - Beneficiários ANS"));
    EXPECT_TRUE(pesquisa.Grande());
    EXPECT_EQ(pesquisa.CampoRetorno, QStringLiteral("id_Beneficiario"));
    ASSERT_EQ(pesquisa.Colunas.size(), 3u);
    EXPECT_EQ(pesquisa.Colunas.at(2).Titulo, QStringLiteral("Nome"));
    EXPECT_FALSE(TDOVRINLib::ComoPesquisa(TDOVRINLib::PesquisaMunicipio()).Grande());
    EXPECT_EQ(TDOVRINLib::PesquisaBeneficiariosAtivos(par).Titulo, QStringLiteral("Beneficiários Ativos"));
    // B1 was stored with SITUACAO 3, so it is missing here and is the only row of the inactive
    // list below.
    EXPECT_EQ(rowsOf(TDOVRINLib::PesquisaBeneficiariosAtivos(par)),
              (QStringList{QStringLiteral("B3|000000000003|ANA O'NEIL"), QStringLiteral("B2|000000000002|MARIA SILVA")}));
    EXPECT_EQ(rowsOf(TDOVRINLib::PesquisaBeneficiariosInativos(par)),
              (QStringList{QStringLiteral("B1|000000000001|MARIA SILVA")}));

    const TDOVRINPesquisa planos = TDOVRINLib::PesquisaTipoPlano(QStringLiteral("SCPA"), par);
    EXPECT_EQ(planos.Titulo, QStringLiteral("Tipo de Plano"));
    EXPECT_EQ(rowsOf(planos), (QStringList{QStringLiteral("SCPA|P1"), QStringLiteral("SCPA|P2")}));
    // The plan type travels bound: a quote in it is data, not SQL.
    EXPECT_EQ(rowsOf(TDOVRINLib::PesquisaTipoPlano(QStringLiteral("SCPA' or '1'='1"), par)), QStringList());
    // Given a pair, the look-ups list that operator's rows.
    const TParTrabalho outra{QStringLiteral("5711"), QStringLiteral("202402")};
    EXPECT_EQ(rowsOf(TDOVRINLib::PesquisaBeneficiarios(outra)), QStringList{QStringLiteral("X1|000000000009|OUTRA OPERADORA")});
    // P0 was stored for 5711 alone; it is absent from the list of 005711 above and is the only row
    // here.
    EXPECT_EQ(rowsOf(TDOVRINLib::PesquisaTipoPlano(QStringLiteral("SCPA"), outra)), QStringList{QStringLiteral("SCPA|P0")});
}

TEST_F(TDOVRINLibDb, PesquisasDeTabelas)
{
    const TDOVRINPesquisa municipios = TDOVRINLib::PesquisaMunicipio();
    EXPECT_EQ(municipios.Titulo, QStringLiteral("Município"));
    const QStringList rows = rowsOf(municipios);
    // Every municipality of a state, by its six-digit code; the placeholder row without a state
    // is not offered.
    EXPECT_EQ(rows.size(), count(QStringLiteral("TB_MUNICIPIO")) - 1);
    EXPECT_TRUE(rows.contains(QStringLiteral("110001|Alta Floresta D'Oeste|RO")));
    EXPECT_FALSE(rows.contains(QStringLiteral("0|Null|")));

    const TDOVRINPesquisa motivos = TDOVRINLib::PesquisaMotivoCancelamento();
    EXPECT_EQ(motivos.Titulo, QStringLiteral("Motivo de Cancelaento"));
    const QStringList motivosRows = rowsOf(motivos);
    // Asserted because first() must not be called on an empty list.
    ASSERT_FALSE(motivosRows.isEmpty());
    EXPECT_EQ(motivosRows.first(), QStringLiteral("0|Motivo Cancelamento Inválido"));
}

TEST_F(TDOVRINLibDb, GetInsertMovimento)
{
    // Fields not set here keep the defaults of the model, which is how the test sees what the
    // insert does with an unset integer, text or date.
    TMovimentoModel m;
    m.MovimentoID = 7;
    m.ID_OPERADORA = QStringLiteral("005711");
    m.ID_TRIMESTRE = QStringLiteral("202402");
    m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
    m.NOME = QStringLiteral("ANA D'ÁVILA");
    m.NOME_MAE_BENEFICIARIO = QStringLiteral("   ");   // blank: left out
    m.DATA_NASCIMENTO = d(1990, 2, 28);
    m.ID_MUNICIPIO = 355030;
    m.TemErro = QStringLiteral("I");

    const TDOVRINComando insert = TDOVRINLib::GetInsertMovimento(m);
    const QStringList linhas = insert.SQL.split(QStringLiteral("\r\n"));
    const int values = linhas.indexOf(QStringLiteral(") values ("));
    // indexOf() gives -1 when the line is missing, and the positions computed from it below would
    // then mean nothing.
    ASSERT_GT(values, 0);
    const QStringList colunas = linhas.mid(1, values - 1);
    EXPECT_EQ(linhas.first(), QStringLiteral("INSERT INTO Movimento ("));
    EXPECT_EQ(linhas.last(), QStringLiteral(")"));
    // Model order; integers always, texts and dates only with a value; no comma after the last.
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("movimentoid,"), QStringLiteral("id_operadora,"),
                                    QStringLiteral("id_trimestre,"), QStringLiteral("id_tipo_movimento,"),
                                    QStringLiteral("nome,"), QStringLiteral("data_nascimento,"),
                                    QStringLiteral("id_municipio,"), QStringLiteral("id_municipio_residencia,"),
                                    QStringLiteral("id_relacao_dependencia,"), QStringLiteral("tipo_contratacao,"),
                                    QStringLiteral("id_motivo_cancelamento,"), QStringLiteral("temerro")}));
    // A parameter is named after its column with a p in front and stands in the same order, so the
    // first is at 14 and the last, without a comma, at 25.
    EXPECT_EQ(linhas.at(values + 1), QStringLiteral(":pmovimentoid,"));
    EXPECT_EQ(linhas.at(linhas.size() - 2), QStringLiteral(":ptemerro"));
    EXPECT_FALSE(insert.SQL.contains(QStringLiteral("data_reativacao")));
    EXPECT_FALSE(insert.SQL.contains(QStringLiteral("ÁVILA")));   // values never enter the text

    addOperadora(QStringLiteral("005711"), QStringLiteral("202402"), QVariant(), QVariant());
    auto query = KVData::CreateQuery(insert.SQL, false);
    // The statement is also run with its own parameters, which proves that names in the text and
    // keys in the map agree and that the apostrophe in the name arrives unharmed.
    for (auto it = insert.Parametros.cbegin(); it != insert.Parametros.cend(); ++it)
        query->SetParam(it.key(), it.value());
    ASSERT_NO_THROW(query->ExecSQL());
    // Passing true opens the query at once, so it is read without a call to Open().
    auto read = KVData::CreateQuery(QStringLiteral("select * from Movimento where MovimentoID = 7"), true);
    ASSERT_FALSE(read->Eof());
    EXPECT_EQ(read->FieldAsString(QStringLiteral("NOME")), QStringLiteral("ANA D'ÁVILA"));
    EXPECT_EQ(read->FieldAsDate(QStringLiteral("DATA_NASCIMENTO")), d(1990, 2, 28));
    // The blank name was left out of the insert, so the column holds NULL and not three spaces.
    EXPECT_TRUE(read->FieldIsNull(QStringLiteral("NOME_MAE_BENEFICIARIO")));
    EXPECT_TRUE(read->FieldIsNull(QStringLiteral("DATA_REATIVACAO")));
    EXPECT_EQ(read->FieldAsInteger(QStringLiteral("ID_MUNICIPIO")), 355030);
}
