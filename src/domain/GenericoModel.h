#pragma once

#include "Dominio.Types.h"
#include "Movimento.Base.Entity.h"

class TBeneficiarioModel;
class TBeneficiario_ANSModel;

// The one record shape the rule engine validates: a movement's columns, filled from a
// beneficiary of either register or from a movement, with the facts the rules need.
class TGenericoModel : public TMovimentoModel
{
public:
    // Each copies every same-named column (case ignored); columns without a counterpart are
    // dropped (a beneficiary gives an empty ID_TIPO_MOVIMENTO).
    explicit TGenericoModel(const TBeneficiarioModel& Model);
    explicit TGenericoModel(const TBeneficiario_ANSModel& Model);
    explicit TGenericoModel(const TMovimentoModel& Model);

    TEntidade Entidade = etMovimento;
    TOrigemBeneficiario OrigemBeneficiario = obDesconhecido;
    TTipoContratacao TipoContratacao = tcIndefinido;
    TTipoBeneficiario TipoBeneficiario = tbTitular;
    TProcedimento TipoMovimento = ptDesconhecido;
    bool ExisteNaBaseANS = false;   // set by the rule engine
    bool ExistePlano = false;
    int Idade = 0;
};
