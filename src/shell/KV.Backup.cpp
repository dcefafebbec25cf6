#include "KV.Backup.h"

#include "KV.Data.DadosDoUsuario.h"
#include "KV.Data.Unidac.h"
#include "KV.IO.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "uDmDb.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>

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
    // Locked before the program lets go of the database: no other copy opens it meanwhile.
    const TKVTrava trava(QFileInfo(FFileTarget).absoluteFilePath());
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
    // A read-only folder, or a read-only backup the user keeps: left as it is.
    const QString leitura = KVMotivo::SomenteLeitura(FFileTarget);
    if (!leitura.isEmpty())
        throw EKVException(QStringLiteral("O Backup não pode ser gravado: ") + leitura);
    // Partial backups of runs that were killed take the space the new one needs.
    TKVArquivoSeguro::RemoverSobras(QFileInfo(FFileTarget).absolutePath(), SobrasBackup(FFileTarget));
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
    const QString leitura = KVMotivo::SomenteLeitura(FFileTarget);
    if (!leitura.isEmpty())
        throw EKVException(QStringLiteral("O backup não pode ser restaurado sobre o banco de dados ")
                           + quoted(FFileTarget) + QStringLiteral(": ") + leitura);
    const QFileInfo database(FFileTarget);
    // Another copy of the program starting meanwhile leaves the expanded file alone and opens nothing.
    TKVManutencao manutencao(database.absoluteFilePath());
    const QString impedimento = manutencao.Impedimento();
    if (!impedimento.isEmpty())
        throw EKVException(QStringLiteral("O backup não pode ser restaurado sobre o banco de dados ")
                           + quoted(FFileTarget) + QStringLiteral(": ") + impedimento
                           + QStringLiteral(" Nada foi alterado."));
    // The database the user chose to replace: a change made to it meanwhile is not replaced.
    manutencao.Registrar();
    TArquivoTemporario temporario{
        TKVArquivoSeguro::NomeAoLado(database.absoluteFilePath(), QStringLiteral("restaurando"))};
    if (!TKVFile::FileUnZip(FFileSource, temporario.Nome, cancel))
        return false;
    VerificarCabecalho(temporario.Nome);
    if (cancel && cancel->load())
        return false;
    if (FEntrePassos)
        FEntrePassos();

    const bool existia = database.exists();
    if (existia)
        QFile::setPermissions(temporario.Nome, QFile::permissions(FFileTarget) | QFileDevice::WriteOwner);
    // The database is kept under its previous-copy name, then the restored file takes its
    // name in one rename: the name never lacks a whole database.
    manutencao.Substituir(temporario.Nome,
                          QStringLiteral("O banco de dados foi alterado por outro programa durante a restauração: o "
                                         "backup não foi restaurado e o banco de dados continua como está, com as "
                                         "alterações."));
    temporario.Nome.clear();
    if (existia)
        FArquivoAnterior = TKVArquivoSeguro::NomeAnterior(database.absoluteFilePath());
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

bool TKVBackup::DesfazerRestauracao(const QString& database, const QString& anterior)
{
    if (anterior.isEmpty() || !QFileInfo::exists(anterior))
        return false;
    // One rename puts the kept database back over the restored one.
    if (std::rename(QFile::encodeName(anterior).constData(), QFile::encodeName(database).constData()) != 0)
        return false;
    TKVArquivoSeguro::SincronizarPasta(database);
    return true;
}

QList<TKVArquivoSeguro::TSobra> TKVBackup::Sobras(const QString& database)
{
    // A restore's expanded file, under this program's names of now and of before (those only when
    // they hold nothing of the user's). The "restaurando-*.tmp" of older versions carry nothing that
    // ties them to a database: they stay.
    const QStringList marcas{QStringLiteral("restaurando")};
    return {TKVArquivoSeguro::PadraoAoLado(database, marcas),
        {TKVArquivoSeguro::PadraoAntigo(database, marcas), &TKVDadosDoUsuario::NadaDoUsuario}};
}

QList<TKVArquivoSeguro::TSobra> TKVBackup::SobrasBackup(const QString& backup)
{
    // The partial write of this backup, of now and of before. The "<name>.XXXXXX" of older versions
    // cannot be told from a copy the user renamed ("bk.dovk.semana"): it stays.
    const QStringList marcas{QStringLiteral("gravando")};
    return {TKVArquivoSeguro::PadraoAoLado(backup, marcas),
        {TKVArquivoSeguro::PadraoAntigo(backup, marcas), &TKVDadosDoUsuario::NadaDoUsuario}};
}
