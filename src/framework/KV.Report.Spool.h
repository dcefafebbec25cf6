#pragma once

#include "KV.IO.Seguro.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Page.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class QTemporaryFile;

// An entry of the preview's outline: a caption and the page (0-based) it points at.
struct TKVReportOutlineEntry
{
    QString Caption;
    int Page = 0;
    float Y = 0;
};

class TKVReportSpoolReader;

// Compresses and expands page records with one zlib stream each, reset between pages: a
// stream made and freed per page costs more than the page (its buffers go back to the system).
class TKVSpoolCodec
{
public:
    TKVSpoolCodec();
    ~TKVSpoolCodec();
    TKVSpoolCodec(const TKVSpoolCodec&) = delete;
    TKVSpoolCodec& operator=(const TKVSpoolCodec&) = delete;

    // The compressed record, valid until the next call.
    const QByteArray& Compress(const QByteArray& raw);
    // The record expanded to rawSize bytes, valid until the next call; throws EKVFileError.
    const QByteArray& Expand(const QByteArray& compressed, quint32 rawSize);

private:
    struct TStreams;
    std::unique_ptr<TStreams> FStreams;
    QByteArray FOut;
};

// The page store of one prepared report: each page is one zlib-compressed record appended
// to a temporary file in the user's private folder; only the records' offsets (8 bytes a
// page) and the page set-up stay in memory, so a report of any length holds one page at a
// time. The file is removed with the store. Written on one thread; pages are read back on
// that thread (ReadPage) or through readers of their own on any thread once it is complete.
class TKVReportSpool
{
public:
    // Throws EKVFileError when the temporary file cannot be made.
    TKVReportSpool();
    ~TKVReportSpool();
    TKVReportSpool(const TKVReportSpool&) = delete;
    TKVReportSpool& operator=(const TKVReportSpool&) = delete;
    // The spools that killed runs left in the private folder.
    static QList<TKVArquivoSeguro::TSobra> Sobras();
    // The file holds the pages of a report.
    static bool EhSpool(const QString& arquivo);

    void SetPageSetup(const TKVReportPageSetup& setup) { FSetup = setup; }
    const TKVReportPageSetup& PageSetup() const { return FSetup; }
    double PageWidth() const;    // points
    double PageHeight() const;
    void SetStamp(const QDateTime& stamp) { FStamp = stamp; }
    const QDateTime& Stamp() const { return FStamp; }
    void SetTitle(const QString& title) { FTitle = title; }
    const QString& Title() const { return FTitle; }

    // Images drawn by the pages, by index; one QImage each, so a PDF embeds it once. The text
    // stands for the picture in a table export.
    int AddImage(const QString& id, const QImage& image, const QString& text = QString());
    int ImageIndex(const QString& id) const { return FImageIds.indexOf(id); }
    const QVector<QImage>& Images() const { return FImages; }
    const QStringList& ImageIds() const { return FImageIds; }
    const QStringList& ImageTexts() const { return FImageTexts; }

    // The number formats of the cells (TKVPageCell::Format): the value a cell refers to the
    // picture by, 1 for the first.
    quint16 AddFormat(const QString& picture);
    // The picture of a cell's Format value; empty for none.
    QString Format(quint16 value) const { return value > 0 ? FFormats.value(value - 1) : QString(); }

    // The columns of a section for the table exports (section -1: the page header), made from
    // the positions of its bands' items when the preparation starts.
    void SetTableGrid(int section, const TKVReportTableGrid& grid) { FGrids.insert(section, grid); }
    // Null when the section has none.
    const TKVReportTableGrid* TableGrid(int section) const;
    const QHash<int, TKVReportTableGrid>& TableGrids() const { return FGrids; }

    // Appends a page; throws EKVFileError when the disk refuses it.
    void AddPage(const TKVReportPage& page);
    void SetComplete() { FComplete = true; }
    bool Complete() const { return FComplete; }
    int PageCount() const { return static_cast<int>(FOffsets.size()); }
    const QVector<TKVReportOutlineEntry>& Outline() const { return FOutline; }

    // Page index (0-based), decoded; throws EKVFileError.
    TKVReportPage ReadPage(int index) const;
    // A reader with a file handle of its own, for a worker thread.
    std::unique_ptr<TKVReportSpoolReader> OpenReader() const;
    TKVReportPageContext Context(int index) const;

    QString FileName() const;
    qint64 FileSize() const { return FEnd; }

private:
    friend class TKVReportSpoolReader;
    static TKVReportPage ReadFrom(QFile& file, qint64 offset, qint64 end, TKVSpoolCodec& codec);

    TKVReportPageSetup FSetup;
    QDateTime FStamp;
    QString FTitle;
    QVector<QImage> FImages;
    QStringList FImageIds;
    QStringList FImageTexts;
    QStringList FFormats;
    QHash<int, TKVReportTableGrid> FGrids;
    std::unique_ptr<QTemporaryFile> FFile;
    TKVSpoolCodec FWriteCodec;
    QByteArray FRaw;
    mutable TKVSpoolCodec FReadCodec;
    mutable QFile FRead;
    mutable QMutex FReadLock;
    std::vector<qint64> FOffsets;
    qint64 FEnd = 0;
    QVector<TKVReportOutlineEntry> FOutline;
    bool FComplete = false;
};

// Reads the pages of a complete store on any thread.
class TKVReportSpoolReader
{
public:
    explicit TKVReportSpoolReader(const TKVReportSpool& spool);
    int PageCount() const { return static_cast<int>(FOffsets.size()); }
    TKVReportPage ReadPage(int index);
    TKVReportPageContext Context(int index) const;
    const TKVReportSpool& Spool() const { return FSpool; }

private:
    const TKVReportSpool& FSpool;
    std::vector<qint64> FOffsets;
    qint64 FEnd;
    QFile FFile;
    TKVSpoolCodec FCodec;
};
