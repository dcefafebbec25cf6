/*
 * Lays a report definition out into pages and stores them in a spool. Start creates the spool and
 * the engine; Step then runs the engine in small units until its time budget is spent. Prepare
 * repeats Step to the end, while StartSliced has a timer call it from the event loop. Inside the
 * engine, Work starts a section, processes a row or ends the section, and the bands built on the
 * way go through Place and Put onto the open page, which FlushPage hands to the spool. The engine
 * refers to the spool and must be destroyed before it.
 */
#include "KV.Report.Layout.h"

#include "KV.Report.Band.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Export.Table.h"
#include "KV.Report.Source.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {
constexpr double kPointsPerMm = 72.0 / 25.4;
// Slack in points for rounding in summed heights, so that a band filling the page exactly isn't
// pushed to the next one.
constexpr double kEpsilon = 0.01;
} // namespace

// The paginator: sections one after the other, rows one at a time, pages flushed to the
// store as soon as they are full.
struct TKVReportDocument::TEngine
{
    // Fonts is declared before Builder because Builder is constructed from it. The page header is
    // built once, without a row, and the same piece is put on every page.
    TEngine(const TKVReportDefinition& definition, TKVReportSpool& spool)
        : Def(definition), Spool(spool), Fonts(definition.Page.FontFamily), Builder(definition, spool, Fonts),
          Row(nullptr, nullptr, &definition.Variables()), Prev(nullptr, nullptr, &definition.Variables()),
          NoRow(nullptr, nullptr, &definition.Variables())
    {
        Top = definition.Page.MarginTop * kPointsPerMm;
        // Positions are points from the top of the page: 297 mm of height with a 10 mm margin puts
        // Bottom at about 813.5.
        Bottom = (definition.Page.HeightMm() - definition.Page.MarginBottom) * kPointsPerMm;
        PageHeader = Builder.Build(Builder.Compile(definition.PageHeader, {}), NoRow);
        if (!definition.PageHeader.Visible)
            PageHeader = TKVBandPiece();
    }

    const TKVReportDefinition& Def;
    TKVReportSpool& Spool;
    TKVReportFonts Fonts;
    TKVBandBuilder Builder;
    double Top = 0;
    double Bottom = 0;

    TKVReportPage Page;
    bool PageOpen = false;
    bool BodyContent = false;   // something besides the repeated headers is on the page
    // Where the next band goes, in points from the page's top.
    double Y = 0;
    int Pages = 0;              // pages already in the store
    TKVBandPiece PageHeader;

    // The section being printed.
    int SectionIndex = -1;
    const TKVReportSection* Section = nullptr;
    IKVReportSource* Source = nullptr;
    QHash<QString, int> Columns;
    TKVCompiledBand ColumnHeader;
    // Built once when the section starts and reused on its later pages.
    TKVBandPiece ColumnHeaderPiece;
    // Set once the heads have been printed and cleared at the section's end; in between, NewPage
    // may repeat them.
    bool ColumnHeaderActive = false;
    TKVCompiledBand Data;
    TKVCompiledBand Summary;
    QVector<TKVCompiledBand> GroupHeaders;
    QVector<TKVCompiledBand> GroupFooters;
    QVector<QVector<int>> GroupKeys;
    QVector<QVariant> Values;
    // The row before the current one: ChangedLevel compares against it, and group footers and the
    // summary are printed from it.
    QVector<QVariant> PrevValues;
    TKVReportRow Row;
    TKVReportRow Prev;
    TKVReportRow NoRow;
    bool HasPrev = false;
    bool Done = false;

    // Height left for bands on a new page. Its test for the column heads must stay the same as
    // NewPage's, or Place would decide on space that isn't there. With Top 30, Bottom 800, a page
    // header of 40 and heads of 20, it gives 710.
    double FreshSpace() const
    {
        double used = PageHeader.Height;
        if (ColumnHeaderActive && Section && Section->ColumnHeaderOnEveryPage)
            used += ColumnHeaderPiece.Height;
        return Bottom - Top - used;
    }

    // Copies a piece onto the page at Y and moves Y below it. The items are shifted as copies,
    // because the page header and the column heads are put again on later pages.
    void Put(const TKVBandPiece& piece, bool repeated)
    {
        const float dy = float(Y);
        // Taken before the texts are appended: a cell's Run is an index into its own piece's texts
        // and must become one into the page's. With 10 texts already there, run 2 becomes 12; a
        // negative Run points to no text and stays.
        const int runBase = static_cast<int>(Page.Texts.size());
        for (TKVPageText t : piece.Content.Texts) {
            t.Y += dy;
            t.Baseline += dy;
            Page.Texts << t;
        }
        for (TKVPageLine l : piece.Content.Lines) {
            l.Y1 += dy;
            l.Y2 += dy;
            Page.Lines << l;
        }
        for (TKVPageRect r : piece.Content.Rects) {
            r.Y += dy;
            Page.Rects << r;
        }
        for (TKVPageImage i : piece.Content.Images) {
            i.Y += dy;
            Page.Images << i;
        }
        if (piece.HasRecord)
            for (TKVPageBand band : piece.Content.Bands) {
                band.Y = dy;
                // Lets the table formats leave out the headers that come again on later pages.
                band.Repeated = repeated;
                for (TKVPageCell& cell : band.Cells)
                    if (cell.Run >= 0)
                        cell.Run += runBase;
                Page.Bands << band;
            }
        Y += piece.Height;
    }

    void FlushPage()
    {
        if (!PageOpen)
            return;
        Spool.AddPage(Page);
        ++Pages;
        Page.Clear();
        PageOpen = false;
    }

    void NewPage()
    {
        // Flushed first, so that Pages is 0 only for the first page, whose header is the one not
        // marked as repeated.
        FlushPage();
        PageOpen = true;
        BodyContent = false;
        Y = Top;
        Put(PageHeader, Pages > 0);
        if (ColumnHeaderActive && Section && Section->ColumnHeaderOnEveryPage)
            Put(ColumnHeaderPiece, true);
    }

    void OpenPage()
    {
        if (!PageOpen)
            NewPage();
    }

    // Places a band: on this page when it fits, else on the next; one taller than a fresh page
    // is split between lines, starting on this page.
    void Place(TKVBandPiece piece)
    {
        // The loop ends because NewPage clears BodyContent, so a piece is never sent on from a
        // page that holds only headers.
        OpenPage();
        for (;;) {
            const double available = Bottom - Y;
            if (piece.Height <= available + kEpsilon) {
                Put(piece, false);
                BodyContent = true;
                return;
            }
            // With 100 points left and 700 on a fresh page, a piece of 300 moves whole. One of 900
            // is cut here near 100, again on the next page, and ends on a third.
            if (piece.Height <= FreshSpace() + kEpsilon && BodyContent) {
                NewPage();
                continue;
            }
            const double cut = KVReportCutPoint(piece, available);
            if (cut <= kEpsilon) {
                if (BodyContent) {
                    NewPage();
                    continue;
                }
                // Not a single line fits even on a fresh page: the band runs over the margin.
                Put(piece, false);
                BodyContent = true;
                return;
            }
            // piece keeps the part above the cut, and the remainder goes round the loop on a new
            // page.
            TKVBandPiece rest = KVReportSplitPiece(piece, cut);
            Put(piece, false);
            BodyContent = true;
            NewPage();
            piece = std::move(rest);
        }
    }

    // PrintIf is asked last, and only for a band that is visible and has content.
    bool Printable(const TKVCompiledBand& band, const TKVReportRow& row) const
    {
        return band.Band && band.Band->Visible && !band.Band->Empty() && (!band.Band->PrintIf || band.Band->PrintIf(row));
    }

    // Opens the next visible section: binds its columns, compiles its bands and prints its heads.
    // False when no section is left.
    bool StartNextSection()
    {
        const auto& sections = Def.Sections();
        while (++SectionIndex < static_cast<int>(sections.size())) {
            const TKVReportSection& section = *sections.at(static_cast<size_t>(SectionIndex));
            if (!section.Visible)
                continue;
            // Without the BodyContent test, a section following an empty page would leave that
            // page blank. Section is still null here, so NewPage repeats no column heads.
            if (section.StartOnNewPage && PageOpen && BodyContent)
                NewPage();
            OpenPage();
            Section = &section;
            Source = section.Source();
            Columns.clear();
            if (Source) {
                Source->Open();
                const QStringList names = Source->Columns();
                // Names are compared in lower case, and the first of two equal names wins.
                for (int i = 0; i < names.size(); ++i)
                    if (!Columns.contains(names.at(i).toLower()))
                        Columns.insert(names.at(i).toLower(), i);
            }
            Row.Bind(&Columns, &Values);
            Prev.Bind(&Columns, &PrevValues);
            const quint16 index = static_cast<quint16>(SectionIndex);
            ColumnHeader = Builder.Compile(section.ColumnHeader, Columns, index);
            Data = Builder.Compile(section.Data, Columns, index);
            Summary = Builder.Compile(section.Summary, Columns, index);
            GroupHeaders.clear();
            GroupFooters.clear();
            GroupKeys.clear();
            quint8 level = 0;
            // Groups run from the outermost, level 0, inwards; GroupKeys holds column positions,
            // so rows are compared without looking names up.
            for (const TKVReportGroup& group : section.Groups()) {
                GroupHeaders << Builder.Compile(group.Header, Columns, index, level);
                GroupFooters << Builder.Compile(group.Footer, Columns, index, level);
                QVector<int> keys;
                for (const QString& key : group.KeyFields) {
                    const int column = Columns.value(key.toLower(), -1);
                    if (column < 0)
                        throw EKVException(QStringLiteral("Relatório: campo de agrupamento não encontrado: %1").arg(key));
                    keys << column;
                }
                GroupKeys << keys;
                ++level;
            }
            HasPrev = false;
            if (!section.OutlineCaption.isEmpty())
                Page.Outline << TKVPageOutline{section.OutlineCaption, float(Y)};
            if (Printable(ColumnHeader, NoRow)) {
                ColumnHeaderPiece = Builder.Build(ColumnHeader, NoRow);
                // The heads never end a page alone.
                const double first = Data.Band ? Data.Height : 0;
                // With 30 points left, heads of 20 and a row of 14 go to a new page together.
                if (Y + ColumnHeaderPiece.Height + first > Bottom + kEpsilon && BodyContent)
                    NewPage();
                Put(ColumnHeaderPiece, false);
                BodyContent = true;
                // Set only now: had it been set earlier, the NewPage above would have printed the
                // heads and the Put after it would have printed them again.
                ColumnHeaderActive = true;
            }
            // Without a source there are no rows to fetch, so the section ends at once with its
            // summary.
            if (!Source)
                EndSection();
            return true;
        }
        return false;
    }

    // The outermost level with a changed key; everything inside it restarts too, even where its
    // own keys are equal. Before the first row it is 0, which opens every group. With no change it
    // is the number of groups, so that no header or footer is printed.
    int ChangedLevel() const
    {
        if (!HasPrev)
            return 0;
        for (int level = 0; level < GroupKeys.size(); ++level)
            for (const int column : GroupKeys.at(level))
                if (Values.value(column) != PrevValues.value(column))
                    return level;
        return static_cast<int>(GroupKeys.size());
    }

    // False at the end of the source.
    bool ProcessRow()
    {
        if (!Source->Fetch(Values))
            return false;
        // After the swap below, Row is the object that served as Prev, so it is cleared before
        // OnRow gets it.
        Row.ClearPerRow();
        if (Section->OnRow)
            Section->OnRow(Row);
        const int groups = static_cast<int>(GroupKeys.size());
        const int level = ChangedLevel();
        if (HasPrev)
            for (int g = groups - 1; g >= level; --g)
                if (Printable(GroupFooters.at(g), Prev))
                    Place(Builder.Build(GroupFooters.at(g), Prev));
        QVector<TKVBandPiece> heads;
        // One header that asks to stay with its first detail is enough to hold all the headers
        // printed here together with it.
        bool keep = false;
        for (int g = level; g < groups; ++g)
            if (Printable(GroupHeaders.at(g), Row)) {
                heads << Builder.Build(GroupHeaders.at(g), Row);
                keep = keep || Section->Groups().at(static_cast<size_t>(g)).KeepWithFirstDetail;
            }
        const bool data = Printable(Data, Row);
        TKVBandPiece detail = data ? Builder.Build(Data, Row) : TKVBandPiece();
        if (!heads.isEmpty() && keep) {
            OpenPage();
            double need = 0;
            for (const TKVBandPiece& head : heads)
                need += head.Height;
            // A detail too tall for the page counts only as far as it can fit. With 700 points of
            // fresh space, headers of 60 and a detail of 900, need is 60 + 640 = 700, so the
            // headers go to a new page and the detail is split below them.
            if (data)
                need += qMin(detail.Height, FreshSpace() - need);
            if (Y + need > Bottom + kEpsilon && BodyContent && need <= FreshSpace() + kEpsilon)
                NewPage();
        }
        for (TKVBandPiece& head : heads)
            Place(std::move(head));
        if (data)
            Place(std::move(detail));
        // Swapping saves a copy of the row; the next Fetch fills the old buffer. The bindings went
        // along with the rows, so both are bound again to the right values.
        std::swap(Values, PrevValues);
        std::swap(Row, Prev);
        Row.Bind(&Columns, &Values);
        Prev.Bind(&Columns, &PrevValues);
        HasPrev = true;
        return true;
    }

    // Closes the groups from the innermost outwards, then prints the summary, from the last row or
    // from NoRow when the source gave none. The column heads stay active until the end, so pages
    // started by these bands still repeat them.
    void EndSection()
    {
        const TKVReportRow& last = HasPrev ? Prev : NoRow;
        if (HasPrev)
            for (int g = static_cast<int>(GroupFooters.size()) - 1; g >= 0; --g)
                if (Printable(GroupFooters.at(g), Prev))
                    Place(Builder.Build(GroupFooters.at(g), Prev));
        if (Printable(Summary, last))
            Place(Builder.Build(Summary, last));
        if (Source)
            Source->Close();
        Source = nullptr;
        Section = nullptr;
        ColumnHeaderActive = false;
    }

    // One unit of work: a row, or the start or end of a section. False when the report is done.
    bool Work()
    {
        if (Done)
            return false;
        if (!Section) {
            if (!StartNextSection()) {
                // A report that printed nothing still gets one page. The store is marked complete
                // only after its last page is in.
                OpenPage();
                FlushPage();
                Spool.SetComplete();
                Done = true;
                return false;
            }
            return true;
        }
        if (!ProcessRow())
            EndSection();
        return true;
    }

    int CurrentPage() const { return Pages + (PageOpen ? 1 : 0); }
};

// An interval of 0 fires on each pass of the event loop, so the window stays responsive between
// slices.
TKVReportDocument::TKVReportDocument(const TKVReportDefinition& definition, QObject* parent)
    : QObject(parent), FDefinition(definition), FTimer(new QTimer(this))
{
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TKVReportDocument::RunSlice);
}

TKVReportDocument::~TKVReportDocument()
{
    FTimer->stop();
    FEngine.reset();
}

int TKVReportDocument::PageCount() const { return FSpool ? FSpool->PageCount() : 0; }

// The old engine goes before the spool it refers to. Page setup, images and table grids are in the
// new spool before the engine is made from it.
void TKVReportDocument::Start()
{
    FTimer->stop();
    FEngine.reset();
    FSpool.reset();
    FError.clear();
    FReportedPage = 0;
    auto spool = std::make_unique<TKVReportSpool>();
    spool->SetPageSetup(FDefinition.Page);
    spool->SetTitle(FDefinition.Title);
    spool->SetStamp(FDefinition.Now.isValid() ? FDefinition.Now : QDateTime::currentDateTime());
    for (auto it = FDefinition.Images().constBegin(); it != FDefinition.Images().constEnd(); ++it)
        spool->AddImage(it.key(), it.value(), FDefinition.ImageText(it.key()));
    KVReportSetTableGrids(FDefinition, *spool);
    FSpool = std::move(spool);
    FEngine = std::make_unique<TEngine>(FDefinition, *FSpool);
    FState = dsRunning;
    emit ProgressStart();
}

// Runs for about budgetMs and returns true while work is left. The clock is read only after each
// batch of up to 32 units, so at least one batch runs whatever the budget. On an error it records
// the state and the message, drops the engine and throws the error on.
bool TKVReportDocument::Step(int budgetMs)
{
    if (FState != dsRunning || !FEngine)
        return false;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        do {
            for (int i = 0; i < 32 && (more = FEngine->Work()); ++i) {
            }
        } while (more && clock.elapsed() < budgetMs);
    } catch (const std::exception& e) {
        FState = dsFailed;
        const auto* own = dynamic_cast<const EKVException*>(&e);
        FError = own ? own->message() : QString::fromUtf8(e.what());
        FEngine.reset();
        throw;
    }
    const int page = FEngine->CurrentPage();
    if (page != FReportedPage) {
        FReportedPage = page;
        emit Progress(page);
    }
    if (!more) {
        // The engine is gone and the state set before the signal, so that a slot finds the
        // document already prepared.
        FEngine.reset();
        FState = dsPrepared;
        emit ProgressStop();
    }
    return more;
}

// Blocks until the report is done. The 200 ms only set how often Progress can be emitted, at most
// once per Step; errors reach the caller.
void TKVReportDocument::Prepare()
{
    Start();
    while (Step(200)) {
    }
}

void TKVReportDocument::StartSliced(int budgetMs)
{
    FBudget = qMax(1, budgetMs);
    Start();
    FTimer->start();
}

void TKVReportDocument::RunSlice()
{
    if (FState != dsRunning) {
        FTimer->stop();
        return;
    }
    // The error stops here and is passed on as a signal, because exceptions must not travel
    // through Qt's event loop.
    try {
        if (!Step(FBudget))
            FTimer->stop();
    } catch (const std::exception&) {
        // Step has recorded the message; the window shows it.
        FTimer->stop();
        emit Failed(FError);
    }
}

// Pages already stored stay in the spool; a document that isn't running keeps its state.
void TKVReportDocument::Cancel()
{
    FTimer->stop();
    if (FState == dsRunning) {
        FEngine.reset();
        FState = dsCanceled;
    }
}

void TKVReportDocument::ReleaseSpool()
{
    Cancel();
    FEngine.reset();
    FSpool.reset();
    // A prepared document without its pages is idle again, while a failed or canceled one keeps
    // that state.
    if (FState == dsPrepared)
        FState = dsIdle;
}
