#pragma once

#include "KV.FrmForm.h"

class QLabel;
class QTimer;

// "Novo banco de dados": the small modal window shown while the template database is written
// to the chosen file. The work starts from the timer once the window is up; the window closes
// itself when the write has ended, and the user cannot close it.
class TfrmNovoBancoDados : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmNovoBancoDados(QWidget* parent = nullptr);

    QString FDatabaseName;   // full path of the file to create, set before showing
    bool FResult = false;    // true when the file was written

    // Writes the template to FDatabaseName as a working database (KVDBTemplate::CreateWorkingFile);
    // a failure shows the warning box.
    bool CreateFireBirdDB();

    QLabel* Image1() const { return FImage1; }
    QLabel* Label1() const { return FLabel1; }
    QTimer* Timer1() const { return FTimer1; }

public slots:
    void Timer1Timer();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* FImage1;
    QLabel* FLabel1;
    QTimer* FTimer1;
    bool FFinished = false;
};
