/*
 * Draws the progress of a running process and keeps its window modal for the length of the run.
 * The constructor stacks fixed-height panels in the base window's body, and SetProgressInformation
 * shows or hides them by the flags and sizes the window to match. Update hands the subject's
 * progress to Mostrar, which writes the phase and moves the bars through setBar. TKVProgressRun
 * wraps one run: it shows the window and blocks the others on construction, and undoes both on
 * destruction. Flags belong before the window is shown, since their setters only store a value.
 */
#include "KV.FrmProgress.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The five panel heights and the cancel height add up to kFullHeight: 15 + 78 + 2 * 53 + 19 + 34 =
// 252. SetProgressInformation subtracts from that total, so a changed height must be changed there
// too.
constexpr int kHeaderHeight = 15;
constexpr int kAnimateHeight = 78;
constexpr int kBarPanelHeight = 53;
constexpr int kSpacerHeight = 19;
// Must equal the fixed height the base constructor gives its cancel panel, which is set there
// separately.
constexpr int kCancelHeight = 34;
constexpr int kWidth = 440;

QWidget* fixedPanel(QWidget* parent, const QString& name, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    return panel;
}

// One bar panel: the fixed and the variable label on one line, the bar below.
void buildBarPanel(QWidget* panel, QLabel* fixedText, QLabel* varText, QProgressBar* bar)
{
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(4);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(fixedText);
    texts->addWidget(varText);
    texts->addStretch(1);
    column->addLayout(texts);
    bar->setTextVisible(false);
    bar->setFixedHeight(18);
    column->addWidget(bar);
    column->addStretch(1);
    // Both labels stay hidden until their first text arrives; the Set...Text methods show them.
    fixedText->hide();
    varText->hide();
}

// The maximum goes first because the position is clamped to it: with max 200, position 250 gives a
// full bar at 200. QProgressBar ignores a value outside its range, so without the clamp the bar
// would stay where it was.
void setBar(QProgressBar* bar, int max, int position)
{
    // A maximum of 0 would turn the bar into a busy indicator.
    const int maximum = qMax(1, max);
    if (bar->maximum() != maximum)
        bar->setMaximum(maximum);
    bar->setValue(qBound(bar->minimum(), position, bar->maximum()));
}
} // namespace

// The initializers rely on the declaration order in the class: the panels come before the bars and
// labels that take them as parents.
TKVFrmProgress::TKVFrmProgress(QWidget* parent)
    : TKVFrmProgressBase(parent), FPHeader(fixedPanel(Body(), QStringLiteral("PHeader"), kHeaderHeight)),
      FPAnimate(fixedPanel(Body(), QStringLiteral("PAnimate"), kAnimateHeight)),
      FPGlobal(fixedPanel(Body(), QStringLiteral("PGlobal"), kBarPanelHeight)),
      FPProgress(fixedPanel(Body(), QStringLiteral("PProgress"), kBarPanelHeight)),
      FSpacer(fixedPanel(Body(), QStringLiteral("PSpacer"), kSpacerHeight)),
      FcxProgressBar(new QProgressBar(FPAnimate)), FProgressBarGlobal(new QProgressBar(FPGlobal)),
      FProgressBar(new QProgressBar(FPProgress)), FlblGlobalFixedText(new QLabel(FPGlobal)),
      FlblGlobalVarText(new QLabel(FPGlobal)), FlblFixedText(new QLabel(FPProgress)),
      FlblVarText(new QLabel(FPProgress)), FlblFase(new QLabel(FPHeader)),
      FlblAguarde(new QLabel(QStringLiteral("Aguarde"), FPAnimate))
{
    setObjectName(QStringLiteral("KVFrmProgress"));
    auto* column = new QVBoxLayout(Body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* panel : {FPHeader, FPAnimate, FPGlobal, FPProgress, FSpacer})
        column->addWidget(panel);

    auto* animate = new QVBoxLayout(FPAnimate);
    animate->setContentsMargins(16, 8, 16, 8);
    animate->setSpacing(6);
    QLabel* wait = FlblAguarde;
    wait->setObjectName(QStringLiteral("lblAguarde"));
    wait->setAlignment(Qt::AlignCenter);
    QFont bold = wait->font();
    bold.setBold(true);
    wait->setFont(bold);
    animate->addWidget(wait);
    FcxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    FcxProgressBar->setTextVisible(false);
    FcxProgressBar->setFixedHeight(18);
    FcxProgressBar->setRange(0, 1);
    animate->addWidget(FcxProgressBar);
    animate->addStretch(1);

    FProgressBarGlobal->setObjectName(QStringLiteral("ProgressBarGlobal"));
    FlblGlobalFixedText->setObjectName(QStringLiteral("lblGlobalFixedText"));
    FlblGlobalVarText->setObjectName(QStringLiteral("lblGlobalVarText"));
    buildBarPanel(FPGlobal, FlblGlobalFixedText, FlblGlobalVarText, FProgressBarGlobal);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    FlblFixedText->setObjectName(QStringLiteral("lblFixedText"));
    FlblVarText->setObjectName(QStringLiteral("lblVarText"));
    buildBarPanel(FPProgress, FlblFixedText, FlblVarText, FProgressBar);
    QFont varFont = FlblVarText->font();
    varFont.setBold(true);
    FlblVarText->setFont(varFont);
    FlblGlobalVarText->setFont(varFont);
    FlblFase->setObjectName(QStringLiteral("lblFase"));
    auto* cabecalho = new QHBoxLayout(FPHeader);
    cabecalho->setContentsMargins(16, 0, 16, 0);
    cabecalho->addWidget(FlblFase);
    for (QProgressBar* bar : {FProgressBar, FProgressBarGlobal}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    SetProgressInformation();
}

// A null subject leaves the window as it was.
void TKVFrmProgress::Update(TSubject* subject)
{
    if (subject)
        Mostrar(subject->SubjectInfo());
}

void TKVFrmProgress::Mostrar(const TSubjectInfo& info)
{
    // The phase label sits in the header strip, so its text is kept up to date but not seen while
    // the marquee panel replaces that strip.
    if (FlblFase->text() != info.Fase)
        FlblFase->setText(info.Fase);
    if (FShowProgress) {
        // A maximum of 0 means unknown length only when a phase is named; without a phase it goes
        // to setBar, which draws it against a maximum of 1.
        if (info.Max <= 0 && !info.Fase.isEmpty()) {
            // How long the step takes cannot be known: the bar moves while it runs.
            if (FProgressBar->maximum() != 0)
                FProgressBar->setRange(0, 0);
        } else {
            // Leaves the busy state that an earlier phase of unknown length set, before a measured
            // position is drawn.
            if (FProgressBar->maximum() == 0)
                FProgressBar->setRange(0, 1);
            setBar(FProgressBar, info.Max, info.Position);
        }
        if (FShowVarText)
            SetVarText(info.VarText);
    }
    if (FShowProgressGlobal)
        setBar(FProgressBarGlobal, info.GlobalMax, info.GlobalPosition);
}

QString TKVFrmProgress::TextoFase() const { return FlblFase->text(); }

void TKVFrmProgress::SetText(const QString& text)
{
    FlblFixedText->setText(text);
    FlblFixedText->show();
}

void TKVFrmProgress::SetTextoAguarde(const QString& text) { FlblAguarde->setText(text); }

void TKVFrmProgress::SetVarText(const QString& text)
{
    FlblVarText->setText(text);
    FlblVarText->show();
}

void TKVFrmProgress::SetGlobalText(const QString& text)
{
    FlblGlobalFixedText->setText(text);
    FlblGlobalFixedText->show();
}

void TKVFrmProgress::SetVarGlobalText(const QString& text)
{
    FlblGlobalVarText->setText(text);
    FlblGlobalVarText->show();
}

// Starts from the full height and takes off each panel that is not shown. With the default flags
// the marquee and the global bar go: 252 - 78 - 53 = 121, which is header, item bar, spacer and
// cancel panel.
void TKVFrmProgress::SetProgressInformation()
{
    int height = kFullHeight;
    FPAnimate->setVisible(FShowAnimateImage);
    FPProgress->setVisible(FShowProgress);
    FPGlobal->setVisible(FShowProgressGlobal);
    // Header strip and marquee exclude each other, so exactly one of their heights is subtracted
    // below.
    FPHeader->setVisible(!FShowAnimateImage);
    if (!FShowAnimateImage)
        height -= kAnimateHeight;
    else
        height -= kHeaderHeight;
    if (!FShowProgress)
        height -= kBarPanelHeight;
    if (!FShowProgressGlobal)
        height -= kBarPanelHeight;
    // Only the height is handled here; the cancel panel itself is shown or hidden by the base
    // showEvent.
    if (!CanCancel())
        height -= kCancelHeight;
    // The marquee runs only while it is shown.
    if (FShowAnimateImage)
        FcxProgressBar->setRange(0, 0);
    else
        FcxProgressBar->setRange(0, 1);
    setFixedSize(kWidth, height);
}

// Applies the layout again so that flags changed since construction count at the showing.
void TKVFrmProgress::showEvent(QShowEvent* event)
{
    TKVFrmProgressBase::showEvent(event);
    SetProgressInformation();
}

// A null window shows nothing, yet FRun still exists for the whole scope.
TKVProgressRun::TKVProgressRun(TKVFrmProgressBase* window) : FWindow(window)
{
    if (!FWindow)
        return;
    if (FWindow->isWindow()) {
        // Must come before show: Qt does not apply a modality change to a window already visible.
        FWindow->setWindowModality(Qt::ApplicationModal);
    } else {
        // Embedded in a page: the page's own window stays usable, every other one is disabled.
        FWindow->EnableModalMode();
    }
    FWindow->show();
    FWindow->raise();
    // Lets the window be painted before the caller starts work that may keep this thread busy.
    QApplication::processEvents();
}

// The other windows are enabled before this one hides, so that one of them can take the
// activation. The members then go in reverse order: FRun first, the window last.
TKVProgressRun::~TKVProgressRun()
{
    if (!FWindow)
        return;
    FWindow->DisableModalMode();
    FWindow->hide();
}
