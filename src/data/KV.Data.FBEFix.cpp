#include "KV.Data.FBEFix.h"

#include "KV.Data.DadosDoUsuario.h"
#include "KV.Data.Unidac.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Environment.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const QString& a, const QString& b)
{
    return QFileInfo(a.trimmed()).absoluteFilePath().compare(QFileInfo(b.trimmed()).absoluteFilePath(),
                                                             Qt::CaseInsensitive) == 0;
}

// The tools work on the files themselves (embedded engine): the user name is the only login
// part, and no password ever goes on a command line.
const QStringList kLogin = {QStringLiteral("-user"), QStringLiteral("SYSDBA")};

// gbak asks on its standard input for another volume when the backup file cannot grow (a
// full disk); it would wait there forever.
bool AsksForVolume(const QByteArray& output)
{
    return output.contains("Press return to reopen that file") || output.contains("name followed by return");
}

// What the tool's own words say about the disk, in Portuguese; empty when they say nothing.
QString DiskReason(const QString& output)
{
    for (const int code : {ENOSPC, EDQUOT, EROFS, EACCES, EIO}) {
        const QString text = QString::fromLocal8Bit(std::strerror(code));
        if (output.contains(text, Qt::CaseInsensitive))
            return KVMotivo::DoCodigo(code);
    }
    return QString();
}

// The end of a tool's output, where it says why it stopped: its verbose log runs to thousands of
// lines, which belong in the error log, not in a message.
QString LastLines(const QString& output, int count)
{
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

QString Minutes(qint64 ms)
{
    const qint64 minutes = (ms + 59999) / 60000;
    return minutes == 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(minutes);
}

} // namespace

TKVFBEFix::TKVFBEFix() : FGBak(QStringLiteral("/usr/bin/gbak")), FGFix(QStringLiteral("/usr/bin/gfix"))
{
}

TKVFBEFix::~TKVFBEFix() = default;

void TKVFBEFix::AddConnection(TKVConnection* connection)
{
    if (connection && !FOthers.contains(connection))
        FOthers << connection;
}

qint64 TKVFBEFix::LimitePadrao(qint64 bytes)
{
    // Ten minutes for the smallest file and two seconds more per megabyte: a slow disk
    // restores about a megabyte a second, far slower than the tools on any ordinary machine.
    const qint64 mb = qMax<qint64>(0, bytes) / (1024 * 1024);
    return (10 * 60 + 2 * mb) * 1000;
}

qint64 TKVFBEFix::Limite(const QString& databaseName) const
{
    return FLimiteMs > 0 ? FLimiteMs : LimitePadrao(QFileInfo(databaseName).size());
}

TKVFBEFix::TRun TKVFBEFix::Executar(const QString& program, const QStringList& arguments, qint64 limitMs)
{
    TRun result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Nothing ever answers the tools: a question ends at once with end of file.
    process.setStandardInputFile(QProcess::nullDevice());
    // A tool outlives no killed program: it would go on writing files nobody waits for (the
    // signal comes when the thread that started it ends, and that thread waits for it here).
    // What it writes (a backup, a restored database, its log) holds personal data: the owner's
    // alone from its first byte, whatever the umask; the final file gets the database's mode.
    const pid_t pai = ::getpid();
    process.setChildProcessModifier([pai] {
        ::umask(077);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != pai)
            ::_exit(127);
    });
    QByteArray output;
    process.start();
    result.Started = process.waitForStarted(-1);
    if (result.Started) {
        QElapsedTimer relogio;
        relogio.start();
        while (process.state() != QProcess::NotRunning) {
            const qint64 resta = limitMs - relogio.elapsed();
            if (resta <= 0) {
                result.TimedOut = true;
                process.kill();
                process.waitForFinished(-1);
                break;
            }
            process.waitForReadyRead(int(qMin<qint64>(resta, 1000)));
            output += process.readAllStandardOutput();
            if (!result.AskedForVolume && AsksForVolume(output)) {
                result.AskedForVolume = true;
                process.kill();
                process.waitForFinished(-1);
                break;
            }
        }
    } else {
        result.Erro = process.errorString();
    }
    output += process.readAll();
    result.AskedForVolume = result.AskedForVolume || AsksForVolume(output);
    result.Output = QString::fromLocal8Bit(output);
    if (result.Started && process.exitStatus() == QProcess::NormalExit && !result.TimedOut && !result.AskedForVolume)
        result.ExitCode = process.exitCode();
    return result;
}

TKVFBEFix::TRun TKVFBEFix::Run(const QString& program, const QStringList& arguments, qint64 limitMs)
{
    const std::function<TRun()> rodar = [program, arguments, limitMs] { return Executar(program, arguments, limitMs); };
    const TRun result = FExecutor ? FExecutor(rodar) : rodar();
    FLog << QFileInfo(program).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (!result.Output.trimmed().isEmpty())
        FLog << result.Output.trimmed();
    if (!result.Started)
        FLog << result.Erro;
    if (result.TimedOut)
        FLog << QStringLiteral("A ferramenta foi interrompida após ") + Minutes(limitMs) + QLatin1Char('.');
    return result;
}

QString TKVFBEFix::Failure(const TRun& run, const QString& lead, const QString& folder, qint64 limitMs)
{
    if (run.TimedOut)
        return lead + QStringLiteral(": a ferramenta não terminou em ") + Minutes(limitMs)
               + QStringLiteral(" e foi interrompida.");
    const QString reason = run.AskedForVolume ? KVMotivo::DoCodigo(ENOSPC) : DiskReason(run.Output);
    const QString tail = LastLines(run.Output, kLinhasDaFerramenta);
    const QString after = tail.isEmpty() ? QString() : KVEnvironment::NewLine(2) + tail;
    if (!reason.isEmpty())
        return lead + QStringLiteral(": ") + reason + QStringLiteral(" (pasta \"") + QDir::toNativeSeparators(folder)
               + QStringLiteral("\").") + after;
    return lead + QStringLiteral(" (código %1).").arg(run.ExitCode) + after;
}

QList<TKVConnection*> TKVFBEFix::CloseAttachments(const QString& databaseName)
{
    QList<TKVConnection*> closed;
    QList<TKVConnection*> all = FOthers;
    if (FDBConnection)
        all.prepend(FDBConnection);
    for (TKVConnection* conn : all) {
        if (conn->Connected() && SameFile(conn->DatabaseName, databaseName)) {
            conn->Disconnect();
            closed << conn;
        }
    }
    return closed;
}

void TKVFBEFix::Reopen(const QList<TKVConnection*>& closed)
{
    for (TKVConnection* conn : closed) {
        try {
            conn->Connect();
        } catch (const EKVException&) {
            // the operation's own outcome is what the caller reports
        }
    }
}

QString TKVFBEFix::TestOpen(const QString& databaseName)
{
    TKVConnection test;
    test.ProviderName = QStringLiteral("InterBase");
    test.DatabaseName = databaseName;
    test.Username = QStringLiteral("SYSDBA");
    try {
        test.Connect();
        QSqlQuery q(test.Database());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS")) || !q.next())
            return QStringLiteral("o banco de dados gerado não pôde ser lido");
    } catch (const EKVException& e) {
        return e.message();
    }
    test.Disconnect();
    return QString();
}

void TKVFBEFix::Backup(const QString& BancoOrigem, const QString& BancoDestino)
{
    const qint64 limit = Limite(BancoOrigem.trimmed());
    // -g: no garbage collection, -l: ignore transactions in limbo, -v: verbose
    const TRun run = Run(FGBak,
                         QStringList{QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-l"), QStringLiteral("-v"),
                                     BancoOrigem.trimmed(), BancoDestino.trimmed()}
                             + kLogin,
                         limit);
    if (run.ExitCode != 0) {
        QFile::remove(BancoDestino.trimmed());
        throw EKVException(Failure(run, QStringLiteral("A cópia de segurança do banco de dados falhou"),
                                   QFileInfo(BancoDestino.trimmed()).absolutePath(), limit));
    }
}

void TKVFBEFix::Restaurar(const QString& backup, const QString& banco, qint64 limiteMs)
{
    const qint64 limit = limiteMs > 0 ? limiteMs : Limite(backup);
    // gbak writes its log into a file that must not exist yet.
    const QString logFile = TKVArquivoSeguro::NomeAoLado(
        TKVArquivoSeguro::PastaPrivada() + QStringLiteral("/ferramenta.log"), QStringLiteral("log"));
    const auto removerLog = qScopeGuard([&] { QFile::remove(logFile); });
    const TRun run = Run(FGBak,
                         QStringList{QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-p"),
                                     QStringLiteral("4096"), QStringLiteral("-y"), logFile, backup, banco}
                             + kLogin,
                         limit);
    QFile log(logFile);
    if (log.open(QIODevice::ReadOnly))
        FLog << QString::fromLocal8Bit(log.readAll()).trimmed();
    if (run.ExitCode != 0) {
        TRun withLog = run;
        withLog.Output = FLog.last() + QLatin1Char('\n') + run.Output;
        throw EKVException(Failure(withLog, QStringLiteral("A restauração do banco de dados falhou"),
                                   QFileInfo(banco).absolutePath(), limit));
    }
}

void TKVFBEFix::Iniciar(const TKVManutencao& manutencao, const QList<TKVConnection*>& closed, const QString& lead)
{
    const QString impedimento = manutencao.Impedimento();
    if (impedimento.isEmpty())
        return;
    Reopen(closed);
    throw EKVException(lead + impedimento + QStringLiteral(" Nada foi alterado."));
}

void TKVFBEFix::Compactar(const QString& DatabaseName)
{
    FLog.clear();
    if (!QFileInfo(FGBak).isFile())
        throw EKVException(
            QStringLiteral("Não é possível efetuar essa operação pois você nao possui o arquivo GBak.exe"));
    const QString database = QFileInfo(DatabaseName.trimmed()).absoluteFilePath();
    const QString readOnly = KVMotivo::SomenteLeitura(database);
    if (!readOnly.isEmpty())
        throw EKVException(QStringLiteral("O banco de dados não pode ser compactado: ") + readOnly);
    // Locked before this copy lets go of the file: from then on no other copy opens it (nor clears
    // the files beside it) until the compacted file is in place.
    TKVManutencao manutencao(database);
    const QList<TKVConnection*> closed = CloseAttachments(database);
    Iniciar(manutencao, closed, QStringLiteral("O banco de dados não pode ser compactado: "));
    const QString backup = TKVArquivoSeguro::NomeAoLado(database, QStringLiteral("copia"));
    // The engine makes every database it creates 0660, whatever the umask: the restored file is
    // made inside a working folder only the owner may enter, and leaves it by the rename that puts it
    // in the database's place.
    const QString restoreFolder = TKVArquivoSeguro::NomeAoLado(database, QStringLiteral("compactando"));
    const QString restored = restoreFolder + QLatin1Char('/') + QFileInfo(database).fileName();
    const auto removeRestoreFolder = [&] {
        QFile::remove(restored);
        ::rmdir(QFile::encodeName(restoreFolder).constData());
    };
    try {
        if (::mkdir(QFile::encodeName(restoreFolder).constData(), 0700) != 0)
            throw EKVException(QStringLiteral("A restauração do banco de dados falhou: ") + KVMotivo::DoUltimo()
                               + QStringLiteral(" (pasta \"")
                               + QDir::toNativeSeparators(QFileInfo(database).absolutePath()) + QStringLiteral("\")."));
        Backup(database, backup);
        // What the backup holds: the compacted file replaces only this.
        manutencao.Registrar();
        if (FEntrePassos)
            FEntrePassos();
        Restaurar(backup, restored, Limite(database));
        const QString problem = TestOpen(restored);
        if (!problem.isEmpty())
            throw EKVException(QStringLiteral("O banco de dados restaurado não abre: ") + problem);
        QFile::setPermissions(restored, QFile::permissions(database));
        // The original is kept under its previous-copy name; one rename puts the compacted
        // file in its place.
        manutencao.Substituir(restored,
                              QStringLiteral("O banco de dados foi alterado por outro programa durante a compactação: "
                                             "a compactação não foi feita e o banco de dados continua como está, com "
                                             "as alterações."));
    } catch (...) {
        removeRestoreFolder();
        QFile::remove(backup);
        FLog << QStringLiteral("O banco de dados original não foi alterado.");
        Reopen(closed);
        throw;
    }
    removeRestoreFolder();
    QFile::remove(backup);
    Reopen(closed);
}

void TKVFBEFix::Reparar(const QString& DatabaseName)
{
    FLog.clear();
    if (!QFileInfo(FGFix).isFile())
        throw EKVException(
            QStringLiteral("Não é possível efetuar essa operação pois você nao possui o arquivo GFix.exe"));
    const QString database = QFileInfo(DatabaseName.trimmed()).absoluteFilePath();
    const QString readOnly = KVMotivo::SomenteLeitura(database);
    if (!readOnly.isEmpty())
        throw EKVException(QStringLiteral("O banco de dados não pode ser reparado: ") + readOnly);
    TKVManutencao manutencao(database);
    const QList<TKVConnection*> closed = CloseAttachments(database);
    Iniciar(manutencao, closed, QStringLiteral("O banco de dados não pode ser reparado: "));
    // The mend pass rewrites pages in place: it works on a copy that replaces the file only when
    // the pass ended well and the copy opens.
    const QString copy = TKVArquivoSeguro::NomeAoLado(database, QStringLiteral("reparando"));
    const qint64 limit = Limite(database);
    try {
        // Recorded before the copy is read: a change while it is read is a change it may have missed.
        manutencao.Registrar();
        try {
            TKVArquivoSeguro::CopiarNovo(database, copy);
        } catch (const EKVException& e) {
            throw EKVException(QStringLiteral("Não foi possível copiar o banco de dados para o reparo. ") + e.message());
        }
        QFile::setPermissions(copy, QFile::permissions(database) | QFileDevice::WriteOwner);
        if (FEntrePassos)
            FEntrePassos();
        // -m: mend broken records, -i: ignore checksum errors
        const TRun run = Run(FGFix, QStringList{QStringLiteral("-m"), QStringLiteral("-i"), copy} + kLogin, limit);
        if (run.ExitCode != 0)
            throw EKVException(Failure(run, QStringLiteral("O reparo do banco de dados falhou"),
                                       QFileInfo(database).absolutePath(), limit));
        const QString problem = TestOpen(copy);
        if (!problem.isEmpty())
            throw EKVException(QStringLiteral("O banco de dados reparado não abre: ") + problem);
        QFile::setPermissions(copy, QFile::permissions(database));
        manutencao.Substituir(copy, QStringLiteral("O banco de dados foi alterado por outro programa durante o reparo: "
                                                   "o reparo não foi feito e o banco de dados continua como está, com "
                                                   "as alterações."));
    } catch (...) {
        QFile::remove(copy);
        FLog << QStringLiteral("O banco de dados original não foi alterado.");
        Reopen(closed);
        throw;
    }
    Reopen(closed);
}

bool TKVFBEFix::EhBancoDeDados(const QString& arquivo)
{
    // The header page: page type 1 at byte 0 and the engine's flag in the structure version at
    // offset 18.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(20);
    return h.size() == 20 && h.at(0) == 1 && (quint8(h.at(19)) & 0x80);
}

bool TKVFBEFix::EhBackupDoBanco(const QString& arquivo, const QString& databaseName)
{
    // gbak writes the name of the database it read, as it was given (one length byte, then the
    // name), in the first attributes of the backup.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inicio = f.read(1024);
    const QByteArray nome = QFile::encodeName(QFileInfo(databaseName.trimmed()).absoluteFilePath());
    if (nome.size() > 255)
        return false;
    return inicio.startsWith(QByteArray::fromHex("0002")) && inicio.contains(char(nome.size()) + nome);
}

QDateTime TKVFBEFix::CriacaoDoBanco(const QString& arquivo)
{
    // The header page keeps the moment the engine created the database (a day number from 17 Nov
    // 1858 and ten-thousandths of a second, local time) at offset 44. A copy of the file keeps it; a
    // restore by gbak makes a new one.
    if (!EhBancoDeDados(arquivo))
        return {};
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(52);
    if (h.size() < 52)
        return {};
    qint32 dia = 0;
    quint32 fracao = 0;
    std::memcpy(&dia, h.constData() + 44, sizeof dia);
    std::memcpy(&fracao, h.constData() + 48, sizeof fracao);
    if (fracao >= 24u * 3600u * 10000u)
        return {};
    const QDate data = QDate::fromJulianDay(qint64(dia) + 2400001);
    const QDateTime quando(data, QTime(0, 0).addMSecs(int(fracao / 10)));
    return quando.isValid() ? quando : QDateTime();
}

bool TKVFBEFix::EhBackupDaCompactacao(const QString& arquivo, const QString& databaseName)
{
    // The compaction of before named its backup after the moment it began (ddMMyyyyHHmmss, and a
    // number when two came in one second); gbak finished it within the tool's time limit.
    static const QRegularExpression nome(QStringLiteral("^(\\d{14})(?:_\\d{1,4})?\\.bk$"));
    const QFileInfo info(arquivo);
    const QRegularExpressionMatch m = nome.match(info.fileName());
    if (!m.hasMatch())
        return false;
    const QDateTime inicio = QDateTime::fromString(m.captured(1), QStringLiteral("ddMMyyyyHHmmss"));
    const QDateTime gravado = info.lastModified();
    if (!inicio.isValid() || !gravado.isValid())
        return false;
    const qint64 depois = inicio.msecsTo(gravado);
    // two seconds before: a file system that keeps its times in steps of two
    return depois >= -2000 && depois <= LimitePadrao(QFileInfo(databaseName).size())
           && EhBackupDoBanco(arquivo, databaseName);
}

QList<TKVArquivoSeguro::TSobra> TKVFBEFix::Sobras(const QString& databaseName)
{
    const QString database = QFileInfo(databaseName.trimmed()).absoluteFilePath();
    const QString file = QRegularExpression::escape(QFileInfo(database).fileName());
    const QDir pasta = QFileInfo(database).absoluteDir();
    // The restored file of a compaction of before: a database gbak created right after it finished
    // a backup of this database beside it (the backup stays while its restore runs).
    const auto restaurado = [database, pasta](const QString& caminho) {
        const QDateTime criado = CriacaoDoBanco(caminho);
        if (!criado.isValid())
            return false;
        for (const QFileInfo& bk : pasta.entryInfoList({QStringLiteral("*.bk")}, QDir::Files | QDir::NoSymLinks)) {
            const qint64 depois = bk.lastModified().msecsTo(criado);
            if (depois >= -2000 && depois <= 10 * 60 * 1000 && EhBackupDaCompactacao(bk.absoluteFilePath(), database))
                return true;
        }
        return false;
    };
    // The copy a repair of before mended: a copy of this database's file, which keeps its moment of
    // creation. Only a database whose own file the engine created then (a compaction's) has a moment
    // of its own: every database made from the template shares the template's, and a copy of one
    // could be of any of them.
    const auto reparado = [database](const QString& caminho) {
        const QDateTime criado = CriacaoDoBanco(database);
        const QDateTime nascido = QFileInfo(database).birthTime();
        return criado.isValid() && nascido.isValid() && qAbs(nascido.msecsTo(criado)) <= 5000
               && CriacaoDoBanco(caminho) == criado;
    };
    return {
        TKVArquivoSeguro::PadraoAoLado(
            database, {QStringLiteral("copia"), QStringLiteral("compactando"), QStringLiteral("reparando")}),
        // the working folder of a compaction's restored file
        TKVArquivoSeguro::TSobra::DePasta(TKVArquivoSeguro::PadraoAoLado(database, {QStringLiteral("compactando")})),
        // The names of before carry no process id: taken only when their content and times tie them
        // to this database, and it proves to hold nothing of the user's (a backup or a copy of a
        // database in use holds the user's rows, whatever its name).
        {QRegularExpression(QStringLiteral("^\\d{14}(_\\d{1,4})?\\.bk$")),
            [database](const QString& caminho) {
                return EhBackupDaCompactacao(caminho, database) && TKVDadosDoUsuario::BackupSemDados(caminho);
            }},
        {QRegularExpression(QStringLiteral("^") + file + QStringLiteral("\\.restore\\.tmp$")),
            [restaurado](const QString& caminho) {
                return restaurado(caminho) && TKVDadosDoUsuario::BancoSemDados(caminho);
            }},
        {QRegularExpression(QStringLiteral("^") + file + QStringLiteral("\\.repair\\.tmp$")),
            [reparado](const QString& caminho) { return reparado(caminho) && TKVDadosDoUsuario::BancoSemDados(caminho); }},
    };
}

QList<TKVArquivoSeguro::TSobra> TKVFBEFix::SobrasTemporarias()
{
    return {TKVArquivoSeguro::PadraoAoLado(QStringLiteral("ferramenta.log"), {QStringLiteral("log")})};
}
