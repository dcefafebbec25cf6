#include "KV.Data.DadosDoUsuario.h"

#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Seguro.h"
#include "KV.IO.h"
#include "KV.System.Exceptions.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>

namespace {

// A backup at most this long in restoring is small: a tool that takes longer proves nothing.
constexpr qint64 kLimiteFerramentaMs = 2 * 60 * 1000;

QByteArray inicio(const QString& arquivo, qint64 bytes)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

bool ehBackupGbak(const QByteArray& bytes) { return bytes.startsWith(QByteArray::fromHex("0002")); }

// A zlib stream's header: deflate, and the check bits of its two bytes.
bool ehZlib(const QByteArray& bytes)
{
    return bytes.size() >= 2 && quint8(bytes.at(0)) == 0x78 && ((quint8(bytes.at(0)) << 8) | quint8(bytes.at(1))) % 31 == 0;
}

bool pequeno(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    return info.isFile() && info.size() <= TKVDadosDoUsuario::kLimiteBackup;
}

QString entreAspas(const QString& nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The database of a working folder of the proofs has no row in any table but the program's.
bool semDados(const QString& arquivo)
{
    // An attachment of its own, outside the connections of the program: closing it ends no job.
    static QAtomicInt contador;
    const QString nome = QStringLiteral("kv_prova_%1").arg(contador.fetchAndAddRelaxed(1));
    bool vazio = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setDatabaseName(arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (db.open()) {
            vazio = [&db] {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                // 0: a table of rows; 4 and 5: a temporary table, whose rows no file keeps; anything
                // else (an external file) cannot be told.
                if (!q.exec(QStringLiteral("select trim(rdb$relation_name), coalesce(rdb$relation_type, 0) from "
                                           "rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is "
                                           "null")))
                    return false;
                QStringList tabelas;
                while (q.next()) {
                    const int tipo = q.value(1).toInt();
                    if (tipo == 4 || tipo == 5)
                        continue;
                    if (tipo != 0)
                        return false;
                    tabelas << q.value(0).toString();
                }
                for (const QString& tabela : tabelas) {
                    if (TKVDadosDoUsuario::TabelasDoPrograma().contains(tabela, Qt::CaseInsensitive))
                        continue;
                    QSqlQuery linha(db);
                    linha.setForwardOnly(true);
                    if (!linha.exec(QStringLiteral("select first 1 1 from ") + entreAspas(tabela)) || linha.next())
                        return false;
                }
                return true;
            }();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return vazio;
}

// The database that gerar writes into a working folder of its own in the private folder, proven
// without the user's rows; the folder goes with it.
bool geradoSemDados(const std::function<void(const QString& banco)>& gerar)
{
    try {
        const QString pasta = TKVArquivoSeguro::PastaDeTrabalho(QLatin1String(TKVDadosDoUsuario::kMarca));
        const auto remover = qScopeGuard([&] { QDir(pasta).removeRecursively(); });
        const QString banco = pasta + QStringLiteral("/prova.fdb");
        gerar(banco);
        return semDados(banco);
    } catch (const EKVException&) {
        return false;
    }
}

} // namespace

const QStringList& TKVDadosDoUsuario::TabelasDoPrograma()
{
    static const QStringList tabelas{QStringLiteral("DBINFO"),         QStringLiteral("ERRO"),
                                     QStringLiteral("TB_SEXO"),        QStringLiteral("TB_TIPO_MOVIMENTO"),
                                     QStringLiteral("TB_RELACAO_DEPENDENCIA"), QStringLiteral("TB_MOTIVO_CANCELAMENTO"),
                                     QStringLiteral("TB_UF"),          QStringLiteral("TB_MUNICIPIO"),
                                     QStringLiteral("IMPORTAEXECUCAO")};
    return tabelas;
}

bool TKVDadosDoUsuario::BancoSemDados(const QString& arquivo)
{
    // Another copy's operation works on it: it is not read. It is read in a copy of its own: the
    // user's file is never attached (an attachment changes its header, and the engine may hold it a
    // moment after).
    if (!TKVFBEFix::EhBancoDeDados(arquivo) || QFileInfo(arquivo).size() > kLimiteBanco
        || TKVTrava::EmOperacao(arquivo) || TKVArquivoSeguro::EmUso(arquivo))
        return false;
    return geradoSemDados([&arquivo](const QString& banco) {
        TKVArquivoSeguro::CopiarNovo(arquivo, banco);
        QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
}

bool TKVDadosDoUsuario::BackupSemDados(const QString& arquivo)
{
    if (!pequeno(arquivo) || !ehBackupGbak(inicio(arquivo, 2)))
        return false;
    return geradoSemDados([&arquivo](const QString& banco) {
        TKVFBEFix fix;
        fix.Restaurar(arquivo, banco, kLimiteFerramentaMs);
    });
}

bool TKVDadosDoUsuario::CompactadoSemDados(const QString& arquivo)
{
    if (!pequeno(arquivo) || !ehZlib(inicio(arquivo, 2)))
        return false;
    return geradoSemDados([&arquivo](const QString& banco) {
        if (!TKVFile::FileUnZip(arquivo, banco))
            throw EKVException(QStringLiteral("O backup não pôde ser lido."));
    });
}

bool TKVDadosDoUsuario::NadaDoUsuario(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.isFile())
        return false;
    if (info.size() == 0)
        return true;
    // The template cut anywhere, or whole: the program's own bytes.
    const QByteArray modelo = KVDBTemplate::Bytes();
    if (!modelo.isEmpty() && info.size() <= modelo.size() && inicio(arquivo, info.size()) == modelo.left(info.size()))
        return true;
    const QByteArray bytes = inicio(arquivo, 20);
    if (TKVFBEFix::EhBancoDeDados(arquivo))
        return BancoSemDados(arquivo);
    if (ehBackupGbak(bytes))
        return BackupSemDados(arquivo);
    if (ehZlib(bytes))
        return CompactadoSemDados(arquivo);
    return true;
}
