/*
 * Builds an OK / Cancel dialog whose white band above the controls shows text and a picture. The
 * constructor stacks band, sunken line, client area and button bar without gaps, and the client
 * area takes the spare height. Header text gathers in FHeaderLines and is rendered again as one
 * HTML string at each addition. Both buttons end in done(), which TKVfrmForm overrides.
 */
#include "KV.FrmDialogWH.h"

#include "KV.ScreenImages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QFrame* KVBuildHeaderBand(QWidget* parent, int height)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("PHeader"));
    band->setFixedHeight(height);
    // A child widget paints its palette's Window colour only with auto fill on; without it the
    // white set below would not show.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(white);
    band->setFrameShape(QFrame::NoFrame);
    // The band takes no clicks or focus.
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    return band;
}

// FPHeader is declared before the two labels, so it already exists when they take it as their
// parent.
TKVfrmDialogWH::TKVfrmDialogWH(QWidget* parent)
    : TKVfrmForm(parent), FPHeader(KVBuildHeaderBand(this, 56)), FHTMLabel(new QLabel(FPHeader)),
      FimgHeader(new QLabel(FPHeader)), FClient(new QWidget(this))
{
    setObjectName(QStringLiteral("KVfrmDialogWH"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout(FPHeader);
    header->setContentsMargins(5, 5, 0, 5);
    header->setSpacing(0);
    FHTMLabel->setObjectName(QStringLiteral("HTMLabel"));
    FHTMLabel->setTextFormat(Qt::RichText);
    FHTMLabel->setWordWrap(true);
    FHTMLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(FHTMLabel, 1);
    FimgHeader->setObjectName(QStringLiteral("imgHeader"));
    FimgHeader->setFixedWidth(40);
    FimgHeader->setAlignment(Qt::AlignCenter);
    header->addWidget(FimgHeader);
    layout->addWidget(FPHeader);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    FClient->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(FClient, 1);
    FBar = KVBuildDialogButtonBar(this, 81);
    layout->addWidget(FBar.pnLeft);
    // The slots are virtual, so a descendant's override runs its checks first.
    connect(FBar.btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FBar.btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // A default picture; a later SetImageHeader replaces it.
    SetImageHeader(QStringLiteral("KV_INFORMATION32"));
}

void TKVfrmDialogWH::SetTextHeader(const QString& text)
{
    // Lines add up: "A" and then "B" show as "A<br>B", which is also what TextHeader returns.
    FHeaderLines << text;
    FHTMLabel->setText(FHeaderLines.join(QStringLiteral("<br>")));
}

QString TKVfrmDialogWH::TextHeader() const { return FHTMLabel->text(); }

void TKVfrmDialogWH::SetImageHeader(const QString& imageName) { FimgHeader->setPixmap(KVScreenImage(imageName, 32)); }

void TKVfrmDialogWH::SetHeaderHeight(int height) { FPHeader->setFixedHeight(height); }

// TKVfrmForm::done ignores the call while a process started after this dialog is running, so the
// dialog then stays open.
void TKVfrmDialogWH::btnOKClick() { done(QDialog::Accepted); }

void TKVfrmDialogWH::btnCancelClick() { done(QDialog::Rejected); }
