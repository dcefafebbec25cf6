#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KVTestSupport.h"
#include "uDmDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

class FBEFixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("banco.fdb"));
        ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path));
        TKVDatabaseServerStruct profile;
        profile.DatabaseProvider = TKVDataDriver::ddFirebird;
        profile.DatabaseName = path;
        profile.Username = QStringLiteral("SYSDBA");
        conn()->Disconnect();
        TKVDBConnection::GetInstance()->AddConnection(profile);
        conn()->Connect();
        Tdmdb().DatabaseUpdate();
        QSqlQuery q(conn()->Database());
        ASSERT_TRUE(q.exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) VALUES ('123456', '202401', 'Ação')"));
        for (int i = 1; i <= 50; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) VALUES "
                                              "(%1, '123456', 'Nome %1')")
                                   .arg(i)));
        ASSERT_TRUE(q.exec("DELETE FROM Beneficiario WHERE BENEFICIARIOID > 40"));
    }
    void TearDown() override { conn()->Disconnect(); }
    static TKVConnection* conn() { return TKVDBConnection::GetInstance()->GetConnection(); }
    QString Value(const QString& sql)
    {
        QSqlQuery q(conn()->Database());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toString();
    }
    QString Script(const QString& name, const QByteArray& body)
    {
        const QString file = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(kvtest::writeFile(file, "#!/bin/sh\n" + body + "\n"));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
    QStringList Leftovers()
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("banco.fdb"));
        names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".sh")); });
        return names;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(FBEFixTest, CompactionKeepsRowsVersionAndReopensTheConnection)
{
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    fix.Compactar(path);
    EXPECT_TRUE(conn()->Connected());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Beneficiario"), QStringLiteral("40"));
    EXPECT_EQ(Value("SELECT NOME FROM Operadora"), QStringLiteral("Ação"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Erro"), QStringLiteral("223"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TB_MUNICIPIO"), QStringLiteral("5599"));
    EXPECT_EQ(Value("SELECT VERSION FROM DBINFO"), TKVDBUpdate().GetDBVersion());
    EXPECT_EQ(Value("SELECT MON$PAGE_SIZE FROM MON$DATABASE"), QStringLiteral("4096"));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(',').toStdString();
    EXPECT_FALSE(fix.GetLog().isEmpty());
}

TEST_F(FBEFixTest, RepairKeepsRows)
{
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    fix.Reparar(path);
    EXPECT_TRUE(conn()->Connected());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Beneficiario"), QStringLiteral("40"));
    EXPECT_EQ(Value("SELECT APPKEY FROM DBINFO"), QStringLiteral("dovrin"));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(',').toStdString();
}

TEST_F(FBEFixTest, FailingToolLeavesTheFileUntouched)
{
    conn()->Disconnect();
    const struct
    {
        const char* name;
        QByteArray body;
        bool compact;
        const char* message;
        bool attaches;   // the real backup attaches to the file, which rewrites its header page
    } cases[] = {
        {"backup.sh", "echo broken; exit 3", true, "A cópia de segurança do banco de dados falhou (código 3).", false},
        {"gfix.sh", "echo broken; exit 1", false, "O reparo do banco de dados falhou (código 1).", false},
        // the backup succeeds, the restore does not: the backup stays beside the database
        {"restore.sh", "for a; do [ \"$a\" = -c ] && { echo no restore; exit 2; }; done; exec /usr/bin/gbak \"$@\"",
         true, "A restauração do banco de dados falhou (código 2).", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = kvtest::readFile(path);
        ASSERT_FALSE(before.isEmpty());
        TKVFBEFix fix;
        fix.SetDBConnection(conn());
        const QString tool = Script(QString::fromLatin1(c.name), c.body);
        if (c.compact)
            fix.SetGBakPath(tool);
        else
            fix.SetGFixPath(tool);
        try {
            c.compact ? fix.Compactar(path) : fix.Reparar(path);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_TRUE(fix.GetLog().contains(QStringLiteral("O banco de dados original não foi alterado.")));
        EXPECT_FALSE(conn()->Connected());
        if (!c.attaches)
            EXPECT_EQ(kvtest::readFile(path), before);
        else
            EXPECT_EQ(kvtest::readFile(path).size(), before.size());
    }
    conn()->Connect();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Beneficiario"), QStringLiteral("40"));
    const QStringList left = Leftovers();
    ASSERT_EQ(left.size(), 1) << left.join(',').toStdString();
    EXPECT_TRUE(left.first().endsWith(QLatin1String(".bk")));
}

TEST_F(FBEFixTest, MissingToolsGiveTheirMessages)
{
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    fix.SetGBakPath(QDir(dir.path()).filePath(QStringLiteral("gbak")));
    fix.SetGFixPath(QDir(dir.path()).filePath(QStringLiteral("gfix")));
    const struct
    {
        bool compact;
        const char* message;
    } cases[] = {
        {true, "Não é possível efetuar essa operação pois você nao possui o arquivo GBak.exe"},
        {false, "Não é possível efetuar essa operação pois você nao possui o arquivo GFix.exe"},
    };
    for (const auto& c : cases) {
        try {
            c.compact ? fix.Compactar(path) : fix.Reparar(path);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_TRUE(conn()->Connected());
}

} // namespace
