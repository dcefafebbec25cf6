#include "ImportaArquivoRPX.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

#include "ImportaArquivoRPX.Valores.h"
#include "KV.Controle.h"
#include "KV.Importacao.Xml.h"
#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "Processo.Comum.h"

using namespace KVRpx;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kNotifyEvery = 300;
constexpr int kLoteRegistro = 20000;  // register rows read between two notifications
constexpr int kLarguraProtocolo = 10;   // RPX_PROTOCOLO.ID_PROTOCOLO

// A file whose content cannot be a return: the run fails with this message and stores nothing.
struct TArquivoInvalido
{
    QString Mensagem;
};

// A row of one record table, bound column by column; every column is set for every row
// because the writer keeps the previous row's values.
class TRowWriter
{
public:
    enum TType { Text, Integer, Decimal };
    struct TColumn
    {
        QString name;
        TType type;
        int width;
    };

    TRowWriter(TKVTransaction& tr, const QString& table, const QList<TColumn>& columns) : m_columns(columns)
    {
        QStringList names, marks;
        for (const TColumn& c : columns) {
            names << c.name;
            marks << QStringLiteral("?");
        }
        m_writer = std::make_unique<TKVBatchWriter>(
            tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        m_values.resize(columns.size());
    }

    void Clear()
    {
        for (auto& v : m_values)
            v.reset();
    }
    void Set(int index, const QString& value) { m_values[index] = value; }
    int IndexOf(const QString& name) const
    {
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).name == name)
                return i;
        return -1;
    }

    void Post()
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            const TColumn& c = m_columns.at(i);
            const std::optional<QString>& v = m_values.at(i);
            if (!v) {
                m_writer->SetNull(i);
                continue;
            }
            switch (c.type) {
            case Text: m_writer->SetString(i, Cut(*v, c.width)); break;
            case Integer: {
                const std::optional<qint64> n = ToInteger(*v, c.name);
                if (n)
                    m_writer->SetInteger(i, *n);
                else
                    m_writer->SetNull(i);
                break;
            }
            case Decimal: {
                const QString d = RoundPercent(*v, c.name);
                if (d.isEmpty())
                    m_writer->SetNull(i);
                else
                    m_writer->SetString(i, d);
                break;
            }
            }
        }
        m_writer->Execute();
    }

private:
    QList<TColumn> m_columns;
    std::vector<std::optional<QString>> m_values;
    std::unique_ptr<TKVBatchWriter> m_writer;
};

using C = TRowWriter::TColumn;
const QList<C> kContext = {{QStringLiteral("ID_OPERADORA"), TRowWriter::Text, 6},
                           {QStringLiteral("ID_TRIMESTRE"), TRowWriter::Text, 6},
                           {QStringLiteral("ID_PROTOCOLO"), TRowWriter::Text, 10}};

QList<C> WithContext(const QList<C>& columns)
{
    return kContext + columns;
}

} // namespace

void TCabecalhoModel::SetByName(const QString& elementName, const QString& value)
{
    const QString k = Key(elementName);
    if (k == QLatin1String("tipotransacao"))
        TipoTransacao = value;
    else if (k == QLatin1String("sequencialtransacao"))
        SequencialTransacao = KVString::ToInteger(value);
    else if (k == QLatin1String("datahoraregistrotransacao"))
        DataHoraRegistroTransacao = value;
    else if (k == QLatin1String("cnpj"))
        CNPJ = value;
    else if (k == QLatin1String("registroans"))
        RegistroANS = value;
    else if (k == QLatin1String("versaopadrao"))
        VersaoPadrao = value;
    else if (k == QLatin1String("nomeaplicativo"))
        NomeAplicativo = value;
    else if (k == QLatin1String("versaoaplicativo"))
        VersaoAplicativo = value;
    else if (k == QLatin1String("fabricanteaplicativo"))
        FabricanteAplicativo = value;
}

// The state of one run of Executar.
struct TImportaArquivoRPX::TRun
{
    TImportaArquivoRPX& self;
    TKVLeitorXML leitor;
    const QXmlStreamReader& xml = leitor.Xml();
    TKVTransaction transaction{nullptr, TKVTransaction::TKind::Batch};
    TRowWriter rejeitados{transaction, QStringLiteral("RPX_REJEITADOS"),
                          WithContext({{QStringLiteral("ID_BENEFICIARIO"), TRowWriter::Text, 30},
                                       {QStringLiteral("CCO"), TRowWriter::Text, 12},
                                       {QStringLiteral("NOME"), TRowWriter::Text, 70},
                                       {QStringLiteral("ID_TIPO_MOVIMENTO"), TRowWriter::Integer, 0},
                                       {QStringLiteral("DESCRICAO_MOVIMENTO"), TRowWriter::Text, 12},
                                       {QStringLiteral("ID"), TRowWriter::Integer, 0}})};
    TRowWriter rejeitadosErro{transaction, QStringLiteral("RPX_REJEITADOS_ERRO"),
                              WithContext({{QStringLiteral("CODIGO_CAMPO"), TRowWriter::Integer, 0},
                                           {QStringLiteral("DESCRICAO_CAMPO"), TRowWriter::Text, 150},
                                           {QStringLiteral("VALOR_CAMPO"), TRowWriter::Text, 100},
                                           {QStringLiteral("CODIGO_ERRO"), TRowWriter::Integer, 0},
                                           {QStringLiteral("MENSAGEM_ERRO"), TRowWriter::Text, 200},
                                           {QStringLiteral("ID"), TRowWriter::Integer, 0}})};
    TRowWriter incluidos{transaction, QStringLiteral("RPX_INCLUIDOS"),
                         WithContext({{QStringLiteral("ID_BENEFICIARIO"), TRowWriter::Text, 30},
                                      {QStringLiteral("CCO"), TRowWriter::Text, 12},
                                      {QStringLiteral("NOME_BENEFICIARIO"), TRowWriter::Text, 70}})};
    TRowWriter consolidadoErro{transaction, QStringLiteral("RPX_CONSOLIDADO_ERRO"),
                               WithContext({{QStringLiteral("CODIGO_ERRO"), TRowWriter::Integer, 0},
                                            {QStringLiteral("MENSAGEM_ERRO"), TRowWriter::Text, 255},
                                            {QStringLiteral("QUANTIDADE_OCORRENCIA_ERRO"), TRowWriter::Integer, 0}})};
    TRowWriter consolidadoProc{transaction, QStringLiteral("RPX_CONSOLIDADO_PROCESSAMENTO"),
                               WithContext({{QStringLiteral("ID_TIPO_MOVIMENTO"), TRowWriter::Integer, 0},
                                            {QStringLiteral("DESCRICAO_MOVIMENTO"), TRowWriter::Text, 20},
                                            {QStringLiteral("QUANTIDADE_REGISTROS"), TRowWriter::Integer, 0},
                                            {QStringLiteral("QUANTIDADE_PROCESSADOS"), TRowWriter::Integer, 0},
                                            {QStringLiteral("QUANTIDADE_REJEITADOS"), TRowWriter::Integer, 0},
                                            {QStringLiteral("PERCENTUAL_ACERTO"), TRowWriter::Decimal, 0}})};

    bool lerCabecalho = false;
    bool lerRegistroRejeitado = false;
    bool lerCampoErro = false;
    bool lerRPXIncluidos = false;
    bool lerRegistroIncluido = false;
    bool lerConsolidadoErroProcessamento = false;
    bool lerErro = false;
    bool lerConsolidadoProcessamento = false;
    bool lerKind = false;
    bool protocoloGravado = false;
    bool stopped = false;

    QString nodeElement;      // key of the element most recently opened
    QString text;             // its character data so far; emptied keeping its buffer
    QList<QString> openKeys;  // keys of the elements open, the innermost last
    QString numeroProtocolo;
    QString nomeArquivoNoRPX;
    QString registroCodigo;   // of the record being read, for its critiques
    TCabecalhoModel cabecalho;
    int rejeitadoID = 0;
    int buffer = 0;

    bool registroCarregado = false;
    QHash<QString, QString> nomePorCodigo;
    QHash<QString, QString> nomePorCCO;

    explicit TRun(TImportaArquivoRPX& s) : self(s) {}

    QString Ctx(int i) const
    {
        return i == 0 ? self.FOperadoraID : i == 1 ? self.FTrimestreID : numeroProtocolo;
    }
    void NewRow(TRowWriter& w)
    {
        w.Clear();
        for (int i = 0; i < 3; ++i)
            w.Set(i, Ctx(i));
    }
    void Post(TRowWriter& w)
    {
        w.Post();
        if (++buffer >= kNotifyEvery) {
            buffer = 0;
            Notify();
        }
    }
    void Notify()
    {
        self.FSubjectInfo.Position = static_cast<int>(qMin<qint64>(leitor.Posicao(), INT_MAX));
        self.NotifyObservers();
        if (self.CancelamentoPedido())
            stopped = true;
    }

    void CarregarRegistro()
    {
        registroCarregado = true;
        // The register is read once, in the middle of the file: a step of its own, counted.
        const int max = self.FSubjectInfo.Max;
        const auto aCadaLote = self.FaseEmLotes(QStringLiteral("Lendo os beneficiários da ANS"));
        qint64 lidos = 0;
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("select BeneficiarioID, Nome, ID_Beneficiario, CCO from Beneficiario_ANS")
                   << QStringLiteral("where id_operadora = :pid_operadora") << QStringLiteral("order by BeneficiarioID");
        qry->SetParam(QStringLiteral("pid_operadora"), self.FOperadoraID);
        qry->Open();
        while (!qry->Eof()) {
            const QString nome = qry->FieldAsString(QStringLiteral("Nome"));
            const QString codigo = LookupKey(qry->FieldAsString(QStringLiteral("ID_Beneficiario")));
            const QString cco = LookupKey(qry->FieldAsString(QStringLiteral("CCO")));
            if (!qry->FieldIsNull(QStringLiteral("ID_Beneficiario")) && !nomePorCodigo.contains(codigo))
                nomePorCodigo.insert(codigo, nome);
            if (!qry->FieldIsNull(QStringLiteral("CCO")) && !nomePorCCO.contains(cco))
                nomePorCCO.insert(cco, nome);
            qry->Next();
            if (++lidos % kLoteRegistro == 0 && !aCadaLote(lidos)) {
                stopped = true;
                break;
            }
        }
        self.Fase(QStringLiteral("Lendo o arquivo"), max);
    }

    bool ProtocoloJaImportado(const QString& protocolo)
    {
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("Select ID_protocolo from RPX_Protocolo where ")
                   << QStringLiteral("ID_Protocolo = :pID_Protocolo and ID_Trimestre = :pID_Trimestre")
                   << QStringLiteral("and id_Operadora = :pID_Operadora");
        qry->SetParam(QStringLiteral("pID_Protocolo"), protocolo);
        qry->SetParam(QStringLiteral("pID_Trimestre"), self.FTrimestreID);
        qry->SetParam(QStringLiteral("pID_Operadora"), self.FOperadoraID);
        qry->Open();
        return !qry->Eof();
    }

    void ChecarCabecalho()
    {
        if (cabecalho.TipoTransacao.toUpper() != QLatin1String("RESULTADO DO PROCESSAMENTO"))
            self.FAlertList.AddAlert(QStringLiteral("Arquivo inválido, não é arquivo de Retorno da ANS"));
        if (self.FOperadoraID != cabecalho.RegistroANS)
            self.FAlertList.AddAlert(QStringLiteral("O código da operadora deste arquivo de retorno é diferente do atual:")
                                     + kCrLf + QStringLiteral("Atual: ")
                                     + KVString::FormatMask(self.FOperadoraID, TFormatMask::fmRegistroANS)
                                     + QStringLiteral("     Arquivo: ")
                                     + KVString::FormatMask(cabecalho.RegistroANS, TFormatMask::fmRegistroANS));
        if (self.FAlertList.Count() > 0)
            stopped = true;
    }

    void GravarProtocolo()
    {
        const QString dh = cabecalho.DataHoraRegistroTransacao;
        const TDate data = KVDate::XMLDateToDate(dh.left(10));
        TKVBatchWriter w(transaction, QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, "
                                                     "NOME_ARQUIVO, DATA, HORA) values (?, ?, ?, ?, ?, ?)"));
        w.SetString(0, self.FOperadoraID);
        w.SetString(1, self.FTrimestreID);
        w.SetString(2, numeroProtocolo);
        w.SetString(3, Cut(nomeArquivoNoRPX, 25));
        w.SetDate(4, data);
        w.SetString(5, Cut(dh.mid(11, 8).remove(QLatin1Char(':')), 6));
        w.Execute();
        protocoloGravado = true;
    }

    // Records must carry the protocol number, and their rows may reach the database only after
    // the protocol's own row.
    void ExigirProtocolo()
    {
        if (!protocoloGravado)
            throw TArquivoInvalido{
                QStringLiteral("Arquivo RPX inválido: registros encontrados antes do protocolo de processamento.")};
    }

    void NovoRejeitado()
    {
        ExigirProtocolo();
        ++rejeitadoID;
        NewRow(rejeitados);
        rejeitados.Set(8, QString::number(rejeitadoID));
        QString nome;
        bool achou = false;
        const QXmlStreamAttributes attrs = xml.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            const QString k = Key(a.name());
            const QString v = a.value().toString();
            if (k == QLatin1String("codigobeneficiario")) {
                rejeitados.Set(3, v);
                if (!registroCarregado)
                    CarregarRegistro();
                const auto it = nomePorCodigo.constFind(LookupKey(v));
                if (it != nomePorCodigo.constEnd()) {
                    nome = *it;
                    achou = true;
                }
            } else if (k == QLatin1String("cco")) {
                rejeitados.Set(4, v);
                if (!registroCarregado)
                    CarregarRegistro();
                // a name found by the beneficiary code stays when the CCO is not in the copy
                const auto it = nomePorCCO.constFind(LookupKey(v));
                if (it != nomePorCCO.constEnd()) {
                    nome = *it;
                    achou = true;
                }
            } else if (k == QLatin1String("codigotipomovimento")) {
                rejeitados.Set(6, v);
            } else if (k == QLatin1String("tipomovimento")) {
                rejeitados.Set(7, RepararTipoMovimento(v));
            }
        }
        rejeitados.Set(5, achou ? nome : QString());
        Post(rejeitados);
    }

    void StartElement()
    {
        const QString k = Key(xml.name());
        openKeys.append(k);
        nodeElement = k;
        text.resize(0);
        if (k == QLatin1String("cabecalho")) {
            lerCabecalho = true;
        } else if (k == QLatin1String("registrorejeitado")) {
            NovoRejeitado();
            lerRegistroRejeitado = true;
        } else if (k == QLatin1String("campoerro") && lerRegistroRejeitado) {
            NewRow(rejeitadosErro);
            rejeitadosErro.Set(8, QString::number(rejeitadoID));
            lerCampoErro = true;
        } else if (k == QLatin1String("registrosincluidos")) {
            lerRPXIncluidos = true;
        } else if (k == QLatin1String("registroincluido") && lerRPXIncluidos) {
            ExigirProtocolo();
            NewRow(incluidos);
            const QXmlStreamAttributes attrs = xml.attributes();
            if (!attrs.isEmpty())
                incluidos.Set(3, attrs.first().value().toString());
            lerRegistroIncluido = true;
        } else if (k == QLatin1String("consolidadoerroprocessamento")) {
            lerConsolidadoErroProcessamento = true;
        } else if (k == QLatin1String("erro") && lerConsolidadoErroProcessamento) {
            ExigirProtocolo();
            NewRow(consolidadoErro);
            lerErro = true;
        } else if (k == QLatin1String("consolidadoprocessamento")) {
            lerConsolidadoProcessamento = true;
        } else if (lerConsolidadoProcessamento) {
            if (const TKindEntry* kind = FindKind(k)) {
                ExigirProtocolo();
                NewRow(consolidadoProc);
                consolidadoProc.Set(3, QString::number(kind->id));
                consolidadoProc.Set(4, QString::fromUtf8(kind->descricao));
                lerKind = true;
            }
        }
    }

    // The text of a leaf element, once it is complete. Text of elements without a column is
    // ignored.
    void Value(const QString& k, const QString& v)
    {
        if (lerCabecalho)
            cabecalho.SetByName(k, v);
        if (k == QLatin1String("numeroprotocolo"))
            numeroProtocolo = v;
        else if (k == QLatin1String("nomearquivo"))
            nomeArquivoNoRPX = v;
        if (lerCampoErro) {
            static const QHash<QString, QString> cols = {{QStringLiteral("codigocampo"), QStringLiteral("CODIGO_CAMPO")},
                                                         {QStringLiteral("descricaocampo"), QStringLiteral("DESCRICAO_CAMPO")},
                                                         {QStringLiteral("valorcampo"), QStringLiteral("VALOR_CAMPO")},
                                                         {QStringLiteral("codigoerro"), QStringLiteral("CODIGO_ERRO")},
                                                         {QStringLiteral("mensagemerro"), QStringLiteral("MENSAGEM_ERRO")}};
            const auto it = cols.constFind(k);
            if (it != cols.constEnd())
                rejeitadosErro.Set(rejeitadosErro.IndexOf(*it), v);
        }
        if (lerRegistroIncluido) {
            if (k == QLatin1String("cco"))
                incluidos.Set(4, v);
            else if (k == QLatin1String("nomebeneficiario"))
                incluidos.Set(5, v);
        }
        if (lerErro) {
            if (k == QLatin1String("codigoerro"))
                consolidadoErro.Set(3, v);
            else if (k == QLatin1String("mensagemerro"))
                consolidadoErro.Set(4, v);
            else if (k == QLatin1String("quantidadeocorrenciaerro"))
                consolidadoErro.Set(5, v);
        }
        if (lerKind) {
            if (k == QLatin1String("quantidaderegistros"))
                consolidadoProc.Set(5, v);
            else if (k == QLatin1String("quantidadeprocessados"))
                consolidadoProc.Set(6, v);
            else if (k == QLatin1String("quantidaderejeitados"))
                consolidadoProc.Set(7, v);
            else if (k == QLatin1String("percentualacerto"))
                consolidadoProc.Set(8, v);
        }
    }

    void EndElement()
    {
        // The parser ends only the element opened last: its key is the one made then.
        const QString k = openKeys.isEmpty() ? Key(xml.name()) : openKeys.takeLast();
        // indentation between elements (also with line feeds only) is not a value
        if (k == nodeElement && !text.isEmpty() && !QStringView(text).trimmed().isEmpty())
            Value(k, text);
        text.resize(0);
        nodeElement.clear();

        if (k == QLatin1String("cabecalho")) {
            lerCabecalho = false;
            ChecarCabecalho();
        } else if (k == QLatin1String("numeroprotocolo")) {
            // The protocol is the key of the whole return: cut, two returns could become one.
            if (numeroProtocolo.size() > kLarguraProtocolo)
                throw TArquivoInvalido{QStringLiteral("Arquivo RPX inválido: o número de protocolo \"%1\" tem mais de %2 "
                                                      "caracteres.")
                                           .arg(numeroProtocolo)
                                           .arg(kLarguraProtocolo)};
            if (ProtocoloJaImportado(numeroProtocolo)) {
                self.FAlertList.AddAlert(
                    QStringLiteral("Não foi possível importar o arquivo de resultado, pois ele já se encontra cadastrado no sistema.")
                    + kCrLf + QStringLiteral("Operadora: ") + KVString::FormatMask(self.FOperadoraID, TFormatMask::fmRegistroANS)
                    + QStringLiteral("     Competência: ") + KVString::FormatMask(self.FTrimestreID, TFormatMask::fmTrimestre)
                    + QStringLiteral("     Protocolo: ") + numeroProtocolo);
                stopped = true;
            }
        } else if (k == QLatin1String("protocoloprocessamento")) {
            if (!protocoloGravado)
                GravarProtocolo();
        } else if (k == QLatin1String("campoerro") && lerCampoErro) {
            lerCampoErro = false;
            Post(rejeitadosErro);
        } else if (k == QLatin1String("registrorejeitado")) {
            lerRegistroRejeitado = false;
        } else if (k == QLatin1String("registrosincluidos")) {
            lerRPXIncluidos = false;
        } else if (k == QLatin1String("consolidadoerroprocessamento")) {
            lerConsolidadoErroProcessamento = false;
        } else if (k == QLatin1String("consolidadoprocessamento")) {
            lerConsolidadoProcessamento = false;
        } else if (k == QLatin1String("registroincluido") && lerRegistroIncluido) {
            lerRegistroIncluido = false;
            Post(incluidos);
        } else if (k == QLatin1String("erro") && lerErro) {
            lerErro = false;
            Post(consolidadoErro);
        } else if (lerKind && FindKind(k)) {
            lerKind = false;
            Post(consolidadoProc);
        }
    }

    // False when the run was stopped (a failed check or a cancel). A file that cannot be a
    // return (another root, not well formed, truncated, no protocol) throws TArquivoInvalido.
    bool Read(const QString& nomeArquivo)
    {
        bool raizLida = false;
        while (!stopped) {
            const TKVLeitorXML::TEvento evento = leitor.Proximo();
            if (evento == TKVLeitorXML::TEvento::Acabou)
                break;
            if (evento == TKVLeitorXML::TEvento::Inicio) {
                if (!raizLida) {
                    raizLida = true;
                    const QString erro = KVProcesso::ErroRaiz(
                        xml, nomeArquivo, QStringLiteral("um arquivo de resultado do processamento (RPX) da ANS"));
                    if (!erro.isEmpty())
                        throw TArquivoInvalido{erro};
                }
                const QString longo = leitor.AtributoLongo();
                if (!longo.isEmpty()) {
                    leitor.Recusar(leitor.MotivoValorLongo(longo, leitor.Linha()));
                    throw TArquivoInvalido{leitor.Erro()};
                }
                NomearRegistro();
                for (const QXmlStreamAttribute& a : xml.attributes())
                    ChecarControle(a.name().toString(), a.value());
                StartElement();
                continue;
            }
            if (leitor.Folha()) {
                if (leitor.ValorLongo()) {
                    leitor.Recusar(leitor.MotivoValorLongo(xml.qualifiedName().toString(), leitor.LinhaFim()));
                    throw TArquivoInvalido{leitor.Erro()};
                }
                ChecarControle(xml.name().toString(), leitor.Valor());
                if (!nodeElement.isEmpty())
                    text = leitor.Valor();
            }
            EndElement();
            const QString k = Key(xml.name());
            if (k == QLatin1String("registrorejeitado") || k == QLatin1String("registroincluido"))
                registroCodigo.clear();
        }
        if (stopped)
            return false;
        if (leitor.MalFormado())
            throw TArquivoInvalido{
                QStringLiteral("O arquivo RPX está incompleto ou não é um XML válido (linha %1, coluna %2): %3")
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber())
                    .arg(xml.errorString())};
        if (!leitor.Erro().isEmpty())
            throw TArquivoInvalido{leitor.Erro()};
        if (!protocoloGravado)
            throw TArquivoInvalido{QStringLiteral("Arquivo RPX inválido: protocolo de processamento não encontrado.")};
        return true;
    }

    // The beneficiary a record of the return is about, by its code or CCO, for its critiques.
    void NomearRegistro()
    {
        const QString k = Key(xml.name());
        if (k != QLatin1String("registrorejeitado") && k != QLatin1String("registroincluido"))
            return;
        registroCodigo.clear();
        const QXmlStreamAttributes attrs = xml.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            const QString chave = Key(a.name());
            if (registroCodigo.isEmpty()
                && (chave == QLatin1String("codigobeneficiario") || chave == QLatin1String("cco")))
                registroCodigo = a.value().toString();
        }
        if (registroCodigo.isEmpty() && !attrs.isEmpty())
            registroCodigo = attrs.first().value().toString();
    }

    // A value holding a control character refuses the return, named by the record it is in.
    void ChecarControle(const QString& campo, QStringView valor)
    {
        const int codigo = KVControle::Primeiro(valor);
        if (codigo < 0)
            return;
        const QString registro = KVControle::Registro(registroCodigo, QString());
        throw TArquivoInvalido{QStringLiteral("Arquivo RPX inválido: ") + KVControle::Critica(registro, campo, codigo)};
    }
};

TImportaArquivoRPX::TImportaArquivoRPX(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
TImportaArquivoRPX::~TImportaArquivoRPX() = default;

bool TImportaArquivoRPX::Executar(const QString& NomeArquivo)
{
    IniciarExecucao();
    FSubjectInfo.Position = 0;
    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(QFileInfo(NomeArquivo).size(), INT_MAX));
    NotifyObservers();

    std::optional<TRun> run;
    try {
        FOperadoraID = Par().Operadora;
        FTrimestreID = Par().Competencia;
        run.emplace(*this);
        QFile arquivo(NomeArquivo);
        if (NomeArquivo.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
            return Falhar(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                              .arg(NomeArquivo, NomeArquivo.isEmpty() ? QStringLiteral("nome não informado")
                                                                      : arquivo.errorString()));
        arquivo.close();
        if (!run->leitor.Abrir(NomeArquivo))
            return Falhar(run->leitor.Erro());
        if (CancelamentoPedido())
            return Cancelar();
        Fase(QStringLiteral("Lendo o arquivo"), FSubjectInfo.Max);
        // Stopped: the transaction rolls back, nothing of this file stays.
        if (!run->Read(NomeArquivo))
            return FAlertList.Count() > 0 ? Falhar(FAlertList.ToStringMessage().trimmed()) : Cancelar();
        Fase(QStringLiteral("Gravando as alterações no banco de dados"), 0);
        run->transaction.Commit();
    } catch (const TArquivoInvalido& e) {
        return Falhar(e.Mensagem);
    } catch (const EKVConvertError& e) {
        // a value of the file that does not convert (a number, a date)
        return Falhar(e.message());
    } catch (const std::exception& e) {
        const QString onde = run ? QStringLiteral("Linha %1 do arquivo %2").arg(run->leitor.Linha()).arg(NomeArquivo)
                                 : QString();
        run.reset();
        const EKVException erro =
            KVProcesso::ErroInesperado(QStringLiteral("Erro durante a importação do arquivo RPX."), onde, e);
        Falhar(erro.message());
        throw erro;
    }
    run.reset();
    NotificarFim(static_cast<int>(qMin<qint64>(QFileInfo(NomeArquivo).size(), INT_MAX)));
    return Concluir();
}
