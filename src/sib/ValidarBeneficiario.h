#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Dominio.Types.h"
#include "GenericoValida.Interface.h"
#include "KV.Patterns.h"

// Validates the beneficiaries of one register of the working operator (application variable
// "id_operadora", bound as text): the operator's own (obOPS) or the regulator's copy (obANS).
// Every critique of the operator's beneficiaries in that register goes first; the alerts become
// critique rows and TemErro is "S" for a beneficiary with any alert, "N" otherwise. Marks and
// critiques are written together every 50 beneficiaries: TemErro "N" for the batch's key range,
// then "S" for the flagged ids. A failed write ends the run with an error. GUI thread.
class TValidarBeneficiario : public TSubject
{
public:
    using TFabricaMotor = std::function<std::unique_ptr<IGenericoValida>()>;
    // Opens the critique list of one beneficiary after a single validation found alerts (the
    // screens install it; without one nothing is shown).
    using TMostrarCriticas = std::function<void(int BeneficiarioID, TOrigemBeneficiario origem)>;

    explicit TValidarBeneficiario(TOrigemBeneficiario OrigemBeneficiario, TFabricaMotor fabrica = {});
    ~TValidarBeneficiario() override;

    static constexpr int kLote = 50;

    // "" for every beneficiary, "1" active, "3" inactive.
    QString Situacao;
    void SetMostrarCriticas(TMostrarCriticas mostrar) { FMostrar = std::move(mostrar); }

    const QString& NomeTabelaBeneficiario() const { return FNomeTabelaBeneficiario; }
    const QString& NomeTabelaErro() const { return FNomeTabelaErro; }

    // True when no beneficiary got an alert. Throws EKVException on a failure.
    bool ValidarTodos();
    // True when it got no alert (or was not found).
    bool ValidarBeneficiario(int BeneficiarioID);

    struct TErro
    {
        int BeneficiarioID = 0;
        QString ErroID;
        QString ConteudoCampo;
        QString TipoAlerta;
    };

private:
    void LimparCriticas();
    void Coletar(const IGenericoValida& motor, int id);
    void Gravar(int primeiro, int ultimo);
    bool Cancelou();

    TOrigemBeneficiario FOrigemBeneficiario;
    QString FNomeTabelaBeneficiario;
    QString FNomeTabelaErro;
    QString FChaveErro;
    TFabricaMotor FFabrica;
    TMostrarCriticas FMostrar;
    int FQtdBeneficiario = 0;
    std::vector<TErro> FErros;
    QList<int> FComAlerta;
};
