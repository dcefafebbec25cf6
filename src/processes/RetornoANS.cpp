#include "RetornoANS.h"

#include <climits>

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "Processo.Comum.h"

namespace {

QString Condicao()
{
    return QStringLiteral("id_operadora = :pid_operadora and id_trimestre = :pid_trimestre and id_protocolo = "
                          ":pid_protocolo");
}

} // namespace

const QStringList& TExcluiProtocoloRPX::TabelasDoProtocolo()
{
    static const QStringList tabelas = {QStringLiteral("RPX_REJEITADOS_ERRO"), QStringLiteral("RPX_REJEITADOS"),
                                        QStringLiteral("RPX_INCLUIDOS"), QStringLiteral("RPX_CONSOLIDADO_ERRO"),
                                        QStringLiteral("RPX_CONSOLIDADO_PROCESSAMENTO")};
    return tabelas;
}

bool TExcluiProtocoloRPX::Executar(const QString& protocolo)
{
    IniciarExecucao();
    const KVProcesso::TParametros parametros = {
        {QStringLiteral("pid_operadora"), KVProcesso::Variavel(QStringLiteral("id_operadora"))},
        {QStringLiteral("pid_trimestre"), KVProcesso::Variavel(QStringLiteral("id_trimestre"))},
        {QStringLiteral("pid_protocolo"), protocolo}};
    QVariantList valores;
    for (const auto& p : parametros)
        valores << p.second;
    try {
        QList<qint64> linhas;
        qint64 total = 0;
        for (const QString& tabela : TabelasDoProtocolo()) {
            linhas << KVProcesso::Contar(
                QStringLiteral("select count(*) as total from ") + tabela + QStringLiteral(" where ") + Condicao(),
                parametros);
            total += linhas.last();
        }
        FSubjectInfo.Max = int(qMin<qint64>(total, INT_MAX));
        FSubjectInfo.Position = 0;
        FSubjectInfo.VarText = KVFormatarContagem(0);
        NotifyObservers();
        TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
        qint64 antes = 0;
        for (int i = 0; i < TabelasDoProtocolo().size(); ++i) {
            KVProcesso::ExecutarEmLotes(transacao,
                                        QStringLiteral("delete from ") + TabelasDoProtocolo().at(i)
                                            + QStringLiteral(" where ") + Condicao(),
                                        valores, linhas.at(i), [&](qint64 feitas) {
                                            FSubjectInfo.Position = int(qMin<qint64>(antes + feitas, INT_MAX));
                                            FSubjectInfo.VarText = KVFormatarContagem(antes + feitas);
                                            NotifyObservers();
                                            return true;
                                        });
            antes += linhas.at(i);
        }
        TKVBatchWriter protocoloRow(transacao, QStringLiteral("delete from RPX_PROTOCOLO where ") + Condicao());
        for (int i = 0; i < valores.size(); ++i)
            protocoloRow.SetValue(i, valores.at(i));
        protocoloRow.Execute();
        transacao.Commit();
    } catch (const std::exception& e) {
        const EKVException erro =
            KVProcesso::ErroInesperado(QStringLiteral("Não foi possível excluir o protocolo ") + protocolo + QLatin1Char('.'),
                                       QString(), e);
        Falhar(erro.message());
        throw erro;
    }
    KVData::DadosAlterados();
    return Concluir();
}

double TResumoErroRPX::Percentual(int qtd, int total)
{
    return total == 0 ? 0.0 : double(qtd) * 100.0 / double(total);
}

QList<TLinhaResumoErroRPX> TResumoErroRPX::Ler(const QString& protocolo)
{
    auto q = KVData::CreateQuery();
    q->SQL() << QStringLiteral("select * from RPX_Consolidado_Erro")
             << QStringLiteral("where ") + Condicao();
    q->SetParam(QStringLiteral("pid_operadora"), KVProcesso::Variavel(QStringLiteral("id_operadora")));
    q->SetParam(QStringLiteral("pid_trimestre"), KVProcesso::Variavel(QStringLiteral("id_trimestre")));
    q->SetParam(QStringLiteral("pid_protocolo"), protocolo);
    q->Open();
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
    for (TLinhaResumoErroRPX& l : linhas)
        l.Percentual = Percentual(l.QtdErro, total);
    return linhas;
}
