/*
 * Deletes beneficiaries with their critiques, either a whole operator with progress and cancelling
 * or a single record. The whole-operator run first counts both kinds of row to size the progress,
 * then deletes in chunks and commits as a step of its own. A cancel can end it before the first
 * delete or during the chunks.
 */
#include "Beneficiario.Exclusao.h"

#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"

namespace {

// Both counts share this helper, so their SQL must name the result QTD and the parameter
// pIdOperadora.
qint64 Contar(const QString& sql, const QString& operadora)
{
    auto q = KVData::CreateQuery(sql, false);
    q->SetParam(QStringLiteral("pIdOperadora"), operadora);
    q->Open();
    return q->Eof() ? 0 : q->FieldAsLargeInt(QStringLiteral("QTD"));
}

} // namespace

// Any origin other than obANS selects the operator's register.
TExclusaoBeneficiario::TExclusaoBeneficiario(TOrigemBeneficiario origem)
    : FTabela(origem == obANS ? TKVTabelaComCriticas::BeneficiarioANS() : TKVTabelaComCriticas::Beneficiario())
{
}

bool TExclusaoBeneficiario::Executar(const QString& operadora)
{
    IniciarExecucao();
    // Reset before any work, so a cancelled run reports 0 and not the number of an earlier run.
    FExcluidos = 0;
    const QString registros = QStringLiteral("select BeneficiarioID from ") + FTabela.Tabela
                              + QStringLiteral(" where id_operadora = :pIdOperadora");
    const QString criticasDe = QStringLiteral(" from ") + FTabela.TabelaCriticas
                               + QStringLiteral(" where BeneficiarioID in (") + registros + QLatin1Char(')');
    qint64 beneficiarios = 0;
    qint64 criticas = 0;
    // The critiques' count reads a large register's critiques through its index: seconds.
    EsperarNoMotor(QStringLiteral("Contando os beneficiários"), TMedidaMotor::mmLidos, [&] {
        beneficiarios = Contar(QStringLiteral("select count(*) as QTD from ") + FTabela.Tabela
                                   + QStringLiteral(" where id_operadora = :pIdOperadora"),
                               operadora);
        criticas = Contar(QStringLiteral("select count(*) as QTD") + criticasDe, operadora);
    });
    // Its own step: the counting's name would otherwise stand over the whole delete.
    const auto aCadaLote = FaseEmLotes(QStringLiteral("Excluindo os beneficiários"),
                                       static_cast<int>(qMin<qint64>(beneficiarios + criticas, INT_MAX)));
    // Shows the new step before the first chunk; a cancel requested by now is honoured below while
    // nothing has been deleted.
    NotifyObservers();
    if (CancelamentoPedido())
        return Cancelar();

    // The commit is handed over as a callback so that the wait for it runs under its own step
    // name.
    const auto gravar = [this](TKVTransaction& transacao) {
        EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                       [&transacao] { transacao.Commit(); });
    };
    if (!KVExcluirComCriticas(FTabela, QStringLiteral("id_operadora = :pIdOperadora"),
                              {{QStringLiteral("pIdOperadora"), operadora}}, aCadaLote, TamanhoLote, gravar))
        return Cancelar();
    // Only beneficiaries are counted here, not critiques, and the number is the one read before
    // the delete.
    FExcluidos = beneficiarios;
    NotificarFim(FSubjectInfo.Max);
    return Concluir();
}

// The row is looked up first because the result must tell a missing record from a deleted one.
bool TExclusaoBeneficiario::ExcluirBeneficiario(int BeneficiarioID)
{
    auto existe = KVData::CreateQuery(QStringLiteral("select 1 as QTD from ") + FTabela.Tabela
                                          + QStringLiteral(" where BeneficiarioID = :pBeneficiarioID"),
                                      false);
    existe->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    existe->Open();
    if (existe->Eof())
        return false;
    // The lookup is finished before the delete begins, so its cursor is not left open during it.
    existe->Close();
    return KVExcluirUmComCriticas(FTabela, BeneficiarioID);
}
