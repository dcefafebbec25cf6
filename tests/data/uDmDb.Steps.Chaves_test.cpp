/*
 * Runs the schema upgrade against temporary Firebird files and checks the keys, the foreign key,
 * the indexes and the password protection it leaves behind. The fixture creates a database from
 * the template and makes it the default connection, which the helpers reach through the
 * TKVDBConnection singleton and the upgrade works on. One test upgrades that new database; the
 * others first call Antigo to turn an upgraded one back to an earlier stamp, add awkward rows and
 * upgrade again. Results are read from the system tables, the data, the upgrade's log and the
 * inserts the engine refuses.
 */
#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KVTestDatabase.h"
#include "Opcao.Senha.h"
#include "uDmDb.Steps.h"
#include "uDmDb.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Counts the upgrade's progress notices.
class TContador : public IObserver
{
public:
    // Keeps the texts in order of arrival, so a test can check both how many notices came and
    // which was the first.
    void Update(TSubject* s) override { textos << s->SubjectInfo().VarText; }
    bool UserCanceled() const override { return false; }
    QStringList textos;
};

class UpgradeKeysTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a database
    // that was not created. TearDown still runs in that case.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("chaves.fdb"));
        QString cls, msg;
        ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path, &cls, &msg)) << msg.toStdString();
        KVTestDatabase::ConnectDefaultTo(path);
    }
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    // Binds the values to the question marks in order and returns false when the engine refuses
    // the statement. It records no failure itself, because several tests expect the refusal.
    bool Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    }
    QStringList Column(const QString& sql)
    {
        QStringList values;
        QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. A query that fails
        // therefore marks the test as failed and yields an empty list.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    // The name must be given in capitals: Firebird stores unquoted names that way and the
    // comparison is case sensitive.
    bool HasIndex(const QString& name)
    {
        return !Column(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'").arg(name)).isEmpty();
    }
    // A database upgraded to the end, then turned back to what an older release left: stamped
    // with that version, without the keys and indexes of the later steps.
    void Antigo(const QString& versao)
    {
        // The upgrade has to run first, because the drops below need the indexes and the
        // constraint to exist, and each drop is asserted.
        Tdmdb dm;
        dm.DatabaseUpdate();
        for (const char* i : {"UK_OPCAO_PAR", "UK_OPERADORAOPCAO", "IDX_MOVIMENTOERRO_MOVIMENTOID",
                              "IDX_RPX_REJEITADOS_ERRO_ID", "IDX_BENEFICIARIO_NOME", "IDX_BENEFICIARIO_NOME_DESC",
                              "IDX_BENEFICIARIO_ID_DESC", "IDX_BENEFICIARIO_ANS_NOME", "IDX_BENEFICIARIO_ANS_NOME_DESC",
                              "IDX_BENEFICIARIO_ANS_ID_DESC"})
            ASSERT_TRUE(Exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i)))) << i;
        // A foreign key is a constraint and its index cannot be dropped by itself, so it goes by
        // ALTER TABLE and not in the loop above.
        ASSERT_TRUE(Exec(QStringLiteral("ALTER TABLE IMPORTAERRO DROP CONSTRAINT FK_IMPORTAERRO")));
        // The stamp goes last, once the schema is turned back. It is what makes the next
        // DatabaseUpdate choose the steps above versao again.
        ASSERT_TRUE(Exec(QStringLiteral("UPDATE DBINFO SET VERSION = ?"), {versao}));
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

// A new database ends with the keys the entity operations rely on, the foreign key of the
// rejected lines and the indexes of the lookups and list pages, telling its progress.
TEST_F(UpgradeKeysTest, ANewDatabaseGetsTheKeysAndIndexes)
{
    Tdmdb dm;
    TContador contador;
    // The observer must be attached before DatabaseUpdate, or the first notices, which are checked
    // below, would be missed.
    dm.Progresso().AddObserver(&contador);
    dm.DatabaseUpdate();
    EXPECT_TRUE(dm.UpdateLog().isEmpty()) << dm.UpdateLog().join('\n').toStdString();
    EXPECT_GE(contador.textos.size(), 9);
    EXPECT_TRUE(contador.textos.first().startsWith(QStringLiteral("Criando o índice"))) << contador.textos.first().toStdString();

    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO Opcao (ID_OPERADORA, ID_TRIMESTRE) VALUES ('005711', '202401')")));
    // The key covers the pair: the same operator and quarter are refused a second time, while the
    // next line's other quarter, 202402, is accepted.
    EXPECT_FALSE(Exec(QStringLiteral("INSERT INTO Opcao (ID_OPERADORA, ID_TRIMESTRE) VALUES ('005711', '202401')")));
    EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO Opcao (ID_OPERADORA, ID_TRIMESTRE) VALUES ('005711', '202402')")));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO OperadoraOpcao (OPERADORAID, VERIFICARBASEANS) VALUES ('005711', 'S')")));
    // Here the key is the operator alone, so a different VERIFICARBASEANS does not make the row
    // acceptable.
    EXPECT_FALSE(Exec(QStringLiteral("INSERT INTO OperadoraOpcao (OPERADORAID, VERIFICARBASEANS) VALUES ('005711', 'N')")));

    // a rejected line's critiques need their line, and go with it
    EXPECT_FALSE(Exec(QStringLiteral("INSERT INTO ImportaErro (IMPORTAERROID, IMPORTAID, ERROID) VALUES (1, 77, '0101')")));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO Importa (IMPORTAID, LINHA) VALUES (77, 1)")));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO ImportaErro (IMPORTAERROID, IMPORTAID, ERROID) VALUES (1, 77, '0101')")));
    // Deletes the parent only; the count of zero that follows comes from the foreign key's
    // cascade.
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM Importa")));
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM ImportaErro")), QStringList{"0"});

    for (const char* i : {"IDX_MOVIMENTOERRO_MOVIMENTOID", "IDX_RPX_REJEITADOS_ERRO_ID", "IDX_BENEFICIARIO_NOME",
                          "IDX_BENEFICIARIO_NOME_DESC", "IDX_BENEFICIARIO_ID_DESC", "IDX_BENEFICIARIO_ANS_NOME",
                          "IDX_BENEFICIARIO_ANS_NOME_DESC", "IDX_BENEFICIARIO_ANS_ID_DESC"}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasIndex(QLatin1String(i)));
    }
    // RDB$INDEX_TYPE is 1 for a descending index, so this checks the direction as well as the
    // presence.
    EXPECT_EQ(Column(QStringLiteral("SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_BENEFICIARIO_ID_DESC'")),
              QStringList{"1"});
}

// Repeated rows are the user's data: the upgrade keeps them, goes without the key and does not
// fail; the settings row start-up read first keeps its mark.
TEST_F(UpgradeKeysTest, RepeatedRowsAreKeptAndTheUpgradeGoesOn)
{
    Antigo(QStringLiteral("1.7.0.2"));
    // Two rows for the same pair, both with OPCAOID 1. They can be inserted because Antigo dropped
    // UK_OPCAO_PAR, and they stop that unique index from being made again.
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO Opcao (ID_OPERADORA, ID_TRIMESTRE, OPCAOID, TEMA) VALUES ('005711', '202401', 1, 'A')")));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO Opcao (ID_OPERADORA, ID_TRIMESTRE, OPCAOID, TEMA) VALUES ('005711', '202401', 1, 'B')")));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO OperadoraOpcao (OPERADORAID) VALUES ('300001')")));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO OperadoraOpcao (OPERADORAID) VALUES ('300002')")));
    // No Importa row has the id 99, so this orphan makes the engine refuse the foreign key. The
    // row must still be there afterwards.
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO ImportaErro (IMPORTAERROID, IMPORTAID, ERROID) VALUES (1, 99, '0101')")));
    Tdmdb dm;
    ASSERT_NO_THROW(dm.DatabaseUpdate());
    EXPECT_EQ(dm.StepsRun(), DBUpgradeStepsAfter(QStringLiteral("1.7.0.2")));
    // TEMA and OPCAOID are joined to show which row kept the mark: A stays at 1 and B, inserted
    // second, goes to 0.
    EXPECT_EQ(Column(QStringLiteral("SELECT TEMA || OPCAOID FROM Opcao")), (QStringList{"A1", "B0"}));
    EXPECT_FALSE(HasIndex(QStringLiteral("UK_OPCAO_PAR")));
    EXPECT_TRUE(HasIndex(QStringLiteral("UK_OPERADORAOPCAO")));   // its rows were distinct
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM ImportaErro")), QStringList{"1"});
    // What the upgrade had to leave out is told in its log and not by an exception, so both texts
    // are looked for here.
    const QString log = dm.UpdateLog().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("A tabela OPCAO tem linhas repetidas"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("FK_IMPORTAERRO não foi criada"))) << log.toStdString();
    EXPECT_TRUE(HasIndex(QStringLiteral("IDX_BENEFICIARIO_NOME")));
    // The version reaches the last step even though one key and the foreign key were left out, so
    // the next opening does not try those steps again.
    TKVDBUpdate update;
    EXPECT_EQ(update.GetDBVersion(), DBUpgradeStepsAfter(QStringLiteral("1.7.0.2")).last());
}

// Passwords an earlier release stored in clear text are protected by the upgrade, whether the
// database comes before the step that widened their columns or after it.
TEST_F(UpgradeKeysTest, ClearTextPasswordsAreProtected)
{
    for (const QString& versao : {QStringLiteral("1.7.0.1"), QStringLiteral("1.7.0.2")}) {
        SCOPED_TRACE(versao.toStdString());
        Antigo(versao);
        // Removes the row of the previous pass. Antigo dropped the unique index, so a second row
        // would be accepted and the SELECT below might read the old one.
        ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM Opcao")));
        // The doubled quote is SQL escaping: the stored password is ans'123, whose quote must
        // survive being protected and read back.
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO Opcao (ID_OPERADORA, ID_TRIMESTRE, SENHA_ANS, SMTPSENHA, PROXYSENHA) "
                                        "VALUES ('005711', '202401', 'ans''123', 'smtp-segredo', '')")));
        Tdmdb dm;
        dm.DatabaseUpdate();
        QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT SENHA_ANS, SMTPSENHA, PROXYSENHA FROM Opcao")) && q.next());
        // Checks the stored form first and then the text Ler gives back, so a password left in
        // clear text fails even if Ler would return it as it is.
        EXPECT_TRUE(TOpcaoSenha::Protegida(q.value(0).toString()));
        EXPECT_EQ(TOpcaoSenha::Ler(q.value(0).toString()), QStringLiteral("ans'123"));
        EXPECT_EQ(TOpcaoSenha::Ler(q.value(1).toString()), QStringLiteral("smtp-segredo"));
        EXPECT_EQ(q.value(2).toString(), QString());   // an empty password stays empty
        // The log may be shown or kept, so a piece of the SMTP password is searched for in it.
        EXPECT_FALSE(dm.UpdateLog().join('\n').contains(QStringLiteral("segredo")));
    }
}
