/*
 * Builds agendas from a sheet and its recorded pages and checks their JSON, pictures, zip file and
 * file names. FillSemiogramInfo must run first: it turns each recorded item into an entry with
 * position, text and PNG, which GetAsJSONString and SaveToFile then use. Saving packs that JSON
 * and the pictures into one zip and replaces an existing file. The fixture resets the shared sheet
 * services around each of its tests, while the file name and entry tests need no fixture.
 */
#include "source/sheets/export/USemiogramAgenda.h"

#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

// The renderer scope is a member, so it exists before SetUp and outlives TearDown; both resets run
// while it is in place.
class AgendaTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
    exporttest::TRendererScope renderer;
};

// Two recorded pages with 3 and 2 of the sheet's items.
TOPSemioPages TwoPages()
{
    TOPSemioPages pages;
    // This page is filled before the next AddPage, so its reference is not used after the page
    // list has grown.
    TOPSemioPage& first = pages.AddPage(2970, 2100);
    for (int i = 0; i < 3; ++i)
        first.AddSemioInfo(i, TFloatRect { 0, 0, 10, 10 });
    TOPSemioPage& second = pages.AddPage(2970, 2100);
    second.AddSemioInfo(3, TFloatRect { 0, 0, 10, 10 });
    second.AddSemioInfo(4, TFloatRect { 0, 0, 10, 10 });
    return pages;
}

TEST_F(AgendaTest, PositionsFilesAndNumbersRunOverAllPages)
{
    TSemioSheet sheet;
    sheet.SetPrintSemioNames(pnBelowSymbol);
    exporttest::AddItems(sheet, 5);
    TSemiogramAgenda agenda;
    agenda.FillSemiogramInfo(sheet, TwoPages());
    // Numbering does not restart on a new page: the first item of page two gets position 3, file
    // 3.png and number 4. Position counts from 0 and number from 1.
    EXPECT_EQ(agenda.GetAsJSONString(),
        uR"({"file-version":"#SemiogramAgenda 2.0 - AGENDA FILE","current-semiogram":-1,)"
        uR"("next-semiogram":0,"semiograms-array":[)"
        uR"({"position":0,"filename":"0.png","crossed":false,"text":"item1","number":1},)"
        uR"({"position":1,"filename":"1.png","crossed":false,"text":"item2","number":2},)"
        uR"({"position":2,"filename":"2.png","crossed":false,"text":"item3","number":3},)"
        uR"({"position":3,"filename":"3.png","crossed":false,"text":"item4","number":4},)"
        uR"({"position":4,"filename":"4.png","crossed":false,"text":"item5","number":5}],)"
        uR"("number-of-semiograms":5})"_s);
}

TEST_F(AgendaTest, NamesInsideTheSymbolAreDrawnNotWritten)
{
    TSemioSheet sheet;
    sheet.SetPrintSemioNames(pnInBorderBottom);
    exporttest::AddItems(sheet, 1);
    TOPSemioPages pages;
    pages.AddPage(100, 100).AddSemioInfo(0, {});
    TSemiogramAgenda agenda;
    agenda.FillSemiogramInfo(sheet, pages);
    ASSERT_EQ(agenda.Info().semiograms_array.size(), 1u);
    // With the name drawn into the picture the text stays empty, otherwise the name would appear
    // twice.
    EXPECT_TRUE(agenda.Info().semiograms_array[0]->text.isEmpty());
    EXPECT_EQ(renderer.LastShrink, -20);
    // The picture is opaque (alpha not kept) and not just the plain square any more.
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(*agenda.Info().semiograms_array[0]->png, "PNG"));
    EXPECT_FALSE(picture.hasAlphaChannel());
}

TEST_F(AgendaTest, ZipHoldsTheJsonFirstThenThePicturesInOrder)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"week.semiogramagenda"_s);
    {
        // An existing file with other content is put in place first, so the save has to replace it
        // and not append to it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    TSemioSheet sheet;
    sheet.AddSemio(1, u"a"_s, QString(), QString(), true, false);
    // This item yields no picture. Its position is still used up, so the zip goes from 0.png to
    // 2.png and the file names keep matching the positions in the JSON.
    sheet.AddSemio(exporttest::MissingNr, u"b"_s, QString(), QString(), true, false);
    sheet.AddSemio(3, u"c"_s, QString(), QString(), true, false);
    TOPSemioPages pages;
    TOPSemioPage& page = pages.AddPage(100, 100);
    for (int i = 0; i < 3; ++i)
        page.AddSemioInfo(i, {});
    TSemiogramAgenda agenda;
    agenda.FillSemiogramInfo(sheet, pages);
    agenda.SaveToFile(file);
    EXPECT_EQ(exporttest::ZipEntryNames(file),
        (QStringList { u"agenda.json"_s, u"0.png"_s, u"2.png"_s }));
    const QByteArray json = exporttest::ZipEntry(file, u"agenda.json"_s);
    EXPECT_TRUE(json.startsWith("{\"file-version\""));
    // The zip entry holds the same JSON as GetAsJSONString, encoded as UTF-8.
    EXPECT_EQ(json, agenda.GetAsJSONString().toUtf8());
    EXPECT_TRUE(exporttest::ZipEntry(file, u"0.png"_s).startsWith("\x89PNG"));
}

// The disk fills up while the agenda is written: the old agenda stays (it is not removed
// first) and the message gives the user's file and the reason.
TEST_F(AgendaTest, AFullDiskKeepsTheOldAgendaAndSaysWhy)
{
    TSmallDisk disk(256 * 1024);
    ORDANIX_REQUIRE_SMALL_DISK(disk);
    const QString file = disk.FilePath(u"day.semiogramagenda"_s);
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old agenda");
    }
    TSemioSheet sheet;
    exporttest::AddItems(sheet, 3);
    TOPSemioPages pages;
    TOPSemioPage& page = pages.AddPage(100, 100);
    for (int i = 0; i < 3; ++i)
        page.AddSemioInfo(i, {});
    TSemiogramAgenda agenda;
    agenda.FillSemiogramInfo(sheet, pages);
    // The disk is filled after the old agenda is written and the pictures are made, so the
    // shortage strikes during SaveToFile and nowhere earlier.
    disk.Fill();
    try {
        agenda.SaveToFile(file);
        ADD_FAILURE() << "an agenda that did not fit was reported saved";
    } catch (const EFileError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        // The expected reason is the system's own text for ENOSPC, so the check does not depend on
        // the wording or language of the platform.
        EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << message.toStdString();
    }
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old agenda"));
}

TEST(AgendaFileName, TitlesBecomeFileNames)
{
    // Outer blanks are trimmed and characters unfit for file names dropped without a substitute.
    // If nothing usable remains, as with "?*?*" or "..", a fixed default name is used; letters
    // outside ASCII stay.
    const std::pair<QString, QString> cases[] = {
        { u"  Monday  "_s, u"Monday"_s },
        { u"a/b\\c:d*e?f\"g<h>i|j"_s, u"abcdefghij"_s },
        { u"?*?*"_s, u"Ordanix Semio Sheet"_s },
        { u".."_s, u"Ordanix Semio Sheet"_s },
        { u"\u0645\u0631\u062d\u0628\u0627"_s, u"\u0645\u0631\u062d\u0628\u0627"_s },
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(TSemiogramAgenda::GetValidFileName(title), expected) << title.toStdString();
    // Long titles are cut to 120 characters, which leaves room for an extension within common file
    // name limits.
    EXPECT_EQ(TSemiogramAgenda::GetValidFileName(QString(10000, u'x')).size(), 120);
}

TEST(AgendaEntry, ReadsItsJsonObject)
{
    const auto json = nlohmann::ordered_json::parse(
        R"({"position":4,"filename":"4.png","crossed":true,"text":"x","number":5})");
    TSemioInfo info;
    info.SetAsJSonObject(&json);
    EXPECT_EQ(info.AsJSonObject(), json);
    // Reading an entry resets it, unlike reading a view: the absent position falls from 4 to 0.
    // Values of the wrong type are not converted, so the number 1 gives crossed false and the
    // number 7 gives an empty text.
    const auto partial = nlohmann::ordered_json::parse(R"({"crossed":1,"text":7})");
    info.SetAsJSonObject(&partial);
    EXPECT_EQ(info.position, 0);
    EXPECT_FALSE(info.crossed);
    EXPECT_TRUE(info.text.isEmpty());
    // A null pointer is accepted and leaves the entry at its defaults.
    info.SetAsJSonObject(nullptr);
    EXPECT_EQ(info.number, 0);
}

} // namespace
