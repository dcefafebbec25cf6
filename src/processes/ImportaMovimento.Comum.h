#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "Dominio.ParTrabalho.h"
#include "KV.Importacao.h"

class IGenericoValida;
class TKVAlertList;
class TMovimentoModel;

// What the two movement imports (CSV and SBX) share once a movement has been read from its
// file: the error policy, the prefill from the regulator's copy, the critique rules, the
// rejected-line store, the writing and the outcome of the run (the import frame, TKVImportacao).
//
// A run writes in one transaction (with the deletion of the competence's movements when
// FExcluirExistentes is set) and commits only when it succeeds: under the default policy
// ("Reportar os erros e não importar nenhum procedimento") when nothing was rejected, under the
// two others whatever was rejected. A cancel, a rejection under the default policy, a file that
// cannot be read and an unexpected error (raised as EKVException after the rollback) leave
// nothing of the run in Movimento. The rejected-line store (Importa, ImportaErro) is emptied when
// a run starts and keeps what that run rejected, whatever its outcome: QtdRejeitados() > 0 tells
// the window to show it.
class TImportaMovimento : public TKVImportacao, public TComParTrabalho
{
public:
    // Gives the rule engine of a run.
    using TFabricaMotor = std::function<std::unique_ptr<IGenericoValida>()>;
    ~TImportaMovimento() override;

    // "Importar os procedimentos inclusive com erros, a correção será manual": no rules and no
    // prefill; the movements are stored with TemErro "I", only what cannot be read is rejected.
    bool FImportarComErro = false;
    // "Desconsiderar os procedimentos com erros e importar somente os corretos"
    bool FDesconsiderarComErro = false;
    // The competence's movements (with their critiques) are deleted first, inside the run's
    // transaction: a run that fails, is refused or is cancelled leaves them as they were.
    bool FExcluirExistentes = false;

    // Prefill from the regulator's copy; unless set, the working operator's option, read when a
    // run starts.
    void SetUtilizarBaseANS(bool value) { FForcarBaseANS = value ? 1 : 0; }

protected:
    // The regulator's critique rules when no factory is given.
    TImportaMovimento(TParTrabalho par, TFabricaMotor fabrica);

    // The frame's steps that both files take alike.
    std::unique_ptr<IKVRejeitados> CriarRejeitados() override;
    bool Preparar(TKVTransaction& transacao) override;
    bool Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>& aCadaLote) override;
    void Encerrar() override;
    QString Recusa() const override;
    QString TabelaGravada() const override { return QStringLiteral("Movimento"); }

    // The pieces of "check and store one record", in the order of a movement's life; they may be
    // used only while a run is under way.
    // The id the next movement gets, and the same id taken.
    int ProximoID() const;
    int TomarID();
    // The working operator and competence into the model.
    void Identificar(TMovimentoModel& m) const;
    // The register's data of the copy's row with this CCO into the model (its id, CCO, context
    // and kind kept), when the prefill applies and such a row exists. A CCO longer than the
    // column finds no row.
    bool Preencher(TMovimentoModel& m, const QString& cco);
    // The municipality codes cut, the rules run (unless importing with errors), then the movement
    // stored, or rejected with the rules' alerts. True when stored.
    bool Processar(int linha, const QString& texto, TMovimentoModel& m);
    // Keeps the movement in the rejected-line store with its alerts as critiques.
    void Rejeitar(int linha, const QString& texto, const TMovimentoModel& m, const TKVAlertList& alertas);

private:
    struct TExecucao;

    TFabricaMotor FFabrica;
    std::unique_ptr<TExecucao> FExecucao;
    int FForcarBaseANS = -1;   // -1: the operator's option
};
