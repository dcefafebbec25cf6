#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

// Records the consequences of the imported returns of the working operator and competence in
// its own data: the CCO codes of the included records go into its beneficiary register, and the
// movements the regulator took in are marked processed. Each task is one run in one
// transaction; a cancel, seen at a notification, undoes the whole task.
// Progress of each task: first the walk of the included records (Max = records to walk,
// Position = walked), then the writing (Max = rows to write, Position = written); VarText reads
// "500 de 1.234" after every 500 of either, not for the rest; observers are notified at the
// start of each phase, then every 500.
class TRpxFazerApontamento : public TSubject, public TComParTrabalho
{
public:
    explicit TRpxFazerApontamento(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // Copies each included record's CCO to the first register row (lowest BeneficiarioID) whose
    // ID_Beneficiario equals its code exactly (case and blanks count). True when done and
    // committed; false when the user cancelled (nothing changed). Throws EKVException, after
    // rolling back, on an unexpected error.
    bool VincularCCO();
    // Marks PROCESSADO "S" on the first movement (lowest kind, then lowest MovimentoID) of each
    // included beneficiary and "N" on every other movement of the competence, writing only the
    // rows whose mark changes. Outcome as VincularCCO.
    bool MarcarProcessados();

    // Of the last task: register rows linked, or movements marked "S".
    int QtdAlterados() const { return FQtdAlterados; }

private:
    // The frame of a task: the context read, the walk's phase started, then `tarefa`, which
    // answers false after a cancel; the outcome as the public tasks describe it.
    bool Executar(const std::function<bool()>& tarefa);
    int ContarIncluidos();
    // One item of the phase done; notifies every 500 and answers whether to go on.
    bool Avancar();
    void IniciarFase(int max);
    // Runs `sql` (two parameters: a text and an id) once per pair, inside one transaction, with
    // the writing phase's progress. False after a cancel (rolled back).
    bool Gravar(const QString& sql, const QList<QPair<QString, int>>& linhas);

    QString FID_Operadora;
    QString FID_Trimestre;
    int FQtdAlterados = 0;
};
