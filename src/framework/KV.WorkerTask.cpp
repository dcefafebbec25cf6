/*
 * Runs the job on its own thread, turns its exceptions into a failed result, then marks the end
 * and calls the callback there. The destructor cancels before it joins, since joining first would
 * wait for the whole job.
 */
#include "KV.WorkerTask.h"

#include <exception>

TKVWorkerTask::TKVWorkerTask(TJob job) : FJob(std::move(job)) {}

TKVWorkerTask::~TKVWorkerTask()
{
    Cancel();
    Join();
}

void TKVWorkerTask::Start(std::function<void()> onFinished)
{
    if (Started())
        return;
    FThread = std::thread([this, onFinished = std::move(onFinished)] {
        try {
            FResult = FJob ? FJob(FCanceled) : TResult{};
        } catch (const std::exception& e) {
            FResult = TResult{false, QString::fromLocal8Bit(e.what())};
        } catch (...) {
            FResult = TResult{false, QStringLiteral("Erro desconhecido.")};
        }
        // Set after FResult is complete: a thread that sees this atomic flag true can read the
        // result.
        FFinished = true;
        if (onFinished)
            onFinished();
    });
}

void TKVWorkerTask::Join()
{
    if (FThread.joinable())
        FThread.join();
}
