#include "Main.Regras.h"

#include "KV.System.Strings.h"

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
