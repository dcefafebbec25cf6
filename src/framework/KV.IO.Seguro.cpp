/*
 * Names, copies, replaces and restores files, and clears away what interrupted runs left behind. A
 * replacement syncs the new file, keeps the present one under its previous-copy name and then
 * renames, so the destination's name is not left without a file between the steps. Working names
 * carry a marker, the host and the process id; RemoverSobras reads these back through the patterns
 * and removes a leftover once its process is dead and nothing seems to use it. NomeAoLado and the
 * patterns therefore have to change together. A failed replacement step throws EKVFileError, while
 * the clean-up just skips what it cannot remove.
 */
#include "KV.IO.Seguro.h"

#include "KV.IO.Motivo.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The replaceable rename, kept in a static built at first use. Empty means std::rename.
TKVArquivoSeguro::TRenomear& renomear()
{
    static TKVArquivoSeguro::TRenomear f;
    return f;
}

// Substituir words a failure from errno, so a function installed here has to set errno when it
// returns non-zero, as rename(2) does.
int renomearAgora(const QByteArray& de, const QByteArray& para)
{
    if (const auto& f = renomear())
        return f(de, para);
    return std::rename(de.constData(), para.constData());
}

QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }

QString aspas(const QString& caminho) { return QLatin1Char('"') + QDir::toNativeSeparators(caminho) + QLatin1Char('"'); }

[[noreturn]] void falhou(const QString& texto, int codigo)
{
    throw EKVFileError(texto + QStringLiteral(": ") + KVMotivo::DoCodigo(codigo) + QLatin1Char('.'));
}

// A file descriptor closed on every path.
struct TDescritor
{
    // -1 means nothing to close. Code that closes Fd by hand sets it back to -1, or the destructor
    // would close a number that may by then belong to another file.
    int Fd = -1;
    ~TDescritor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// The files every process of the user holds open (those of other users are not visible).
QSet<QPair<quint64, quint64>> arquivosAbertos()
{
    // Device and inode identify a file whatever name it was opened by, so a hard link or a renamed
    // file is still recognised.
    QSet<QPair<quint64, quint64>> abertos;
    QDirIterator processos(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processos.hasNext()) {
        const QString pasta = processos.next();
        bool numero = false;
        QFileInfo(pasta).fileName().toLongLong(&numero);
        // Entries of /proc whose name is a number are processes; the others are skipped.
        if (!numero)
            continue;
        QDirIterator fds(pasta + QStringLiteral("/fd"), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        while (fds.hasNext()) {
            struct stat st {};
            // stat follows the descriptor's link to the open file itself. Pipes, sockets and
            // devices are left out, and a descriptor closed meanwhile simply fails.
            if (::stat(nativo(fds.next()).constData(), &st) == 0 && S_ISREG(st.st_mode))
                abertos.insert({quint64(st.st_dev), quint64(st.st_ino)});
        }
    }
    return abertos;
}

// The marker that sets the program's working names apart from any file of the user's.
const QString kMarca = QStringLiteral(".dovrin-");
const QString kHex8 = QStringLiteral("[0-9a-f]{8}");

// Builds one group from the marks: "trava" and "gravando" give (?:trava|gravando). Without the
// group, the bar would split the whole pattern in two.
QString alternativas(const QStringList& marcas)
{
    QStringList escapadas;
    for (const QString& m : marcas)
        escapadas << QRegularExpression::escape(m);
    return QStringLiteral("(?:") + escapadas.join(QLatin1Char('|')) + QLatin1Char(')');
}

// Some running process of the user names the file on its command line (a tool of a version before,
// between two steps of its work, holds no file open).
bool nomeadoPorProcesso(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    const QString absoluto = info.absoluteFilePath();
    QDirIterator processos(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processos.hasNext()) {
        const QString pasta = processos.next();
        bool numero = false;
        QFileInfo(pasta).fileName().toLongLong(&numero);
        if (!numero)
            continue;
        QFile linha(pasta + QStringLiteral("/cmdline"));
        if (!linha.open(QIODevice::ReadOnly))
            continue;
        // A relative argument is read from the process's own folder: a file of the same name in
        // another folder is not this one.
        const QDir cwd(QFileInfo(pasta + QStringLiteral("/cwd")).symLinkTarget());
        for (const QByteArray& argumento : linha.readAll().split('\0')) {
            if (argumento.isEmpty())
                continue;
            const QString arg = QFile::decodeName(argumento);
            // Comparing the bare name first spares resolving the path of nearly every argument.
            if (QFileInfo(arg).fileName() != info.fileName())
                continue;
            // A process working in /a/b with the argument ../c.fdb names /a/c.fdb; cleanPath
            // removes the dots so that the texts can be compared.
            const QString caminho = QDir::isAbsolutePath(arg) ? QDir::cleanPath(arg) : QDir::cleanPath(cwd.absoluteFilePath(arg));
            if (caminho == absoluto)
                return true;
        }
    }
    return false;
}

bool processoVivo(qint64 pid)
{
    // kill(2) takes zero and negative numbers as process groups, so they are turned away before
    // the call.
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The engine locks an attached database with flock: a lock that cannot be taken means use.
bool travado(const QString& arquivo)
{
    TDescritor d{::open(nativo(arquivo).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (d.Fd < 0)
        return false;
    // LOCK_EX conflicts with shared locks too, and LOCK_NB keeps the test from waiting. Errors
    // other than EWOULDBLOCK, such as a file system without flock, do not count as use.
    if (::flock(d.Fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(d.Fd, LOCK_UN);
    return false;
}

} // namespace

// "cad.fdb" becomes "cad.anterior.fdb", "a.b.fdb" becomes "a.b.anterior.fdb" and "cad" becomes
// "cad.anterior". The name is fixed, so there is one previous copy per file and each replacement
// overwrites it.
QString TKVArquivoSeguro::NomeAnterior(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".anterior") + sufixo);
}

// For cad.fdb, the mark gravando, host pc1 and process 4321, the name is like
// .cad.fdb.dovrin-gravando-pc1-4321-0a1b2c3d. It is free when returned but not reserved: whoever
// creates the file must do so exclusively. Being in the same folder, it can be renamed over the
// original.
QString TKVArquivoSeguro::NomeAoLado(const QString& arquivo, const QString& marca)
{
    const QFileInfo info(arquivo);
    for (;;) {
        // Padded with zeros to eight digits, 1f becoming 0000001f, because kHex8 accepts exactly
        // eight.
        const QString hex = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString nome = info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + kMarca + marca
                                                         + QLatin1Char('-') + Maquina() + QLatin1Char('-')
                                                         + QString::number(::getpid()) + QLatin1Char('-') + hex);
        if (!QFileInfo::exists(nome))
            return nome;
    }
}

QString TKVArquivoSeguro::Maquina()
{
    // Worked out once, so that the names written and the host compared in RemoverSobras agree for
    // the whole run. "PC.Casa" becomes "pc_casa"; the dot has to go because it begins the marker.
    static const QString maquina = [] {
        QString nome = QSysInfo::machineHostName().toLower();
        for (QChar& c : nome)
            if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                  || c == QLatin1Char('-')))
                c = QLatin1Char('_');
        nome.truncate(63);
        return nome.isEmpty() ? QStringLiteral("_") : nome;
    }();
    return maquina;
}

// Has to accept whatever Maquina returns: the same characters and the same limit of 63.
QString TKVArquivoSeguro::PadraoMaquina() { return QStringLiteral("[a-z0-9_-]{1,63}"); }

QRegularExpression TKVArquivoSeguro::PadraoAoLado(const QString& arquivo, const QStringList& marcas)
{
    // A working file of a working file (the partial write of a new database) starts with two dots
    // and ends with the second marker.
    const QString qualquer = QRegularExpression::escape(kMarca) + QStringLiteral("[a-z]+-") + PadraoMaquina()
                             + QStringLiteral("-\\d{1,10}-") + kHex8;
    // The groups host and pid come from the first marker, even when a second one follows. A host
    // with hyphens still splits correctly: in srv-01-4321-0a1b2c3d the process id is the number
    // just before the eight hex digits, so host is srv-01 and pid is 4321.
    return QRegularExpression(QStringLiteral("^\\.{1,2}") + QRegularExpression::escape(QFileInfo(arquivo).fileName())
                              + QRegularExpression::escape(kMarca) + alternativas(marcas) + QStringLiteral("-(?<host>")
                              + PadraoMaquina() + QStringLiteral(")-(?<pid>\\d{1,10})-") + kHex8 + QStringLiteral("(?:")
                              + qualquer + QStringLiteral(")?$"));
}

// Accepts any file name before the marker, for cleaning a whole folder. With two markers in a
// name, the last one has to carry the mark, and its process is the one captured.
QRegularExpression TKVArquivoSeguro::PadraoDaMarca(const QString& marca)
{
    return QRegularExpression(QStringLiteral("^\\..+") + QRegularExpression::escape(kMarca)
                              + QRegularExpression::escape(marca) + QStringLiteral("-(?<host>") + PadraoMaquina()
                              + QStringLiteral(")-(?<pid>\\d{1,10})-") + kHex8 + QStringLiteral("$"));
}

// Matches names such as .cad-marca-4321-0a1b2c3d.fdb, with an optional partial-write part and
// .tmp. It captures no host, which sends RemoverSobras to its branch for names without one.
QRegularExpression TKVArquivoSeguro::PadraoAntigo(const QString& arquivo, const QStringList& marcas)
{
    const QFileInfo info(arquivo);
    const QString ext
        = info.suffix().isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix());
    return QRegularExpression(QStringLiteral("^\\.{1,2}") + QRegularExpression::escape(info.completeBaseName())
                              + QLatin1Char('-') + alternativas(marcas) + QStringLiteral("-(?<pid>\\d{1,10})-") + kHex8
                              + QStringLiteral("(?:-gravando-\\d{1,10}-") + kHex8 + QLatin1Char(')') + QLatin1Char('?')
                              + ext + QStringLiteral("(?:\\.tmp)?$"));
}

// A read-only descriptor is enough: fsync flushes the file's pending data, whichever descriptor
// wrote it.
bool TKVArquivoSeguro::Sincronizar(const QString& arquivo)
{
    TDescritor d{::open(nativo(arquivo).constData(), O_RDONLY | O_CLOEXEC)};
    return d.Fd >= 0 && ::fsync(d.Fd) == 0;
}

// A rename or a link lives in the folder, not in the file, so it survives a power cut only once
// the folder itself is synced.
bool TKVArquivoSeguro::SincronizarPasta(const QString& arquivo)
{
    TDescritor d{::open(nativo(QFileInfo(arquivo).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return d.Fd >= 0 && ::fsync(d.Fd) == 0;
}

void TKVArquivoSeguro::CopiarNovo(const QString& origem, const QString& destino)
{
    TDescritor in{::open(nativo(origem).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.Fd < 0)
        falhou(QStringLiteral("Não foi possível ler o arquivo ") + aspas(origem), errno);
    struct stat st {};
    ::fstat(in.Fd, &st);
    // O_EXCL refuses a name that already exists. The mask drops the execute and special bits, 0755
    // giving 0644; the umask may narrow this further, so fchmod sets the mode again after the
    // copy.
    TDescritor out{::open(nativo(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666)};
    if (out.Fd < 0)
        falhou(QStringLiteral("Não foi possível criar o arquivo ") + aspas(destino), errno);
    // Removes the partial copy and throws, so no caller continues past it. errno is saved first
    // because close and unlink may change it.
    auto desfazer = [&](const QString& texto) {
        const int codigo = errno;
        ::close(out.Fd);
        out.Fd = -1;
        ::unlink(nativo(destino).constData());
        falhou(texto, codigo);
    };
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.Fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            desfazer(QStringLiteral("Não foi possível ler o arquivo ") + aspas(origem));
        if (n == 0)
            break;
        // write may take less than it was given: of 1048576 bytes, a first call that takes 400000
        // leaves 648576 for the next, starting at offset 400000.
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t w = ::write(out.Fd, buf.data() + feito, size_t(n - feito));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write of zero bytes sets no errno, so the reason is supplied here.
                if (w == 0)
                    errno = ENOSPC;
                desfazer(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(destino));
            }
            feito += w;
        }
    }
    ::fchmod(out.Fd, st.st_mode & 0666);
    // Errors of writes the system had put off appear here, while the partial copy can still be
    // removed.
    if (::fsync(out.Fd) != 0)
        desfazer(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(destino));
    // The descriptor is taken from out before closing, since even a failed close must not be
    // repeated by the destructor. close can itself report a late write error, and the copy is then
    // discarded.
    const int fd = out.Fd;
    out.Fd = -1;
    if (::close(fd) != 0) {
        const int codigo = errno;
        ::unlink(nativo(destino).constData());
        falhou(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(destino), codigo);
    }
}

// Gives the present file a second name and renames that over the old previous copy. The file keeps
// its own name throughout, and the old previous copy stays until the new one is ready to take its
// place.
void TKVArquivoSeguro::GuardarAnterior(const QString& arquivo)
{
    const QString guardado = NomeAnterior(arquivo);
    const QString preparo = NomeAoLado(arquivo, QStringLiteral("anterior"));
    const QByteArray de = nativo(arquivo), prep = nativo(preparo);
    if (::link(de.constData(), prep.constData()) != 0) {
        const int codigo = errno;
        // A copy would meet these same errors, so they end the operation. Others, such as EPERM
        // where links are not supported, go on to the copy.
        if (codigo == EACCES || codigo == EROFS || codigo == ENOENT || codigo == ENOSPC)
            falhou(QStringLiteral("Não foi possível guardar a cópia anterior de ") + aspas(arquivo), codigo);
        // A file system without hard links: a copy does the same, at the cost of its space.
        CopiarNovo(arquivo, preparo);
    }
    if (std::rename(prep.constData(), nativo(guardado).constData()) != 0) {
        const int codigo = errno;
        ::unlink(prep.constData());
        falhou(QStringLiteral("Não foi possível guardar a cópia anterior em ") + aspas(guardado), codigo);
    }
    // rename(2) does nothing when both names are links of one file.
    ::unlink(prep.constData());
    SincronizarPasta(arquivo);
}

// With A in place, B as the previous copy and C as novo, the result is C in place and A as the
// previous copy; B is gone. If the last rename fails, A is still in place and novo remains under
// its own name. Both paths must be on one file system, as rename(2) requires.
void TKVArquivoSeguro::Substituir(const QString& novo, const QString& destino)
{
    // Synced before the rename; otherwise a power cut could leave the final name on a file whose
    // data never reached the disk.
    if (!Sincronizar(novo))
        falhou(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(novo), errno);
    if (QFileInfo::exists(destino))
        GuardarAnterior(destino);
    if (renomearAgora(nativo(novo), nativo(destino)) != 0)
        falhou(QStringLiteral("Não foi possível colocar o novo arquivo em ") + aspas(destino), errno);
    SincronizarPasta(destino);
}

// Puts a copy of copia under a name that must be free, leaving copia itself untouched. The copying
// is done under a working name, so a partial file does not appear as arquivo.
void TKVArquivoSeguro::Restabelecer(const QString& copia, const QString& arquivo)
{
    if (QFileInfo::exists(arquivo))
        falhou(QStringLiteral("Não foi possível restabelecer ") + aspas(arquivo), EEXIST);
    const QString preparo = NomeAoLado(arquivo, QStringLiteral("recuperando"));
    CopiarNovo(copia, preparo);
    const QByteArray prep = nativo(preparo), alvo = nativo(arquivo);
    // link(2) never replaces: a file that appeared meanwhile under the name is kept.
    int resultado = ::link(prep.constData(), alvo.constData());
    int codigo = errno;
    // For file systems without hard links. rename(2) would replace an existing file, so it is
    // tried only while the name is still free.
    if (resultado != 0 && codigo != EEXIST && !QFileInfo::exists(arquivo)) {
        resultado = std::rename(prep.constData(), alvo.constData());
        codigo = errno;
    }
    ::unlink(prep.constData());
    if (resultado != 0)
        falhou(QStringLiteral("Não foi possível restabelecer ") + aspas(arquivo), codigo);
    SincronizarPasta(arquivo);
}

// The owner may read and write; group and others get the read and write bits the reference file
// has, so a 0640 database gives its companions 0640. With no reference given, the database named
// in the application's variable serves. Execute bits are not carried over.
QFileDevice::Permissions TKVArquivoSeguro::PermissoesPrivadas(const QString& referencia)
{
    QString ref = referencia;
    if (ref.isEmpty()) {
        TKVApplication* app = TKVApplication::GetInstance();
        if (app->HasVar(QStringLiteral("nome_banco_dados")))
            ref = app->GetVar(QStringLiteral("nome_banco_dados")).toString();
    }
    const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct stat st {};
    // Without a regular file to go by, the owner alone has access.
    if (ref.isEmpty() || ::stat(nativo(ref).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return dono;
    QFileDevice::Permissions modo = dono;
    if (st.st_mode & S_IRGRP)
        modo |= QFileDevice::ReadGroup;
    if (st.st_mode & S_IWGRP)
        modo |= QFileDevice::WriteGroup;
    if (st.st_mode & S_IROTH)
        modo |= QFileDevice::ReadOther;
    if (st.st_mode & S_IWOTH)
        modo |= QFileDevice::WriteOther;
    return modo;
}

bool TKVArquivoSeguro::Proteger(const QString& arquivo, const QString& referencia)
{
    return QFile::setPermissions(arquivo, PermissoesPrivadas(referencia));
}

bool TKVArquivoSeguro::Travado(const QString& arquivo) { return travado(arquivo); }

bool TKVArquivoSeguro::ProcessoVivo(qint64 pid) { return processoVivo(pid); }

// Joins two signs: a lock, which also shows when another user's process holds it, and an open
// descriptor in a process whose /proc entry can be read, this one included. A file that cannot be
// examined counts as not in use.
bool TKVArquivoSeguro::EmUso(const QString& arquivo)
{
    struct stat alvo {};
    if (::stat(nativo(arquivo).constData(), &alvo) != 0)
        return false;
    return travado(arquivo) || arquivosAbertos().contains({quint64(alvo.st_dev), quint64(alvo.st_ino)});
}

// Works in two passes: names and process ids first, then use. The walk through /proc is costly, so
// it is made once and only when there are candidates. Returns the bare names of what was removed.
QStringList TKVArquivoSeguro::RemoverSobras(const QString& pasta, const QList<TSobra>& sobras)
{
    QStringList removidos;
    const QDir dir(pasta);
    if (pasta.isEmpty() || sobras.isEmpty() || !dir.exists())
        return removidos;
    struct TCandidato
    {
        QString Caminho;
        bool Pasta;
    };
    QList<TCandidato> candidatos;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        const QString nome = info.fileName();
        const bool ehPasta = info.isDir();
        // The visible previous copies, such as cad.anterior.fdb, belong to the user and stay
        // whatever the patterns say.
        if (nome.contains(QStringLiteral(".anterior.")) && !nome.startsWith(QLatin1Char('.')))
            continue;
        for (const TSobra& sobra : sobras) {
            if (sobra.Pasta != ehPasta)
                continue;
            const QRegularExpressionMatch m = sobra.Nome.match(nome);
            if (!m.hasMatch())
                continue;
            const QString host = m.captured(QStringLiteral("host"));
            const QString pid = m.captured(QStringLiteral("pid"));
            // Another host's process id says nothing here: its file stays. A name of before (no host)
            // goes only on the proof of its content as well, and, without a process id, never while a
            // process names it.
            bool deProcessoMorto = false;
            if (!host.isEmpty())
                deProcessoMorto = host == Maquina() && !processoVivo(pid.toLongLong());
            else if (!pid.isEmpty())
                deProcessoMorto = !processoVivo(pid.toLongLong()) && (!sobra.Prova || sobra.Prova(info.absoluteFilePath()));
            else
                deProcessoMorto = sobra.Prova && sobra.Prova(info.absoluteFilePath())
                                  && !nomeadoPorProcesso(info.absoluteFilePath());
            if (deProcessoMorto)
                candidatos << TCandidato{info.absoluteFilePath(), ehPasta};
            // The first pattern that matches the name decides; a later one cannot overrule its
            // refusal.
            break;
        }
    }
    if (candidatos.isEmpty())
        return removidos;
    const auto abertos = arquivosAbertos();
    // A file that cannot be examined counts as in use and is kept. Entries that are not regular
    // files count as free.
    const auto emUso = [&](const QString& arquivo) {
        struct stat st {};
        return ::lstat(nativo(arquivo).constData(), &st) != 0
               || (S_ISREG(st.st_mode)
                   && (abertos.contains({quint64(st.st_dev), quint64(st.st_ino)}) || travado(arquivo)));
    };
    for (const TCandidato& candidato : candidatos) {
        if (candidato.Pasta) {
            // A working folder is the program's own to the last entry: it goes when nothing in it is in use.
            bool usada = false;
            QDirIterator dentro(candidato.Caminho, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
            // Stops at the first entry in use, and the folder is then kept whole.
            while (!usada && dentro.hasNext())
                usada = emUso(dentro.next());
            if (!usada && QDir(candidato.Caminho).removeRecursively())
                removidos << QFileInfo(candidato.Caminho).fileName();
            continue;
        }
        if (emUso(candidato.Caminho))
            continue;
        if (::unlink(nativo(candidato.Caminho).constData()) == 0)
            removidos << QFileInfo(candidato.Caminho).fileName();
    }
    return removidos;
}

namespace {

// How many output folders are remembered; a ninth pushes out the one used longest ago.
constexpr int kPastasDeSaida = 8;

QString listaDePastasDeSaida() { return TKVApplication::DataDirectory() + QStringLiteral("/pastas-de-saida.lst"); }

// Keeps the newest folder first: B, A becomes A, B when A is used again. A folder already at the
// top causes no write. The list is saved with lembrarPasta false; otherwise Abrir would call
// RemoverParciais, which comes back here, without end.
void lembrarPastaDeSaida(const QString& pasta)
{
    QStringList pastas = TKVArquivoSeguro::PastasDeSaida();
    if (!pastas.isEmpty() && pastas.first() == pasta)
        return;
    pastas.removeAll(pasta);
    pastas.prepend(pasta);
    while (pastas.size() > kPastasDeSaida)
        pastas.removeLast();
    // Only a help for the next start's clean-up: a list that cannot be written is no failure.
    TKVSaveFile lista(listaDePastasDeSaida(), false);
    if (lista.Abrir(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        lista.Gravar(pastas.join(QLatin1Char('\n')).toUtf8() + '\n') && lista.Concluir();
}

} // namespace

QStringList TKVArquivoSeguro::RemoverParciais(const QString& pasta)
{
    // Made absolute because the list is read by later runs, whose current folder may be another.
    const QString absoluta = QFileInfo(pasta).absoluteFilePath();
    if (pasta.isEmpty() || !QFileInfo(absoluta).isDir())
        return {};
    lembrarPastaDeSaida(absoluta);
    return RemoverSobras(absoluta, {PadraoDaMarca(QStringLiteral("gravando"))});
}

// Reads one path per line, newest first, passing over blank lines. A list that cannot be opened
// gives no folders.
QStringList TKVArquivoSeguro::PastasDeSaida()
{
    QFile lista(listaDePastasDeSaida());
    if (!lista.open(QIODevice::ReadOnly))
        return {};
    QStringList pastas;
    for (const QByteArray& linha : lista.readAll().split('\n'))
        if (!linha.trimmed().isEmpty())
            pastas << QString::fromUtf8(linha.trimmed());
    return pastas;
}

QString TKVArquivoSeguro::PastaPrivada()
{
    const QString path = QDir::tempPath() + QStringLiteral("/dovrin-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat looks at the entry itself, so a link is seen as a link and refused below.
    if (::lstat(native.constData(), &st) != 0) {
        // EEXIST is accepted because another copy may create the folder between the two calls. The
        // second lstat then reads what is really there, and the checks below judge it like any
        // other.
        if (errno != ENOENT || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
            throw EKVFileError(
                QStringLiteral("Não foi possível criar a pasta temporária %1: %2").arg(path, KVMotivo::DoUltimo()));
        if (::lstat(native.constData(), &st) != 0)
            throw EKVFileError(QStringLiteral("Não foi possível criar a pasta temporária %1.").arg(path));
    }
    // A link or somebody else's folder under the shared temporary folder is never used.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw EKVFileError(QStringLiteral("A pasta temporária %1 não pertence ao usuário.").arg(path));
    // A folder of the user's own with a wider mode is narrowed to the owner before its path is
    // given out.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw EKVFileError(QStringLiteral("Não foi possível proteger a pasta temporária %1.").arg(path));
    return path;
}

// mkdir both creates the folder and claims its name; on EEXIST another name is drawn. The mark
// serves as file name and as mark, the form SobraDaPastaPrivada looks for.
QString TKVArquivoSeguro::PastaDeTrabalho(const QString& marca)
{
    const QString privada = PastaPrivada();
    for (;;) {
        const QString pasta = NomeAoLado(privada + QLatin1Char('/') + marca, marca);
        if (::mkdir(nativo(pasta).constData(), 0700) == 0)
            return pasta;
        if (errno != EEXIST)
            falhou(QStringLiteral("Não foi possível criar a pasta temporária ") + aspas(pasta), errno);
    }
}

// Describes the folders PastaDeTrabalho makes for the same mark, for RemoverSobras to collect
// after their process has died.
TKVArquivoSeguro::TSobra TKVArquivoSeguro::SobraDaPastaPrivada(const QString& marca)
{
    return TSobra::DePasta(PadraoAoLado(marca, {marca}));
}

// Affects the final rename of Substituir alone; the other renames call std::rename directly. An
// empty function brings std::rename back.
void TKVArquivoSeguro::SetRenomear(TRenomear f) { renomear() = std::move(f); }
