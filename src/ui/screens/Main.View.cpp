#include "Main.View.h"

#include "KV.Windows.Application.h"

#include <QLabel>
#include <QStatusBar>

TMainView* MainView = nullptr;

TMainView::TMainView(QWidget* parent)
    : TLWFrmMain(parent), FUserPanel(new QLabel(this)), FDatabasePanel(new QLabel(this))
{
    setObjectName(QStringLiteral("MainView"));
    FUserPanel->setObjectName(QStringLiteral("StatusUser"));
    FDatabasePanel->setObjectName(QStringLiteral("StatusDatabase"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(FUserPanel);
    statusBar()->addWidget(FDatabasePanel, 1);
    setCentralWidget(new QWidget(this));
}

void TMainView::FormShow()
{
    TLWFrmMain::FormShow();
    const QString login = KVApp ? KVApp->UserLogin() : QString();
    FUserPanel->setText(login);
    FUserPanel->setFixedWidth(FUserPanel->fontMetrics().horizontalAdvance(login) + 35);
}

void TMainView::BringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
