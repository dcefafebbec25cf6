/*
 * Sets the look of the whole application: style, colours and hints. The constructor installs the
 * style, applies the default skin, then puts an event filter on the application object. SetSkin
 * later swaps the palette and records the skin's name, which gridBackground reads back. Hints pass
 * through eventFilter, which uses SplitHint to part caption from text and shows the result itself.
 */
#include "DmUI.KV.h"

#include <QLabel>

#include "KV.System.Strings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

TdmUIKV* dmUIKV = nullptr;

namespace {
// One row of the skin table; the name is both the key SetSkin searches for and the value
// SkinName() returns.
struct TSkin
{
    const char* name;
    QColor window;
    QColor base;
    QColor button;
    QColor highlight;
    QColor text;
    QColor alternate;
};

// One palette per skin of the theme list; the colours follow each skin's character.
const TSkin kSkins[] = {
    {"Office2007Green", QColor(0xE4, 0xEE, 0xDD), Qt::white, QColor(0xEC, 0xF3, 0xE6), QColor(0x4E, 0x8F, 0x3A),
     Qt::black, QColor(0xF3, 0xF8, 0xF0)},
    {"Office2007Blue", QColor(0xDB, 0xE7, 0xF5), Qt::white, QColor(0xE6, 0xEF, 0xFA), QColor(0x3C, 0x7F, 0xD1),
     Qt::black, QColor(0xF0, 0xF5, 0xFC)},
    {"Office2010Blue", QColor(0xCF, 0xDD, 0xEE), Qt::white, QColor(0xE3, 0xEC, 0xF7), QColor(0x2B, 0x5F, 0xA8),
     Qt::black, QColor(0xEE, 0xF3, 0xFA)},
    {"Office2010Black", QColor(0x4A, 0x4A, 0x4A), QColor(0x2E, 0x2E, 0x2E), QColor(0x5A, 0x5A, 0x5A),
     QColor(0xE0, 0x8A, 0x1E), QColor(0xF0, 0xF0, 0xF0), QColor(0x38, 0x38, 0x38)},
    {"Office2007Silver", QColor(0xE6, 0xE8, 0xEC), Qt::white, QColor(0xF0, 0xF1, 0xF4), QColor(0x6B, 0x7C, 0x93),
     Qt::black, QColor(0xF5, 0xF6, 0xF8)},
    {"Coffee", QColor(0xE8, 0xDE, 0xD1), QColor(0xFD, 0xFA, 0xF6), QColor(0xF0, 0xE8, 0xDD), QColor(0x8A, 0x5A, 0x35),
     Qt::black, QColor(0xF6, 0xF0, 0xE8)},
    {"Seven", QColor(0xF0, 0xF0, 0xF0), Qt::white, QColor(0xF4, 0xF4, 0xF4), QColor(0x33, 0x99, 0xFF), Qt::black,
     QColor(0xF7, 0xF7, 0xF7)},
};
// Index into kSkins, here "Office2010Blue". Inserting or reordering rows above it changes the
// default skin.
constexpr int kDefaultSkin = 2;

// Setting a role without a group sets it for every group, so the disabled colours must come last
// or they would be overwritten.
QPalette paletteOf(const TSkin& skin)
{
    QPalette palette(skin.button, skin.window);
    palette.setColor(QPalette::Window, skin.window);
    palette.setColor(QPalette::WindowText, skin.text);
    palette.setColor(QPalette::Base, skin.base);
    palette.setColor(QPalette::AlternateBase, skin.alternate);
    palette.setColor(QPalette::Button, skin.button);
    palette.setColor(QPalette::ButtonText, skin.text);
    palette.setColor(QPalette::Text, skin.text);
    palette.setColor(QPalette::Highlight, skin.highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    // The grey follows the text colour: the dark skin's 0xF0 text has lightness 240 and gets 0x90,
    // black text has 0 and gets 0x80.
    const QColor disabled = skin.text.lightness() > 128 ? QColor(0x90, 0x90, 0x90) : QColor(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return palette;
}

// Hints appear after 500 ms between controls.
class THintStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        // For this long after a hint closes, the next one appears without the wake-up delay.
        if (hint == SH_ToolTip_FallAsleepDelay)
            return 2000;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

TdmUIKV::TdmUIKV(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmUIKV"));
    // The application takes ownership of the proxy style, and the proxy of the Fusion style under
    // it, so neither is deleted here.
    QApplication::setStyle(new THintStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    SetSkin(QString::fromLatin1(kSkins[kDefaultSkin].name));
    // A filter on the application object sees the events of the other objects too, so no window
    // has to register for the hints.
    qApp->installEventFilter(this);
    dmUIKV = this;
}

TdmUIKV::~TdmUIKV()
{
    // The global is cleared only if it still points here, so destroying one controller cannot drop
    // another created after it.
    if (dmUIKV == this)
        dmUIKV = nullptr;
}

void TdmUIKV::GetImageFromImageList48x48(QLabel* imageToChange, int indexImageList) const
{
    if (!imageToChange)
        return;
    imageToChange->setAttribute(Qt::WA_TranslucentBackground);
    imageToChange->clear();
    imageToChange->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An index outside the list leaves the label empty, since the old picture is already cleared.
    if (indexImageList >= 0 && indexImageList < Img48x48.Count())
        imageToChange->setPixmap(Img48x48.Image(indexImageList));
}

QColor TdmUIKV::gridBackground() const
{
    // An exact comparison is enough because SetSkin stores the table's own spelling, not the
    // caller's.
    for (const TSkin& skin : kSkins)
        if (FSkinName == QLatin1String(skin.name))
            return skin.base;
    return Qt::white;
}

void TdmUIKV::SetSkin(const QString& skinName)
{
    // Stays the choice when no name matches, so there is a valid row to apply even for an empty or
    // unknown name.
    const TSkin* chosen = &kSkins[kDefaultSkin];
    for (const TSkin& skin : kSkins)
        if (KVString::Equals(QString::fromLatin1(skin.name), skinName))
            chosen = &skin;
    FSkinName = QString::fromLatin1(chosen->name);
    QApplication::setPalette(paletteOf(*chosen));
}

TdmUIKV::THint TdmUIKV::SplitHint(const QString& hint)
{
    // A hint without "|" is one plain line, even when it holds a "(" (a shortcut note).
    const int bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), hint};
    // Only the first bar divides: "Salvar|Grava|fecha" gives the caption "Salvar" and the text
    // "Grava|fecha".
    QString text = hint.mid(bar + 1);
    text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    return {hint.left(bar), text};
}

bool TdmUIKV::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Objects that are not widgets, empty hints and hints Qt takes for rich text keep the standard
    // handling.
    if (!widget || widget->toolTip().isEmpty() || Qt::mightBeRichText(widget->toolTip()))
        return QObject::eventFilter(watched, event);
    const THint hint = SplitHint(widget->toolTip());
    // Escaped before any tag is added, so a "<" or "&" in the hint shows as typed; only the tags
    // added below act as markup.
    QString html = hint.Text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    if (!hint.Caption.isEmpty())
        html = QStringLiteral("<b>") + hint.Caption.toHtmlEscaped() + QStringLiteral("</b><br>") + html;
    // The empty rectangle ties the hint to no particular area of the widget; it stays up for at
    // most 7000 ms.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QStringLiteral("<qt>%1</qt>").arg(html), widget,
                       QRect(), 7000);
    // Ends the event here, otherwise the widget would go on to show its raw hint text.
    return true;
}
