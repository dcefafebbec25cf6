#pragma once

#include "KV.Data.Field.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KVTestPrint.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>

namespace kvreport {

// A table of text columns filled from rows of values.
inline std::unique_ptr<TKVMemTable> Table(const QStringList& columns, const QList<QVariantList>& rows)
{
    auto table = std::make_unique<TKVMemTable>();
    for (const QString& column : columns)
        table->AddField(column, QMetaType(QMetaType::QString), 255);
    for (const QVariantList& values : rows) {
        const int row = table->Append();
        for (int c = 0; c < values.size(); ++c)
            table->SetValue(row, c, values.at(c));
    }
    return table;
}

// Each page of a prepared store as its text lines.
inline QList<QStringList> PageTexts(const TKVReportSpool& spool)
{
    QList<QStringList> pages;
    for (int i = 0; i < spool.PageCount(); ++i)
        pages << spool.ReadPage(i).TextLines(spool.Context(i));
    return pages;
}

// All pages in one text: "=== Página N ===" before each page's lines.
inline QString Dump(const TKVReportSpool& spool)
{
    QString text;
    const QList<QStringList> pages = PageTexts(spool);
    for (int i = 0; i < pages.size(); ++i) {
        text += QStringLiteral("=== Página %1 ===\n").arg(i + 1);
        for (const QString& line : pages.at(i))
            text += line + QLatin1Char('\n');
    }
    return text;
}

// The checked-in expected text of a report; KV_REGENERATE_GOLDEN=1 rewrites it from actual for
// review with git diff.
inline QString Golden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(KV_TEST_DATA_DIR "/report/") + name;
    if (qEnvironmentVariableIsSet("KV_REGENERATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(KV_TEST_DATA_DIR "/report"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(actual.toUtf8());
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing golden file %1)").arg(path);
    return QString::fromUtf8(in.readAll());
}

// pdfinfo's page count and pdftotext's text of a PDF file (poppler-utils).
struct TPdfText
{
    int pages = -1;
    QString text;
};

inline TPdfText ReadPdf(const QString& path)
{
    TPdfText result;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return result;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            result.pages = line.mid(6).trimmed().toInt();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (text.waitForFinished(60000) && text.exitCode() == 0)
        result.text = QString::fromUtf8(text.readAllStandardOutput());
    return result;
}

inline QDateTime PinnedNow() { return QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)); }

} // namespace kvreport
