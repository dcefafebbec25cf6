/*
 * Reads the leading elements of a SIB file into reflected text properties and decides from them
 * whether the file can be imported. TCabecalhoSIB::Ler is the single entry to the reader, and both
 * checks start from it: Motivo compares the header with the values an instance expects, while
 * Carregar fills the display record and compares the registration with the operator. Each turns an
 * EKVException from the read into message text, so callers get a reason instead of the exception.
 */
#include "CabecalhoSIB.h"

#include <QFileInfo>

#include "KV.Gravador.Modelo.h"
#include "KV.System.Strings.h"
#include "LeCabecalhoXML.h"

const TKVClassInfo& TCabecalhoSIB::StaticClassInfo()
{
    // The static is built on the first call and lives until the program ends, so the returned
    // reference stays valid. The strings are the names by which reflection reaches the members;
    // they must follow the element names, including their mixed case.
    static const TKVClassInfo info = TKVClassInfoBuilder<TCabecalhoSIB>("TCabecalhoSIB")
                                         .Field("TipoTransacao", &TCabecalhoSIB::TipoTransacao)
                                         .Field("RegistroANS", &TCabecalhoSIB::RegistroANS)
                                         .Field("CNPJ", &TCabecalhoSIB::CNPJ)
                                         .Field("nomeAplicativo", &TCabecalhoSIB::nomeAplicativo)
                                         .Field("versaoAplicativo", &TCabecalhoSIB::versaoAplicativo)
                                         .Field("fabricanteAplicativo", &TCabecalhoSIB::fabricanteAplicativo)
                                         .Field("versaoPadrao", &TCabecalhoSIB::versaoPadrao)
                                         .Field("sequencialTransacao", &TCabecalhoSIB::sequencialTransacao)
                                         .Field("dataHoraRegistroTransacao", &TCabecalhoSIB::dataHoraRegistroTransacao)
                                         .Build();
    return info;
}

std::unique_ptr<TCabecalhoSIB> TCabecalhoSIB::Ler(const QString& arquivo)
{
    auto cabecalho = std::make_unique<TCabecalhoSIB>();
    TLeCabecalhoXML leitor;
    // The reader gets a bare pointer while cabecalho keeps ownership, so the object is freed even
    // if the read throws.
    leitor.ClassObj = cabecalho.get();
    leitor.LerCabecalhoXML(arquivo, 20);
    return cabecalho;
}

const TKVClassInfo& TCabecalhoConferencia::StaticClassInfo()
{
    static const TKVClassInfo info = TKVClassInfoBuilder<TCabecalhoConferencia>("TCabecalhoConferencia")
                                         .Field("TipoTransacao", &TCabecalhoConferencia::TipoTransacao)
                                         .Field("RegistroANS", &TCabecalhoConferencia::RegistroANS)
                                         .Build();
    return info;
}

QString TCabecalhoConferencia::Motivo(const QString& arquivo) const
{
    std::unique_ptr<TCabecalhoSIB> lido;
    try {
        lido = TCabecalhoSIB::Ler(arquivo);
    } catch (const EKVException& e) {
        return e.message();
    }
    QStringList motivos;
    // The two tests are independent: a file of the wrong type and of another operator gives two
    // lines. Both comparisons are exact, with no trimming or case folding.
    if (lido->TipoTransacao != TipoTransacao)
        motivos << QStringLiteral("O arquivo não é um arquivo de conferência: ") + lido->TipoTransacao;
    if (lido->RegistroANS != RegistroANS)
        motivos << QStringLiteral("O arquivo é da operadora ") + lido->RegistroANS + QStringLiteral(", e não da ")
                       + RegistroANS;
    return motivos.join(QLatin1Char('\n'));
}

TConfirmacaoArquivoSIB TConfirmacaoArquivoSIB::Carregar(const QString& arquivo, const QString& operadora)
{
    TConfirmacaoArquivoSIB c;
    const QFileInfo info(arquivo);
    // Taken before the header is read, so a file that exists but cannot be parsed still shows its
    // size.
    c.Tamanho = info.exists() ? TamanhoKB(info.size()) : QString();
    std::unique_ptr<TCabecalhoSIB> h;
    try {
        h = TCabecalhoSIB::Ler(arquivo);
    } catch (const EKVException& e) {
        c.Ilegivel = true;
        c.Motivo = e.message();
        return c;
    }
    c.Fabricante = h->fabricanteAplicativo;
    c.NomeAplicativo = h->nomeAplicativo;
    c.Versao = h->versaoAplicativo;
    // Works on a copy, since replace changes the string in place: "2020-01-31T10:20:30" becomes
    // "2020-01-31 / 10:20:30".
    c.DataHora = QString(h->dataHoraRegistroTransacao).replace(QLatin1Char('T'), QStringLiteral(" / "));
    c.RegistroANS = KVString::FormatMask(h->RegistroANS, TFormatMask::fmRegistroANS);
    c.TipoTransacao = h->TipoTransacao;
    // A blank operator is refused first, so it cannot match a header without a registration. The
    // mask's hyphen is taken out again for the comparison: "00571-1" is compared as "005711".
    c.Valido = !operadora.trimmed().isEmpty()
               && KVString::Equals(QString(c.RegistroANS).remove(QLatin1Char('-')), operadora);
    if (!c.Valido)
        c.Motivo = MensagemOutraOperadora();
    return c;
}

QString TConfirmacaoArquivoSIB::TamanhoKB(qint64 bytes)
{
    // Divided as a double so that the rounding sees the fraction: 2,048,000 bytes give "2.000 KB",
    // 512 bytes give "1 KB" and 500 bytes give "0 KB".
    return KVFormatarContagem(qRound64(double(bytes) / 1024.0)) + QStringLiteral(" KB");
}
