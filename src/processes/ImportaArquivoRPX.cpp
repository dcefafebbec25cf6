#include "ImportaArquivoRPX.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ImportaArquivoRPX.Valores.h"
#include "KV.Controle.h"
#include "KV.Importacao.Antecipada.h"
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

// The columns of the record tables, in the order their rows are bound.
enum class TTipoColuna { Text, Integer, Decimal };
struct TColuna
{
    QString name;
    TTipoColuna type;
    int width;
};
struct TTabela
{
    QString name;
    QList<TColuna> columns;   // ID_OPERADORA, ID_TRIMESTRE and ID_PROTOCOLO first
};

QList<TColuna> WithContext(const QList<TColuna>& columns)
{
    return QList<TColuna>{{QStringLiteral("ID_OPERADORA"), TTipoColuna::Text, 6},
                          {QStringLiteral("ID_TRIMESTRE"), TTipoColuna::Text, 6},
                          {QStringLiteral("ID_PROTOCOLO"), TTipoColuna::Text, 10}}
           + columns;
}

enum TTabelaID { Rejeitados, RejeitadosErro, Incluidos, ConsolidadoErro, ConsolidadoProc, kTabelas };
constexpr int kMaxColunas = 9;
constexpr int kColunaNome = 5;   // RPX_REJEITADOS.NOME: found in the register by the storing side

const TTabela& Tabela(int id)
{
    static const TTabela tabelas[kTabelas] = {
        {QStringLiteral("RPX_REJEITADOS"),
         WithContext({{QStringLiteral("ID_BENEFICIARIO"), TTipoColuna::Text, 30},
                      {QStringLiteral("CCO"), TTipoColuna::Text, 12},
                      {QStringLiteral("NOME"), TTipoColuna::Text, 70},
                      {QStringLiteral("ID_TIPO_MOVIMENTO"), TTipoColuna::Integer, 0},
                      {QStringLiteral("DESCRICAO_MOVIMENTO"), TTipoColuna::Text, 12},
                      {QStringLiteral("ID"), TTipoColuna::Integer, 0}})},
        {QStringLiteral("RPX_REJEITADOS_ERRO"),
         WithContext({{QStringLiteral("CODIGO_CAMPO"), TTipoColuna::Integer, 0},
                      {QStringLiteral("DESCRICAO_CAMPO"), TTipoColuna::Text, 150},
                      {QStringLiteral("VALOR_CAMPO"), TTipoColuna::Text, 100},
                      {QStringLiteral("CODIGO_ERRO"), TTipoColuna::Integer, 0},
                      {QStringLiteral("MENSAGEM_ERRO"), TTipoColuna::Text, 200},
                      {QStringLiteral("ID"), TTipoColuna::Integer, 0}})},
        {QStringLiteral("RPX_INCLUIDOS"),
         WithContext({{QStringLiteral("ID_BENEFICIARIO"), TTipoColuna::Text, 30},
                      {QStringLiteral("CCO"), TTipoColuna::Text, 12},
                      {QStringLiteral("NOME_BENEFICIARIO"), TTipoColuna::Text, 70}})},
        {QStringLiteral("RPX_CONSOLIDADO_ERRO"),
         WithContext({{QStringLiteral("CODIGO_ERRO"), TTipoColuna::Integer, 0},
                      {QStringLiteral("MENSAGEM_ERRO"), TTipoColuna::Text, 255},
                      {QStringLiteral("QUANTIDADE_OCORRENCIA_ERRO"), TTipoColuna::Integer, 0}})},
        {QStringLiteral("RPX_CONSOLIDADO_PROCESSAMENTO"),
         WithContext({{QStringLiteral("ID_TIPO_MOVIMENTO"), TTipoColuna::Integer, 0},
                      {QStringLiteral("DESCRICAO_MOVIMENTO"), TTipoColuna::Text, 20},
                      {QStringLiteral("QUANTIDADE_REGISTROS"), TTipoColuna::Integer, 0},
                      {QStringLiteral("QUANTIDADE_PROCESSADOS"), TTipoColuna::Integer, 0},
                      {QStringLiteral("QUANTIDADE_REJEITADOS"), TTipoColuna::Integer, 0},
                      {QStringLiteral("PERCENTUAL_ACERTO"), TTipoColuna::Decimal, 0}})},
    };
    return tabelas[id];
}

// A column's value as it is bound: converted and cut to the column on the reading side.
struct TValor
{
    enum TEstado : quint8 { Nulo, Texto, Inteiro } estado = Nulo;
    qint64 inteiro = 0;
    QString texto;
};

// A beneficiary code or CCO of a rejected record, to find its name in the register with.
struct TBusca
{
    bool porCCO = false;
    QString chave;
};

// What the reading hands to the storing side, in the file's order.
struct TPasso
{
    enum class TTipo { Linha, Cabecalho, Protocolo, GravarProtocolo, Recusa, Fim };
    TTipo tipo = TTipo::Fim;
    qint64 linhaArquivo = 0;   // the line the reading had reached
    // Linha: the row of a table, every column set
    int tabela = 0;
    std::array<TValor, kMaxColunas> valores;
    QVarLengthArray<TBusca, 2> buscas;   // rejected: the lookups of its name, in attribute order
    // Cabecalho: the header read; GravarProtocolo: with the protocol's number and file name
    TCabecalhoModel cabecalho;
    QString protocolo;     // Protocolo, GravarProtocolo
    QString nomeArquivo;   // GravarProtocolo
    QString mensagem;      // Recusa: why the file is refused
};

// The values of one row of a record table as read; every column is set for every row, so
// nothing of the record before is carried over.
class TLinhaLida
{
public:
    explicit TLinhaLida(int tabela) : m_tabela(tabela), m_columns(Tabela(tabela).columns) {}

    void Clear()
    {
        for (auto& v : m_values)
            v.reset();
    }
    void Set(int index, const QString& value) { m_values[static_cast<size_t>(index)] = value; }
    int IndexOf(const QString& name) const
    {
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).name == name)
                return i;
        return -1;
    }

    // The row converted for its binding; EKVConvertError naming the column when a number is
    // none.
    void Converter(TPasso& passo) const
    {
        passo.tipo = TPasso::TTipo::Linha;
        passo.tabela = m_tabela;
        for (int i = 0; i < m_columns.size(); ++i) {
            const TColuna& c = m_columns.at(i);
            const std::optional<QString>& v = m_values[static_cast<size_t>(i)];
            TValor& out = passo.valores[static_cast<size_t>(i)];
            out = TValor();
            if (!v)
                continue;
            switch (c.type) {
            case TTipoColuna::Text:
                out.estado = TValor::Texto;
                out.texto = Cut(*v, c.width);
                break;
            case TTipoColuna::Integer: {
                const std::optional<qint64> n = ToInteger(*v, c.name);
                if (n) {
                    out.estado = TValor::Inteiro;
                    out.inteiro = *n;
                }
                break;
            }
            case TTipoColuna::Decimal: {
                QString d = RoundPercent(*v, c.name);
                if (!d.isEmpty()) {
                    out.estado = TValor::Texto;
                    out.texto = std::move(d);
                }
                break;
            }
            }
        }
    }

private:
    int m_tabela;
    const QList<TColuna>& m_columns;
    std::array<std::optional<QString>, kMaxColunas> m_values;
};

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

namespace {

// Reads the return on the read-ahead's thread and makes its records into rows for their
// tables, with everything that needs no database: the bounds, the control characters, the
// numbers, the structure. What needs the database (the register's names, the protocol already
// imported, the header's checks against the working pair) is left to the storing side, in the
// file's order.
class TLeituraRPX
{
public:
    TLeituraRPX(const QString& nomeArquivo, const QString& operadora, const QString& trimestre)
        : FNomeArquivo(nomeArquivo), FOperadora(operadora), FTrimestre(trimestre)
    {
    }

    TKVLeitorXML leitor;

    // Appends the steps of the next events, at least one; false after the last (Fim or Recusa).
    bool Ler(std::vector<TPasso>& lote)
    {
        FLote = &lote;
        const size_t antes = lote.size();
        try {
            while (lote.size() == antes)
                if (!Evento()) {
                    Acabar();
                    return false;
                }
        } catch (const TArquivoInvalido& e) {
            Recusar(e.Mensagem);
            return false;
        } catch (const EKVConvertError& e) {
            // a value of the file that does not convert (a number)
            Recusar(e.message());
            return false;
        }
        return true;
    }

private:
    TPasso& Passo(TPasso::TTipo tipo)
    {
        TPasso& p = FLote->emplace_back();
        p.tipo = tipo;
        p.linhaArquivo = leitor.Linha();
        return p;
    }
    void Recusar(const QString& mensagem) { Passo(TPasso::TTipo::Recusa).mensagem = mensagem; }

    // Element names are matched as keys; the few names of a return are made keys once (a file
    // of ever new names gets no more than the first few kept).
    QString Chave(QStringView nome)
    {
        for (const auto& [lido, chave] : FChaves)
            if (lido == nome)
                return chave;
        QString chave = Key(nome);
        if (FChaves.size() < kChavesGuardadas)
            FChaves.emplace_back(nome.toString(), chave);
        return chave;
    }

    QString Ctx(int i) const { return i == 0 ? FOperadora : i == 1 ? FTrimestre : numeroProtocolo; }
    void NewRow(TLinhaLida& w)
    {
        w.Clear();
        for (int i = 0; i < 3; ++i)
            w.Set(i, Ctx(i));
    }
    TPasso& Post(const TLinhaLida& w)
    {
        TPasso& p = Passo(TPasso::TTipo::Linha);
        w.Converter(p);
        return p;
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
        QVarLengthArray<TBusca, 2> buscas;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            const QString k = Chave(a.name());
            if (k == QLatin1String("codigobeneficiario")) {
                const QString v = a.value().toString();
                rejeitados.Set(3, v);
                buscas.append({false, LookupKey(v)});
            } else if (k == QLatin1String("cco")) {
                const QString v = a.value().toString();
                rejeitados.Set(4, v);
                // a name found by the beneficiary code stays when the CCO is not in the copy
                buscas.append({true, LookupKey(v)});
            } else if (k == QLatin1String("codigotipomovimento")) {
                rejeitados.Set(6, a.value().toString());
            } else if (k == QLatin1String("tipomovimento")) {
                rejeitados.Set(7, RepararTipoMovimento(a.value().toString()));
            }
        }
        Post(rejeitados).buscas = std::move(buscas);
    }

    void StartElement(const QString& k)
    {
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

    // The key of the element ended.
    QString EndElement()
    {
        // The parser ends only the element opened last: its key is the one made then.
        const QString k = openKeys.isEmpty() ? Chave(xml.name()) : openKeys.takeLast();
        // indentation between elements (also with line feeds only) is not a value
        if (k == nodeElement && !text.isEmpty() && !QStringView(text).trimmed().isEmpty())
            Value(k, text);
        text.resize(0);
        nodeElement.clear();

        if (k == QLatin1String("cabecalho")) {
            lerCabecalho = false;
            Passo(TPasso::TTipo::Cabecalho).cabecalho = cabecalho;
        } else if (k == QLatin1String("numeroprotocolo")) {
            // The protocol is the key of the whole return: cut, two returns could become one.
            if (numeroProtocolo.size() > kLarguraProtocolo)
                throw TArquivoInvalido{QStringLiteral("Arquivo RPX inválido: o número de protocolo \"%1\" tem mais de %2 "
                                                      "caracteres.")
                                           .arg(numeroProtocolo)
                                           .arg(kLarguraProtocolo)};
            Passo(TPasso::TTipo::Protocolo).protocolo = numeroProtocolo;
        } else if (k == QLatin1String("protocoloprocessamento")) {
            if (!protocoloGravado) {
                TPasso& p = Passo(TPasso::TTipo::GravarProtocolo);
                p.cabecalho = cabecalho;
                p.protocolo = numeroProtocolo;
                p.nomeArquivo = nomeArquivoNoRPX;
                protocoloGravado = true;
            }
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
        return k;
    }

    // False at the end of the document or of the reading. A file that cannot be a return
    // (another root, a value over the bound, a control character) throws TArquivoInvalido.
    bool Evento()
    {
        const TKVLeitorXML::TEvento evento = leitor.Proximo();
        if (evento == TKVLeitorXML::TEvento::Acabou)
            return false;
        if (evento == TKVLeitorXML::TEvento::Inicio) {
            if (!raizLida) {
                raizLida = true;
                const QString erro = KVProcesso::ErroRaiz(
                    xml, FNomeArquivo, QStringLiteral("um arquivo de resultado do processamento (RPX) da ANS"));
                if (!erro.isEmpty())
                    throw TArquivoInvalido{erro};
            }
            const QString longo = leitor.AtributoLongo();
            if (!longo.isEmpty()) {
                leitor.Recusar(leitor.MotivoValorLongo(longo, leitor.Linha()));
                throw TArquivoInvalido{leitor.Erro()};
            }
            const QString k = Chave(xml.name());
            NomearRegistro(k);
            for (const QXmlStreamAttribute& a : xml.attributes())
                ChecarControle(a.name(), a.value());
            StartElement(k);
            return true;
        }
        if (leitor.Folha()) {
            if (leitor.ValorLongo()) {
                leitor.Recusar(leitor.MotivoValorLongo(xml.qualifiedName().toString(), leitor.LinhaFim()));
                throw TArquivoInvalido{leitor.Erro()};
            }
            ChecarControle(xml.name(), leitor.Valor());
            if (!nodeElement.isEmpty())
                text = leitor.Valor();
        }
        const QString k = EndElement();
        if (k == QLatin1String("registrorejeitado") || k == QLatin1String("registroincluido"))
            registroCodigo.clear();
        return true;
    }

    // The end of the reading: a file read whole ends, one that cannot be a return (not well
    // formed, truncated, no protocol) is refused.
    void Acabar()
    {
        if (leitor.MalFormado())
            Recusar(QStringLiteral("O arquivo RPX está incompleto ou não é um XML válido (linha %1, coluna %2): %3")
                        .arg(xml.lineNumber())
                        .arg(xml.columnNumber())
                        .arg(xml.errorString()));
        else if (!leitor.Erro().isEmpty())
            Recusar(leitor.Erro());
        else if (!protocoloGravado)
            Recusar(QStringLiteral("Arquivo RPX inválido: protocolo de processamento não encontrado."));
        else
            Passo(TPasso::TTipo::Fim);
    }

    // The beneficiary a record of the return is about, by its code or CCO, for its critiques.
    void NomearRegistro(const QString& k)
    {
        if (k != QLatin1String("registrorejeitado") && k != QLatin1String("registroincluido"))
            return;
        registroCodigo.clear();
        const QXmlStreamAttributes& attrs = xml.attributes();
        for (const QXmlStreamAttribute& a : attrs) {
            const QString chave = Chave(a.name());
            if (registroCodigo.isEmpty()
                && (chave == QLatin1String("codigobeneficiario") || chave == QLatin1String("cco")))
                registroCodigo = a.value().toString();
        }
        if (registroCodigo.isEmpty() && !attrs.isEmpty())
            registroCodigo = attrs.first().value().toString();
    }

    // A value holding a control character refuses the return, named by the record it is in.
    void ChecarControle(QStringView campo, QStringView valor)
    {
        const int codigo = KVControle::Primeiro(valor);
        if (codigo < 0)
            return;
        const QString registro = KVControle::Registro(registroCodigo, QString());
        throw TArquivoInvalido{QStringLiteral("Arquivo RPX inválido: ") + KVControle::Critica(registro, campo.toString(), codigo)};
    }

    const QString FNomeArquivo;
    const QString FOperadora;
    const QString FTrimestre;
    const QXmlStreamReader& xml = leitor.Xml();
    std::vector<TPasso>* FLote = nullptr;
    static constexpr size_t kChavesGuardadas = 64;
    std::vector<std::pair<QString, QString>> FChaves;   // element or attribute name as read, its key

    TLinhaLida rejeitados{Rejeitados};
    TLinhaLida rejeitadosErro{RejeitadosErro};
    TLinhaLida incluidos{Incluidos};
    TLinhaLida consolidadoErro{ConsolidadoErro};
    TLinhaLida consolidadoProc{ConsolidadoProc};

    bool raizLida = false;
    bool lerCabecalho = false;
    bool lerRegistroRejeitado = false;
    bool lerCampoErro = false;
    bool lerRPXIncluidos = false;
    bool lerRegistroIncluido = false;
    bool lerConsolidadoErroProcessamento = false;
    bool lerErro = false;
    bool lerConsolidadoProcessamento = false;
    bool lerKind = false;
    bool protocoloGravado = false;   // its row asked of the storing side

    QString nodeElement;      // key of the element most recently opened
    QString text;             // its character data so far; emptied keeping its buffer
    QList<QString> openKeys;  // keys of the elements open, the innermost last
    QString numeroProtocolo;
    QString nomeArquivoNoRPX;
    QString registroCodigo;   // of the record being read, for its critiques
    TCabecalhoModel cabecalho;
    int rejeitadoID = 0;
};

} // namespace

// The state of one run of Executar: the storing side. It takes the reading's steps in the
// file's order and only looks names up, checks against the database, binds and inserts.
struct TImportaArquivoRPX::TRun
{
    TImportaArquivoRPX& self;
    TLeituraRPX leitura;
    std::unique_ptr<TKVLeituraAntecipada<TPasso>> antecipada;   // after leitura: it goes first
    TKVTransaction transaction{nullptr, TKVTransaction::TKind::Batch};
    std::array<std::unique_ptr<TKVBatchWriter>, kTabelas> writers;

    // While the file is read: the watch over the statements, which can each wait inside the engine.
    TVigiaMotor* vigia = nullptr;
    bool stopped = false;
    qint64 linha = 0;   // of the step being stored, for an unexpected error
    int buffer = 0;

    bool registroCarregado = false;
    QHash<QString, QString> nomePorCodigo;
    QHash<QString, QString> nomePorCCO;

    TRun(TImportaArquivoRPX& s, const QString& nomeArquivo)
        : self(s), leitura(nomeArquivo, s.FOperadoraID, s.FTrimestreID)
    {
        for (int t = 0; t < kTabelas; ++t) {
            const TTabela& tabela = Tabela(t);
            QStringList names, marks;
            for (const TColuna& c : tabela.columns) {
                names << c.name;
                marks << QStringLiteral("?");
            }
            writers[static_cast<size_t>(t)] = std::make_unique<TKVBatchWriter>(
                transaction, QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(tabela.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        }
    }

    template <class F>
    decltype(auto) NoMotor(F&& chamada)
    {
        return vigia ? vigia->Dentro(std::forward<F>(chamada)) : chamada();
    }

    void Post(const TPasso& p)
    {
        TKVBatchWriter& w = *writers[static_cast<size_t>(p.tabela)];
        const int n = static_cast<int>(Tabela(p.tabela).columns.size());
        for (int i = 0; i < n; ++i) {
            const TValor& v = p.valores[static_cast<size_t>(i)];
            switch (v.estado) {
            case TValor::Nulo: w.SetNull(i); break;
            case TValor::Texto: w.SetString(i, v.texto); break;
            case TValor::Inteiro: w.SetInteger(i, v.inteiro); break;
            }
        }
        if (p.tabela == Rejeitados)
            Nomear(w, p.buscas);
        NoMotor([&w] { w.Execute(); });
        if (++buffer >= kNotifyEvery) {
            buffer = 0;
            Notify();
        }
    }
    void Notify()
    {
        self.FSubjectInfo.Position = static_cast<int>(qMin<qint64>(antecipada->Posicao(), INT_MAX));
        self.NotifyObservers();
        if (self.CancelamentoPedido())
            stopped = true;
    }

    // The name of a rejected record, from the register by its code or CCO (the last found).
    void Nomear(TKVBatchWriter& w, const QVarLengthArray<TBusca, 2>& buscas)
    {
        const QString* nome = nullptr;
        for (const TBusca& b : buscas) {
            if (!registroCarregado)
                CarregarRegistro();
            const QHash<QString, QString>& nomes = b.porCCO ? nomePorCCO : nomePorCodigo;
            const auto it = nomes.constFind(b.chave);
            if (it != nomes.constEnd())
                nome = &*it;
        }
        // not found: an empty name, as the register gave none
        w.SetString(kColunaNome, nome ? Cut(*nome, Tabela(Rejeitados).columns.at(kColunaNome).width) : QString());
    }

    void CarregarRegistro()
    {
        registroCarregado = true;
        // The register is read once, in the middle of the file: a step of its own, counted.
        const int max = self.FSubjectInfo.Max;
        const auto aCadaLote = self.FaseEmLotes(QStringLiteral("Lendo os beneficiários da ANS"));
        qint64 lidos = 0;
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("select Nome, ID_Beneficiario, CCO from Beneficiario_ANS")
                   << QStringLiteral("where id_operadora = :pid_operadora") << QStringLiteral("order by BeneficiarioID");
        qry->SetParam(QStringLiteral("pid_operadora"), self.FOperadoraID);
        qry->Open();
        // the columns by their place in the select: the register can hold many rows
        while (!qry->Eof()) {
            const QVariant nome = qry->Value(0), codigo = qry->Value(1), cco = qry->Value(2);
            // the first row of a code or CCO names it
            const auto guardar = [&nome](QHash<QString, QString>& nomes, const QVariant& valor) {
                if (valor.isNull())
                    return;
                const QString chave = LookupKey(valor.toString());
                if (!nomes.contains(chave))
                    nomes.insert(chave, nome.toString());
            };
            guardar(nomePorCodigo, codigo);
            guardar(nomePorCCO, cco);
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

    void ChecarCabecalho(const TCabecalhoModel& cabecalho)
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

    void ChecarProtocolo(const QString& numeroProtocolo)
    {
        if (!NoMotor([&] { return ProtocoloJaImportado(numeroProtocolo); }))
            return;
        self.FAlertList.AddAlert(
            QStringLiteral("Não foi possível importar o arquivo de resultado, pois ele já se encontra cadastrado no sistema.")
            + kCrLf + QStringLiteral("Operadora: ") + KVString::FormatMask(self.FOperadoraID, TFormatMask::fmRegistroANS)
            + QStringLiteral("     Competência: ") + KVString::FormatMask(self.FTrimestreID, TFormatMask::fmTrimestre)
            + QStringLiteral("     Protocolo: ") + numeroProtocolo);
        stopped = true;
    }

    void GravarProtocolo(const TPasso& p)
    {
        const QString dh = p.cabecalho.DataHoraRegistroTransacao;
        const TDate data = KVDate::XMLDateToDate(dh.left(10));
        TKVBatchWriter w(transaction, QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, "
                                                     "NOME_ARQUIVO, DATA, HORA) values (?, ?, ?, ?, ?, ?)"));
        w.SetString(0, self.FOperadoraID);
        w.SetString(1, self.FTrimestreID);
        w.SetString(2, p.protocolo);
        w.SetString(3, Cut(p.nomeArquivo, 25));
        w.SetDate(4, data);
        w.SetString(5, Cut(dh.mid(11, 8).remove(QLatin1Char(':')), 6));
        w.Execute();
    }

    // False when the run was stopped (a failed check or a cancel). A file that cannot be a
    // return throws TArquivoInvalido.
    bool Read()
    {
        TVigiaMotor vigiaDaLeitura(self, TMedidaMotor::mmGravados);
        vigia = &vigiaDaLeitura;
        const struct TFimDaVigia
        {
            TVigiaMotor*& Vigia;
            ~TFimDaVigia() { Vigia = nullptr; }
        } fimDaVigia{vigia};
        antecipada = std::make_unique<TKVLeituraAntecipada<TPasso>>(
            [this](std::vector<TPasso>& lote) { return leitura.Ler(lote); },
            [this] { return leitura.leitor.Posicao(); });
        while (!stopped) {
            const TPasso* p = antecipada->Proximo();
            if (!p)
                break;
            linha = p->linhaArquivo;
            switch (p->tipo) {
            case TPasso::TTipo::Linha: Post(*p); break;
            case TPasso::TTipo::Cabecalho: ChecarCabecalho(p->cabecalho); break;
            case TPasso::TTipo::Protocolo: ChecarProtocolo(p->protocolo); break;
            case TPasso::TTipo::GravarProtocolo: NoMotor([&] { GravarProtocolo(*p); }); break;
            case TPasso::TTipo::Recusa: throw TArquivoInvalido{p->mensagem};
            case TPasso::TTipo::Fim: return true;
            }
        }
        return false;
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
        run.emplace(*this, NomeArquivo);
        QFile arquivo(NomeArquivo);
        if (NomeArquivo.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
            return Falhar(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                              .arg(NomeArquivo, NomeArquivo.isEmpty() ? QStringLiteral("nome não informado")
                                                                      : arquivo.errorString()));
        arquivo.close();
        if (!run->leitura.leitor.Abrir(NomeArquivo))
            return Falhar(run->leitura.leitor.Erro());
        if (CancelamentoPedido())
            return Cancelar();
        Fase(QStringLiteral("Lendo o arquivo"), FSubjectInfo.Max);
        // Stopped: the transaction rolls back, nothing of this file stays.
        if (!run->Read())
            return FAlertList.Count() > 0 ? Falhar(FAlertList.ToStringMessage().trimmed()) : Cancelar();
        run->antecipada.reset();
        EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                       [&run] { run->transaction.Commit(); });
    } catch (const TArquivoInvalido& e) {
        return Falhar(e.Mensagem);
    } catch (const EKVConvertError& e) {
        // a value of the file that does not convert (a date)
        return Falhar(e.message());
    } catch (const std::exception& e) {
        const QString onde = run ? QStringLiteral("Linha %1 do arquivo %2").arg(run->linha).arg(NomeArquivo) : QString();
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
