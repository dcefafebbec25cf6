#include "LW.RecuperacaoBanco.h"

#include "KV.Backup.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.DadosDoUsuario.h"
#include "KV.Data.FBEFix.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
const char* const kBr = "\r\n";
QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }
} // namespace

QList<TKVArquivoSeguro::TSobra> TLWRecuperacaoBanco::Sobras(const QString& database)
{
    const QFileInfo info(database);
    const QString arquivo = info.absoluteFilePath();
    const QString base = QRegularExpression::escape(info.completeBaseName());
    const QString ext
        = info.suffix().isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix());
    // The template written under a name of before, cut anywhere: nothing but the program's own bytes.
    const auto doModelo = [](const QString& caminho) {
        const QByteArray modelo = KVDBTemplate::Bytes();
        QFile f(caminho);
        if (modelo.isEmpty() || f.size() <= 0 || f.size() > modelo.size() || !f.open(QIODevice::ReadOnly))
            return false;
        return f.readAll() == modelo.left(f.size());
    };
    // A new database of "Novo" of before: made from the program's template, whose moment of creation
    // it keeps, and still without a row of the user's (every database "Novo" makes keeps that moment,
    // whatever it holds since).
    const auto novoDoModelo = [](const QString& caminho) {
        const QByteArray modelo = KVDBTemplate::Bytes();
        const bool doModelo = [&] {
            QFile f(caminho);
            return modelo.size() >= 52 && TKVFBEFix::EhBancoDeDados(caminho) && f.open(QIODevice::ReadOnly)
                   && f.read(52).mid(44) == modelo.mid(44, 8);
        }();
        return doModelo && TKVDadosDoUsuario::BancoSemDados(caminho);
    };
    // The database's own working files: a new database, the staging of a kept copy or of a copy
    // brought back, a write not yet in place, a finished operation's lock.
    const QStringList marcas{QStringLiteral("novo"), QStringLiteral("anterior"), QStringLiteral("recuperando"),
        QStringLiteral("gravando"), QStringLiteral("trava")};
    QList<TKVArquivoSeguro::TSobra> sobras = {
        TKVArquivoSeguro::PadraoAoLado(arquivo, marcas),
        // of before: a process id but no host; what it holds proves it no copy of the user's
        {TKVArquivoSeguro::PadraoAntigo(arquivo, marcas), &TKVDadosDoUsuario::NadaDoUsuario},
        // "Novo" and a first start under the names used before, without a process id: taken once
        // their content proves them the program's template or a database made from it
        {QRegularExpression(
             QStringLiteral("^\\.") + base + QStringLiteral("-novo-[0-9a-f]{8}") + ext + QStringLiteral("$")),
            novoDoModelo},
        {QRegularExpression(
             QStringLiteral("^\\.") + base + QStringLiteral("-novo-[0-9a-f]{8}") + ext + QStringLiteral("\\.tmp$")),
            doModelo},
        {QRegularExpression(
             QStringLiteral("^") + QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.tmp$")),
            doModelo},
    };
    sobras += TKVBackup::Sobras(arquivo);
    sobras += TKVFBEFix::Sobras(arquivo);
    return sobras;
}

QStringList TLWRecuperacaoBanco::RemoverSobras(const QString& database)
{
    if (database.trimmed().isEmpty())
        return {};
    // A compaction, a repair or a restore of another copy of the program is between its steps.
    if (TKVTrava::EmOperacao(database))
        return {};
    return TKVArquivoSeguro::RemoverSobras(QFileInfo(database).absolutePath(), Sobras(database));
}

QStringList TLWRecuperacaoBanco::RemoverSobrasDoPrograma()
{
    QStringList removidos;
    try {
        // the reports' pages, the tools' logs, the mail attachments' folders and the clean-up's own
        // restores
        QList<TKVArquivoSeguro::TSobra> sobras = TKVReportSpool::Sobras() + TKVFBEFix::SobrasTemporarias();
        sobras << TKVArquivoSeguro::SobraDaPastaPrivada(QLatin1String(TKVArquivoSeguro::kAnexo))
               << TKVArquivoSeguro::SobraDaPastaPrivada(QLatin1String(TKVDadosDoUsuario::kMarca));
        removidos = TKVArquivoSeguro::RemoverSobras(TKVArquivoSeguro::PastaPrivada(), sobras);
    } catch (const EKVException&) {
        // no private folder to be had: nothing of ours can be in it
    }
    for (const QString& pasta : TKVArquivoSeguro::PastasDeSaida())
        removidos
            += TKVArquivoSeguro::RemoverSobras(pasta, {TKVArquivoSeguro::PadraoDaMarca(QStringLiteral("gravando"))});
    return removidos;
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
