#pragma once

#include "KV.Patterns.h"

#include <mutex>

// The observer of a process that runs as a job: on the job's thread it keeps a copy of the
// progress each notification and each phase bring, for the window's thread to read (Info), tells
// the job that the run moved (TKVTarefa::Progresso, which the window's thread is told of), and
// answers the question of a cancel with the job's token.
class TKVObservadorTarefa : public IObserver
{
public:
    void Update(TSubject* subject) override;
    void UpdateFase(TSubject* subject) override { Update(subject); }
    bool UserCanceled() const override;

    // The last progress told, on any thread.
    TSubjectInfo Info() const;

private:
    mutable std::mutex FMutex;
    TSubjectInfo FInfo;
};
