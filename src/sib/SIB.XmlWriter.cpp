/*
 * Turns a stream of beneficiary movements into one or more SIB XML files, each with header, body
 * and a closing hash. Gerar pulls movements one at a time from the source, and TMovimentoEscrita
 * decides which elements each kind gets and in what order. The same template also drives
 * SIBTextosDoMovimento, so a caller can see the texts of a movement without a file. TSIBValorXml
 * prepares column values as text. File names and sequence numbers advance per file, and a number
 * is stored only once its file is complete.
 */
#include "SIB.XmlWriter.h"

#include "KV.Xml.h"
#include "SIB.XmlSerializer.h"

#include "KV.IO.Seguro.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Progress is reported once per 301 movements.
constexpr int kNotificarACada = 300;

// The names are literals because the serializer keeps the bare pointer until the matching
// EndElement.
const char* elementoDoTipo(TMovimentoGerar tipo)
{
    switch (tipo) {
    case tmgInclusao: return "inclusao";
    case tmgRetificacao: return "retificacao";
    case tmgMudancaContratual: return "mudancaContratual";
    case tmgCancelamento: return "cancelamento";
    case tmgReativacao: return "reativacao";
    }
    return "inclusao";
}

// Writes one movement's element into Saida: the serializer, or the walk that hands the texts
// over (SIBTextosDoMovimento).
template <typename Saida>
class TMovimentoEscrita
{
public:
    // Saida needs just StartElement, EndElement and TextElement; both outputs therefore share one
    // definition of content and order.
    explicit TMovimentoEscrita(Saida& xml) : m_xml(xml) {}

    // The order of the calls is the order in the file and also the order in which the texts enter
    // the hash, so moving a line changes both.
    void Escrever(const TSIBMovimentoXml& m)
    {
        m_xml.StartElement(elementoDoTipo(m.Tipo));
        switch (m.Tipo) {
        case tmgInclusao:
            grupos(m);
            break;
        case tmgRetificacao:
            opcional("cco", m.cco);
            grupos(m);
            break;
        // A contract change is flat: its fields stand directly under the movement element, without
        // the three groups that inclusion and rectification use.
        case tmgMudancaContratual:
            opcional("cco", m.cco);
            opcional("codigoBeneficiario", m.codigoBeneficiario);
            opcional("relacaoDependencia", m.relacaoDependencia);
            opcional("codigoBeneficiarioTitular", m.codigoBeneficiarioTitular);
            opcional("dataContratacao", m.dataContratacao);
            opcional("numeroPlanoANS", m.numeroPlanoANS);
            opcional("numeroPlanoPortabilidade", m.numeroPlanoPortabilidade);
            opcional("numeroPlanoOperadora", m.numeroPlanoOperadora);
            opcional("coberturaParcialTemporaria", m.coberturaParcialTemporaria);
            opcional("itensExcluidosCobertura", m.itensExcluidosCobertura);
            opcional("cnpjEmpresaContratante", m.cnpjEmpresaContratante);
            opcional("ceiEmpresaContratante", m.ceiEmpresaContratante);
            opcional("caepfEmpresaContratante", m.caepfEmpresaContratante);
            break;
        case tmgCancelamento:
            opcional("cco", m.cco);
            cancelamento(m);
            break;
        case tmgReativacao:
            opcional("cco", m.cco);
            opcional("dataReativacao", m.dataReativacao);
            break;
        }
        m_xml.EndElement();
    }

private:
    // No value means no element, while a present but empty value still writes one, as <cpf></cpf>.
    // Whoever fills the movement thus decides between leaving a field out and sending it empty.
    void opcional(const char* nome, const std::optional<QString>& valor)
    {
        if (valor)
            m_xml.TextElement(nome, *valor);
    }

    // The date governs the pair: without it a reason is dropped, and with it the reason element is
    // written even when there is no reason, then empty.
    void cancelamento(const TSIBMovimentoXml& m)
    {
        if (!m.dataCancelamento)
            return;
        m_xml.TextElement("dataCancelamento", *m.dataCancelamento);
        m_xml.TextElement("motivoCancelamento", m.motivoCancelamento.value_or(QString()));
    }

    // The three groups are opened whatever the movement holds; one whose fields all lack a value
    // comes out as an empty element such as <endereco/>.
    void grupos(const TSIBMovimentoXml& m)
    {
        m_xml.StartElement("identificacao");
        opcional("cpf", m.cpf);
        opcional("dn", m.dn);
        opcional("pisPasep", m.pisPasep);
        opcional("cns", m.cns);
        opcional("nome", m.nome);
        opcional("sexo", m.sexo);
        opcional("dataNascimento", m.dataNascimento);
        opcional("nomeMae", m.nomeMae);
        m_xml.EndElement();

        m_xml.StartElement("endereco");
        opcional("logradouro", m.logradouro);
        opcional("numero", m.numero);
        opcional("complemento", m.complemento);
        opcional("bairro", m.bairro);
        opcional("codigoMunicipio", m.codigoMunicipio);
        opcional("codigoMunicipioResidencia", m.codigoMunicipioResidencia);
        opcional("cep", m.cep);
        opcional("tipoEndereco", m.tipoEndereco);
        opcional("resideExterior", m.resideExterior);
        m_xml.EndElement();

        m_xml.StartElement("vinculo");
        opcional("codigoBeneficiario", m.codigoBeneficiario);
        opcional("relacaoDependencia", m.relacaoDependencia);
        opcional("codigoBeneficiarioTitular", m.codigoBeneficiarioTitular);
        opcional("dataContratacao", m.dataContratacao);
        opcional("dataReativacao", m.dataReativacao);
        cancelamento(m);
        opcional("numeroPlanoANS", m.numeroPlanoANS);
        opcional("numeroPlanoPortabilidade", m.numeroPlanoPortabilidade);
        opcional("numeroPlanoOperadora", m.numeroPlanoOperadora);
        opcional("coberturaParcialTemporaria", m.coberturaParcialTemporaria);
        opcional("itensExcluidosCobertura", m.itensExcluidosCobertura);
        opcional("cnpjEmpresaContratante", m.cnpjEmpresaContratante);
        opcional("ceiEmpresaContratante", m.ceiEmpresaContratante);
        opcional("caepfEmpresaContratante", m.caepfEmpresaContratante);
        m_xml.EndElement();
    }

    Saida& m_xml;
};

// The walk of SIBTextosDoMovimento: elements and their texts, nothing written.
class TTextos
{
public:
    // Keeps a reference to the callback, which is enough because the object lives only inside
    // SIBTextosDoMovimento.
    explicit TTextos(const std::function<void(const char*, const QString&)>& f) : m_f(f) {}
    // Group and movement names are dropped, so the callback receives the leaf elements alone.
    void StartElement(const char*) {}
    void EndElement() {}
    void TextElement(const char* nome, const QString& texto) { m_f(nome, texto); }

private:
    const std::function<void(const char*, const QString&)>& m_f;
};

} // namespace

// Hands over the texts in file order, as they stand in the movement: the serializer's replacements
// and escapes have not been applied yet.
void SIBTextosDoMovimento(const TSIBMovimentoXml& m, const std::function<void(const char* elemento, const QString& texto)>& f)
{
    TTextos textos(f);
    TMovimentoEscrita<TTextos> escrita(textos);
    escrita.Escrever(m);
}

// Text without "&" holds no escape and skips the decoding. Trimming comes last so that blanks
// produced by the decoding are cut at the ends too.
QString TSIBValorXml::TextoColuna(const QString& raw, const TKVXMLEscape& escape)
{
    return Texto(raw.contains(QLatin1Char('&')) ? escape.EscapeToChar(raw) : raw);
}

// Cuts every character up to code 32 at both ends, control characters included, but not a no-break
// space (160), which QString::trimmed would remove. Two blanks, "A B" and a line feed give begin 2
// and end 5, hence "A B"; a text of blanks alone gives an empty one.
QString TSIBValorXml::Texto(const QString& decoded)
{
    qsizetype begin = 0;
    qsizetype end = decoded.size();
    while (begin < end && decoded.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && decoded.at(end - 1).unicode() <= 32)
        --end;
    return decoded.mid(begin, end - begin);
}

QString TSIBValorXml::Data(const QDate& date)
{
    // An invalid date is not left empty: it is written as 1899-12-30.
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    // Every movement carries dates: written digit by digit, as the general form below would.
    if (ano >= 0 && ano <= 9999) {
        // For 2024-03-05 the year gives 2, 0, 2, 4 and the month 0, 3. The array has no
        // terminating zero, so the length 10 must be passed along.
        const char16_t texto[10] = {char16_t('0' + ano / 1000), char16_t('0' + ano / 100 % 10),
                                    char16_t('0' + ano / 10 % 10), char16_t('0' + ano % 10), u'-',
                                    char16_t('0' + mes / 10), char16_t('0' + mes % 10), u'-',
                                    char16_t('0' + dia / 10), char16_t('0' + dia % 10)};
        return QString(reinterpret_cast<const QChar*>(texto), 10);
    }
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString TSIBValorXml::Inteiro(qint64 value)
{
    return QString::number(value);
}

// Keeps the first six characters, so "1234567" becomes "123456"; a shorter text passes unchanged.
QString TSIBValorXml::Municipio(const QString& columnText)
{
    return columnText.left(6);
}

// When both flags are set, inexistenciaAtualizacao wins; with neither the reason is empty.
QString TSIBValorXml::MotivoNaoEnvio(bool inexistenciaBeneficiario, bool inexistenciaAtualizacao)
{
    if (inexistenciaAtualizacao)
        return QStringLiteral("62");
    if (inexistenciaBeneficiario)
        return QStringLiteral("61");
    return QString();
}

// The sequence object is held by reference and must outlive the writer. An empty clock is replaced
// by the system's, so m_relogio can be called without a check.
TSIBXmlWriter::TSIBXmlWriter(Cabecalho cabecalho, TSIBSequencial& sequencial, Relogio relogio)
    : m_cabecalho(std::move(cabecalho)), m_sequencial(sequencial), m_relogio(std::move(relogio))
{
    if (!m_relogio)
        m_relogio = [] { return QDateTime::currentDateTime(); };
}

// The name is only as fine as one second: 5 March 2024, 14:07:09 gives the operator's id followed
// by 20240305140709.sbx.
QString TSIBXmlWriter::NomeArquivo(const QString& operadoraID, const QDateTime& instante)
{
    return operadoraID + instante.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(".sbx");
}

// Two files of one run never share a name, and an earlier file in the folder is never replaced:
// the instant moves on by a second until the name is free.
QDateTime TSIBXmlWriter::instanteDoArquivo(const QString& pasta)
{
    QDateTime t = m_relogio();
    // Milliseconds are dropped because the name does not show them: 10:00:05.700 would otherwise
    // count as later than 10:00:05 and yet yield the same name.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    // Covers a file finished within the same second and a clock set back: after 10:00:05 the next
    // instant is at least 10:00:06.
    if (m_ultimoInstante.isValid() && t <= m_ultimoInstante)
        t = m_ultimoInstante.addSecs(1);
    const QDir dir(pasta);
    while (QFileInfo::exists(dir.filePath(NomeArquivo(m_cabecalho.OperadoraID, t))))
        t = t.addSecs(1);
    m_ultimoInstante = t;
    return t;
}

// Starts a new file each time m_qtdMaxima movements are written: with a maximum of 2, five
// movements give files of 2, 2 and 1. Failure to create or save a file throws, and the files
// completed before it stay in m_arquivos.
QStringList TSIBXmlWriter::Gerar(const QString& pasta, TSIBMovimentoFonte& fonte)
{
    m_arquivos.clear();
    qint64 posicao = 0;
    int contadorNotificacao = 0;
    // Captures posicao by reference, so each report carries its current value; without a progress
    // callback nothing happens.
    const auto notificar = [this, &posicao](int noArquivo) {
        if (m_progresso)
            m_progresso(posicao, noArquivo);
    };
    notificar(0);

    // One movement is read ahead, since the body's first element depends on whether there is any.
    std::optional<TSIBMovimentoXml> pendente = fonte.Proximo();
    bool primeiro = true;
    // The first pass runs even with an empty source, so a run produces at least one file, stating
    // the reason for sending no beneficiaries.
    while (primeiro || pendente) {
        primeiro = false;
        const QDateTime instante = instanteDoArquivo(pasta);
        const QString caminho =
            QDir(pasta).filePath(NomeArquivo(m_cabecalho.OperadoraID, instante));
        // Read again for each file, so it relies on the UpdateSequencial call that ended the
        // previous pass.
        const int sequencial = m_sequencial.GetSequencial() + 1;

        // Beside its name until complete and on the disk, with the database's mode: the file
        // carries the beneficiaries' personal data.
        TKVSaveFile arquivo(caminho);
        if (!arquivo.Abrir())
            throw TSIBXmlErro(QStringLiteral("Não foi possível criar o arquivo %1.\n\n%2")
                                  .arg(QDir::toNativeSeparators(caminho), arquivo.Motivo()));
        TSIBXmlSerializer xml(arquivo);
        xml.WriteDeclaration();
        xml.StartElement("mensagemSIB");
        xml.Attribute("xmlns:ansSIB", QString::fromLatin1(kSIBNamespace));
        xml.Attribute("xmlns:xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
        xml.Attribute("xsi:schemaLocation", kSIBSchemaLocation);
        // Attribute does not feed the hash, so the schema location is added by hand, before the
        // first TextElement because the digest depends on order.
        xml.AddToHash(kSIBSchemaLocation);

        xml.StartElement("cabecalho");
        xml.StartElement("identificacaoTransacao");
        xml.TextElement("tipoTransacao", QStringLiteral("Atualização SIB"));
        xml.TextElement("sequencialTransacao", QString::number(sequencial));
        // The same instant that names the file, so after a shift to a free name both still agree.
        xml.TextElement("dataHoraRegistroTransacao",
                        instante.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
        xml.EndElement();
        xml.StartElement("origem");
        xml.TextElement("registroANS", m_cabecalho.OperadoraID);
        xml.EndElement();
        xml.StartElement("destino");
        xml.TextElement("cnpj", m_cabecalho.CnpjDestino);
        xml.EndElement();
        xml.TextElement("versaoPadrao", QStringLiteral("1.1"));
        xml.StartElement("identificacaoSoftwareGerador");
        xml.TextElement("nomeAplicativo", QStringLiteral("VORTALE_SIB"));
        // "SV" is appended when ValidarXML is off: "2.0" becomes "2.0SV".
        xml.TextElement("versaoAplicativo",
                        m_cabecalho.VersaoAplicativo +
                            (m_cabecalho.ValidarXML ? QString() : QStringLiteral("SV")));
        xml.TextElement("fabricanteAplicativo", QStringLiteral("VORTALE"));
        xml.EndElement();
        xml.EndElement(); // cabecalho

        xml.StartElement("mensagem");
        xml.StartElement("operadoraParaANS");
        bool cheio = false;
        int noArquivo = 0;
        if (!pendente) {
            xml.StartElement("naoEnvioBeneficiarios");
            xml.TextElement("motivoNaoEnvioBeneficiarios", m_cabecalho.MotivoNaoEnvio);
            xml.EndElement();
        } else {
            xml.StartElement("beneficiarios");
            TMovimentoEscrita<TSIBXmlSerializer> escrita(xml);
            while (pendente) {
                ++posicao;
                escrita.Escrever(*pendente);
                ++noArquivo;
                // Tested after writing and before the next read; pendente still holds the movement
                // just written and is replaced only once the file is closed.
                if (noArquivo >= m_qtdMaxima) {
                    cheio = true;
                    break;
                }
                if (++contadorNotificacao > kNotificarACada) {
                    contadorNotificacao = 0;
                    notificar(noArquivo);
                }
                pendente = fonte.Proximo();
            }
            xml.EndElement(); // beneficiarios
        }
        // Reports the final count of this file, which the periodic notice rarely hits.
        notificar(noArquivo);
        xml.EndElement(); // operadoraParaANS
        xml.EndElement(); // mensagem

        // Must be taken before the epilogue: the hash element's own text also enters the digest,
        // and the value has to cover only what precedes it.
        const QString hash = xml.HashHex();
        xml.StartElement("epilogo");
        xml.TextElement("hash", hash);
        xml.EndElement();
        xml.EndElement(); // mensagemSIB
        xml.EndDocument();

        // Flush comes first, as the serializer may still hold the end of the document in its
        // buffer; if it fails, Concluir is not called.
        if (!xml.Flush() || !arquivo.Concluir())
            throw TSIBXmlErro(QStringLiteral("Não foi possível gravar o arquivo %1.\n\n%2")
                                  .arg(QDir::toNativeSeparators(caminho), arquivo.Motivo()));
        // Only a completed file uses up its number; after an exception the next attempt gets the
        // same one.
        m_sequencial.UpdateSequencial(sequencial);
        m_arquivos.append(caminho);
        ++posicao;
        // Reading on only now avoids an empty last file: four movements with a maximum of 2 give
        // two files, because this read finds nothing and the loop ends.
        if (cheio)
            pendente = fonte.Proximo();
    }
    return m_arquivos;
}
