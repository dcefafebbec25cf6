/*
 * Turns a laid-out page into a flat binary record and back, and reads its texts out as plain lines
 * or searches them. EncodeInto and Decode mirror each other through TWriter and TReader: the
 * record carries no field names, so both must handle the same fields in the same order and widths,
 * and a change to one needs the same change in the other. Texts come before bands because a cell
 * may refer to a text by index. Reading problems found along the way end in Damaged, which throws.
 * TextLines and Find resolve tokens with the caller's context, so they work on the page numbers
 * and dates a reader would see.
 */
#include "KV.Report.Page.h"

#include "KV.System.Exceptions.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cstring>

namespace {

// The store's records are written and read by this program only, on one machine, so raw
// little-endian values and UTF-16 text are copied as they are.
class TWriter
{
public:
    explicit TWriter(QByteArray& out) : FOut(out) {}
    template <class T>
    void Raw(const T& value)
    {
        // sizeof(T) sets the width in the record, which is why the wrappers below name a fixed
        // type instead of leaving it to the caller's argument.
        FOut.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    void U8(quint8 v) { Raw(v); }
    void U16(quint16 v) { Raw(v); }
    void I32(qint32 v) { Raw(v); }
    void U32(quint32 v) { Raw(v); }
    void F32(float v) { Raw(v); }
    void Str(const QString& s)
    {
        // The length counts UTF-16 units, not bytes: "Total" is written as 5 followed by 10 bytes.
        U32(static_cast<quint32>(s.size()));
        FOut.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    void Tokens(const QVector<TKVPageToken>& tokens)
    {
        U16(static_cast<quint16>(tokens.size()));
        for (const TKVPageToken& t : tokens) {
            U16(t.Position);
            U8(static_cast<quint8>(t.Token));
        }
    }
    void Value(const QVariant& v)
    {
        // Tested before the type, so a null date or number also becomes tag 0 and comes back as an
        // invalid QVariant without its type.
        if (!v.isValid() || v.isNull()) {
            U8(0);
            return;
        }
        // Integers are widened to eight bytes, so an Int 42 is read back as a LongLong 42. The
        // tags written here are the cases of TReader::Value.
        if (KVReportIsInteger(v.typeId())) {
            U8(1);
            Raw(v.toLongLong());
            return;
        }
        switch (v.typeId()) {
        case QMetaType::QDate:
            U8(3);
            Raw(v.toDate().toJulianDay());
            break;
        case QMetaType::QDateTime:
            U8(4);
            // Only the instant is kept; the reader rebuilds it in local time, whatever time
            // specification the value had.
            Raw(v.toDateTime().toMSecsSinceEpoch());
            break;
        case QMetaType::Bool:
            U8(5);
            U8(v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        // A Float shares the Double tag and therefore returns as a Double.
        case QMetaType::Float:
            U8(2);
            Raw(v.toDouble());
            break;
        default:
            U8(6);
            Str(v.toString());
            break;
        }
    }

private:
    QByteArray& FOut;
};

// Being noreturn, it can end a branch of a function that must return a value, as the default case
// in TReader::Value does.
[[noreturn]] void Damaged()
{
    throw EKVFileError(QStringLiteral("As páginas do relatório estão danificadas."));
}

// Holds a bare pointer into the caller's bytes, so that array must outlive the reader and stay
// unchanged meanwhile.
class TReader
{
public:
    explicit TReader(const QByteArray& in) : FData(in.constData()), FSize(in.size()) {}
    template <class T>
    T Raw()
    {
        // Checked before the copy: at position 8 of 10 bytes a four-byte value would end at 12, so
        // it throws instead of reading past the end.
        if (FPos + qsizetype(sizeof(T)) > FSize)
            Damaged();
        T value;
        // Fields are packed without padding and may start at an odd address, so the value is
        // copied out rather than read through a cast pointer.
        std::memcpy(&value, FData + FPos, sizeof(T));
        FPos += sizeof(T);
        return value;
    }
    quint8 U8() { return Raw<quint8>(); }
    quint16 U16() { return Raw<quint16>(); }
    qint32 I32() { return Raw<qint32>(); }
    quint32 U32() { return Raw<quint32>(); }
    float F32() { return Raw<float>(); }
    QString Str()
    {
        const quint32 n = U32();
        const qsizetype bytes = qsizetype(n) * qsizetype(sizeof(QChar));
        if (FPos + bytes > FSize)
            Damaged();
        QString s(reinterpret_cast<const QChar*>(FData + FPos), n);
        FPos += bytes;
        return s;
    }
    QVector<TKVPageToken> Tokens()
    {
        const quint16 n = U16();
        QVector<TKVPageToken> tokens;
        tokens.reserve(n);
        for (quint16 i = 0; i < n; ++i) {
            TKVPageToken t;
            t.Position = U16();
            t.Token = static_cast<TKVReportToken>(U8());
            tokens << t;
        }
        return tokens;
    }
    QVariant Value()
    {
        // The tag decides how many bytes follow. After an unknown one the next field cannot be
        // located, so reading stops there.
        switch (U8()) {
        case 0: return QVariant();
        case 1: return QVariant(Raw<qlonglong>());
        case 2: return QVariant(Raw<double>());
        case 3: return QVariant(QDate::fromJulianDay(Raw<qint64>()));
        case 4: return QVariant(QDateTime::fromMSecsSinceEpoch(Raw<qint64>()));
        case 5: return QVariant(U8() != 0);
        case 6: return QVariant(Str());
        default: Damaged();
        }
    }
    bool AtEnd() const { return FPos == FSize; }

private:
    const char* FData;
    qsizetype FSize;
    qsizetype FPos = 0;
};

constexpr quint32 kPageMagic = 0x4B565047;   // "KVPG"

// Right wins when both bits are set, and neither bit means left. The masks are parameters because
// texts and cells have separate flag enumerations.
TKVReportAlign AlignOf(quint8 flags, quint8 center, quint8 right)
{
    if (flags & right)
        return TKVReportAlign::raRight;
    if (flags & center)
        return TKVReportAlign::raCenter;
    return TKVReportAlign::raLeft;
}

} // namespace

// Bool is not counted as an integer; TWriter::Value relies on that to give it a tag of its own.
bool KVReportIsInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

bool KVReportIsNumber(int typeId)
{
    return KVReportIsInteger(typeId) || typeId == QMetaType::Double || typeId == QMetaType::Float;
}

int TKVReportTableGrid::Column(float x) const
{
    // Cells start exactly where their items do; the slack only absorbs rounding.
    const auto it = std::upper_bound(Stops.cbegin(), Stops.cend(), x + 0.5f);
    // The first stop beyond x is found and the one before it is the column. With stops 0, 100 and
    // 200, x = 99.7 is looked up as 100.2 and gives column 1, while 99.4 gives column 0. A cell
    // left of the first stop, or a grid without stops, gives 0.
    return it == Stops.cbegin() ? 0 : int(it - Stops.cbegin()) - 1;
}

TKVReportAlign TKVPageText::Align() const { return AlignOf(Flags, tfAlignCenter, tfAlignRight); }

TKVReportAlign TKVPageCell::Align() const { return AlignOf(Flags, cfAlignCenter, cfAlignRight); }

QString KVReportPageNumber(int number)
{
    // The locale is fixed so that grouping does not follow the machine's regional settings.
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(number);
}

// Positions refer to the original text, not to the growing result. For "Página  de " with the page
// at 7 and the total at 11, page 2 of 10 is built as "Página ", "2", " de ", "10".
QString KVReportResolveTokens(const QString& text, const QVector<TKVPageToken>& tokens,
                              const TKVReportPageContext& context)
{
    if (tokens.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + 16 * tokens.size());
    qsizetype from = 0;
    for (const TKVPageToken& t : tokens) {
        // The clamp keeps positions from running backwards or past the end, so no piece of text is
        // copied twice. Tokens at the same position follow each other in list order.
        const qsizetype at = qBound<qsizetype>(from, t.Position, text.size());
        result += QStringView(text).mid(from, at - from);
        from = at;
        switch (t.Token) {
        case TKVReportToken::rtPage: result += KVReportPageNumber(context.Page); break;
        case TKVReportToken::rtTotalPages:
            // A number of pages still growing would be read as the total.
            result += context.TotalPages > 0 ? KVReportPageNumber(context.TotalPages) : QStringLiteral("…");
            break;
        case TKVReportToken::rtDate: result += context.Stamp.date().toString(QStringLiteral("dd/MM/yyyy")); break;
        case TKVReportToken::rtTime: result += context.Stamp.time().toString(QStringLiteral("HH:mm:ss")); break;
        }
    }
    result += QStringView(text).mid(from);
    return result;
}

// A list added to the page must be emptied here too, or its items would carry over when the object
// is reused for another page.
void TKVReportPage::Clear()
{
    Texts.clear();
    Lines.clear();
    Rects.clear();
    Images.clear();
    Bands.clear();
    Outline.clear();
}

void TKVReportPage::EncodeInto(QByteArray& out) const
{
    TWriter w(out);
    // Comes first so that Decode can reject foreign bytes before it reads a count.
    w.U32(kPageMagic);
    w.U32(static_cast<quint32>(Texts.size()));
    for (const TKVPageText& t : Texts) {
        w.F32(t.X);
        w.F32(t.Y);
        w.F32(t.W);
        w.F32(t.H);
        w.F32(t.Baseline);
        w.U16(t.Size10);
        w.U8(t.Flags);
        w.Str(t.Text);
        w.Tokens(t.Tokens);
    }
    w.U32(static_cast<quint32>(Lines.size()));
    for (const TKVPageLine& l : Lines) {
        w.F32(l.X1);
        w.F32(l.Y1);
        w.F32(l.X2);
        w.F32(l.Y2);
        w.F32(l.Width);
    }
    w.U32(static_cast<quint32>(Rects.size()));
    for (const TKVPageRect& r : Rects) {
        w.F32(r.X);
        w.F32(r.Y);
        w.F32(r.W);
        w.F32(r.H);
        w.F32(r.Width);
    }
    w.U32(static_cast<quint32>(Images.size()));
    for (const TKVPageImage& i : Images) {
        w.F32(i.X);
        w.F32(i.Y);
        w.F32(i.W);
        w.F32(i.H);
        w.U16(i.Image);
    }
    w.U32(static_cast<quint32>(Bands.size()));
    for (const TKVPageBand& b : Bands) {
        w.U8(static_cast<quint8>(b.Kind));
        w.U16(b.Section);
        w.U8(b.Level);
        w.U8(b.Repeated ? 1 : 0);
        w.F32(b.Y);
        w.U32(static_cast<quint32>(b.Cells.size()));
        for (const TKVPageCell& c : b.Cells) {
            w.F32(c.X);
            w.F32(c.W);
            w.F32(c.Y);
            w.U8(c.Line);
            w.U8(c.Flags);
            // A cell showing the same text as one of the page's texts points at it.
            const bool shared = c.Run >= 0 && c.Run < Texts.size() && Texts.at(c.Run).Text == c.Text
                                && c.Tokens.isEmpty();
            // The index replaces text and tokens in the record; -1 announces that both follow. The
            // text is compared as well as the range, so an index that no longer matches falls back
            // to inline text. For "Total" sharing takes 4 bytes instead of 20: index 4, length 4,
            // characters 10, token count 2.
            w.I32(shared ? c.Run : -1);
            if (!shared) {
                w.Str(c.Text);
                w.Tokens(c.Tokens);
            }
            w.Value(c.Value);
            w.U16(c.Image);
            // Written only when the flag is set; the flags precede it in the record, so the reader
            // knows whether to expect it.
            if (c.Flags & TKVPageCell::cfFormat)
                w.U16(c.Format);
        }
    }
    w.U32(static_cast<quint32>(Outline.size()));
    for (const TKVPageOutline& o : Outline) {
        w.Str(o.Caption);
        w.F32(o.Y);
    }
}

TKVReportPage TKVReportPage::Decode(const QByteArray& data)
{
    TReader r(data);
    if (r.U32() != kPageMagic)
        Damaged();
    TKVReportPage page;
    const quint32 texts = r.U32();
    page.Texts.resize(texts);
    for (TKVPageText& t : page.Texts) {
        t.X = r.F32();
        t.Y = r.F32();
        t.W = r.F32();
        t.H = r.F32();
        t.Baseline = r.F32();
        t.Size10 = r.U16();
        t.Flags = r.U8();
        t.Text = r.Str();
        t.Tokens = r.Tokens();
    }
    page.Lines.resize(r.U32());
    for (TKVPageLine& l : page.Lines) {
        l.X1 = r.F32();
        l.Y1 = r.F32();
        l.X2 = r.F32();
        l.Y2 = r.F32();
        l.Width = r.F32();
    }
    page.Rects.resize(r.U32());
    for (TKVPageRect& x : page.Rects) {
        x.X = r.F32();
        x.Y = r.F32();
        x.W = r.F32();
        x.H = r.F32();
        x.Width = r.F32();
    }
    page.Images.resize(r.U32());
    for (TKVPageImage& i : page.Images) {
        i.X = r.F32();
        i.Y = r.F32();
        i.W = r.F32();
        i.H = r.F32();
        i.Image = r.U16();
    }
    page.Bands.resize(r.U32());
    for (TKVPageBand& b : page.Bands) {
        b.Kind = static_cast<TKVReportBandKind>(r.U8());
        b.Section = r.U16();
        b.Level = r.U8();
        b.Repeated = r.U8() != 0;
        b.Y = r.F32();
        b.Cells.resize(r.U32());
        for (TKVPageCell& c : b.Cells) {
            c.X = r.F32();
            c.W = r.F32();
            c.Y = r.F32();
            c.Line = r.U8();
            c.Flags = r.U8();
            c.Run = r.I32();
            if (c.Run >= 0) {
                // The page's texts are already decoded at this point, so the index can be checked
                // and followed at once.
                if (c.Run >= page.Texts.size())
                    Damaged();
                c.Text = page.Texts.at(c.Run).Text;
            } else {
                c.Text = r.Str();
                c.Tokens = r.Tokens();
            }
            c.Value = r.Value();
            c.Image = r.U16();
            if (c.Flags & TKVPageCell::cfFormat)
                c.Format = r.U16();
        }
    }
    page.Outline.resize(r.U32());
    for (TKVPageOutline& o : page.Outline) {
        o.Caption = r.Str();
        o.Y = r.F32();
    }
    // Leftover bytes mean that writer and reader disagree about the layout, so the record is
    // refused even though its fields could be read.
    if (!r.AtEnd())
        Damaged();
    return page;
}

// Sorts indexes instead of texts, which leaves the page and the indexes used by cells and Find
// untouched. Texts are ordered by baseline first, then by X within each line.
QStringList TKVReportPage::TextLines(const TKVReportPageContext& context) const
{
    QVector<int> order(Texts.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return Texts.at(a).Baseline < Texts.at(b).Baseline; });
    QStringList lines;
    qsizetype start = 0;
    while (start < order.size()) {
        // Baselines less than a point below the line's first one belong to the same line.
        qsizetype end = start + 1;
        // Distance is measured from the line's first baseline, not from the previous text: 100.0
        // and 100.6 form one line, while 101.2 starts the next although it is only 0.6 lower than
        // its neighbour.
        const float baseline = Texts.at(order.at(start)).Baseline;
        while (end < order.size() && Texts.at(order.at(end)).Baseline - baseline < 1.0f)
            ++end;
        // Only this line's slice is reordered; being stable, the sort keeps texts with equal X in
        // baseline order.
        std::stable_sort(order.begin() + start, order.begin() + end,
                         [this](int a, int b) { return Texts.at(a).X < Texts.at(b).X; });
        QStringList parts;
        for (qsizetype k = start; k < end; ++k) {
            const TKVPageText& t = Texts.at(order.at(k));
            parts << KVReportResolveTokens(t.Text, t.Tokens, context);
        }
        lines << parts.join(QStringLiteral(" | "));
        start = end;
    }
    return lines;
}

// Looks inside one text at a time, so a phrase split over two texts is not found. Passing the last
// result plus one continues the search; a negative start counts as 0. Empty input is refused first
// because contains would match it in any text.
int TKVReportPage::Find(const QString& what, const TKVReportPageContext& context, int from) const
{
    if (what.isEmpty())
        return -1;
    for (int i = qMax(0, from); i < Texts.size(); ++i) {
        const TKVPageText& t = Texts.at(i);
        // Searching the resolved text lets a page number or date be found as it is shown.
        const QString text = t.Tokens.isEmpty() ? t.Text : KVReportResolveTokens(t.Text, t.Tokens, context);
        if (text.contains(what, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
