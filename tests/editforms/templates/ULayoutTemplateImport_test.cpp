/*
 * Tests the way of layout templates out to a file and back into a list and a database. Templates
 * are built in memory, saved through TLayoutTemplates and handed to ImportLayoutTemplateFile,
 * which returns true, returns false for an absent file, or throws ELayoutTemplateError for bad
 * content. The fixture supplies a fresh database, a temporary directory and a filled list. A
 * refusal must leave both the list and the storage as they were, so ExpectRefused checks the two
 * after each bad file.
 */
#include "source/editforms/templates/ULayoutTemplateImport.h"

#include "source/db/UDB_Storage.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplateDBRecord.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "tests/db/DBTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lays the slots out in one row. ColCur counts columns from 0, so the slots start at 10, 60 and so
// on, each 40 wide. The name place starts at 51, which is 1 below the slot's end at 10 + 40. With
// two slots the last one ends at 100, inside the frame's width of 110.
std::unique_ptr<TLayoutTemplate> OwnTemplate(
    const QString& guid, const QString& name, int slots = 2)
{
    auto t = std::make_unique<TLayoutTemplate>();
    t->SetGuid(guid);
    t->SetDisplayName(name);
    t->SetColumns(slots);
    t->SetRows(1);
    for (int i = 0; i < slots; ++i)
        t->AddSymbol(MakeStringRect(u"10+ColCur*50"_s, u"10"_s, u"40"_s, u"40"_s),
            MakeStringRect(u"10+ColCur*50"_s, u"51"_s, u"40"_s, u"5"_s));
    t->AddFrame(MakeStringRectFromValues(0, 0, 110, 60));
    return t;
}

// Storage is built from Db's handle, so Db has to be declared before it; members are destroyed in
// reverse order, which lets Storage go first.
class LayoutTemplateImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The evaluator and the record registration are in place before a test touches templates
        // or the database. If the temporary directory fails, the assertion ends SetUp before the
        // list is filled.
        CreateFormulaEvaluator();
        RegisterLayoutTemplateRecords(Storage);
        ASSERT_TRUE(Dir.isValid());
        List.Fill();
    }
    void TearDown() override { FreeLayoutTemplateLists(); }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        // WriteOnly truncates, so repeated calls with one name replace the file. The QFile closes
        // when it goes out of scope, so the bytes are written by the time the caller uses the
        // path. EXPECT is used because ASSERT does not compile in a function that returns a value.
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Takes over the template and saves it as the sole entry of a new list, so messages that count
    // templates call it number 1.
    static QByteArray FileOf(std::unique_ptr<TLayoutTemplate> t)
    {
        TLayoutTemplates list;
        (void)list.Add(std::move(t));
        return list.SaveToBytes();
    }

    // The file is refused with a message containing `why`, and nothing is stored or listed.
    void ExpectRefused(const QByteArray& bytes, const QString& why)
    {
        const int listed = List.TemplateCount();
        const QString path = WriteFile(u"hostile.oxlt"_s, bytes);
        // A normal return counts as a failure whether the import gave true or false; only
        // ELayoutTemplateError is accepted, and another exception type fails the test by escaping.
        try {
            ImportLayoutTemplateFile(path, List, &Storage);
            ADD_FAILURE() << "accepted: " << why.toStdString();
        } catch (const ELayoutTemplateError& e) {
            EXPECT_TRUE(e.Message().contains(why, Qt::CaseInsensitive))
                << e.Message().toStdString() << " / " << why.toStdString();
        }
        EXPECT_EQ(List.TemplateCount(), listed);
        // Expects an empty store, not just an unchanged one, so a test must call this before it
        // imports anything successfully.
        EXPECT_TRUE(LoadStoredLayoutTemplates(Storage, RootGuoid).empty());
    }

    dbtest::TTempDatabase Db;
    TDB_Storage Storage { Db.DB() };
    QTemporaryDir Dir;
    TLayoutTemplates List;
};

} // namespace

TEST_F(LayoutTemplateImportTest, ExportedTemplatesImportIntoAnotherDatabase)
{
    // This list is not filled, so the file holds just the two templates added here.
    TLayoutTemplates exported;
    (void)exported.Add(OwnTemplate(u"1D2E3F40-0000-4000-8000-000000000001"_s, u"Two up"_s));
    (void)exported.Add(OwnTemplate(u"1D2E3F40-0000-4000-8000-000000000002"_s, u"Ünïcode"_s, 4));
    const QString path = Dir.filePath(u"mine.oxlt"_s);
    exported.Save(path);

    const int before = List.TemplateCount();
    ASSERT_TRUE(ImportLayoutTemplateFile(path, List, &Storage));
    EXPECT_EQ(List.TemplateCount(), before + 2);
    const auto stored = LoadStoredLayoutTemplates(Storage, RootGuoid);
    ASSERT_EQ(stored.size(), 2u);
    const TLayoutTemplate* unicode = List.Find(u"1D2E3F40-0000-4000-8000-000000000002"_s);
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(unicode->DisplayName(), u"Ünïcode"_s);
    EXPECT_EQ(unicode->SymbolCount(), 4);
    // Slot 3 is the last of four, so this shows that the formulas of the whole row came through,
    // not only the first.
    EXPECT_EQ(unicode->GetSymbolRect(3), exported.GetTemplate(1).GetSymbolRect(3));
    EXPECT_TRUE(LayoutTemplateNameTaken(Storage, u"Two up"_s));
    EXPECT_FALSE(LayoutTemplateNameTaken(Storage, u"Three up"_s));

    // An absent file gives false and no exception, unlike a file with bad content.
    EXPECT_FALSE(ImportLayoutTemplateFile(Dir.filePath(u"absent.oxlt"_s), List, &Storage));
}

TEST_F(LayoutTemplateImportTest, AnEditedBuiltInTemplateIsExportedUnderANewId)
{
    // A built-in template the user may edit keeps its id when edited; one that may not be
    // edited is not exported at all.
    TLayoutTemplate* editable = nullptr;
    TLayoutTemplate* fixed = nullptr;
    // Keeps the last template of each kind. The assertions below make sure that the filled list
    // has both, as they are dereferenced afterwards.
    for (int i = 0; i < List.TemplateCount(); ++i) {
        TLayoutTemplate& t = List.GetTemplate(i);
        (t.Original() ? fixed : editable) = &t;
    }
    ASSERT_NE(editable, nullptr);
    ASSERT_NE(fixed, nullptr);
    const QString builtInId = editable->Guid();
    const QString builtInName = editable->DisplayName();
    std::unique_ptr<TLayoutTemplate> edited = editable->Clone();
    edited->SetDisplayName(u"My edited one"_s);
    const auto own = OwnTemplate(u"1D2E3F40-0000-4000-8000-000000000003"_s, u"Own"_s);

    TLayoutTemplates file;
    // The pointers stay owned by this test. The fixed template is left out, so the edited one
    // lands at index 0 and the own one at index 1.
    CollectLayoutTemplatesForExport({ edited.get(), fixed, own.get() }, file);
    ASSERT_EQ(file.TemplateCount(), 2);
    // The new id is what lets the file be imported below: a template carrying a built-in one's id
    // is refused.
    EXPECT_NE(file.GetTemplate(0).Guid(), builtInId);
    EXPECT_EQ(file.GetTemplate(0).DisplayName(), u"My edited one"_s);
    EXPECT_EQ(file.GetTemplate(1).Guid(), own->Guid());
    EXPECT_EQ(edited->Guid(), builtInId); // the listed template keeps its id

    // The file imports whole, as templates of their own; the built-in one is unchanged.
    const QString path = Dir.filePath(u"edited.oxlt"_s);
    file.Save(path);
    const int before = List.TemplateCount();
    ASSERT_TRUE(ImportLayoutTemplateFile(path, List, &Storage));
    EXPECT_EQ(List.TemplateCount(), before + 2);
    ASSERT_NE(List.Find(file.GetTemplate(0).Guid()), nullptr);
    EXPECT_EQ(List.Find(file.GetTemplate(0).Guid())->DisplayName(), u"My edited one"_s);
    EXPECT_EQ(List.Find(builtInId)->DisplayName(), builtInName);
    EXPECT_EQ(LoadStoredLayoutTemplates(Storage, RootGuoid).size(), 2u);
}

TEST_F(LayoutTemplateImportTest, HostileFilesAreRefusedBeforeAnythingIsStored)
{
    const QString guid = u"1D2E3F40-0000-4000-8000-0000000000AA"_s;
    // These four fail one level deeper each time: text that does not parse, JSON that is no array,
    // an array entry that is no object, and an object without its id.
    ExpectRefused("[{\"Guid\": ", u"no valid JSON"_s);
    ExpectRefused("{\"Guid\": \"x\"}", u"no list of templates"_s);
    ExpectRefused("[42]", u"no template object"_s);
    ExpectRefused("[{\"DisplayName\": \"x\"}]", u"\"Guid\" is missing"_s);

    {
        auto t = OwnTemplate(guid, u"Long"_s);
        TStringRect r = t->GetSymbolRect(0);
        r.FLeft = u"1"_s;
        // 524,288 additions make 1,048,577 characters with the leading 1. That is well below 8 MB,
        // so the limit on a formula's length has to catch it and not the one on the file.
        for (int i = 0; i < 512 * 1024; ++i)
            r.FLeft += u"+1"_s; // a megabyte of formula that would evaluate
        t->SetSymbolRect(0, r);
        ExpectRefused(FileOf(std::move(t)), u"longer than 1000 characters"_s);
    }
    {
        // 100,000 slots make a file too large to read.
        auto t = OwnTemplate(guid, u"Huge"_s, 1);
        // The grid matches the 100,000 slots, and some 84 bytes per slot already pass 8 MB. The
        // message must be about the size, so that check has to come before the one on the number
        // of entries.
        t->SetColumns(1000);
        t->SetRows(100);
        t->SetSymbolCount(100000);
        ExpectRefused(FileOf(std::move(t)), u"larger than 8 MB"_s);
    }
    {
        auto t = OwnTemplate(guid, u"Many"_s, 1);
        // 50 x 60 is 3000, above 2500, while the template holds a single slot. The next case turns
        // this round with 3000 slots in a grid of 1 x 1, so both limits are needed.
        t->SetColumns(50);
        t->SetRows(60);
        ExpectRefused(FileOf(std::move(t)), u"columns times rows are more than 2500"_s);
        t = OwnTemplate(guid, u"Many slots"_s, 1);
        t->SetSymbolCount(3000);
        ExpectRefused(FileOf(std::move(t)), u"more than 2500 entries in \"Symbols\""_s);
    }
    {
        auto t = OwnTemplate(guid, u"Broken"_s);
        TStringRect r = t->GetSymbolRect(1);
        // A formula that breaks off after its operator. The message counts templates from 1, not
        // slots, hence "Layout template 1" for an error in the second slot.
        r.FTop = u"3+"_s;
        t->SetSymbolRect(1, r);
        QByteArray bytes = FileOf(std::move(t));
        ExpectRefused(bytes, u"Layout template 1"_s);
    }
    {
        // A built-in template's id: the built-in stays as it is.
        const TLayoutTemplate& builtIn = List.GetTemplate(0);
        // Copied before the import, because builtIn refers into List and would show a changed name
        // on both sides of the comparison.
        const QString name = builtIn.DisplayName();
        auto twin = OwnTemplate(builtIn.Guid(), u"Hijack"_s);
        ExpectRefused(FileOf(std::move(twin)), u"built-in template"_s);
        EXPECT_EQ(List.GetTemplate(0).DisplayName(), name);
    }
    {
        auto dynamicTwin = OwnTemplate(u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s, u"Card"_s);
        ExpectRefused(FileOf(std::move(dynamicTwin)), u"built-in template"_s);
    }
    // Written by hand, since a saved template would not give an object for "Symbols" or a text for
    // "Columns".
    ExpectRefused(R"([{"Guid":"1D2E3F40-0000-4000-8000-0000000000AB","DisplayName":"x",)"
                  R"("Symbols":{"a":1}}])",
        u"no list"_s);
    ExpectRefused(R"([{"Guid":"1D2E3F40-0000-4000-8000-0000000000AB","DisplayName":"x",)"
                  R"("Columns":"many"}])",
        u"no number"_s);
    // One bad template among good ones refuses the whole file.
    TLayoutTemplates mixed;
    (void)mixed.Add(OwnTemplate(u"1D2E3F40-0000-4000-8000-0000000000B1"_s, u"Good"_s));
    auto bad = OwnTemplate(u"1D2E3F40-0000-4000-8000-0000000000B2"_s, u"Bad"_s);
    TStringRect r = bad->GetFrameRect(0);
    r.FWidth = u"ColCnt*"_s;
    bad->SetFrameRect(0, r);
    (void)mixed.Add(std::move(bad));
    // The good template comes first in the file. ExpectRefused finds the store empty only if the
    // second one is checked before the first is stored.
    ExpectRefused(mixed.SaveToBytes(), u"Layout template 2"_s);
}

// A template whose margins, slots, name places or frames lie where no paper holds them (below
// 0, or with its margins beyond the largest paper) is refused with a message naming the
// template and the value, nothing stored; values at the ends of what a number holds included.
TEST_F(LayoutTemplateImportTest, ATemplateOffEveryPaperIsRefusedNamingItAndTheValue)
{
    const QString guid = u"1D2E3F40-0000-4000-8000-0000000000C1"_s;
    struct TCase
    {
        const char* Name;
        double MargeX;
        double MargeY;
        // Goes into each slot. With "-500+ColCur*50" the slots start at -500 and -450, and the
        // message has to name the -500.
        QString SlotLeft;
        QString NameTop;
        QString FrameWidth;
        // What the message names.
        QString Value;
    };
    const QString left = u"10+ColCur*50"_s;
    const TCase cases[] = {
        { "margins that overflow", 2.1465e8, 10, left, u"51"_s, u"110"_s, u"214650000 mm"_s },
        { "margins beyond every paper", 3e8, 10, left, u"51"_s, u"110"_s, u"300000000 mm"_s },
        { "margins of 1e8", 10, 1e8, left, u"51"_s, u"110"_s, u"100000000 mm"_s },
        { "margins of 1e300", 1e300, 10, left, u"51"_s, u"110"_s, u"1E300 mm"_s },
        { "negative margins", -100, -100, left, u"51"_s, u"110"_s, u"-100 mm"_s },
        { "margins of -1e300", 10, -1e300, left, u"51"_s, u"110"_s, u"-1E300 mm"_s },
        { "a slot at -500", 10, 10, u"-500+ColCur*50"_s, u"51"_s, u"110"_s, u"-500 mm"_s },
        { "a slot at 1e8", 10, 10, u"1e8"_s, u"51"_s, u"110"_s, u"100000000 mm"_s },
        { "a slot at -1e300", 10, 10, u"-1e300"_s, u"51"_s, u"110"_s, u"-1E300 mm"_s },
        { "a slot past every number", 10, 10, u"1e300*1e300"_s, u"51"_s, u"110"_s, u"overflow"_s },
        { "a name place at 1e300", 10, 10, left, u"1e300"_s, u"110"_s, u"1E300 mm"_s },
        { "a frame of -1e8", 10, 10, left, u"51"_s, u"-1e8"_s, u"-100000000 mm"_s },
    };
    // Each case starts from a usable template and swaps in its values, those of the usual 10, 51
    // and 110 meaning no change. The overflow case multiplies to 1e600, past the roughly 1.8e308 a
    // double holds, so its message speaks of an overflow and not of millimetres.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto t = OwnTemplate(guid, u"Crafted"_s);
        t->SetMargeX(c.MargeX);
        t->SetMargeY(c.MargeY);
        for (int i = 0; i < t->SymbolCount(); ++i) {
            TStringRect slot = t->GetSymbolRect(i);
            slot.FLeft = c.SlotLeft;
            t->SetSymbolRect(i, slot);
            TStringRect name = t->GetSymbolTextRect(i);
            name.FTop = c.NameTop;
            t->SetSymbolTextRect(i, name);
        }
        TStringRect frame = t->GetFrameRect(0);
        frame.FWidth = c.FrameWidth;
        t->SetFrameRect(0, frame);
        const QByteArray bytes = FileOf(std::move(t));
        // The same bytes are imported twice because ExpectRefused looks for one phrase per call.
        ExpectRefused(bytes, u"\"Crafted\""_s);
        ExpectRefused(bytes, c.Value);
    }
    // The largest usual templates stay welcome: one as large as A2 with its margins.
    auto large = OwnTemplate(guid, u"Poster"_s, 1);
    large->SetMargeX(10);
    large->SetMargeY(10);
    // With margins of 10 on both sides this makes 420 x 594, the size of A2 in millimetres. It
    // comes after the refusals, as it does get stored.
    large->AddFrame(MakeStringRectFromValues(0, 0, 400, 574));
    const QString path = WriteFile(u"poster.oxlt"_s, FileOf(std::move(large)));
    EXPECT_TRUE(ImportLayoutTemplateFile(path, List, &Storage));
}

TEST_F(LayoutTemplateImportTest, OnlyWebAddressesAreOfferedAsMoreInformation)
{
    const std::pair<const char16_t*, bool> cases[] = {
        { u"https://example.org/templates/a4", true },
        { u"http://example.org", true },
        { u"HTTPS://EXAMPLE.ORG/x", true },
        { u"file:///etc/passwd", false },
        { u"javascript:alert(1)", false },
        { u"/usr/bin/xterm", false },
        { u"mailto:a@b.c", false },
        { u"https://", false },
        { u"", false },
    };
    for (const auto& [link, ok] : cases)
        EXPECT_EQ(IsOpenableMoreInfoLink(QString::fromUtf16(link)), ok)
            << QString::fromUtf16(link).toStdString();
}
