#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.CatalogoErro.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KVTestDatabase.h"
#include "KVTestSupport.h"
#include "uDmDb.Steps.h"
#include "uDmDb.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Steps added after the release's last one (1.7.0.1) by later changes of the schema.
QStringList LaterSteps()
{
    // Kept as a computed list, so a new step added at the end does not require changing the tests
    // below.
    return DBUpgradeStepsAfter(QStringLiteral("1.7.0.1"));
}

// Gives each test its own database file, with Column, Count, Exec and HasColumn reading or
// changing it through the shared connection.
class NewDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("novo.fdb"));
        QString cls, msg;
        ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path, &cls, &msg)) << msg.toStdString();
        KVTestDatabase::ConnectDefaultTo(path);
        // The handler is set through a static call and captures this fixture, so TearDown has to
        // clear it before the object goes away.
        TKVDBUpdate::SetScriptErrorHandler([this](const QString& m) { reports << m; });
    }
    void TearDown() override
    {
        TKVDBUpdate::SetScriptErrorHandler({});
        // Disconnects before the temporary folder is destroyed with the fixture, because the open
        // file lies inside it.
        TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    }
    // QSqlDatabase is a handle: the copy returned here refers to the same connection.
    QSqlDatabase Db() { return TKVDBConnection::GetInstance()->GetConnection()->Database(); }
    QStringList Column(const QString& sql)
    {
        QStringList values;
        QSqlQuery q(Db());
        // EXPECT is used because the function returns a value. A failed query is reported with its
        // SQL and the engine's message, and the list stays empty.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    // A failed query gives no first value, and the empty text converts to 0. Column has by then
    // marked the test as failed, so that 0 does not pass unnoticed.
    int Count(const QString& table) { return Column(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt(); }
    bool Exec(const QString& sql)
    {
        QSqlQuery q(Db());
        return q.exec(sql);
    }
    // Both names must be in capitals, as the catalogue keeps them, and are placed straight in the
    // SQL.
    bool HasColumn(const QString& table, const QString& column)
    {
        return !Column(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                      "AND RDB$FIELD_NAME = '%2'")
                           .arg(table, column))
                    .isEmpty();
    }

    QTemporaryDir dir;
    QString path;
    QStringList reports;
};

TEST_F(NewDatabaseTest, IsTheTemplateByteForByteAtVersion1596WithoutKey)
{
    // an attachment rewrites the header page: compare a copy never opened
    const QString fresh = QDir(dir.path()).filePath(QStringLiteral("fresh.fdb"));
    // The second file is created but not connected to, so its bytes can be compared with the
    // template's.
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(fresh));
    EXPECT_EQ(kvtest::readFile(fresh), KVDBTemplate::Bytes());
    EXPECT_EQ(QFileInfo(fresh).size(), KVDBTemplate::Bytes().size());
    EXPECT_TRUE(QFileInfo(fresh).isWritable());
    // No .tmp file may remain beside the database once it has been created.
    EXPECT_FALSE(QFileInfo::exists(fresh + QStringLiteral(".tmp")));
    TKVDBUpdate update;
    EXPECT_EQ(update.GetDBVersion(), QStringLiteral("1.5.9.6"));
    EXPECT_EQ(update.GetAppKey(), QString());
    // The number of errors before the upgrade; after the steps it is 223, as a later test checks.
    EXPECT_EQ(Count(QStringLiteral("Erro")), 218);
    EXPECT_TRUE(HasColumn(QStringLiteral("MOVIMENTO"), QStringLiteral("TEMERRO")));
    // OPCAOID is added by the upgrade, so its absence shows that the template has not been
    // upgraded yet.
    EXPECT_FALSE(HasColumn(QStringLiteral("OPCAO"), QStringLiteral("OPCAOID")));
}

TEST_F(NewDatabaseTest, SeedRowsPerTable)
{
    // The code tables come filled, while the tables for the user's own data start empty; DBINFO
    // has its single version row.
    const struct
    {
        const char* table;
        int rows;
    } cases[] = {{"TB_Sexo", 2},        {"TB_TIPO_MOVIMENTO", 5}, {"TB_RELACAO_DEPENDENCIA", 7},
                 {"TB_MOTIVO_CANCELAMENTO", 10}, {"TB_UF", 27}, {"TB_MUNICIPIO", 5599},
                 {"DBINFO", 1},         {"Beneficiario", 0},      {"Movimento", 0},
                 {"Opcao", 0},          {"Operadora", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(Count(QString::fromLatin1(c.table)), c.rows);
    }
    EXPECT_EQ(Column("SELECT DESCRICAO || '/' || ID_UF FROM TB_MUNICIPIO WHERE ID_MUNICIPIO = 110001"),
              QStringList{"Alta Floresta D'Oeste/RO"});
    EXPECT_EQ(Column("SELECT DESCRICAO || '/' || ID_UF FROM TB_MUNICIPIO WHERE ID_MUNICIPIO = 530010"),
              QStringList{"Brasília/DF"});
    EXPECT_EQ(Column("SELECT DESCRICAO FROM TB_MUNICIPIO WHERE ID_MUNICIPIO = 110000"),
              QStringList{"Município ignorado - RO"});
    // One row for each state but one: there are 27 in TB_UF and 26 here. The one without is DF,
    // whose 530000 is checked next to be absent.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM TB_MUNICIPIO WHERE DESCRICAO LIKE 'Município ignorado - %'"),
              QStringList{"26"});
    EXPECT_TRUE(Column("SELECT 1 FROM TB_MUNICIPIO WHERE ID_MUNICIPIO = 530000").isEmpty());
    EXPECT_EQ(Column("SELECT DESCRICAO || '/' || ID_UF FROM TB_MUNICIPIO WHERE ID_MUNICIPIO = 200010"),
              QStringList{"Fernando de Noronha/PE"});
    // COALESCE is needed because joining NULL to a text gives NULL in SQL. The description is
    // really the word Null, and the state after the slash is empty.
    EXPECT_EQ(Column("SELECT DESCRICAO || '/' || COALESCE(ID_UF, '') FROM TB_MUNICIPIO WHERE ID_MUNICIPIO = 0"),
              QStringList{"Null/"});
    EXPECT_EQ(Column("SELECT DESCRICAO FROM TB_UF WHERE ID_UF = 'MT'"), QStringList{"Mago Grosso"});
    EXPECT_EQ(Column("SELECT DESCRICAO FROM TB_RELACAO_DEPENDENCIA WHERE ID_RELACAO_DEPENDENCIA = 0"),
              QStringList{"Código Relação de Dependência Inválido"});
}

TEST_F(NewDatabaseTest, FirstOpenRunsTheLaterStepsAndSecondOpenRunsNone)
{
    Tdmdb dm;
    dm.DatabaseUpdate();
    EXPECT_EQ(dm.StepsRun(), (QStringList{"1.6.0.0", "1.6.1.0", "1.6.2.0", "1.6.3.0", "1.6.4.0", "1.6.5.0", "1.6.6.0",
                                          "1.6.8.0", "1.6.9.0", "1.7.0.0", "1.7.0.1"}
                              + LaterSteps()));
    EXPECT_TRUE(dm.UpdateLog().isEmpty()) << dm.UpdateLog().join('\n').toStdString();
    // Script errors reach the handler set in SetUp, a separate path from UpdateLog, so both have
    // to be empty.
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    {
        // The block ends this object before the second upgrade begins.
        TKVDBUpdate update;
        EXPECT_EQ(update.GetDBVersion(), LaterSteps().isEmpty() ? QStringLiteral("1.7.0.1") : LaterSteps().last());
        EXPECT_EQ(update.GetAppKey(), QStringLiteral("dovrin"));
    }
    // Five more than the 218 of the template.
    EXPECT_EQ(Count(QStringLiteral("Erro")), 223);
    // The trailing blanks belong to the stored text and are compared too.
    EXPECT_EQ(Column("SELECT MSGERRO FROM ERRO WHERE ERROID = '9832'"),
              QStringList{"CEI Empresa Contratante divergente          "});
    EXPECT_EQ(Column("SELECT CAMPO FROM ERRO WHERE ERROID = '4205'"), QStringList{"CAEPF Empresa Contratante"});
    for (const char* t : {"BENEFICIARIO", "BENEFICIARIO_ANS", "MOVIMENTO"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(HasColumn(QLatin1String(t), QStringLiteral("CAEPFEMPRESACONTRATANTE")));
        EXPECT_TRUE(HasColumn(QLatin1String(t), QStringLiteral("STATUS_VALIDACAO")));
    }
    EXPECT_TRUE(HasColumn(QStringLiteral("OPCAO"), QStringLiteral("VALIDAXMLGERACAO")));
    EXPECT_TRUE(HasColumn(QStringLiteral("OPCAO"), QStringLiteral("OPCAOID")));
    // MOVIMENTO_IDX3 must not exist once the steps have run.
    EXPECT_TRUE(Column("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'MOVIMENTO_IDX3'").isEmpty());
    // the last columns of the register are in their final order
    EXPECT_EQ(Column("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'BENEFICIARIO' "
                     "ORDER BY RDB$FIELD_POSITION DESC ROWS 3"),
              (QStringList{"STATUS_VALIDACAO", "CAEPFEMPRESACONTRATANTE", "TEMERRO"}));

    Tdmdb again;
    // A new object reads the version the first run stamped and finds no step above it.
    again.DatabaseUpdate();
    EXPECT_TRUE(again.StepsRun().isEmpty());
}

TEST_F(NewDatabaseTest, ForeignKeysHold)
{
    Tdmdb dm;
    dm.DatabaseUpdate();
    EXPECT_FALSE(Exec("INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_SEXO) VALUES (1, '123456', '2')"));
    // A NULL is not checked by a foreign key, so a beneficiary without a sex is accepted while the
    // code '2' above is refused.
    EXPECT_TRUE(Exec("INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_SEXO) VALUES (2, '123456', NULL)"));
    // Refused because the operator and quarter have no row in Operadora yet. The same statement
    // succeeds below once the row is there.
    EXPECT_FALSE(Exec("INSERT INTO Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE) VALUES (1, '123456', '202401')"));
    ASSERT_TRUE(Exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE) VALUES ('123456', '202401')"));
    EXPECT_TRUE(Exec("INSERT INTO Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE) VALUES (1, '123456', '202401')"));
    // The movement still refers to the operator, and this key does not cascade, so the delete is
    // refused.
    EXPECT_FALSE(Exec("DELETE FROM Operadora"));

    ASSERT_TRUE(Exec("INSERT INTO RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) VALUES "
                     "('123456', '202401', 'P1')"));
    for (const char* t : {"RPX_INCLUIDOS", "RPX_REJEITADOS", "RPX_REJEITADOS_ERRO", "RPX_CONSOLIDADO_ERRO",
                          "RPX_CONSOLIDADO_PROCESSAMENTO"})
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO %1 (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) VALUES "
                                        "('123456', '202401', 'P1')")
                             .arg(QLatin1String(t))))
            << t;
    // Protocol P9 does not exist, so the row is refused, although the operator and quarter are
    // those used above.
    EXPECT_FALSE(Exec("INSERT INTO RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) VALUES "
                      "('123456', '202401', 'P9')"));
    // Unlike the operator, a protocol takes its rows with it: each of the five tables held one row
    // and must now hold none.
    ASSERT_TRUE(Exec("DELETE FROM RPX_PROTOCOLO"));
    for (const char* t : {"RPX_INCLUIDOS", "RPX_REJEITADOS", "RPX_REJEITADOS_ERRO", "RPX_CONSOLIDADO_ERRO",
                          "RPX_CONSOLIDADO_PROCESSAMENTO"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Count(QLatin1String(t)), 0);
    }
}

TEST_F(NewDatabaseTest, OldStoredVersionWithFewerPartsComparesAsFourParts)
{
    ASSERT_TRUE(Exec("UPDATE DBINFO SET VERSION = '1.6.6'"));
    Tdmdb dm;
    dm.DatabaseUpdate();
    EXPECT_EQ(dm.StepsRun(), (QStringList{"1.6.8.0", "1.6.9.0", "1.7.0.0", "1.7.0.1"} + LaterSteps()));
}

TEST_F(NewDatabaseTest, StepWhoseSchemaIsMissingIsNotStamped)
{
    // an Opcao table the step cannot alter: the column it promises never appears
    ASSERT_TRUE(Exec("DROP TABLE Opcao"));
    Tdmdb dm;
    // Written out instead of using EXPECT_THROW because the message is checked as well: it has to
    // name the version and the missing column.
    try {
        dm.DatabaseUpdate();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "A atualização do banco de dados para a versão 1.6.2.0 não foi concluída: falta OPCAO.VALIDAXMLGERACAO.")))
            << e.message().toStdString();
    }
    // StepsRun includes the step that failed, so it tells which steps were started and not which
    // were completed.
    EXPECT_EQ(dm.StepsRun().last(), QStringLiteral("1.6.2.0"));
    // The statement the engine refused is in the log, which gives the cause behind the missing
    // column.
    EXPECT_TRUE(dm.UpdateLog().first().startsWith(QStringLiteral("ALTER TABLE OPCAO ADD VALIDAXMLGERACAO")));
    TKVDBUpdate update;
    EXPECT_EQ(update.GetDBVersion(), QStringLiteral("1.6.1.0"));
}

TEST(DmDb, ContractingTypeTexts)
{
    // The ids 1 to 3 have a text; the values on either side, 0 and 4, and a negative one give an
    // empty text and no error.
    const struct
    {
        int id;
        const char* text;
    } cases[] = {{1, "Individual ou Familiar"}, {2, "Coletivo Empresarial"}, {3, "Coletivo por Adesão"},
                 {0, ""}, {4, ""}, {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Tdmdb::GetDescricaoTipoContratacao(c.id), QString::fromUtf8(c.text));
    }
    Tdmdb dm;
    EXPECT_EQ(dm.NomeTabelaBase(), QStringLiteral("Beneficiario_ans"));
}

TEST_F(NewDatabaseTest, ScriptConnectionWritesIntoTheOpenDatabase)
{
    Tdmdb dm;
    // Sets up the script connection from the default one, so it must be called while the default
    // is connected.
    dm.ConfigurarCopiaConexaoDBConnection();
    ASSERT_TRUE(dm.ConnScript()->Connected());
    QSqlQuery q(dm.ConnScript()->Database());
    ASSERT_TRUE(q.exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE) VALUES ('654321', '202402')"));
    // Count reads through the default connection, so the row written by the script connection is
    // visible outside it.
    EXPECT_EQ(Count(QStringLiteral("Operadora")), 1);
    // The script connection has the same file open, so it is closed before TearDown closes the
    // default one.
    dm.ConnScript()->Disconnect();
}

} // namespace

namespace {

TEST(DmDbPesquisa, DressesTheColumnsAsAsked)
{
    // Each column is described as field;title;mask;width, and the last parts may be missing. The
    // five entries cover an empty mask, a missing part, a full entry, an entry without a field and
    // a width that is not a number.
    const TPesquisaRequest r = Tdmdb::MontarPesquisa(
        {"Operadora", "SELECT 1 FROM RDB$DATABASE", "id_operadora", "nome"},
        {"id_operadora;Código;", "nome;Nome;", "cnpj;CNPJ;x;20", ";Sem campo;;9", "obs;Obs;;largo"});
    EXPECT_EQ(r.Titulo, QStringLiteral("Pesquisar - Operadora"));
    EXPECT_EQ(r.CampoRetorno, QStringLiteral("id_operadora"));
    EXPECT_EQ(r.CampoPesquisa, QStringLiteral("nome"));
    // Four columns from five entries: the one with no field name is dropped, and obs moves up to
    // index 3.
    ASSERT_EQ(r.Colunas.size(), 4u);
    EXPECT_EQ(r.Colunas[0].Titulo, QStringLiteral("Código"));
    EXPECT_TRUE(r.Colunas[1].Mascara.isEmpty());
    // -1 stands for a width that was not given; the obs column gets it too, because largo is not a
    // number.
    EXPECT_EQ(r.Colunas[1].Largura, -1);
    // The x in the third part is not used as the mask itself: the cnpj column gets the full CNPJ
    // mask.
    EXPECT_EQ(r.Colunas[2].Mascara, QStringLiteral("##.###.###/####-##;0; "));
    EXPECT_EQ(r.Colunas[2].Largura, 20);
    EXPECT_EQ(r.Colunas[3].Campo, QStringLiteral("obs"));
    EXPECT_EQ(r.Colunas[3].Largura, -1);
}

TEST_F(NewDatabaseTest, OperatorLookupListsEachOperatorOnceAndReturnsTheChoice)
{
    // Operator 1 has the same name in both quarters and is listed once. Operator 2 has the names A
    // and C and is listed under each, so four rows give three lines.
    ASSERT_TRUE(Exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES ('1', '202401', 'B', 'x')"));
    ASSERT_TRUE(Exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES ('1', '202402', 'B', 'x')"));
    ASSERT_TRUE(Exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES ('2', '202401', 'A', 'y')"));
    ASSERT_TRUE(Exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES ('2', '202402', 'C', 'y')"));
    Tdmdb dm;
    // With no presenter set there is nobody to choose, and the result is empty.
    EXPECT_EQ(dm.Pesquisa_Operadora(), QString());
    QStringList listed;
    // Stands in for the search window: it runs the request's SQL to record what would be listed
    // and answers with operator 2, which Pesquisa_Operadora must return.
    Tdmdb::SetPesquisaPresenter([&](const TPesquisaRequest& r) {
        listed = Column("SELECT id_operadora || nome FROM (" + r.SQL + ")");
        return QStringLiteral("2");
    });
    EXPECT_EQ(dm.Pesquisa_Operadora(), QStringLiteral("2"));
    // The presenter is static and refers to local variables of this test, so it is cleared before
    // they go out of scope.
    Tdmdb::SetPesquisaPresenter({});
    // The lines come in order of name, A, B, C, and not of operator.
    EXPECT_EQ(listed, (QStringList{"2A", "1B", "2C"}));
}

} // namespace

namespace {

TEST(DmDbVersaoAntiga, EmptyTableGetsZeroAndMissingTableStopsTheUpgrade)
{
    KVTestDatabase db;
    ASSERT_TRUE(db.IsValid());
    db.ConnectAsDefault();
    Tdmdb dm;
    // The versao table does not exist yet, so the stored version cannot be read; the error has to
    // come out before any step is started.
    EXPECT_THROW(dm.DatabaseUpdate(), EKVDatabaseError);
    EXPECT_TRUE(dm.StepsRun().isEmpty());
    ASSERT_TRUE(db.Execute("CREATE TABLE versao (versao VARCHAR(10))"));
    // On an empty table the first call answers 0.0.0 and stores a row. The second call must find
    // that row and not add another, which the count of 1 below confirms.
    EXPECT_EQ(dm.GetVersaoAntiga(), QStringLiteral("0.0.0"));
    EXPECT_EQ(dm.GetVersaoAntiga(), QStringLiteral("0.0.0"));
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM versao") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Releases the default connection while db still exists, since db is destroyed when the test
    // ends.
    KVTestDatabase::DisconnectDefault();
}

} // namespace
