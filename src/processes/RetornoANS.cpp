/*
 * Deletes one imported return and reads the stored returns for the screens. The queries share one
 * condition text, kDoPar for the operator and competence and Condicao() with the protocol added,
 * and the reads open through Abrir, which binds the matching values. The deletion first counts
 * each record table, then uses those counts both as the length of the progress and as the bound of
 * each table's chunks, and commits once at the end. The reads copy the rows out before their query
 * is destroyed.
 */
#include "RetornoANS.h"

#include <climits>

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "Processo.Comum.h"

namespace {

// The order of the placeholders matters: the deletion binds them by position, operator,
// competence, then the protocol that Condicao() appends.
const QString kDoPar = QStringLiteral("id_operadora = :pid_operadora and id_trimestre = :pid_trimestre");

QString Condicao()
{
    return kDoPar + QStringLiteral(" and id_protocolo = :pid_protocolo");
}

// The statement opened with the pair bound and, when protocolo is not null, the protocol.
std::unique_ptr<TKVQuery> Abrir(const QString& sql, const TParTrabalho& par, const QString& protocolo = QString())
{
    auto q = KVData::CreateQuery();
    q->SQL() << sql;
    q->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    q->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    // The test is for null and not for empty: an empty protocol that is not null is still bound.
    // Null is for statements built on kDoPar alone, which have no such placeholder.
    if (!protocolo.isNull())
        q->SetParam(QStringLiteral("pid_protocolo"), protocolo);
    q->Open();
    return q;
}

// The statement of one protocol's rows of a table.
std::unique_ptr<TKVQuery> AbrirDoProtocolo(const QString& campos, const QString& tabela, const TParTrabalho& par,
                                           const QString& protocolo, const QString& ordem = QString())
{
    return Abrir(QStringLiteral("select ") + campos + QStringLiteral(" from ") + tabela + QStringLiteral(" where ")
                     + Condicao() + (ordem.isEmpty() ? QString() : QStringLiteral(" order by ") + ordem),
                 par, protocolo);
}

} // namespace

const QStringList& TExcluiProtocoloRPX::TabelasDoProtocolo()
{
    // Executar empties the tables in this order, each error table before the table it details, and
    // pairs each name with its count by index.
    static const QStringList tabelas = {QStringLiteral("RPX_REJEITADOS_ERRO"), QStringLiteral("RPX_REJEITADOS"),
                                        QStringLiteral("RPX_INCLUIDOS"), QStringLiteral("RPX_CONSOLIDADO_ERRO"),
                                        QStringLiteral("RPX_CONSOLIDADO_PROCESSAMENTO")};
    return tabelas;
}

bool TExcluiProtocoloRPX::Executar(const QString& protocolo)
{
    IniciarExecucao();
    const TParTrabalho par = Par();
    const KVProcesso::TParametros parametros = {
        {QStringLiteral("pid_operadora"), par.Operadora},
        {QStringLiteral("pid_trimestre"), par.Competencia},
        {QStringLiteral("pid_protocolo"), protocolo}};
    // The same values without their names, in the same order, for the writers that bind by
    // position.
    QVariantList valores;
    for (const auto& p : parametros)
        valores << p.second;
    try {
        QList<qint64> linhas;
        qint64 total = 0;
        // A count of a large return reads its rows through the index: seconds.
        EsperarNoMotor(QStringLiteral("Contando os registros do protocolo"), TMedidaMotor::mmLidos, [&] {
            for (const QString& tabela : TabelasDoProtocolo()) {
                // One count per table, appended in the order of TabelasDoProtocolo(), so
                // linhas.at(i) belongs to table i below.
                linhas << KVProcesso::Contar(
                    QStringLiteral("select count(*) as total from ") + tabela + QStringLiteral(" where ") + Condicao(),
                    parametros);
                total += linhas.last();
            }
        });
        // The step's length is an int while the total is 64-bit, so a total of 3,000,000,000 is
        // capped at 2,147,483,647 instead of wrapping to a negative length. The chunks themselves
        // use the uncapped counts.
        const auto aCadaLote =
            FaseEmLotes(QStringLiteral("Excluindo os registros do protocolo"), int(qMin<qint64>(total, INT_MAX)));
        NotifyObservers();
        // Run on an attachment of its own: a row another attachment holds is waited for, and told.
        TKVTransaction transacao(nullptr, TKVTransaction::TKind::BatchEspera);
        {
            // The five tables' chunks and the protocol row are one step, told by one watch.
            TKVVigiaFaixas vigia(aCadaLote);
            // The rows of the tables already emptied. With counts of 2000 and 500, the second
            // table starts with antes at 2000, so its chunks count on from there instead of from
            // zero.
            qint64 antes = 0;
            for (int i = 0; i < TabelasDoProtocolo().size(); ++i) {
                if (!KVProcesso::ExecutarEmLotes(transacao,
                                                 QStringLiteral("delete from ") + TabelasDoProtocolo().at(i)
                                                     + QStringLiteral(" where ") + Condicao(),
                                                 valores, linhas.at(i), TKVVigiaFaixas::Adiante(aCadaLote, antes)))
                    return Cancelar();   // the transaction rolls back as it goes
                antes += linhas.at(i);
            }
            // The protocol row goes last, after its records and in the same transaction, so a
            // cancel during the chunks leaves the return whole. It is not part of total.
            TKVBatchWriter protocoloRow(transacao, QStringLiteral("delete from RPX_PROTOCOLO where ") + Condicao());
            for (int i = 0; i < valores.size(); ++i)
                protocoloRow.SetValue(i, valores.at(i));
            vigia.Dentro([&protocoloRow] { protocoloRow.Execute(); });
        }
        // The writer and the watch ended with the block above, before the commit starts its own
        // wait.
        EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                       [&transacao] { transacao.Commit(); });
    } catch (const std::exception& e) {
        // The transaction was declared inside the try, so it is already destroyed, and its
        // uncommitted work rolled back, when this handler runs.
        const EKVException erro =
            KVProcesso::ErroInesperado(QStringLiteral("Não foi possível excluir o protocolo ") + protocolo + QLatin1Char('.'),
                                       QString(), e);
        Falhar(erro.message());
        throw erro;
    }
    // Reached only after the commit: a cancel has returned and an error has thrown before this
    // point.
    KVData::DadosAlterados();
    NotificarFim(FSubjectInfo.Max);
    return Concluir();
}

double TResumoErroRPX::Percentual(int qtd, int total)
{
    // The division is made in double, so 1 of 8 gives 12.5, and the multiplication by 100 cannot
    // overflow an int.
    return total == 0 ? 0.0 : double(qtd) * 100.0 / double(total);
}

QList<TLinhaResumoErroRPX> TResumoErroRPX::Ler(const TParTrabalho& par, const QString& protocolo)
{
    auto q = AbrirDoProtocolo(QStringLiteral("*"), QStringLiteral("RPX_Consolidado_Erro"), par, protocolo);
    QList<TLinhaResumoErroRPX> linhas;
    int total = 0;
    for (; !q->Eof(); q->Next()) {
        TLinhaResumoErroRPX l;
        l.CodigoErro = q->FieldAsInteger(QStringLiteral("CODIGO_ERRO"));
        l.MsgErro = q->FieldAsString(QStringLiteral("MENSAGEM_ERRO"));
        l.QtdErro = q->FieldAsInteger(QStringLiteral("QUANTIDADE_OCORRENCIA_ERRO"));
        total += l.QtdErro;
        linhas << l;
    }
    // A second pass, because the total is known only after the last row. Errors with 30 and 10
    // occurrences give a total of 40 and shares of 75 and 25.
    for (TLinhaResumoErroRPX& l : linhas)
        l.Percentual = Percentual(l.QtdErro, total);
    return linhas;
}

TKVLinhas TConsultaRetornoRPX::Protocolos() const
{
    // Uses kDoPar and passes no protocol, so Abrir binds just the two values this statement has.
    auto q = Abrir(QStringLiteral("select * from RPX_Protocolo where ") + kDoPar + QStringLiteral(" order by id_protocolo"), FPar);
    return TKVLinhas::Ler(*q);
}

TKVLinhas TConsultaRetornoRPX::Consolidado(const QString& protocolo) const
{
    auto q = AbrirDoProtocolo(QStringLiteral("*"), QStringLiteral("RPX_Consolidado_Processamento"), FPar, protocolo,
                              QStringLiteral("id_tipo_movimento"));
    return TKVLinhas::Ler(*q);
}

TKVLinhas TConsultaRetornoRPX::Incluidos(const QString& protocolo) const
{
    // The code breaks ties between equal names, which keeps the order of the list stable.
    auto q = AbrirDoProtocolo(QStringLiteral("ID_BENEFICIARIO, CCO, NOME_BENEFICIARIO"), QStringLiteral("RPX_INCLUIDOS"),
                              FPar, protocolo, QStringLiteral("NOME_BENEFICIARIO, ID_BENEFICIARIO"));
    return TKVLinhas::Ler(*q);
}

TKVLinhas TConsultaRetornoRPX::Rejeitados(const QString& protocolo) const
{
    auto q = AbrirDoProtocolo(QStringLiteral("ID, DESCRICAO_MOVIMENTO, ID_BENEFICIARIO, CCO, NOME"),
                              QStringLiteral("RPX_REJEITADOS"), FPar, protocolo, QStringLiteral("ID"));
    return TKVLinhas::Ler(*q);
}

QHash<int, QList<TErroRejeitadoRPX>> TConsultaRetornoRPX::ErrosRejeitados(const QString& protocolo) const
{
    auto q = AbrirDoProtocolo(QStringLiteral("ID, CODIGO_CAMPO, DESCRICAO_CAMPO, VALOR_CAMPO, CODIGO_ERRO, MENSAGEM_ERRO"),
                              QStringLiteral("RPX_REJEITADOS_ERRO"), FPar, protocolo);
    QHash<int, QList<TErroRejeitadoRPX>> porID;
    for (; !q->Eof(); q->Next()) {
        TErroRejeitadoRPX erro;
        erro.Campo = q->FieldAsInteger(QStringLiteral("CODIGO_CAMPO"));
        erro.Descricao = q->FieldAsString(QStringLiteral("DESCRICAO_CAMPO"));
        erro.Valor = q->FieldAsString(QStringLiteral("VALOR_CAMPO"));
        erro.Codigo = q->FieldAsInteger(QStringLiteral("CODIGO_ERRO"));
        erro.Mensagem = q->FieldAsString(QStringLiteral("MENSAGEM_ERRO"));
        // The index operator creates the list at the first error of an ID. A rejected record with
        // no error row therefore has no key, and a lookup must allow for that.
        porID[q->FieldAsInteger(QStringLiteral("ID"))] << erro;
    }
    return porID;
}
