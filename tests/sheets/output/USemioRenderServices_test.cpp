// Composed semios drawn from the sets beside the program, and the user's good and wrong marks,
// as the item pictures reach them.

#include "source/sheets/output/USemioRenderServices.h"

#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/output/UUtilsWordAutomation.h"
#include "source/symbols/UCorvaleSemio.h"
#include "source/symbols/USemioDragDrop.h"

#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t Red = 0xFFFF0000u;
constexpr std::uint32_t Blue = 0xFF0000FFu;
constexpr std::uint32_t Grey = 0xFF808080u;

class CorvaleSemioSetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        // "Kids" in the set folder: one category with a red and a blue square.
        const QString set = FRoot.filePath(u"sets/Kids"_s);
        Write(set + u"/_imageinfo_.txt"_s, "Colour|red|red.png\r\nColour|blue|blue.png\r\n");
        Write(set + u"/_defaultimageinfo_.txt"_s, "Colour|red\r\n");
        Write(set + u"/_draworder_.txt"_s, "Colour\r\n");
        Write(set + u"/_showorder_.txt"_s, "Colour\r\n");
        Square(set + u"/red.png"_s, Red);
        Square(set + u"/blue.png"_s, Blue);
        // A set that cannot be read (no catalogue files), and a set outside the folder.
        QDir().mkpath(FRoot.filePath(u"sets/Broken"_s));
        QDir(FRoot.path()).mkpath(u"Outside"_s);
        for (const char* name :
            { "_imageinfo_.txt", "_defaultimageinfo_.txt", "_draworder_.txt", "_showorder_.txt" })
            QFile::copy(set + u'/' + QString::fromLatin1(name),
                FRoot.filePath(u"Outside/"_s + QString::fromLatin1(name)));
        Square(FRoot.filePath(u"Outside/red.png"_s), Red);
        Square(FRoot.filePath(u"Outside/blue.png"_s), Blue);
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static void Square(const QString& path, std::uint32_t color)
    {
        QImage image(283, 283, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path));
    }
    static std::uint32_t Middle(const TBitmap32& bitmap) { return Raw(bitmap.Pixel(141, 141)); }

    QTemporaryDir FRoot;
};

TEST_F(CorvaleSemioSetsTest, DrawsTheCompositionOfTheNamedSet)
{
    TCorvaleSemioSets sets(FRoot.filePath(u"sets"_s));
    TBitmap32 bitmap(283, 283, TColor32 { Grey });
    ASSERT_TRUE(sets.Draw(u"Kids"_s, u"Colour:blue"_s, bitmap));
    EXPECT_EQ(Middle(bitmap), Blue);
    // The set is kept, and its composed semio takes each new composition.
    ASSERT_TRUE(sets.Draw(u"kids"_s, u"Colour:red"_s, bitmap)) << "names found in any case";
    EXPECT_EQ(Middle(bitmap), Red);
}

TEST_F(CorvaleSemioSetsTest, UnknownUnreadableOrEscapingSetsDrawNothing)
{
    TCorvaleSemioSets sets(FRoot.filePath(u"sets"_s));
    for (const QString& name : { u"Missing"_s, u"Broken"_s, u"../Outside"_s, u"..\\Outside"_s,
             FRoot.filePath(u"Outside"_s), u".."_s, QString() }) {
        SCOPED_TRACE(name.toStdString());
        TBitmap32 bitmap(283, 283, TColor32 { Grey });
        EXPECT_FALSE(sets.Draw(name, u"Colour:blue"_s, bitmap));
        EXPECT_EQ(Middle(bitmap), Grey);
    }
}

TEST_F(CorvaleSemioSetsTest, ComposedItemPictureThroughTheRenderServices)
{
    const TSemioRenderServices saved = SemioRenderServices();
    auto sets = std::make_shared<TCorvaleSemioSets>(FRoot.filePath(u"sets"_s));
    SemioRenderServices().DrawCorvale
        = [sets](const QString& set, const QString& composition, TBitmap32& bitmap) {
              return sets->Draw(set, composition, bitmap);
          };
    QString extraInfo = u"0000000000"_s;
    TSemioSheetItem::SemioTextSetCorvaleSemioInfo(extraInfo, u"Kids"_s, u"Colour:blue"_s);
    const auto picture = CreateCorvaleSemioBitmap(extraInfo, TColor32 { Grey });
    EXPECT_EQ(Middle(*picture), Blue);
    SemioRenderServices() = saved;
}

TEST_F(CorvaleSemioSetsTest, AnEditorsSemioIsItsOwnAndLeavesWithItsHandle)
{
    auto sets = std::make_shared<TCorvaleSemioSets>(FRoot.filePath(u"sets"_s));
    std::unique_ptr<TCorvaleSemioHandle> handle = sets->EditSemio(u"Kids"_s);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->SetName(), u"Kids"_s);
    TCorvaleSemio& semio = handle->Semio();
    EXPECT_EQ(semio.GetCatagoryValue(u"Colour"_s), u"red"_s) << "the set's default choice";
    semio.ChangeCatagory(u"Colour"_s, u"blue"_s);
    // The editor's choice reaches no item picture: an item without a colour of its own
    // draws the set's default.
    TBitmap32 bitmap(283, 283, TColor32 { Grey });
    ASSERT_TRUE(sets->Draw(u"Kids"_s, QString(), bitmap));
    EXPECT_EQ(Middle(bitmap), Red);
    // Nor does one item's picture depend on the one drawn before it.
    ASSERT_TRUE(sets->Draw(u"Kids"_s, u"Colour:blue"_s, bitmap));
    ASSERT_TRUE(sets->Draw(u"Kids"_s, u"Colour:nonsense"_s, bitmap));
    EXPECT_EQ(Middle(bitmap), Red);
    EXPECT_EQ(semio.GetCatagoryValue(u"Colour"_s), u"blue"_s) << "drawing leaves the editor's";

    // Two editors, and the sets outliving their owner while a handle is open.
    std::unique_ptr<TCorvaleSemioHandle> second = sets->EditSemio(u"Kids"_s);
    ASSERT_TRUE(second);
    EXPECT_NE(&second->Semio(), &semio);
    const std::weak_ptr<TCorvaleSemioSets> alive = sets;
    sets.reset();
    EXPECT_FALSE(alive.expired());
    handle.reset();
    second.reset();
    EXPECT_TRUE(alive.expired());
}

TEST_F(CorvaleSemioSetsTest, AnEditorOfASetThatCannotBeHadGetsTheDefaultSet)
{
    // The default set as the program ships it: an archive in the set folder.
    {
        ox::archive::ZipWriter writer(FRoot.filePath(u"sets/"_s + DefaultCorvaleSemioSet));
        for (const char* name : { "_imageinfo_.txt", "_defaultimageinfo_.txt", "_draworder_.txt",
                 "_showorder_.txt", "red.png", "blue.png" }) {
            QFile file(FRoot.filePath(u"sets/Kids/"_s + QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            writer.Add(QString::fromLatin1(name), file.readAll());
        }
        writer.Close();
    }
    auto sets = std::make_shared<TCorvaleSemioSets>(FRoot.filePath(u"sets"_s));
    for (const QString& name : { u"Missing"_s, u"Broken"_s, u"../Outside"_s, QString() }) {
        SCOPED_TRACE(name.toStdString());
        const auto handle = sets->EditSemio(name);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->SetName(), DefaultCorvaleSemioSet);
        EXPECT_EQ(handle->Images().Count(), 2);
    }
    // Without the default set there is nothing to edit.
    auto bare = std::make_shared<TCorvaleSemioSets>(FRoot.filePath(u"Outside/none"_s));
    EXPECT_FALSE(bare->EditSemio(u"Kids"_s));
}

class MarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = SemioRenderServices();
        InstallSemioRenderServices();
    }
    void TearDown() override
    {
        SetLoggedinUser(nullptr);
        SetSettingsUserInstance(nullptr);
        SemioRenderServices() = FSaved;
    }

    TSemioRenderServices FSaved;
};

TEST_F(MarksTest, TheLoggedInUsersMarksAlsoOnWorkerThreads)
{
    EXPECT_EQ(SemioRenderServices().GoodMark(), nullptr) << "nobody logged in: no mark";
    EXPECT_EQ(SemioRenderServices().WrongMark(), nullptr);

    TOXUserInfo user(u"MM"_s, u"Mia"_s, QString(), 0, 0, {});
    SetLoggedinUser(&user);
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    TSettingsUser& settings = SettingsUserInstance();
    EXPECT_EQ(SemioRenderServices().GoodMark(), &settings.GetSemioGood32());
    EXPECT_EQ(SemioRenderServices().WrongMark(), &settings.GetSemioWrong32());

    // A worker asks the GUI thread, which keeps handling the queue while it waits.
    std::atomic<const TBitmap32*> fromWorker { nullptr };
    std::atomic<bool> done { false };
    std::thread worker([&] {
        fromWorker = SemioRenderServices().GoodMark();
        done = true;
        TSyncQueue::Instance().Wake();
    });
    TSyncQueue::Instance().ProcessUntil([&] { return done.load(); }, 10000);
    worker.join();
    EXPECT_EQ(fromWorker.load(), &settings.GetSemioGood32());
}

// Choosing "Good" or "Wrong" for a new user blends the green check or the red cross over the
// picture, as the item is drawn for the editor, the dialogs and print.
TEST_F(MarksTest, ANewUsersGoodAndWrongShowTheCheckAndTheCross)
{
    TOXUserInfo user(u"NU"_s, u"New User"_s, QString(), 0, 0, {});
    SetLoggedinUser(&user);
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    struct Case
    {
        TSemioItemColorize Colorize;
        QPoint OnTheMark;
        QPoint OffTheMark;
        int Red, Green; // the mark's colour over white at opacity 200
    };
    const Case cases[] = {
        { pcGood, QPoint(87, 180), QPoint(141, 141), 55, 255 },
        { pcWrong, QPoint(141, 141), QPoint(141, 40), 255, 55 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Colorize));
        QString code = u"0000000000"_s;
        QString codeEx;
        TSemioSheetItem::SemioSetColorize(code, codeEx, c.Colorize, clWhite32);
        TBitmap32 picture(283, 283, clWhite32);
        TSemioSheetRender::ColorizeBitmap(7, code, codeEx, picture, {}, {}, 0, true);
        const TColor32 on = picture.Pixel(c.OnTheMark.x(), c.OnTheMark.y());
        EXPECT_NEAR(RedComponent(on), c.Red, 2) << std::hex << Raw(on);
        EXPECT_NEAR(GreenComponent(on), c.Green, 2) << std::hex << Raw(on);
        EXPECT_NEAR(BlueComponent(on), 55, 2) << std::hex << Raw(on);
        // The blend's arithmetic takes white to 254 where the mark is see-through.
        for (const QPoint p : { c.OffTheMark, QPoint(5, 5) }) {
            const TColor32 off = picture.Pixel(p.x(), p.y());
            EXPECT_GE(RedComponent(off), 254) << std::hex << Raw(off);
            EXPECT_GE(GreenComponent(off), 254) << std::hex << Raw(off);
            EXPECT_GE(BlueComponent(off), 254) << std::hex << Raw(off);
        }
    }
}

// A semio dragged into the creator as a picture carries its name as the logged-in user's
// "Insert Semio in Semio Creator" options say: printed below on their band colour, or not
// at all while nobody is logged in.
class UserInsertOptionsTest : public MarksTest
{
};

TEST_F(UserInsertOptionsTest, ASemioDraggedAsAPictureShowsItsNameAsTheCreatorOptionsSay)
{
    QString text = u"0000000200"_s;
    TSemioSheetItem::SemioTextSetText(text, u"A"_s);
    QString line;
    EncodeSemioDragItem(SEMIONR_TEXT, u"apple"_s, text, QString(), line);
    const auto picture = [&line] {
        QImage image;
        EXPECT_TRUE(image.loadFromData(
            TSemioSheetRender::LoadStreamSemioFromString(line, TSemioRenderSettings())));
        return image;
    };
    const QImage loggedOut = picture();
    ASSERT_FALSE(loggedOut.isNull());

    TOXUserInfo user(u"MM"_s, u"Mia"_s, QString(), 0, 0, {});
    SetLoggedinUser(&user);
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    TWordApplicationInsertInfo options;
    options.PrintSemioNames = pnBelowSymbol;
    options.SemioNamesBackColor = TColor { 0x00FFFF }; // yellow
    SettingsUserInstance().SetSemioCreatorApplicationInsertInfo(options.AsString());
    const QImage named = picture();
    ASSERT_FALSE(named.isNull());
    EXPECT_EQ(named.width(), loggedOut.width());
    EXPECT_EQ(named.height(), loggedOut.height() * 5 / 4) << "a band below for the name";
    // The band's margin beside the name.
    const QColor band = named.pixelColor(2, named.height() - named.height() / 10);
    EXPECT_EQ(band, QColor(255, 255, 0)) << qPrintable(band.name(QColor::HexArgb));
}

} // namespace
