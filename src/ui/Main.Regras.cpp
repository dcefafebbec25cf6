#include "Main.Regras.h"

#include "KV.System.Strings.h"

#include <QFile>
#include <QFileInfo>

namespace {
const char* const kBr = "\r\n";
const char* const kAbrirAutomatico = "O formulário para selecionar a Operadora/Competência será aberto automaticamente.";
} // namespace

QString TMainRegras::TipoMovimentoDoTexto(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper == QStringLiteral("INCLUSÃO"))
        return QStringLiteral("1");
    if (upper == QStringLiteral("RETIFICAÇÃO"))
        return QStringLiteral("2");
    if (upper == QStringLiteral("MUDANÇA CONTRATUAL"))
        return QStringLiteral("3");
    if (upper == QStringLiteral("CANCELAMENTO"))
        return QStringLiteral("4");
    if (upper == QStringLiteral("REATIVAÇÃO"))
        return QStringLiteral("5");
    return QString();
}

TMainPagina TMainRegras::PaginaDoNo(const QString& text, bool hasParent, bool semMovimento)
{
    const QString upper = text.toUpper();
    if (upper == QStringLiteral("OPERADORA E COMPETÊNCIA"))
        return TMainPagina::Operadora;
    if (upper == QStringLiteral("BENEFICIÁRIOS NA OPS"))
        return TMainPagina::BeneficiariosOPS;
    if (upper == QStringLiteral("BENEFICIÁRIOS NA ANS"))
        return TMainPagina::BeneficiariosANS;
    if (upper == QStringLiteral("PLANOS"))
        return TMainPagina::Planos;
    // A group of the same text as a movement entry has no parent and no kind.
    if (hasParent && !TipoMovimentoDoTexto(text).isEmpty())
        return semMovimento ? TMainPagina::AvisoSemMovimento : TMainPagina::Movimento;
    if (upper == QStringLiteral("ARQUIVO DE RESULTADO"))
        return TMainPagina::ArquivoResultado;
    if (KVString::Equals(text.trimmed(), QStringLiteral("Normativa 55/2014/DIDES")))
        return TMainPagina::Normativa55;
    return TMainPagina::Inicial;
}

QString TMainRegras::MensagemSemOperadora()
{
    return QStringLiteral("Não existe nenhuma Operadora/Competência cadastrada para este banco de dados.")
           + QLatin1String(kBr) + QLatin1String(kBr) + QString::fromUtf8(kAbrirAutomatico);
}

QString TMainRegras::MensagemCompetenciaNaoEncontrada(const QString& idOperadora, const QString& idTrimestre)
{
    return QStringLiteral("Não foi possível abrir a Competência \"")
           + KVString::FormatMask(idTrimestre, TFormatMask::fmTrimestre) + QStringLiteral("\" da operadora \"")
           + idOperadora + QStringLiteral("\".") + QLatin1String(kBr) + QString::fromUtf8(kAbrirAutomatico);
}

QString TMainRegras::MensagemBancoNaoEncontrado(const QString& productName, const QString& fileName)
{
    return QStringLiteral("O último Banco de Dados utilizado do ") + productName + QStringLiteral(" \"") + fileName
           + QStringLiteral("\" não foi encontrado.") + QLatin1String(kBr) + QLatin1String(kBr)
           + QStringLiteral("O formulário para informar a localização será aberto automaticamente.");
}

QString TMainRegras::RenomearExtensaoLegada(const QString& fileName, bool* moved)
{
    if (moved)
        *moved = false;
    const QFileInfo info(fileName);
    if (!KVString::Equals(info.suffix().trimmed(), QStringLiteral("dbdovrin")))
        return fileName;
    const QString target = fileName.left(fileName.size() - info.suffix().size()) + QStringLiteral("dovd");
    // QFile::rename never replaces an existing file: an older copy at the new name is kept.
    if (!QFile::exists(fileName) || QFile::exists(target) || !QFile::rename(fileName, target))
        return fileName;
    if (moved)
        *moved = true;
    return target;
}

QString TMainRegras::FormatarRegistroANS(const QString& value)
{
    return KVString::FormatMask(value.trimmed(), TFormatMask::fmRegistroANS);
}

QString TMainRegras::FormatarCompetencia(const QString& value)
{
    return KVString::FormatMask(value.trimmed(), TFormatMask::fmTrimestre);
}

QString TMainRegras::FormatarCNPJ(const QString& value)
{
    return KVString::FormatMask(value.trimmed(), TFormatMask::fmCNPJ);
}
