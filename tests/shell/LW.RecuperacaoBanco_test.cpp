#include "LW.RecuperacaoBanco.h"

#include "KV.Backup.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KVTestPrint.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LWRecuperacaoBancoTestSupport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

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
    // <M>: this host and the process id, as working names carry them; <P>: the process id alone, as
    // the names of before do.
    const auto de = [](qint64 pid, const QStringList& nomes, const QString& maquina = TKVArquivoSeguro::Maquina()) {
        QStringList out;
        for (const QString& n : nomes)
            out << QString(n)
                       .replace("<M>", maquina + "-" + QString::number(pid))
                       .replace("<P>", QString::number(pid));
        return out;
    };
    const QStringList deAgora = {
        ".dovrin.dovd.dovrin-novo-<M>-0badcafe", // "Novo"
        "..dovrin.dovd.dovrin-novo-<M>-0badcafe.dovrin-gravando-<M>-12345678", // ... its template
        ".dovrin.dovd.dovrin-restaurando-<M>-12345678", // a restore
        "..dovrin.dovd.dovrin-restaurando-<M>-12345678.dovrin-gravando-<M>-87654321",
        ".dovrin.dovd.dovrin-anterior-<M>-0badcafe", // a kept copy's staging
        ".dovrin.dovd.dovrin-recuperando-<M>-0badcafe", // a copy brought back
        ".dovrin.dovd.dovrin-gravando-<M>-0badcafe", // "Salvar Como"
        ".dovrin.dovd.dovrin-copia-<M>-0badcafe", // a compaction
        ".dovrin.dovd.dovrin-compactando-<M>-0badcafe",
        ".dovrin.dovd.dovrin-reparando-<M>-0badcafe", // a repair
    };
    const QStringList doPrograma = deAgora + QStringList{
        ".dovrin-novo-<P>-0badcafe.dovd", // the same, named before
        ".dovrin-novo-<P>-0badcafe.dovd.tmp",
        "..dovrin-restaurando-<P>-12345678-gravando-<P>-87654321.dovd",
        ".dovrin-anterior-<P>-0badcafe.dovd",
    };
    // A lock left by a dead run (a live run's lock holds the whole clean-up back: see below).
    const QStringList mortos = de(morto, doPrograma + QStringList{".dovrin.dovd.dovrin-trava-<M>-0badcafe"});
    const QStringList vivos = de(vivo.processId(), doPrograma);
    // Another host's: its process ids mean nothing here.
    const QStringList deOutraMaquina = de(morto, deAgora, "outra-maquina");
    // Names of before without a process id, proven by their content: a compaction's backup of this
    // database, written in the minute after the moment its name holds, and a new database of "Novo"
    // made from the program's template.
    const QString instante = kvrecuperacaotest::momentoRecente();
    const QStringList provados = {instante + ".bk", instante + "_1.bk", ".dovrin-novo-1a2b3c4d.dovd"};
    ASSERT_NO_THROW(TKVFBEFix().Backup(banco, path(instante + ".bk")));
    ASSERT_TRUE(QFile::copy(path(instante + ".bk"), path(instante + "_1.bk")));
    ASSERT_TRUE(QFile::copy(banco, path(".dovrin-novo-1a2b3c4d.dovd")));
    // The user's: a backup of this database of their own, copies of it under names older versions
    // used (a database made from the template tells nothing of where it came from).
    ASSERT_NO_THROW(TKVFBEFix().Backup(banco, path("01012024120000.bk")));
    const QStringList copiasDoUsuario = {"dovrin.dovd.restore.tmp", "dovrin.dovd.repair.tmp", "dovrin.dovd.tmp"};
    for (const QString& nome : copiasDoUsuario)
        ASSERT_TRUE(QFile::copy(banco, path(nome)));
    const QString outro = path("outro.dovd");
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(outro));
    ASSERT_NO_THROW(TKVFBEFix().Backup(outro, path(instante + "_2.bk")));
    const QStringList doUsuario = {"bk.dovk.semana", "bk.dovk.backup", "bk.dovk.copia1", "bk.dovk.Ab12Cd",
        "restaurando-planilha-clientes.tmp", "restaurando-resA1B2.tmp",
        ".planilha-novo-12-deadbeef.xlsx", ".planilha.xlsx.dovrin-novo-12-deadbeef", "notas.txt", "1612.bk",
        "relatorio.tmp", "outro.dovd.restore.tmp", "dovrin.dovd.repair.tmp.txt", "dovrin.anterior.dovd",
        "dovrin.dovd.anterior", ".dovrin-anterior-1a2b3c4d.dovd", ".dovrin-novo-0badcafe.dovd.tmp",
        "dovrin.dovd.restore", "dovrin-novo-12-0badcafe.dovd"};
    // Another database's leftovers, and this one's held open or attached by the engine (made first:
    // a write into the folder takes the dead runs' partial writes at once).
    const QString deOutro = path(kvtest::nomeDeTrabalho("outro.dovd", "novo", morto));
    const QString aberto = path(kvtest::nomeDeTrabalho("dovrin.dovd", "novo", morto, "00000001"));
    const QString anexado = path(kvtest::nomeDeTrabalho("dovrin.dovd", "novo", morto, "00000002"));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(anexado));
    KVConnectDefaultTo(anexado);
    ASSERT_TRUE(kvtest::writeFile(deOutro, "x"));
    ASSERT_TRUE(kvtest::writeFile(aberto, "x"));
    QFile segura(aberto);
    ASSERT_TRUE(segura.open(QIODevice::ReadOnly));
    for (const QString& nome : mortos + vivos + deOutraMaquina + doUsuario)
        ASSERT_TRUE(kvtest::writeFile(path(nome), "x")) << nome.toStdString();
    QStringList ficam = vivos + deOutraMaquina + doUsuario + copiasDoUsuario
                        + QStringList{"dovrin.dovd", "outro.dovd", "01012024120000.bk", instante + "_2.bk",
                            QFileInfo(deOutro).fileName(), QFileInfo(aberto).fileName(), QFileInfo(anexado).fileName()};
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
    const QStringList doBackup = de(morto, {".bk.dovk.dovrin-gravando-<M>-0badcafe", ".bk-gravando-<P>-0badcafe.dovk"});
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
        ate([&] { return processosCom(ferramenta, peer).isEmpty(); }, 120000);
        EXPECT_TRUE(processosCom(ferramenta, peer).isEmpty()) << "the tool ended with the program";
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

// A compaction killed in its second step (the restore) leaves its backup, its restored file, its lock
// and the tool's log in the program's own folder: the next start removes them all.
TEST_F(RecuperacaoBancoTest, AKilledCompactionsSecondStepLeavesNothingAfterTheNextStart)
{
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(banco));
    // The backup is a copy; the restore writes its log and file, then never ends.
    const QString ferramenta = path("gbak-restaura.sh");
    ASSERT_TRUE(kvtest::writeFile(ferramenta, "#!/bin/sh\n"
                                              "case \"$1\" in\n"
                                              "-b) cp \"$5\" \"$6\"; exit 0;;\n"
                                              "-c) echo restaurando > \"$6\"; cp \"$7\" \"$8\"; while :; do sleep 1; done;;\n"
                                              "esac\nexit 1\n"));
    ASSERT_TRUE(QFile::setPermissions(ferramenta, QFile::permissions(ferramenta) | QFileDevice::ExeOwner));
    // The restored file is made in a working folder of its own.
    const QRegularExpression restauro = TKVArquivoSeguro::PadraoAoLado(banco, {QStringLiteral("compactando")});
    const auto entradas = [&] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    QString log;
    {
        Morto compactando({"compactar", banco, ferramenta});
        const qint64 peer = compactando.Pid();
        ASSERT_TRUE(ate(
            [&] {
                const QStringList pastas = entradas().filter(restauro);
                return !processosCom(ferramenta, peer).isEmpty() && pastas.size() == 1
                       && QFileInfo::exists(path(pastas.first() + "/dovrin.dovd"));
            },
            60000))
            << "the restore started";
        const QStringList logs = QDir(TKVArquivoSeguro::PastaPrivada())
                                     .entryList({".ferramenta.log.dovrin-log-*"}, QDir::Files | QDir::Hidden)
                                     .filter(QStringLiteral("-%1-").arg(peer));
        ASSERT_EQ(logs.size(), 1);
        log = QDir(TKVArquivoSeguro::PastaPrivada()).filePath(logs.first());
        EXPECT_EQ(entradas().size(), 5) << "the database, the tool, the lock, the backup and the restored file's folder";
        compactando.Matar();
        ate([&] { return processosCom(ferramenta, peer).isEmpty(); }, 120000);
        EXPECT_TRUE(processosCom(ferramenta, peer).isEmpty()) << "the tool ended with the program";
    }
    ASSERT_TRUE(QFileInfo::exists(log));
    QStringList esperado = entradas();
    esperado.removeAll("dovrin.dovd");
    esperado.removeAll("gbak-restaura.sh");
    esperado.sort();
    QStringList removidos = TLWRecuperacaoBanco::RemoverSobras(banco);
    removidos.sort();
    EXPECT_EQ(removidos, esperado);
    EXPECT_EQ(entradas(), QStringList({"dovrin.dovd", "gbak-restaura.sh"}));
    EXPECT_TRUE(TLWRecuperacaoBanco::RemoverSobrasDoPrograma().contains(QFileInfo(log).fileName()));
    EXPECT_FALSE(QFileInfo::exists(log));
}

// While another copy of the program holds the lock of an operation on the database, even a dead run's
// leftover beside it stays (the operation may be using it); once the lock is released, it goes.
TEST_F(RecuperacaoBancoTest, AHeldLockKeepsADeadRunsLeftoverUntilItIsReleased)
{
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(banco));
    const QString sobra = path(kvtest::nomeDeTrabalho("dovrin.dovd", "novo", kvtest::deadPid()));
    ASSERT_TRUE(kvtest::writeFile(sobra, "x"));
    QProcess outro;
    outro.start(KV_SOBRAS_PEER, {"travar", banco});
    ASSERT_TRUE(outro.waitForStarted());
    ASSERT_TRUE(ate(
        [&] {
            outro.waitForReadyRead(100);
            return outro.canReadLine();
        },
        60000));
    EXPECT_EQ(outro.readLine().trimmed(), "travado");

    EXPECT_EQ(TLWRecuperacaoBanco::RemoverSobras(banco), QStringList());
    EXPECT_TRUE(QFileInfo::exists(sobra));

    outro.write("\n");
    ASSERT_TRUE(outro.waitForFinished(60000));
    EXPECT_EQ(outro.exitCode(), 0);
    EXPECT_EQ(TLWRecuperacaoBanco::RemoverSobras(banco), QStringList{QFileInfo(sobra).fileName()});
    EXPECT_EQ(arquivos(), QStringList{"dovrin.dovd"});
}

// In the program's own temporary folder the clean-up takes the report pages, the tools' logs and the
// mail attachments of this host's dead runs, and a report's pages of before that prove to be one; a
// live run's, another host's, and whatever it cannot prove stay.
TEST_F(RecuperacaoBancoTest, TheProgramsOwnFolderLosesOnlyWhatDeadRunsLeft)
{
    const QDir privada(TKVArquivoSeguro::PastaPrivada());
    const qint64 morto = kvtest::deadPid();
    const QString maquina = TKVArquivoSeguro::Maquina();
    const QByteArray pagina = qCompress(QByteArray("uma página do relatório"), 1).mid(4);
    QByteArray spool(8, '\0');
    const quint32 tamanhos[2] = {quint32(pagina.size()), 23};
    std::memcpy(spool.data(), tamanhos, sizeof tamanhos);
    spool += pagina;
    const auto nome = [&](const char* modelo, qint64 pid, const QString& host) {
        return QString::fromLatin1(modelo).arg(host).arg(pid);
    };
    const QStringList vao = {nome("relatorio-%1-%2-Ab12Cd.paginas", morto, maquina), "relatorio-Ab12Cd.paginas",
        kvtest::nomeDeTrabalho("ferramenta.log", "log", morto), kvtest::nomeDeTrabalho("anexo", "anexo", morto)};
    const QStringList ficam = {nome("relatorio-%1-%2-Ab12Cd.paginas", ::getpid(), maquina),
        nome("relatorio-%1-%2-Ab12Cd.paginas", morto, "outra"), "relatorio-Zz99Yy.paginas", "relatorio-Qq11Ww.paginas",
        kvtest::nomeDeTrabalho("ferramenta.log", "log", ::getpid()),
        kvtest::nomeDeTrabalho("ferramenta.log", "log", morto, "0badcafe", "outra"),
        kvtest::nomeDeTrabalho("anexo", "anexo", ::getpid()), "notas.txt"};
    for (const QString& n : vao + ficam) {
        QByteArray conteudo = "x";
        if (n.startsWith("relatorio-") && n != "relatorio-Zz99Yy.paginas")
            conteudo = n == "relatorio-Qq11Ww.paginas" ? QByteArray() : spool;
        if (n.startsWith(".anexo."))
            ASSERT_TRUE(kvtest::writeFile(privada.filePath(n + "/RELATORIO.pdf"), "dados pessoais"));
        else
            ASSERT_TRUE(kvtest::writeFile(privada.filePath(n), conteudo));
    }
    EXPECT_TRUE(TKVReportSpool::EhSpool(privada.filePath("relatorio-Ab12Cd.paginas")));
    TLWRecuperacaoBanco::RemoverSobrasDoPrograma();
    for (const QString& n : vao)
        EXPECT_FALSE(QFileInfo::exists(privada.filePath(n))) << n.toStdString();
    for (const QString& n : ficam) {
        EXPECT_TRUE(QFileInfo::exists(privada.filePath(n))) << n.toStdString();
        if (QFileInfo(privada.filePath(n)).isDir())
            QDir(privada.filePath(n)).removeRecursively();
        else
            QFile::remove(privada.filePath(n));
    }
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
