#include "LW.RecuperacaoBanco.h"

#include "KV.Backup.h"
#include "KV.Data.FBEFix.h"
#include "KV.IO.Seguro.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
const char* const kBr = "\r\n";
QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }
} // namespace

QList<QRegularExpression> TLWRecuperacaoBanco::PadroesSobras(const QString& database)
{
    const QFileInfo info(database);
    const QString base = QRegularExpression::escape(info.completeBaseName());
    const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix());
    QList<QRegularExpression> padroes = {
        // files being built beside any file of the folder: a new database, the staging of a
        // kept copy or of a copy brought back, a write not yet in place
        TKVArquivoSeguro::PadraoAoLado(QStringLiteral("novo")),
        TKVArquivoSeguro::PadraoAoLado(QStringLiteral("anterior")),
        TKVArquivoSeguro::PadraoAoLado(QStringLiteral("recuperando")),
        TKVArquivoSeguro::PadraoAoLado(QStringLiteral("gravando")),
        // the new database of "Novo" under the name used before, and its template's file
        QRegularExpression(QStringLiteral("^\\.") + base + QStringLiteral("-novo-[0-9a-f]{8}") + ext
                           + QStringLiteral("(\\.tmp)?$")),
        // the template's file of a first start under the name used before
        QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.tmp$")),
    };
    padroes += TKVBackup::PadroesSobras(database);
    padroes += TKVFBEFix::PadroesSobras(database);
    return padroes;
}

QStringList TLWRecuperacaoBanco::RemoverSobras(const QString& database)
{
    if (database.trimmed().isEmpty())
        return {};
    return TKVArquivoSeguro::RemoverSobras(QFileInfo(database).absolutePath(), PadroesSobras(database));
}

QString TLWRecuperacaoBanco::CopiaAnterior(const QString& database)
{
    const QFileInfo info(database);
    const QDir dir = info.absoluteDir();
    const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix());
    const QRegularExpression antigos[] = {
        QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(info.fileName())
                           + QStringLiteral("\\.anterior\\d*$")),
        QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(info.completeBaseName())
                           + QStringLiteral("-anterior-[0-9a-f]{8}") + ext + QStringLiteral("$")),
    };
    QFileInfoList candidatos;
    const QFileInfo atual(TKVArquivoSeguro::NomeAnterior(info.absoluteFilePath()));
    if (atual.isFile())
        candidatos << atual;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        for (const QRegularExpression& padrao : antigos)
            if (padrao.match(f.fileName()).hasMatch() && f.size() > 0)
                candidatos << f;
    QString escolhida;
    QDateTime quando;
    for (const QFileInfo& f : candidatos) {
        if (escolhida.isEmpty() || f.lastModified() > quando) {
            escolhida = f.absoluteFilePath();
            quando = f.lastModified();
        }
    }
    return escolhida;
}

QString TLWRecuperacaoBanco::Titulo() { return QStringLiteral("Banco de dados não encontrado"); }

QString TLWRecuperacaoBanco::Pergunta(const QString& database, const QString& copia)
{
    const QString br = QLatin1String(kBr);
    const QString quando = QFileInfo(copia).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return QStringLiteral("O banco de dados \"") + nativo(database) + QStringLiteral("\" não foi encontrado.") + br + br
           + QStringLiteral("Existe uma cópia anterior dele, guardada pelo sistema antes da última substituição do "
                            "banco de dados (gravada em ")
           + quando + QStringLiteral("):") + br + nativo(copia) + br + br
           + QStringLiteral("Deseja restabelecer o banco de dados a partir dessa cópia? A cópia continua guardada.");
}

void TLWRecuperacaoBanco::Recuperar(const QString& database, const QString& copia)
{
    TKVArquivoSeguro::Restabelecer(copia, database);
}
