#pragma once

#include "KV.FrmForm.h"

class QLabel;
class QPushButton;

// The about box: product line from KVApp, the maker's notice, and buttons for the system
// information and the maker's support page. Shown by KVWindows::ShowAbout.
class TKVfrmAbout : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVfrmAbout(QWidget* parent = nullptr);

    QLabel* lblApp() const { return FlblApp; }
    QLabel* lblCopyright() const { return FlblCopyright; }
    QPushButton* btnOk() const { return FbtnOk; }
    QPushButton* btnInfo() const { return FbtnInfo; }
    QPushButton* btnSupport() const { return FbtnSupport; }

    // "VORTALE SIB (1.3.28.0 64-bit)": product, version and target platform.
    static QString ProductLine();
    // The maker's notice, its year range ending at the current year.
    static QString NoticeLine();

private:
    QLabel* FimgIcon;
    QLabel* FlblApp;
    QLabel* FlblCopyright;
    QPushButton* FbtnOk;
    QPushButton* FbtnInfo;
    QPushButton* FbtnSupport;
};
