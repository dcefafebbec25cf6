#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Dominio.ParTrabalho.h"
#include "GenericoValida.Interface.h"
#include "KV.Patterns.h"

class TKVAlertList;
class TKVQuery;
class TMovimentoModel;

// Validates the movements of the working operator and competence (application variables
// "id_operadora" and "id_trimestre", bound as text) with the critique rules, kind by kind, and
// keeps the critiques of this latest validation in MovimentoErro (all earlier rows go, whatever
// their operator) and TemErro = "S" on the movements with an error. The run is one transaction:
// a cancel or a failure leaves the critiques and marks of the previous validation as they were.
// GUI thread.
class TValidaMovimento : public TSubject, public TComParTrabalho
{
public:
    // Where the engines come from (one per kind pass); the critique rule engine by default.
    using TFabricaMotor = std::function<std::unique_ptr<IGenericoValida>()>;
    explicit TValidaMovimento(TParTrabalho par, TFabricaMotor fabrica = {});
    ~TValidaMovimento() override;

    // Movements between two progress notifications (the critiques gathered are written then).
    static constexpr int kLote = 100;

    // Kinds to validate.
    bool Inclusao = false;
    bool Retificacao = false;
    bool MudancaContratual = false;
    bool Cancelamento = false;
    bool Reativacao = false;
    // Some movement of the run got an alert.
    bool OcorreuErro() const { return FOcorreuErro; }

    // Every movement of the ticked kinds. True when the run is stored (OcorreuErro() tells
    // whether a movement got an alert); false when cancelled. A database failure throws
    // EKVException with the movement's data, after the rollback.
    bool Validar();
    // One movement of the working operator and competence: only its own critiques are replaced;
    // any alert, warnings too, marks it. AlertList() holds its alerts. False, with
    // MensagemErro(), when there is no such movement.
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
    // False when the user cancelled the pass. Its calls into the engine are made through the
    // run's watcher.
    bool ValidarTipo(const QString& codigo, const QString& operadora, const QString& trimestre, TVigiaMotor& vigia);
    // False when the user cancelled.
    bool LimparCriticas(const QString& operadora, const QString& trimestre);
    // Gathers the alerts for the model; true when one is an error.
    bool Coletar(const TKVAlertList& alertas, const TMovimentoModel& model, const QString& operadora);
    void Gravar();
    // Shows the progress and lets the window answer; true when the user asked to stop.
    bool Notificar();

    TFabricaMotor FFabrica;
    bool FOcorreuErro = false;
    bool FUtilizarBaseANS = false;
    int FQtdValidado = 0;
    int FProximoID = 1;
    std::vector<TErro> FErros;
    // The warnings of characters the file cannot carry, by movement, of the run's kinds.
    QHash<int, QStringList> FCaracteres;
    QList<int> FIds;
    std::unique_ptr<TKVQuery> FInserir;
    std::unique_ptr<TKVQuery> FMarcar;
};
