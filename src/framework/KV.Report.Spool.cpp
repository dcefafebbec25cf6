/*
 * Stores each report page as two 32-bit sizes followed by a zlib record, and finds it again by its
 * offset. AddPage encodes, compresses, appends and flushes a page before noting where it starts;
 * reading seeks there, checks the sizes against the known end, expands and decodes. ReadPage
 * shares one file handle and codec under a lock, whereas each TKVReportSpoolReader has its own
 * handle, codec and copy of the offsets. A reader borrows the spool, which must outlive it.
 */
#include "KV.Report.Spool.h"

#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"

#include <QDir>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {
// A point is 1/72 inch and an inch 25.4 mm, so a width of 210 mm is about 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

[[noreturn]] void WriteFailed(const QString& detail)
{
    throw EKVFileError(QStringLiteral("Não foi possível gravar as páginas do relatório na pasta temporária: ") + detail);
}
} // namespace

// Each flag tells whether its stream was initialised, which happens on first use: a codec that
// only writes never sets up the inflate side, and the destructor ends just what was started.
struct TKVSpoolCodec::TStreams
{
    z_stream Deflate{};
    z_stream Inflate{};
    bool Deflating = false;
    bool Inflating = false;
};

TKVSpoolCodec::TKVSpoolCodec() : FStreams(std::make_unique<TStreams>()) {}

TKVSpoolCodec::~TKVSpoolCodec()
{
    if (FStreams->Deflating)
        deflateEnd(&FStreams->Deflate);
    if (FStreams->Inflating)
        inflateEnd(&FStreams->Inflate);
}

const QByteArray& TKVSpoolCodec::Compress(const QByteArray& raw)
{
    z_stream& z = FStreams->Deflate;
    if (!FStreams->Deflating) {
        // The fastest level: a page is written once and read a few times.
        if (deflateInit(&z, 1) != Z_OK)
            WriteFailed(QStringLiteral("compactação indisponível"));
        FStreams->Deflating = true;
    } else {
        // Keeps the stream's buffers but clears its state and totals, so total_out below counts
        // this page alone.
        deflateReset(&z);
    }
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // end the stream. It needs an initialised stream, hence its place after deflateInit.
    FOut.resize(qsizetype(deflateBound(&z, uLong(raw.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(FOut.data());
    z.avail_out = uInt(FOut.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        WriteFailed(QStringLiteral("falha na compactação"));
    FOut.resize(qsizetype(z.total_out));
    return FOut;
}

const QByteArray& TKVSpoolCodec::Expand(const QByteArray& compressed, quint32 rawSize)
{
    // No page comes near this; a larger size is a damaged record, not a reason to allocate.
    constexpr quint32 kMaxPage = 64u << 20;
    if (rawSize > kMaxPage)
        throw EKVFileError(QStringLiteral("As páginas do relatório estão danificadas."));
    z_stream& z = FStreams->Inflate;
    if (!FStreams->Inflating) {
        if (inflateInit(&z) != Z_OK)
            throw EKVFileError(QStringLiteral("As páginas do relatório estão danificadas."));
        FStreams->Inflating = true;
    } else {
        inflateReset(&z);
    }
    FOut.resize(qsizetype(rawSize));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(FOut.data());
    z.avail_out = uInt(FOut.size());
    // The size must match exactly: a record that expands to more cannot reach the stream's end in
    // this buffer, and one that expands to less fails the total_out test.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != rawSize)
        throw EKVFileError(QStringLiteral("As páginas do relatório estão danificadas."));
    return FOut;
}

// The name must keep matching the first pattern in Sobras: host, process id, then the six
// characters that replace XXXXXX.
TKVReportSpool::TKVReportSpool()
    : FFile(std::make_unique<QTemporaryFile>(TKVArquivoSeguro::PastaPrivada() + QStringLiteral("/relatorio-")
                                             + TKVArquivoSeguro::Maquina() + QLatin1Char('-')
                                             + QString::number(::getpid()) + QStringLiteral("-XXXXXX.paginas")))
{
    if (!FFile->open())
        WriteFailed(KVMotivo::DoArquivo(*FFile, errno));
    // The real name is known only once the temporary file is open.
    FRead.setFileName(FFile->fileName());
}

bool TKVReportSpool::EhSpool(const QString& arquivo)
{
    // Each page is a record: its compressed size and its size (two 32-bit numbers), then a zlib
    // stream of the fastest level; the first one says the file is a spool.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inicio = f.read(10);
    if (inicio.size() < 10)
        return false;
    quint32 sizes[2] = {0, 0};
    std::memcpy(sizes, inicio.constData(), sizeof sizes);
    // The record must be longer than its two header bytes and fit in the file after the 8 bytes of
    // sizes, so the shortest file that passes has 11 bytes. The sum is made in 64 bits so that a
    // huge size cannot wrap round.
    return sizes[0] > 2 && qint64(sizes[0]) + 8 <= f.size() && sizes[1] > 0 && quint8(inicio.at(8)) == 0x78
           && quint8(inicio.at(9)) == 0x01;
}

QList<TKVArquivoSeguro::TSobra> TKVReportSpool::Sobras()
{
    // A spool of before carries no process id: it is taken once its content proves it a spool (and
    // nothing holds it open); an empty one, or anything else, stays.
    return {QRegularExpression(QStringLiteral("^relatorio-(?<host>") + TKVArquivoSeguro::PadraoMaquina()
                               + QStringLiteral(")-(?<pid>\\d{1,10})-[A-Za-z0-9]{6}\\.paginas$")),
        {QRegularExpression(QStringLiteral("^relatorio-[A-Za-z0-9]{6}\\.paginas$")), &EhSpool}};
}

TKVReportSpool::~TKVReportSpool() { FRead.close(); }

QString TKVReportSpool::FileName() const { return FFile->fileName(); }

double TKVReportSpool::PageWidth() const { return FSetup.WidthMm() * kPointsPerMm; }

double TKVReportSpool::PageHeight() const { return FSetup.HeightMm() * kPointsPerMm; }

// The pointer leads into FGrids, so do not keep it across a SetTableGrid call.
const TKVReportTableGrid* TKVReportSpool::TableGrid(int section) const
{
    const auto found = FGrids.constFind(section);
    return found == FGrids.constEnd() ? nullptr : &*found;
}

// An id already present returns its index, and the new image and text are ignored. The three lists
// grow together, so one index serves them all.
int TKVReportSpool::AddImage(const QString& id, const QImage& image, const QString& text)
{
    const int index = FImageIds.indexOf(id);
    if (index >= 0)
        return index;
    FImageIds << id;
    FImages << image;
    FImageTexts << text;
    return static_cast<int>(FImages.size()) - 1;
}

quint16 TKVReportSpool::AddFormat(const QString& picture)
{
    qsizetype index = FFormats.indexOf(picture);
    if (index < 0) {
        FFormats << picture;
        index = FFormats.size() - 1;
    }
    // Values start at 1 because 0 means no format; the cap is the largest quint16.
    return static_cast<quint16>(qMin<qsizetype>(index + 1, 65535));
}

// The record is a reference into FWriteCodec's buffer, so it must be written before the next
// Compress call.
void TKVReportSpool::AddPage(const TKVReportPage& page)
{
    FRaw.resize(0);
    page.EncodeInto(FRaw);
    const QByteArray& record = FWriteCodec.Compress(FRaw);
    const quint32 sizes[2] = {static_cast<quint32>(record.size()), static_cast<quint32>(FRaw.size())};
    // Without the flush, bytes could stay in FFile's buffer, where FRead and the readers, which
    // open the file by name, would not see them.
    if (FFile->write(reinterpret_cast<const char*>(sizes), sizeof sizes) != qint64(sizeof sizes)
        || FFile->write(record) != record.size() || !FFile->flush())
        WriteFailed(KVMotivo::DoArquivo(*FFile, errno));
    // Offsets move only after the write succeeded, so a failed page is never counted. Records of
    // 500 and 300 bytes start at 0 and 508, and FEnd becomes 816.
    FOffsets.push_back(FEnd);
    FEnd += qint64(sizeof sizes) + record.size();
    // Relies on the offset having been added above: PageCount() already includes this page.
    const int index = PageCount() - 1;
    for (const TKVPageOutline& entry : page.Outline)
        FOutline << TKVReportOutlineEntry{entry.Caption, index, entry.Y};
}

TKVReportPage TKVReportSpool::ReadFrom(QFile& file, qint64 offset, qint64 end, TKVSpoolCodec& codec)
{
    quint32 sizes[2] = {0, 0};
    // The sizes are read in the order and byte order AddPage wrote them. Checking against end
    // comes before the record is read, so a damaged size asks for nothing beyond the known pages.
    if (!file.seek(offset) || file.read(reinterpret_cast<char*>(sizes), sizeof sizes) != qint64(sizeof sizes)
        || offset + qint64(sizeof sizes) + sizes[0] > end)
        throw EKVFileError(QStringLiteral("Não foi possível ler as páginas do relatório: ") + file.errorString());
    const QByteArray record = file.read(sizes[0]);
    if (record.size() != qsizetype(sizes[0]))
        throw EKVFileError(QStringLiteral("Não foi possível ler as páginas do relatório: ") + file.errorString());
    return TKVReportPage::Decode(codec.Expand(record, sizes[1]));
}

TKVReportPage TKVReportSpool::ReadPage(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EKVException(QStringLiteral("Página %1 inexistente no relatório.").arg(index + 1));
    // Held until the page is decoded, since the file position and FReadCodec's output buffer are
    // both shared.
    QMutexLocker lock(&FReadLock);
    if (!FRead.isOpen() && !FRead.open(QIODevice::ReadOnly))
        throw EKVFileError(QStringLiteral("Não foi possível ler as páginas do relatório: ") + FRead.errorString());
    return ReadFrom(FRead, FOffsets[static_cast<size_t>(index)], FEnd, FReadCodec);
}

TKVReportPageContext TKVReportSpool::Context(int index) const
{
    TKVReportPageContext context;
    context.Page = index + 1;
    // The total stays 0 while pages are still being added, as the final count is not known yet.
    context.TotalPages = FComplete ? PageCount() : 0;
    context.Stamp = FStamp;
    return context;
}

std::unique_ptr<TKVReportSpoolReader> TKVReportSpool::OpenReader() const
{
    return std::make_unique<TKVReportSpoolReader>(*this);
}

// The offsets and end are copied, so pages added to the spool afterwards are not visible to this
// reader.
TKVReportSpoolReader::TKVReportSpoolReader(const TKVReportSpool& spool)
    : FSpool(spool), FOffsets(spool.FOffsets), FEnd(spool.FEnd), FFile(spool.FileName())
{
    if (!FFile.open(QIODevice::ReadOnly))
        throw EKVFileError(QStringLiteral("Não foi possível ler as páginas do relatório: ") + FFile.errorString());
}

TKVReportPage TKVReportSpoolReader::ReadPage(int index)
{
    if (index < 0 || index >= PageCount())
        throw EKVException(QStringLiteral("Página %1 inexistente no relatório.").arg(index + 1));
    // No lock is taken, because the handle and codec belong to this reader; use one reader per
    // thread.
    return TKVReportSpool::ReadFrom(FFile, FOffsets[static_cast<size_t>(index)], FEnd, FCodec);
}

TKVReportPageContext TKVReportSpoolReader::Context(int index) const
{
    TKVReportPageContext context;
    context.Page = index + 1;
    context.TotalPages = FSpool.Complete() ? PageCount() : 0;
    context.Stamp = FSpool.Stamp();
    return context;
}
