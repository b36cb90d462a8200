/*
 * Checks how the drop-down controls place themselves, turn clicks on document elements into
 * selections and redraw the face that shows the choice. Clicks mainly go straight in through
 * ClickDropdownElement and ClickElement, and results are read back from the face document, the
 * getters and the callbacks. The colour tests call MakeColor first, because FColor is empty until
 * then, and share a clock that moves only when a test adds to FNow.
 */
#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include "ControlsTestSupport.h"

#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UHTMLContent.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class DropdownTest : public ControlsTest
{
protected:
    // A colour control set up as the item dialogs do it.
    void MakeColor(TIncludeColorSections includes)
    {
        FColor = std::make_unique<THtDropdownColor>();
        FColor->SetDropdownWidth(190);
        FColor->SetHtml(HTMLContentInstance().ColorCombo_Combo(-1, true, 12));
        FColor->SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(includes));
        FColor->SetTickSource([this] { return FNow; });
    }

    QString FaceCaption(THtDropdown& control)
    {
        return control.Document().FindById("text")->InnerText();
    }

    THtElement& Dropdown(const char* attribute, const char* value)
    {
        THtElement* element = FColor->DropdownDocument().FindByAttribute(attribute, value);
        EXPECT_NE(element, nullptr) << attribute << "=" << value;
        return *element;
    }

    std::int64_t FNow = 1000;
    std::unique_ptr<THtDropdownColor> FColor;
};

} // namespace

// The monitor is found by the form's top-left corner, then by overlap, and the work area serves
// when neither finds one. The form is then pushed back by as much as it crosses an edge, or cut
// when it is larger than the monitor.
TEST(DropdownGeometry, FitsOnItsMonitor)
{
    const QList<QRect> monitors { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    // The work area is 40 pixels shorter than the first monitor, so the results tell which
    // rectangle was used: 1080 - 300 = 780 comes from the monitor, 1040 - 100 = 940 from the work
    // area.
    const QRect work(0, 0, 1920, 1040);
    struct Case
    {
        QRect form;
        QRect fitted;
    };
    // The second monitor ends at 1920 + 1280 = 3200 and at 1024, giving 3200 - 190 = 3010 and 1024
    // - 300 = 724. The form at 1900 has only 20 of its 190 pixels on the first monitor, yet stays
    // there because its corner does.
    const Case cases[] = {
        { { 100, 100, 190, 300 }, { 100, 100, 190, 300 } }, // fits
        { { 1800, 100, 190, 300 }, { 1730, 100, 190, 300 } }, // crosses the right edge
        { { 100, 900, 190, 300 }, { 100, 780, 190, 300 } }, // crosses the bottom edge
        { { 3100, 900, 190, 300 }, { 3010, 724, 190, 300 } }, // second monitor
        { { 1900, 100, 190, 300 }, { 1730, 100, 190, 300 } }, // top-left on the first one
        { { -50, -20, 190, 300 }, { 0, 0, 190, 300 } }, // overlaps the first one only
        { { 100, 100, 3000, 2000 }, { 0, 0, 1920, 1080 } }, // cut to the monitor
        { { 9000, 9000, 100, 100 }, { 1820, 940, 100, 100 } }, // nowhere: the work area
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitOnMonitor(c.form, monitors, work), c.fitted)
            << c.form.x() << ',' << c.form.y();
}

// Good and None give way to a plain colour: choosing one has to clear the flag, and the swatch,
// hidden for Good, has to come back.
TEST_F(DropdownTest, ColourChoicesSetFlagsCaptionAndSwatch)
{
    MakeColor(Include(icsNone) | Include(icsGoodWrong));
    int clicks = 0;
    FColor->FOnDropdownElementClick = [&](THtElement&, bool&) { ++clicks; };

    FColor->ClickDropdownElement(*FColor->DropdownDocument().FindById("good"));
    EXPECT_TRUE(FColor->GoodSelected());
    EXPECT_FALSE(FColor->NoneSelected());
    EXPECT_EQ(FaceCaption(*FColor), QStringLiteral("Good"));
    EXPECT_TRUE(FColor->Document().FindById("background-color")->HasClass("hide"));

    FColor->ClickDropdownElement(Dropdown("text", "Red"));
    EXPECT_FALSE(FColor->GoodSelected());
    EXPECT_EQ(FColor->SelectedColor(), Color32(255, 0, 0));
    EXPECT_EQ(FaceCaption(*FColor), QStringLiteral("Red"));
    THtElement* swatch = FColor->Document().FindById("background-color");
    EXPECT_FALSE(swatch->HasClass("hide"));
    EXPECT_EQ(swatch->StyleProperty("background"), QStringLiteral("#FF0000"));
    EXPECT_EQ(clicks, 2);

    FColor->ClickDropdownElement(*FColor->DropdownDocument().FindById("none"));
    EXPECT_TRUE(FColor->NoneSelected());
    // Setting the same colour again clears the flag.
    FColor->SetSelectedColor(Color32(255, 0, 0));
    EXPECT_FALSE(FColor->NoneSelected());

    // A colour found nowhere shows its hex digits; a translucent one an rgba swatch.
    FColor->SetSelectedColor(Color32(0x12, 0x34, 0x56, 0x80));
    // The caption leaves out the alpha byte. The swatch keeps it as a fraction: 0x12, 0x34, 0x56
    // become 18, 52, 86, and 0x80 / 255 is about 0.502, written as 0.5.
    EXPECT_EQ(FaceCaption(*FColor), QStringLiteral("123456"));
    EXPECT_EQ(FColor->Document().FindById("background-color")->StyleProperty("background"),
        QStringLiteral("rgba(18,52,86,0.5)"));
}

TEST_F(DropdownTest, OtherColoursOpensThePickerAndGivesAnOpaqueColour)
{
    MakeColor(Include(icsNone));
    // Starts from alpha 0x10 so the opaque result shows that the old alpha isn't carried over to
    // the new colour.
    FColor->SetSelectedColor(Color32(1, 2, 3, 0x10));
    // Starts as true so the check below fails if the script never ran.
    bool pickerHadOpacity = true;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // isVisibleTo asks whether the panel would show along with the dialog, so the answer
            // doesn't depend on the dialog being on screen.
            pickerHadOpacity = d.findChild<QWidget*>("pnlOpacity")->isVisibleTo(&d);
            auto* colors = d.findChild<QComboBox*>("cbxColors");
            Q_EMIT colors->activated(6); // Blue
            d.findChild<QPushButton*>("btnOk")->click();
        }));
        FColor->ClickDropdownElement(*FColor->DropdownDocument().FindById("other"));
    }
    EXPECT_FALSE(pickerHadOpacity);
    EXPECT_EQ(FColor->SelectedColor(), Color32(0, 0, 255));
    EXPECT_EQ(FaceCaption(*FColor), QStringLiteral("Blue"));

    // Cancelling keeps the colour.
    TScopedDialogRunner runner(
        ScriptedDialogRunner([&](QDialog& d) { d.findChild<QPushButton*>("btnCancel")->click(); }));
    FColor->ClickDropdownElement(*FColor->DropdownDocument().FindById("other"));
    EXPECT_EQ(FColor->SelectedColor(), Color32(0, 0, 255));
}

TEST_F(DropdownTest, OpensOnTheFaceButNotRightAfterClosing)
{
    MakeColor(0);
    FColor->resize(150, 26);
    FColor->show();
    THtElement* chevron = FColor->Document().Root().FindFirst(
        [](const THtElement& e) { return e.HasClass("fa-chevron-down"); });
    ASSERT_NE(chevron, nullptr);
    FNow += 1000;
    FColor->ClickElement(*chevron);
    EXPECT_TRUE(FColor->Dropdown().isVisible());
    EXPECT_GE(FColor->Dropdown().width(), 190);
    // Hidden at tick 2000, the drop-down ignores a click at 2150 and opens again for one at 2250,
    // so the limit lies somewhere between 150 and 250 ticks after closing.
    FColor->Dropdown().hide();
    FNow += 150;
    FColor->ClickElement(*chevron);
    EXPECT_FALSE(FColor->Dropdown().isVisible());
    FNow += 100;
    FColor->ClickElement(*chevron);
    EXPECT_TRUE(FColor->Dropdown().isVisible());
    // A colour click closes it.
    FColor->ClickDropdownElement(Dropdown("text", "Navy"));
    EXPECT_FALSE(FColor->Dropdown().isVisible());
}

TEST_F(DropdownTest, MaxHeightCapsTheDropdownWithAScrollBar)
{
    MakeColor(Include(icsAuto) | Include(icsNone) | Include(icsGoodWrong));
    FColor->resize(150, 26);
    FColor->show();
    FColor->DropDown();
    // Measured without a cap first; unless the natural height is above 120, the capped height
    // below would prove nothing.
    const int full = FColor->Dropdown().height();
    EXPECT_GT(full, 120);
    EXPECT_EQ(FColor->Dropdown().ScrollArea().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    FColor->Dropdown().hide();
    FNow += 1000;
    FColor->SetMaxDropdownHeight(120);
    FColor->DropDown();
    EXPECT_EQ(FColor->Dropdown().height(), 120);
    EXPECT_EQ(FColor->Dropdown().ScrollArea().verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(DropdownTest, ListSelectsEntriesAndShowsTheirButton)
{
    THtDropdownList list;
    list.SetHtml(HTMLContentInstance().ListCombo_Combo(
        0, 12, QStringLiteral("<i class=\"fa fa-cogs dropdown\"></i>"), QString()));
    TColorSections sections;
    // The number given to an entry is its image: 3 turns up as the src of img, and -1 leaves img
    // hidden.
    sections.Add<TListSection>("None", "piNone", -1);
    sections.Add<TListSection>("Negative", "piNegative", 1);
    sections.Add<TListSectionButton1>("Adjust Semio", "piReplaceColors", 3, "");
    sections.Add<TListSectionMore>("Grid", "grid", 2, "grid help");
    list.SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(sections));
    QStringList selected;
    QStringList more;
    list.FOnIdSelected = [&](const QString& id) { selected.append(id); };
    list.FOnMoreSelected = [&](const QString& id, const QString& text) { more << id << text; };
    THtDocument& face = list.Document();

    list.SelectId("piReplaceColors");
    EXPECT_FALSE(face.FindById("button1")->HasClass("hide"));
    EXPECT_EQ(face.FindById("img")->Attribute("src"), QStringLiteral("3"));
    EXPECT_EQ(face.FindById("text")->InnerText(), QStringLiteral("Adjust Semio"));
    EXPECT_EQ(list.toolTip(), QStringLiteral("Adjust Semio"));
    // captionWidth below cuts two characters off this value before converting it, so it relies on
    // the px suffix.
    EXPECT_TRUE(face.FindById("text")->StyleProperty("width").endsWith("px"));

    list.SelectId("piNone");
    EXPECT_TRUE(face.FindById("button1")->HasClass("hide"));
    EXPECT_TRUE(face.FindById("img")->HasClass("hide"));
    // An id that matches no entry leaves the face as it was, here on None.
    list.SelectId("unknown");
    EXPECT_EQ(face.FindById("text")->InnerText(), QStringLiteral("None"));

    // A face chosen before its final size gets the room of that size: a long caption must not
    // wrap into the hidden second line.
    const auto captionWidth
        = [&face] { return face.FindById("text")->StyleProperty("width").chopped(2).toInt(); };
    list.resize(120, 24);
    list.show();
    list.SelectId("piNegative");
    const int narrow = captionWidth();
    list.resize(420, 24);
    // The control grew by 420 - 120 = 300 pixels. Asking for more than 200 leaves some slack and
    // still shows that the caption followed the resize without a new SelectId.
    EXPECT_GT(captionWidth(), narrow + 200);
    EXPECT_EQ(face.FindById("text")->InnerText(), QStringLiteral("Negative"));
    list.hide();

    // A click on the caption inside an entry selects the entry; the "More information" link
    // reports the entry's id and text.
    THtElement& entry = *list.DropdownDocument().FindById("piNegative");
    THtElement* name = entry.FindFirst(
        [](const THtElement& e) { return e.HasClass("left") && e.Tag() == u"div"; });
    list.ClickDropdownElement(*name);
    THtElement* link = list.DropdownDocument().Root().FindFirst(
        [](const THtElement& e) { return e.HasClass("more"); });
    list.ClickDropdownElement(*link);
    // SelectId ran several times above, yet only the clicked entry is reported: setting the
    // selection from code doesn't call FOnIdSelected. The click on the link doesn't add an id
    // either.
    EXPECT_EQ(selected, QStringList { "piNegative" });
    EXPECT_EQ(more, (QStringList { "grid", "grid help" }));

    // The face's cog reaches the dialog as "button1"; the chevron opens the drop-down.
    QString faceClick;
    list.FOnFaceElementClick = [&](THtElement& e) { faceClick = e.Id(); };
    list.SelectId("piReplaceColors");
    // The click lands on the first child of button1, yet the callback gets button1 itself.
    list.ClickElement(*face.FindById("button1")->Children().front());
    EXPECT_EQ(faceClick, QStringLiteral("button1"));

    // A real click whose handler rebuilds the face it was made on.
    list.resize(220, 26);
    list.show();
    // Still holds button1 from the click before, which would let the later check pass without a
    // new one.
    faceClick.clear();
    list.FOnFaceElementClick = [&](THtElement& e) {
        faceClick = e.Id();
        list.SelectId("piNone");
    };
    QWidget* button = list.WidgetOf(face.FindById("button1"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(faceClick, QStringLiteral("button1"));
    EXPECT_TRUE(face.FindById("button1")->HasClass("hide"));
}
