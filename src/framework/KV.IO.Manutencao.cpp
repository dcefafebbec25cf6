#include "KV.IO.Manutencao.h"

#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }

// The largest page size of the engine: the header page whole, whatever the database's page size.
constexpr qint64 kInicio = 32768;
} // namespace

// ---- TKVTrava ----------------------------------------------------------------------------

TKVTrava::TKVTrava(const QString& arquivo)
    : FNome(TKVArquivoSeguro::NomeAoLado(QFileInfo(arquivo).absoluteFilePath(), QStringLiteral("trava")))
{
    // Where no file can be made (a read-only folder) the operation itself fails at once.
    FFd = ::open(nativo(FNome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (FFd >= 0)
        ::flock(FFd, LOCK_EX);
}

TKVTrava::~TKVTrava()
{
    if (FFd < 0)
        return;
    // Removed while still held: nobody sees it free while its maker runs.
    ::unlink(nativo(FNome).constData());
    ::close(FFd);
}

bool TKVTrava::EmOperacao(const QString& arquivo) { return Procurar(arquivo, true); }

bool TKVTrava::EmOperacaoDeOutraCopia(const QString& arquivo) { return Procurar(arquivo, false); }

bool TKVTrava::Procurar(const QString& arquivo, bool tambemEsta)
{
    const QFileInfo info(arquivo);
    const QRegularExpression padrao
        = TKVArquivoSeguro::PadraoAoLado(info.absoluteFilePath(), {QStringLiteral("trava")});
    const QString maquina = TKVArquivoSeguro::Maquina();
    const QString esta = QString::number(::getpid());
    QDirIterator it(info.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QRegularExpressionMatch m = padrao.match(it.fileName());
        if (!m.hasMatch())
            continue;
        const QString host = m.captured(QStringLiteral("host"));
        const qint64 pid = m.captured(QStringLiteral("pid")).toLongLong();
        // This process's own operation: its own connections (its test open, its reopen) go on.
        if (!tambemEsta && host == maquina && m.captured(QStringLiteral("pid")) == esta)
            continue;
        if (TKVArquivoSeguro::Travado(caminho))
            return true;
        // Between its creation and its flock a lock is free for an instant; a free lock of another
        // process id (the id taken again by another program) is a leftover. Another host's process id
        // cannot be asked: its free lock counts for that instant only.
        const bool recente = QFileInfo(caminho).lastModified().secsTo(QDateTime::currentDateTime()) < 60;
        if (host != maquina) {
            if (recente)
                return true;
            continue;
        }
        if (TKVArquivoSeguro::ProcessoVivo(pid) && (pid == ::getpid() || recente))
            return true;
    }
    return false;
}

// ---- TKVEstadoArquivo ---------------------------------------------------------------------

TKVEstadoArquivo TKVEstadoArquivo::Ler(const QString& arquivo)
{
    TKVEstadoArquivo estado;
    struct stat st {};
    if (::stat(nativo(arquivo).constData(), &st) != 0)
        return estado;
    estado.Existe = true;
    estado.Dispositivo = quint64(st.st_dev);
    estado.Inode = quint64(st.st_ino);
    estado.Tamanho = qint64(st.st_size);
    estado.ModificadoNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly))
        estado.Inicio = f.read(kInicio);
    return estado;
}

// ---- TKVManutencao ------------------------------------------------------------------------

TKVManutencao::TKVManutencao(const QString& arquivo)
    : FArquivo(QFileInfo(arquivo.trimmed()).absoluteFilePath()), FTrava(FArquivo)
{
}

QString TKVManutencao::Impedimento() const
{
    if (TKVTrava::EmOperacaoDeOutraCopia(FArquivo))
        return MensagemEmManutencao();
    // Another copy that has it open would go on writing into the file the operation replaces.
    if (TKVArquivoSeguro::EmUso(FArquivo))
        return MensagemEmUso();
    return QString();
}

void TKVManutencao::Registrar() { FEstado = TKVEstadoArquivo::Ler(FArquivo); }

bool TKVManutencao::Inalterado() const
{
    return TKVEstadoArquivo::Ler(FArquivo) == FEstado && !TKVArquivoSeguro::EmUso(FArquivo);
}

void TKVManutencao::Substituir(const QString& novo, const QString& alterado)
{
    if (!Inalterado())
        throw EKVException(alterado);
    TKVArquivoSeguro::Substituir(novo, FArquivo);
}

QString TKVManutencao::MensagemEmManutencao()
{
    return QStringLiteral("O banco de dados está em manutenção (compactação, reparo, restauração ou substituição por "
                          "um novo banco de dados) por outra cópia do programa.");
}

QString TKVManutencao::MensagemEmUso()
{
    return QStringLiteral("O arquivo está em uso por outro programa ou foi fechado para manutenção.");
}
