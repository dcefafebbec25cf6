#include "KV.IO.Seguro.h"

#include "KV.IO.Motivo.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// The files the program writes: a device that keeps the reason of a failed write, and the save
// file that puts a whole file in place in one rename.

namespace {
QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }
} // namespace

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

void TKVArquivoGravacao::Registrar(int codigo, const QString& motivo)
{
    if (FFalhou)
        return;
    FFalhou = true;
    FCodigo = codigo;
    FMotivo = motivo;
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

TKVSaveFile::TKVSaveFile(const QString& nomeFinal, bool lembrarPasta)
    : TKVArquivoGravacao(
          TKVArquivoSeguro::NomeAoLado(QFileInfo(nomeFinal).absoluteFilePath(), QStringLiteral("gravando"))),
      FFinal(nomeFinal), FLembrar(lembrarPasta)
{
}

QFileDevice::Permissions TKVSaveFile::ModoDoArquivo(const QString& nomeFinal)
{
    if (QFileInfo(nomeFinal).isFile())
        return QFile::permissions(nomeFinal);
    // The umask as the system tells it: setting it to read it back would widen, for an instant, the
    // files other threads create.
    mode_t mascara = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& linha : status.readAll().split('\n'))
            if (linha.startsWith("Umask:")) {
                bool ok = false;
                const uint valor = linha.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mascara = mode_t(valor);
            }
    const mode_t modo = 0666 & ~mascara;
    QFileDevice::Permissions p;
    if (modo & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (modo & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (modo & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (modo & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (modo & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (modo & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

TKVSaveFile::~TKVSaveFile() { Descartar(); }

qint64 TKVSaveFile::writeData(const char* data, qint64 len)
{
    const qint64 n = TKVArquivoGravacao::writeData(data, len);
    if (n <= 0)
        return n;
    FEscrito += n;
    // A large file (a restored database, a backup) is sent to the disk while it is being written,
    // without waiting: the sync that ends it does not have to write it all at once.
    constexpr qint64 kBloco = 8 * 1024 * 1024;
    if (FEscrito - FEnviado >= kBloco) {
        ::sync_file_range(handle(), FEnviado, FEscrito - FEnviado, SYNC_FILE_RANGE_WRITE);
        FEnviado = FEscrito;
    }
    return n;
}

bool TKVSaveFile::Abrir(QFileDevice::Permissions modo)
{
    // The rename would replace a file the user made read-only: it is left as it is.
    const QString leitura = KVMotivo::ArquivoSomenteLeitura(FFinal);
    if (!leitura.isEmpty()) {
        Registrar(EACCES, leitura);
        return false;
    }
    // The partial files of killed runs would stay hidden in the folder for ever.
    const QString pasta = QFileInfo(FFinal).absolutePath();
    if (FLembrar)
        TKVArquivoSeguro::RemoverParciais(pasta);
    else
        TKVArquivoSeguro::RemoverSobras(pasta, {TKVArquivoSeguro::PadraoDaMarca(QStringLiteral("gravando"))});
    errno = 0;
    // Created with its mode (never wider, whatever the umask), then given it whole.
    if (!open(QIODevice::WriteOnly | QIODevice::NewOnly, modo)) {
        Registrar(errno);
        return false;
    }
    FAberto = true;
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
