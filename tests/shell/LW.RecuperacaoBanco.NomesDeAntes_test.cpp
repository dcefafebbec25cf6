#include "LW.RecuperacaoBanco.h"

#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.h"
#include "KV.IO.Seguro.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LWRecuperacaoBancoTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// The names older versions gave their working files carry no process id: each goes only when its
// content and times tie it to this database (or prove it nothing but the program's template);
// a file of such a name that cannot be tied stays.
TEST_F(RecuperacaoBancoTest, NamesOfBeforeGoOnlyWhenTiedToThisDatabase)
{
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(banco));
    const QString outro = path("outro.dovd");
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(outro));
    // Compacted, each database has a moment of creation of its own (one made from the template shares
    // the template's).
    ASSERT_NO_THROW(TKVFBEFix().Compactar(banco));
    ASSERT_NO_THROW(TKVFBEFix().Compactar(outro));
    const QStringList base = arquivos();

    const QDateTime agora = QDateTime::currentDateTime();
    const QString instante = kvrecuperacaotest::momentoRecente();
    const QString antes = instante + ".bk";
    const QString depois = agora.addSecs(3600).toString("ddMMyyyyHHmmss") + ".bk";
    const QString antes3 = instante + "_3.bk";
    const QByteArray modelo = KVDBTemplate::Bytes();
    ASSERT_GT(modelo.size(), 100000);
    const auto backup = [&](const QString& db, const QString& nome) {
        ASSERT_NO_THROW(TKVFBEFix().Backup(db, path(nome)));
    };
    const auto restaurar = [&](const QString& bk, const QString& nome) { kvrecuperacaotest::restaurarComGbak(path(bk), path(nome)); };
    const auto escrever = [&](const QString& nome, const QByteArray& conteudo) {
        ASSERT_TRUE(kvtest::writeFile(path(nome), conteudo));
    };
    const auto copiar = [&](const QString& de, const QString& nome) { ASSERT_TRUE(QFile::copy(de, path(nome))); };
    QProcess nomeia;
    const struct
    {
        const char* caso;
        std::function<void()> fazer;
        QStringList vao;
        QStringList ficam;
    } casos[] = {
        {"a compaction's backup, written in the minute after the moment its name holds",
            [&] { backup(banco, antes); }, {antes}, {}},
        {"... written hours after it",
            [&] {
                backup(banco, antes3);
                QFile f(path(antes3));
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_TRUE(f.setFileTime(agora.addSecs(7200), QFileDevice::FileModificationTime));
            },
            {}, {antes3}},
        {"... written before it", [&] { backup(banco, depois); }, {}, {depois}},
        {"the user's own backup of this database", [&] { backup(banco, "01012024120000.bk"); }, {},
            {"01012024120000.bk"}},
        {"another database's backup", [&] { backup(outro, antes); }, {}, {antes}},
        {"no backup", [&] { escrever(antes, "x"); }, {}, {antes}},
        {"a backup that a running process names",
            [&] {
                backup(banco, antes);
                nomeia.start("/bin/sh", {"-c", "read x", "nomeia", path(antes)});
                ASSERT_TRUE(nomeia.waitForStarted());
            },
            {}, {antes}},
        {"a compaction's restored file, beside the backup it came from",
            [&] {
                backup(banco, antes);
                restaurar(antes, "dovrin.dovd.restore.tmp");
            },
            {antes, "dovrin.dovd.restore.tmp"}, {}},
        {"a restore of the user's own backup",
            [&] {
                backup(banco, "01012024120000.bk");
                restaurar("01012024120000.bk", "dovrin.dovd.restore.tmp");
            },
            {}, {"01012024120000.bk", "dovrin.dovd.restore.tmp"}},
        {"a restored file without its backup",
            [&] {
                backup(banco, antes);
                restaurar(antes, "dovrin.dovd.restore.tmp");
                QFile::remove(path(antes));
            },
            {}, {"dovrin.dovd.restore.tmp"}},
        {"a repair's copy of this database", [&] { copiar(banco, "dovrin.dovd.repair.tmp"); },
            {"dovrin.dovd.repair.tmp"}, {}},
        {"another database under a repair's name", [&] { copiar(outro, "dovrin.dovd.repair.tmp"); }, {},
            {"dovrin.dovd.repair.tmp"}},
        {"the template cut short under a first start's name",
            [&] { escrever("dovrin.dovd.tmp", modelo.left(100000)); }, {"dovrin.dovd.tmp"}, {}},
        {"the whole template", [&] { escrever("dovrin.dovd.tmp", modelo); }, {"dovrin.dovd.tmp"}, {}},
        {"a copy of this database under a first start's name", [&] { copiar(banco, "dovrin.dovd.tmp"); }, {},
            {"dovrin.dovd.tmp"}},
        {"an empty file", [&] { escrever("dovrin.dovd.tmp", ""); }, {}, {"dovrin.dovd.tmp"}},
        {"the template being written by a Novo of before",
            [&] { escrever(".dovrin-novo-1a2b3c4d.dovd.tmp", modelo.left(5000)); },
            {".dovrin-novo-1a2b3c4d.dovd.tmp"}, {}},
        {"another file under that name", [&] { escrever(".dovrin-novo-1a2b3c4d.dovd.tmp", "x"); }, {},
            {".dovrin-novo-1a2b3c4d.dovd.tmp"}},
        {"a new database of a Novo of before",
            [&] { ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path(".dovrin-novo-1a2b3c4d.dovd"))); },
            {".dovrin-novo-1a2b3c4d.dovd"}, {}},
        {"a compacted database under that name", [&] { copiar(banco, ".dovrin-novo-1a2b3c4d.dovd"); }, {},
            {".dovrin-novo-1a2b3c4d.dovd"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.fazer();
        QStringList removidos = TLWRecuperacaoBanco::RemoverSobras(banco);
        removidos.sort();
        QStringList vao = c.vao;
        vao.sort();
        EXPECT_EQ(removidos, vao);
        QStringList ficam = base + c.ficam;
        ficam.sort();
        EXPECT_EQ(arquivos(), ficam);
        if (nomeia.state() != QProcess::NotRunning) {
            nomeia.kill();
            nomeia.waitForFinished();
        }
        for (const QString& nome : arquivos())
            if (!base.contains(nome))
                QFile::remove(path(nome));
    }
}

// A name of before goes only when what it holds proves to hold nothing of the user's: a compaction's
// backup of this database, its restored file, a repair's copy and a "Novo" of before go when the
// database they hold (or back up) has no row in a table the user fills, and stay when it has rows,
// however well their names and times tie them to this database; so do the working names of before
// that carry a process id.
TEST_F(RecuperacaoBancoTest, ANameOfBeforeGoesOnlyWhenItHoldsNothingOfTheUsers)
{
    ASSERT_TRUE(QFile::copy(KVUpgradedMasterDatabase(), banco));
    QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Compacted, the database has a moment of creation of its own, which a repair's copy keeps.
    ASSERT_NO_THROW(TKVFBEFix().Compactar(banco));
    const QString instante = kvrecuperacaotest::momentoRecente();
    const QString limpo = path("limpo"), cheio = path("cheio");
    ASSERT_TRUE(QDir().mkpath(limpo) && QDir().mkpath(cheio));
    // What each shape holds, without the user's rows and with them: a backup of this database, a copy
    // of its file, a database made from the program's template.
    const auto guardar = [&](const QString& pasta) {
        ASSERT_NO_THROW(TKVFBEFix().Backup(banco, pasta + "/banco.bk"));
        ASSERT_TRUE(QFile::copy(banco, pasta + "/banco.copia"));
    };
    guardar(limpo);
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(limpo + "/novo.dovd"));
    const auto preencher = [](const QString& arquivo) {
        KVConnectDefaultTo(arquivo);
        QSqlQuery q(KVData::DefaultConnection()->Database());
        ASSERT_TRUE(q.exec("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'A')"));
        ASSERT_TRUE(q.prepare("insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) values (?, '005711', ?)"));
        for (int i = 1; i <= 1000; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("NOME %1").arg(i));
            ASSERT_TRUE(q.exec());
        }
        q = QSqlQuery();
        KVData::DefaultConnection()->Disconnect();
    };
    preencher(banco);
    guardar(cheio);
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(cheio + "/novo.dovd"));
    preencher(cheio + "/novo.dovd");
    const QStringList base = arquivos();

    const auto copiar = [&](const QString& de, const QString& nome) {
        ASSERT_TRUE(QFile::copy(de, path(nome)));
        // written now: within a compaction's time after the moment a backup's name holds
        QFile f(path(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    };
    const auto restaurar = [&](const QString& bk, const QString& nome) { kvrecuperacaotest::restaurarComGbak(bk, path(nome)); };
    const QString bk = instante + ".bk";
    const QString antigo = QStringLiteral(".dovrin-novo-%1-0badcafe.dovd").arg(kvtest::deadPid());
    const QString antigoRestaurado = QStringLiteral(".dovrin-restaurando-%1-0badcafe.dovd").arg(kvtest::deadPid());
    struct TCaso
    {
        const char* caso;
        QString pasta;   // the shape without the user's rows (limpo) or with them (cheio)
        std::function<void(const QString& pasta)> fazer;
        QStringList nomes;
    };
    QList<TCaso> casos;
    for (const QString& pasta : {limpo, cheio}) {
        casos << TCaso{"a compaction's backup of this database", pasta,
                       [&](const QString& p) { copiar(p + "/banco.bk", bk); }, {bk}}
              << TCaso{"a copy of a database made by \"Novo\" saved under that name of before", pasta,
                       [&](const QString& p) { copiar(p + "/novo.dovd", ".dovrin-novo-0badf110.dovd"); },
                       {".dovrin-novo-0badf110.dovd"}}
              << TCaso{"a compaction's restored file beside its backup", pasta,
                       [&](const QString& p) {
                           copiar(p + "/banco.bk", bk);
                           restaurar(path(bk), "dovrin.dovd.restore.tmp");
                       },
                       {bk, "dovrin.dovd.restore.tmp"}}
              << TCaso{"a repair's copy of this database", pasta,
                       [&](const QString& p) { copiar(p + "/banco.copia", "dovrin.dovd.repair.tmp"); },
                       {"dovrin.dovd.repair.tmp"}}
              << TCaso{"a working name of before of a dead process", pasta,
                       [&](const QString& p) { copiar(p + "/banco.copia", antigo); }, {antigo}}
              << TCaso{"a backup under a working name of before", pasta,
                       [&](const QString& p) { copiar(p + "/banco.bk", antigoRestaurado); }, {antigoRestaurado}};
    }
    for (const TCaso& c : casos) {
        const bool semDados = c.pasta == limpo;
        SCOPED_TRACE(std::string(c.caso) + (semDados ? ", without the user's rows" : ", with 1,000 rows"));
        c.fazer(c.pasta);
        QStringList removidos = TLWRecuperacaoBanco::RemoverSobras(banco);
        removidos.sort();
        QStringList vao = semDados ? c.nomes : QStringList();
        vao.sort();
        EXPECT_EQ(removidos, vao);
        QStringList ficam = base + (semDados ? QStringList() : c.nomes);
        ficam.sort();
        EXPECT_EQ(arquivos(), ficam);
        for (const QString& nome : arquivos())
            if (!base.contains(nome))
                QFile::remove(path(nome));
    }
    // The proofs' restores leave nothing in the program's own folder.
    EXPECT_EQ(QDir(TKVArquivoSeguro::PastaPrivada()).entryList({".prova.dovrin-prova-*"}, QDir::Dirs | QDir::Hidden)
                  .filter(QStringLiteral("-%1-").arg(::getpid())),
              QStringList());
}

} // namespace
