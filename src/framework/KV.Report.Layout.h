#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTimer;
class TKVReportDefinition;
class TKVReportSpool;

// One preparation of a report definition into a page store, in one forward pass over each
// section's source. Only the page being laid out is in memory; finished pages go to the store
// at once. Preparation runs all at once (Prepare) or in slices from the event loop
// (StartSliced), each slice about budgetMs long, so the window that shows the pages stays
// alive. Signals: ProgressStart when a preparation begins, Progress with the number of the
// page being laid out, ProgressStop when the last page is done, Failed with the message when
// a source fails (a database error): the store then stays incomplete.
class TKVReportDocument : public QObject
{
    Q_OBJECT
public:
    enum TState { dsIdle, dsRunning, dsPrepared, dsCanceled, dsFailed };

    // The definition is borrowed and must outlive the document.
    explicit TKVReportDocument(const TKVReportDefinition& definition, QObject* parent = nullptr);
    ~TKVReportDocument() override;

    const TKVReportDefinition& Definition() const { return FDefinition; }

    // Prepares the whole report now. Throws EKVException (a database or disk error).
    void Prepare();
    // Begins a preparation driven by Step; an earlier store is dropped.
    void Start();
    // Lays out rows for about budgetMs; true while rows are left. Throws EKVException.
    bool Step(int budgetMs);
    // Begins a preparation that runs in slices from the event loop.
    void StartSliced(int budgetMs = 30);
    // Stops a running preparation (the slices stop at once); the store stays incomplete.
    void Cancel();
    // Drops the store (after Cancel, or when the window that showed it closes).
    void ReleaseSpool();

    TState State() const { return FState; }
    bool Prepared() const { return FState == dsPrepared; }
    bool Running() const { return FState == dsRunning; }
    QString ErrorMessage() const { return FError; }
    // Pages laid out so far.
    int PageCount() const;
    // Null before Start and after ReleaseSpool.
    const TKVReportSpool* Spool() const { return FSpool.get(); }

signals:
    void ProgressStart();
    void Progress(int page);
    void ProgressStop();
    void Failed(const QString& message);

private:
    void RunSlice();

    struct TEngine;
    const TKVReportDefinition& FDefinition;
    std::unique_ptr<TKVReportSpool> FSpool;
    std::unique_ptr<TEngine> FEngine;
    QTimer* FTimer;
    int FBudget = 30;
    int FReportedPage = 0;
    TState FState = dsIdle;
    QString FError;
};
