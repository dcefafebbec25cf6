#include "LW.RecuperacaoBanco.h"

#include "KV.Backup.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KVTestPrint.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

class RecuperacaoBancoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        banco = path("dovrin.dovd");
    }
    void TearDown() override { KVData::DefaultConnection()->Disconnect(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList arquivos() const
    {
        QStringList out = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        out.sort();
        return out;
    }
    static void idade(const QString& file, int segundos)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-segundos), QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    QString banco;
};

// Only what the program can prove it made for this database, in a run that is gone, goes: the
// working names of a dead process (its "Novo", restore, compaction, repair, write and lock, of now
// and of before) and the names of before that their content ties to this database. A live run's
// files, another database's, files held open or attached, the kept copies and the user's files of
// similar shapes stay, at the start and at a backup beside them.
TEST_F(RecuperacaoBancoTest, OnlyTheProgramsOwnLeftoversOfADeadRunAreRemoved)
{
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(banco));
    QProcess vivo;
    vivo.start("/bin/sleep", {"600"});
    ASSERT_TRUE(vivo.waitForStarted());
    const qint64 morto = kvtest::deadPid();
    const auto de = [](qint64 pid, const QStringList& nomes) {
        QStringList out;
        for (const QString& n : nomes)
            out << QString(n).replace("<P>", QString::number(pid));
        return out;
    };
    const QStringList doPrograma = {
        ".dovrin.dovd.dovrin-novo-<P>-0badcafe", // "Novo"
        "..dovrin.dovd.dovrin-novo-<P>-0badcafe.dovrin-gravando-<P>-"
        "12345678", // ... its template
        ".dovrin.dovd.dovrin-restaurando-<P>-12345678", // a restore
        "..dovrin.dovd.dovrin-restaurando-<P>-12345678.dovrin-gravando-<"
        "P>-87654321",
        ".dovrin.dovd.dovrin-anterior-<P>-0badcafe", // a kept copy's
        // staging
        ".dovrin.dovd.dovrin-recuperando-<P>-0badcafe", // a copy brought
        // back
        ".dovrin.dovd.dovrin-gravando-<P>-0badcafe", // "Salvar Como"
        ".dovrin.dovd.dovrin-copia-<P>-0badcafe", // a compaction
        ".dovrin.dovd.dovrin-compactando-<P>-0badcafe",
        ".dovrin.dovd.dovrin-reparando-<P>-0badcafe", // a repair
        ".dovrin-novo-<P>-0badcafe.dovd", // the same, named before
        ".dovrin-novo-<P>-0badcafe.dovd.tmp",
        "..dovrin-restaurando-<P>-12345678-gravando-<P>-87654321.dovd",
        ".dovrin-anterior-<P>-0badcafe.dovd",
    };
    // A lock left by a dead run (a live run's lock holds the whole clean-up back: see below).
    const QStringList mortos = de(morto, doPrograma + QStringList{".dovrin.dovd.dovrin-trava-<P>-0badcafe"});
    const QStringList vivos = de(vivo.processId(), doPrograma);
    // Names of before without a process id, proven by their content.
    const QStringList provados = {"16122024103000.bk", "16122024103000_1.bk", "dovrin.dovd.restore.tmp",
        "dovrin.dovd.repair.tmp", ".dovrin-novo-1a2b3c4d.dovd", "dovrin.dovd.tmp"};
    ASSERT_NO_THROW(TKVFBEFix().Backup(banco, path("16122024103000.bk")));
    ASSERT_TRUE(QFile::copy(path("16122024103000.bk"), path("16122024103000_1.bk")));
    for (const char* nome :
        {"dovrin.dovd.restore.tmp", "dovrin.dovd.repair.tmp", ".dovrin-novo-1a2b3c4d.dovd", "dovrin.dovd.tmp"})
        ASSERT_TRUE(QFile::copy(banco, path(nome)));
    const QString outro = path("outro.dovd");
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(outro));
    ASSERT_NO_THROW(TKVFBEFix().Backup(outro, path("02012024120000.bk")));
    const QStringList doUsuario = {"bk.dovk.semana", "bk.dovk.backup", "bk.dovk.copia1", "bk.dovk.Ab12Cd",
        "01012024120000.bk", "restaurando-planilha-clientes.tmp", "restaurando-resA1B2.tmp",
        ".planilha-novo-12-deadbeef.xlsx", ".planilha.xlsx.dovrin-novo-12-deadbeef", "notas.txt", "1612.bk",
        "relatorio.tmp", "outro.dovd.restore.tmp", "dovrin.dovd.repair.tmp.txt", "dovrin.anterior.dovd",
        "dovrin.dovd.anterior", ".dovrin-anterior-1a2b3c4d.dovd", ".dovrin-novo-0badcafe.dovd.tmp",
        "dovrin.dovd.restore", "dovrin-novo-12-0badcafe.dovd"};
    // Another database's leftovers, and this one's held open or attached by the engine (made first:
    // a write into the folder takes the dead runs' partial writes at once).
    const QString deOutro = path(QStringLiteral(".outro.dovd.dovrin-novo-%1-0badcafe").arg(morto));
    const QString aberto = path(QStringLiteral(".dovrin.dovd.dovrin-novo-%1-00000001").arg(morto));
    const QString anexado = path(QStringLiteral(".dovrin.dovd.dovrin-novo-%1-00000002").arg(morto));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(anexado));
    KVConnectDefaultTo(anexado);
    ASSERT_TRUE(kvtest::writeFile(deOutro, "x"));
    ASSERT_TRUE(kvtest::writeFile(aberto, "x"));
    QFile segura(aberto);
    ASSERT_TRUE(segura.open(QIODevice::ReadOnly));
    for (const QString& nome : mortos + vivos + doUsuario)
        ASSERT_TRUE(kvtest::writeFile(path(nome), "x")) << nome.toStdString();
    QStringList ficam = vivos + doUsuario
                        + QStringList{"dovrin.dovd", "outro.dovd", "02012024120000.bk", QFileInfo(deOutro).fileName(),
                            QFileInfo(aberto).fileName(), QFileInfo(anexado).fileName()};
    ficam.sort();

    QStringList removidos = TLWRecuperacaoBanco::RemoverSobras(banco) + TLWRecuperacaoBanco::RemoverSobrasDoPrograma();
    removidos.sort();
    QStringList esperado = mortos + provados;
    esperado.sort();
    EXPECT_EQ(removidos.join('\n').toStdString(), esperado.join('\n').toStdString());
    EXPECT_EQ(arquivos().join('\n').toStdString(), ficam.join('\n').toStdString());
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
    KVData::DefaultConnection()->Disconnect();

    // A backup beside them takes only its own partial writes of dead runs.
    const QStringList doBackup = de(morto, {".bk.dovk.dovrin-gravando-<P>-0badcafe", ".bk-gravando-<P>-0badcafe.dovk"});
    for (const QString& nome : doBackup)
        ASSERT_TRUE(kvtest::writeFile(path(nome), "x"));
    ASSERT_TRUE(TKVBackup(banco, path("bk.dovk")).Compactar());
    ficam << "bk.dovk";
    ficam.sort();
    EXPECT_EQ(arquivos().join('\n').toStdString(), ficam.join('\n').toStdString());
    vivo.kill();
    vivo.waitForFinished();
}

// A second copy of the program starting while the first compacts or repairs the database (between
// the two steps) leaves the first one's files alone, and the first one completes.
TEST_F(RecuperacaoBancoTest, ASecondCopyStartingMidwayLeavesARunningOperationAlone)
{
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(banco));
    for (const bool compactar : {true, false}) {
        SCOPED_TRACE(compactar ? "compaction" : "repair");
        TKVFBEFix fix;
        QStringList duranteOPasso;
        QString saidaDoOutro;
        fix.SetEntrePassos([&] {
            duranteOPasso = arquivos();
            QProcess outro;
            outro.start(KV_SOBRAS_PEER, {"limpar", banco});
            ASSERT_TRUE(outro.waitForFinished(60000));
            saidaDoOutro = QString::fromUtf8(outro.readAllStandardOutput());
            EXPECT_EQ(outro.exitCode(), 0);
        });
        if (compactar)
            ASSERT_NO_THROW(fix.Compactar(banco)) << fix.GetLog().toStdString();
        else
            ASSERT_NO_THROW(fix.Reparar(banco)) << fix.GetLog().toStdString();
        EXPECT_EQ(saidaDoOutro, "") << "the other copy removed nothing";
        EXPECT_GE(duranteOPasso.size(), 3) << "the database, the operation's lock and its first step's file";
        EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));
        EXPECT_NO_THROW(TKVBackup::VerificarCabecalho(banco));
    }
}

// The processes (not zombies, not this one nor exceto) whose command line holds texto.
QList<qint64> processosCom(const QString& texto, qint64 exceto = 0)
{
    QList<qint64> achados;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        const qint64 id = pid.toLongLong(&numero);
        if (!numero || id == ::getpid() || id == exceto)
            continue;
        const QByteArray stat = kvtest::readFile("/proc/" + pid + "/stat");
        const qsizetype fim = stat.lastIndexOf(')');
        if (fim < 0 || stat.mid(fim + 2, 1) == "Z")
            continue;
        if (QString::fromLocal8Bit(kvtest::readFile("/proc/" + pid + "/cmdline")).contains(texto))
            achados << id;
    }
    return achados;
}

// Waits (at most ms) until pronto holds; false when it never did.
bool ate(const std::function<bool()>& pronto, int ms = 10000)
{
    QDeadlineTimer prazo(ms);
    while (!pronto()) {
        if (prazo.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A run of the program killed midway, as a second process.
class Morto
{
public:
    explicit Morto(const QStringList& args)
    {
        FPeer.start(KV_SOBRAS_PEER, args);
        FPeer.waitForStarted();
    }
    ~Morto() { Matar(); }
    qint64 Pid() const { return FPeer.processId(); }
    // The first line it says (the file it holds), once it holds it.
    QString Linha()
    {
        while (!FPeer.canReadLine() && FPeer.waitForReadyRead(30000)) {
        }
        return QString::fromLocal8Bit(FPeer.readLine()).trimmed();
    }
    void Matar()
    {
        if (FPeer.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(FPeer.processId()), SIGKILL);
        FPeer.waitForFinished();
    }

private:
    QProcess FPeer;
};

// A run killed midway leaves nothing the next run keeps: the engine's tool ends with it; its lock,
// its report pages and its partial output go at the next start, and a partial output already when
// the next write goes to its folder.
TEST_F(RecuperacaoBancoTest, WhatAKilledRunLeftGoesWithTheNextRun)
{
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(banco));
    const QString ferramenta = path("gbak-lento.sh");
    ASSERT_TRUE(kvtest::writeFile(ferramenta, "#!/bin/sh\nwhile :; do sleep 1; done\n"));
    ASSERT_TRUE(QFile::setPermissions(ferramenta, QFile::permissions(ferramenta) | QFileDevice::ExeOwner));
    {
        Morto compactando({"compactar", banco, ferramenta});
        const qint64 peer = compactando.Pid();
        ASSERT_TRUE(ate([&] { return !processosCom(ferramenta, peer).isEmpty(); })) << "the tool started";
        EXPECT_EQ(arquivos().size(), 3) << "the database, the tool and the operation's lock";
        compactando.Matar();
        EXPECT_TRUE(ate([&] { return processosCom(ferramenta, peer).isEmpty(); }, 5000))
            << "the tool ended with the program";
    }
    TLWRecuperacaoBanco::RemoverSobras(banco);
    EXPECT_EQ(arquivos(), QStringList({"dovrin.dovd", "gbak-lento.sh"}));

    QString paginas;
    {
        Morto relatorio({"relatorio"});
        paginas = relatorio.Linha();
        ASSERT_TRUE(paginas.startsWith(TKVArquivoSeguro::PastaPrivada())) << paginas.toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(paginas));

    const QString saida = path("saida/SIB_005711.sbx");
    ASSERT_TRUE(QDir().mkpath(path("saida")));
    QString parcial;
    {
        Morto gravando({"gravar", saida});
        parcial = gravando.Linha();
    }
    ASSERT_TRUE(QFileInfo::exists(parcial)) << parcial.toStdString();
    const QStringList removidos = TLWRecuperacaoBanco::RemoverSobrasDoPrograma();
    EXPECT_TRUE(removidos.contains(QFileInfo(paginas).fileName()));
    EXPECT_TRUE(removidos.contains(QFileInfo(parcial).fileName()));
    EXPECT_FALSE(QFileInfo::exists(paginas));
    EXPECT_FALSE(QFileInfo::exists(parcial));

    {
        Morto gravando({"gravar", saida});
        parcial = gravando.Linha();
    }
    ASSERT_TRUE(QFileInfo::exists(parcial));
    TKVSaveFile proximo(path("saida/SIB_005712.sbx"));
    ASSERT_TRUE(proximo.Abrir());
    EXPECT_FALSE(QFileInfo::exists(parcial)) << "the next generation into the folder takes it";
    proximo.Descartar();
}

TEST_F(RecuperacaoBancoTest, TheNewestKeptCopyIsOffered)
{
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), QString());
    ASSERT_TRUE(kvtest::writeFile(path("dovrin.dovd.anterior2"), "restauracao de antes"));
    idade(path("dovrin.dovd.anterior2"), 3600);
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path("dovrin.dovd.anterior2"));
    ASSERT_TRUE(kvtest::writeFile(path(".dovrin-anterior-1a2b3c4d.dovd"), "novo de antes"));
    idade(path(".dovrin-anterior-1a2b3c4d.dovd"), 60);
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path(".dovrin-anterior-1a2b3c4d.dovd"));
    ASSERT_TRUE(kvtest::writeFile(path("dovrin.anterior.dovd"), "guardado"));
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path("dovrin.anterior.dovd"));
    // Empty files and copies of other databases are not offered.
    ASSERT_TRUE(kvtest::writeFile(path("outro.anterior.dovd"), "outro"));
    ASSERT_TRUE(kvtest::writeFile(path("dovrin.dovd.anterior3"), ""));
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path("dovrin.anterior.dovd"));
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(path("outro.dovd")), path("outro.anterior.dovd"));

    const QDateTime quando = QFileInfo(path("dovrin.anterior.dovd")).lastModified();
    EXPECT_EQ(TLWRecuperacaoBanco::Pergunta(banco, path("dovrin.anterior.dovd")),
              "O banco de dados \"" + banco + "\" não foi encontrado.\r\n\r\nExiste uma cópia anterior dele, guardada "
                  "pelo sistema antes da última substituição do banco de dados (gravada em "
                  + quando.toString("dd/MM/yyyy HH:mm") + "):\r\n" + path("dovrin.anterior.dovd")
                  + "\r\n\r\nDeseja restabelecer o banco de dados a partir dessa cópia? A cópia continua guardada.");
    EXPECT_EQ(TLWRecuperacaoBanco::Titulo(), "Banco de dados não encontrado");
}

TEST_F(RecuperacaoBancoTest, TheKeptCopyComesBackAndStays)
{
    const QString copia = path("dovrin.anterior.dovd");
    ASSERT_TRUE(QFile::copy(KVUpgradedMasterDatabase(), copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    KVConnectDefaultTo(copia);
    ASSERT_TRUE(QSqlQuery(KVData::DefaultConnection()->Database())
                    .exec("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'GUARDADA')"));
    KVData::DefaultConnection()->Disconnect();
    const QByteArray guardada = kvtest::fileMd5(copia);

    TLWRecuperacaoBanco::Recuperar(banco, copia);
    KVConnectDefaultTo(banco);
    auto q = KVData::CreateQuery("select NOME from Operadora", true);
    EXPECT_EQ(q->FieldAsString("NOME"), "GUARDADA");
    q.reset();
    ASSERT_TRUE(QSqlQuery(KVData::DefaultConnection()->Database()).exec("delete from Operadora"));
    KVData::DefaultConnection()->Disconnect();
    EXPECT_EQ(kvtest::fileMd5(copia), guardada) << "working in the database leaves its kept copy as it was";
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));
    EXPECT_THROW(TLWRecuperacaoBanco::Recuperar(banco, copia), EKVFileError);
}

} // namespace
