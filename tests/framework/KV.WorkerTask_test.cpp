/*
 * Checks a task that runs a job on another thread: Start launches it, Join waits for its end, and
 * Result is read after that. The job returns a success flag with a message, and an exception it
 * throws becomes a failed result carrying the exception's text. Cancelling depends on the job
 * polling the flag it receives.
 */
#include <gtest/gtest.h>

#include "KV.WorkerTask.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>

TEST(KVWorkerTask, HandsBackTheJobsResult)
{
    TKVWorkerTask task([](const std::atomic_bool&) { return TKVWorkerTask::TResult{true, QStringLiteral("pronto")}; });
    EXPECT_FALSE(task.Started());
    task.Start();
    task.Join();
    EXPECT_TRUE(task.Finished());
    EXPECT_TRUE(task.Result().ok);
    EXPECT_EQ(task.Result().message, QStringLiteral("pronto"));
}

TEST(KVWorkerTask, CancelIsSeenByTheJob)
{
    std::mutex mutex;
    std::condition_variable started;
    bool running = false;
    TKVWorkerTask task([&](const std::atomic_bool& canceled) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = true;
        }
        started.notify_one();
        while (!canceled)
            std::this_thread::yield();
        return TKVWorkerTask::TResult{false, QStringLiteral("cancelado")};
    });
    task.Start();
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits until the job is running, so that Cancel reaches a started job. The predicate
        // covers a notification sent before this wait began, as well as spurious wake-ups.
        started.wait(lock, [&] { return running; });
    }
    task.Cancel();
    task.Join();
    EXPECT_TRUE(task.Canceled());
    EXPECT_FALSE(task.Result().ok);
    EXPECT_EQ(task.Result().message, QStringLiteral("cancelado"));
}

TEST(KVWorkerTask, AThrowingJobGivesItsMessage)
{
    TKVWorkerTask task([](const std::atomic_bool&) -> TKVWorkerTask::TResult { throw std::runtime_error("falhou"); });
    task.Start();
    task.Join();
    EXPECT_FALSE(task.Result().ok);
    EXPECT_EQ(task.Result().message, QStringLiteral("falhou"));
}
