#include "KV.Backup.h"

#include "KV.Data.Unidac.h"
#include "KV.IO.h"
#include "KV.System.Exceptions.h"
#include "uDmDb.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The header page of an on-disk structure 12 file (the engine's version 3): page type 1 at
// byte 0, the page size at offset 16 and the structure version, with its engine flag 0x8000,
// at offset 18; both little-endian.
constexpr int kTamanhoCabecalho = 20;
constexpr quint16 kODSFlag = 0x8000;
constexpr quint16 kODSAtual = 0x800C;

// The temporary file of a restore, removed unless it became the database.
struct TArquivoTemporario
{
    QString Nome;
    ~TArquivoTemporario()
    {
        if (!Nome.isEmpty())
            QFile::remove(Nome);
    }
};

// A free name beside the database for the copy that steps aside.
QString nomeAnterior(const QString& database)
{
    const QString base = database + QStringLiteral(".anterior");
    QString name = base;
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = base + QString::number(i);
    return name;
}

bool mesmoArquivo(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}
} // namespace

TKVBackup::TKVBackup(const QString& fileSource, const QString& fileTarget, const QString& appKey)
    : FFileSource(fileSource.trimmed()), FFileTarget(fileTarget.trimmed()), FAppKey(appKey)
{
}

void TKVBackup::FecharConexoes()
{
    if (dmdb && dmdb->ConnScript())
        dmdb->ConnScript()->Disconnect();
    if (TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection())
        conn->Disconnect();
}

bool TKVBackup::Backup(const std::atomic_bool* cancel)
{
    FecharConexoes();
    return Compactar(cancel);
}

bool TKVBackup::Restore(const std::atomic_bool* cancel)
{
    FecharConexoes();
    return Descompactar(cancel);
}

bool TKVBackup::Compactar(const std::atomic_bool* cancel)
{
    if (FFileTarget.isEmpty())
        throw EKVException(QStringLiteral("O nome do arquivo de Backup não foi informado."));
    // The backup would take the database's place: the database would be lost.
    if (mesmoArquivo(FFileSource, FFileTarget))
        throw EKVException(QStringLiteral("O arquivo de Backup não pode ser o próprio banco de dados ")
                           + quoted(FFileSource) + QLatin1Char('.'));
    return TKVFile::FileZip(FFileSource, FFileTarget, cancel);
}

bool TKVBackup::Descompactar(const std::atomic_bool* cancel)
{
    FArquivoAnterior.clear();
    if (FFileTarget.isEmpty())
        throw EKVException(QStringLiteral("O banco de dados a ser restaurado não foi informado."));
    if (mesmoArquivo(FFileSource, FFileTarget))
        throw EKVException(QStringLiteral("O arquivo de Backup não pode ser o próprio banco de dados ")
                           + quoted(FFileTarget) + QLatin1Char('.'));
    const QFileInfo database(FFileTarget);
    TArquivoTemporario temporario{
        TKVPath::GetTempFileName(database.absolutePath(), QStringLiteral("restaurando-"), QStringLiteral(".tmp"))};
    if (temporario.Nome.isEmpty())
        throw EKVException(QStringLiteral("Não foi possível criar um arquivo temporário na pasta ")
                           + quoted(database.absolutePath()) + QLatin1Char('.'));
    if (!TKVFile::FileUnZip(FFileSource, temporario.Nome, cancel))
        return false;
    VerificarCabecalho(temporario.Nome);
    if (cancel && cancel->load())
        return false;

    const bool existia = database.exists();
    const QString anterior = existia ? nomeAnterior(FFileTarget) : QString();
    if (existia) {
        QFile::setPermissions(temporario.Nome, QFile::permissions(FFileTarget));
        if (!QFile::rename(FFileTarget, anterior))
            throw EKVException(QStringLiteral("Não foi possível substituir o banco de dados ") + quoted(FFileTarget)
                               + QStringLiteral(", verifique se o mesmo não está em uso."));
    }
    if (!QFile::rename(temporario.Nome, FFileTarget)) {
        if (existia)
            QFile::rename(anterior, FFileTarget);
        throw EKVException(QStringLiteral("Não foi possível gravar o banco de dados restaurado em ")
                           + quoted(FFileTarget) + QLatin1Char('.'));
    }
    temporario.Nome.clear();
    FArquivoAnterior = anterior;
    return true;
}

void TKVBackup::VerificarCabecalho(const QString& fileName)
{
    const QString invalido = QStringLiteral("O arquivo de backup não contém um banco de dados válido.");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKVException(QStringLiteral("Não foi possível ler o arquivo ") + quoted(fileName) + QStringLiteral(" (")
                           + file.errorString() + QLatin1Char(')'));
    const QByteArray header = file.read(kTamanhoCabecalho);
    if (header.size() < kTamanhoCabecalho || quint8(header.at(0)) != 1)
        throw EKVException(invalido);
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint16 pageSize = qFromLittleEndian<quint16>(bytes + 16);
    const quint16 ods = qFromLittleEndian<quint16>(bytes + 18);
    const bool tamanhoValido = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    if (!tamanhoValido || file.size() < pageSize || !(ods & kODSFlag))
        throw EKVException(invalido);
    if (ods != kODSAtual)
        throw EKVException(QStringLiteral("O banco de dados deste backup foi gravado por outra versão do Firebird "
                                          "(estrutura %1), que este programa não abre. Somente bancos de dados da "
                                          "versão 3 (estrutura %2) podem ser restaurados.")
                               .arg(ods & ~kODSFlag)
                               .arg(kODSAtual & ~kODSFlag));
}

bool TKVBackup::DescartarAnterior(const QString& anterior)
{
    return anterior.isEmpty() || !QFileInfo::exists(anterior) || QFile::remove(anterior);
}

bool TKVBackup::DesfazerRestauracao(const QString& database, const QString& anterior)
{
    if (anterior.isEmpty() || !QFileInfo::exists(anterior))
        return false;
    const QString descartado = nomeAnterior(database + QStringLiteral(".restaurado"));
    // The restored file steps aside first, so that a failed move leaves both files.
    if (QFileInfo::exists(database) && !QFile::rename(database, descartado))
        return false;
    if (!QFile::rename(anterior, database)) {
        QFile::rename(descartado, database);
        return false;
    }
    QFile::remove(descartado);
    return true;
}
