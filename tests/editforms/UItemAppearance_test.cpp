/*
 * Loads an item's text and its extended info into a TItemAppearance, changes some choices and
 * checks the texts built from it. The main rule is that Build alters only what the choices cover:
 * unchanged input comes back identical, and unrelated keys and the text section survive an edit.
 * Each test compares either the built strings themselves or the fields that a second object loads
 * from them. The last test covers the image operations' names, sections and glyphs.
 */
#include "source/editforms/UItemAppearance.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/UHTMLContent.h"

#include <gtest/gtest.h>

namespace {

// Lets TExtraInfoEx write the string itself, so that the input already has the form Build gives
// back and can be compared as a whole.
QString Ex(const std::function<void(TExtraInfoEx&)>& fill)
{
    TExtraInfoEx ex;
    fill(ex);
    return ex.GetAsString();
}

// An extended extra info with an action key the dialogs never show.
QString ExWithUnseenAction()
{
    // Two values that no choice touches. The edit test reads both back to show that Build carries
    // them along.
    return Ex([](TExtraInfoEx& ex) {
        ex.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Next sheet"));
        ex.SetTextbarColumns(7);
    });
}

} // namespace

TEST(ItemAppearance, OkWithoutAChangeGivesTheTextsBack)
{
    const QString action = ExWithUnseenAction();
    const std::pair<QString, QString> items[] = {
        { "1000000200", "" }, { "0000000200", action },
        { "2000000200", action }, // white background
        { "4000000200", "" }, // white background and border
        { "1k03l07a50", Ex([](TExtraInfoEx& ex) {
             ex.SetColorizeColor32(Color32(1, 2, 3));
             ex.SetReplaceColorInfo(QStringLiteral("1;2;0;$FF00FF00;0;0;0"));
             ex.SetBackgroundColor32(Color32(9, 8, 7));
         }) },
        { "1130000200Some text", "" }, { "1", "" }, // short code
    };
    // Strings are compared exactly, so a short code such as "1" must not grow into the full ten
    // digits, and an empty extended info must stay empty.
    for (const auto& [text, textEx] : items) {
        TItemAppearance appearance;
        appearance.Load(text, textEx);
        QString builtText;
        QString builtEx;
        appearance.Build(builtText, builtEx);
        EXPECT_EQ(builtText, text);
        EXPECT_EQ(builtEx, textEx) << text.toStdString();
    }
}

// The box shows whether the item prints a frame, whatever the box showed before, and switches
// only the frame: a white background stays.
TEST(ItemAppearance, TheBorderBoxShowsAndSwitchesThePrintedFrameOnly)
{
    struct Case
    {
        const char* Text;
        bool Framed;
        const char* Switched; // the text with the box switched
    };
    // The first digit holds background and frame together: 0 is neither, 1 a frame, 2 a white
    // background, 4 both. Switching the frame therefore goes between 0 and 1 or between 2 and 4,
    // as in 2000000200 to 4000000200.
    const Case cases[] = {
        { "0000000200", false, "1000000200" }, { "1000000200", true, "0000000200" },
        { "2000000200", false, "4000000200" }, // white background
        { "4000000200", true, "2000000200" }, // white background and frame
    };
    for (const Case& c : cases) {
        // Load must overwrite Border in both directions, so each text is loaded over a box that
        // was off and over one that was on.
        for (const bool before : { false, true }) {
            TItemAppearance appearance;
            appearance.Border = before;
            appearance.Load(QString::fromLatin1(c.Text), QString());
            EXPECT_EQ(appearance.Border, c.Framed) << c.Text;
            EXPECT_EQ(appearance.BuildSemioText(), QString::fromLatin1(c.Text));
            appearance.Border = !c.Framed;
            EXPECT_EQ(appearance.BuildSemioText(), QString::fromLatin1(c.Switched)) << c.Text;
        }
    }
}

TEST(ItemAppearance, ChoicesAreWrittenOverTheLoadedTexts)
{
    const QString action = ExWithUnseenAction();
    TItemAppearance appearance;
    appearance.Load("1000000200Text", action);
    // The alpha of 7 plays no part in the match and is not kept: the choice comes back as pcRed
    // with the opaque colour.
    const TColorizeChoice red = ColorizeColor(Color32(255, 0, 0, 7));
    EXPECT_EQ(red.Colorize, pcRed); // a default colour keeps its name
    EXPECT_EQ(red.Color, Color32(255, 0, 0));
    // Matches no default colour, so the choice becomes pcSelectedColor, which needs the colour
    // value stored beside it.
    const TColorizeChoice custom = ColorizeColor(Color32(1, 2, 3));
    EXPECT_EQ(custom.Colorize, pcSelectedColor);
    appearance.Colorize = custom.Colorize;
    appearance.ColorizeColor32 = custom.Color;
    appearance.BeforeColorize = piReplaceColors;
    appearance.ReplaceColorInfo = QStringLiteral("5;6;90;$FF0000FF;3;4;0");
    appearance.BackgroundColorize = pcSelectedColor;
    appearance.BackgroundColor32 = Color32(4, 5, 6);
    QString text;
    QString textEx;
    appearance.Build(text, textEx);
    // A fresh object knows only the two built strings, so each field it shows must have been
    // written into them.
    TItemAppearance back;
    back.Load(text, textEx);
    EXPECT_EQ(back.Colorize, pcSelectedColor);
    EXPECT_EQ(back.ColorizeColor32, Color32(1, 2, 3));
    EXPECT_EQ(back.BeforeColorize, piReplaceColors);
    EXPECT_EQ(back.ReplaceColorInfo, QStringLiteral("5;6;90;$FF0000FF;3;4;0"));
    EXPECT_EQ(back.BackgroundColorize, pcSelectedColor);
    EXPECT_EQ(back.BackgroundColor32, Color32(4, 5, 6));
    // The text section and the unseen keys stay.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(text), QStringLiteral("Text"));
    TExtraInfoEx ex(textEx);
    EXPECT_EQ(ex.GetSemioAction_OpenSemioSheetTitle(), QStringLiteral("Next sheet"));
    EXPECT_EQ(ex.GetTextbarColumns(0), 7);

    EXPECT_EQ(ColorizeNone().Colorize, pcNone);
    // Good and wrong have fixed opaque colours, green 0x7F and full red.
    EXPECT_EQ(ColorizeGood().Color, Color32FromRaw(0xFF007F00));
    EXPECT_EQ(ColorizeWrong().Color, Color32FromRaw(0xFFFF0000));
}

TEST(ItemAppearance, ImageOperationsByName)
{
    // Each of the nine operations must survive the way to its name and back. An unknown name gives
    // piNone.
    for (int i = 0; i <= 8; ++i) {
        const auto operation = TSemioItemBeforeColorize(i);
        EXPECT_EQ(BeforeColorizeFromName(BeforeColorizeName(operation)), operation);
    }
    EXPECT_EQ(BeforeColorizeName(piFlipHorz), QStringLiteral("piFlipHorz"));
    EXPECT_EQ(BeforeColorizeFromName(QStringLiteral("piSomething")), piNone);

    TColorSections with;
    CreateBeforeColorizeSections(with, true);
    TColorSections without;
    CreateBeforeColorizeSections(without, false);
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(with.Count(), 9u);
    EXPECT_EQ(without.Count(), 8u);
    EXPECT_EQ(with[3].Id(), QStringLiteral("piReplaceColors"));
    EXPECT_EQ(with[3].Name(), QStringLiteral("Adjust Semio"));
    EXPECT_TRUE(with[3].GetHTML().contains(QStringLiteral("button1=\"show\"")));
    EXPECT_EQ(with[4].Name(), _("Flip Horzontal"));
    // One glyph fewer than there are operations, since piNone has none; piRotate270, the last one,
    // therefore has index 7 and not 8.
    EXPECT_EQ(BeforeColorizeGlyphs().size(), 8);
    EXPECT_EQ(BeforeColorizeImageIndex(piRotate270), 7);
}
