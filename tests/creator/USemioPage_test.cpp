// The semio page: its text form, the link to an open editor, copies, output and the preview.

#include "source/creator/USemioPage.h"

#include "platform/base/UException.h"
#include "platform/print/PageDocument.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/symbols/UKeywords.h"
#include "tests/creator/CreatorTestSupport.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QImage Filled(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A drawing of two objects in the store format.
QByteArray TwoObjects()
{
    RegisterTestClasses();
    TLayerCollection layers;
    auto& rectangle = layers.Add<TDrawObjRectangle>();
    rectangle.SetFillColors({ clRed32 });
    layers.Add<TDrawObjStar>();
    return StoreOf(layers);
}

// A page with every field of the text form set.
void FillPage(TSemioPage& page)
{
    page.SetTitle(u"Weekplan שלום"_s);
    page.SetCustomCopyright(u"© School"_s);
    page.SetTemplateVersion(3);
    page.SetOrientation(poLandscape);
    page.SetPaperType(int(pLetter));
    page.SetTags(u"home,school"_s);
    page.SetOXWTags(u"share"_s);
    page.SetOXWDescription(u"line one\r\nline two"_s);
    page.SetOXWUploadDate(20251);
    page.SetID(TGuoidFactory::StringToGuoidString(u"ABCDEFGHIJKLMNOPQRSTUV"_s));
    page.SetUSERID(TGuoidFactory::StringToGuoidString(u"0123456789abcdefghijkl"_s));
    page.SetPageMem(TwoObjects());
    page.SetPrintPNG(Filled(30, 20, 0xFF336699));
}

QStringList TextOf(TSemioPage& page, bool includePreview = true)
{
    QStringList lines;
    page.SaveToStrings(lines, includePreview);
    return lines;
}

// An editor that records what the page asks of it.
class TRecordingEditor : public ISemioPageEditor
{
public:
    void CloseForm() override { ++Closed; }
    void DetachSheet() override { ++Detached; }
    void SaveToPage(TSemioPage& page, bool includePreview) override
    {
        Saves.append(includePreview);
        page.SetPageMem(Drawing);
        if (includePreview)
            page.SetPrintPNG(Filled(10, 10, 0xFF00FF00));
    }
    void LoadFromPage(TSemioPage& page) override
    {
        ++Loads;
        Drawing = page.PageMem();
    }
    QString GetCustomCopyright() const override { return Copyright; }
    void SetCustomCopyright(const QString& text) override { Copyright = text; }
    void SetCaption() override { ++Captions; }
    void ReInitializeSemios() override { }
    void AddSemio(int, const QString&, const QString&, const QString&, const TGuoidString&) override
    { }
    void SetPaperType(TPaperType) override { }
    void SetPrinterOrientation(TPrinterOrientation) override { }
    void ShowAndStart() override { ++Shown; }
    void Activate() override { ++Activated; }

    QByteArray Drawing;
    QString Copyright;
    QList<bool> Saves;
    int Loads = 0;
    int Closed = 0;
    int Detached = 0;
    int Captions = 0;
    int Shown = 0;
    int Activated = 0;
};

class SemioPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioPageServices() = TSemioPageServices();
    }
    void TearDown() override
    {
        SemioPageServices() = TSemioPageServices();
        sheettest::ResetServices();
    }
};

} // namespace

// ---- the text form ------------------------------------------------------------------------------

TEST_F(SemioPageTest, EveryFieldRoundTripsAndTheDrawingByteForByte)
{
    TSemioPage page;
    FillPage(page);
    const QStringList lines = TextOf(page);
    ASSERT_GE(lines.size(), 14);
    EXPECT_TRUE(lines.first().startsWith(u"PageTitle="_s));
    EXPECT_EQ(lines.last(), u"PAGEREADY=TRUE"_s);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();

    TSemioPage read;
    read.SetVersion(0);
    read.LoadFromStrings(lines);
    EXPECT_FALSE(read.Changed());
    EXPECT_EQ(read.Title(), page.Title());
    EXPECT_EQ(read.GetCustomCopyright(), u"© School"_s);
    EXPECT_EQ(read.TemplateVersion(), 3);
    EXPECT_EQ(read.GetOrientation(), poLandscape);
    EXPECT_EQ(read.PaperType(), int(pLetter));
    EXPECT_EQ(read.Tags(), u"home,school"_s);
    EXPECT_EQ(read.OXWTags(), u"share"_s);
    EXPECT_EQ(read.OXWDescription(), u"line one\r\nline two"_s);
    EXPECT_EQ(read.OXWUploadDate(), 20251);
    EXPECT_EQ(read.ID(), page.ID());
    EXPECT_EQ(read.USERID(), page.USERID());
    EXPECT_EQ(read.PageMem(), page.PageMem());
    EXPECT_EQ(read.PrintPNGData(), page.PrintPNGData());
    EXPECT_EQ(read.PrintPNG().pixel(5, 5), 0xFF336699u);
    EXPECT_TRUE(read.ReadWarnings().isEmpty());
    // Written again, nothing moved.
    EXPECT_EQ(TextOf(read), lines);
    // The byte form of a sheet carries a page as well.
    TSemioPage fromBytes;
    fromBytes.LoadFromBytes(page.SaveToBytes());
    EXPECT_EQ(TextOf(fromBytes), lines);
}

TEST_F(SemioPageTest, ReadingFollowsTheKeysAtTheStartOfALineAndStopsAtTheEnd)
{
    const QByteArray drawing = TwoObjects();
    const QString pageInfo = u"PageInfo="_s + QString::fromLatin1(EncodeSixBitText(drawing));
    struct TCase
    {
        const char* Name;
        QStringList Lines;
        std::function<void(TSemioPage&)> Check;
    };
    const TCase cases[] = {
        { "lines after the end marker are ignored",
            { u"PageTitle=First"_s, u"PAGEREADY=TRUE"_s, u"PageTitle=Second"_s },
            [](TSemioPage& p) { EXPECT_EQ(p.Title(), u"First"_s); } },
        { "a text without the end marker is read completely", { u"PageTitle=Only"_s, u"Tags=a"_s },
            [](TSemioPage& p) {
                EXPECT_EQ(p.Title(), u"Only"_s);
                EXPECT_EQ(p.Tags(), u"a"_s);
            } },
        { "a key matches only at the start of a line",
            { u"XTags=wrong"_s, u"Tagsx=wrong"_s, u"Tags=right"_s },
            [](TSemioPage& p) { EXPECT_EQ(p.Tags(), u"right"_s); } },
        { "a paper type that is no number reads as A4", { u"PaperType=abc"_s },
            [](TSemioPage& p) {
                EXPECT_EQ(p.PaperType(), int(pA4));
                EXPECT_TRUE(p.ReadWarnings().isEmpty());
            } },
        { "an empty orientation reads as portrait", { u"Orientation="_s },
            [](TSemioPage& p) { EXPECT_EQ(p.GetOrientation(), poPortrait); } },
        { "the drawing is read", { pageInfo },
            [drawing](TSemioPage& p) { EXPECT_EQ(p.PageMem(), drawing); } },
        { "an unreadable picture is passed over", { u"PrintPNG=AAAA"_s },
            [](TSemioPage& p) { EXPECT_TRUE(p.PrintPNG().isNull()); } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioPage page;
        page.LoadFromStrings(c.Lines);
        c.Check(page);
    }
}

TEST_F(SemioPageTest, AnEmptyOrDamagedDrawingKeepsThePagesObjects)
{
    const QByteArray drawing = TwoObjects();
    struct TCase
    {
        const char* Name;
        QString Line;
        bool Warned;
    };
    const TCase cases[] = {
        { "empty value", u"PageInfo="_s, false },
        { "characters outside the codec", u"PageInfo=#?!<>"_s, true },
        { "bytes that are no drawing",
            u"PageInfo="_s + QString::fromLatin1(EncodeSixBitText("hello world")), true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioPage page;
        page.SetTitle(u"Kept"_s);
        page.SetPageMem(drawing);
        page.LoadFromStrings({ c.Line });
        EXPECT_EQ(page.PageMem(), drawing);
        EXPECT_EQ(!page.ReadWarnings().isEmpty(), c.Warned);
    }
}

TEST_F(SemioPageTest, PaperTypesOutsideTheTableBecomeA4WithAWarning)
{
    for (const int paper : { int(pCustom) + 1, 255, -1 }) {
        SCOPED_TRACE(paper);
        TSemioPage page;
        page.SetTitle(u"Odd paper"_s);
        page.LoadFromStrings({ u"PageTitle=Odd paper"_s, u"PaperType=%1"_s.arg(paper) });
        EXPECT_EQ(page.PaperType(), int(pA4));
        ASSERT_EQ(page.ReadWarnings().size(), 1);
        EXPECT_TRUE(page.ReadWarnings().first().contains(u"Odd paper"_s));
    }
    // The square page of its own size is a valid paper.
    TSemioPage square;
    square.LoadFromStrings({ u"PaperType=66"_s });
    EXPECT_EQ(square.PaperType(), int(pCustom));
    EXPECT_TRUE(square.ReadWarnings().isEmpty());
}

TEST_F(SemioPageTest, ThePictureIsWrittenAndReadOnlyWhenAskedAndWhenThereIsOne)
{
    TSemioPage page;
    FillPage(page);
    const auto hasPicture = [](const QStringList& lines) {
        return std::any_of(lines.begin(), lines.end(),
            [](const QString& l) { return l.startsWith(u"PrintPNG="_s); });
    };
    EXPECT_TRUE(hasPicture(TextOf(page, true)));
    EXPECT_FALSE(hasPicture(TextOf(page, false)));
    TSemioPage none;
    EXPECT_FALSE(hasPicture(TextOf(none, true)));

    TSemioPage read;
    read.LoadFromStrings(TextOf(page, true), false);
    EXPECT_TRUE(read.PrintPNG().isNull());
    EXPECT_EQ(read.PageMem(), page.PageMem());
}

TEST_F(SemioPageTest, OneLineValuesLoseTheirLineBreaks)
{
    TSemioPage page;
    page.SetTitle(u"Title"_s);
    page.SetCustomCopyright(u"two\nlines"_s);
    page.SetTags(u"a\r\nb"_s);
    TSemioPage read;
    read.LoadFromStrings(TextOf(page));
    EXPECT_EQ(read.GetCustomCopyright(), u"two lines"_s);
    EXPECT_EQ(read.Tags(), u"a  b"_s);
}

// ---- copies and the editor ----------------------------------------------------------------------

TEST_F(SemioPageTest, ACopyTakesEverythingAndTheOpenEditorsDrawing)
{
    TSemioPage page;
    FillPage(page);
    TRecordingEditor editor;
    editor.Drawing = "[TDrawObjRectangle]\nLeft=5.0000\n\n";
    page.SetForm(&editor);
    TSemioPage copy;
    copy.Assign(page);
    EXPECT_EQ(editor.Saves, QList<bool>({ true }));
    EXPECT_EQ(copy.PageMem(), editor.Drawing);
    EXPECT_EQ(copy.PrintPNG().pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(copy.PaperType(), int(pLetter));
    EXPECT_EQ(copy.GetOrientation(), poLandscape);
    EXPECT_EQ(copy.TemplateVersion(), 3);
    EXPECT_EQ(copy.Title(), page.Title());
    EXPECT_EQ(copy.Form(), nullptr);
    page.SetForm(nullptr);
}

TEST_F(SemioPageTest, SnapshotsLeaveThePictureOutAndRestoreThroughTheEditor)
{
    TSemioPage page;
    FillPage(page);
    TRecordingEditor editor;
    editor.Drawing = TwoObjects();
    page.SetForm(&editor);
    const TSnapshotSemioPage snapshot(page);
    // The editor wrote itself once, without a picture.
    EXPECT_EQ(editor.Saves, QList<bool>({ false }));
    EXPECT_FALSE(snapshot.GetAsString().contains(u"PrintPNG="_s));
    EXPECT_TRUE(snapshot.GetAsString().endsWith(u"PAGEREADY=TRUE"_s));

    page.SetPageMem("[TDrawObjStar]\n\n");
    page.SetTitle(u"Changed"_s);
    snapshot.RestoreSnapshot(page);
    EXPECT_EQ(page.Title(), u"Weekplan שלום"_s);
    EXPECT_EQ(page.PageMem(), TwoObjects());
    EXPECT_EQ(editor.Loads, 1);
    // The picture stays as it was.
    EXPECT_FALSE(page.PrintPNG().isNull());
    page.SetForm(nullptr);
}

TEST_F(SemioPageTest, TheEditorOpensOnceKeepsTheChangedFlagAndIsDetachedWithThePage)
{
    TRecordingEditor editor;
    int made = 0;
    SemioPageServices().CreateEditor = [&](TSemioPage&) -> ISemioPageEditor* {
        ++made;
        return &editor;
    };
    {
        TSemioPage page;
        page.SetVersion(0);
        page.SetChanged(false);
        page.ShowForm();
        page.ShowForm();
        EXPECT_EQ(made, 1);
        EXPECT_EQ(editor.Shown, 1);
        EXPECT_EQ(editor.Activated, 2);
        EXPECT_EQ(editor.Loads, 1);
        EXPECT_FALSE(page.Changed());
        // The caption follows the changed flag.
        page.SetChanged(true);
        EXPECT_GE(editor.Captions, 1);
        // The copyright lives in the editor while it is open.
        editor.Copyright = u"From the editor"_s;
        EXPECT_EQ(page.GetCustomCopyright(), u"From the editor"_s);
    }
    EXPECT_EQ(editor.Detached, 1);
}

TEST_F(SemioPageTest, NoEditorWindowMeansShowFormDoesNothing)
{
    TSemioPage page;
    page.ShowForm();
    EXPECT_EQ(page.Form(), nullptr);
}

TEST_F(SemioPageTest, AFlushedGuardKeepsTheEditorFromWritingTwice)
{
    TSemioPage page;
    TRecordingEditor editor;
    page.SetForm(&editor);
    {
        const TEditorFlushed flushed(page);
        QStringList lines;
        page.SaveToStrings(lines);
        EXPECT_TRUE(editor.Saves.isEmpty());
    }
    QStringList lines;
    page.SaveToStrings(lines);
    EXPECT_EQ(editor.Saves.size(), 1);
    // The editor stays linked through all of it.
    EXPECT_EQ(page.Form(), &editor);
    page.SetForm(nullptr);
}

// ---- output ------------------------------------------------------------------------------------

TEST(SemioPagePrint, ThePictureIsCentredAtItsSizeOrShrunkToFit)
{
    TPageDocument document;
    document.SetPaperType(pA4);
    document.SetOrientation(poPortrait);
    document.SetUnits(mmLoMetric);
    const QSizeF page = document.PageSize(); // 2100 x 2970 tenths of a millimetre
    struct TCase
    {
        QSize Picture;
        QSizeF Expected;
    };
    const TCase cases[] = {
        { QSize(1050, 1485), QSizeF(2100, 2970) }, // an A4 page covers the paper exactly
        { QSize(500, 500), QSizeF(1000, 1000) }, // smaller: its own size
        { QSize(2100, 1485), QSizeF(2100, 1485) }, // too wide: shrunk, proportions kept
        { QSize(1050, 2970), QSizeF(1050, 2970) }, // too high
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Picture.width() << "x" << c.Picture.height());
        const QRectF target = PagePictureTarget(c.Picture, document);
        EXPECT_NEAR(target.width(), c.Expected.width(), 0.5);
        EXPECT_NEAR(target.height(), c.Expected.height(), 0.5);
        EXPECT_NEAR(target.center().x(), page.width() / 2, 0.5);
        EXPECT_NEAR(target.center().y(), page.height() / 2, 0.5);
    }
}

TEST_F(SemioPageTest, APageIsOnePageOfPDFAndOfThePreview)
{
    TSemioPage page;
    page.SetTitle(u"Printed"_s);
    page.SetPrintPNG(Filled(1050, 1485, 0xFF0000FF));
    TPageDocument document;
    page.Print(document, true);
    EXPECT_EQ(document.PageCount(), 1);
    // Without a picture nothing is printed.
    TSemioPage empty;
    TPageDocument none;
    empty.Print(none, true);
    EXPECT_EQ(none.PageCount(), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"page.pdf"_s);
    page.CreatePDF(file);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    QProcess info;
    info.start(u"pdfinfo"_s, { file });
    if (info.waitForStarted() && info.waitForFinished()) {
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression(u"Pages:\\s+1\\n"_s))) << out.toStdString();
    }
}

// A page with a drawing prints its objects at the print resolution, not its kept picture: text
// and lines stay sharp on paper.
TEST_F(SemioPageTest, APagesObjectsArePrintedSharpAndLossless)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils are missing";
    TSemioPageHelperImage helper;
    auto& box = helper.Layers().Add<TDrawObjRectangle>();
    box.Position(QRectF(100, 100, 600, 200), 0);
    box.SetFillColor(clRed32);
    box.SetText(u"Sharp"_s);
    TSemioPage page;
    page.SetTitle(u"Printed"_s);
    helper.SaveSemioPageFromImage(page); // the drawing and its 1050 x 1485 picture
    ASSERT_FALSE(page.PrintPNGData().isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"page.pdf"_s);
    page.CreatePDF(file);
    EXPECT_EQ(pdftools::PageCount(file), 1);
    QString why;
    EXPECT_TRUE(pdftools::ImagesSharpAndLossless(file, 295, &why)) << why.toStdString();
}

TEST_F(SemioPageTest, PagesPrintedIntoOneDocumentAreAddedAndAReprintStartsAfresh)
{
    std::vector<std::unique_ptr<TSemioPage>> pages;
    TPageDocument document;
    for (int i = 0; i < 6; ++i) {
        pages.push_back(std::make_unique<TSemioPage>());
        pages.back()->SetPrintPNG(Filled(105, 148, 0xFF000000u | std::uint32_t(40 * i)));
        pages.back()->Print(document, false);
    }
    EXPECT_EQ(document.PageCount(), 6);
    pages.front()->DoReprint(document);
    EXPECT_EQ(document.PageCount(), 1);
}

TEST_F(SemioPageTest, ThePreviewFitsTheListAndAMissingPictureKeepsTheOldOne)
{
    TSemioPage page;
    page.SetPrintPNG(Filled(1050, 1485, 0xFFFF0000));
    page.CreatePreviewBitmap();
    EXPECT_EQ(page.PreviewPng().size(), QSize(198, 280));
    EXPECT_EQ(page.PreviewPng().pixel(100, 100), 0xFFFF0000u);
    page.SetPrintPNG(QImage());
    page.CreatePreviewBitmap();
    EXPECT_EQ(page.PreviewPng().size(), QSize(198, 280));
}

TEST_F(SemioPageTest, FavouritesTakeEachLibrarySemioOnceAndNoPhotos)
{
    TSemioPage page;
    page.SetPageMem("[TDrawObjectsSemioSymbolset]\nSemioNr=987654\n\n"
                    "[TDrawObjectsSemio]\nSemioNr=987654\n\n"
                    "[TDrawObjectsSemioPhoto]\nSemioNr=987653\n\n"
                    "[TDrawObjectsSemioSymbolset]\nSemioNr=abc\n\n"
                    "[TDrawObjRectangle]\nSemioNr=987652\n\n");
    TKeyword& favourites = FavouritesKeyword();
    const IIntegerArrayRef& numbers = favourites.Integers();
    numbers->Remove(987654);
    const int before = numbers->GetCount();
    page.DoFavouritesAdd();
    EXPECT_EQ(numbers->GetCount(), before + 1);
    EXPECT_TRUE(numbers->Operation_Membership(987654));
    EXPECT_FALSE(numbers->Operation_Membership(987653));
    EXPECT_FALSE(numbers->Operation_Membership(987652));
    numbers->Remove(987654);
}
