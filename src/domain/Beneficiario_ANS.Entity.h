#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "Dominio.ParTrabalho.h"
#include "Beneficiario_ANS.Base.Entity.h"
#include "Dominio.Types.h"
#include "KV.Dominio.Lote.h"

// The queries of the regulator's copy. The operator is the pair's (Par()); every operator, CCO and code is bound as text. A row is deleted with its
// critique rows (BeneficiarioANSErro), in one transaction.
class TBeneficiario_ANSDAL : public TBeneficiario_ANSBaseDAL, public TComParTrabalho
{
public:
    explicit TBeneficiario_ANSDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    bool Delete(const QVariant& key) override;
    bool DeleteAll() override;
    // Of that operator only; the first row found goes into the model.
    bool FindCCO(TBeneficiario_ANSModel& BeneficiarioModel, const QString& CCO, const QString& ID_Operadora);
    // Any operator.
    bool FindCCO(TBeneficiario_ANSModel& BeneficiarioModel, const QString& CCO);
    // By the operator's own beneficiary code, for the working operator.
    bool FindByID(TBeneficiario_ANSModel& BeneficiarioModel, const QString& id_beneficiario);
    int GetTotalBeneficiario(const QString& Situacao);
    int GetTotalBeneficiario(TDate data_corte, const QString& Situacao);
    void SetTemErro(int BeneficiarioID, bool TemErro);
    void SetTemErro(bool TemErro);
    // As the register's (TBeneficiarioDAL::SalvarListaTemErro): all or none.
    TKVGravacaoLote SalvarListaTemErro(const QStringList& ListaTemErro);
    // An active beneficiary of the working operator with that CPF in that plan (RPS or SCPA).
    bool BeneficiarioAtivo(const QString& CPF, const QString& CodigoPlano);
    bool BeneficiarioAtivo(const QString& CPF, const QString& CodigoPlano, const QString& CNPJContratante);
    // The code (trimmed) is a beneficiary of the working operator.
    bool IDBeneficiarioPertenceOperadora(const QString& CodigoBeneficiario);
    bool ExistsIDBeneficiario(const QString& id_beneficiario);
    // TipoPlano names the plan column: "RPS" or "SCPA" (any other name finds nothing).
    bool PlanoExists(const QString& CCO, const QString& TipoPlano, int PlanoID);
    bool PlanoRPSeSCPAVazio(const QString& CCO);
    bool CCOExists(const QString& CCO);
    bool CCOPertenceOutraOperadora(const QString& CCO, const QString& ID_Operadora);
    bool BeneficiarioIDPertenceTitular(const QString& CodigoBeneficiario);
    // The operator's whole copy with its critiques, in chunks with aCadaLote between them (rows
    // done so far; false cancels). False, with everything rolled back, when cancelled.
    bool DeleteAllOperadora(const QString& OperadoraID, const std::function<bool(qint64 feitas)>& aCadaLote = {});
    bool IDBeneficiarioExists(const QString& IDBeneficiario, const QString& CCO, TProcedimento TipoMovimento);
    // Inserts the models, all of them or none: a failure comes back as "Erro." with the error,
    // for the window to show, and inserts nothing.
    TKVGravacaoLote SalvarListaBeneficiario(const std::vector<TBeneficiario_ANSModel>& ListaBeneficiario);
};

// The copy's rules: the regulator's critique rules through the rule engine, working on the pair.
class TBeneficiario_ANSBLL : public TBeneficiario_ANSBaseBLL, public TComParTrabalho
{
public:
    explicit TBeneficiario_ANSBLL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    void GetDefaultValues(TBeneficiario_ANSModel& model) override { TBeneficiario_ANSBaseBLL::GetDefaultValues(model); }
    bool IsValid(const TBeneficiario_ANSModel& model) { return IsValid(model, false); }
    // The regulator's critique rules through the rule engine; alerts appended.
    bool IsValid(const TBeneficiario_ANSModel& model, bool isInserting) override;
    void clear(TBeneficiario_ANSModel& model);
    void AtribuirValorModel(TBeneficiario_ANSModel& model, const QString& NodeName, const QString& NodeValue);
};

// A row of the regulator's copy with its data access and rules, made for one task.
class TBeneficiario_ANS
{
public:
    explicit TBeneficiario_ANS(const TParTrabalho& par) : FDAL(par), FBLL(par) {}
    TBeneficiario_ANSModel& model() { return FModel; }
    TBeneficiario_ANSDAL& DAL() { return FDAL; }
    TBeneficiario_ANSBLL& BLL() { return FBLL; }

private:
    TBeneficiario_ANSModel FModel;
    TBeneficiario_ANSDAL FDAL;
    TBeneficiario_ANSBLL FBLL;
};
