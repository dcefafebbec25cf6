#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

// Progress state of one long process. The process writes it directly; observers read it in
// Update.
struct TSubjectInfo
{
    int Max = 0;              // items of the current pass (the item bar's maximum)
    int Position = 0;         // items done so far
    int GlobalMax = 0;        // outer steps (files...) of a two-level process
    int GlobalPosition = 0;   // outer steps done
    bool UserCanceled = false; // the observers' answer at the last notification
    QString VarText;          // the text beside the item bar (usually the count done)
    QDateTime StartDateTime;  // for processes that time themselves; not read by the framework
    QDateTime FinishDateTime;
    int Tag = 0;              // free for the process
};

class TSubject;

// Watches a process. Observers are borrowed: the subject never owns or frees them.
class IObserver
{
public:
    virtual ~IObserver() = default;
    // Called after the subject's SubjectInfo was updated.
    virtual void Update(TSubject* subject) = 0;
    // True once the user asked to stop.
    virtual bool UserCanceled() const = 0;
};

class ISubject
{
public:
    virtual ~ISubject() = default;
    virtual void AddObserver(IObserver* observer) = 0;
    virtual void DeleteObserver(IObserver* observer) = 0;
    virtual void NotifyObservers() = 0;
};

// Base of every long process. The process runs on the user-interface thread inside one call
// returning bool: it sets FSubjectInfo.Max and calls NotifyObservers once before its loop,
// advances Position (and VarText) per item, notifies every N items, and after each
// notification stops with false when FSubjectInfo.UserCanceled is true (so a cancel is seen
// at the next notification, up to N items later). At the end it returns true.
class TSubject : public ISubject
{
public:
    TSubject() = default;
    TSubject(const TSubject&) = delete;
    TSubject& operator=(const TSubject&) = delete;

    // Adds the observer unless it is already registered (an observer is kept once).
    void AddObserver(IObserver* observer) override;
    void DeleteObserver(IObserver* observer) override;
    // For each observer in the order of addition: Update(this), then its UserCanceled is
    // copied into FSubjectInfo.UserCanceled (the last one's answer stands). Nothing without
    // observers.
    void NotifyObservers() override;
    // The first observer, or null.
    IObserver* GetObserver() const { return FObserverList.empty() ? nullptr : FObserverList.front(); }
    int ObserverCount() const { return static_cast<int>(FObserverList.size()); }

    const TSubjectInfo& SubjectInfo() const { return FSubjectInfo; }

protected:
    TSubjectInfo FSubjectInfo;

private:
    std::vector<IObserver*> FObserverList;
};

// Marks a process run as active for as long as it lives. Windows that must not be closed
// or freed under a running process (the main window, embedded pages) ask IsActive().
class TKVProcessRun
{
public:
    TKVProcessRun();
    ~TKVProcessRun();
    TKVProcessRun(const TKVProcessRun&) = delete;
    TKVProcessRun& operator=(const TKVProcessRun&) = delete;

    static bool IsActive() { return Depth() > 0; }
    // Runs in progress (nested runs count each).
    static int Depth();
};
