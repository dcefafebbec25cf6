#include <gtest/gtest.h>

#include "KV.Patterns.h"

namespace {
class TRecordingObserver : public IObserver
{
public:
    void Update(TSubject* subject) override { positions.push_back(subject->SubjectInfo().Position); }
    bool UserCanceled() const override { return cancel; }
    std::vector<int> positions;
    bool cancel = false;
};

class TCountingSubject : public TSubject
{
public:
    void Step(int position)
    {
        FSubjectInfo.Position = position;
        NotifyObservers();
    }
};
} // namespace

TEST(KVSubject, NotifyWithoutObserversDoesNothing)
{
    TCountingSubject subject;
    subject.Step(5);
    EXPECT_FALSE(subject.SubjectInfo().UserCanceled);
    EXPECT_EQ(subject.GetObserver(), nullptr);
}

TEST(KVSubject, AnObserverIsKeptOnce)
{
    TCountingSubject subject;
    TRecordingObserver observer;
    subject.AddObserver(&observer);
    subject.AddObserver(&observer);
    EXPECT_EQ(subject.ObserverCount(), 1);
    subject.Step(3);
    EXPECT_EQ(observer.positions, std::vector<int>{3});
    subject.DeleteObserver(&observer);
    EXPECT_EQ(subject.ObserverCount(), 0);
    EXPECT_EQ(subject.GetObserver(), nullptr);
    subject.DeleteObserver(&observer);
    subject.AddObserver(&observer);
    EXPECT_EQ(subject.GetObserver(), &observer);
}

TEST(KVSubject, TheLastObserversAnswerStands)
{
    TCountingSubject subject;
    TRecordingObserver first;
    TRecordingObserver second;
    first.cancel = true;
    subject.AddObserver(&first);
    subject.AddObserver(&second);
    subject.Step(1);
    EXPECT_FALSE(subject.SubjectInfo().UserCanceled);
    second.cancel = true;
    subject.Step(2);
    EXPECT_TRUE(subject.SubjectInfo().UserCanceled);
    EXPECT_EQ(first.positions, (std::vector<int>{1, 2}));
    EXPECT_EQ(second.positions, (std::vector<int>{1, 2}));
}

TEST(KVProcessRun, MarksTheRunWhileItLives)
{
    EXPECT_FALSE(TKVProcessRun::IsActive());
    {
        TKVProcessRun run;
        EXPECT_TRUE(TKVProcessRun::IsActive());
        {
            TKVProcessRun nested;
            EXPECT_EQ(TKVProcessRun::Depth(), 2);
        }
        EXPECT_EQ(TKVProcessRun::Depth(), 1);
    }
    EXPECT_FALSE(TKVProcessRun::IsActive());
}
