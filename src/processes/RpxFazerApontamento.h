#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

class TKVQuery;

// Records the consequences of the imported returns of the working operator and competence in
// its own data: the CCO codes of the included records go into its beneficiary register, and the
// movements the regulator took in are marked processed. Each task is one run in one
// transaction; a cancel, seen at a notification or stopping a statement in the engine, undoes
// the whole task.
// Progress of each task, step by step, each named in SubjectInfo().Fase with how far it got:
// the count of the included records; the reading of the register (or of the competence's
// movements), with the rows read ("Lendo o cadastro de beneficiários: 20.000", a moving bar); the
// walk of the included records (Max = records to walk, Position = walked); the writing (Max =
// rows to write, Position = written); the commit. During the walk and the writing VarText reads
// "500 de 1.234" after every 500, and the step's name carries it; observers are notified
// (NotifyObservers) at the start of those two and every 500, and at the end, with the bar full;
// the other steps and each one's last count are told as steps (NotifyFase). Each call into the
// engine is watched (TVigiaMotor): one that lasts is told with what it waits for.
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
    // The frame of a task: the context read, the included records counted, then `tarefa`, which
    // answers false after a cancel; the outcome as the public tasks describe it.
    bool Executar(const std::function<bool()>& tarefa);
    int ContarIncluidos();
    // Reads `qry` to its end as the step `passo`, `linha` called for each row; false after a cancel.
    bool Ler(const QString& passo, TKVQuery& qry, const std::function<void(TKVQuery&)>& linha);
    // Walks the included records as the step `passo`, `linha` called for each; false after a cancel.
    bool Percorrer(const QString& passo, const std::function<void(TKVQuery&)>& linha);
    // Begins the walk or the writing: its name and its bar, notified.
    void IniciarFase(const QString& passo, int max);
    // One item of the step done; notifies every 500 and answers whether to go on.
    bool Avancar(TVigiaMotor& vigia);
    // The step's count at its end, told.
    void TerminarFase();
    // Runs `sql` (two parameters: a text and an id) once per pair as the step `passo`, inside one
    // transaction, then commits. False after a cancel (rolled back).
    bool Gravar(const QString& passo, const QString& sql, const QList<QPair<QString, int>>& linhas);

    QString FID_Operadora;
    QString FID_Trimestre;
    QString FPasso;     // the name of the walk or the writing under way
    int FIncluidos = 0; // the included records counted
    int FQtdAlterados = 0;
};
