// Sheet trees grouped by owner, logon name and tag, and finding linked sheets again.

#include "source/sheets/USheetListHelper.h"

#include "source/db/UDB_Interface.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

using sheettest::TTestPage;

const TGuoidString Me = TGuoidString::FromString(u"MEMEMEMEMEMEMEMEMEMEMA"_s);
const TGuoidString Bert = TGuoidString::FromString(u"BERTBERTBERTBERTBERTBA"_s);
const TGuoidString Aida = TGuoidString::FromString(u"AIDAAIDAAIDAAIDAAIDAAA"_s);
// Belongs to no sheet and no user in these tests, so it stands for a deleted sheet or a missing
// owner.
const TGuoidString Gone = TGuoidString::FromString(u"GONEGONEGONEGONEGONEGA"_s);

std::unique_ptr<TTestPage> MakeSheet(const char* id, const QString& title,
    const TGuoidString& owner, const QString& tags = {}, const QString& login = {})
{
    auto sheet = std::make_unique<TTestPage>();
    sheet->SetID(TGuoidString::FromString(QString::fromLatin1(id)));
    sheet->SetTitle(title);
    sheet->SetUSERID(owner);
    sheet->SetTags(tags);
    sheet->SetWindowsLoginUser(login);
    // The version comes before SetChanged(false), because a sheet that was never stored counts as
    // changed regardless. SetChanged comes last, since the setters above may mark the sheet as
    // changed, and the tree would then show an asterisk.
    sheet->SetVersion(0);
    sheet->SetChanged(false);
    return sheet;
}

TEST(FindSheetInList, FindsByIdThenByTitleWithTheUsersOwnSheetFirst)
{
    // The vector owns the sheets; the list handed to the function holds plain pointers into it.
    std::vector<std::unique_ptr<TTestPage>> sheets;
    sheets.push_back(MakeSheet("SHEETASHEETASHEETASHEA", u"Morning"_s, Bert));
    sheets.push_back(MakeSheet("BBBBBBBBBBBBBBBBBBBBBB", u"Evening"_s, Bert));
    sheets.push_back(MakeSheet("CCCCCCCCCCCCCCCCCCCCCC", u"EVENING"_s, Me));
    sheets.push_back(MakeSheet("DDDDDDDDDDDDDDDDDDDDDD", u"Night"_s, Aida));
    QList<TSheetBase*> list;
    for (auto& s : sheets)
        list.append(s.get());
    const auto id = [&](int i) { return sheets[i]->ID(); };

    // Id and Title go in; FoundId and FoundTitle are what the same two variables must hold
    // afterwards.
    struct TCase
    {
        const char* Name;
        TGuoidString Id;
        QString Title;
        bool Result;
        TGuoidString FoundId;
        QString FoundTitle;
    };
    // The result tells whether id or title was altered, not whether a sheet was found: a perfect
    // match and no match both give false. A hit by id takes over the stored title, so "morning"
    // becomes "Morning". A hit by title changes the id and keeps the spelling searched for:
    // "evening" matches sheets 1 and 2, and sheet 2 wins because Me owns it, although sheet 1
    // comes first and the stored title is "EVENING".
    const TCase cases[] = {
        { "id and same title: nothing changes", id(0), u"Morning"_s, false, id(0), u"Morning"_s },
        { "id found, title in other case: the stored title", id(0), u"morning"_s, true, id(0),
            u"Morning"_s },
        { "id found, title renamed since", id(3), u"Old name"_s, true, id(3), u"Night"_s },
        { "id gone, two title matches: the user's own", Gone, u"evening"_s, true, id(2),
            u"evening"_s },
        { "id gone, one title match of another user", Gone, u"night"_s, true, id(3), u"night"_s },
        { "neither found: both stay", Gone, u"Lunch"_s, false, Gone, u"Lunch"_s },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Copies, because the function changes both arguments in place.
        TGuoidString foundId = c.Id;
        QString foundTitle = c.Title;
        EXPECT_EQ(FindSheetInList(foundId, foundTitle, list, Me), c.Result);
        EXPECT_EQ(foundId, c.FoundId);
        EXPECT_EQ(foundTitle, c.FoundTitle);
    }
}

// A tree over users kept in memory.
class SheetTreeTest : public ::testing::Test
{
protected:
    TSheetSelectContext Context(bool groupByLogin)
    {
        TSheetSelectContext context;
        context.LoggedinUserID = Me;
        context.GroupByLogin = groupByLogin;
        context.CurrentLogin = u"ward1"_s;
        // The lambda captures the fixture, so a tree that uses this context must not outlive the
        // test. The return type is spelled out because one path returns nullptr and the other a
        // unique_ptr.
        context.LoadUser = [this](const TGuoidString& id) -> std::unique_ptr<TOXUserInfo> {
            // Counted before the lookup, so a request for an unknown user counts too.
            ++Loads;
            const auto found = FUsers.find(id.ToString());
            if (found == FUsers.end())
                return nullptr;
            auto user = std::make_unique<TOXUserInfo>();
            user->SetID(id);
            user->SetFullname(found->second);
            return user;
        };
        return context;
    }

    // The tree as indented text lines.
    static QStringList Lines(const TSheetTree& tree)
    {
        QStringList lines;
        // A std::function, because a plain lambda cannot call itself by name. The root is not
        // printed; its children start at depth 0 without indent.
        const std::function<void(const TSheetTreeNode&, int)> walk
            = [&](const TSheetTreeNode& node, int depth) {
                  for (int i = 0; i < node.ChildCount(); ++i) {
                      // Two blanks for each level, then the text of column 0, the title column.
                      lines << QString(depth * 2, QLatin1Char(' '))
                              + SheetTreeGetText(tree, node.Child(i), 0);
                      walk(node.Child(i), depth + 1);
                  }
              };
        walk(tree.Root(), 0);
        return lines;
    }

    // Adds a sheet once for each of its tags. SplitTags returns one empty tag for an empty string,
    // so an untagged sheet is still added once. Sorting waits until everything is in, and the
    // expected lines depend on it.
    void AddAll(TSheetTree& tree)
    {
        for (auto& sheet : FSheets)
            for (const QString& tag : SplitTags(sheet->Tags()))
                tree.AddSheet(
                    FindOrAddSheetGroupNode(tree, sheet->USERID(), sheet->WindowsLoginUser(), tag),
                    *sheet);
        tree.Sort();
    }

    // Aida is named "Bert 9" on purpose: natural order puts her before "Bert 10", while comparing
    // character by character would put her after.
    std::map<QString, QString> FUsers { { Me.ToString(), u"Mia Maas"_s },
        { Bert.ToString(), u"Bert 10"_s }, { Aida.ToString(), u"Bert 9"_s } };
    std::vector<std::unique_ptr<TTestPage>> FSheets;
    // In the first tree test this reaches 4: one load each for Bert, Me and Aida, although Bert's
    // two sheets take three adds, and one failed load for Gone.
    int Loads = 0;
};

TEST_F(SheetTreeTest, GroupsByOwnerThenTagWithTheUsersOwnFirstInNaturalOrder)
{
    FSheets.push_back(MakeSheet("SHEETASHEETASHEETASHEA", u"Sheet 10"_s, Bert));
    FSheets.push_back(MakeSheet("BBBBBBBBBBBBBBBBBBBBBB", u"Sheet 9"_s, Bert, u"b;a"_s));
    FSheets.push_back(MakeSheet("CCCCCCCCCCCCCCCCCCCCCC", u"Mine"_s, Me, u"a"_s));
    FSheets.push_back(MakeSheet("DDDDDDDDDDDDDDDDDDDDDD", u"Aida's"_s, Aida));
    FSheets.push_back(MakeSheet("EEEEEEEEEEEEEEEEEEEEEE", u"Orphan"_s, Gone));
    // The changed mark shows up as the asterisk in "Sheet 10*".
    FSheets[0]->SetChanged(true);
    // With version -2 and a file location the tree text carries the path in brackets.
    FSheets[3]->SetVersion(-2);
    FSheets[3]->SetFileSystemLocation(u"/home/mia/aida.oxs"_s);
    TSheetTree tree(Context(false));
    AddAll(tree);
    QStringList lines = Lines(tree);
    // A sheet whose owner is no user hangs at the top; its place among the users is open.
    EXPECT_EQ(lines.removeAll(u"Orphan"_s), 1);
    // Own sheets come first, then the other users by name. Tags "b;a" come out as a, then b, and
    // the untagged "Sheet 10" follows the tag groups directly under its owner.
    EXPECT_EQ(lines,
        (QStringList { u"My semiosheets (Mia Maas)"_s, u"  a"_s, u"    Mine"_s,
            u"Semiosheets of Bert 9"_s, u"  Aida's [/home/mia/aida.oxs]"_s,
            u"Semiosheets of Bert 10"_s, u"  a"_s, u"    Sheet 9"_s, u"  b"_s, u"    Sheet 9"_s,
            u"  Sheet 10*"_s }));
    // The sheet with two tags is one object under both tags.
    const auto nodes = SheetTreeSheetNodes(tree);
    // Compares pointers, not titles, so a copy of the sheet under the second tag would not be
    // counted.
    int shown = 0;
    for (TSheetTreeNode* node : nodes)
        shown += node->Sheet() == FSheets[1].get();
    EXPECT_EQ(shown, 2);
    // Each user is read once; the missing owner is asked for every time it comes.
    EXPECT_EQ(Loads, 4);
}

TEST_F(SheetTreeTest, LogonNodesStandBetweenUsersAndTagsInGroupMode)
{
    FSheets.push_back(MakeSheet("SHEETASHEETASHEETASHEA", u"Ward sheet"_s, Me, u"x"_s, u"ward1"_s));
    FSheets.push_back(MakeSheet("BBBBBBBBBBBBBBBBBBBBBB", u"Nobody's"_s, Me, {}, {}));
    FSheets.push_back(MakeSheet("CCCCCCCCCCCCCCCCCCCCCC", u"Other case"_s, Me, {}, u"Ward1"_s));
    TSheetTree tree(Context(true));
    AddAll(tree);
    // The user's own node also names the current logon, "::ward1". That logon's group comes first,
    // even before "<no username>". "Ward1" gets a group of its own, so logon names are told apart
    // by case. Untagged sheets hang directly under their logon node.
    EXPECT_EQ(Lines(tree),
        (QStringList { u"My semiosheets (Mia Maas)::ward1"_s, u"  ward1"_s, u"    x"_s,
            u"      Ward sheet"_s, u"  <no username>"_s, u"    Nobody's"_s, u"  Ward1"_s,
            u"    Other case"_s }));

    // Opens the whole path from user over logon to tag; the sibling logon group stays closed.
    ExpandSheetGroupNode(tree, Me, u"ward1"_s, u"x"_s);
    const TSheetTreeNode& user = tree.Root().Child(0);
    EXPECT_TRUE(user.Expanded());
    EXPECT_TRUE(user.Child(0).Expanded());
    EXPECT_TRUE(user.Child(0).Child(0).Expanded());
    EXPECT_FALSE(user.Child(1).Expanded());
}

TEST_F(SheetTreeTest, CloudStatusOnlyForTheUsersOwnSheets)
{
    FSheets.push_back(MakeSheet("SHEETASHEETASHEETASHEA", u"Mine"_s, Me));
    FSheets.push_back(MakeSheet("BBBBBBBBBBBBBBBBBBBBBB", u"Bert's"_s, Bert));
    TSheetSelectContext context = Context(false);
    // Answers "Shared" for whatever sheet it is given, so the blank text for Bert's sheet can only
    // come from the tree's own check of the owner.
    context.CloudStatusText = [](TSheetBase&) { return u"Shared"_s; };
    // The context is moved into the tree and must not be used after this line.
    TSheetTree tree(std::move(context));
    AddAll(tree);
    const auto nodes = SheetTreeSheetNodes(tree);
    ASSERT_EQ(nodes.size(), 2u);
    // The user's own group is sorted first, so node 0 is "Mine" and node 1 is Bert's sheet.
    EXPECT_EQ(SheetTreeGetText(tree, *nodes[0], 1), u"Shared");
    EXPECT_EQ(SheetTreeGetText(tree, *nodes[1], 1), u"");
    // A group node has no sheet, so its status column stays empty.
    EXPECT_EQ(SheetTreeGetText(tree, tree.Root().Child(0), 1), u"");
}

// Sheets and pages in a real embedded database.
class SheetLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        SheetServices().Store = &FStore;
        for (auto* user : { &FMia, &FBert }) {
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
            // users.
            ASSERT_TRUE(FTemp.DB().UsersAdd(*user));
        }
        // Reads the id at the time of the call, not when the lambda is made.
        SheetServices().LoggedinUserID = [this] { return FMia.ID(); };
    }
    void TearDown() override { sheettest::ResetServices(); }

    void AddSheet(const QString& title, const TOXUserInfo& owner, const QString& login = {})
    {
        TSemioSheet sheet;
        sheet.SetTitle(title);
        sheet.SetUSERID(owner.ID());
        sheet.SetWindowsLoginUser(login);
        sheet.SetFullLoad(true);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(FStore.Add(sheet));
    }
    // Version 0 makes an ordinary page and any other value a template; the two are asked for as
    // luSemioPage and luPageTemplates.
    void AddPage(const QString& title, int templateVersion)
    {
        TTestPage page;
        page.SetTitle(title);
        page.SetUSERID(FMia.ID());
        page.SetTemplateVersion(templateVersion);
        TSemioPageRecord record(page);
        ASSERT_TRUE(FStore.Storage().SemioPagesAdd(record));
    }

    // Must stay above FStore, which is built from its database and has to be destroyed before it.
    dbtest::TTempDatabase FTemp;
    TSemioSheetDBStore FStore { FTemp.DB(), [] { return std::make_unique<TTestPage>(); } };
    TOXUserInfo FMia { u"MM"_s, u"Mia Maas"_s, QString(), 0, 0, {} };
    TOXUserInfo FBert { u"BB"_s, u"Bert Bos"_s, QString(), 0, 0, {} };
};

TEST_F(SheetLookupTest, ContentsHoldTheKindsAskedForSortedByTitle)
{
    AddSheet(u"zebra"_s, FBert);
    AddSheet(u"Apple"_s, FMia);
    AddSheet(u"ward sheet"_s, FMia, u"ward2"_s);
    AddPage(u"Page"_s, 0);
    AddPage(u"Template"_s, 2);
    // Joins key and sheet title, so one comparison checks the order and that each key belongs to
    // its sheet.
    const auto titles = [](const TSheetContents& contents) {
        QStringList keys;
        for (int i = 0; i < contents.Count(); ++i)
            keys << contents.Key(i) + u'=' + contents.Sheet(i).Title();
        return keys;
    };
    {
        TSheetContents contents;
        // An empty logon name filters nothing, so the sheet of ward2 is listed as well.
        LoadSheetContents(contents, FStore.Storage(), { luSemioSheet }, QString());
        EXPECT_EQ(titles(contents),
            (QStringList { u"Apple=Apple"_s, u"ward sheet=ward sheet"_s, u"zebra=zebra"_s }));
    }
    {
        TSheetContents contents;
        // With a logon given, the ward2 sheet drops out while sheets without a logon name stay.
        LoadSheetContents(
            contents, FStore.Storage(), { luSemioSheet, luPageTemplates }, u"ward1"_s);
        EXPECT_EQ(titles(contents),
            (QStringList { u"Apple=Apple"_s, u"Template=Template"_s, u"zebra=zebra"_s }))
            << "another logon's sheet is left out; pages only as asked";
    }
    {
        TSheetContents contents;
        LoadSheetContents(contents, FStore.Storage(), { luSemioPage }, QString());
        EXPECT_EQ(titles(contents), (QStringList { u"Page=Page"_s }));
    }
}

TEST_F(SheetLookupTest, LinkedSheetIsFoundAgainByTitleWhenItsIdIsGone)
{
    // Both titles match "WEEK PLAN" when case is ignored. Bert's sheet is stored first, so finding
    // Mia's shows that the owner decides and not the order of storing.
    AddSheet(u"Week plan"_s, FBert);
    AddSheet(u"week plan"_s, FMia);
    TGuoidString id = Gone;
    QString title = u"WEEK PLAN"_s;
    ASSERT_TRUE(FindSheetByIdOrTitle(id, title, { luSemioSheet }));
    TSheetContents contents;
    LoadSheetContents(contents, FStore.Storage(), { luSemioSheet }, QString());
    // The sheets were made inside AddSheet and their ids are not known here, so Mia's is looked up
    // by its owner.
    const QList<TSheetBase*> sheets = contents.Sheets();
    const auto mine = std::find_if(
        sheets.begin(), sheets.end(), [&](TSheetBase* s) { return s->USERID() == FMia.ID(); });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(mine, sheets.end());
    EXPECT_EQ(id, (*mine)->ID());

    TGuoidString none = Gone;
    QString missing = u"Holiday"_s;
    // No title matches, so the call returns false and leaves the id as it was.
    EXPECT_FALSE(FindSheetByIdOrTitle(none, missing, { luSemioPage }));
    EXPECT_EQ(none, Gone);

    // Without a store the lookup must return false and not dereference the null pointer.
    SheetServices().Store = nullptr;
    EXPECT_FALSE(FindSheetByIdOrTitle(none, missing, { luSemioSheet })) << "no database";
}

} // namespace
