#pragma once

#include "KV.FrmForm.h"

#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

// Base of the progress windows: a cancel panel whose button asks CancelTextMsg and, on Yes,
// records the user's cancel (seen by the process at its next notification) and shows that the
// run is being cancelled, with the button disabled, until the run is over. The window says no
// more: whoever ran the work tells the user how it ended (MostrarCancelado for a cancel the work
// honoured), once the window is gone. Esc does not close it and the user cannot close it; its
// creator frees it after the run.
class TKVFrmProgressBase : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVFrmProgressBase(QWidget* parent = nullptr);
    ~TKVFrmProgressBase() override;

    const QString& TitleText() const { return FTitleText; }
    void SetTitleText(const QString& value);
    const QString& CancelTextMsg() const { return FCancelTextMsg; }
    void SetCancelTextMsg(const QString& value) { FCancelTextMsg = value; }
    // Kept for the process forms; the window shows no completion message itself.
    const QString& SucessTextMsg() const { return FSucessTextMsg; }
    void SetSucessTextMsg(const QString& value) { FSucessTextMsg = value; }
    bool ShowSucessMsg() const { return FShowSucessMsg; }
    void SetShowSucessMsg(bool value) { FShowSucessMsg = value; }
    // False hides the cancel panel.
    bool CanCancel() const { return FCanCancel; }
    void SetCanCancel(bool value) { FCanCancel = value; }
    // True once the user confirmed the cancel; never goes back.
    bool UserCanceled() const { return FUserCanceled; }
    // Records the cancel without asking (the program's end the system asked for), as a
    // confirmed "Cancelar" does; once.
    void Cancelar();
    // The box that tells the user the work stopped on the cancel and left nothing done.
    static void MostrarCancelado();

    // Disables every other visible top-level window (kept in a list) / enables them again.
    void EnableModalMode();
    void DisableModalMode();

    QFrame* PanelCancel() const { return FPanelCancel; }
    QPushButton* btnCancel() const { return FbtnCancel; }
    // "Cancelando, aguarde...", shown from the cancel until the window goes.
    QLabel* lblCancelando() const { return FlblCancelando; }

signals:
    void canceled();

public slots:
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool FormKeyDown(QKeyEvent* event) override;
    // Descendants put their panels above the cancel panel.
    QWidget* Body() const { return FBody; }

private:
    QString FTitleText;
    QString FCancelTextMsg;
    QString FSucessTextMsg;
    bool FShowSucessMsg = false;
    bool FCanCancel = true;
    bool FUserCanceled = false;
    QList<QPointer<QWidget>> FWindowList;
    QWidget* FBody;
    QFrame* FPanelCancel;
    QLabel* FlblCancelando;
    QPushButton* FbtnCancel;
};
