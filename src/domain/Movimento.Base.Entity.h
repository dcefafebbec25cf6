#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// One SIB movement of an operator and competence.
class TMovimentoModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("Movimento"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TMovimentoModel>& Colunas();
    KV_ENTITY(TMovimentoModel)

    int MovimentoID = 0;
    QString ID_OPERADORA;
    QString ID_TRIMESTRE;
    QString ID_BENEFICIARIO;
    QString ID_TIPO_MOVIMENTO;
    QString NOME;
    QString NOME_MAE_BENEFICIARIO;
    TDate DATA_NASCIMENTO = 0;
    QString ID_SEXO;
    QString CPF;
    QString PIS_PASEP;
    QString TIPO_ENDERECO;
    QString ENDERECO;
    QString NUMERO_ENDERECO;
    QString COMPLEMENTO_ENDERECO;
    QString BAIRRO;
    QString CEP;
    int ID_MUNICIPIO = 0;
    int ID_MUNICIPIO_RESIDENCIA = 0;
    int ID_RELACAO_DEPENDENCIA = 0;
    QString ID_BENEFICIARIO_TITULAR;
    QString RESIDE_EXTERIOR;
    int TIPO_CONTRATACAO = 0;
    TDate DATA_ADESAO = 0;
    TDate DATA_CANCELAMENTO = 0;
    int ID_MOTIVO_CANCELAMENTO = 0;
    TDate DATA_REATIVACAO = 0;
    TDate DATA_MIGRACAO = 0;
    QString COBERTURA_PARCIAL;
    QString ITENS_EXCLUIDO_COBERTURA;
    QString CNPJ_PLANO_COLETIVO;
    QString CEI_PLANO_COLETIVO;
    QString caepfempresacontratante;
    QString CCO;
    QString CNS;
    QString RPS;
    QString SCPA;
    QString MOTIVO_NAO_ENVIO;
    QString RPS_ORIGEM_PORTABILIDADE;
    QString DECLARACAO_NASCIDO_VIVO;
    QString REPAD;
    QString PROCESSADO;
    QString TemErro;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TMovimentoBaseDAL : public TKVBaseDAL<TMovimentoModel>
{
};

// The defaults of a new movement are the one non-empty base defaults of the domain.
class TMovimentoBaseBLL : public TKVBaseBLL<TMovimentoModel>
{
public:
    void GetDefaultValues(TMovimentoModel& model) override;
};
