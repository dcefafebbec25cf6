#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "GenericoValida.Interface.h"
#include "KV.Patterns.h"

class TKVQuery;
class TMovimentoModel;

// Validates the movements of the working operator and competence (application variables
// "id_operadora" and "id_trimestre", bound as text) with the critique rules, kind by kind, and
// keeps the critiques of this latest validation in MovimentoErro (all earlier rows go, whatever
// their operator) and TemErro = "S" on the movements with an error. Critiques and marks are
// written together every 100 movements of a kind and at its end; a write that fails ends the run
// with an error, so the generation never follows rules it could not record. A cancel keeps what
// was written at the last boundary. GUI thread.
class TValidaMovimento : public TSubject
{
public:
    // Where the engines come from (one per kind pass); the critique rule engine by default.
    using TFabricaMotor = std::function<std::unique_ptr<IGenericoValida>()>;
    explicit TValidaMovimento(TFabricaMotor fabrica = {});
    ~TValidaMovimento() override;

    static constexpr int kLote = 100;

    // Kinds to validate.
    bool Inclusao = false;
    bool Retificacao = false;
    bool MudancaContratual = false;
    bool Cancelamento = false;
    bool Reativacao = false;
    // Some movement of the run got an alert.
    bool OcorreuErro() const { return FOcorreuErro; }

    // Every movement of the ticked kinds; true when none got an alert, or when cancelled.
    // Throws EKVException with the movement's data on a failure.
    bool Validar();
    // One movement (its alerts, warnings too, mark it); true when it got no alert.
    bool Validar(int MovimentoID);

    // One critique gathered for writing.
    struct TErro
    {
        QString ID_Operadora;
        int MovimentoErroID = 0;
        int MovimentoID = 0;
        QString ErroID;
        QString ConteudoCampo;
        QString Nome;
        QString ID_Beneficiario;
        QString CPF;
        QString TipoAlerta;
    };

private:
    bool ValidarTipo(const QString& codigo, const QString& descricao);
    void LimparCriticas();
    // Gathers the alerts of the engine for the model; true when one is an error.
    bool Coletar(const IGenericoValida& motor, const TMovimentoModel& model, const QString& operadora);
    void Gravar();
    bool Cancelou();

    TFabricaMotor FFabrica;
    bool FOcorreuErro = false;
    bool FUtilizarBaseANS = false;
    int FQtdValidado = 0;
    int FProximoID = 1;
    std::vector<TErro> FErros;
    QList<int> FIds;
};
