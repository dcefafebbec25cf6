#include "KV.FrmAbout.h"

#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// First year of the maker's notice.
constexpr int kFirstYear = 2004;
} // namespace

QString TKVfrmAbout::ProductLine()
{
    const QString name = KVApp ? KVApp->ProductName() : QString();
    // With the name "App" and version "1.2" the result is "App (1.2 " followed by the target
    // platform and ")". Without KVApp the brackets and the platform remain.
    const QString version = KVApp ? KVApp->ProductVersion() : QString();
    return name + QStringLiteral(" (") + version + QLatin1Char(' ') + KVEnvironment::GetTargetPlatform()
           + QLatin1Char(')');
}

QString TKVfrmAbout::NoticeLine()
{
    const QString company = KVApp ? KVApp->CompanyName() : QString();
    // The company goes in last, so a "%1" within its name is not taken for a place marker. The
    // closing year follows the machine's clock.
    return QStringLiteral("Copyright © %1-%2 %3").arg(kFirstYear).arg(QDate::currentDate().year()).arg(company);
}

TKVfrmAbout::TKVfrmAbout(QWidget* parent)
    : TKVfrmForm(parent), FimgIcon(new QLabel(this)), FlblApp(new QLabel(this)), FlblCopyright(new QLabel(this)),
      FbtnOk(new QPushButton(QStringLiteral("&OK"), this)),
      FbtnInfo(new QPushButton(QStringLiteral("&Inf. do Sistema..."), this)),
      FbtnSupport(new QPushButton(QStringLiteral("&Suporte Técnico..."), this))
{
    setObjectName(QStringLiteral("KVfrmAbout"));
    setWindowTitle(QStringLiteral("Sobre o ") + (KVApp ? KVApp->ProductName() : QString()));
    // Clears only the title bar's help button and keeps the other flags. Done before the dialog
    // shows, since changing flags hides a visible window.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    FimgIcon->setObjectName(QStringLiteral("imgIcon"));
    // Falls back to the built-in image when the application has no window icon set.
    const QIcon icon = QApplication::windowIcon().isNull() ? QIcon(QStringLiteral(":/images/app.png"))
                                                            : QApplication::windowIcon();
    FimgIcon->setPixmap(icon.pixmap(48, 48));
    FimgIcon->setFixedSize(56, 56);
    FimgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    FlblApp->setObjectName(QStringLiteral("lblApp"));
    FlblApp->setText(ProductLine());
    QFont bold = FlblApp->font();
    bold.setBold(true);
    // Relative to the label's own font: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    FlblApp->setFont(bold);
    FlblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    FlblCopyright->setText(NoticeLine());
    auto* notice = new QLabel(QStringLiteral("Todos os direitos reservados.\n\n"
                                             "Este programa é protegido por leis de direitos autorais. A reprodução "
                                             "ou distribuição não autorizada deste programa, ou de qualquer parte "
                                             "dele, está sujeita às penalidades previstas em lei."),
                              this);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setWordWrap(true);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(FlblApp);
    text->addWidget(FlblCopyright);
    text->addSpacing(8);
    text->addWidget(notice);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(FimgIcon, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    FbtnOk->setObjectName(QStringLiteral("btnOk"));
    FbtnInfo->setObjectName(QStringLiteral("btnInfo"));
    FbtnSupport->setObjectName(QStringLiteral("btnSupport"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FbtnInfo);
    buttons->addWidget(FbtnSupport);
    buttons->addStretch(1);
    buttons->addWidget(FbtnOk);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // Longer texts cannot widen the dialog: 460 less the side margins (28), the icon (56) and the
    // spacing (12) leaves 364 pixels for the text column, hence the notice's word wrap.
    setFixedSize(460, 250);

    // Only this button ends the dialog; the other two leave it open.
    connect(FbtnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(FbtnInfo, &QPushButton::clicked, this, [] { KVWindows::ShowSystemInformation(); });
    connect(FbtnSupport, &QPushButton::clicked, this, [] { KVWindows::ShowURLSupport(); });
}
