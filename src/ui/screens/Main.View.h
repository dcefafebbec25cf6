#pragma once

#include "LW.FrmMain.h"

class QLabel;

// The application's main window. Its menus, pages and database road are built on this frame.
class TMainView : public TLWFrmMain
{
    Q_OBJECT
public:
    explicit TMainView(QWidget* parent = nullptr);

    QLabel* UserPanel() const { return FUserPanel; }
    QLabel* DatabasePanel() const { return FDatabasePanel; }

public slots:
    // Brings the window to the front (asked by a second copy of the program).
    void BringToFront();

protected:
    void FormShow() override;

private:
    QLabel* FUserPanel;
    QLabel* FDatabasePanel;
};

// The main window created at start-up; null before and after it lives.
extern TMainView* MainView;
