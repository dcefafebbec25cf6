#include "KV.Data.DBTemplate.h"

#include "KV.Data.Motivo.h"
#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <ibase.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QByteArray KVDBTemplate::Bytes()
{
    QFile resource(QStringLiteral(":/db/DBTEMPLATE"));
    if (!resource.open(QIODevice::ReadOnly))
        return QByteArray();
    return resource.readAll();
}

namespace {

// The header page: page type 1 at byte 0, the on-disk structure (version 12 with the engine's flag
// 0x8000) at offset 18 and the header's flags at offset 42, little-endian; 0x2 forces the writes.
constexpr int kFlagsCabecalho = 42;
constexpr quint16 kGravacaoForcada = 0x2;

bool ehCabecalhoConhecido(const QByteArray& bytes)
{
    return bytes.size() >= kFlagsCabecalho + 2 && quint8(bytes.at(0)) == 1
           && qFromLittleEndian<quint16>(bytes.constData() + 18) == 0x800C;
}

bool falhar(QString* errorClass, QString* errorMessage, const QString& cls, const QString& message)
{
    if (errorClass)
        *errorClass = cls;
    if (errorMessage)
        *errorMessage = message;
    return false;
}

} // namespace

bool KVDBTemplate::CreateDatabaseFile(const QString& fileName, QString* errorClass, QString* errorMessage)
{
    const QByteArray bytes = Bytes();
    if (bytes.isEmpty())
        return falhar(errorClass, errorMessage, QStringLiteral("EKVResourceError"),
                      QStringLiteral("O modelo de banco de dados não foi encontrado."));

    // Synced to the disk before it takes the name: a power cut never leaves an empty database.
    TKVSaveFile out(fileName);
    // A file taken from the resources would carry their read-only mode; the engine must write. The
    // owner's alone: the database holds personal health data.
    if (!out.Abrir(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString leitura = KVMotivo::PastaSomenteLeitura(fileName);
        return falhar(errorClass, errorMessage, QStringLiteral("EFCreateError"), leitura.isEmpty() ? out.Motivo() : leitura);
    }
    if (!out.Gravar(bytes)) {
        const QString message = out.Motivo();
        out.Descartar();
        return falhar(errorClass, errorMessage, QStringLiteral("EWriteError"), message);
    }
    if (!out.Concluir())
        return falhar(errorClass, errorMessage, QStringLiteral("EFCreateError"), out.Motivo());
    return true;
}

bool KVDBTemplate::CreateWorkingFile(const QString& workingName, QString* errorClass, QString* errorMessage)
{
    QByteArray bytes = Bytes();
    if (bytes.isEmpty())
        return falhar(errorClass, errorMessage, QStringLiteral("EKVResourceError"),
                      QStringLiteral("O modelo de banco de dados não foi encontrado."));
    // Forced writes off in the header as the engine would set them; a header of another layout is
    // left to BeginWorkingDatabase.
    if (ehCabecalhoConhecido(bytes)) {
        uchar* flags = reinterpret_cast<uchar*>(bytes.data()) + kFlagsCabecalho;
        qToLittleEndian<quint16>(qFromLittleEndian<quint16>(flags) & ~kGravacaoForcada, flags);
    }
    // Not synced: FinishWorkingDatabase brings the whole file to the disk before it takes a name.
    TKVArquivoGravacao out(workingName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString leitura = KVMotivo::PastaSomenteLeitura(workingName);
        return falhar(errorClass, errorMessage, QStringLiteral("EFCreateError"),
                      leitura.isEmpty() ? out.Motivo() : leitura);
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.Gravar(bytes) || !out.Descarregar()) {
        const QString message = out.Motivo();
        out.close();
        QFile::remove(workingName);
        return falhar(errorClass, errorMessage, QStringLiteral("EWriteError"), message);
    }
    out.close();
    return BeginWorkingDatabase(workingName, errorMessage)
           || falhar(errorClass, nullptr, QStringLiteral("EKVDatabaseError"), QString());
}

namespace {

// An attachment of its own to a database file, closed when it goes.
class TAnexoProprio
{
public:
    TAnexoProprio(const QString& fileName, const QByteArray& itens, QString* errorMessage)
    {
        const QByteArray nome = QFile::encodeName(fileName);
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        // The embedded engine checks no password; the header's settings are the owner's to change.
        dpb.append(char(isc_dpb_user_name)).append(char(6)).append("SYSDBA");
        dpb.append(itens);
        ISC_STATUS_ARRAY status{};
        if (isc_attach_database(status, 0, nome.constData(), &FBanco, static_cast<short>(dpb.size()), dpb.constData())) {
            FBanco = 0;
            Falhou(status, errorMessage);
        }
    }
    ~TAnexoProprio() { Fechar(nullptr); }
    TAnexoProprio(const TAnexoProprio&) = delete;
    TAnexoProprio& operator=(const TAnexoProprio&) = delete;

    isc_db_handle* Banco() { return FBanco ? &FBanco : nullptr; }

    // The engine writes what it holds of the file when its last attachment goes.
    bool Fechar(QString* errorMessage)
    {
        if (!FBanco)
            return true;
        ISC_STATUS_ARRAY status{};
        if (isc_detach_database(status, &FBanco)) {
            FBanco = 0;
            return Falhou(status, errorMessage);
        }
        FBanco = 0;
        return true;
    }

    static bool Falhou(const ISC_STATUS* status, QString* errorMessage)
    {
        if (errorMessage)
            *errorMessage = KVMotivoMotor::Mensagem(reinterpret_cast<const intptr_t*>(status));
        return false;
    }

private:
    isc_db_handle FBanco = 0;
};

bool sincronizar(const QString& fileName, QString* errorMessage)
{
    if (TKVArquivoSeguro::Sincronizar(fileName))
        return true;
    if (errorMessage)
        *errorMessage = KVMotivo::DoCodigo(errno);
    return false;
}

} // namespace

bool KVDBTemplate::ForcedWrites(const QString& fileName, bool* on, QString* errorMessage)
{
    TAnexoProprio anexo(fileName, QByteArray(), errorMessage);
    if (!anexo.Banco())
        return false;
    const char itens[] = {isc_info_forced_writes, isc_info_end};
    char resposta[16]{};
    ISC_STATUS_ARRAY status{};
    if (isc_database_info(status, anexo.Banco(), sizeof itens, itens, sizeof resposta, resposta))
        return TAnexoProprio::Falhou(status, errorMessage);
    if (resposta[0] != isc_info_forced_writes) {
        if (errorMessage)
            *errorMessage = QStringLiteral("O banco de dados não informou a gravação forçada.");
        return false;
    }
    const short tamanho = static_cast<short>(isc_vax_integer(resposta + 1, 2));
    if (on)
        *on = isc_vax_integer(resposta + 3, tamanho) != 0;
    return anexo.Fechar(errorMessage);
}

bool KVDBTemplate::SetForcedWrites(const QString& fileName, bool on, QString* errorMessage)
{
    QByteArray itens;
    itens.append(char(isc_dpb_force_write)).append(char(1)).append(char(on ? 1 : 0));
    TAnexoProprio anexo(fileName, itens, errorMessage);
    return anexo.Banco() && anexo.Fechar(errorMessage);
}

bool KVDBTemplate::BeginWorkingDatabase(const QString& workingName, QString* errorMessage)
{
    QFile file(workingName);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(kFlagsCabecalho + 2) : QByteArray();
    if (ehCabecalhoConhecido(header)
        && !(qFromLittleEndian<quint16>(header.constData() + kFlagsCabecalho) & kGravacaoForcada))
        return true;
    return SetForcedWrites(workingName, false, errorMessage);
}

bool KVDBTemplate::FinishWorkingDatabase(const QString& workingName, QString* errorMessage)
{
    const auto falhou = [errorMessage](int codigo) {
        if (errorMessage)
            *errorMessage = KVMotivo::DoCodigo(codigo);
        return false;
    };
    const int fd = ::open(QFile::encodeName(workingName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return falhou(errno);
    struct TFechar
    {
        int Fd;
        ~TFechar() { ::close(Fd); }
    } fechar{fd};
    // The engine holds the file's lock while any attachment has it: none may, or its cache could
    // still hold pages of the upgrade. Held here, no attachment opens it meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return falhou(errno == EWOULDBLOCK ? EBUSY : errno);
    // The upgrade's pages first, then the header that forces the writes, each synced: the file
    // never holds forced writes on over pages that may not be on the disk.
    if (::fsync(fd) != 0)
        return falhou(errno);
    char cabecalho[kFlagsCabecalho + 2];
    if (::pread(fd, cabecalho, sizeof cabecalho, 0) != qint64(sizeof cabecalho))
        return falhou(EIO);
    if (!ehCabecalhoConhecido(QByteArray::fromRawData(cabecalho, sizeof cabecalho))) {
        // A header this program does not know: the engine sets the flag itself.
        ::flock(fd, LOCK_UN);
        return SetForcedWrites(workingName, true, errorMessage) && sincronizar(workingName, errorMessage);
    }
    // The flag as the engine sets it, written straight into the header page of a file no
    // attachment holds (the engine keeps no sum of its pages).
    uchar flags[2];
    qToLittleEndian<quint16>(qFromLittleEndian<quint16>(cabecalho + kFlagsCabecalho) | kGravacaoForcada, flags);
    if (::pwrite(fd, flags, sizeof flags, kFlagsCabecalho) != qint64(sizeof flags))
        return falhou(errno ? errno : ENOSPC);
    if (::fsync(fd) != 0)
        return falhou(errno);
    return true;
}

bool KVDBTemplate::CreateUpgradedDatabase(const QString& fileName, const std::function<bool(const QString&)>& upgrade,
                                          QString* errorClass, QString* errorMessage)
{
    auto fail = [&](const QString& cls, const QString& message) {
        return falhar(errorClass, errorMessage, cls, message);
    };
    const QString working = TKVArquivoSeguro::NomeAoLado(QFileInfo(fileName).absoluteFilePath(), QStringLiteral("novo"));
    // The working file goes, whatever step fails.
    struct TRemover
    {
        QString Nome;
        ~TRemover()
        {
            if (!Nome.isEmpty())
                QFile::remove(Nome);
        }
    } remover{working};
    if (!CreateWorkingFile(working, errorClass, errorMessage))
        return false;
    QString message;
    if (!upgrade(working))
        return fail(QStringLiteral("EKVDatabaseError"), QStringLiteral("Não foi possível atualizar o novo banco de dados."));
    if (!FinishWorkingDatabase(working, &message))
        return fail(QStringLiteral("EKVDatabaseError"), message);
    if (std::rename(QFile::encodeName(working).constData(), QFile::encodeName(fileName).constData()) != 0)
        return fail(QStringLiteral("EFCreateError"), KVMotivo::DoCodigo(errno));
    remover.Nome.clear();
    TKVArquivoSeguro::SincronizarPasta(fileName);
    return true;
}
