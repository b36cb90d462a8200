// Semio objects open the program's item dialogs and colour dialog, and toolbars picture item
// kinds with semio objects.

#include "source/creator/ui/UDrawObjectsSemioUI.h"

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/ui/USemioToolbarButton.h"
#include "source/db/USettings.h"
#include "source/editforms/UEmojiOne.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/symbols/USemios.h"

#include "tests/db/StartupTestSupport.h"
#include "tests/editforms/EmojiFixture.h"
#include "tests/editforms/ui/EditFormsTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives semio draw objects with the program's dialogs and pictures installed, and checks which
// dialog opens and what the toolbar pictures show. Setup writes a catalogue whose semio 7 is a
// blue square and an emoji fixture into a temporary directory, then installs the creator's
// callbacks. A scripted runner takes the place of running a dialog: it notes the dialog's object
// name and accepts or rejects it at once. The catalogue, services and settings are process-wide,
// so teardown puts default or empty ones in their place before the next test starts.
class SemioObjectsInTheProgram : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        SemioCatalogueContext().SemioDir = FDir.path();
        QImage picture(100, 100, QImage::Format_ARGB32);
        picture.fill(QColor(0, 0, 160));
        ASSERT_TRUE(picture.save(FDir.filePath(u"blue.png"_s)));
        auto semios = std::make_unique<TSemios>();
        semios->AddSemio(7, u"blue"_s, u"blue.png"_s, false, 0);
        SetGlobalSemios(std::move(semios));
        WriteEmojiFixture(FDir, DefaultEmojiFixture());
        InstallEmojiCatalogue(FDir.path() + u'/');
        InstallDrawObjectsSemioUI([] { return nullptr; });
    }
    void TearDown() override
    {
        // The service tables outlive the test. Assigning default-constructed ones takes out the
        // callbacks that setup installed, so that a later test does not inherit them.
        DrawObjectsSemioServices() = TDrawObjectsSemioServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        SemioRenderServices() = TSemioRenderServices();
        EmojiOneInstance().Read(QString());
        SetGlobalSemios(nullptr);
        SemioCatalogueContext() = TSemioCatalogueContext();
        SetSettingsInstance(nullptr);
        ResetModeCaches();
        ItemDialogTest::TearDown();
    }

    // Replaces the global settings with ones built from a temporary environment whose argument
    // list holds "-simpletext" or nothing. The mode caches are reset after the swap, since an
    // answer cached from the earlier settings would otherwise survive it.
    void SimpleTextMode(bool simple)
    {
        SetSettingsInstance(std::make_unique<TSettings>(startuptest::TempEnvironment(
            FSettingsDir, simple ? QStringList { u"-simpletext"_s } : QStringList())));
        ResetModeCaches();
    }

    QTemporaryDir FDir;
    QTemporaryDir FSettingsDir;
};

// Compares each pixel with the top left one and stops at the first difference. An image without
// pixels never enters the loops and counts as plain, so a test that expects a picture not to be
// plain also catches an empty one.
bool IsPlain(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// One pixel is enough, but it must be close in red, green and blue at once; alpha is not compared.
// With the default tolerance of 8, the colour (0, 0, 160) is matched by blue from 152 to 168 with
// red and green up to 8, which leaves room for scaling and smoothing.
bool Shows(const QImage& image, QRgb color, int tolerance = 8)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(color)) <= tolerance
                && std::abs(qGreen(p) - qGreen(color)) <= tolerance
                && std::abs(qBlue(p) - qBlue(color)) <= tolerance)
                return true;
        }
    return false;
}

} // namespace

TEST_F(SemioObjectsInTheProgram, ATextObjectOpensThePlainOrTheRichTextDialogByTheMode)
{
    for (const bool simple : { true, false }) {
        SCOPED_TRACE(simple ? "simple text" : "rich text");
        SimpleTextMode(simple);
        TLayerCollection c;
        auto& text = c.Add<TDrawObjectsSemioText>();
        // Read from the new object before the dialog opens, because a rejected dialog has to leave
        // exactly this value behind.
        const QString before = text.SemioExtraInfo();
        QStringList shown;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            shown << dialog.objectName();
            dialog.reject();
        }));
        text.ShowProperties();
        EXPECT_EQ(shown, QStringList { simple ? u"frmSemioInfoText"_s : u"frmRichEditor"_s });
        EXPECT_EQ(text.SemioExtraInfo(), before);
    }
    // The HTML object has the HTML dialog whatever the mode.
    TLayerCollection c;
    auto& html = c.Add<TDrawObjectsSemioHtml>();
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        shown << dialog.objectName();
        dialog.reject();
    }));
    html.ShowProperties();
    EXPECT_EQ(shown, QStringList { u"frmSemioInfoHtml"_s });
}

TEST_F(SemioObjectsInTheProgram, ConfirmingAnUnchangedDialogLeavesTheObjectAlone)
{
    TLayerCollection c;
    auto& semio = c.Add<TDrawObjectsSemio>();
    semio.SetSemioNr(7);
    semio.SetSemioExtraInfo(SemioCodeDefault);
    semio.SetText(u"blue"_s);
    semio.Position(QRectF(0, 0, 80, 80), 0);
    (void)semio.GetSemioBitmap();
    // The lambda runs on the spot. The bitmap was fetched just before, so the object is already
    // rendered and these bytes describe it at rest; a later SemioChanged() could then only come
    // from the dialog.
    const QByteArray store = [&] {
        QByteArray out;
        SaveDrawObjectToStream(semio, out);
        return out;
    }();
    int repaints = 0;
    // Attached after the setup calls, so that the counter sees only the changes made while the
    // dialog is open or confirmed.
    semio.SetOnBitmapChangeEvent([&] { ++repaints; });
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        shown << dialog.objectName();
        dialog.accept();
    }));
    semio.ShowProperties();
    EXPECT_EQ(shown, QStringList { u"frmSemioInfo"_s });
    EXPECT_FALSE(semio.SemioChanged());
    EXPECT_EQ(repaints, 0);
    QByteArray after;
    SaveDrawObjectToStream(semio, after);
    EXPECT_EQ(after, store);
}

TEST_F(SemioObjectsInTheProgram, AColourOfItsOwnIsChosenInTheColourDialog)
{
    TLayerCollection c;
    auto& semio = c.Add<TDrawObjectsSemio>();
    semio.SetSemioExtraInfo(SemioCodeDefault);
    // The semio is made the child of a designer layer before its inspector property is set, the
    // same link an object under editing has.
    c.Add<TDesignerLayer>().SetChildLayer(&semio);
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        shown << dialog.objectName();
        dialog.reject();
    }));
    // The setter itself has to open the colour dialog, as nothing else is called here. The script
    // rejects it, so the extra info must still be the default code afterwards.
    semio.SetInspectorColorize(pcSelectedColor);
    EXPECT_EQ(shown, QStringList { u"frmColor32Picker"_s });
    EXPECT_EQ(semio.SemioExtraInfo(), SemioCodeDefault);
}

TEST_F(SemioObjectsInTheProgram, ToolbarButtonsPictureEveryKind)
{
    QWidget panel;
    panel.resize(600, 60);
    panel.show();
    // The Corvale entry is the one row that expects a plain picture. The test compares for
    // equality, so that picture has to be a single colour, while the others must show at least
    // two.
    const struct
    {
        const char* Caption;
        int Nr;
        bool Telling; // the picture shows something of its kind
    } kinds[] = { { "Semio", 7, true }, { "Clock Semio", SEMIONR_CLOCK, true },
        { "Time Timer Semio", SEMIONR_TIMETIMER, true },
        { "Corvale Semio", SEMIONR_CORVALE, false }, { "Emoji", SEMIONR_EMOJI, true },
        { "QR-Code", SEMIONR_QRCODE, true }, { "Textbar", SEMIONR_TEXTBAR, true },
        { "Empty Space", SEMIONR_SPACE, true } };
    // Passed to each call and moved on by the step, so the buttons line up without a gap: the
    // first stands at 10, the next at 57, then 104.
    int left = 10;
    int triggered = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Caption);
        auto* action = new QAction(QString::fromLatin1(k.Caption), &panel);
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        const int x = left;
        QToolButton* button
            = AddSemioToolbarButton(SemioToolbarClass(k.Nr), k.Nr, action, &panel, 47, 4, left);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(left, x + 47);
        EXPECT_EQ(button->pos(), QPoint(x, 4));
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(k.Caption));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        EXPECT_EQ(picture.size(), QSize(40, 40));
        EXPECT_EQ(IsPlain(picture), !k.Telling);
        // The click comes before the action is disabled, since a disabled button would not trigger
        // it. Each pass therefore adds one to the counter, which ends at the number of table rows.
        button->click();
        // A disabled action disables its button and keeps the picture.
        action->setEnabled(false);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(triggered, int(std::size(kinds)));
    // The emoji shows the slightly smiling face, the semio its own picture.
    const auto picture = [](int nr) {
        return CreateSemioToolbarPicture(SemioToolbarClass(nr), nr, QString(), 40);
    };
    EXPECT_TRUE(Shows(picture(SEMIONR_EMOJI), qRgb(0xFF, 0xCC, 0x00)));
    EXPECT_TRUE(Shows(picture(7), qRgb(0, 0, 160)));
    // A negative step keeps the button at its distance from the right edge.
    int right = 500;
    // With a step of -47 the running position goes from 500 to 453. The panel then widens from 600
    // to 700 and the button is expected at 600: its left edge keeps 100 pixels to the right edge,
    // as it had at 500.
    auto* action = new QAction(u"Semio"_s, &panel);
    QToolButton* anchored
        = AddSemioToolbarButton(SemioToolbarClass(7), 7, action, &panel, -47, 4, right);
    ASSERT_NE(anchored, nullptr);
    EXPECT_EQ(right, 453);
    panel.resize(700, 60);
    EXPECT_EQ(anchored->x(), 600);
}

TEST_F(SemioObjectsInTheProgram, TheSheetEditorTakesItsInsertPicturesFromTheCreator)
{
    // Setup's install call has to fill in this callback of the sheet editor. It is asserted first
    // because the following lines call it.
    ASSERT_TRUE(SemioSheetEditorServices().InsertButtonPicture);
    const QImage textbar
        = SemioSheetEditorServices().InsertButtonPicture(SEMIONR_TEXTBAR, u"Textbar"_s, 40);
    // Without this check the comparison below would also pass for two blank pictures.
    EXPECT_FALSE(IsPlain(textbar));
    EXPECT_EQ(textbar,
        CreateSemioToolbarPicture(
            SemioToolbarClass(SEMIONR_TEXTBAR), SEMIONR_TEXTBAR, u"Textbar"_s, 40));
    EXPECT_TRUE(
        Shows(SemioSheetEditorServices().InsertButtonPicture(7, QString(), 40), qRgb(0, 0, 160)));
}
