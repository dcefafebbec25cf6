#include "KV.UI.h"

#include "KV.ScreenImages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableView>

QColor TKVColors::WarningAlert() { return QApplication::palette().color(QPalette::ToolTipBase); }

int TKVUI::GetWidthString(const QString& value)
{
    QLabel label(value);
    label.adjustSize();
    return QFontMetrics(label.font()).horizontalAdvance(value);
}

int TKVUI::GetWidthString(int value) { return GetWidthString(QString(qMax(0, value), QLatin1Char('0'))) + 15; }

void TKVUI::FocusNextRow(QTableView* grid)
{
    if (!grid || !grid->model())
        return;
    const QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    // An open editor is a child of the viewport that holds the focus.
    const QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && focus != grid->viewport() && grid->viewport()->isAncestorOf(focus);
    QModelIndex next;
    if (current.row() < model->rowCount(current.parent()) - 1) {
        next = model->index(current.row() + 1, current.column(), current.parent());
    } else {
        // The next visible column in display order, from the first row.
        const QHeaderView* header = grid->horizontalHeader();
        for (int visual = header->visualIndex(current.column()) + 1; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical)) {
                next = model->index(0, logical, current.parent());
                break;
            }
        }
    }
    if (!next.isValid())
        return;
    grid->setCurrentIndex(next);
    if (editing)
        grid->edit(next);
}

QString TKVUI::HtmlLineBreaks(const QString& msg)
{
    QString html = msg;
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br />"));
    return html;
}

QFrame* TKVUI::ShowMessageAlert(const QString& msg, QWidget* parent, int height)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("MessageAlert"));
    band->setFrameShape(QFrame::NoFrame);
    band->setFixedHeight(height == 0 ? 40 : height);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, TKVColors::WarningAlert());
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    band->setPalette(palette);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    auto* picture = new QLabel(band);
    picture->setObjectName(QStringLiteral("imgWarning"));
    picture->setPixmap(KVScreenImage(QStringLiteral("KV_WARNING32"), 32));
    picture->setFocusPolicy(Qt::NoFocus);
    row->addWidget(picture);
    row->addSpacing(5);
    auto* label = new QLabel(band);
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(HtmlLineBreaks(msg));
    row->addWidget(label, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(parent ? parent->layout() : nullptr)) {
        box->insertWidget(0, band);
    } else if (parent) {
        band->setGeometry(0, 0, parent->width(), band->height());
        band->show();
    }
    return band;
}
