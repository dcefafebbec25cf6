/*
 * Writes the movements of one operator and competence to XML files. TGerarXML::Executar opens a
 * query source, which counts the selection and then opens it, and gives the writer a wrapper that
 * fetches one movement per call. Each row is read through a small view that asks the IN55 matrix
 * whether a field gets a tag; an empty optional means no tag. The matrix holds the evaluation of
 * one row at a time, so a row must be turned into its movement before the next is fetched. File
 * numbers reach the writer through TSIBSequencialOpcao, backed by the options row.
 */
#include "GerarXML.h"

#include <QCoreApplication>
#include <climits>
#include <functional>
#include <optional>
#include <QDate>
#include <QLocale>
#include <QSqlError>

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "Opcao.Entity.h"

namespace {

// The movements another source gives, each through a call of the caller's.
class TFonteDe : public TSIBMovimentoFonte
{
public:
    // The call is kept as long as the source lives, so whatever it captures by reference has to
    // outlive the source.
    explicit TFonteDe(std::function<std::optional<TSIBMovimentoXml>()> proximo) : FProximo(std::move(proximo)) {}
    std::optional<TSIBMovimentoXml> Proximo() override { return FProximo(); }

private:
    std::function<std::optional<TSIBMovimentoXml>()> FProximo;
};

// The columns read, in select order.
enum Col {
    // The values are read by position, so this order must match kColunas exactly: cTipo is 0 and
    // reads ID_TIPO_MOVIMENTO, cCodigo is 19 and reads ID_BENEFICIARIO, cMovimentoID is 34 and
    // reads MOVIMENTOID.
    cTipo, cCco, cCpf, cDn, cPis, cCns, cNome, cSexo, cNascimento, cNomeMae,
    cLogradouro, cNumero, cComplemento, cBairro, cMunicipio, cMunicipioResidencia, cCep,
    cTipoEndereco, cResideExterior,
    cCodigo, cRelacao, cTitular, cAdesao, cReativacao, cCancelamento, cMotivo, cRps,
    cRpsPortabilidade, cScpa, cCobertura, cItens, cCnpj, cCei, cCaepf, cMovimentoID,
};

// A column added or moved here needs the same change in Col. A mismatch raises no error; it puts
// one column's value into another's tag.
const char* const kColunas =
    "ID_TIPO_MOVIMENTO, CCO, CPF, DECLARACAO_NASCIDO_VIVO, PIS_PASEP, CNS, NOME, ID_SEXO, DATA_NASCIMENTO, "
    "NOME_MAE_BENEFICIARIO, ENDERECO, NUMERO_ENDERECO, COMPLEMENTO_ENDERECO, BAIRRO, ID_MUNICIPIO, "
    "ID_MUNICIPIO_RESIDENCIA, CEP, TIPO_ENDERECO, RESIDE_EXTERIOR, ID_BENEFICIARIO, ID_RELACAO_DEPENDENCIA, "
    "ID_BENEFICIARIO_TITULAR, DATA_ADESAO, DATA_REATIVACAO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, RPS, "
    "RPS_ORIGEM_PORTABILIDADE, SCPA, COBERTURA_PARCIAL, ITENS_EXCLUIDO_COBERTURA, CNPJ_PLANO_COLETIVO, "
    "CEI_PLANO_COLETIVO, CAEPFEMPRESACONTRATANTE, MOVIMENTOID";

// A null connection stands for the default one, resolved at each call.
TKVConnection* conexao(TKVConnection* conn)
{
    return conn ? conn : KVData::DefaultConnection();
}

// Both texts go into a single arg call, so a "%2" inside the SQL is not mistaken for the second
// placeholder. It never returns, so callers need no exit after it.
[[noreturn]] void falhou(const QSqlQuery& q, const QString& sql)
{
    throw EKVDatabaseError(QStringLiteral("Erro ao executar a query: %1\n\n%2").arg(sql, q.lastError().text()));
}

// The values of one row under the matrix as evaluated for it.
class TLinha
{
public:
    // Keeps references only: the view shows the row the query stands on now, and its tag answers
    // hold only once the matrix was evaluated for that row.
    TLinha(const QSqlQuery& q, const TSIBIN55& in55, const TKVXMLEscape& escape)
        : m_q(q), m_in55(in55), m_escape(escape)
    {
    }

    // NULL becomes a null string; nothing is decoded or trimmed.
    QString bruto(Col c) const
    {
        const QVariant v = m_q.value(c);
        return v.isNull() ? QString() : v.toString();
    }
    // NULL or text that is no number reads as 0.
    int inteiro(Col c) const { return m_q.value(c).toInt(); }
    QDate data(Col c) const { return m_q.value(c).toDate(); }

    // Entity references decoded, then trimmed; the matrix sees the text as stored.
    std::optional<QString> texto(Col c, TSIBCampo campo) const
    {
        const QString raw = bruto(c);
        if (!m_in55.DeveGerarTAG(campo, raw))
            return std::nullopt;
        return TSIBValorXml::TextoColuna(raw, m_escape);
    }
    // Like texto, but the value goes out exactly as stored, neither decoded nor trimmed. Proximo
    // uses it for the CCO of rectifications, cancellations and reactivations.
    std::optional<QString> comoLido(Col c, TSIBCampo campo) const
    {
        const QString raw = bruto(c);
        if (!m_in55.DeveGerarTAG(campo, raw))
            return std::nullopt;
        return raw;
    }
    std::optional<QString> dataXml(Col c, TSIBCampo campo) const
    {
        const QDate d = data(c);
        // A missing or invalid date is put to the matrix as TDate(0).
        if (!m_in55.DeveGerarTAG(campo, d.isValid() ? KVDate::FromQDate(d) : TDate(0)))
            return std::nullopt;
        return TSIBValorXml::Data(d);
    }
    std::optional<QString> inteiroXml(Col c, TSIBCampo campo) const
    {
        const int v = inteiro(c);
        if (!m_in55.DeveGerarTAG(campo, v))
            return std::nullopt;
        return TSIBValorXml::Inteiro(v);
    }
    // The matrix is asked with the number, but the tag is made from the stored text.
    std::optional<QString> municipio(Col c, TSIBCampo campo) const
    {
        if (!m_in55.DeveGerarTAG(campo, inteiro(c)))
            return std::nullopt;
        return TSIBValorXml::Municipio(bruto(c));
    }

private:
    const QSqlQuery& m_q;
    const TSIBIN55& m_in55;
    const TKVXMLEscape& m_escape;
};

// Plan and contract fields, shared by inclusion and rectification (through grupos) and by
// contractual change, so an edit here reaches all three kinds.
void vinculo(const TLinha& l, TSIBMovimentoXml& m)
{
    using F = TSIBCampo;
    m.codigoBeneficiario = l.texto(cCodigo, F::codigoBeneficiario);
    m.relacaoDependencia = l.inteiroXml(cRelacao, F::relacaoDependencia);
    m.codigoBeneficiarioTitular = l.texto(cTitular, F::codigoBeneficiarioTitular);
    m.dataContratacao = l.dataXml(cAdesao, F::dataContratacao);
    m.numeroPlanoANS = l.texto(cRps, F::NumeroPlanoANS);
    m.numeroPlanoPortabilidade = l.texto(cRpsPortabilidade, F::NumeroPlanoANSPortabilidade);
    m.numeroPlanoOperadora = l.texto(cScpa, F::numeroPlanoOperadora);
    m.coberturaParcialTemporaria = l.texto(cCobertura, F::coberturaParcialTemporaria);
    m.itensExcluidosCobertura = l.texto(cItens, F::itensExcluidosCobertura);
    m.cnpjEmpresaContratante = l.texto(cCnpj, F::cnpjEmpresaContratante);
    m.ceiEmpresaContratante = l.texto(cCei, F::ceiEmpresaContratante);
    m.caepfEmpresaContratante = l.texto(cCaepf, F::caepfEmpresaContratante);
}

void cancelamento(const TLinha& l, TSIBMovimentoXml& m)
{
    m.dataCancelamento = l.dataXml(cCancelamento, TSIBCampo::dataCancelamento);
    // The reason follows the date: without a date tag there is no reason either. The matrix is not
    // asked about the reason itself.
    if (m.dataCancelamento)
        m.motivoCancelamento = l.bruto(cMotivo);
}

// The full record of inclusions and rectifications. The CCO is left out because only the
// rectification carries one, and Proximo sets it there.
void grupos(const TLinha& l, TSIBMovimentoXml& m)
{
    using F = TSIBCampo;
    m.cpf = l.texto(cCpf, F::cpf);
    m.dn = l.texto(cDn, F::dn);
    m.pisPasep = l.texto(cPis, F::pisPasep);
    m.cns = l.texto(cCns, F::cns);
    m.nome = l.texto(cNome, F::nome);
    m.sexo = l.texto(cSexo, F::sexo);
    m.dataNascimento = l.dataXml(cNascimento, F::dataNascimento);
    m.nomeMae = l.texto(cNomeMae, F::nomeMae);

    m.logradouro = l.texto(cLogradouro, F::logradouro);
    m.numero = l.texto(cNumero, F::numero);
    m.complemento = l.texto(cComplemento, F::complemento);
    m.bairro = l.texto(cBairro, F::bairro);
    m.codigoMunicipio = l.municipio(cMunicipio, F::codigoMunicipio);
    m.codigoMunicipioResidencia = l.municipio(cMunicipioResidencia, F::codigoMunicipioResidencia);
    m.cep = l.texto(cCep, F::cep);
    m.tipoEndereco = l.texto(cTipoEndereco, F::tipoEndereco);
    m.resideExterior = l.texto(cResideExterior, F::resideExterior);

    vinculo(l, m);
    m.dataReativacao = l.dataXml(cReativacao, F::dataReativacao);
    cancelamento(l, m);
}

} // namespace

// Builds the count and the selection from the same conditions, so the count matches the rows to
// come as long as the data does not change in between. The parameters appear in the order
// operator, movement id (when asked for), competence, and the constructor binds them by that
// order.
QStringList TSIBMovimentoFonteQuery::SQL(const TArrayOfMovimento& tipos, bool semMovimento, bool contar,
                                         bool umMovimento)
{
    QStringList sql;
    sql << (contar ? QStringLiteral("select count(*) from movimento where id_operadora = :pid_operadora and")
                   : QStringLiteral("select %1 from movimento where id_operadora = :pid_operadora and")
                         .arg(QLatin1String(kColunas)));
    if (umMovimento)
        sql << QStringLiteral(" movimentoid = :pmovimentoid and");
    sql << QStringLiteral(" id_trimestre = :pid_trimestre and (");
    // With no kind to list the parentheses would be empty and the SQL invalid; this condition
    // keeps it valid and selects nothing.
    if (semMovimento || tipos.isEmpty()) {
        sql << QStringLiteral(" id_tipo_movimento = '-1'");
    } else {
        // Two kinds give two comparisons joined by "or" inside the parentheses, so the operator
        // and competence conditions still apply to both.
        for (qsizetype i = 0; i < tipos.size(); ++i) {
            if (i > 0)
                sql << QStringLiteral("or");
            sql << QStringLiteral(" id_tipo_movimento = '%1'").arg(TTipoMovimento::Codigo(tipos[i]));
        }
    }
    // The movement id last keeps the order of equal keys the same from one run to the next.
    sql << (contar ? QStringLiteral(")")
                   : QStringLiteral(") order by id_tipo_movimento, id_beneficiario_titular, id_beneficiario, cco, "
                                    "movimentoid"));
    return sql;
}

TSIBMovimentoFonteQuery::TSIBMovimentoFonteQuery(TKVConnection* conn, const QString& operadoraID,
                                                 const QString& trimestreID, const TArrayOfMovimento& tipos,
                                                 bool semMovimento, TDate dataAtual, std::optional<int> movimentoID)
    : m_query(conexao(conn)->Database())
{
    m_in55.SetDataAtual(dataAtual);
    const QSqlDatabase db = conexao(conn)->Database();
    // Codes travel as text: "005711" must not be compared as the number 5711.
    const auto vincular = [&](QSqlQuery& q) {
        // Binding is by position, so this order must follow the placeholders in SQL(); a swap
        // would compare the operator with the competence without any error.
        q.addBindValue(operadoraID);
        if (movimentoID)
            q.addBindValue(*movimentoID);
        q.addBindValue(trimestreID);
    };
    {
        // The count has its own query and scope, so it is finished before the selection opens.
        QSqlQuery contar(db);
        contar.setForwardOnly(true);
        const QString sql = SQL(tipos, semMovimento, true, movimentoID.has_value()).join(QLatin1Char('\n'));
        const TKVPositionalSql p = KVData::ToPositional(sql);
        if (!contar.prepare(p.Sql))
            falhou(contar, sql);
        vincular(contar);
        if (!contar.exec() || !contar.next())
            falhou(contar, sql);
        m_quantidade = contar.value(0).toLongLong();
    }
    // Rows are read once, in order, so Qt need not keep those already passed; this has to be set
    // before the query is executed.
    m_query.setForwardOnly(true);
    const QString sql = SQL(tipos, semMovimento, false, movimentoID.has_value()).join(QLatin1Char('\n'));
    const TKVPositionalSql p = KVData::ToPositional(sql);
    if (!m_query.prepare(p.Sql))
        falhou(m_query, sql);
    vincular(m_query);
    if (!m_query.exec())
        falhou(m_query, sql);
}

TSIBMovimentoFonteQuery::~TSIBMovimentoFonteQuery() = default;

// Returns the next movement, or nothing at the end. The end finishes the query, so a further call
// finds it inactive and returns nothing again.
std::optional<TSIBMovimentoXml> TSIBMovimentoFonteQuery::Proximo()
{
    if (!m_query.isActive() || !m_query.next()) {
        // next() is false both at the end and on a failed fetch. Without this test a broken read
        // would pass for the end and leave files short of movements.
        if (m_query.isActive() && m_query.lastError().isValid())
            falhou(m_query, m_query.lastQuery());
        m_query.finish();
        return std::nullopt;
    }
    const TLinha l(m_query, m_in55, m_escape);
    // Stored before the fields are built, so that it already names this row if building them
    // throws.
    m_movimentoID = l.inteiro(cMovimentoID);
    TSIBMovimentoXml m;
    // A code that FromCodigo does not know is handled as an inclusion.
    m.Tipo = TTipoMovimento::FromCodigo(l.bruto(cTipo)).value_or(tmgInclusao);
    const QDate nascimento = l.data(cNascimento);
    // Must run before any tag is asked for: the answers depend on the kind, on whether the
    // relation is 1 and on the birth date. The cast relies on both enumerations giving the kinds
    // the same numbers.
    m_in55.AvaliarPreenchimento(TProcedimento(m.Tipo), l.inteiro(cRelacao) == 1,
                                nascimento.isValid() ? KVDate::FromQDate(nascimento) : TDate(0));
    // Each kind fills only its own fields; those left untouched produce no tag. A reactivation,
    // for instance, carries just the CCO and its date.
    switch (m.Tipo) {
    case tmgInclusao:
        grupos(l, m);
        break;
    case tmgRetificacao:
        m.cco = l.comoLido(cCco, TSIBCampo::CCO);
        grupos(l, m);
        break;
    case tmgMudancaContratual:
        // Unlike the other kinds, this CCO is decoded and trimmed.
        m.cco = l.texto(cCco, TSIBCampo::CCO);
        vinculo(l, m);
        break;
    case tmgCancelamento:
        m.cco = l.comoLido(cCco, TSIBCampo::CCO);
        cancelamento(l, m);
        break;
    case tmgReativacao:
        m.cco = l.comoLido(cCco, TSIBCampo::CCO);
        m.dataReativacao = l.dataXml(cReativacao, TSIBCampo::dataReativacao);
        break;
    }
    return m;
}

// The stored number is the last one used: with 7 stored, the next file carries 8.
int TSIBSequencialOpcao::GetSequencial()
{
    return TOpcaoDAL(FPar).GetSequencial();
}

void TSIBSequencialOpcao::UpdateSequencial(int sequencial)
{
    TOpcaoDAL dal(FPar);
    dal.UpdateSequencial(sequencial);
    // Reading the number back shows whether the update reached a row of this pair.
    if (dal.GetSequencial() == sequencial)
        return;
    // The working pair has no settings row: without one the number would be lost and the next
    // file would carry it again. The settings row moves to the pair (an empty table gets it), so
    // the table never gains a second row.
    TOpcaoDAL::GravarUltimaOperadoraTrimestre(FPar.Operadora, FPar.Competencia);
    // Repeated because the first update found no row for the pair; now the moved row takes the
    // number.
    dal.UpdateSequencial(sequencial);
}

TGerarXML::TGerarXML() = default;
TGerarXML::~TGerarXML() = default;

QString TGerarXML::MotivoNaoEnvio(const TParTrabalho& par)
{
    auto query = KVData::CreateQuery(QStringList{QStringLiteral("select * from operadora where id_operadora = "
                                                                ":pid_operadora and"),
                                                 QStringLiteral("id_trimestre = :pid_trimestre")},
                                     false);
    query->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    query->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    query->Open();
    // No row for the pair means no declared reason, hence an empty text.
    if (query->Eof())
        return QString();
    const QString s = QStringLiteral("S");
    return TSIBValorXml::MotivoNaoEnvio(
        KVString::Equals(query->FieldAsString(QStringLiteral("Inexistencia_beneficiario")), s),
        KVString::Equals(query->FieldAsString(QStringLiteral("Inexistencia_atualizacao")), s));
}

bool TGerarXML::Executar(const QString& Pasta, const TParTrabalho& par)
{
    IniciarExecucao();
    FSubjectInfo.Position = 0;
    NotifyObservers();

    // One clock serves both the matrix's current date and the writer, so a clock set by the caller
    // governs the whole run.
    const TSIBXmlWriter::Relogio relogio =
        m_relogio ? m_relogio : TSIBXmlWriter::Relogio([] { return QDateTime::currentDateTime(); });
    // The selection's count and opening can take seconds on a large competence.
    std::optional<TSIBMovimentoFonteQuery> selecao;
    // The source is built inside the watched call, since its constructor already runs the count
    // and opens the selection; the optional lets it live on after that call.
    EsperarNoMotor(QStringLiteral("Selecionando os movimentos"), TMedidaMotor::mmLidos, [&] {
        selecao.emplace(Conn, par.Operadora, par.Competencia, MovimentoGerar, InexistenciaBeneficiarioAtiva,
                        KVDate::FromQDate(relogio().date()));
    });
    TSIBMovimentoFonteQuery& fonte = *selecao;
    // Clamped for the progress display only; the decisions below use the full 64-bit count.
    const int total = static_cast<int>(qMin<qint64>(fonte.Quantidade(), INT_MAX));

    TSIBXmlWriter::Cabecalho cabecalho;
    cabecalho.OperadoraID = par.Operadora;
    cabecalho.VersaoAplicativo = m_versao ? *m_versao : (KVApp ? KVApp->ProductVersion() : QString());
    cabecalho.ValidarXML = ValidarXML;
    // The reason for sending nothing is looked up only when the selection is empty.
    if (fonte.Quantidade() == 0)
        cabecalho.MotivoNaoEnvio = MotivoNaoEnvio(par);

    TSIBSequencialOpcao sequencial(par);
    TSIBXmlWriter writer(cabecalho, sequencial, relogio);
    writer.SetQtdMaximaPorArquivo(qtdMaximaPorArquivo);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    Fase(QStringLiteral("Gerando os arquivos"), total);
    // With 250 movements written and 2 files saved, the writer reports 252 and the bar shows 250.
    // The second figure, the count in the current file, is shown in Brazilian format, 12345 as
    // "12.345".
    writer.SetProgresso([this, &brasil, &writer](qint64 posicao, int noArquivo) {
        // The bar counts movements: the writer's position also counts the files saved.
        FSubjectInfo.Position = static_cast<int>(qMin<qint64>(posicao - writer.ListaArquivoGerado().size(), INT_MAX));
        FSubjectInfo.VarText = brasil.toString(noArquivo);
        NotifyObservers();
    });
    try {
        // A movement's fetch can wait inside the engine for long: watched, the progress told
        // between the fetches.
        TVigiaMotor vigia(*this, TMedidaMotor::mmLidos);
        TFonteDe vigiada([&] { return vigia.Dentro([&fonte] { return fonte.Proximo(); }); });
        writer.Gerar(Pasta, vigiada);
    } catch (const TSIBXmlErro& e) {
        // The list is taken over before leaving, here and in the general handler, because files
        // saved before the failure stay on disk and the caller reports them.
        ListaArquivoGerado.append(writer.ListaArquivoGerado());
        return Falhar(e.message());
    } catch (...) {
        ListaArquivoGerado.append(writer.ListaArquivoGerado());
        // Anything other than the writer's own error goes on to the caller unchanged.
        throw;
    }
    // Appended, not replaced: a second run of the same object adds to the earlier list.
    ListaArquivoGerado.append(writer.ListaArquivoGerado());
    NotificarFim(total);
    // Every movement and one step per file saved.
    FSubjectInfo.Position = static_cast<int>(qMin<qint64>(fonte.Quantidade() + writer.ListaArquivoGerado().size(), INT_MAX));
    return Concluir();
}
