/*
 * Maps one row of the table Beneficiario_ANS to text, integer and date members. The descriptors
 * from Colunas() let other code walk those members without naming them: the batch insert builds
 * its statement from them, and the generic record copies same-named columns through them. The DAL
 * and BLL bases at the end add nothing to their templates.
 */
#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// One row of the regulator's copy of the beneficiary register (from the conference file).
class TBeneficiario_ANSModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("Beneficiario_ANS"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TBeneficiario_ANSModel>& Colunas();
    KV_ENTITY(TBeneficiario_ANSModel)

    int BeneficiarioID = 0;
    QString ID_Operadora;
    QString ID_Beneficiario;
    QString Nome;
    QString Nome_Mae_beneficiario;
    TDate Data_Nascimento = 0;
    QString ID_Sexo;
    QString CPF;
    QString PIS_PASEP;
    QString Tipo_Endereco;
    QString Endereco;
    QString Numero_Endereco;
    QString Complemento_Endereco;
    QString Bairro;
    QString CEP;
    int ID_Municipio = 0;
    int ID_Municipio_Residencia = 0;
    // 1 is the holder; TGenericoDAL takes any other value as a dependant.
    int ID_Relacao_Dependencia = 0;
    QString ID_Beneficiario_Titular;
    QString Reside_Exterior;
    TDate Data_Adesao = 0;
    TDate Data_Cancelamento = 0;
    int ID_Motivo_Cancelamento = 0;
    TDate Data_Reativacao = 0;
    QString Cobertura_Parcial;
    QString ITENS_EXCLUIDO_COBERTURA;
    QString CNPJ_Plano_Coletivo;
    QString CEI_Plano_Coletivo;
    QString caepfempresacontratante;
    QString CCO;
    QString CNS;
    // The rules look a plan up only when exactly one of RPS and SCPA is filled.
    QString RPS;
    QString SCPA;
    QString Motivo_Nao_Envio;
    QString RPS_Origem_Portabilidade;
    QString Situacao;
    QString Declaracao_Nascido_Vivo;
    QString REPAD;
    // A boolean kept as text, in the form KVBoolean::ToString gives.
    QString TEMERRO;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TBeneficiario_ANSBaseDAL : public TKVBaseDAL<TBeneficiario_ANSModel>
{
};

class TBeneficiario_ANSBaseBLL : public TKVBaseBLL<TBeneficiario_ANSModel>
{
};
