#pragma once

#include <QMainWindow>

// Base of the application's main window: maximised, titled with the product and version.
// While a process runs it refuses to close, so nothing the process uses is freed under it.
class TKVFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TKVFrmMain(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Sets the caption: application title + " (" + version + ")" [+ " [Build]"].
    // Descendants call it first and may add to it.
    virtual void FormShow();

private:
    bool FShown = false;
};
