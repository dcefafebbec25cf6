#include "Beneficiario.Exclusao.h"

#include "KV.Data.h"

namespace {

qint64 Contar(const QString& sql, const QString& operadora)
{
    auto q = KVData::CreateQuery(sql, false);
    q->SetParam(QStringLiteral("pIdOperadora"), operadora);
    q->Open();
    return q->Eof() ? 0 : q->FieldAsLargeInt(QStringLiteral("QTD"));
}

} // namespace

TExclusaoBeneficiario::TExclusaoBeneficiario(TOrigemBeneficiario origem)
    : FTabela(origem == obANS ? QStringLiteral("Beneficiario_ANS") : QStringLiteral("Beneficiario")),
      FTabelaErro(origem == obANS ? QStringLiteral("BeneficiarioANSErro") : QStringLiteral("BeneficiarioErro"))
{
}

bool TExclusaoBeneficiario::Executar(const QString& operadora)
{
    IniciarExecucao();
    FExcluidos = 0;
    const QString registros = QStringLiteral("select BeneficiarioID from ") + FTabela
                              + QStringLiteral(" where id_operadora = :pIdOperadora");
    const QString criticasDe = QStringLiteral(" from ") + FTabelaErro + QStringLiteral(" where BeneficiarioID in (")
                               + registros + QLatin1Char(')');
    const qint64 beneficiarios = Contar(QStringLiteral("select count(*) as QTD from ") + FTabela
                                            + QStringLiteral(" where id_operadora = :pIdOperadora"),
                                        operadora);
    const qint64 criticas = Contar(QStringLiteral("select count(*) as QTD") + criticasDe, operadora);
    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(beneficiarios + criticas, INT_MAX));
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText = QStringLiteral("0");
    NotifyObservers();
    if (CancelamentoPedido())
        return Cancelar();

    TKVTransaction transacao;
    qint64 antes = 0;
    auto aCadaLote = [this, &antes](qint64 feitas) {
        FSubjectInfo.Position = static_cast<int>(qMin<qint64>(antes + feitas, INT_MAX));
        FSubjectInfo.VarText = QString::number(antes + feitas);
        NotifyObservers();
        return !CancelamentoPedido();
    };
    auto apagarCriticas = KVData::CreateQuery(QStringLiteral("delete") + criticasDe, false);
    apagarCriticas->SetParam(QStringLiteral("pIdOperadora"), operadora);
    if (!KVData::ExecutarEmLotes(*apagarCriticas, aCadaLote, TamanhoLote) || CancelamentoPedido()) {
        transacao.Rollback();
        return Cancelar();
    }
    antes = criticas;
    auto apagar = KVData::CreateQuery(QStringLiteral("delete from ") + FTabela
                                          + QStringLiteral(" where id_operadora = :pIdOperadora"),
                                      false);
    apagar->SetParam(QStringLiteral("pIdOperadora"), operadora);
    // A cancel asked during the last chunk still undoes the whole delete.
    if (!KVData::ExecutarEmLotes(*apagar, aCadaLote, TamanhoLote) || CancelamentoPedido()) {
        transacao.Rollback();
        return Cancelar();
    }
    transacao.Commit();
    FExcluidos = beneficiarios;
    return Concluir();
}

bool TExclusaoBeneficiario::ExcluirBeneficiario(int BeneficiarioID)
{
    TKVTransaction transacao;
    auto criticas = KVData::CreateQuery(QStringLiteral("delete from ") + FTabelaErro
                                            + QStringLiteral(" where BeneficiarioID = :pBeneficiarioID"),
                                        false);
    criticas->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    criticas->ExecSQL();
    auto registro = KVData::CreateQuery(QStringLiteral("delete from ") + FTabela
                                            + QStringLiteral(" where BeneficiarioID = :pBeneficiarioID"),
                                        false);
    registro->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    registro->ExecSQL();
    const bool excluiu = registro->RowsAffected() > 0;
    transacao.Commit();
    return excluiu;
}
