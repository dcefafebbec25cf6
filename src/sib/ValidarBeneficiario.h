#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "GenericoValida.Interface.h"
#include "KV.Patterns.h"
#include "SIB.Registro.h"

// Validates the beneficiaries of one register of the working operator (application variable
// "id_operadora", bound as text): the operator's own (obOPS) or the regulator's copy (obANS).
// The alerts become critique rows and TemErro is "S" for a beneficiary with any alert, "N"
// otherwise. Each run is one transaction: a cancel or a failure leaves the register and its
// critiques as they were. GUI thread.
class TValidarBeneficiario : public TSubject, public TComParTrabalho
{
public:
    using TFabricaMotor = std::function<std::unique_ptr<IGenericoValida>()>;

    TValidarBeneficiario(TParTrabalho par, TOrigemBeneficiario OrigemBeneficiario, TFabricaMotor fabrica = {});
    ~TValidarBeneficiario() override;

    // Beneficiaries between two progress notifications.
    static constexpr int kLote = 50;

    // "" for every beneficiary, "1" active, "3" inactive.
    QString Situacao;

    const QString& NomeTabelaBeneficiario() const { return FRegistro.TabelaBeneficiario; }
    const QString& NomeTabelaErro() const { return FRegistro.TabelaErro; }

    // Every critique of the operator's beneficiaries in the register goes (whatever their
    // situation), then every beneficiary of the situation is validated. True when the run is
    // stored; OcorreuErro() tells whether a beneficiary got an alert.
    bool ValidarTodos();
    // One beneficiary of the working operator: its own critiques are replaced and its TemErro
    // set; AlertList() holds its alerts (the window opens its critique list when there are
    // any). False, with MensagemErro(), when the register has no such beneficiary.
    bool ValidarBeneficiario(int BeneficiarioID);
    // Some beneficiary of the last run got an alert (warnings count).
    bool OcorreuErro() const { return FOcorreuErro; }

private:
    void Coletar(const IGenericoValida& motor, int id, TSIBGravadorCriticas& gravador);
    // TemErro "N" for the key range of a batch (the query reads in key order with the same
    // filter), "S" for those with alerts.
    void Marcar(int primeiro, int ultimo, const QList<int>& comAlerta, TSIBGravadorCriticas& gravador);
    bool Notificar();

    TSIBRegistro FRegistro;
    TFabricaMotor FFabrica;
    int FQtdBeneficiario = 0;
    bool FOcorreuErro = false;
};
