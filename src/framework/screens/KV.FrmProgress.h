#pragma once

#include "KV.FrmProgressBase.h"
#include "KV.Patterns.h"

#include <memory>

class QLabel;
class QProgressBar;

enum class TAnimateImage { aimDefault, aimCopyFile, aimDeleteFile };

// The progress window, the observer of a TSubject: Update paints the item bar (and the
// global bar of two-level processes) from the subject's SubjectInfo and lets pending events
// run, which is when the cancel button can be pressed. Panels from top to bottom: header
// strip, marquee ("Aguarde"), global bar, item bar, cancel panel.
//
// Typical run on the user-interface thread:
//   auto* window = new TKVFrmProgress;
//   window->SetTitleText("Importando Plano"); window->SetText("Planos Importados:");
//   window->SetShowVarText(true);
//   process.AddObserver(window);
//   bool ok;
//   { TKVProgressRun run(window); ok = process.Execute(); }  // window freed here
class TKVFrmProgress : public TKVFrmProgressBase, public IObserver
{
    Q_OBJECT
public:
    // Client-area height with every panel shown.
    static constexpr int kFullHeight = 252;

    explicit TKVFrmProgress(QWidget* parent = nullptr);

    void Update(TSubject* subject) override;
    bool UserCanceled() const override { return TKVFrmProgressBase::UserCanceled(); }
    // Paints the bars from a copy of a process's progress (a job's, taken on the window's thread):
    // the phase named above the item bar, a moving bar for a phase of unknown length (Max 0).
    void Mostrar(const TSubjectInfo& info);
    QString TextoFase() const;

    // Fixed text of the item bar; the variable text follows it 5 pixels to the right.
    void SetText(const QString& text);
    void SetVarText(const QString& text);
    void SetGlobalText(const QString& text);
    void SetVarGlobalText(const QString& text);
    void SetCaption(const QString& text) { SetTitleText(text); }
    // What the marquee panel says above its moving bar ("Aguarde" until told).
    void SetTextoAguarde(const QString& text);
    // Applies the panel layout of the flags below again.
    void SetProgressInformation();

    bool ShowAnimateImage() const { return FShowAnimateImage; }
    void SetShowAnimateImage(bool value) { FShowAnimateImage = value; }
    bool ShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool value) { FShowProgress = value; }
    bool ShowProgressGlobal() const { return FShowProgressGlobal; }
    void SetShowProgressGlobal(bool value) { FShowProgressGlobal = value; }
    bool ShowVarText() const { return FShowVarText; }
    void SetShowVarText(bool value) { FShowVarText = value; }
    TAnimateImage AnimateImage() const { return FAnimateImage; }
    void SetAnimateImage(TAnimateImage value) { FAnimateImage = value; }

    QWidget* PHeader() const { return FPHeader; }
    QWidget* PAnimate() const { return FPAnimate; }
    QWidget* PGlobal() const { return FPGlobal; }
    QWidget* PProgress() const { return FPProgress; }
    QProgressBar* cxProgressBar() const { return FcxProgressBar; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QProgressBar* ProgressBarGlobal() const { return FProgressBarGlobal; }
    QLabel* lblFixedText() const { return FlblFixedText; }
    QLabel* lblVarText() const { return FlblVarText; }
    QLabel* lblGlobalFixedText() const { return FlblGlobalFixedText; }
    QLabel* lblGlobalVarText() const { return FlblGlobalVarText; }
    QLabel* lblFase() const { return FlblFase; }
    QLabel* lblAguarde() const { return FlblAguarde; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FShowAnimateImage = false;
    bool FShowProgress = true;
    bool FShowProgressGlobal = false;
    bool FShowVarText = false;
    TAnimateImage FAnimateImage = TAnimateImage::aimDefault;
    QWidget* FPHeader;
    QWidget* FPAnimate;
    QWidget* FPGlobal;
    QWidget* FPProgress;
    QWidget* FSpacer;
    QProgressBar* FcxProgressBar;
    QProgressBar* FProgressBarGlobal;
    QProgressBar* FProgressBar;
    QLabel* FlblGlobalFixedText;
    QLabel* FlblGlobalVarText;
    QLabel* FlblFixedText;
    QLabel* FlblVarText;
    QLabel* FlblFase;
    QLabel* FlblAguarde;
};

// One process run under a progress window, application-modal: shows the window over the
// application with every other window disabled and marks the run active (the main window
// and the pages under it refuse to close). The destructor, also on an exception, enables
// the windows again and frees the progress window.
class TKVProgressRun
{
public:
    // Takes ownership of window.
    explicit TKVProgressRun(TKVFrmProgressBase* window);
    ~TKVProgressRun();
    TKVProgressRun(const TKVProgressRun&) = delete;
    TKVProgressRun& operator=(const TKVProgressRun&) = delete;

private:
    std::unique_ptr<TKVFrmProgressBase> FWindow;
    TKVProcessRun FRun;
};
