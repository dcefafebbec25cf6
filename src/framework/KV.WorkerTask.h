#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Runs one job on a worker thread. The job gets a cancel flag to poll and hands back its
// result and message text; the user-interface thread waits (pumping events) and reads them
// once Finished() is true. Cancelling is cooperative: the job stops at its next check of the
// flag, the thread is never killed, so nothing it holds is left half-written.
class TKVWorkerTask
{
public:
    struct TResult
    {
        bool ok = false;
        QString message;
    };
    using TJob = std::function<TResult(const std::atomic_bool& canceled)>;

    explicit TKVWorkerTask(TJob job);
    // Asks the job to stop and joins the thread.
    ~TKVWorkerTask();
    TKVWorkerTask(const TKVWorkerTask&) = delete;
    TKVWorkerTask& operator=(const TKVWorkerTask&) = delete;

    // Starts the thread once; later calls do nothing. onFinished, when given, is called on
    // the worker thread right after the job returned (use a queued call to reach the UI).
    void Start(std::function<void()> onFinished = {});
    void Cancel() { FCanceled = true; }
    bool Canceled() const { return FCanceled; }
    bool Started() const { return FThread.joinable() || FFinished; }
    bool Finished() const { return FFinished; }
    // Waits for the thread to end; then Result() may be read.
    void Join();
    // Valid once Finished(). A job that threw gives ok false and the exception's text.
    const TResult& Result() const { return FResult; }

private:
    TJob FJob;
    std::atomic_bool FCanceled{false};
    std::atomic_bool FFinished{false};
    TResult FResult;
    std::thread FThread;
};
