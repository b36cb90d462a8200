// Organising and sharing sheets through the controller on an embedded database:
// - converting a 10-page semiosheet into semio pages (laid out, drawn, previewed, stored),
//   beside printing the same sheet into a page document;
// - converting a 25 x 25 sheet of 625 and of 10,000 library semios with their names, and of 625
//   named in one to five words at 8, 16 and 24 pt showing 625 or 20 pictures, beside drawing
//   the pages it makes (each printed into a page document) and beside saving the sheet as PDF
//   (the named grid converts through the list's command with the list's preview, which prints
//   the page made as the list selects it); and saving the page the named grid converts into
//   as PDF, beside the same;
// - sharing a 10-page sheet on the local stand-in of the sharing site (package, page pictures,
//   QR-code sheet), beside writing its package alone;
// - renaming a tag across 5,000 sheets, beside saving the same sheets unchanged.
// The list is read again before every round (untimed), as the refresh after a command does.

#include "platform/print/PageDocument.h"
#include "bench/app/AppBenchSupport.h"
#include "source/app/USemioSheetsGUI.h"
#include "source/app/USheetToPages.h"
#include "source/app/USheetListCore.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/USemioPage.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/symbols/USemios.h"
#include "bench/support/BenchTimes.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/StorageTestRecords.h"
#include "tests/support/FakeSharingServices.h"
#include "tests/support/LocalHttpServer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int TaggedSheets = 5000;
// Four columns by three rows of text items: ten printed pages.
constexpr int Columns = 4;
constexpr int Rows = 3;
constexpr int PagedItems = 10 * Columns * Rows;
inline const std::string Signature = "0123456789ABCDEF0123456789ABCDEF";

struct TDatabase
{
    TDatabase()
    {
        Owner = storagetest::AddTestUser(Temp.DB(), QStringLiteral("AB"));
        SheetServices().Store = &Store;
        SheetServices().LoggedinUserID = [this] { return Owner; };
    }

    [[nodiscard]] TSheetTreeContext Context() { return appbench::OwnerContext(Temp.DB(), Owner); }

    // A stored sheet of the owner.
    TGuoidString Add(const QString& title, const QString& tags, int items)
    {
        TSemioSheet sheet;
        sheet.SetID(TGuoidFactory::NewGuoidString());
        sheet.SetFullLoad(true);
        sheet.SetTitle(title);
        sheet.SetUSERID(Owner);
        sheet.SetTags(tags);
        sheet.SetColumnCount(Columns);
        sheet.SetRowCount(Rows);
        sheet.SetPrintTitle(true);
        for (int i = 0; i < items; ++i)
            sheet.AddSemio(SEMIONR_TEXT, QStringLiteral("item %1").arg(i),
                QStringLiteral("0000000000"), QString(), true, false);
        sheet.SetVersion(DBVersionNew);
        sheet.Save(false);
        return sheet.ID();
    }

    dbtest::TTempDatabase Temp;
    TSemioSheetDBStore Store { Temp.DB(), SemioPageFactory() };
    TGuoidString Owner;
};

// The sheet list as the main window shows it: the sheet selected alone is printed into the
// list's preview.
class TPreviewingList : public TSheetListCore
{
public:
    using TSheetListCore::TSheetListCore;

    [[nodiscard]] TPageDocument* GetPrintPreview() override { return &FPreview; }
    void ClearPrintPreview() override { FPreview.Clear(); }
    [[nodiscard]] bool GetShowPrintPreview() override { return FShown; }
    void SetShowPrintPreview(bool show) override { FShown = show; }
    [[nodiscard]] int PreviewPages() const { return FPreview.PageCount(); }

protected:
    void RenderPreview(TSheetBase* sheet) override
    {
        FPreview.Clear();
        if (!sheet)
            return;
        sheet->SetPrintPaper(FPreview);
        sheet->Print(FPreview, true);
    }

private:
    TPageDocument FPreview;
    bool FShown = true;
};

// The sheet list (without or with its preview) with its controller.
template <class TList> struct TListWith
{
    TListWith(TDatabase& db, TSemioSheetsGUIEnvironment env)
        : List(db.Context())
        , Controller(List, WithStore(db, std::move(env)))
    {
        List.SetController(&Controller);
    }
    ~TListWith() { List.SetController(nullptr); }
    TListWith(const TListWith&) = delete;
    TListWith& operator=(const TListWith&) = delete;
    static TSemioSheetsGUIEnvironment WithStore(TDatabase& db, TSemioSheetsGUIEnvironment env)
    {
        env.Store = &db.Store;
        return env;
    }
    // Reads the list again and selects the sheet alone.
    TSheetBase& Select(const TGuoidString& id)
    {
        Controller.Load();
        List.SelectionModel().clearSelection();
        List.SelectSheet(id);
        return *List.FindSheet(id);
    }
    void SelectTag(const QString& tag)
    {
        Controller.Load();
        List.SelectionModel().clearSelection();
        for (TSheetTreeModel::TNode* node : List.Model().NodesInOrder())
            if (node->Kind == TSheetTreeModel::nkTag && node->Text == tag)
                List.SelectionModel().select(List.Model().IndexOf(node),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TList List;
    TSemioSheetsGUIHelper Controller;
};
using TListWithController = TListWith<TSheetListCore>;
using TListWithPreview = TListWith<TPreviewingList>;

using TClock = std::chrono::steady_clock;

// Times only the work; set-up is done before the clock starts in each round.
template <typename Setup, typename Work>
void Timed(benchmark::State& state, Setup&& setup, Work&& work)
{
    for (auto _ : state) {
        setup();
        const auto start = TClock::now();
        work();
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
}

// ---- converting ---------------------------------------------------------------------------

struct TPagedSheet
{
    TDatabase Db;
    TGuoidString Sheet = Db.Add(QStringLiteral("Week"), QString(), PagedItems);
};

TPagedSheet& Paged()
{
    static TPagedSheet paged;
    return paged;
}

void BM_PrintTenPages_Baseline(benchmark::State& state)
{
    TListWithController l(Paged().Db, {});
    TSheetBase* sheet = nullptr;
    int pages = 0;
    Timed(
        state, [&] { sheet = &l.Select(Paged().Sheet); },
        [&] {
            TPageDocument document;
            sheet->Print(document, false);
            pages = document.PageCount();
        });
    if (pages != 10)
        state.SkipWithError("the sheet does not print on ten pages");
}

void BM_ConvertTenPages(benchmark::State& state)
{
    TListWithController l(Paged().Db, {});
    Timed(
        state, [&] { (void)l.Select(Paged().Sheet); },
        [&] { l.Controller.DoConvertToFlexibleSheet(); });
    QList<TSheetBase*> selected;
    l.List.FillSheetList(selected, true, false);
    if (selected.size() != 1 || !dynamic_cast<TSemioPage*>(selected.front()))
        state.SkipWithError("no page was made");
}

// A grid of 25 x 25 library semios, each with its picture and its name printed below it at
// 16 pt: 625 items on one page, and 10,000 items on sixteen pages. The library holds 625
// pictures of the symbol library's size: every item of a page has a picture of its own.
constexpr int GridSide = 25;
constexpr int LibraryPictures = GridSide * GridSide;
// A sheet that shows few pictures again and again (a routine, a bingo card).
constexpr int FewPictures = 20;

struct TGridSheets
{
    TGridSheets()
    {
        SemioCatalogueContext().SemioDir = Pictures.path();
        auto semios = std::make_unique<TSemios>();
        for (int i = 0; i < LibraryPictures; ++i) {
            QImage picture(283, 283, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromHsv(i * 360 / LibraryPictures, 200, 220));
            painter.setPen(QPen(Qt::black, 6));
            painter.drawEllipse(QRectF(20 + i % 100, 30, 240 - 2 * (i % 100), 220));
            painter.end();
            const QString file = QStringLiteral("picture%1.png").arg(i);
            (void)picture.save(Pictures.filePath(file));
            semios->AddSemio(i + 1, QStringLiteral("picture %1").arg(i), file, false, 0);
        }
        SetGlobalSemios(std::move(semios));
        OnePage = Add(QStringLiteral("Grid"), 625);
        SixteenPages = Add(QStringLiteral("Large grid"), 10000);
    }

    [[nodiscard]] const TGuoidString& Of(int items) const
    {
        return items > 625 ? SixteenPages : OnePage;
    }
    // The 625 items named in one to five words, printed below their pictures at that size; they
    // show that many distinct pictures (a sheet often shows the same picture many times).
    [[nodiscard]] const TGuoidString& Named(int points, int pictures)
    {
        TGuoidString& sheet = FNamed[{ points, pictures }];
        if (sheet == EmptyGuoid)
            sheet = Add(QStringLiteral("Named grid %1 %2").arg(points).arg(pictures),
                LibraryPictures, points,
                { QStringLiteral("apple"), QStringLiteral("Monday happy"),
                    QStringLiteral("brush your teeth"), QStringLiteral("book and pencil case"),
                    QStringLiteral("man in business suit levitating") },
                pictures);
        return sheet;
    }

    TDatabase Db;
    QTemporaryDir Pictures;
    TGuoidString OnePage;
    TGuoidString SixteenPages;

private:
    // items named "item 0", "item 1", ... or by the words, one after the other, at points,
    // showing the library's first pictures pictures in turn.
    TGuoidString Add(const QString& title, int items, int points = 16,
        const QStringList& words = {}, int pictures = LibraryPictures)
    {
        TSemioSheet sheet;
        sheet.SetID(TGuoidFactory::NewGuoidString());
        sheet.SetFullLoad(true);
        sheet.SetTitle(title);
        sheet.SetUSERID(Db.Owner);
        sheet.SetColumnCount(GridSide);
        sheet.SetRowCount(GridSide);
        sheet.SetPrintTitle(true);
        sheet.SetPrintSemioNames(pnBelowSymbol);
        TFontData font = sheet.PrintSemioNameFont();
        font.Size = points;
        sheet.SetPrintSemioNameFont(font);
        for (int i = 0; i < items; ++i)
            sheet.AddSemio(i % pictures + 1,
                words.isEmpty() ? QStringLiteral("item %1").arg(i) : words[i % words.size()],
                QStringLiteral("0000000000"), QString(), true, false);
        sheet.SetVersion(DBVersionNew);
        sheet.Save(false);
        return sheet.ID();
    }

    std::map<std::pair<int, int>, TGuoidString> FNamed;
};

TGridSheets& Grids()
{
    static TGridSheets grids;
    return grids;
}

// Draws the pages the sheet converts into, each printed into a page document.
void DrawConvertedPages(benchmark::State& state, TSemioSheet& sheet, int pages)
{
    TPageDocument laidOut;
    const std::vector<std::unique_ptr<TSheetBase>> made = SemioSheetToNewPages(sheet, laidOut);
    int printed = 0;
    Timed(
        state, [] {},
        [&] {
            printed = 0;
            for (const std::unique_ptr<TSheetBase>& page : made) {
                TPageDocument document;
                page->Print(document, false);
                printed += document.PageCount();
            }
        });
    if (printed != pages)
        state.SkipWithError("the pages do not print on one page each");
}

// Converting the sheet through the list's command: laid out, turned into pages and stored; with
// the list's preview, the page made is printed into it as the list selects it.
template <class TList>
void ConvertThroughTheList(benchmark::State& state, TListWith<TList>& l, const TGuoidString& sheet)
{
    Timed(
        state, [&] { (void)l.Select(sheet); }, [&] { l.Controller.DoConvertToFlexibleSheet(); });
    QList<TSheetBase*> selected;
    l.List.FillSheetList(selected, true, false);
    if (selected.size() != 1 || !dynamic_cast<TSemioPage*>(selected.front()))
        state.SkipWithError("no page was made");
    if constexpr (std::is_same_v<TList, TPreviewingList>)
        if (l.List.PreviewPages() != 1)
            state.SkipWithError("the page made is not in the preview");
}

// The 25 x 25 grid of names in one to five words at the size in points (the first argument),
// which the print makes smaller for the grid's narrow cells, showing as many distinct pictures
// as the second argument says: drawing its page, and converting it.
void BM_DrawNamedGrid_Baseline(benchmark::State& state)
{
    const TGuoidString& id = Grids().Named(int(state.range(0)), int(state.range(1)));
    TListWithController l(Grids().Db, {});
    auto* sheet = dynamic_cast<TSemioSheet*>(&l.Select(id));
    if (!sheet) {
        state.SkipWithError("no sheet");
        return;
    }
    DrawConvertedPages(state, *sheet, 1);
}

void BM_ConvertNamedGrid(benchmark::State& state)
{
    const TGuoidString& id = Grids().Named(int(state.range(0)), int(state.range(1)));
    TListWithPreview l(Grids().Db, {});
    ConvertThroughTheList(state, l, id);
}

// The same named grid saved as PDF as Save As PDF saves it: the sheet's print, and the page
// its conversion makes. A fresh file in a temporary folder each round.
void BM_SaveNamedSheetAsPdf_Baseline(benchmark::State& state)
{
    const TGuoidString& id = Grids().Named(int(state.range(0)), int(state.range(1)));
    TListWithController l(Grids().Db, {});
    TSheetBase& sheet = l.Select(id);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("sheet.pdf"));
    Timed(
        state, [&] { QFile::remove(file); }, [&] { sheet.CreatePDF(file); });
    if (QFileInfo(file).size() == 0)
        state.SkipWithError("no PDF was written");
}

void BM_SaveConvertedPageAsPdf(benchmark::State& state)
{
    const TGuoidString& id = Grids().Named(int(state.range(0)), int(state.range(1)));
    TListWithController l(Grids().Db, {});
    (void)l.Select(id);
    l.Controller.DoConvertToFlexibleSheet();
    QList<TSheetBase*> selected;
    l.List.FillSheetList(selected, true, false);
    auto* page = selected.size() == 1 ? dynamic_cast<TSemioPage*>(selected.front()) : nullptr;
    if (!page) {
        state.SkipWithError("no page was made");
        return;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    Timed(
        state, [&] { QFile::remove(file); }, [&] { page->CreatePDF(file); });
    if (QFileInfo(file).size() == 0)
        state.SkipWithError("no PDF was written");
}

// Drawing the pages a conversion makes: each page printed into a page document, as the
// preview, the printer and the PDF do before anything else.
void BM_DrawConvertedGrid_Baseline(benchmark::State& state)
{
    const int items = int(state.range(0));
    TListWithController l(Grids().Db, {});
    auto* sheet = dynamic_cast<TSemioSheet*>(&l.Select(Grids().Of(items)));
    if (!sheet) {
        state.SkipWithError("no sheet");
        return;
    }
    DrawConvertedPages(state, *sheet, (items + GridSide * GridSide - 1) / (GridSide * GridSide));
}

// Converting the same sheet through the list's command: laid out, turned into pages and stored.
void BM_ConvertGrid(benchmark::State& state)
{
    TListWithController l(Grids().Db, {});
    ConvertThroughTheList(state, l, Grids().Of(int(state.range(0))));
}

// ---- sharing ------------------------------------------------------------------------------

struct TSharing
{
    TSharing()
    {
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        Server.Start();
        TOXWConfig config;
        config.BaseUrl = Server.Url(QString());
        config.Signature = QString::fromStdString(Signature);
        config.ProgramVersion = QStringLiteral("1.2.3.4");
        config.CaFile = LocalHttpServer::TestCaFile();
        SetOXWConfig(config);
    }
    static TSemioSheetsGUIEnvironment Environment()
    {
        TSemioSheetsGUIEnvironment env;
        env.OnlineDatabaseId = [] { return TGuoidString::FromRaw("DBID0123456789abcdefgh"); };
        env.ShareDialog = [](TShareChoice& choice) {
            choice.QRCodes = true;
            choice.Creator = QStringLiteral("Zora");
            choice.Tags = QStringLiteral("routine");
            return true;
        };
        env.ShowMessage = [](const QString&) {};
        return env;
    }

    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeSharingSite Fake { Server, Signature };
};

TSharing& Sharing()
{
    static TSharing sharing;
    return sharing;
}

void BM_ExportPackage_Baseline(benchmark::State& state)
{
    (void)Sharing();
    TListWithController l(Paged().Db, TSharing::Environment());
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("week.oxzip"));
    TSheetBase* sheet = nullptr;
    bool written = false;
    Timed(
        state, [&] { sheet = &l.Select(Paged().Sheet); },
        [&] { written = l.Controller.ExportSheets(file, { sheet }); });
    if (!written)
        state.SkipWithError("no package was written");
}

void BM_ShareTenPages(benchmark::State& state)
{
    TSharing& sharing = Sharing();
    TListWithController l(Paged().Db, TSharing::Environment());
    // Sharing the same sheet again replaces it on the site, so every round is counted by what it
    // sent: one package and ten page pictures.
    const auto sent = [&sharing](const char* command) {
        const std::vector<std::string> commands = sharing.Fake.Commands();
        return std::count(commands.begin(), commands.end(), command);
    };
    const auto packagesBefore = sent("uploadoxzip");
    const auto pagesBefore = sent("upload");
    Timed(
        state, [&] { (void)l.Select(Paged().Sheet); }, [&] { l.Controller.DoOrdanixComUpload(); });
    const auto rounds = static_cast<std::ptrdiff_t>(state.iterations());
    const auto shared = sharing.Fake.Sheets();
    if (sent("uploadoxzip") - packagesBefore != rounds
        || sent("upload") - pagesBefore != 10 * rounds || shared.empty()
        || shared.back().Pages.size() != 10)
        state.SkipWithError("the sheet was not shared with its ten pages in every round");
}

// ---- renaming a tag -------------------------------------------------------------------------

struct TTagged
{
    TTagged()
    {
        for (int i = 0; i < TaggedSheets; ++i)
            (void)Db.Add(QStringLiteral("Sheet %1").arg(i),
                i % 2 == 0 ? QStringLiteral("home;school") : QStringLiteral("home"), 1);
    }
    TDatabase Db;
};

TTagged& Tagged()
{
    static TTagged tagged;
    return tagged;
}

void BM_SaveAllUnchanged_Baseline(benchmark::State& state)
{
    TListWithController l(Tagged().Db, {});
    QList<TSheetBase*> sheets;
    Timed(
        state,
        [&] {
            l.Controller.Load();
            sheets.clear();
            l.List.FillSheetList(sheets, false, true);
        },
        [&] {
            for (TSheetBase* sheet : sheets) {
                sheet->CheckFullLoad();
                sheet->Save(true);
            }
        });
    if (sheets.size() != TaggedSheets)
        state.SkipWithError("not every sheet was listed");
}

void BM_RenameTagAcross5000(benchmark::State& state)
{
    // Renamed back and forth: every round changes every sheet.
    QString from = QStringLiteral("home");
    QString to = QStringLiteral("house");
    TSemioSheetsGUIEnvironment env;
    env.InputQuery = [&to](const QString&, const QString&, QString& value) {
        value = to;
        return true;
    };
    TListWithController l(Tagged().Db, std::move(env));
    Timed(
        state, [&] { l.SelectTag(from); },
        [&] {
            l.Controller.DoTagRename();
            std::swap(from, to);
        });
    l.Controller.Load();
    QList<TSheetBase*> sheets;
    l.List.FillSheetList(sheets, false, true);
    if (sheets.isEmpty() || !sheets.front()->Tags().contains(from))
        state.SkipWithError("the tag was not renamed");
}

BENCHMARK(BM_PrintTenPages_Baseline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ConvertTenPages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DrawConvertedGrid_Baseline)
    ->Arg(625)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_ConvertGrid)
    ->Arg(625)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_DrawNamedGrid_Baseline)
    ->ArgsProduct({ { 8, 16, 24 }, { LibraryPictures, FewPictures } })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_ConvertNamedGrid)
    ->ArgsProduct({ { 8, 16, 24 }, { LibraryPictures, FewPictures } })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_SaveNamedSheetAsPdf_Baseline)
    ->ArgsProduct({ { 8, 16, 24 }, { LibraryPictures, FewPictures } })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_SaveConvertedPageAsPdf)
    ->ArgsProduct({ { 8, 16, 24 }, { LibraryPictures, FewPictures } })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_ExportPackage_Baseline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ShareTenPages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SaveAllUnchanged_Baseline)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_RenameTagAcross5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

constexpr TBenchComparison Comparisons[] = {
    { "Converting a 10-page semiosheet to pages", "BM_ConvertTenPages", "BM_PrintTenPages_Baseline",
        "5 s", "printing it" },
    { "Converting a 25 x 25 sheet (625 items) to a page", "BM_ConvertGrid/625",
        "BM_DrawConvertedGrid_Baseline/625", "1.5 x", "drawing the page" },
    { "Converting 10,000 items on 25 x 25 to sixteen pages", "BM_ConvertGrid/10000",
        "BM_DrawConvertedGrid_Baseline/10000", "1.5 x", "drawing the pages" },
    { "Converting 25 x 25 names of 1-5 words at 8 pt, 625 pictures", "BM_ConvertNamedGrid/8/625",
        "BM_DrawNamedGrid_Baseline/8/625", "1.5 x", "drawing the page" },
    { "Converting 25 x 25 names of 1-5 words at 16 pt, 625 pictures", "BM_ConvertNamedGrid/16/625",
        "BM_DrawNamedGrid_Baseline/16/625", "1.5 x", "drawing the page" },
    { "Converting 25 x 25 names of 1-5 words at 24 pt, 625 pictures", "BM_ConvertNamedGrid/24/625",
        "BM_DrawNamedGrid_Baseline/24/625", "1.5 x", "drawing the page" },
    { "Converting 25 x 25 names at 8 pt, 625 pictures, beside the sheet's PDF",
        "BM_ConvertNamedGrid/8/625", "BM_SaveNamedSheetAsPdf_Baseline/8/625", "3 x",
        "saving the sheet as PDF" },
    { "Converting 25 x 25 names at 16 pt, 625 pictures, beside the sheet's PDF",
        "BM_ConvertNamedGrid/16/625", "BM_SaveNamedSheetAsPdf_Baseline/16/625", "3 x",
        "saving the sheet as PDF" },
    { "Converting 25 x 25 names at 24 pt, 625 pictures, beside the sheet's PDF",
        "BM_ConvertNamedGrid/24/625", "BM_SaveNamedSheetAsPdf_Baseline/24/625", "3 x",
        "saving the sheet as PDF" },
    { "The converted page's PDF, names at 8 pt, 625 pictures", "BM_SaveConvertedPageAsPdf/8/625",
        "BM_SaveNamedSheetAsPdf_Baseline/8/625", "3 x", "saving the sheet as PDF" },
    { "The converted page's PDF, names at 16 pt, 625 pictures", "BM_SaveConvertedPageAsPdf/16/625",
        "BM_SaveNamedSheetAsPdf_Baseline/16/625", "3 x", "saving the sheet as PDF" },
    { "The converted page's PDF, names at 24 pt, 625 pictures", "BM_SaveConvertedPageAsPdf/24/625",
        "BM_SaveNamedSheetAsPdf_Baseline/24/625", "3 x", "saving the sheet as PDF" },
    { "Converting 25 x 25 names of 1-5 words at 8 pt, 20 pictures", "BM_ConvertNamedGrid/8/20",
        "BM_DrawNamedGrid_Baseline/8/20", "1.5 x", "drawing the page" },
    { "Converting 25 x 25 names of 1-5 words at 16 pt, 20 pictures", "BM_ConvertNamedGrid/16/20",
        "BM_DrawNamedGrid_Baseline/16/20", "1.5 x", "drawing the page" },
    { "Converting 25 x 25 names of 1-5 words at 24 pt, 20 pictures", "BM_ConvertNamedGrid/24/20",
        "BM_DrawNamedGrid_Baseline/24/20", "1.5 x", "drawing the page" },
    { "Converting 25 x 25 names at 8 pt, 20 pictures, beside the sheet's PDF",
        "BM_ConvertNamedGrid/8/20", "BM_SaveNamedSheetAsPdf_Baseline/8/20", "3 x",
        "saving the sheet as PDF" },
    { "Converting 25 x 25 names at 16 pt, 20 pictures, beside the sheet's PDF",
        "BM_ConvertNamedGrid/16/20", "BM_SaveNamedSheetAsPdf_Baseline/16/20", "3 x",
        "saving the sheet as PDF" },
    { "Converting 25 x 25 names at 24 pt, 20 pictures, beside the sheet's PDF",
        "BM_ConvertNamedGrid/24/20", "BM_SaveNamedSheetAsPdf_Baseline/24/20", "3 x",
        "saving the sheet as PDF" },
    { "The converted page's PDF, names at 8 pt, 20 pictures", "BM_SaveConvertedPageAsPdf/8/20",
        "BM_SaveNamedSheetAsPdf_Baseline/8/20", "3 x", "saving the sheet as PDF" },
    { "The converted page's PDF, names at 16 pt, 20 pictures", "BM_SaveConvertedPageAsPdf/16/20",
        "BM_SaveNamedSheetAsPdf_Baseline/16/20", "3 x", "saving the sheet as PDF" },
    { "The converted page's PDF, names at 24 pt, 20 pictures", "BM_SaveConvertedPageAsPdf/24/20",
        "BM_SaveNamedSheetAsPdf_Baseline/24/20", "3 x", "saving the sheet as PDF" },
    { "Sharing a 10-page sheet with its QR sheet", "BM_ShareTenPages", "BM_ExportPackage_Baseline",
        "5 s", "its package alone" },
    { "Renaming a tag across 5,000 sheets", "BM_RenameTagAcross5000",
        "BM_SaveAllUnchanged_Baseline", "2 s", "saving them unchanged" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    RegisterAllDrawObjClasses();
    InstallSemioSheetOutput();
    SetSheetPackagePageFactory(SemioPageFactory());
    return RunAndCompare(argc, argv, Comparisons);
}
