/*
 * Maps an origin to the tables of its register and writes validation results there: the TemErro
 * mark on beneficiaries and the rows of the critique table. The table names come from the
 * TSIBRegistro that De builds and are pasted into the SQL text, while values travel as bound
 * parameters. TSIBGravadorCriticas prepares its two statements on first use and keeps them for
 * later calls, so a run without critiques prepares neither.
 */
#include "SIB.Registro.h"

#include "KV.Data.h"

// The two registers mirror each other: the beneficiary table of one is the TabelaContraparte of
// the other.
std::optional<TSIBRegistro> TSIBRegistro::De(TOrigemBeneficiario origem)
{
    switch (origem) {
    case obOPS:
        return TSIBRegistro{obOPS, QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario_ANS"),
                            QStringLiteral("BeneficiarioErro"), QStringLiteral("BeneficiarioErroID")};
    case obANS:
        return TSIBRegistro{obANS, QStringLiteral("Beneficiario_ANS"), QStringLiteral("Beneficiario"),
                            QStringLiteral("BeneficiarioANSErro"), QStringLiteral("BeneficiarioANSErroID")};
    case obDesconhecido:
        break;
    }
    return std::nullopt;
}

bool TSIBRegistro::DesmarcarTemErro(const QString& operadora, const std::function<bool(qint64)>& aCadaLote) const
{
    const QString doRegistro = QStringLiteral("id_operadora = :pID_Operadora");
    // The operator condition goes to the range walk and into the update too, since a key range
    // alone does not tell operators apart. "is distinct from" also matches a null TemErro, which a
    // plain "<>" would pass over.
    return KVData::ExecutarPorFaixas({TabelaBeneficiario, QStringLiteral("BeneficiarioID"), doRegistro,
                                      {{QStringLiteral("pTemErro"), QStringLiteral("N")},
                                       {QStringLiteral("pID_Operadora"), operadora}}},
                                     {QStringLiteral("Update ") + TabelaBeneficiario
                                      + QStringLiteral(" set TemErro = :pTemErro where BeneficiarioID > :pFaixaDe "
                                                       "and BeneficiarioID <= :pFaixaAte and ")
                                      + doRegistro + QStringLiteral(" and TemErro is distinct from :pTemErro")},
                                     aCadaLote);
}

// Only a reference is kept, so the TSIBRegistro must outlive this object.
TSIBGravadorCriticas::TSIBGravadorCriticas(const TSIBRegistro& registro) : FRegistro(registro) {}

// Defined here because the header only forward-declares TKVQuery, and unique_ptr needs the
// complete type to delete it.
TSIBGravadorCriticas::~TSIBGravadorCriticas() = default;

void TSIBGravadorCriticas::Gravar(int BeneficiarioID, const QString& ErroID, const QString& ConteudoCampo,
                                  const QString& TipoAlerta)
{
    // The first critique draws the starting key; later ones count on in memory without asking the
    // table again.
    if (!FInserir) {
        FProximaChave = KVData::GetNextId(FRegistro.TabelaErro, FRegistro.ChaveErro);
        FInserir = KVData::CreateQuery(QStringLiteral("insert into %1 (%2, BeneficiarioID, ErroID, ConteudoCampo, "
                                                      "TipoAlerta) values (:pChave, :pBeneficiarioID, :pErroID, "
                                                      ":pConteudoCampo, :pTipoAlerta)")
                                           .arg(FRegistro.TabelaErro, FRegistro.ChaveErro),
                                       false);
    }
    // The key advances before the insert runs, so a failed insert still uses up its number.
    FInserir->SetParam(QStringLiteral("pChave"), FProximaChave++);
    FInserir->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    FInserir->SetParam(QStringLiteral("pErroID"), ErroID);
    FInserir->SetParam(QStringLiteral("pConteudoCampo"), ConteudoCampo.left(100));
    FInserir->SetParam(QStringLiteral("pTipoAlerta"), TipoAlerta);
    FInserir->ExecSQL();
}

void TSIBGravadorCriticas::MarcarTemErro(int BeneficiarioID, const QString& TemErro)
{
    // This statement is separate from the insert, so marking a beneficiary draws no critique key.
    if (!FMarcar)
        FMarcar = KVData::CreateQuery(QStringLiteral("update %1 set TemErro = :pTemErro where BeneficiarioID = "
                                                     ":pBeneficiarioID")
                                          .arg(FRegistro.TabelaBeneficiario),
                                      false);
    FMarcar->SetParam(QStringLiteral("pTemErro"), TemErro);
    FMarcar->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    FMarcar->ExecSQL();
}
