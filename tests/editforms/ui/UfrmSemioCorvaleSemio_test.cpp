// The composed-semio dialog on a small part-image set in a temporary folder: which categories
// get a row, the arrows and lists, the item's description in and out, and that nothing chosen
// in the dialog reaches the pictures of other items.

#include "source/editforms/ui/UfrmSemioCorvaleSemio.h"

#include "EditFormsTestSupport.h"

#include "source/editforms/ui/UFrameCorvaleSemioOptions.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioRenderServices.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/UCorvaleSemio.h"

#include "platform/archive/ZipArchive.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The colours are 32-bit values with alpha in the top byte, the layout of QImage::Format_ARGB32,
// so the same constant can fill a part image and be compared with a pixel read back.
constexpr std::uint32_t Red = 0xFFFF0000u;
constexpr std::uint32_t Blue = 0xFF0000FFu;
constexpr std::uint32_t Green = 0xFF00FF00u;
// Grey differs from all three part colours, so it cannot be mistaken for a drawn square.
constexpr std::uint32_t Grey = 0xFF808080u;

// "Kids": Colour (red, blue, green; whole squares), Hat (small, big: a corner mark) and
// Ground (one value only).
class CorvaleSemioDialogTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        ASSERT_TRUE(FRoot.isValid());
        const QString set = FRoot.filePath(u"sets/Kids"_s);
        // Each line is category, value and image file. The order of a category's values counts:
        // the tests expect the list to show red, blue, green and the arrows to step through them
        // in that order.
        Write(set + u"/_imageinfo_.txt"_s,
            "Colour|red|red.png\r\nColour|blue|blue.png\r\nColour|green|green.png\r\n"
            "Hat|small|small.png\r\nHat|big|big.png\r\nGround|only|ground.png\r\n");
        // Ground gets no default here. Colour and Hat fall back to red and small when an item's
        // description does not name a usable value.
        Write(set + u"/_defaultimageinfo_.txt"_s, "Colour|red\r\nHat|small\r\n");
        Write(set + u"/_draworder_.txt"_s, "Colour\r\nHat\r\nGround\r\n");
        Write(set + u"/_showorder_.txt"_s, "Colour\r\nGround\r\nHat\r\n");
        Square(set + u"/red.png"_s, Red);
        Square(set + u"/blue.png"_s, Blue);
        Square(set + u"/green.png"_s, Green);
        // Only pixel (0,0) of these images is opaque, so whichever Hat or Ground is laid over the
        // square, the middle pixel still shows the Colour part alone.
        for (const char* name : { "small.png", "big.png", "ground.png" }) {
            QImage mark(283, 283, QImage::Format_ARGB32);
            mark.fill(Qt::transparent);
            mark.setPixel(0, 0, 0xFF000000u);
            ASSERT_TRUE(mark.save(set + u'/' + QString::fromLatin1(name)));
        }
        // The services are shared state outside the fixture, so they are copied before the next
        // lines replace the sets and the drawing function.
        FSavedRender = SemioRenderServices();
        FSets = std::make_shared<TCorvaleSemioSets>(FRoot.filePath(u"sets"_s));
        SemioRenderServices().CorvaleSemioSets = FSets;
        // The lambda holds its own shared pointer, so it keeps these sets alive and goes on using
        // them even if FSets is assigned anew.
        SemioRenderServices().DrawCorvale
            = [sets = FSets](const QString& name, const QString& composition, TBitmap32& bitmap) {
                  return sets->Draw(name, composition, bitmap);
              };
    }
    // Puts the saved services back first, which drops the references installed in SetUp, then lets
    // go of the fixture's own, and leaves the base class until last, the reverse of SetUp.
    void TearDown() override
    {
        SemioRenderServices() = FSavedRender;
        FSets.reset();
        ItemDialogTest::TearDown();
    }

    // Creates the missing folders too. SetUp relies on this: QImage::save does not make
    // directories, so a text file has to be written to the set's folder before the first image.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // One solid colour in a lossless PNG, so the pixel read back can be compared exactly.
    static void Square(const QString& path, std::uint32_t color)
    {
        QImage image(283, 283, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path));
    }
    // Starts from the default semio code and stores the set name and description in it, giving the
    // complete text that the dialog, the renderer and TItemDialogValues take. An empty description
    // leaves each category at the set's default.
    static QString ItemText(const QString& set, const QString& description)
    {
        QString text = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetCorvaleSemioInfo(text, set, description);
        return text;
    }
    // Reads back what ItemText stores. The call also returns the set name, which is dropped here.
    static QString Description(const QString& text)
    {
        QString description;
        (void)TSemioSheetItem::SemioTextGetCorvaleSemioInfo(text, description);
        return description;
    }
    // The item's picture as the sheet renderer draws it.
    static std::uint32_t Middle(const QString& text)
    {
        // In a 283 pixel square, index 141 is the exact centre, with 141 pixels on either side.
        return Raw(CreateCorvaleSemioBitmap(text, TColor32 { Grey })->Pixel(141, 141));
    }

    // The row number of a category: the suffix of the label showing its name; -1 none.
    static int RowOf(TfrmSemioCorvaleSemio& dialog, const QString& category)
    {
        // The row number is looked up by the visible name, so the tests do not depend on how rows
        // are numbered. A label called "oLabelDescription_2" splits at the underscore and gives 2.
        for (QLabel* label : dialog.Options().findChildren<QLabel*>())
            if (label->objectName().startsWith(u"oLabelDescription_"_s)
                && label->text() == category)
                return label->objectName().section(u'_', 1).toInt();
        return -1;
    }
    static QStringList Entries(const QComboBox& list)
    {
        QStringList entries;
        for (int i = 0; i < list.count(); ++i)
            entries << list.itemText(i);
        return entries;
    }
    // The button's object name is the prefix plus the row, such as "oButtonNext_" and 2. A missing
    // button ends only this helper with a failure; the calling test carries on.
    static void Click(TfrmSemioCorvaleSemio& dialog, const QString& name, int row)
    {
        auto* button = dialog.Options().findChild<QPushButton*>(name + QString::number(row));
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    // Declared first and so destroyed last: the folder is removed only after TearDown has run and
    // the other members are gone.
    QTemporaryDir FRoot;
    std::shared_ptr<TCorvaleSemioSets> FSets;
    TSemioRenderServices FSavedRender;
};

} // namespace

TEST_F(CorvaleSemioDialogTest, OnlyCategoriesWithAChoiceGetARowInTheSetsShowOrder)
{
    TfrmSemioCorvaleSemio dialog;
    // Hat is left out of the description on purpose, so its row has to show the default.
    dialog.SetSemioTexts(ItemText(u"Kids"_s, u"Colour:blue"_s), QString());
    QStringList shown;
    for (QLabel* label : dialog.Options().findChildren<QLabel*>())
        if (label->objectName().startsWith(u"oLabelDescription_"_s))
            shown << label->text();
    // The comparison includes the order. Ground stands between the two in the show order but has a
    // single value, so it must drop out without a gap.
    EXPECT_EQ(shown, (QStringList { u"Colour"_s, u"Hat"_s }));
    EXPECT_EQ(RowOf(dialog, u"Ground"_s), -1);
    const int colour = RowOf(dialog, u"Colour"_s);
    ASSERT_GE(colour, 0);
    QComboBox* list = dialog.Options().ValueList(colour);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Entries(*list), (QStringList { u"red"_s, u"blue"_s, u"green"_s }));
    EXPECT_EQ(list->currentText(), u"blue"_s);
    const QComboBox* hat = dialog.Options().ValueList(RowOf(dialog, u"Hat"_s));
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->currentText(), u"small"_s) << "the set's default";
}

TEST_F(CorvaleSemioDialogTest, ArrowsWrapAroundBothWaysAndThePreviewFollows)
{
    TfrmSemioCorvaleSemio dialog;
    dialog.SetSemioTexts(ItemText(u"Kids"_s, u"Colour:red"_s), QString());
    const int row = RowOf(dialog, u"Colour"_s);
    ASSERT_GE(row, 0);
    // One click and the value expected after it. Each step starts from the value the previous one
    // left, so the entries cannot be reordered.
    struct Step
    {
        const char* Button;
        const char* Value;
    };
    // Starting at red, index 0, Previous wraps to green at index 2 and Next wraps back to 0. Three
    // more Next clicks give blue, green and red again, and two Previous clicks give green and
    // blue.
    const Step steps[] = { { "oButtonPrevious_", "green" }, { "oButtonNext_", "red" },
        { "oButtonNext_", "blue" }, { "oButtonNext_", "green" }, { "oButtonNext_", "red" },
        { "oButtonPrevious_", "green" }, { "oButtonPrevious_", "blue" } };
    for (const Step& step : steps) {
        // Emptied before the click, so anything found later was rendered for this step.
        Rendered.clear();
        Click(dialog, QString::fromLatin1(step.Button), row);
        const QString value = QString::fromLatin1(step.Value);
        EXPECT_EQ(dialog.CorvaleSemio()->GetCatagoryValue(u"Colour"_s), value) << step.Button;
        EXPECT_EQ(dialog.Options().ValueList(row)->currentText(), value);
        // The preview is painted once the program is idle, from the item's new texts.
        QCoreApplication::processEvents();
        // Stops the test on an empty list, because back() on the next line needs at least one
        // entry.
        ASSERT_FALSE(Rendered.empty()) << step.Button << " " << step.Value;
        EXPECT_TRUE(Description(Rendered.back().Text).contains(u"Colour:"_s + value));
    }
    // Choosing in the list does the same.
    QComboBox* list = dialog.Options().ValueList(row);
    list->setCurrentIndex(1);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test has
    // to emit it itself. Index 1 is blue.
    Q_EMIT list->activated(1);
    EXPECT_EQ(dialog.CorvaleSemio()->GetCatagoryValue(u"Colour"_s), u"blue"_s);
    EXPECT_TRUE(Description(dialog.SemioText()).contains(u"Colour:blue"_s));
}

TEST_F(CorvaleSemioDialogTest, UnknownValuesAndCategoriesInTheItemAreIgnored)
{
    TItemDialogValues values;
    values.Nr = SEMIONR_CORVALE;
    // Four cases in one description: a known category with an unknown value, a valid pair, an
    // unknown category, and a piece without a colon. Colour falls back to red, Hat stays big, and
    // the other two vanish.
    values.ExtraInfo = ItemText(u"Kids"_s, u"Colour:purple;Hat:big;Tail:long;garbage"_s);
    // The runner must be in place before ExecuteItemDialog, which hands it the dialog. The cast in
    // the callback relies on Nr being SEMIONR_CORVALE, which selects this dialog class.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto& dialog = static_cast<TfrmSemioCorvaleSemio&>(d);
        EXPECT_EQ(dialog.CorvaleSemio()->GetCatagoryValue(u"Colour"_s), u"red"_s);
        EXPECT_EQ(dialog.CorvaleSemio()->GetCatagoryValue(u"Hat"_s), u"big"_s);
        d.findChild<QPushButton*>("btnOk")->click();
    }));
    ASSERT_TRUE(ExecuteItemDialog(nullptr, values));
    // After OK, ExtraInfo holds the text written back, where the fallback red is spelled out.
    const QString description = Description(values.ExtraInfo);
    EXPECT_TRUE(description.contains(u"Colour:red"_s)) << description.toStdString();
    EXPECT_TRUE(description.contains(u"Hat:big"_s)) << description.toStdString();
    EXPECT_FALSE(description.contains(u"purple"_s));
    EXPECT_FALSE(description.contains(u"Tail"_s));
}

TEST_F(CorvaleSemioDialogTest, RowsStayForAnUnchangedDescriptionAndFollowANewOne)
{
    TfrmSemioCorvaleSemio dialog;
    const QString text = ItemText(u"Kids"_s, u"Colour:blue;Hat:big"_s);
    dialog.SetSemioTexts(text, QString());
    const int row = RowOf(dialog, u"Colour"_s);
    // A QPointer turns null when its object is destroyed. If the row were rebuilt, the comparison
    // below would fail even if a new list happened to get the old address.
    const QPointer<QComboBox> list = dialog.Options().ValueList(row);
    ASSERT_TRUE(list);
    // The description the semio shows already (as the actions dialog hands the texts back).
    dialog.SetSemioTexts(dialog.SemioText(), QString());
    EXPECT_EQ(dialog.Options().ValueList(row), list.data()) << "rows kept";
    dialog.SetSemioTexts(ItemText(u"Kids"_s, u"Colour:green;Hat:big"_s), QString());
    // The list is fetched again because the old one may not survive a changed description.
    ASSERT_NE(dialog.Options().ValueList(row), nullptr);
    EXPECT_EQ(dialog.Options().ValueList(row)->currentText(), u"green"_s);
}

TEST_F(CorvaleSemioDialogTest, CancelAndOkLeaveOtherItemsPicturesAsTheyWere)
{
    const QString blueItem = ItemText(u"Kids"_s, u"Colour:blue"_s);
    const QString plainItem = ItemText(u"Kids"_s, QString());
    // Starting pictures: one item names blue, the other has an empty description and so gets the
    // default red.
    ASSERT_EQ(Middle(blueItem), Blue);
    ASSERT_EQ(Middle(plainItem), Red);
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TItemDialogValues values;
        values.Nr = SEMIONR_CORVALE;
        values.ExtraInfo = ItemText(u"Kids"_s, u"Colour:blue"_s);
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            auto& dialog = static_cast<TfrmSemioCorvaleSemio&>(d);
            // Moves the edited item from blue to green, a colour neither of the other items has,
            // so a choice leaking into their pictures would show.
            Click(dialog, u"oButtonNext_"_s, RowOf(dialog, u"Colour"_s));
            // Items drawn while the dialog is open keep their own colours.
            EXPECT_EQ(Middle(plainItem), Red);
            EXPECT_EQ(Middle(blueItem), Blue);
            if (ok)
                d.findChild<QPushButton*>("btnOk")->click();
            else
                d.reject();
        }));
        // The result is true only for OK, and only then is the new text checked for the green
        // picture.
        EXPECT_EQ(ExecuteItemDialog(nullptr, values), ok);
        EXPECT_EQ(Middle(plainItem), Red);
        EXPECT_EQ(Middle(blueItem), Blue);
        if (ok) {
            EXPECT_EQ(Middle(values.ExtraInfo), Green);
        }
        // A new editor starts from the set's defaults, not from the last dialog's choice.
        const auto fresh = FSets->EditSemio(u"Kids"_s);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->Semio().GetCatagoryValue(u"Colour"_s), u"red"_s);
    }
}

TEST_F(CorvaleSemioDialogTest, AnItemOfAMissingSetOpensOnTheDefaultSetOrIsRefused)
{
    // No default set in the folder: the user hears why and nothing changes.
    TItemDialogValues values;
    values.Nr = SEMIONR_CORVALE;
    values.ExtraInfo = ItemText(u"Gone"_s, u"Colour:blue"_s);
    const QString before = values.ExtraInfo;
    QStringList messages;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // Notes the text of a message dialog, then rejects whatever dialog came up so that
            // ExecuteItemDialog can return.
            if (auto* message = d.findChild<QLabel*>(u"Message"_s))
                messages << message->text();
            d.reject();
        }));
        EXPECT_FALSE(ExecuteItemDialog(nullptr, values));
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(values.ExtraInfo, before);

    // With the default set beside it (an archive, as the program ships it), the item is
    // shown, and written back, with that set.
    {
        // The archive gets the files of Kids under their bare names, with no folder in front, so
        // it offers the same categories, values and defaults.
        ox::archive::ZipWriter writer(FRoot.filePath(u"sets/"_s + DefaultCorvaleSemioSet));
        const QDir kids(FRoot.filePath(u"sets/Kids"_s));
        for (const QString& name : kids.entryList(QDir::Files)) {
            QFile file(kids.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            writer.Add(name, file.readAll());
        }
        // A zip file's directory stands at its end, so the archive has to be finished before the
        // new sets read it.
        writer.Close();
    }
    // (The sets remember a set they could not find; the program installs them at start.)
    FSets = std::make_shared<TCorvaleSemioSets>(FRoot.filePath(u"sets"_s));
    SemioRenderServices().CorvaleSemioSets = FSets;
    TfrmSemioCorvaleSemio dialog;
    dialog.SetSemioTexts(ItemText(u"Gone"_s, u"Colour:blue"_s), QString());
    EXPECT_EQ(dialog.SemioSource(), DefaultCorvaleSemioSet);
    // The set's default is red, so blue shows that the item's description was carried over to the
    // replacement set.
    EXPECT_EQ(dialog.CorvaleSemio()->GetCatagoryValue(u"Colour"_s), u"blue"_s);
    QString description;
    EXPECT_EQ(TSemioSheetItem::SemioTextGetCorvaleSemioInfo(dialog.SemioText(), description),
        DefaultCorvaleSemioSet);
    EXPECT_TRUE(description.contains(u"Colour:blue"_s));
}
