/*
 * Copies the subject's progress under the mutex that Info also takes, then passes it to the
 * current job, if there is one; that job also answers whether the run was cancelled.
 */
#include "KV.ObservadorTarefa.h"

#include "KV.Tarefa.h"

void TKVObservadorTarefa::Update(TSubject* subject)
{
    if (!subject)
        return;
    const TSubjectInfo& info = subject->SubjectInfo();
    {
        // Released at the end of this block, before Progresso is called.
        const std::lock_guard<std::mutex> trava(FMutex);
        FInfo = info;
    }
    if (TKVTarefa::TExecucao* tarefa = TKVTarefa::TExecucao::Atual())
        tarefa->Progresso(info.Position, info.Max);
}

bool TKVObservadorTarefa::UserCanceled() const
{
    const TKVTarefa::TExecucao* tarefa = TKVTarefa::TExecucao::Atual();
    return tarefa && tarefa->Cancelada();
}

TSubjectInfo TKVObservadorTarefa::Info() const
{
    const std::lock_guard<std::mutex> trava(FMutex);
    return FInfo;
}
