/*
 * Turns the character substitutions reported by TSIBXmlSerializer into warning texts and files
 * them as alerts. Procurar reads the movements one after another, passes each text element to
 * Avisos and collects the results under the movement's id; Avisos formats each substitution
 * through Conteudo. Adicionar is a separate step that puts finished texts into an alert list.
 * Nothing is kept between calls apart from the constant caption table.
 */
#include "SIB.Caracteres.h"

#include <QDate>
#include <QHash>

#include "GerarXML.h"
#include "KV.System.Date.h"
#include "KV.Windows.AlertList.h"
#include "SIB.XmlSerializer.h"

namespace {

// The captions of the text elements a movement writes.
QString rotulo(const char* elemento)
{
    static const QHash<QString, QString> rotulos = {
        {QStringLiteral("cco"), QStringLiteral("CCO")},
        {QStringLiteral("cpf"), QStringLiteral("CPF")},
        {QStringLiteral("dn"), QStringLiteral("Declaração Nascido Vivo")},
        {QStringLiteral("pisPasep"), QStringLiteral("PIS/PASEP")},
        {QStringLiteral("cns"), QStringLiteral("CNS")},
        {QStringLiteral("nome"), QStringLiteral("Nome")},
        {QStringLiteral("sexo"), QStringLiteral("Sexo")},
        {QStringLiteral("nomeMae"), QStringLiteral("Nome Mãe")},
        {QStringLiteral("logradouro"), QStringLiteral("Logradouro")},
        {QStringLiteral("numero"), QStringLiteral("Número do Logradouro")},
        {QStringLiteral("complemento"), QStringLiteral("Complemento")},
        {QStringLiteral("bairro"), QStringLiteral("Bairro")},
        {QStringLiteral("cep"), QStringLiteral("CEP")},
        {QStringLiteral("tipoEndereco"), QStringLiteral("Tipo de Endereço")},
        {QStringLiteral("resideExterior"), QStringLiteral("Reside no Exterior")},
        {QStringLiteral("codigoBeneficiario"), QStringLiteral("Código do Beneficiário")},
        {QStringLiteral("codigoBeneficiarioTitular"), QStringLiteral("Código do Titular")},
        {QStringLiteral("motivoCancelamento"), QStringLiteral("Motivo do Cancelamento")},
        {QStringLiteral("numeroPlanoANS"), QStringLiteral("RPS")},
        {QStringLiteral("numeroPlanoPortabilidade"), QStringLiteral("RPS de Origem")},
        {QStringLiteral("numeroPlanoOperadora"), QStringLiteral("SCPA")},
        {QStringLiteral("coberturaParcialTemporaria"), QStringLiteral("Cobertura Parcial")},
        {QStringLiteral("itensExcluidosCobertura"), QStringLiteral("Itens Excluídos")},
        {QStringLiteral("cnpjEmpresaContratante"), QStringLiteral("CNPJ Contratante")},
        {QStringLiteral("ceiEmpresaContratante"), QStringLiteral("CEI Contratante")},
        {QStringLiteral("caepfEmpresaContratante"), QStringLiteral("CAEPF Contratante")},
    };
    const QString nome = QString::fromLatin1(elemento);
    // An element without a caption is shown under its own name, so the warning still says where
    // the character is.
    return rotulos.value(nome, nome);
}

// The code point of one character (a surrogate pair is one; a lone surrogate stands for itself).
char32_t pontoDeCodigo(const QString& caractere)
{
    // The text must not be empty, since at(0) needs a first unit. The size is checked before at(1)
    // is read, so a high surrogate on its own falls through and is returned as it is.
    const char16_t c = caractere.at(0).unicode();
    if (caractere.size() == 2 && QChar::isHighSurrogate(c))
        return QChar::surrogateToUcs4(c, caractere.at(1).unicode());
    return c;
}

// "U+0141".
QString codigo(const QString& caractere)
{
    // At least four hexadecimal digits, padded with zeros: 0x141 gives U+0141, while 0x1F600 keeps
    // its five digits.
    return QStringLiteral("U+%1").arg(uint(pontoDeCodigo(caractere)), 4, 16, QLatin1Char('0')).toUpper();
}

// Control characters, blanks and halves of a pair are shown by their code alone.
bool visivel(const QString& caractere)
{
    const char32_t c = pontoDeCodigo(caractere);
    // A joined pair lies above 0xFFFF, so the surrogate test catches lone halves only. A no-break
    // space counts as a blank and is shown as U+00A0.
    return !QChar::isSurrogate(c) && QChar::isPrint(c) && !QChar::isSpace(c);
}

} // namespace

QString TSIBCaracteres::Conteudo(const char* elemento, const TSIBSubstituicao& substituicao)
{
    const QString caractere = visivel(substituicao.Original)
                                  ? QLatin1Char('"') + substituicao.Original + QStringLiteral("\" (")
                                        + codigo(substituicao.Original) + QLatin1Char(')')
                                  : codigo(substituicao.Original);
    // The cut drops the end of the text, where the replacement stands. With a one-letter
    // replacement, "Nome" and U+0141 make 60 characters, and the longest caption in the table, of
    // 23, makes 79.
    return (rotulo(elemento) + QStringLiteral(": ") + caractere + QStringLiteral(" não cabe no arquivo SIB, será gravado \"")
            + substituicao.Gravado + QLatin1Char('"'))
        .left(100);
}

QStringList TSIBCaracteres::Avisos(const char* elemento, const QString& texto)
{
    QStringList avisos;
    for (const TSIBSubstituicao& s : TSIBXmlSerializer::Substituicoes(texto))
        avisos << Conteudo(elemento, s);
    return avisos;
}

QHash<int, QStringList> TSIBCaracteres::Procurar(const TArrayOfMovimento& tipos, const QString& operadora,
                                                 const QString& trimestre, std::optional<int> movimentoID)
{
    QHash<int, QStringList> avisos;
    // Without kinds there is nothing to look for, and the movement query is not created.
    if (tipos.isEmpty())
        return avisos;
    TSIBMovimentoFonteQuery fonte(nullptr, operadora, trimestre, tipos, false, KVDate::FromQDate(QDate::currentDate()),
                                  movimentoID);
    while (const std::optional<TSIBMovimentoXml> m = fonte.Proximo()) {
        QStringList doMovimento;
        // The lambda fills a local list by reference, so the callbacks must be over before the
        // test below reads it.
        SIBTextosDoMovimento(*m, [&doMovimento](const char* elemento, const QString& texto) {
            doMovimento << Avisos(elemento, texto);
        });
        // The id is that of the movement just read, so it is taken before the next Proximo. A
        // repeated id would replace the earlier list.
        if (!doMovimento.isEmpty())
            avisos.insert(fonte.MovimentoID(), doMovimento);
    }
    return avisos;
}

void TSIBCaracteres::Adicionar(const QStringList& avisos, TKVAlertList& alertas)
{
    for (const QString& conteudo : avisos) {
        auto alerta = std::make_unique<TKVAlert>(TAlertType::atWarning, conteudo);
        // The alert is completed before the move, because afterwards the list owns it and the
        // local pointer is empty.
        alerta->AlertID = Codigo();
        alerta->Content = conteudo;
        alertas.AddAlert(std::move(alerta));
    }
}
