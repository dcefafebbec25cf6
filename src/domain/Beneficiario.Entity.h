#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "Dominio.ParTrabalho.h"
#include "Beneficiario.Base.Entity.h"
#include "KV.Dominio.Lote.h"

// The register's own queries. Every query runs on the default connection; operator and
// registration numbers are bound as text.
//
// A beneficiary is deleted with its critique rows (BeneficiarioErro), in one transaction.
class TBeneficiarioDAL : public TBeneficiarioBaseDAL, public TComParTrabalho
{
public:
    explicit TBeneficiarioDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    bool Delete(const QVariant& key) override;
    bool DeleteAll() override;
    // The operator's whole register with its critiques, in chunks with aCadaLote between them
    // (rows done so far; false cancels). False, with everything rolled back, when cancelled.
    bool DeleteAllOperadora(const QString& OperadoraID, const std::function<bool(qint64 feitas)>& aCadaLote = {});
    // Any operator; the first row found goes into the model.
    bool FindCCO(TBeneficiarioModel& Model, const QString& CCO);
    // Rows of the working operator with an ID_BENEFICIARIO, limited to the situation when it is
    // not empty; the second form only those who joined on or before data_corte.
    int GetTotalBeneficiario(const QString& Situacao);
    int GetTotalBeneficiario(TDate data_corte, const QString& Situacao);
    // Sets TemErro "S" on the rows whose BENEFICIARIOID is in the list, all or none: a failure
    // comes back with its message for the window to show, and marks nothing.
    TKVGravacaoLote SalvarListaTemErro(const QStringList& ListaTemErro);
    // Every row of the working operator.
    void SetTemErro(bool TemErro);
    void SetTemErro(int BeneficiarioID, bool TemErro);
};

// The register's rules: the regulator's critique rules through the rule engine (working on the
// pair), the import layout and the model helpers of the import.
class TBeneficiarioBLL : public TBeneficiarioBaseBLL, public TComParTrabalho
{
public:
    explicit TBeneficiarioBLL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    bool IsValid(const TBeneficiarioModel& Model) { return IsValid(Model, false); }
    // Runs the rule engine instead of the generated checks and appends its alerts (the list is
    // not emptied first); false when the engine recorded anything, warnings included.
    bool IsValid(const TBeneficiarioModel& Model, bool isInserting) override;
    // Empties the model for the next imported line; ID_OPERADORA, DATA_MIGRACAO,
    // caepfempresacontratante, MOTIVO_NAO_ENVIO, REPAD and TEMERRO keep their values.
    void clear(TBeneficiarioModel& Model);
    // The 34 column names of the beneficiary CSV file, in file order.
    static QStringList GetLayoutImportacao();
    // One element of the regulator's beneficiary record into its column.
    void AtribuirValorModel(TBeneficiarioModel& Model, const QString& NodeName, const QString& NodeValue);
};

// A beneficiary of the register with its data access and rules, made for one task.
class TBeneficiario
{
public:
    explicit TBeneficiario(const TParTrabalho& par) : FDAL(par), FBLL(par) {}
    TBeneficiarioModel& Model() { return FModel; }
    TBeneficiarioDAL& DAL() { return FDAL; }
    TBeneficiarioBLL& BLL() { return FBLL; }

private:
    TBeneficiarioModel FModel;
    TBeneficiarioDAL FDAL;
    TBeneficiarioBLL FBLL;
};
