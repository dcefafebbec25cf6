/*
 * Compresses and expands single files, unpacks zip archives, and gives the file, folder and path
 * helpers behind TKVFile, TKVDirectory and TKVPath. FileZip and FileUnZip stream through zlib,
 * FileUnZipFolder walks an archive's central directory, and these, like Copy, write through a
 * TKVSaveFile: Abrir first, then Gravar per block, then Concluir, so leaving early by return or
 * exception means the target is not replaced. The compression and zip helpers report trouble by
 * throwing, which the public methods turn into EKVFileError with a Portuguese message; most of the
 * other file and folder methods answer with false, an empty value or -1. The path methods mostly
 * work on the text alone, with '/' as the separator, and no state is kept between calls.
 */
#include "KV.IO.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <vector>
#include <zlib.h>

#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"
#include "KV.System.Strings.h"

namespace {

// Also sets how often a cancel request is noticed, since the flag is read once per input block.
constexpr qint64 kBufferSize = 64 * 1024;
const QString kCrLf = QStringLiteral("\r\n");

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString notFound(const QString& fileName)
{
    return QStringLiteral("O arquivo ") + quoted(fileName) + QStringLiteral(" não foi encontrado!");
}

// "<what> \"file\".\r\n<class> \r\n<message>"
QString wrapped(const QString& what, const QString& fileName, const EKVException& cause)
{
    return what + quoted(fileName) + QLatin1Char('.') + kCrLf + cause.className() + QLatin1Char(' ') +
           kCrLf + cause.message();
}

[[noreturn]] void fileError(const QString& text, const QFileDevice& file)
{
    throw EKVFileError(text + QStringLiteral(" (") + KVMotivo::DoArquivo(file) + QLatin1Char(')'));
}

// Overload resolution picks this one when the static type is TKVSaveFile, so the message carries
// the reason that class recorded at the first failed write. Passing the same object as a
// QFileDevice would select the overload above and lose it.
[[noreturn]] void fileError(const QString& text, const TKVSaveFile& file)
{
    throw EKVFileError(text + QStringLiteral(" (") + file.Motivo() + QLatin1Char(')'));
}

// zlib leaves msg null for many errors, so the generic text for the code stands in for it.
QString zlibText(const z_stream& zs, int code)
{
    return QString::fromLatin1(zs.msg ? zs.msg : zError(code));
}

void writeAll(TKVSaveFile& out, const unsigned char* data, qint64 size)
{
    if (!out.Gravar(reinterpret_cast<const char*>(data), size))
        fileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(out.NomeFinal()), out);
}

// Frees zlib's internal state on each way out, exceptions and cancellation included. It holds a
// reference, so it must be declared after its z_stream and only once the init call has succeeded.
struct DeflateGuard {
    z_stream& zs;
    ~DeflateGuard() { deflateEnd(&zs); }
};
struct InflateGuard {
    z_stream& zs;
    ~InflateGuard() { inflateEnd(&zs); }
};

// A null pointer means that the caller offers no way to cancel.
bool canceled(const std::atomic_bool* cancel) { return cancel && cancel->load(); }

// False when cancelled (the target untouched: the save file is never committed).
bool compressFile(const QString& source, const QString& target, const std::atomic_bool* cancel)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(source), in);
    // The target is replaced only after the whole stream was written; it holds the register,
    // so it gets the database's mode, not the umask's.
    TKVSaveFile out(target);
    if (!out.Abrir(TKVArquivoSeguro::PermissoesPrivadas(source)))
        fileError(QStringLiteral("Não foi possível criar o arquivo \"%1\"").arg(target), out);

    z_stream zs{};
    // Window bits of 15 give a stream with the zlib header and checksum, which expandFile expects;
    // it is not a gzip file or a zip archive. Level 9 trades speed for the smallest output.
    int rc = deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        throw EKVFileError(QStringLiteral("Erro ao iniciar a compactação: ") + zlibText(zs, rc));
    DeflateGuard guard{zs};
    std::vector<unsigned char> inBuf(kBufferSize), outBuf(kBufferSize);
    bool finished = false;
    while (!finished) {
        if (canceled(cancel))
            return false;
        const qint64 n = in.read(reinterpret_cast<char*>(inBuf.data()), kBufferSize);
        if (n < 0)
            fileError(QStringLiteral("Não foi possível ler o arquivo \"%1\"").arg(source), in);
        // An empty read marks the end of the source and asks deflate to finish. An empty source
        // therefore still yields a short valid stream, because the first pass already runs with
        // Z_FINISH.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = inBuf.data();
        zs.avail_in = uInt(n);
        // A completely filled output buffer means deflate may hold more, so it is called again
        // before the next read. With 60000 bytes left free in the 65536, 5536 are written and the
        // loop ends. A repeat call that finds nothing to do returns Z_BUF_ERROR, which is harmless
        // and so is not tested for.
        do {
            zs.next_out = outBuf.data();
            zs.avail_out = uInt(kBufferSize);
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR)
                throw EKVFileError(QStringLiteral("Erro na compactação: ") + zlibText(zs, rc));
            writeAll(out, outBuf.data(), kBufferSize - zs.avail_out);
        } while (zs.avail_out == 0);
        // Z_STREAM_END comes only after Z_FINISH, once the trailer has been written out; until
        // then the outer loop goes on reading.
        finished = rc == Z_STREAM_END;
    }
    if (!out.Concluir())
        fileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(target), out);
    return true;
}

bool expandFile(const QString& source, const QString& target, const std::atomic_bool* cancel)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(source), in);
    // Written beside the target and renamed over it only when the stream ended intact, with
    // the mode of the file it replaces (owner-only for a new one).
    TKVSaveFile out(target);
    if (!out.Abrir(TKVArquivoSeguro::PermissoesPrivadas(target)))
        fileError(QStringLiteral("Não foi possível criar o arquivo \"%1\"").arg(target), out);

    z_stream zs{};
    int rc = inflateInit2(&zs, 15);
    if (rc != Z_OK)
        throw EKVFileError(QStringLiteral("Erro ao iniciar a descompactação: ") + zlibText(zs, rc));
    InflateGuard guard{zs};
    // A database expands to about eight times its backup: its writes go in larger blocks.
    constexpr qint64 kSaida = 16 * kBufferSize;
    std::vector<unsigned char> inBuf(kBufferSize), outBuf(kSaida);
    rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (canceled(cancel))
            return false;
        const qint64 n = in.read(reinterpret_cast<char*>(inBuf.data()), kBufferSize);
        if (n < 0)
            fileError(QStringLiteral("Não foi possível ler o arquivo \"%1\"").arg(source), in);
        // The source ran out before inflate saw the end of the stream, as with a truncated backup
        // or an empty file. Without this check the loop would never end.
        if (n == 0)
            throw EKVFileError(QStringLiteral("O arquivo compactado está incompleto."));
        zs.next_in = inBuf.data();
        zs.avail_in = uInt(n);
        do {
            zs.next_out = outBuf.data();
            zs.avail_out = uInt(kSaida);
            rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR is left out on purpose: it appears when the previous call used up the
            // input while exactly filling the output, and only means that the next block is
            // needed.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                throw EKVFileError(QStringLiteral("O arquivo compactado está danificado: ") + zlibText(zs, rc));
            writeAll(out, outBuf.data(), kSaida - zs.avail_out);
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
    }
    // Bytes may remain in the input buffer or still unread in the file, so both are checked. This
    // comes before Concluir, so a source with anything appended leaves the target as it was.
    if (zs.avail_in > 0 || !in.atEnd())
        throw EKVFileError(QStringLiteral("O arquivo compactado tem dados após o fim do fluxo."));
    if (!out.Concluir())
        fileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(target), out);
    return true;
}

// ---- zip archives ------------------------------------------------------------------------

quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// in a signed int. The bytes 50 4B 03 04 give 0x04034B50, the local header signature tested in
// extractEntry.
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

// Carries no reason: whatever goes wrong in an archive ends in the single message of
// FileUnZipFolder. It does not derive from EKVException, so a new caller of these helpers must
// catch it by its own type.
struct ZipFailure {};

// Returns exactly size bytes or throws, so callers can index the header fields they asked for
// without checking the length again.
QByteArray readAt(QFile& f, qint64 pos, qint64 size)
{
    if (!f.seek(pos))
        throw ZipFailure{};
    QByteArray data = f.read(size);
    if (data.size() != size)
        throw ZipFailure{};
    return data;
}

// An entry name made safe: relative, "/" separators, no "." or ".." steps.
QString safeEntryName(const QByteArray& raw, bool utf8)
{
    // The archive's flag bit 0x800 says that the name is UTF-8; without it each byte is taken as
    // one Latin-1 character.
    QString name = utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
    // Must precede the checks below, so that a name such as "..\x" is split into steps and refused
    // like "../x". Whole steps are compared, so "a..b" passes.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        throw ZipFailure{};
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String("..") || part == QLatin1String("."))
            throw ZipFailure{};
    return name;
}

// Sizes and checksum come from the central directory, not the local header, because an archive
// written as a stream may leave them zero there and put them after the data.
void extractEntry(QFile& zip, qint64 localOffset, quint16 method, quint32 compSize, quint32 size,
                  quint32 crc, const QString& target)
{
    const QByteArray local = readAt(zip, localOffset, 30);
    const auto* lp = reinterpret_cast<const uchar*>(local.constData());
    if (le32(lp) != 0x04034b50)
        throw ZipFailure{};
    // The name and extra lengths are read again from the local header, as its extra field may
    // differ in length from the central one. With an offset of 0, a name of 8 bytes and no extra
    // field, the data starts at 38.
    const qint64 dataPos = localOffset + 30 + le16(lp + 26) + le16(lp + 28);
    if (!zip.seek(dataPos))
        throw ZipFailure{};
    // Beside its name until whole; a killed run's partial file is the program's, and goes.
    TKVSaveFile out(target, false);
    if (!out.Abrir(TKVSaveFile::ModoDoArquivo(target)))
        throw ZipFailure{};
    uLong sum = crc32(0, nullptr, 0);
    qint64 left = compSize, written = 0;
    std::vector<unsigned char> inBuf(kBufferSize), outBuf(kBufferSize);
    z_stream zs{};
    // Negative window bits select raw deflate, as zip entries have no zlib header. For a stored
    // entry zs stays zeroed, and inflateEnd in the guard then just returns an error code that is
    // ignored.
    if (method == 8 && inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        throw ZipFailure{};
    InflateGuard guard{zs};
    int rc = Z_OK;
    while (left > 0 && rc != Z_STREAM_END) {
        // The read is capped at what is left of this entry, so it cannot run into the next header:
        // 100000 compressed bytes are read as 65536 and then 34464.
        const qint64 n = zip.read(reinterpret_cast<char*>(inBuf.data()), qMin(left, kBufferSize));
        if (n <= 0)
            throw ZipFailure{};
        left -= n;
        if (method == 0) {
            // The checksum covers the uncompressed bytes; for a stored entry those are the bytes
            // just read.
            sum = crc32(sum, inBuf.data(), uInt(n));
            written += n;
            if (!out.Gravar(reinterpret_cast<const char*>(inBuf.data()), n))
                throw ZipFailure{};
            continue;
        }
        zs.next_in = inBuf.data();
        zs.avail_in = uInt(n);
        do {
            zs.next_out = outBuf.data();
            zs.avail_out = uInt(kBufferSize);
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw ZipFailure{};
            const qint64 got = kBufferSize - zs.avail_out;
            sum = crc32(sum, outBuf.data(), uInt(got));
            written += got;
            if (got > 0 && !out.Gravar(reinterpret_cast<const char*>(outBuf.data()), got))
                throw ZipFailure{};
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
    }
    // The order matters: Concluir is evaluated last, so the file gets its final name only after
    // the stream end, the length and the checksum all agree. An empty stored entry skips the loop
    // and passes with length 0 and checksum 0.
    if ((method == 8 && rc != Z_STREAM_END) || written != qint64(size) || sum != crc || !out.Concluir())
        throw ZipFailure{};
}

void unzipFolder(const QString& zipName, const QString& folder)
{
    QFile zip(zipName);
    if (!zip.open(QIODevice::ReadOnly))
        throw ZipFailure{};
    const qint64 fileSize = zip.size();
    // The end record has 22 fixed bytes and may be followed by a comment of up to 65535, so it
    // must start within this tail.
    const qint64 tailSize = qMin<qint64>(fileSize, 22 + 65535);
    if (tailSize < 22)
        throw ZipFailure{};
    const QByteArray tail = readAt(zip, fileSize - tailSize, tailSize);
    const auto* tp = reinterpret_cast<const uchar*>(tail.constData());
    qint64 eocd = -1;
    // Searches backwards from the last place where the record fits. In a 1000-byte archive without
    // a comment, i starts at 978 and matches at once; a 10-byte comment puts the record at 968.
    for (qint64 i = tailSize - 22; i >= 0; --i)
        if (le32(tp + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        throw ZipFailure{};
    const quint16 entries = le16(tp + eocd + 10);
    const quint32 cdSize = le32(tp + eocd + 12), cdOffset = le32(tp + eocd + 16);
    // The sum is made in 64 bits, so a large offset plus size cannot wrap round and pass as small.
    if (cdOffset == 0xFFFFFFFFu || qint64(cdOffset) + cdSize > fileSize)
        throw ZipFailure{}; // zip64 archives are not read
    const QByteArray cd = readAt(zip, cdOffset, cdSize);
    const auto* cp = reinterpret_cast<const uchar*>(cd.constData());
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral(".")))
        throw ZipFailure{};
    qint64 pos = 0;
    for (int e = 0; e < entries; ++e) {
        // The fixed 46 bytes must lie inside the directory before any field is read; the variable
        // name is checked separately once its length is known.
        if (pos + 46 > cd.size() || le32(cp + pos) != 0x02014b50)
            throw ZipFailure{};
        const uchar* h = cp + pos;
        const quint16 flags = le16(h + 8), method = le16(h + 10);
        const quint32 crc = le32(h + 16), compSize = le32(h + 20), size = le32(h + 24);
        const quint16 nameLen = le16(h + 28), extraLen = le16(h + 30), commentLen = le16(h + 32);
        const quint32 localOffset = le32(h + 42);
        if (pos + 46 + nameLen > cd.size())
            throw ZipFailure{};
        const QString name = safeEntryName(QByteArray(reinterpret_cast<const char*>(h + 46), nameLen),
                                           (flags & 0x800) != 0);
        // Moved forward before the continue statements below, so that skipped entries also lead to
        // the next header. A 5-byte name with 24 extra bytes and no comment advances by 75.
        pos += 46 + nameLen + extraLen + commentLen;
        if (name.isEmpty())
            continue;
        if (name.endsWith(QLatin1Char('/'))) {
            if (!root.mkpath(name))
                throw ZipFailure{};
            continue;
        }
        // Tested before the target is touched, but entries extracted earlier in the loop stay on
        // disk when a later one fails.
        if ((flags & 1) || (method != 0 && method != 8))
            throw ZipFailure{}; // encrypted or an unknown method
        const QString target = root.filePath(name);
        // An archive need not list its folders, or may list them after their files, so the parents
        // are created here for each file.
        if (!QDir().mkpath(QFileInfo(target).path()))
            throw ZipFailure{};
        extractEntry(zip, localOffset, method, compSize, size, crc, target);
    }
}

QString withSlash(const QString& folder)
{
    const QString f = KVString::Trim(folder);
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

// Lists depth first, each folder before its own subfolders, and leaves out dir itself. Symbolic
// links are excluded, so a link pointing back up the tree cannot cause endless recursion.
void collectFolders(const QString& dir, QStringList& out)
{
    const QFileInfoList subs = QDir(dir).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subs) {
        out.append(sub.filePath());
        collectFolders(sub.filePath(), out);
    }
}

} // namespace

// ---- TKVFile ----------------------------------------------------------------------------

bool TKVFile::Exists(const QString& FileName) { return QFileInfo(FileName).isFile(); }

// False for a missing file and for a folder as well as for a failed removal.
bool TKVFile::Delete(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        return false;
    return QFile::remove(FileName);
}

bool TKVFile::Copy(const QString& sourceFileName, const QString& destFileName, bool overwrite)
{
    if (!QFileInfo(sourceFileName).isFile())
        return false;
    if (QFileInfo::exists(destFileName) && !overwrite)
        return false;
    if (QFileInfo(destFileName).isDir())
        return false;
    // Copied through a temporary file beside the destination: the old destination stays
    // whole until the new one is complete (QFile::copy would refuse to overwrite it).
    QFile in(sourceFileName);
    // The second argument keeps the destination's folder out of the output folders remembered for
    // the next start's clean-up.
    TKVSaveFile out(destFileName, false);
    // The copy takes the source's mode plus the owner's write bit. TKVSaveFile refuses a read-only
    // final name, so a copy that stayed read-only could not be replaced by the next one.
    if (!in.open(QIODevice::ReadOnly) || !out.Abrir(QFile::permissions(sourceFileName) | QFileDevice::WriteOwner))
        return false;
    std::vector<char> buf(kBufferSize);
    for (;;) {
        const qint64 n = in.read(buf.data(), kBufferSize);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!out.Gravar(buf.data(), n))
            return false;
    }
    return out.Concluir();
}

// Accepts a file or a folder as the source and never overwrites: an existing destination gives
// false.
bool TKVFile::Move(const QString& sourceFileName, const QString& destFileName)
{
    if (!QFileInfo::exists(sourceFileName) || QFileInfo::exists(destFileName))
        return false;
    return QFile::rename(sourceFileName, destFileName);
}

QString TKVFile::ChangeExtension(const QString& path, const QString& extension)
{
    QString ext = KVString::Trim(extension);
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    // A dot counts only after the last slash: "nota.xml" with "pdf" gives "nota.pdf", while
    // "/a.b/leia" with "txt" gives "/a.b/leia.txt", as its dot at 2 lies before the slash at 4.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString base = (dot > slash) ? path.left(dot) : path;
    return base + ext;
}

// Meant for a bare name, not a path, since '/', '\' and ':' are among the refused characters.
bool TKVFile::IsValidName(const QString& FileName)
{
    if (FileName.isEmpty())
        return false;
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    for (const QChar c : FileName)
        if (c.unicode() <= 255 && forbidden.contains(c))
            return false;
    return true;
}

// -1 means that there is no such file, which keeps it distinct from an empty file's 0.
qint64 TKVFile::GetSize(const QString& AFileName)
{
    const QFileInfo info(AFileName);
    return info.isFile() ? info.size() : -1;
}

bool TKVFile::SaveToFile(const QString& AFileName, const QString& content)
{
    // The codec is looked up by name at run time and may not be available in every Qt build, hence
    // the validity check. The text always gets a final CR LF, so empty content writes two bytes.
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(content + kCrLf);
    try {
        KVResource::WriteFile(AFileName, bytes);
    } catch (const EKVException&) {
        return false;
    }
    return true;
}

// Reads the whole file into memory. An empty result means either that the file could not be opened
// or that it is empty.
QString TKVFile::CovertToBase64(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll().toBase64());
}

bool TKVFile::ResourceFileExtract(const QString& resourceName, const QString& targetFileName)
{
    // Stays outside the try, so whatever Load throws reaches the caller unchanged; only a failed
    // write is reworded as EKVResourceError.
    const QByteArray bytes = KVResource::Load(resourceName);
    try {
        KVResource::WriteFile(targetFileName, bytes);
    } catch (const EKVException& e) {
        throw EKVResourceError(QStringLiteral("Não foi possível extrair arquivo de recursos :") + kCrLf +
                               e.className() + QLatin1Char(' ') + kCrLf + e.message());
    }
    return true;
}

// Returns false only when cancelled; failures throw. The missing-file error is raised outside the
// try, so it is not wrapped in a second message.
bool TKVFile::FileZip(const QString& FileSource, const QString& FileTarget, const std::atomic_bool* Cancel)
{
    if (!QFileInfo(FileSource).isFile())
        throw EKVFileError(notFound(FileSource));
    try {
        return compressFile(FileSource, FileTarget, Cancel);
    } catch (const EKVException& e) {
        throw EKVFileError(wrapped(QStringLiteral("Não foi possível compactar o arquivo "), FileSource, e));
    }
}

// Reads the bare zlib stream that FileZip makes; a zip archive belongs to FileUnZipFolder. False
// again means cancelled.
bool TKVFile::FileUnZip(const QString& FileSource, const QString& FileTarget, const std::atomic_bool* Cancel)
{
    if (!QFileInfo(FileSource).isFile())
        throw EKVFileError(notFound(FileSource));
    try {
        return expandFile(FileSource, FileTarget, Cancel);
    } catch (const EKVException& e) {
        throw EKVFileError(wrapped(QStringLiteral("Não foi possível descompactar o arquivo "), FileSource, e));
    }
}

bool TKVFile::FileUnZipFolder(const QString& FileZip, const QString& Folder)
{
    try {
        unzipFolder(FileZip, Folder);
    } catch (const ZipFailure&) {
        throw EKVFileError(QStringLiteral("Não foi possível extrai os arquivos. Verifique se o arquivo "
                                          "informado é valido para essa operação"));
    }
    return true;
}

// ---- TKVDirectory -----------------------------------------------------------------------

bool TKVDirectory::Exists(const QString& directoryName) { return QFileInfo(directoryName).isDir(); }

// A path that is not a folder counts as already done and gives true. Without Recursive, only an
// empty folder can be removed.
bool TKVDirectory::Delete(const QString& path, bool Recursive)
{
    if (!QFileInfo(path).isDir())
        return true;
    QDir dir(path);
    return Recursive ? dir.removeRecursively() : dir.rmdir(dir.absolutePath());
}

QString TKVDirectory::GetTempPath() { return withSlash(QDir::tempPath()); }

QString TKVDirectory::GetAllFilesWithEXT(const QString& Ext, const QString& directoryName)
{
    const QString folder = withSlash(directoryName);
    // "pdf" becomes "*.pdf", and a text that already holds "*." is used as it is.
    const QString pattern = Ext.contains(QLatin1String("*.")) ? Ext : QStringLiteral("*.") + Ext;
    QStringList names;
    for (const QString& path : GetFiles(folder, pattern))
        names.append(path);
    return names.join(kCrLf);
}

// Removes the files directly in the folder, hidden ones included, and leaves subfolders alone. The
// result is true whether or not each removal worked.
bool TKVDirectory::DeleteAllFiles(const QString& directoryName)
{
    const QDir dir(directoryName);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(info.filePath());
    return true;
}

bool TKVDirectory::Move(const QString& sourceDirName, const QString& destDirName)
{
    if (!QFileInfo(sourceDirName).isDir() || QFileInfo::exists(destDirName))
        return false;
    return QDir().rename(sourceDirName, destDirName);
}

// With replace, an existing folder gives true and keeps its contents; nothing is emptied.
bool TKVDirectory::NewFolder(const QString& Folder, bool replace)
{
    if (QFileInfo(Folder).isDir() && !replace)
        return false;
    return QDir().mkpath(Folder);
}

// False also covers a missing or unreadable folder, so it does not prove that there is something
// inside.
bool TKVDirectory::IsEmpty(const QString& path)
{
    const QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return false;
    return dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Looks in this folder only, not below it. Qt matches name filters without regard to case by
// default, so "*.pdf" also finds "A.PDF".
TArrayOFstring TKVDirectory::GetFiles(const QString& path, const QString& searchPattern)
{
    QDir dir(KVString::Trim(path));
    dir.setNameFilters({searchPattern});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    TArrayOFstring result;
    for (const QFileInfo& info : dir.entryInfoList())
        result.append(info.filePath());
    return result;
}

QStringList TKVDirectory::GetAllFolders(const QString& directoryName)
{
    QStringList result;
    if (QFileInfo(directoryName).isDir())
        collectFolders(directoryName, result);
    return result;
}

QString TKVDirectory::GetDirectoryRoot(const QString& path)
{
    Q_UNUSED(path);
    return QDir::rootPath();
}

QStringList TKVDirectory::GetLogicalDrives()
{
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots.append(drive.filePath());
    return roots;
}

QString TKVDirectory::GetCurrentDirectory() { return QDir::currentPath(); }

bool TKVDirectory::IsValidName(const QString& directoryName)
{
    Q_UNUSED(directoryName);
    return true;
}

// ---- TKVPath ----------------------------------------------------------------------------

QString TKVPath::GetFileNameWithoutExtension(const QString& path)
{
    const QString name = GetFileName(path);
    // Cuts only the last extension: "a.tar.gz" gives "a.tar".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Only proposes a free name and creates nothing. The result is empty when the folder is missing or
// when no attempt found a free name, so callers must test for that.
QString TKVPath::GetTempFileName(const QString& sPath, const QString& sPrefix, const QString& sExtension)
{
    const QDir dir(sPath);
    if (sPath.isEmpty() || !dir.exists())
        return {};
    QString ext = KVString::Trim(sExtension);
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    const QString shortPrefix = sPrefix.left(3);
    const QString lead = KVString::Empty(sPrefix) ? QString() : sPrefix;
    // The same shape of name as the system's temporary names (three letters of the prefix
    // and four hexadecimal digits), checked against both the placeholder and the final name.
    for (int attempt = 0; attempt < 65536; ++attempt) {
        // Padded to four digits, so a draw of 42 gives "002A".
        const QString hex = QStringLiteral("%1")
                                .arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'))
                                .toUpper();
        const QString name = dir.filePath(lead + shortPrefix + hex + ext);
        if (!QFileInfo::exists(name) && !QFileInfo::exists(dir.filePath(shortPrefix + hex + QStringLiteral(".tmp"))))
            return name;
    }
    return {};
}

// "/a/b" gives "/a" and "/a" gives "/", while "/" itself and a name without a slash give an empty
// text.
QString TKVPath::GetDirectoryName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return path.size() > 1 ? QStringLiteral("/") : QString();
    return path.left(slash);
}

QString TKVPath::GetFileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Resolves "." and ".." as text and makes the path absolute from the current folder; the path need
// not exist and links are not followed.
QString TKVPath::GetFullPath(const QString& path)
{
    if (KVString::Empty(path))
        return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The dot is part of the result: "nota.xml" gives ".xml". A name that ends in a dot has no
// extension, and a dot in a folder name is not seen because GetFileName runs first.
QString TKVPath::GetExtension(const QString& path)
{
    const QString name = GetFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

bool TKVPath::HasExtension(const QString& path) { return !GetExtension(path).isEmpty(); }

QString TKVPath::GetRandomFileName()
{
    // The array also holds the terminating zero, so the bound of 36 keeps the draw to the letters
    // and digits. Eleven draws plus the dot put in before the ninth make a name of 12 characters,
    // 8 and 3.
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < 11; ++i) {
        if (i == 8)
            name.append(QLatin1Char('.'));
        name.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]));
    }
    return name;
}

QString TKVPath::GetTempPath() { return TKVDirectory::GetTempPath(); }

// Merges the tree into the destination, leaving files there that the source lacks. A missing
// source gives true, and the result does not reflect single copies that failed.
bool TKVPath::CopyPath(const QString& sourceFileName, const QString& destFileName, bool overwrite)
{
    Q_UNUSED(overwrite); // files of the same name are always replaced
    const QDir source(sourceFileName);
    if (!source.exists())
        return true;
    QDir().mkpath(destFileName);
    const QDir dest(destFileName);
    for (const QFileInfo& info :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString target = dest.filePath(info.fileName());
        // A link to a folder matches neither branch and is left out, which keeps the recursion
        // from following links; a link to a file is copied as the content it points to.
        if (info.isDir() && !info.isSymLink()) {
            QDir().mkpath(target);
            CopyPath(info.filePath(), target, overwrite);
        } else if (info.isFile()) {
            TKVFile::Copy(info.filePath(), target, true);
        }
    }
    return true;
}
