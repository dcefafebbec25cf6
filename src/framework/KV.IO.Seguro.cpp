#include "KV.IO.Seguro.h"

#include "KV.IO.Motivo.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

TKVArquivoSeguro::TRenomear& renomear()
{
    static TKVArquivoSeguro::TRenomear f;
    return f;
}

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
    QSet<QPair<quint64, quint64>> abertos;
    QDirIterator processos(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processos.hasNext()) {
        const QString pasta = processos.next();
        bool numero = false;
        QFileInfo(pasta).fileName().toLongLong(&numero);
        if (!numero)
            continue;
        QDirIterator fds(pasta + QStringLiteral("/fd"), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        while (fds.hasNext()) {
            struct stat st {};
            if (::stat(nativo(fds.next()).constData(), &st) == 0 && S_ISREG(st.st_mode))
                abertos.insert({quint64(st.st_dev), quint64(st.st_ino)});
        }
    }
    return abertos;
}

bool processoVivo(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The engine locks an attached database with flock: a lock that cannot be taken means use.
bool travado(const QString& arquivo)
{
    TDescritor d{::open(nativo(arquivo).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (d.Fd < 0)
        return false;
    if (::flock(d.Fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(d.Fd, LOCK_UN);
    return false;
}

} // namespace

QString TKVArquivoSeguro::NomeAnterior(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".anterior") + sufixo);
}

QString TKVArquivoSeguro::NomeAoLado(const QString& arquivo, const QString& marca)
{
    const QFileInfo info(arquivo);
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (;;) {
        const QString hex = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString nome = info.absoluteDir().filePath(QLatin1Char('.') + info.completeBaseName() + QLatin1Char('-')
                                                         + marca + QLatin1Char('-') + QString::number(::getpid())
                                                         + QLatin1Char('-') + hex + sufixo);
        if (!QFileInfo::exists(nome))
            return nome;
    }
}

qint64 TKVArquivoSeguro::ProcessoDoNome(const QString& nome)
{
    static const QRegularExpression pid(QStringLiteral("-(\\d{1,10})-[0-9a-f]{8}(\\.|$)"));
    const QRegularExpressionMatch m = pid.match(QFileInfo(nome).fileName());
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QRegularExpression TKVArquivoSeguro::PadraoAoLado(const QString& marca)
{
    return QRegularExpression(QStringLiteral("^\\..*-") + QRegularExpression::escape(marca)
                              + QStringLiteral("-\\d{1,10}-[0-9a-f]{8}(\\..*)?$"));
}

bool TKVArquivoSeguro::Sincronizar(const QString& arquivo)
{
    TDescritor d{::open(nativo(arquivo).constData(), O_RDONLY | O_CLOEXEC)};
    return d.Fd >= 0 && ::fsync(d.Fd) == 0;
}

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
    TDescritor out{::open(nativo(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666)};
    if (out.Fd < 0)
        falhou(QStringLiteral("Não foi possível criar o arquivo ") + aspas(destino), errno);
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
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t w = ::write(out.Fd, buf.data() + feito, size_t(n - feito));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                if (w == 0)
                    errno = ENOSPC;
                desfazer(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(destino));
            }
            feito += w;
        }
    }
    ::fchmod(out.Fd, st.st_mode & 0666);
    if (::fsync(out.Fd) != 0)
        desfazer(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(destino));
    const int fd = out.Fd;
    out.Fd = -1;
    if (::close(fd) != 0) {
        const int codigo = errno;
        ::unlink(nativo(destino).constData());
        falhou(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(destino), codigo);
    }
}

void TKVArquivoSeguro::GuardarAnterior(const QString& arquivo)
{
    const QString guardado = NomeAnterior(arquivo);
    const QString preparo = NomeAoLado(arquivo, QStringLiteral("anterior"));
    const QByteArray de = nativo(arquivo), prep = nativo(preparo);
    if (::link(de.constData(), prep.constData()) != 0) {
        const int codigo = errno;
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

void TKVArquivoSeguro::Substituir(const QString& novo, const QString& destino)
{
    if (!Sincronizar(novo))
        falhou(QStringLiteral("Não foi possível gravar o arquivo ") + aspas(novo), errno);
    if (QFileInfo::exists(destino))
        GuardarAnterior(destino);
    if (renomearAgora(nativo(novo), nativo(destino)) != 0)
        falhou(QStringLiteral("Não foi possível colocar o novo arquivo em ") + aspas(destino), errno);
    SincronizarPasta(destino);
}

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
    if (resultado != 0 && codigo != EEXIST && !QFileInfo::exists(arquivo)) {
        resultado = std::rename(prep.constData(), alvo.constData());
        codigo = errno;
    }
    ::unlink(prep.constData());
    if (resultado != 0)
        falhou(QStringLiteral("Não foi possível restabelecer ") + aspas(arquivo), codigo);
    SincronizarPasta(arquivo);
}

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

bool TKVArquivoSeguro::EmUso(const QString& arquivo)
{
    struct stat alvo {};
    if (::stat(nativo(arquivo).constData(), &alvo) != 0)
        return false;
    return travado(arquivo) || arquivosAbertos().contains({quint64(alvo.st_dev), quint64(alvo.st_ino)});
}

QStringList TKVArquivoSeguro::RemoverSobras(const QString& pasta, const QList<QRegularExpression>& padroes)
{
    QStringList candidatos;
    const QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists())
        return candidatos;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString nome = info.fileName();
        if (nome.contains(QStringLiteral(".anterior.")) && !nome.startsWith(QLatin1Char('.')))
            continue;
        for (const QRegularExpression& padrao : padroes) {
            if (padrao.match(nome).hasMatch()) {
                if (!processoVivo(ProcessoDoNome(nome)))
                    candidatos << info.absoluteFilePath();
                break;
            }
        }
    }
    QStringList removidos;
    if (candidatos.isEmpty())
        return removidos;
    const auto abertos = arquivosAbertos();
    for (const QString& arquivo : candidatos) {
        struct stat st {};
        if (::stat(nativo(arquivo).constData(), &st) != 0 || abertos.contains({quint64(st.st_dev), quint64(st.st_ino)})
            || travado(arquivo))
            continue;
        if (::unlink(nativo(arquivo).constData()) == 0)
            removidos << QFileInfo(arquivo).fileName();
    }
    return removidos;
}

void TKVArquivoSeguro::SetRenomear(TRenomear f) { renomear() = std::move(f); }

// ---- TKVArquivoGravacao ------------------------------------------------------------------

TKVArquivoGravacao::TKVArquivoGravacao(const QString& nome) : QFile(nome) {}

void TKVArquivoGravacao::Registrar(int codigo)
{
    if (FFalhou)
        return;
    FFalhou = true;
    FCodigo = KVMotivo::CodigoDoTexto(errorString());
    if (!FCodigo)
        FCodigo = codigo;
    FMotivo = FCodigo ? KVMotivo::DoCodigo(FCodigo) : KVMotivo::DoArquivo(*this);
}

qint64 TKVArquivoGravacao::writeData(const char* data, qint64 len)
{
    if (FFalhou)
        return -1;
    errno = 0;
    const qint64 n = QFile::writeData(data, len);
    if (n != len) {
        // A short write without an error is a full disk (the next write would say ENOSPC).
        Registrar(errno ? errno : (n >= 0 ? ENOSPC : 0));
        return -1;
    }
    return n;
}

bool TKVArquivoGravacao::Gravar(const char* dados, qint64 tamanho)
{
    return !FFalhou && (tamanho <= 0 || write(dados, tamanho) == tamanho);
}

bool TKVArquivoGravacao::Descarregar()
{
    if (FFalhou)
        return false;
    errno = 0;
    if (flush())
        return true;
    Registrar(errno ? errno : ENOSPC);
    return false;
}

QString TKVArquivoGravacao::Motivo() const
{
    if (FFalhou)
        return FMotivo;
    return KVMotivo::DoArquivo(*this);
}

// ---- TKVSaveFile -------------------------------------------------------------------------

TKVSaveFile::TKVSaveFile(const QString& nomeFinal)
    : TKVArquivoGravacao(
          TKVArquivoSeguro::NomeAoLado(QFileInfo(nomeFinal).absoluteFilePath(), QStringLiteral("gravando"))),
      FFinal(nomeFinal)
{
}

TKVSaveFile::~TKVSaveFile() { Descartar(); }

bool TKVSaveFile::Abrir(QFileDevice::Permissions modo)
{
    errno = 0;
    if (!open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        Registrar(errno);
        return false;
    }
    FAberto = true;
    // A new file would get the umask's mode (0644): too wide for personal data.
    setPermissions(modo);
    return true;
}

void TKVSaveFile::Descartar()
{
    if (!FAberto)
        return;
    FAberto = false;
    close();
    ::unlink(nativo(fileName()).constData());
}

bool TKVSaveFile::Concluir()
{
    if (!FAberto) {
        if (!Falhou())
            Registrar(EBADF);
        return false;
    }
    if (Descarregar() && ::fsync(handle()) != 0)
        Registrar(errno);
    if (Falhou()) {
        Descartar();
        return false;
    }
    close();
    FAberto = false;
    const QByteArray temporario = nativo(fileName());
    if (std::rename(temporario.constData(), nativo(FFinal).constData()) != 0) {
        Registrar(errno);
        ::unlink(temporario.constData());
        return false;
    }
    TKVArquivoSeguro::SincronizarPasta(FFinal);
    return true;
}
