// The controller's organising commands against a real embedded database: giving sheets to
// another user or logon name, the tag commands with their exact and any-case comparisons, the
// favourites, saving a page layout as a file, and the guides and pages of the Help menu.

#include "source/app/USemioSheetsGUI.h"

#include "source/app/UHelpCommands.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PaperTypes.h"
#include "platform/print/PrinterSettings.h"
#include "source/app/UMainMessages.h"
#include "source/app/USheetToPages.h"
#include "source/app/USheetListCore.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/threads/UClock.h"
#include "source/foundation/threads/UThreadFeedback.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "tests/app/SheetListTestSupport.h"
#include "tests/db/DBTestSupport.h"
#include "tests/platform/print/PageMarkTools.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/support/PagePixels.h"

#include "platform/base/UException.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sheetlisttest::MakeSheet;

namespace {

class SemioSheetsGUIOrganiseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        SetSheetPackagePageFactory(SemioPageFactory());
        for (auto [user, initials, name] : { std::tuple { &me, u"ZZ"_s, u"Zora Zwart"_s },
                 std::tuple { &other, u"AB"_s, u"Anna Bakker"_s },
                 std::tuple { &third, u"CD"_s, u"Carl Dekker"_s } }) {
            user->SetInitials(initials);
            user->SetFullname(name);
            ASSERT_TRUE(temp.DB().UsersAdd(*user));
        }
        SheetServices().Store = &store;
        loggedIn = me.ID();
        SheetServices().LoggedinUserID = [this] { return loggedIn; };
        SheetServices().IsLoggedinUserAdministrator = [this] { return administrator; };
        SheetServices().SearchWindowsLoginUser = [] { return u"zora"_s; };

        TSheetTreeContext context;
        context.LoggedinUserID = [this] { return loggedIn; };
        context.LoadUser = [this](const TGuoidString& id) {
            std::unique_ptr<TOXUserInfo> user;
            if (!temp.DB().UsersGetById(id, user))
                user.reset();
            return user;
        };
        list = std::make_unique<TSheetListCore>(std::move(context));
        TSemioSheetsGUIEnvironment env;
        env.Store = &store;
        env.AskYesNo = [this](const QString& question) {
            questions.append(question);
            return yes;
        };
        env.ChooseFromList = [this](const TListChoice& choice, QString& selected) {
            choices.append(choice);
            preselected.append(selected);
            if (answer.isNull())
                return false;
            selected = answer;
            return true;
        };
        env.InputQuery = [this](const QString&, const QString&, QString& value) {
            queried.append(value);
            if (answer.isNull())
                return false;
            value = answer;
            return true;
        };
        env.InitialTemplatesDir = [this] { return templates.path(); };
        env.ChooseExportDocument = [this](const TExportDocumentDialog& dialog) {
            exportDialogs.append(dialog);
            return chosenFile;
        };
        env.RefreshFavourites = [this] { ++favouriteRefreshes; };
        controller = std::make_unique<TSemioSheetsGUIHelper>(*list, std::move(env));
        list->SetController(controller.get());
    }
    void TearDown() override
    {
        list->SetController(nullptr);
        controller.reset();
        list.reset();
        SetSheetPackagePageFactory({});
        sheettest::ResetServices();
    }

    // A sheet stored in the database.
    TGuoidString Store(const QString& title, const TOXUserInfo& owner, const QString& tags = {},
        const QString& logon = {})
    {
        auto sheet = MakeSheet(title, owner.ID(), tags, logon);
        sheet->SetVersion(DBVersionNew);
        sheet->Save(false);
        return sheet->ID();
    }
    std::unique_ptr<TSemioSheet> Stored(const TGuoidString& id) { return store.GetById(id); }
    TSheetBase* Listed(const TGuoidString& id) { return list->FindSheet(id); }
    void Select(std::initializer_list<TGuoidString> ids)
    {
        list->SelectionModel().clearSelection();
        for (const TGuoidString& id : ids)
            for (const QModelIndex& leaf : list->Model().SheetIndexes(id))
                list->SelectionModel().select(
                    leaf, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void SelectTags(const QStringList& tags)
    {
        list->SelectionModel().clearSelection();
        for (TSheetTreeModel::TNode* node : list->Model().NodesInOrder())
            if (node->Kind == TSheetTreeModel::nkTag && tags.contains(node->Text))
                list->SelectionModel().select(list->Model().IndexOf(node),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    dbtest::TTempDatabase temp;
    TSemioSheetDBStore store { temp.DB(), SemioPageFactory() };
    TOXUserInfo me;
    TOXUserInfo other;
    TOXUserInfo third;
    TGuoidString loggedIn;
    bool administrator = false;
    bool yes = true;
    QString answer; // null: the dialog is cancelled
    QStringList questions;
    QList<TListChoice> choices;
    QStringList preselected;
    QStringList queried;
    QTemporaryDir templates;
    QString chosenFile;
    QList<TExportDocumentDialog> exportDialogs;
    int favouriteRefreshes = 0;
    std::unique_ptr<TSheetListCore> list;
    std::unique_ptr<TSemioSheetsGUIHelper> controller;
};

} // namespace

TEST_F(SemioSheetsGUIOrganiseTest, GivingSheetsToAnotherUserChangesTheirOwnerOnly)
{
    const TGuoidString mine1 = Store(u"Morning"_s, me);
    const TGuoidString mine2 = Store(u"Evening"_s, me, u"home"_s, u"zora"_s);
    const TGuoidString others = Store(u"Anna's"_s, other);
    controller->Load();
    Select({ mine1, mine2, others });
    answer = u"CD"_s;
    controller->DoGiveSheetTo();

    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].Title, u"Give Semiosheets to"_s);
    EXPECT_EQ(choices[0].Kind, TListChoiceKind::Single);
    EXPECT_EQ(choices[0].Goal, u"User Selection"_s);
    // Everybody but the logged-in user is offered (the database's administrator too).
    EXPECT_TRUE(choices[0].Items.contains(u"AB"_s));
    EXPECT_TRUE(choices[0].Items.contains(u"CD"_s));
    EXPECT_FALSE(choices[0].Items.contains(u"ZZ"_s));
    // Both own sheets went to Carl, a sheet without a logon name with the current one; the
    // other user's sheet was not the logged-in user's to give.
    EXPECT_EQ(Stored(mine1)->USERID(), third.ID());
    EXPECT_EQ(Stored(mine1)->WindowsLoginUser(), u"zora"_s);
    EXPECT_EQ(Stored(mine2)->USERID(), third.ID());
    EXPECT_EQ(Stored(mine2)->Tags(), u"home"_s);
    EXPECT_EQ(Stored(others)->USERID(), other.ID());
}

TEST_F(SemioSheetsGUIOrganiseTest, GivingWithOnlyOneselfInTheUserListShowsNoDialog)
{
    // The administrator alone in the database gives his sheet away.
    TUserList users;
    temp.DB().UsersFillList(users);
    for (const auto& user : users)
        if (user.Object->ID() == me.ID() || user.Object->ID() == other.ID()
            || user.Object->ID() == third.ID())
            temp.DB().UsersDelete(user.Object->ID(), user.Object->Version());
        else
            loggedIn = user.Object->ID();
    administrator = true;
    auto sheet = MakeSheet(u"Morning"_s, loggedIn);
    sheet->SetVersion(DBVersionNew);
    sheet->Save(false);
    const TGuoidString mine = sheet->ID();
    controller->Load();
    Select({ mine });
    answer = u"ZZ"_s;
    controller->DoGiveSheetTo();
    EXPECT_TRUE(choices.isEmpty());
    EXPECT_EQ(Stored(mine)->USERID(), loggedIn);

    // A chosen name that is nobody's changes nothing either.
    TOXUserInfo again;
    again.SetInitials(u"EF"_s);
    again.SetFullname(u"Eva Fens"_s);
    ASSERT_TRUE(temp.DB().UsersAdd(again));
    answer = u"XX"_s;
    controller->DoGiveSheetTo();
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].Items, (QStringList { u"EF"_s }));
    EXPECT_EQ(Stored(mine)->USERID(), loggedIn);
}

TEST_F(SemioSheetsGUIOrganiseTest, GivingToALogonNameOffersTheKnownNamesAndTheEmptyOne)
{
    const TGuoidString mine = Store(u"Morning"_s, me, {}, u"zora"_s);
    (void)Store(u"Elsewhere"_s, me, {}, u"room1"_s);
    (void)Store(u"Anna's"_s, other, {}, u"room2"_s);
    controller->Load();
    Select({ mine });
    answer = u"room2"_s;
    controller->DoGiveSheetToWindowsUser();
    ASSERT_EQ(choices.size(), 1);
    // A user without the right chooses among his own names, but may type a new one.
    EXPECT_EQ(choices[0].Kind, TListChoiceKind::AllowNew);
    EXPECT_EQ(choices[0].Items, (QStringList { u"<no username>"_s, u"room1"_s, u"zora"_s }));
    EXPECT_EQ(Stored(mine)->WindowsLoginUser(), u"room2"_s);

    // The administrator chooses among everybody's names; "<no username>" is the empty name.
    administrator = true;
    const TGuoidString another = Store(u"Noon"_s, me, {}, u"zora"_s);
    controller->Load();
    Select({ another });
    answer = u"<no username>"_s;
    controller->DoGiveSheetToWindowsUser();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[1].Kind, TListChoiceKind::Single);
    EXPECT_EQ(
        choices[1].Items, (QStringList { u"<no username>"_s, u"room1"_s, u"room2"_s, u"zora"_s }));
    EXPECT_EQ(Stored(another)->WindowsLoginUser(), QString());
}

TEST_F(SemioSheetsGUIOrganiseTest, TheTagCommandsChangeWholeTags)
{
    struct TCase
    {
        const char* Name;
        QString Tags; // of the one selected sheet
        std::function<void(TSemioSheetsGUIHelper&)> Command;
        QString Answer;
        QString Expected;
    };
    const TCase cases[] = {
        { "select replaces all tags", u"home;school"_s,
            [](TSemioSheetsGUIHelper& c) { c.DoTagsSelect(); }, u"zoo;farm"_s, u"zoo;farm"_s },
        { "select <no tag> empties", u"home"_s, [](TSemioSheetsGUIHelper& c) { c.DoTagsSelect(); },
            u"<no tag>"_s, QString() },
        { "add appends", u"home"_s, [](TSemioSheetsGUIHelper& c) { c.DoTagsAdd(); }, u"zoo"_s,
            u"home;zoo"_s },
        { "add keeps an untagged sheet in the no-tag group", QString(),
            [](TSemioSheetsGUIHelper& c) { c.DoTagsAdd(); }, u"zoo"_s, u";zoo"_s },
        { "add does not duplicate", u"home;zoo"_s, [](TSemioSheetsGUIHelper& c) { c.DoTagsAdd(); },
            u"zoo"_s, u"home;zoo"_s },
        { "add compares exactly", u"home"_s, [](TSemioSheetsGUIHelper& c) { c.DoTagsAdd(); },
            u"Home"_s, u"home;Home"_s },
        { "remove takes the whole tag", u"ab;a;abc"_s,
            [](TSemioSheetsGUIHelper& c) { c.DoTagsRemove(); }, u"ab"_s, u"a;abc"_s },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const TGuoidString id = Store(QString::fromLatin1(test.Name), me, test.Tags);
        controller->Load();
        Select({ id });
        answer = test.Answer;
        test.Command(*controller);
        EXPECT_EQ(Stored(id)->Tags(), test.Expected);
    }
    ASSERT_EQ(choices.size(), std::size(cases));
    EXPECT_EQ(choices[0].Kind, TListChoiceKind::MultiAllowNew);
    EXPECT_EQ(choices[0].Delimiter, u';');
    EXPECT_EQ(choices[0].Goal, u"Tag Selection"_s);
    // The one sheet's tags are preselected; the database's tags are offered with "<no tag>".
    EXPECT_EQ(preselected[0], u"home;school"_s);
    EXPECT_TRUE(choices[0].Items.contains(u"<no tag>"_s));
    EXPECT_TRUE(choices[0].Items.contains(u"school"_s));
    EXPECT_FALSE(choices[0].Items.contains(QString()));
    EXPECT_EQ(choices[2].Kind, TListChoiceKind::AllowNew);
    // Remove offers the tags of the selected sheets only.
    EXPECT_EQ(choices.back().Kind, TListChoiceKind::Single);
    EXPECT_EQ(choices.back().Items, (QStringList { u"ab"_s, u"a"_s, u"abc"_s }));
}

TEST_F(SemioSheetsGUIOrganiseTest, SelectingTagsOfSheetsWithDifferentTagsPreselectsNothing)
{
    const TGuoidString a = Store(u"A"_s, me, u"home"_s);
    const TGuoidString b = Store(u"B"_s, me, u"school"_s);
    const TGuoidString others = Store(u"C"_s, other, u"school"_s);
    controller->Load();
    Select({ a, b, others });
    answer = QString();
    controller->DoTagsSelect();
    ASSERT_EQ(preselected.size(), 1);
    EXPECT_TRUE(preselected[0].isEmpty());

    // The administrator retags everybody's selected sheets.
    administrator = true;
    answer = u"zoo"_s;
    controller->DoTagsSelect();
    EXPECT_EQ(Stored(others)->Tags(), u"zoo"_s);
    EXPECT_EQ(Stored(a)->Tags(), u"zoo"_s);
}

TEST_F(SemioSheetsGUIOrganiseTest, DeletingATagRemovesThatTagOnlyFromOwnSheets)
{
    const TGuoidString mine = Store(u"Mine"_s, me, u"ab;a;AB"_s);
    const TGuoidString plain = Store(u"Plain"_s, me, u"ab"_s);
    const TGuoidString others = Store(u"Others"_s, other, u"ab"_s);
    controller->Load();
    SelectTags({ u"ab"_s });
    yes = false;
    controller->DoTagDelete();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
        u"Are you sure you want to delete the tag(s) \"ab\" from all your semiosheets?"_s);
    EXPECT_EQ(Stored(mine)->Tags(), u"ab;a;AB"_s);

    yes = true;
    controller->DoTagDelete();
    EXPECT_EQ(Stored(mine)->Tags(), u"a;AB"_s);
    EXPECT_EQ(Stored(plain)->Tags(), QString());
    EXPECT_EQ(Stored(others)->Tags(), u"ab"_s);
}

TEST_F(SemioSheetsGUIOrganiseTest, RenamingATagComparesWithoutCaseAndRefusesANameInUse)
{
    const TGuoidString mine = Store(u"Mine"_s, me, u"home;school"_s);
    const TGuoidString lower = Store(u"Lower"_s, me, u"Home"_s);
    controller->Load();
    SelectTags({ u"home"_s });
    // A name the user already has, in any case, renames nothing.
    answer = u"SCHOOL"_s;
    controller->DoTagRename();
    ASSERT_EQ(queried, (QStringList { u"home"_s }));
    EXPECT_EQ(Stored(mine)->Tags(), u"home;school"_s);

    answer = u"house"_s;
    controller->DoTagRename();
    EXPECT_EQ(Stored(mine)->Tags(), u"house;school"_s);
    EXPECT_EQ(Stored(lower)->Tags(), u"house"_s);

    // Two selected tags: nothing is asked.
    controller->Load();
    SelectTags({ u"house"_s, u"school"_s });
    controller->DoTagRename();
    EXPECT_EQ(queried.size(), 2);
}

TEST_F(SemioSheetsGUIOrganiseTest, SavingAPageLayoutWritesThePageAlone)
{
    auto page = std::make_unique<TSemioPage>();
    page->SetTitle(u"Week: plan/2"_s);
    page->SetUSERID(me.ID());
    page->SetTemplateVersion(3);
    page->SetPageMem("[TDrawObjRectangle]\nLeft=12.0000\n\n");
    QImage picture(20, 30, QImage::Format_ARGB32);
    picture.fill(0xFF445566);
    page->SetPrintPNG(picture);
    page->Save(true);
    const TGuoidString pageId = page->ID();
    (void)Store(u"Other sheet"_s, me);
    controller->SetTemplateVersionFilter(tvIgnore);
    controller->Load();
    TSheetBase* listed = Listed(pageId);
    ASSERT_NE(listed, nullptr);
    Select({ pageId });

    // An ordinary sheet as the print sheet: no layout file.
    controller->SetPrintSemioSheet(nullptr);
    EXPECT_FALSE(controller->CanSaveTemplate());
    controller->SetPrintSemioSheet(listed);
    ASSERT_TRUE(controller->CanSaveTemplate());

    QTemporaryDir out;
    chosenFile = out.filePath(u"layout.oxlt"_s);
    controller->DoSaveTemplate();
    ASSERT_EQ(exportDialogs.size(), 1);
    EXPECT_EQ(exportDialogs[0].Extension, u"oxlt"_s);
    EXPECT_EQ(exportDialogs[0].FilterName, u"Ordanix page layout"_s);
    EXPECT_EQ(exportDialogs[0].Title, u"Select Ordanix Layout File"_s);
    // The title made into a file name, in the installed layouts' folder.
    EXPECT_EQ(exportDialogs[0].ProposedName, QDir(templates.path()).filePath(u"Week plan2.oxlt"_s));

    TSemioExportImport package;
    package.Load(chosenFile, true);
    ASSERT_EQ(package.GetSheetCount(), 1);
    EXPECT_EQ(package.GetSheet(0).Title(), u"Week: plan/2"_s);
}

TEST_F(SemioSheetsGUIOrganiseTest, AddingSemiosToTheFavouritesTellsTheListsOnlyOnAChange)
{
    auto sheet = MakeSheet(u"Fav"_s, me.ID());
    sheet->SetFullLoad(true);
    sheet->AddSemio(71234, u"a"_s, QString(), QString(), true, false);
    sheet->AddSemio(-3, u"text"_s, QString(), QString(), true, false);
    const TGuoidString id = sheet->ID();
    list->LoadBegin();
    list->AddSheet(std::move(sheet));
    list->LoadEnd();
    Select({ id });
    const IIntegerArrayRef& favourites = FavouritesKeyword().Integers();
    const int before = favourites->GetCount();
    controller->DoFavouritesAdd();
    EXPECT_EQ(favourites->GetCount(), before + 1);
    EXPECT_EQ(favouriteRefreshes, 1);
    controller->DoFavouritesAdd();
    EXPECT_EQ(favouriteRefreshes, 1);
}

namespace {

// What a page holds: its semio objects (name and place) and its free texts, in layer order.
// A line object of a page: its ends, dash style and width.
struct TPageLineObject
{
    QPointF From;
    QPointF To;
    TSemioItemBorderStyle Style = psSolid;
    double Width = 0;
};

struct TPageContent
{
    std::vector<std::pair<QString, QRectF>> Semios;
    // Where in each semio's box its picture and the band of its name lie.
    std::vector<QRectF> Pictures;
    std::vector<QRectF> Bands;
    // Signs drawn as glyphs of a font (the scissors of cutting lines), with their places.
    std::vector<std::pair<QString, QRectF>> Signs;
    QStringList Texts;
    // The boxes the first and the last text's letters are drawn into.
    QRectF TitlePlace;
    QRectF LastTextPlace;
    std::vector<TPageLineObject> Lines;
};

TPageContent ContentOf(TSemioPage& page)
{
    TSemioPageHelperImage helper;
    (void)helper.LoadSemioPageIntoImage(page);
    TPageContent content;
    for (int i = 0; i < helper.Layers().Count(); ++i) {
        TCustomLayer& layer = helper.Layers().Items(i);
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(&layer)) {
            if (!dynamic_cast<TDrawObjectsSemioEmpty*>(semio)) {
                content.Semios.emplace_back(semio->Text(), semio->Location());
                content.Pictures.push_back(semio->PictureBox());
                content.Bands.push_back(semio->NameBandBox());
            }
        } else if (auto* line = dynamic_cast<TDrawObjLine*>(&layer)) {
            const TArrayOfFloatPoint points = line->GetOutline();
            if (points.size() == 2)
                content.Lines.push_back(
                    { points[0], points[1], line->BorderStyle(), line->BorderWidth() });
        } else if (auto* sign = dynamic_cast<TDrawObjTextEx*>(&layer)) {
            content.Signs.emplace_back(sign->Text(), sign->Location());
        } else if (auto* text = dynamic_cast<TDrawObjIcon*>(&layer)) {
            if (content.Texts.isEmpty())
                content.TitlePlace = GetPointsBoundsFloatRect(text->GetOutline());
            content.LastTextPlace = GetPointsBoundsFloatRect(text->GetOutline());
            content.Texts.append(text->Text());
        }
    }
    return content;
}

} // namespace

// The stored pages whose titles begin with the text, fully loaded, in title order.
class SheetToPagesTest : public SemioSheetsGUIOrganiseTest
{
protected:
    void SetUp() override
    {
        SemioSheetsGUIOrganiseTest::SetUp();
        RegisterAllDrawObjClasses();
    }
    void TearDown() override
    {
        if (!templateGuid.isEmpty())
            (void)GetDynamicLayoutTemplates().Delete(templateGuid);
        SemioSheetsGUIOrganiseTest::TearDown();
    }

    // A stored sheet of four columns and two rows with text items "text 0", "text 1", ...
    TGuoidString StoreSheet(const QString& title, int items, const QString& layoutTemplate = {})
    {
        auto sheet = MakeSheet(title, me.ID(), QString(), u"zora"_s);
        sheet->SetFullLoad(true);
        sheet->SetColumnCount(4);
        sheet->SetRowCount(2);
        sheet->SetPrintTitle(true);
        sheet->SetLayoutTemplate(layoutTemplate);
        sheet->SetOXWTags(u"routine,school"_s);
        for (int i = 0; i < items; ++i)
            sheet->AddSemio(
                SEMIONR_TEXT, u"text %1"_s.arg(i), u"0000000000"_s, QString(), true, false);
        sheet->SetVersion(DBVersionNew);
        sheet->Save(false);
        return sheet->ID();
    }
    TGuoidString StorePage(const QString& title)
    {
        TSemioPage page;
        page.SetID(TGuoidFactory::NewGuoidString());
        page.SetTitle(title);
        page.SetUSERID(me.ID());
        page.SetFullLoad(true);
        page.Save(false);
        return page.ID();
    }
    // A page template of three by two empty places, listed among the layout templates.
    QString AddPageTemplate()
    {
        TSemioPageHelperImage helper;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
                slot.SetSemioNr(SEMIONR_SPACE);
                slot.Position(QRectF(100 + 250 * c, 200 + 300 * r, 200, 200), 0);
            }
        helper.UpdateWorkspaceSize();
        auto page = std::make_shared<TSemioPage>();
        page->SetID(TGuoidFactory::NewGuoidString());
        page->SetTemplateVersion(1);
        helper.SaveSemioPageFromImage(*page);
        templateId = page->ID();
        auto layout = std::make_unique<TLayoutTemplatePage>(page);
        layout->SetID(templateId);
        templateGuid = layout->Guid();
        (void)GetDynamicLayoutTemplates().Add(std::move(layout));
        // A sheet names its template by the GUID text.
        return templateGuid;
    }
    std::vector<std::unique_ptr<TSheetBase>> StoredPages(const QString& titleStart)
    {
        std::vector<TDBListEntry<TSheetBase>> entries;
        store.FillPageList(EmptyGuoid, QString(), entries, false, tvIgnore);
        std::vector<std::unique_ptr<TSheetBase>> pages;
        for (auto& entry : entries)
            if (entry.Object->Title().startsWith(titleStart)) {
                entry.Object->CheckFullLoad(store);
                pages.push_back(std::move(entry.Object));
            }
        std::sort(pages.begin(), pages.end(),
            [](const auto& a, const auto& b) { return a->Title() < b->Title(); });
        return pages;
    }

    TGuoidString templateId;
    QString templateGuid;
};

TEST_F(SheetToPagesTest, ASheetAndAPageMakePagesOnlyFromTheSheetLaidOutAsPrinted)
{
    const TGuoidString sheet = StoreSheet(u"Week"_s, 10);
    const TGuoidString page = StorePage(u"Notes"_s);
    controller->Load();
    Select({ sheet, page });
    controller->DoConvertToFlexibleSheet();

    // Four columns by two rows: ten items print on two pages. The page made nothing.
    const auto made = StoredPages(u"Week"_s);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->Title(), u"Week - (Copy page 1)"_s);
    EXPECT_EQ(made[1]->Title(), u"Week - (Copy page 2)"_s);
    EXPECT_TRUE(StoredPages(u"Notes - "_s).empty());
    for (const auto& stored : made) {
        EXPECT_EQ(stored->USERID(), me.ID());
        EXPECT_EQ(stored->WindowsLoginUser(), u"zora"_s);
        EXPECT_NE(stored->ID(), sheet);
        // The page table keeps no sharing tags: the listed page has them.
        ASSERT_NE(Listed(stored->ID()), nullptr);
        EXPECT_EQ(Listed(stored->ID())->OXWTags(), u"routine,school"_s);
    }

    auto& first = dynamic_cast<TSemioPage&>(*made[0]);
    auto& second = dynamic_cast<TSemioPage&>(*made[1]);
    EXPECT_EQ(first.PaperType(), int(pA4));
    EXPECT_FALSE(first.PrintPNG().isNull());
    const TPageContent one = ContentOf(first);
    const TPageContent two = ContentOf(second);
    ASSERT_EQ(one.Semios.size(), 8u);
    ASSERT_EQ(two.Semios.size(), 2u);
    const QRectF workspace(QPointF(0, 0), PageWorkspaceSize(pA4, poPortrait));
    for (std::size_t i = 0; i < one.Semios.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [name, place] = one.Semios[i];
        EXPECT_EQ(name, u"text %1"_s.arg(i));
        EXPECT_TRUE(workspace.contains(place));
        // Row by row: the columns of a row side by side, the second row below the first.
        if (i % 4 > 0) {
            EXPECT_NEAR(place.top(), one.Semios[i - 1].second.top(), 0.5);
            EXPECT_GT(place.left(), one.Semios[i - 1].second.right());
        }
    }
    EXPECT_GT(one.Semios[4].second.top(), one.Semios[0].second.bottom());
    // The second page goes on in the same places.
    EXPECT_EQ(two.Semios[0].first, u"text 8"_s);
    EXPECT_EQ(two.Semios[1].first, u"text 9"_s);
    EXPECT_EQ(two.Semios[0].second, one.Semios[0].second);
    // The title above the items and the footer line, as printed: the page's own title and
    // credit, which credits as the sheet did.
    ASSERT_EQ(one.Texts.size(), 2);
    EXPECT_EQ(one.Texts[0], u"Week"_s);
    EXPECT_LT(one.TitlePlace.bottom(), one.Semios[0].second.top());
    EXPECT_TRUE(one.Texts[1].endsWith(PrintedByText())) << one.Texts[1].toStdString();

    // The new pages are listed, the first one selected.
    QList<TSheetBase*> selected;
    list->FillSheetList(selected, true, false);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->Title(), u"Week - (Copy page 1)"_s);
}

namespace {

// A grid sheet of the tests: its paper's orientation, where its names print, its columns and
// rows and its names' size in points.
struct TGridCase
{
    TPrinterOrientation Orientation;
    TPrintSemioNames Names;
    int Columns;
    int Rows;
    int Points;
};

testing::Message Described(const TGridCase& c)
{
    return testing::Message() << "orientation " << int(c.Orientation) << ", names " << int(c.Names)
                              << ", " << c.Columns << " x " << c.Rows << ", " << c.Points << " pt";
}

// The names of the sheet's items, in order.
QStringList ItemNames(TSemioSheet& sheet)
{
    QStringList names;
    for (int i = 0; i < sheet.SemioSheetItemCount(); ++i)
        names.append(sheet.GetSemioSheetItem(i)->Name);
    return names;
}

// Makes the sheet a loaded grid of columns x rows text items "name 0", "name 1", ... whose
// names print at the given size; returns the names.
QStringList FillNamedGrid(TSemioSheet& sheet, TPrinterOrientation orientation,
    TPrintSemioNames printNames, int columns, int rows, int points)
{
    sheet.SetFullLoad(true);
    sheet.SetOrientation(orientation);
    sheet.SetColumnCount(columns);
    sheet.SetRowCount(rows);
    sheet.SetPrintSemioNames(printNames);
    TFontData font = sheet.PrintSemioNameFont();
    font.Size = points;
    sheet.SetPrintSemioNameFont(font);
    QStringList names;
    for (int i = 0; i < columns * rows; ++i) {
        names.append(u"name %1"_s.arg(i));
        sheet.AddSemio(SEMIONR_TEXT, names.back(), u"0000000000"_s, QString(), true, false);
    }
    return names;
}

// A sheet printed alone on its paper, and the pages it turns into.
struct TPrintedAndTurned
{
    TPageDocument Printed;
    std::vector<std::unique_ptr<TSheetBase>> Pages;
    [[nodiscard]] TSemioPage& Page() const { return dynamic_cast<TSemioPage&>(*Pages.front()); }
};

std::unique_ptr<TPrintedAndTurned> PrintAndTurn(TSemioSheet& sheet)
{
    auto both = std::make_unique<TPrintedAndTurned>();
    // On the paper the program prints the sheet on: the printer's, in the sheet's orientation.
    sheet.SetPrintPaper(both->Printed);
    TSemioSheetOutput(sheet, false).Print(both->Printed);
    TPageDocument scratch;
    both->Pages = LaidOutSheetToSemioPages(sheet, scratch);
    return both;
}

// The page's line objects run where the sheet's print draws its dashed cutting lines, from end
// to end, in the print's dash style and about its width; a sheet without cutting lines gives
// the page none. perUnit: workspace units per unit of the print, perMm per millimetre.
void ExpectTheSheetsCuttingLines(const TPageRecording& printed,
    const std::vector<TPageLineObject>& lines, double perUnit, double perMm)
{
    // The print draws its cutting lines again before every row: each counts once.
    std::vector<QLineF> cuts;
    for (const TPageMark& mark : printed.Marks()) {
        if (mark.Kind != TPageMark::mkLine)
            continue;
        const QLineF cut(mark.Box.topLeft() * perUnit, mark.Box.bottomRight() * perUnit);
        if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end())
            cuts.push_back(cut);
    }
    // The print's cutting lines are a fifth of a millimetre wide.
    const double width = 0.2 * perMm;
    ASSERT_EQ(lines.size(), cuts.size());
    // Within a tenth of a millimetre.
    const auto near = [perMm](double page, double print) { EXPECT_NEAR(page, print, 0.1 * perMm); };
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cutting line " << i);
        const QLineF& cut = cuts[i];
        const QRectF ends = QRectF(lines[i].From, lines[i].To).normalized();
        near(ends.left(), cut.x1());
        near(ends.top(), cut.y1());
        near(ends.right(), cut.x2());
        near(ends.bottom(), cut.y2());
        EXPECT_EQ(lines[i].Style, psDashDotDot);
        EXPECT_NEAR(lines[i].Width, width, 0.25 * width);
    }
}

} // namespace

TEST_F(SheetToPagesTest, AConvertedSheetsPicturesTakeTheSquaresTheSheetPrintsThemIn)
{
    struct TCase
    {
        TPrinterOrientation Orientation;
        TPrintSemioNames Names;
        int Columns;
        int Rows;
        bool CuttingEdges;
    };
    const TCase cases[] = {
        { poLandscape, pnBelowSymbol, 4, 3, true },
        { poLandscape, pnAboveSymbol, 4, 3, true },
        { poLandscape, pnNone, 4, 3, true },
        { poLandscape, pnBelowSymbol, 4, 3, false },
        { poPortrait, pnBelowSymbol, 4, 3, true },
        { poPortrait, pnAboveSymbol, 4, 3, false },
        { poPortrait, pnNone, 2, 5, true },
        { poPortrait, pnBelowSymbol, 3, 2, true },
        { poLandscape, pnAboveSymbol, 5, 4, true },
        { poLandscape, pnBelowSymbol, 1, 1, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "orientation " << int(c.Orientation) << ", names " << int(c.Names) << ", "
            << c.Columns << " x " << c.Rows << ", cutting edges " << c.CuttingEdges);
        TSemioSheet sheet;
        const QStringList names
            = FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, 16);
        sheet.SetPrintCuttingEdges(c.CuttingEdges);
        sheet.SetTitle(u"Weekly plan"_s);
        sheet.SetPrintTitle(true);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        const TPageDocument& printed = both->Printed;
        const auto pairs = pagemarks::PrintedPairs(printed.Page(0), names);
        ASSERT_EQ(pairs.size(), std::size_t(names.size()));
        const TPageContent content = ContentOf(both->Page());
        ASSERT_EQ(content.Semios.size(), pairs.size());
        // The page's workspace covers the paper the sheet printed on.
        const QSize workspace = PageWorkspaceSize(pA4, c.Orientation);
        const double perUnit = workspace.width() / printed.Page(0).Size().width();
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(i);
            // The semio's picture; its name stands below or above it.
            const QRectF box = content.Semios[i].second;
            const QRectF picture = content.Pictures[i];
            const QRectF sheetPicture(
                pairs[i].Picture.topLeft() * perUnit, pairs[i].Picture.size() * perUnit);
            const double slack = 0.02 * sheetPicture.width();
            // A name band that would reach the next row makes the semio a little smaller.
            EXPECT_LE(picture.width(), sheetPicture.width() + slack);
            EXPECT_GE(picture.width(), 0.9 * sheetPicture.width());
            // Centred across, against the square's side towards the name.
            EXPECT_NEAR(picture.center().x(), sheetPicture.center().x(), slack);
            if (c.Names == pnBelowSymbol) {
                EXPECT_NEAR(picture.top(), sheetPicture.top(), slack);
            } else if (c.Names == pnAboveSymbol) {
                EXPECT_NEAR(picture.bottom(), sheetPicture.bottom(), slack);
            } else {
                EXPECT_NEAR(picture.center().y(), sheetPicture.center().y(), slack);
            }
            // The name stands where the sheet prints it, beside its own picture.
            if (c.Names == pnBelowSymbol) {
                EXPECT_GE(box.bottom(), pairs[i].Name.bottom() * perUnit - slack);
            }
            if (c.Names == pnAboveSymbol) {
                EXPECT_LE(box.top(), pairs[i].Name.top() * perUnit + slack);
            }
            // Nor does it reach into the next row.
            const std::size_t below = i + std::size_t(c.Columns);
            if (below < pairs.size()) {
                EXPECT_LT(box.bottom(), content.Semios[below].second.top());
            }
        }
        const double paperWidthMm = c.Orientation == poLandscape ? 297 : 210;
        ExpectTheSheetsCuttingLines(
            printed.Page(0), content.Lines, perUnit, workspace.width() / paperWidthMm);
        const std::vector<TPageMark> marks = printed.Page(0).Marks();
        // The title's and the credit line's letters as large as printed, where printed: the
        // page's line objects hold the ink of their text.
        const auto expectPrintedInk = [&](const QString& text, const QFont& face,
                                          const QRectF& place) {
            SCOPED_TRACE(text.toStdString());
            // The print sets a credit's lines without the blank the credit starts with.
            const auto mark = std::find_if(marks.begin(), marks.end(), [&](const TPageMark& m) {
                return m.Kind == TPageMark::mkText && m.Text.trimmed() == text.trimmed();
            });
            ASSERT_NE(mark, marks.end());
            QFont measured = face;
            measured.setPixelSize(1000);
            const QFontMetricsF metrics(measured);
            const double k = mark->Box.height() * perUnit / metrics.height();
            const QRectF ink = metrics.tightBoundingRect(mark->Text);
            const double inkTop = mark->Box.top() * perUnit + (metrics.ascent() + ink.top()) * k;
            EXPECT_NEAR(place.height(), ink.height() * k, 0.08 * ink.height() * k);
            EXPECT_NEAR(place.center().y(), inkTop + ink.height() * k / 2, 5);
            EXPECT_NEAR(place.center().x(), mark->Box.center().x() * perUnit, 10);
        };
        ASSERT_GE(content.Texts.size(), 2);
        EXPECT_EQ(content.Texts.first(), u"Weekly plan"_s);
        expectPrintedInk(
            content.Texts.first(), sheet.PrintTitleFont().ToQFont(), content.TitlePlace);
        EXPECT_TRUE(content.Texts.back().contains(u"Printed by"_s));
        TFontData footer = sheet.PrintTitleFont();
        footer.Size = 6;
        expectPrintedInk(content.Texts.back(), footer.ToQFont(), content.LastTextPlace);
        // The scissors at the lines' corner, as a sign where the print draws it.
        // The print draws it again with the lines before every row: it counts once.
        std::vector<QRectF> scissors;
        for (const TPageMark& mark : marks)
            if (const QRectF box(mark.Box.topLeft() * perUnit, mark.Box.size() * perUnit);
                mark.Kind == TPageMark::mkText && mark.Text == u"\u2702"_s
                && std::find(scissors.begin(), scissors.end(), box) == scissors.end())
                scissors.push_back(box);
        ASSERT_EQ(content.Signs.size(), scissors.size());
        if (!scissors.empty()) {
            EXPECT_EQ(content.Signs[0].first, u"\u2702"_s);
            const QRectF sign = content.Signs[0].second;
            // Its ink inside the printed letter's box, and most of its width.
            const double mm = workspace.width() / paperWidthMm;
            EXPECT_TRUE(
                scissors[0].adjusted(-0.3 * mm, -0.3 * mm, 0.3 * mm, 0.3 * mm).contains(sign))
                << "sign " << sign.x() << "," << sign.y() << " " << sign.width() << "x"
                << sign.height() << " printed " << scissors[0].x() << "," << scissors[0].y() << " "
                << scissors[0].width() << "x" << scissors[0].height();
            EXPECT_GE(sign.width(), 0.6 * scissors[0].width());
        }
    }
}

TEST_F(SheetToPagesTest, AConvertedSheetsNamesPrintAtTheSizeOfTheirFont)
{
    using TCase = TGridCase;
    const TCase cases[] = {
        { poLandscape, pnBelowSymbol, 4, 3, 16 },
        { poLandscape, pnAboveSymbol, 4, 3, 16 },
        { poPortrait, pnBelowSymbol, 4, 3, 16 },
        { poPortrait, pnBelowSymbol, 3, 2, 24 },
        { poPortrait, pnAboveSymbol, 2, 5, 12 },
        { poLandscape, pnBelowSymbol, 5, 4, 12 },
        { poLandscape, pnBelowSymbol, 1, 1, 16 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        const QStringList names
            = FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        const TFontData font = sheet.PrintSemioNameFont();
        TPageDocument printed;
        printed.SetOrientation(sheet.GetOrientation());
        TSemioSheetOutput output(sheet, false);
        output.Print(printed);
        // The sheet printed its names at their font's size.
        const int points = output.NameFont().Size;
        ASSERT_EQ(points, c.Points);
        const auto pairs = pagemarks::PrintedPairs(printed.Page(0), names);

        TPageDocument scratch;
        const auto pages = LaidOutSheetToSemioPages(sheet, scratch);
        ASSERT_EQ(pages.size(), 1u);
        auto& page = dynamic_cast<TSemioPage&>(*pages[0]);
        const TPageContent content = ContentOf(page);
        ASSERT_EQ(content.Semios.size(), std::size_t(names.size()));
        // Each name's letters as high as the font's at its size on paper: rendered at a tenth of
        // a millimetre per pixel.
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
        constexpr double scale = 2;
        constexpr double pixelsPerMm = 10;
        const QImage rendered = helper.RenderAtScale(scale).Image();
        QFont letters = font.ToQFont();
        letters.setPixelSize(1000);
        const QFontMetricsF metrics(letters);
        for (std::size_t i = 0; i < content.Semios.size(); ++i) {
            SCOPED_TRACE(names[qsizetype(i)].toStdString());
            // The band is as wide as the name's line.
            const QRectF name = content.Bands[i];
            const QRect pixels = QRectF(name.topLeft() * scale, name.size() * scale).toRect();
            const double printedPoints = points * 25.4 / 72 * pixelsPerMm;
            const double expected
                = metrics.tightBoundingRect(names[qsizetype(i)]).height() / 1000 * printedPoints;
            EXPECT_NEAR(pagepixels::InkHeight(rendered, pixels), expected, 0.08 * expected + 1);

            // As high as the sheet's printed name line (its ascent and descent).
            ASSERT_EQ(pairs[i].Lines, 1);
            EXPECT_NEAR(pairs[i].LineHeight / printed.Page(0).Size().width()
                    * (c.Orientation == poLandscape ? 297 : 210),
                (metrics.ascent() + metrics.descent()) / 1000 * points * 25.4 / 72,
                0.05 * points * 25.4 / 72);
        }
    }
}

namespace {

// The rows of a part of a picture that hold dark ink, each run of them once, from top to
// bottom (first and last row of each). rgb: a picture in ARGB32.
std::vector<std::pair<int, int>> InkRuns(const QImage& rgb, const QRect& part)
{
    const QRect inside = part.intersected(rgb.rect());
    std::vector<std::pair<int, int>> runs;
    bool open = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool ink = false;
        for (int x = inside.left(); x <= inside.right() && !ink; ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            ink = qAlpha(pixel) > 128 && qGray(pixel) < 128;
        }
        if (ink && !open)
            runs.emplace_back(y, y);
        if (ink)
            runs.back().second = y;
        open = ink;
    }
    return runs;
}

// A symbol library of its own in a folder of its own while it lives: the pictures' folder and
// the library the program had come back after it.
class TPictureLibrary
{
public:
    TPictureLibrary()
        : FFolder(SemioCatalogueContext().SemioDir)
    {
        SemioCatalogueContext().SemioDir = FPictures.path();
    }
    ~TPictureLibrary()
    {
        SetGlobalSemios(nullptr);
        SemioCatalogueContext().SemioDir = FFolder;
    }
    TPictureLibrary(const TPictureLibrary&) = delete;
    TPictureLibrary& operator=(const TPictureLibrary&) = delete;

    [[nodiscard]] QString FilePath(const QString& file) const { return FPictures.filePath(file); }
    // The library of these files, semio i + 1 for files[i], in use from now on.
    void Install(const QStringList& files) const
    {
        auto semios = std::make_unique<TSemios>();
        for (qsizetype i = 0; i < files.size(); ++i)
            semios->AddSemio(int(i) + 1, files[i], files[i], false, 0);
        SetGlobalSemios(std::move(semios));
    }

private:
    QTemporaryDir FPictures;
    QString FFolder;
};

// Gives the sheet's items the names, one after the other and over again.
void NameItems(TSemioSheet& sheet, const QStringList& names)
{
    for (int i = 0; i < sheet.SemioSheetItemCount(); ++i) {
        TSemioSheetItem item(*sheet.GetSemioSheetItem(i));
        item.Name = names[i % names.size()];
        sheet.SetSemioSheetItem(i, item);
    }
}

// Each name of the converted page prints as the sheet prints it: in as many lines, its letters
// as high and where the sheet sets them. Both prints are drawn at a tenth of a millimetre a
// pixel, and each name's ink compared. Returns whether the sheet wraps some name.
bool ExpectTheSheetsNames(const TPageDocument& printed, TSemioPage& page, const QStringList& names,
    TPrinterOrientation orientation)
{
    const auto pairs = pagemarks::PrintedPairs(printed.Page(0), names);
    EXPECT_EQ(pairs.size(), std::size_t(names.size()));
    if (pairs.size() != std::size_t(names.size()))
        return false;
    constexpr double pixelsPerMm = 10;
    const QImage sheetPrint
        = printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);

    TSemioPageHelperImage helper;
    EXPECT_TRUE(helper.LoadSemioPageIntoImage(page));
    // The page's workspace is 0.2 mm a unit.
    const QImage pagePrint
        = helper.RenderAtScale(0.2 * pixelsPerMm).Image().convertToFormat(QImage::Format_ARGB32);
    const double pixelsPerUnit = double(sheetPrint.width()) / printed.Page(0).Size().width();
    bool someWrapped = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(names[qsizetype(i)].toStdString());
        const pagemarks::TPrintedPair& pair = pairs[i];
        EXPECT_GE(pair.Lines, 1);
        someWrapped = someWrapped || pair.Lines > 1;
        // The sheet's lines, half a millimetre wider at both ends: the page's name must
        // stand there too.
        const double step = pair.LineHeight;
        const double mm = printed.Page(0).Size().width() / (orientation == poLandscape ? 297 : 210);
        const QRectF area = pair.Name.adjusted(-0.5 * mm, 0, 0.5 * mm, 0);
        const QRect pixels
            = QRectF(area.topLeft() * pixelsPerUnit, area.size() * pixelsPerUnit).toRect();
        const auto sheetInk = InkRuns(sheetPrint, pixels);
        const auto pageInk = InkRuns(pagePrint, pixels);
        // A line of letters is a run of ink at least a quarter of a line high (the dot of an
        // i is a run of its own).
        const auto lines = [&](const std::vector<std::pair<int, int>>& runs) {
            return std::count_if(runs.begin(), runs.end(), [&](const auto& run) {
                return run.second - run.first + 1 >= 0.25 * step * pixelsPerUnit;
            });
        };
        EXPECT_EQ(lines(sheetInk), pair.Lines);
        EXPECT_EQ(lines(pageInk), pair.Lines);
        if (pageInk.empty())
            continue;
        const int sheetHeight = sheetInk.back().second - sheetInk.front().first + 1;
        const int pageHeight = pageInk.back().second - pageInk.front().first + 1;
        EXPECT_NEAR(pageHeight, sheetHeight, 0.06 * sheetHeight + 2);
        EXPECT_NEAR(pageInk.front().first, sheetInk.front().first, 0.1 * step * pixelsPerUnit + 2);
    }
    return someWrapped;
}

} // namespace

// A converted sheet's names print as the sheet prints them: in as many lines, their letters as
// high and where the sheet sets them, also where the sheet wraps a name and where many rows
// leave the names little room. Both prints are drawn at a tenth of a millimetre a pixel, and
// each name's ink compared.
TEST_F(SheetToPagesTest, AConvertedSheetsNamesPrintInTheLinesAndSizeOfTheSheets)
{
    using TCase = TGridCase;
    const TCase cases[] = {
        { poLandscape, pnBelowSymbol, 5, 5, 16 },
        { poPortrait, pnBelowSymbol, 3, 5, 16 },
        { poLandscape, pnBelowSymbol, 5, 12, 12 },
        { poPortrait, pnAboveSymbol, 4, 6, 20 },
        { poLandscape, pnAboveSymbol, 6, 5, 24 },
        { poPortrait, pnBelowSymbol, 2, 3, 48 },
        { poLandscape, pnAboveSymbol, 6, 8, 8 },
        { poLandscape, pnAboveSymbol, 4, 1, 16 },
        { poPortrait, pnBelowSymbol, 1, 1, 16 },
    };
    const QStringList words = { u"Monday happy"_s, u"apple"_s, u"smiling face with sunglasses"_s,
        u"Tuesday school"_s, u"man swimming"_s, u"go"_s, u"brush your teeth"_s };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        NameItems(sheet, words);
        const QStringList names = ItemNames(sheet);
        sheet.SetTitle(u"Week"_s);
        sheet.SetPrintTitle(true);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        const TPageDocument& printed = both->Printed;
        const auto pairs = pagemarks::PrintedPairs(printed.Page(0), names);
        ASSERT_EQ(pairs.size(), std::size_t(names.size()));
        const bool someWrapped = ExpectTheSheetsNames(printed, both->Page(), names, c.Orientation);
        // The table holds grids where the sheet wraps names.
        if (c.Columns >= 3 && c.Points >= 16) {
            EXPECT_TRUE(someWrapped);
        }
    }
}

// A sheet as the wizard makes it with the user's fonts (names of 16 points below library
// pictures, a title, no cutting lines), five columns of two- and three-word names: each name
// prints in the lines the sheet breaks it into, also a name the sheet breaks just before the end
// of its room ("anguished face"), which the page's own measure of its letters fits on one line.
TEST_F(SheetToPagesTest, AConvertedSheetsNamesBreakWhereTheSheetBreaksThemNearTheirRoomsEnd)
{
    const TPictureLibrary library;
    {
        QImage image(618, 618, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(100, 100, 400, 400, Qt::yellow);
        ASSERT_TRUE(image.save(library.FilePath(u"face.png"_s)));
        library.Install({ u"face.png"_s });
    }
    const QStringList words = { u"angry face"_s, u"angry face with horns"_s, u"anguished face"_s,
        u"annoyed face with tongue"_s, u"disinfect surface"_s, u"face with spiral eyes"_s,
        u"dotted line face"_s, u"face with rolling eyes"_s, u"dog face"_s };
    // A new user's fonts, which a new sheet takes.
    TSettingsUser defaults;
    for (const int items : { 20, 25 }) {
        SCOPED_TRACE(items);
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        sheet.SetOrientation(poLandscape);
        sheet.SetColumnCount(5);
        sheet.SetRowCount(5);
        sheet.SetPrintSemioNames(pnBelowSymbol);
        sheet.SetPrintSemioNameFont(defaults.GetPrintSemioNameFont());
        sheet.SetPrintTitleFont(defaults.GetPrintTitleFont());
        sheet.SetPrintCuttingEdges(false);
        sheet.SetTitle(u"Week plan"_s);
        sheet.SetPrintTitle(true);
        for (int i = 0; i < items; ++i)
            sheet.AddSemio(1, words[i % words.size()], QString(), QString(), true, false);
        const QStringList names = ItemNames(sheet);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        const TPageDocument& printed = both->Printed;
        EXPECT_TRUE(ExpectTheSheetsNames(printed, both->Page(), names, poLandscape));
    }
}

namespace {

// Where the dark ink of a part of a picture begins and ends across; nullopt without any.
std::optional<std::pair<int, int>> InkAcross(const QImage& rgb, const QRect& part)
{
    const QRect inside = part.intersected(rgb.rect());
    int left = -1;
    int right = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            if (qAlpha(pixel) > 128 && qGray(pixel) < 128) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
    if (left < 0)
        return std::nullopt;
    return std::pair(left, right);
}

// Each line of each name the sheet prints stands on the converted page as wide as printed and
// where printed: a name broken at other words gives lines of other widths. The lines are found
// by the sheet's recorded text; both prints are drawn at a tenth of a millimetre a pixel, and
// each line's ink across the middle of its letters compared.
void ExpectEachNameInTheSheetsLines(const TPageDocument& printed, TSemioPage& page,
    const QStringList& names, TPrinterOrientation orientation)
{
    const auto pairs = pagemarks::PrintedPairs(printed.Page(0), names);
    ASSERT_EQ(pairs.size(), std::size_t(names.size()));
    constexpr double pixelsPerMm = 10;
    const QImage sheetPrint
        = printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
    TSemioPageHelperImage helper;
    ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
    const QImage pagePrint
        = helper.RenderAtScale(0.2 * pixelsPerMm).Image().convertToFormat(QImage::Format_ARGB32);
    const double pixelsPerUnit = double(sheetPrint.width()) / printed.Page(0).Size().width();
    const double mm = printed.Page(0).Size().width() / (orientation == poLandscape ? 297 : 210);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const pagemarks::TPrintedPair& pair = pairs[i];
        ASSERT_GE(pair.Lines, 1) << names[qsizetype(i)].toStdString();
        for (int l = 0; l < pair.Lines; ++l) {
            SCOPED_TRACE(testing::Message() << names[qsizetype(i)].toStdString() << ", line " << l
                                            << " \"" << pair.Texts[l].toStdString() << "\"");
            // The middle of the line's small letters, across the whole room of the name.
            const QRectF& box = pair.Boxes[std::size_t(l)];
            const QRectF middle(pair.Name.left() - 0.5 * mm, box.top() + 0.45 * box.height(),
                pair.Name.width() + 1 * mm, 0.25 * box.height());
            const QRect pixels
                = QRectF(middle.topLeft() * pixelsPerUnit, middle.size() * pixelsPerUnit).toRect();
            const auto sheetInk = InkAcross(sheetPrint, pixels);
            const auto pageInk = InkAcross(pagePrint, pixels);
            ASSERT_TRUE(sheetInk.has_value());
            ASSERT_TRUE(pageInk.has_value());
            const int sheetWidth = sheetInk->second - sheetInk->first + 1;
            const int pageWidth = pageInk->second - pageInk->first + 1;
            // Within a twentieth and a third of a millimetre.
            EXPECT_NEAR(pageWidth, sheetWidth, 0.05 * sheetWidth + 3)
                << "page " << pageInk->first << ".." << pageInk->second << ", sheet "
                << sheetInk->first << ".." << sheetInk->second << ", rows " << pixels.top() << ".."
                << pixels.bottom();
            EXPECT_NEAR(pageInk->first + pageInk->second, sheetInk->first + sheetInk->second,
                0.05 * sheetWidth + 6);
        }
    }
}

} // namespace

// Each name of a converted sheet breaks where the sheet breaks it, into lines of the printed
// widths, whatever its number of words: on the common grids, one row, one item and the
// wizard's fixed sizes, names below and above, small and large.
TEST_F(SheetToPagesTest, AConvertedSheetsNamesBreakAtTheSheetsWordsWhateverTheirLength)
{
    struct TCase
    {
        TGridCase Grid;
        // A fixed-size template, or none.
        const char16_t* Template = nullptr;
    };
    const TCase cases[] = {
        { { poPortrait, pnBelowSymbol, 4, 3, 16 } },
        { { poPortrait, pnAboveSymbol, 3, 5, 24 } },
        { { poLandscape, pnBelowSymbol, 6, 4, 12 } },
        { { poLandscape, pnAboveSymbol, 5, 5, 20 } },
        { { poPortrait, pnBelowSymbol, 2, 6, 36 } },
        { { poLandscape, pnAboveSymbol, 6, 1, 16 } },
        { { poLandscape, pnBelowSymbol, 6, 4, 8 } },
        { { poPortrait, pnBelowSymbol, 1, 1, 12 } },
        { { poPortrait, pnAboveSymbol, 1, 1, 48 } },
        { { poPortrait, pnBelowSymbol, 4, 8, 16 }, u"A112F25F-68B2-4206-9DBC-6111BC7E64DA" },
        { { poLandscape, pnBelowSymbol, 4, 8, 16 }, u"AC9291F5-43DF-4467-BE72-25C670859FA7" },
        { { poPortrait, pnAboveSymbol, 2, 6, 36 }, u"A112F25F-68B2-4206-9DBC-6111BC7E64DA" },
    };
    const QStringList words = { u"angry face with horns"_s, u"apple"_s, u"face with spiral eyes"_s,
        u"book and pencil case"_s, u"Monday happy"_s, u"smiling face with sunglasses"_s,
        u"man in business suit levitating"_s, u"brush your teeth"_s };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Described(c.Grid));
        TSemioSheet sheet;
        (void)FillNamedGrid(
            sheet, c.Grid.Orientation, c.Grid.Names, c.Grid.Columns, c.Grid.Rows, c.Grid.Points);
        NameItems(sheet, words);
        if (c.Template)
            sheet.SetLayoutTemplate(QString::fromUtf16(c.Template));
        sheet.SetTitle(u"Week"_s);
        sheet.SetPrintTitle(true);
        const QStringList names = ItemNames(sheet);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        ExpectEachNameInTheSheetsLines(both->Printed, both->Page(), names, c.Grid.Orientation);
    }
}

// A converted sheet of one item, or of one row, prints its name as sharp as the sheet: drawn
// at the print's resolution, not enlarged with its picture. At 300 dots an inch the letters'
// edges are hard: few pixels of the name are neither paper nor ink.
TEST_F(SheetToPagesTest, AConvertedSheetsNamesPrintSharpHoweverLargeTheirPicture)
{
    const TGridCase cases[] = {
        { poPortrait, pnBelowSymbol, 1, 1, 8 },
        { poPortrait, pnBelowSymbol, 1, 1, 12 },
        { poLandscape, pnAboveSymbol, 1, 1, 24 },
        { poLandscape, pnBelowSymbol, 4, 1, 10 },
        { poPortrait, pnAboveSymbol, 3, 1, 48 },
    };
    for (const TGridCase& c : cases) {
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        NameItems(sheet, { u"Monday happy"_s, u"brush your teeth"_s });
        const QStringList names = ItemNames(sheet);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Pages.size(), 1u);
        const auto pairs = pagemarks::PrintedPairs(both->Printed.Page(0), names);
        ASSERT_EQ(pairs.size(), std::size_t(names.size()));
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(both->Page()));
        // 300 dots an inch of a page of 0.2 mm a unit.
        constexpr double pixelsPerMm = 300 / 25.4;
        const QImage page = helper.RenderAtScale(0.2 * pixelsPerMm)
                                .Image()
                                .convertToFormat(QImage::Format_ARGB32);
        const double pixelsPerUnit = double(page.width()) / both->Printed.Page(0).Size().width();
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(names[qsizetype(i)].toStdString());
            const QRectF& name = pairs[i].Name;
            const QRect pixels = QRectF(name.topLeft() * pixelsPerUnit, name.size() * pixelsPerUnit)
                                     .toRect()
                                     .intersected(page.rect());
            int ink = 0;
            int soft = 0;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    const int grey = qGray(page.pixel(x, y));
                    ink += grey < 64;
                    soft += grey >= 64 && grey < 192;
                }
            ASSERT_GT(ink, 0);
            EXPECT_LT(double(soft) / ink, 0.5) << soft << " soft, " << ink << " inked pixels";
        }
    }
}

namespace {

// The pixels of a part of a picture near a colour (each channel within 60).
int PixelsNear(const QImage& rgb, const QRect& part, QColor color)
{
    const QRect inside = part.intersected(rgb.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            count += qAlpha(p) > 128 && std::abs(qRed(p) - color.red()) < 60
                && std::abs(qGreen(p) - color.green()) < 60
                && std::abs(qBlue(p) - color.blue()) < 60;
        }
    return count;
}

// How many pixels of a colour a row of a picture has from x on, towards the right, after the
// first of them: the width of a frame's side met there.
int RunOfColourFrom(const QImage& rgb, int y, int x, QColor color)
{
    const auto near = [&](int at) {
        const QRgb p = rgb.pixel(at, y);
        return std::abs(qRed(p) - color.red()) < 60 && std::abs(qGreen(p) - color.green()) < 60
            && std::abs(qBlue(p) - color.blue()) < 60;
    };
    while (x < rgb.width() && !near(x))
        ++x;
    int run = 0;
    while (x < rgb.width() && near(x)) {
        ++run;
        ++x;
    }
    return run;
}

} // namespace

// A converted sheet's semios keep the frame they print with on the sheet (the sheet's border:
// its width, colour, rounding and dashes), whatever the user's default border was when they
// were converted or is later: a stored page never changes its print with the user's settings.
TEST_F(SheetToPagesTest, AConvertedSheetsFramesAreTheSheetsWhateverTheUsersDefaultBorder)
{
    auto& services = DrawObjectsSemioServices();
    const auto saved = services.UserRenderSettings;
    const auto restore = qScopeGuard([&] { services.UserRenderSettings = saved; });
    const auto userBorder = [](TColor32 colour, TSemioItemBorderStyle style) {
        return [colour, style] {
            TSemioRenderSettings settings;
            settings.BorderColor32 = colour;
            settings.BorderStyle = style;
            settings.BorderWidth = 2;
            settings.BorderRound = 0;
            return settings;
        };
    };
    services.UserRenderSettings = userBorder(Color32(255, 0, 0, 255), psDot);

    TSemioSheet sheet;
    (void)FillNamedGrid(sheet, poPortrait, pnBelowSymbol, 3, 2, 12);
    sheet.SetBorderWidth(6);
    sheet.SetBorderColor32(Color32(0, 0, 255, 255));
    sheet.SetBorderRound(48);
    sheet.SetBorderStyle(psSolid);
    // The items follow the sheet's border: framed, without a frame of their own.
    for (int i = 0; i < sheet.SemioSheetItemCount(); ++i) {
        TSemioSheetItem item(*sheet.GetSemioSheetItem(i));
        QString extraInfo = item.GetExtraInfo();
        TSemioSheetItem::SemioTextSetBorder(extraInfo, pbBorder);
        item.SetExtraInfo(extraInfo);
        sheet.SetSemioSheetItem(i, item);
    }
    const auto both = PrintAndTurn(sheet);
    ASSERT_EQ(both->Pages.size(), 1u);
    // The user changes the default border afterwards.
    services.UserRenderSettings = userBorder(Color32(0, 160, 0, 255), psSolid);

    constexpr double pixelsPerMm = 10;
    const QImage sheetPrint
        = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
    TSemioPageHelperImage helper;
    ASSERT_TRUE(helper.LoadSemioPageIntoImage(both->Page()));
    const QImage pagePrint
        = helper.RenderAtScale(0.2 * pixelsPerMm).Image().convertToFormat(QImage::Format_ARGB32);
    const auto pairs = pagemarks::PrintedPairs(both->Printed.Page(0), ItemNames(sheet));
    ASSERT_EQ(pairs.size(), 6u);
    const double pixelsPerUnit = double(sheetPrint.width()) / both->Printed.Page(0).Size().width();
    const QColor blue(0, 0, 255);
    for (const pagemarks::TPrintedPair& pair : pairs) {
        const QRect picture
            = QRectF(pair.Picture.topLeft() * pixelsPerUnit, pair.Picture.size() * pixelsPerUnit)
                  .toRect();
        const QRect around = picture.adjusted(-20, -20, 20, 20);
        ASSERT_GT(PixelsNear(sheetPrint, around, blue), 0);
        EXPECT_GT(PixelsNear(pagePrint, around, blue), PixelsNear(sheetPrint, around, blue) / 2);
        EXPECT_EQ(PixelsNear(pagePrint, around, QColor(255, 0, 0)), 0);
        EXPECT_EQ(PixelsNear(pagePrint, around, QColor(0, 160, 0)), 0);
        // As wide as printed: the left side met half-way down.
        const int y = picture.center().y();
        const int sheetSide = RunOfColourFrom(sheetPrint, y, around.left(), blue);
        const int pageSide = RunOfColourFrom(pagePrint, y, around.left(), blue);
        EXPECT_GT(sheetSide, 0);
        EXPECT_NEAR(pageSide, sheetSide, 0.35 * sheetSide + 1);
    }
}

// A text bar of a converted sheet prints its text at the sheet's size: its letters' ink as high
// and as wide as printed.
TEST_F(SheetToPagesTest, AConvertedSheetsTextBarPrintsItsTextAtTheSheetsSize)
{
    for (const int points : { 12, 20 }) {
        SCOPED_TRACE(points);
        TSemioSheet sheet;
        // A row of four, the bar across the second row, four more.
        (void)FillNamedGrid(sheet, poPortrait, pnBelowSymbol, 4, 1, 12);
        sheet.SetRowCount(3);
        TExtraInfoEx barEx;
        barEx.SetTextbarColumns(4);
        barEx.SetTextbarAlignment(int(taCenter));
        barEx.SetTextbarFont(FontToString({ u"Arial"_s, 1, 0, points, 0 }));
        sheet.AddSemio(SEMIONR_TEXTBAR, u"Week plan"_s, u"0000000000Week plan"_s,
            barEx.GetAsString(), true, false);
        for (int i = 0; i < 4; ++i)
            sheet.AddSemio(
                SEMIONR_TEXT, u"name %1"_s.arg(4 + i), u"0000000000"_s, QString(), true, false);
        const auto both = PrintAndTurn(sheet);
        ASSERT_FALSE(both->Pages.empty());
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(both->Page()));
        const TDrawObjText* bar = nullptr;
        for (int i = 0; i < helper.Layers().Count() && !bar; ++i)
            bar = dynamic_cast<const TDrawObjText*>(&helper.Layers().Items(i));
        ASSERT_NE(bar, nullptr);
        constexpr double pixelsPerMm = 10;
        const QImage sheetPrint
            = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
        const QImage pagePrint = helper.RenderAtScale(0.2 * pixelsPerMm)
                                     .Image()
                                     .convertToFormat(QImage::Format_ARGB32);
        // The bar's place, a workspace unit being 0.2 mm of the paper.
        const QRectF place = GetPointsBoundsFloatRect(bar->GetOutline());
        const QRect pixels
            = QRectF(place.topLeft() * 0.2 * pixelsPerMm, place.size() * 0.2 * pixelsPerMm)
                  .toRect()
                  .adjusted(2, 2, -2, -2);
        const int sheetHeight = pagepixels::InkHeight(sheetPrint, pixels);
        const int pageHeight = pagepixels::InkHeight(pagePrint, pixels);
        const auto sheetAcross = InkAcross(sheetPrint, pixels);
        const auto pageAcross = InkAcross(pagePrint, pixels);
        ASSERT_TRUE(sheetAcross && pageAcross);
        ASSERT_GT(sheetHeight, 0);
        EXPECT_NEAR(pageHeight, sheetHeight, 0.06 * sheetHeight + 2);
        const int sheetWidth = sheetAcross->second - sheetAcross->first + 1;
        const int pageWidth = pageAcross->second - pageAcross->first + 1;
        // As wide as printed, within a millimetre.
        EXPECT_NEAR(pageWidth, sheetWidth, pixelsPerMm);
    }
}

// A sheet of the wizard's fixed sizes converts with the frames its template prints around each
// place (dashed cutting frames, each side once), its title as large as printed, and its names
// in the lines and at the size the sheet prints them.
TEST_F(SheetToPagesTest, AConvertedFixedSizeSheetKeepsItsFramesTitleAndNames)
{
    struct TCase
    {
        const char16_t* Template;
        TGridCase Grid;
    };
    // The built-in fixed-size templates of A4 portrait and landscape paper.
    const TCase cases[] = {
        { u"A112F25F-68B2-4206-9DBC-6111BC7E64DA", { poPortrait, pnBelowSymbol, 4, 8, 16 } },
        { u"AC9291F5-43DF-4467-BE72-25C670859FA7", { poLandscape, pnBelowSymbol, 4, 8, 16 } },
        { u"A112F25F-68B2-4206-9DBC-6111BC7E64DA", { poPortrait, pnAboveSymbol, 3, 4, 24 } },
    };
    const QStringList words = { u"Monday happy"_s, u"apple"_s, u"smiling face with sunglasses"_s };
    for (const TCase& fixed : cases) {
        const TGridCase& c = fixed.Grid;
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        NameItems(sheet, words);
        sheet.SetLayoutTemplate(QString::fromUtf16(fixed.Template));
        sheet.SetPrintCuttingEdges(true);
        sheet.SetTitle(u"Week"_s);
        sheet.SetPrintTitle(true);
        TFontData titleFont = sheet.PrintTitleFont();
        titleFont.Size = 36;
        sheet.SetPrintTitleFont(titleFont);
        const QStringList names = ItemNames(sheet);
        TPageDocument printed;
        TSemioSheetOutput(sheet, false).Print(printed);
        ASSERT_EQ(printed.PageCount(), 1);
        TPageDocument scratch;
        const auto pages = LaidOutSheetToSemioPages(sheet, scratch);
        ASSERT_EQ(pages.size(), 1u);
        auto& page = dynamic_cast<TSemioPage&>(*pages[0]);
        const TPageContent content = ContentOf(page);
        const QSize workspace = PageWorkspaceSize(pA4, c.Orientation);
        const double perUnit = workspace.width() / printed.Page(0).Size().width();
        const double mm = workspace.width() / (c.Orientation == poLandscape ? 297.0 : 210.0);

        // The frames: every side of every printed frame is a dashed line of the page.
        const std::vector<TPageMark> marks = printed.Page(0).Marks();
        const std::vector<QRectF> frames = pagemarks::RecordedFrames(marks);
        ASSERT_EQ(frames.size(), std::size_t(names.size()));
        std::vector<QLineF> sides;
        for (const QRectF& frame : frames) {
            const QRectF f(frame.topLeft() * perUnit, frame.size() * perUnit);
            for (const QLineF& side :
                { QLineF(f.topLeft(), f.topRight()), QLineF(f.topRight(), f.bottomRight()),
                    QLineF(f.bottomLeft(), f.bottomRight()), QLineF(f.topLeft(), f.bottomLeft()) })
                if (std::find(sides.begin(), sides.end(), side) == sides.end())
                    sides.push_back(side);
        }
        EXPECT_EQ(content.Lines.size(), sides.size());
        for (const QLineF& side : sides) {
            const auto found
                = std::find_if(content.Lines.begin(), content.Lines.end(), [&](const auto& line) {
                      const QRectF a = QRectF(line.From, line.To).normalized();
                      const QRectF b = QRectF(side.p1(), side.p2()).normalized();
                      return std::abs(a.left() - b.left()) < 0.15 * mm
                          && std::abs(a.top() - b.top()) < 0.15 * mm
                          && std::abs(a.right() - b.right()) < 0.15 * mm
                          && std::abs(a.bottom() - b.bottom()) < 0.15 * mm;
                  });
            ASSERT_NE(found, content.Lines.end())
                << "side " << side.x1() << "," << side.y1() << " " << side.x2() << "," << side.y2();
            EXPECT_EQ(found->Style, psDashDotDot);
        }

        // The title's letters as high as printed, where printed.
        const auto title = std::find_if(marks.begin(), marks.end(),
            [](const TPageMark& m) { return m.Kind == TPageMark::mkText && m.Text == u"Week"_s; });
        ASSERT_NE(title, marks.end());
        ASSERT_FALSE(content.Texts.isEmpty());
        EXPECT_EQ(content.Texts.first(), u"Week"_s);
        QFont measured = titleFont.ToQFont();
        measured.setPixelSize(1000);
        const QFontMetricsF metrics(measured);
        const double k = title->Box.height() * perUnit / metrics.height();
        const QRectF ink = metrics.tightBoundingRect(u"Week"_s);
        EXPECT_NEAR(content.TitlePlace.height(), ink.height() * k, 0.08 * ink.height() * k);
        const double inkTop = title->Box.top() * perUnit + (metrics.ascent() + ink.top()) * k;
        EXPECT_NEAR(content.TitlePlace.top(), inkTop, 1 * mm);

        // The names as the sheet prints them.
        (void)ExpectTheSheetsNames(printed, page, names, c.Orientation);
    }
}

// A sheet of the wizard's fixed sizes with names above (or below) converts into the geometry it
// prints: each picture as large as printed and where printed, each name's band inside its
// frame and the name in the sheet's lines.
TEST_F(
    SheetToPagesTest, AConvertedFixedSizeSheetWithNamesAbovePrintsItsPicturesAndNamesInTheirFrames)
{
    struct TCase
    {
        const char16_t* Template;
        TGridCase Grid;
    };
    const TCase cases[] = {
        { u"AC9291F5-43DF-4467-BE72-25C670859FA7", { poLandscape, pnAboveSymbol, 4, 8, 16 } },
        { u"A112F25F-68B2-4206-9DBC-6111BC7E64DA", { poPortrait, pnAboveSymbol, 3, 5, 24 } },
        { u"AC9291F5-43DF-4467-BE72-25C670859FA7", { poLandscape, pnBelowSymbol, 4, 8, 16 } },
        // Names the print makes smaller by fractions of a point to fit above their pictures.
        { u"A112F25F-68B2-4206-9DBC-6111BC7E64DA", { poPortrait, pnAboveSymbol, 2, 6, 36 } },
    };
    const QStringList words = { u"Tuesday school"_s, u"musical keyboard"_s, u"apple"_s,
        u"face with spiral eyes"_s, u"Monday happy"_s };
    for (const TCase& fixed : cases) {
        const TGridCase& c = fixed.Grid;
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        NameItems(sheet, words);
        sheet.SetLayoutTemplate(QString::fromUtf16(fixed.Template));
        sheet.SetPrintCuttingEdges(true);
        const QStringList names = ItemNames(sheet);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        const TPageRecording& printed = both->Printed.Page(0);
        const TPageContent content = ContentOf(both->Page());
        const auto pairs = pagemarks::PrintedPairs(printed, names);
        ASSERT_EQ(pairs.size(), std::size_t(names.size()));
        ASSERT_EQ(content.Pictures.size(), pairs.size());
        const std::vector<QRectF> frames = pagemarks::RecordedFrames(printed.Marks());
        const QSize workspace = PageWorkspaceSize(pA4, c.Orientation);
        const double perUnit = workspace.width() / printed.Size().width();
        const double mm = workspace.width() / (c.Orientation == poLandscape ? 297.0 : 210.0);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(names[qsizetype(i)].toStdString());
            const QRectF sheetPicture(
                pairs[i].Picture.topLeft() * perUnit, pairs[i].Picture.size() * perUnit);
            const QRectF& pagePicture = content.Pictures[i];
            // Within a twentieth, and in its place.
            EXPECT_NEAR(pagePicture.width(), sheetPicture.width(), 0.05 * sheetPicture.width());
            EXPECT_NEAR(pagePicture.center().x(), sheetPicture.center().x(), 0.5 * mm);
            EXPECT_NEAR(pagePicture.center().y(), sheetPicture.center().y(), 0.5 * mm);
            // The name's band in the frame around the printed picture.
            const QRectF frame = pagemarks::FrameAround(frames, pairs[i].Picture.center());
            ASSERT_FALSE(frame.isNull());
            const QRectF inside(frame.topLeft() * perUnit, frame.size() * perUnit);
            const QRectF& band = content.Bands[i];
            EXPECT_GE(band.top(), inside.top() - 0.1 * mm);
            EXPECT_LE(band.bottom(), inside.bottom() + 0.1 * mm);
        }
        ExpectEachNameInTheSheetsLines(both->Printed, both->Page(), names, c.Orientation);
    }
}

namespace {

// Where the dark ink of a part of a picture lies; empty without any. rgb: a picture in ARGB32.
QRect InkBounds(const QImage& rgb, const QRect& part)
{
    const QRect inside = part.intersected(rgb.rect());
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            if (qAlpha(pixel) > 128 && qGray(pixel) < 128)
                ink = ink.united(QRect(x, y, 1, 1));
        }
    return ink;
}

// The height of a line of the sheet's name font at the font's own size, in units of a printed
// page of mm units a millimetre.
double LineHeightAtFontSize(TSemioSheet& sheet, double mm)
{
    QFont font = sheet.PrintSemioNameFont().ToQFont();
    font.setPixelSize(1000);
    const double em = sheet.PrintSemioNameFont().Size * 25.4 / 72 * mm;
    return QFontMetricsF(font).height() / 1000 * em;
}

} // namespace

namespace {

// What a text bar asks for to span all the columns of its row.
constexpr int AllColumns = 9999;

// A text bar of the tests: its words, alignment, the columns it asks for and its band's colour,
// in the text bar dialog's font (Arial 12).
struct TBarCell
{
    QString Words;
    TAlignment Alignment = taLeftJustify;
    int Columns = 1;
    TColor32 Band = clWhite32;
    int Points = 12;
};

void AddTextBar(TSemioSheet& sheet, const TBarCell& bar)
{
    TExtraInfoEx ex;
    ex.SetTextbarColumns(bar.Columns);
    ex.SetTextbarAlignment(int(bar.Alignment));
    ex.SetTextbarFont(FontToString({ u"Arial"_s, 1, 0, bar.Points, 0 }));
    ex.SetBackgroundColor32(bar.Band);
    sheet.AddSemio(
        SEMIONR_TEXTBAR, bar.Words, u"0000000000"_s + bar.Words, ex.GetAsString(), true, false);
}

// Fills a sheet of the given columns with rows of text items and text bars: a bar of one
// column flush left, one of two centred, one flush right from the second column to the row's
// end, one of all the columns with the dialog's defaults, then a row of text items, so that
// every bar has rows after it. The bands are light colours, which hold no ink. Returns the
// bars in order.
std::vector<TBarCell> FillWithTextBars(TSemioSheet& sheet, int columns, int alpha)
{
    const auto band = [alpha](int r, int g, int b) {
        return Color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(alpha));
    };
    const std::vector<TBarCell> bars = {
        { u"Wee"_s, taLeftJustify, 1, band(255, 200, 0) },
        { u"Week plan"_s, taCenter, 2, band(120, 200, 255) },
        { u"Go home"_s, taRightJustify, AllColumns, band(255, 120, 190) },
        { u"Week plan"_s, taLeftJustify, AllColumns, band(120, 230, 120) },
    };
    int item = 0;
    const auto text = [&] {
        sheet.AddSemio(
            SEMIONR_TEXT, u"name %1"_s.arg(item++), u"0000000000"_s, QString(), true, false);
    };
    const auto space
        = [&] { sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false); };
    AddTextBar(sheet, bars[0]);
    for (int c = 1; c < columns; ++c)
        text();
    AddTextBar(sheet, bars[1]);
    for (int c = 1; c < columns; ++c)
        c < 2 ? space() : text();
    text();
    AddTextBar(sheet, bars[2]);
    for (int c = 2; c < columns; ++c)
        space();
    AddTextBar(sheet, bars[3]);
    for (int c = 1; c < columns; ++c)
        space();
    for (int c = 0; c < columns; ++c)
        text();
    return bars;
}

// Where the pixels of each colour lie in a picture (each channel within 24 of it): the bands of
// text bars of those colours. rgb: a picture in ARGB32.
std::vector<QRect> ColourBounds(const QImage& rgb, const std::vector<QColor>& colours)
{
    struct TEdges
    {
        int Left = std::numeric_limits<int>::max();
        int Top = std::numeric_limits<int>::max();
        int Right = -1;
        int Bottom = -1;
    };
    std::vector<TEdges> edges(colours.size());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Most of a page is white paper.
            const QRgb p = line[x];
            if (p == 0xFFFFFFFFu)
                continue;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (std::abs(qRed(p) - colours[i].red()) >= 24
                    || std::abs(qGreen(p) - colours[i].green()) >= 24
                    || std::abs(qBlue(p) - colours[i].blue()) >= 24)
                    continue;
                TEdges& e = edges[i];
                e.Left = std::min(e.Left, x);
                e.Right = std::max(e.Right, x);
                e.Top = std::min(e.Top, y);
                e.Bottom = y;
            }
        }
    }
    std::vector<QRect> found;
    for (const TEdges& e : edges)
        found.push_back(
            e.Right < 0 ? QRect() : QRect(QPoint(e.Left, e.Top), QPoint(e.Right, e.Bottom)));
    return found;
}

// A colour of the given alpha as it shows on white paper.
QColor OnWhite(TColor32 color)
{
    const QColor c = ToQColor(color);
    const auto over
        = [&](int channel) { return (channel * c.alpha() + 255 * (255 - c.alpha())) / 255; };
    return QColor(over(c.red()), over(c.green()), over(c.blue()));
}

// A converted page drawn as wide as the print of its sheet (its workspace scaled to the
// print's width), in ARGB32; a null picture where the page does not load.
QImage PageDrawnAsWideAs(TSemioPage& page, const QImage& sheetPrint)
{
    TSemioPageHelperImage helper;
    if (!helper.LoadSemioPageIntoImage(page))
        return QImage();
    const QSize workspace = PageWorkspaceSize(TPaperType(page.PaperType()), page.GetOrientation());
    return helper.RenderAtScale(double(sheetPrint.width()) / workspace.width())
        .Image()
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// A text bar prints on its converted page as on its sheet: its band where printed, its words
// flush left, centred or flush right as the sheet prints them, whatever columns it spans, on a
// plain grid, the wizard's fixed sizes and a device template. No cutting line runs through a
// bar, on the sheet's print, its preview or the page: the bar's band above and below its words
// holds no ink, also where the band lets the paper show through.
TEST_F(SheetToPagesTest, AConvertedSheetsTextBarsKeepTheirWordsInPlaceAndNoCuttingLineCrossesThem)
{
    struct TCase
    {
        const char* Name;
        const char16_t* Template; // none: a plain grid
        TPrinterOrientation Orientation;
        int Columns;
        int Alpha;
    };
    const TCase cases[] = {
        { "grid of 4", nullptr, poPortrait, 4, 255 },
        { "grid of 3, half-transparent bands", nullptr, poLandscape, 3, 150 },
        { "fixed sizes", u"A112F25F-68B2-4206-9DBC-6111BC7E64DA", poPortrait, 4, 255 },
        { "Go Talk 20+", u"32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D", poPortrait, 0, 255 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        sheet.SetOrientation(c.Orientation);
        sheet.SetPrintSemioNames(pnBelowSymbol);
        sheet.SetPrintCuttingEdges(true);
        sheet.SetColumnCount(std::max(1, c.Columns));
        sheet.SetRowCount(5);
        int columns = c.Columns;
        if (c.Template) {
            const QString guid = QString::fromUtf16(c.Template);
            sheet.SetLayoutTemplate(guid);
            TLayoutTemplate* layout = GetLayoutTemplates().Find(guid);
            if (!layout)
                layout = GetDynamicLayoutTemplates().Find(guid);
            ASSERT_NE(layout, nullptr);
            columns = layout->Prepare(sheet, 0, QSize())->Columns();
        }
        ASSERT_GE(columns, 2);
        const std::vector<TBarCell> bars = FillWithTextBars(sheet, columns, c.Alpha);
        const auto both = PrintAndTurn(sheet);
        ASSERT_FALSE(both->Pages.empty());
        auto& page = both->Page();
        constexpr double pixelsPerMm = 10;
        const QImage sheetPrint
            = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
        const QImage pagePrint = PageDrawnAsWideAs(page, sheetPrint);
        ASSERT_EQ(pagePrint.size(), sheetPrint.size());
        // The preview draws a grid's first page, cutting lines and all, as the print does.
        QImage preview;
        if (!c.Template) {
            TPageDocument previewed;
            previewed.SetOrientation(sheet.GetOrientation());
            TSemioSheetOutput(sheet, true).Print(previewed);
            ASSERT_GE(previewed.PageCount(), 1);
            preview
                = previewed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
        }
        constexpr int halfMm = int(pixelsPerMm / 2);
        std::vector<QColor> bands;
        for (const TBarCell& bar : bars)
            bands.push_back(OnWhite(bar.Band));
        const std::vector<QRect> sheetBands = ColourBounds(sheetPrint, bands);
        const std::vector<QRect> pageBands = ColourBounds(pagePrint, bands);
        for (std::size_t b = 0; b < bars.size(); ++b) {
            const TBarCell& bar = bars[b];
            SCOPED_TRACE(testing::Message()
                << bar.Words.toStdString() << ", alignment " << int(bar.Alignment) << ", "
                << bar.Columns << " columns");
            const QRect& printed = sheetBands[b];
            const QRect& converted = pageBands[b];
            ASSERT_GT(printed.width(), 10 * pixelsPerMm);
            ASSERT_GT(printed.height(), 10 * pixelsPerMm);
            // The band where printed, within half a millimetre.
            ASSERT_FALSE(converted.isEmpty());
            EXPECT_NEAR(converted.left(), printed.left(), halfMm);
            EXPECT_NEAR(converted.right(), printed.right(), halfMm);
            EXPECT_NEAR(converted.top(), printed.top(), halfMm);
            EXPECT_NEAR(converted.bottom(), printed.bottom(), halfMm);
            // The words stand in the middle of the band's height, within 4 mm of it; above and
            // below them the band holds no ink on either print.
            const QRect inside = printed.adjusted(3, 3, -3, -3);
            const int middle = inside.center().y();
            const int words = int(4 * pixelsPerMm);
            const QRect above(
                QPoint(inside.left(), inside.top()), QPoint(inside.right(), middle - words));
            const QRect below(
                QPoint(inside.left(), middle + words), QPoint(inside.right(), inside.bottom()));
            for (const QRect& part : { above, below }) {
                EXPECT_TRUE(InkBounds(sheetPrint, part).isEmpty())
                    << "sheet ink at " << InkBounds(sheetPrint, part).x() << ","
                    << InkBounds(sheetPrint, part).y();
                EXPECT_TRUE(InkBounds(pagePrint, part).isEmpty())
                    << "page ink at " << InkBounds(pagePrint, part).x() << ","
                    << InkBounds(pagePrint, part).y();
                if (!preview.isNull()) {
                    EXPECT_TRUE(InkBounds(preview, part).isEmpty());
                }
            }
            // The words' ink where the sheet prints it, within half a millimetre.
            const QRect line(QPoint(inside.left(), middle - words + 1),
                QPoint(inside.right(), middle + words - 1));
            const QRect sheetWords = InkBounds(sheetPrint, line);
            const QRect pageWords = InkBounds(pagePrint, line);
            ASSERT_FALSE(sheetWords.isEmpty());
            ASSERT_FALSE(pageWords.isEmpty());
            // Against the side the bar's alignment names (or about its middle), both ends within
            // a millimetre of the print's.
            const auto anchor = [&bar](const QRect& ink) {
                return bar.Alignment == taLeftJustify ? 2 * ink.left()
                    : bar.Alignment == taRightJustify ? 2 * ink.right()
                                                      : ink.left() + ink.right();
            };
            EXPECT_NEAR(anchor(pageWords), anchor(sheetWords), 2 * halfMm);
            EXPECT_NEAR(pageWords.left(), sheetWords.left(), 2 * halfMm);
            EXPECT_NEAR(pageWords.right(), sheetWords.right(), 2 * halfMm);
            EXPECT_NEAR(pageWords.top(), sheetWords.top(), halfMm);
            EXPECT_NEAR(pageWords.bottom(), sheetWords.bottom(), halfMm);
        }
        // The page's cutting lines are the print's, broken where the print breaks them.
        if (!c.Template) {
            const QSize workspace
                = PageWorkspaceSize(TPaperType(page.PaperType()), page.GetOrientation());
            const double perUnit = workspace.width() / both->Printed.Page(0).Size().width();
            const double perMm = workspace.width() / (c.Orientation == poLandscape ? 297.0 : 210.0);
            ExpectTheSheetsCuttingLines(
                both->Printed.Page(0), ContentOf(page).Lines, perUnit, perMm);
        }
    }
}

namespace {

// The lines of ink in a part of a picture, top to bottom: the ink of the rows that hold some,
// split at rows that hold none. rgb: a picture in ARGB32.
std::vector<QRect> InkLines(const QImage& rgb, const QRect& part)
{
    std::vector<QRect> lines;
    const QRect inside = part.intersected(rgb.rect());
    QRect line;
    for (int y = inside.top(); y <= inside.bottom() + 1; ++y) {
        int left = std::numeric_limits<int>::max();
        int right = -1;
        if (y <= inside.bottom()) {
            const auto* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qAlpha(pixels[x]) > 128 && qGray(pixels[x]) < 128) {
                    left = std::min(left, x);
                    right = x;
                }
        }
        if (right >= 0) {
            line = line.united(QRect(QPoint(left, y), QPoint(right, y)));
        } else if (!line.isEmpty()) {
            lines.push_back(line);
            line = QRect();
        }
    }
    return lines;
}

} // namespace

// Go Talk 20+, a device template whose places a text bar spans.
constexpr const char16_t* GoTalk20 = u"32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D";

// The band colours the bar tests tell their bars apart by, one a bar.
const std::array<TColor32, 9> BarBands
    = { Color32(255, 200, 0, 255), Color32(120, 200, 255, 255), Color32(255, 120, 190, 255),
          Color32(120, 230, 120, 255), Color32(200, 170, 255, 255), Color32(255, 170, 120, 255),
          Color32(170, 255, 255, 255), Color32(255, 255, 120, 255), Color32(210, 210, 150, 255) };

// Lays out a sheet of text bars, a row each, on a plain grid of 4 columns (no template) or the
// template: the words flush left, centred and flush right over each span, each bar followed by
// text items in the places of its row that it leaves. The bars are added to bars in sheet order.
void AddTextBarRows(TSemioSheet& sheet, const char16_t* layoutTemplate, int rows,
    const QString& words, int points, std::initializer_list<int> spans, std::vector<TBarCell>& bars)
{
    sheet.SetFullLoad(true);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    sheet.SetColumnCount(4);
    sheet.SetRowCount(rows);
    int columns = 4;
    if (layoutTemplate) {
        const QString guid = QString::fromUtf16(layoutTemplate);
        sheet.SetLayoutTemplate(guid);
        TLayoutTemplate* layout = GetLayoutTemplates().Find(guid);
        if (!layout)
            layout = GetDynamicLayoutTemplates().Find(guid);
        ASSERT_NE(layout, nullptr);
        columns = layout->Prepare(sheet, 0, QSize())->Columns();
    }
    // Each span but the whole row's leaves a place of its row.
    int widest = 1;
    for (const int span : spans)
        if (span != AllColumns)
            widest = std::max(widest, span);
    ASSERT_GT(columns, widest);
    int item = 0;
    for (const TAlignment alignment : { taLeftJustify, taCenter, taRightJustify })
        for (const int span : spans) {
            bars.push_back({ words, alignment, span, BarBands.at(bars.size()), points });
            AddTextBar(sheet, bars.back());
            for (int column = 1; column < columns; ++column) {
                if (column >= span)
                    sheet.AddSemio(SEMIONR_TEXT, u"name %1"_s.arg(item++), u"0000000000"_s,
                        QString(), true, false);
                else
                    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
            }
        }
}

// A text bar whose words are too wide for its band prints them broken between words, and
// smaller where the band holds too few lines of its font: its converted page shows the same
// lines, each where the sheet prints it (flush left, centred or flush right, both ends within a
// millimetre) and as large, for bars of one column and of all the columns, in fonts of 8 to 48
// points, on a plain grid and a device template, on A4 and Letter.
TEST_F(SheetToPagesTest, AConvertedSheetsTextBarsShowTheLinesTheirPrintBreaksTheirWordsInto)
{
    struct TCase
    {
        const char16_t* Template; // none: a plain grid of 4 columns
        int Points;
        // How often the bars say their phrase: more at smaller fonts, so that every bar's
        // words are wider than its band.
        int Phrases;
        TPaperType Paper;
    };
    const TCase cases[] = {
        { nullptr, 8, 6, pA4 },
        { nullptr, 12, 4, pLetter },
        { nullptr, 24, 2, pA4 },
        { nullptr, 48, 1, pLetter },
        { GoTalk20, 8, 6, pA4 },
        { GoTalk20, 16, 3, pLetter },
        { GoTalk20, 24, 2, pA4 },
        { GoTalk20, 48, 1, pLetter },
    };
    constexpr double pixelsPerMm = 10;
    constexpr int halfMm = int(pixelsPerMm / 2);
    constexpr int oneMm = int(pixelsPerMm);
    const TPaperType chosen = PrinterSettingsInstance().PaperType();
    const auto restore = qScopeGuard([chosen] { PrinterSettingsInstance().SetPaperType(chosen); });
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Template ? "Go Talk 20+" : "grid") << ", " << c.Points
                                        << " pt, " << PaperTypeName(c.Paper).toStdString());
        PrinterSettingsInstance().SetPaperType(c.Paper);
        // A row for each bar: one column and all the columns of each alignment, each bar of one
        // column followed by text items.
        QString words;
        for (int i = 0; i < c.Phrases; ++i)
            words += u"Wednesday swimming with Anna and Tom "_s;
        TSemioSheet sheet;
        std::vector<TBarCell> bars;
        ASSERT_NO_FATAL_FAILURE(AddTextBarRows(
            sheet, c.Template, 6, words.trimmed(), c.Points, { 1, AllColumns }, bars));
        const auto both = PrintAndTurn(sheet);
        const int pages = both->Printed.PageCount();
        ASSERT_EQ(both->Pages.size(), std::size_t(pages));
        std::vector<QColor> bands;
        for (const TBarCell& bar : bars)
            bands.push_back(OnWhite(bar.Band));
        std::vector<bool> found(bars.size(), false);
        for (int p = 0; p < pages; ++p) {
            const QImage sheetPrint = both->Printed.PageImage(p, 25.4 * pixelsPerMm)
                                          .convertToFormat(QImage::Format_ARGB32);
            auto& page = dynamic_cast<TSemioPage&>(*both->Pages[std::size_t(p)]);
            const QImage pagePrint = PageDrawnAsWideAs(page, sheetPrint);
            ASSERT_EQ(pagePrint.width(), sheetPrint.width());
            const std::vector<QRect> sheetBands = ColourBounds(sheetPrint, bands);
            const std::vector<QRect> pageBands = ColourBounds(pagePrint, bands);
            for (std::size_t b = 0; b < bars.size(); ++b) {
                const QRect& printed = sheetBands[b];
                if (printed.isEmpty())
                    continue;
                found[b] = true;
                const TBarCell& bar = bars[b];
                SCOPED_TRACE(testing::Message()
                    << "page " << p << ", alignment " << int(bar.Alignment) << ", " << bar.Columns
                    << " columns");
                // The band where printed, within half a millimetre.
                EXPECT_NEAR(pageBands[b].left(), printed.left(), halfMm);
                EXPECT_NEAR(pageBands[b].right(), printed.right(), halfMm);
                EXPECT_NEAR(pageBands[b].top(), printed.top(), halfMm);
                EXPECT_NEAR(pageBands[b].bottom(), printed.bottom(), halfMm);
                // The print breaks the words; the page shows as many lines.
                const QRect inside = printed.adjusted(3, 3, -3, -3);
                const std::vector<QRect> sheetLines = InkLines(sheetPrint, inside);
                const std::vector<QRect> pageLines = InkLines(pagePrint, inside);
                ASSERT_GE(sheetLines.size(), 2u);
                ASSERT_EQ(pageLines.size(), sheetLines.size());
                // Each line's ink where the sheet prints it: within half a millimetre against
                // the side the bar's alignment names (or about its middle), both its ends
                // within a millimetre, its letters as high, and inside the band.
                const auto anchor = [&bar](const QRect& ink) {
                    return bar.Alignment == taLeftJustify ? 2 * ink.left()
                        : bar.Alignment == taRightJustify ? 2 * ink.right()
                                                          : ink.left() + ink.right();
                };
                for (std::size_t l = 0; l < sheetLines.size(); ++l) {
                    SCOPED_TRACE(testing::Message() << "line " << l);
                    const QRect& sheetLine = sheetLines[l];
                    const QRect& pageLine = pageLines[l];
                    EXPECT_NEAR(anchor(pageLine), anchor(sheetLine), 2 * halfMm);
                    EXPECT_NEAR(pageLine.top(), sheetLine.top(), halfMm);
                    EXPECT_NEAR(pageLine.bottom(), sheetLine.bottom(), halfMm);
                    EXPECT_NEAR(pageLine.left(), sheetLine.left(), oneMm);
                    EXPECT_NEAR(pageLine.right(), sheetLine.right(), oneMm);
                    EXPECT_GE(pageLine.left(), printed.left());
                    EXPECT_LE(pageLine.right(), printed.right());
                }
            }
        }
        for (std::size_t b = 0; b < bars.size(); ++b)
            EXPECT_TRUE(found[b]) << "bar " << b << " printed nowhere";
    }
}

// A text bar the user broke into lines ("Thursday", a new line, "Music lesson in the hall")
// prints those lines one under the other, made smaller where the band holds too few: on the
// sheet's print, its preview and its converted page alike, each line's words where the print
// sets them (within a millimetre at both ends) and inside the bar's band. Bars of one, two and
// all the columns, flush left, centred and flush right, at 8 to 48 points, on a grid and a
// device template, on A4 and Letter.
TEST_F(SheetToPagesTest, ATextBarsOwnLineBreaksPrintAsLinesOnThePrintThePreviewAndThePage)
{
    struct TCase
    {
        const char16_t* Template; // none: a plain grid of 4 columns
        int Points;
        TPaperType Paper;
    };
    const TCase cases[] = {
        { nullptr, 8, pA4 },
        { nullptr, 16, pLetter },
        { nullptr, 24, pA4 },
        { nullptr, 48, pLetter },
        { GoTalk20, 12, pA4 },
        { GoTalk20, 36, pLetter },
    };
    const QString words = u"Thursday\r\nMusic lesson in the hall"_s;
    constexpr double pixelsPerMm = 10;
    constexpr int halfMm = int(pixelsPerMm / 2);
    constexpr int oneMm = int(pixelsPerMm);
    const TPaperType chosen = PrinterSettingsInstance().PaperType();
    const auto restore = qScopeGuard([chosen] { PrinterSettingsInstance().SetPaperType(chosen); });
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Template ? "Go Talk 20+" : "grid") << ", " << c.Points
                                        << " pt, " << PaperTypeName(c.Paper).toStdString());
        PrinterSettingsInstance().SetPaperType(c.Paper);
        TSemioSheet sheet;
        std::vector<TBarCell> bars;
        ASSERT_NO_FATAL_FAILURE(
            AddTextBarRows(sheet, c.Template, 5, words, c.Points, { 1, 2, AllColumns }, bars));
        const auto both = PrintAndTurn(sheet);
        const int pages = both->Printed.PageCount();
        ASSERT_EQ(both->Pages.size(), std::size_t(pages));
        // The preview of a grid draws its first page as the print does.
        TPageDocument previewed;
        if (!c.Template) {
            sheet.SetPrintPaper(previewed);
            TSemioSheetOutput(sheet, true).Print(previewed);
            ASSERT_GE(previewed.PageCount(), 1);
        }
        std::vector<QColor> bands;
        for (const TBarCell& bar : bars)
            bands.push_back(OnWhite(bar.Band));
        std::vector<bool> found(bars.size(), false);
        for (int p = 0; p < pages; ++p) {
            const QImage sheetPrint = both->Printed.PageImage(p, 25.4 * pixelsPerMm)
                                          .convertToFormat(QImage::Format_ARGB32);
            const QImage preview = p == 0 && previewed.PageCount() > 0
                ? previewed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32)
                : QImage();
            auto& page = dynamic_cast<TSemioPage&>(*both->Pages[std::size_t(p)]);
            EXPECT_EQ(page.PaperType(), int(c.Paper));
            const QImage pagePrint = PageDrawnAsWideAs(page, sheetPrint);
            ASSERT_EQ(pagePrint.width(), sheetPrint.width());
            const std::vector<QRect> sheetBands = ColourBounds(sheetPrint, bands);
            const std::vector<QRect> pageBands = ColourBounds(pagePrint, bands);
            for (std::size_t b = 0; b < bars.size(); ++b) {
                const QRect& printed = sheetBands[b];
                if (printed.isEmpty())
                    continue;
                found[b] = true;
                const TBarCell& bar = bars[b];
                SCOPED_TRACE(testing::Message()
                    << "page " << p << ", alignment " << int(bar.Alignment) << ", " << bar.Columns
                    << " columns");
                EXPECT_NEAR(pageBands[b].left(), printed.left(), halfMm);
                EXPECT_NEAR(pageBands[b].right(), printed.right(), halfMm);
                EXPECT_NEAR(pageBands[b].top(), printed.top(), halfMm);
                EXPECT_NEAR(pageBands[b].bottom(), printed.bottom(), halfMm);
                const QRect inside = printed.adjusted(3, 3, -3, -3);
                const std::vector<QRect> sheetLines = InkLines(sheetPrint, inside);
                // "Thursday" above the rest, which stands on one line or more.
                ASSERT_GE(sheetLines.size(), 2u);
                const auto expectAsPrinted = [&](const std::vector<QRect>& lines) {
                    ASSERT_EQ(lines.size(), sheetLines.size());
                    for (std::size_t l = 0; l < lines.size(); ++l) {
                        SCOPED_TRACE(testing::Message() << "line " << l);
                        EXPECT_NEAR(lines[l].left(), sheetLines[l].left(), oneMm);
                        EXPECT_NEAR(lines[l].right(), sheetLines[l].right(), oneMm);
                        EXPECT_NEAR(lines[l].top(), sheetLines[l].top(), halfMm);
                        EXPECT_NEAR(lines[l].bottom(), sheetLines[l].bottom(), halfMm);
                        EXPECT_GE(lines[l].left(), printed.left());
                        EXPECT_LE(lines[l].right(), printed.right());
                    }
                };
                {
                    SCOPED_TRACE("the page");
                    expectAsPrinted(InkLines(pagePrint, inside));
                }
                if (!preview.isNull()) {
                    SCOPED_TRACE("the preview");
                    expectAsPrinted(InkLines(preview, inside));
                }
            }
        }
        for (std::size_t b = 0; b < bars.size(); ++b)
            EXPECT_TRUE(found[b]) << "bar " << b << " printed nowhere";
    }
}

// One line of a converted text bar, given a shorter or a longer text as the user edits it,
// keeps its place, its side (flush left, centred or flush right as the bar prints) and its
// size, and stays one line: a longer text is drawn smaller inside the line's own room, over
// none of the bar's other lines, which stay as they were. Wrapped bars, bars broken by the
// user and bars printed on one line, of one, two and all the columns, on a grid and a device
// template, stored and read again.
TEST_F(SheetToPagesTest, AnEditedLineOfAConvertedTextBarKeepsItsPlaceSideAndSize)
{
    struct TCase
    {
        const char16_t* Template; // none: a plain grid of 4 columns
        int Points;
        TPaperType Paper;
    };
    const TCase cases[] = {
        { nullptr, 12, pA4 },
        { nullptr, 20, pLetter },
        { GoTalk20, 12, pA4 },
    };
    // Every word reaches from a capital's top to a descender's foot, so that a line of any of
    // them is as high as a line of any other at the same size.
    const QString wordsOf[] = { u"Thursday\r\nTuesday Friday Yesterday Today Sunday"_s,
        u"Tuesday Friday Yesterday Today Sunday Monday Thursday Saturday"_s, u"Sunday"_s };
    // The edited line's new text: shorter and longer than any printed line.
    const QString edits[] = { u"Today"_s,
        u"Today Yesterday Tuesday Friday Sunday Monday Thursday Saturday Holiday"_s };
    constexpr double pixelsPerMm = 10;
    constexpr int halfMm = int(pixelsPerMm / 2);
    const TPaperType chosen = PrinterSettingsInstance().PaperType();
    const auto restore = qScopeGuard([chosen] { PrinterSettingsInstance().SetPaperType(chosen); });
    for (const TCase& c : cases)
        for (const QString& words : wordsOf) {
            SCOPED_TRACE(testing::Message()
                << (c.Template ? "Go Talk 20+" : "grid") << ", " << c.Points << " pt, "
                << PaperTypeName(c.Paper).toStdString() << ", " << words.toStdString());
            PrinterSettingsInstance().SetPaperType(c.Paper);
            TSemioSheet sheet;
            std::vector<TBarCell> bars;
            ASSERT_NO_FATAL_FAILURE(
                AddTextBarRows(sheet, c.Template, 5, words, c.Points, { 1, 2, AllColumns }, bars));
            const auto both = PrintAndTurn(sheet);
            std::vector<QColor> bands;
            for (const TBarCell& bar : bars)
                bands.push_back(OnWhite(bar.Band));
            int edited = 0;
            for (std::size_t p = 0; p < both->Pages.size(); ++p) {
                auto& page = dynamic_cast<TSemioPage&>(*both->Pages[p]);
                const QSize workspace
                    = PageWorkspaceSize(TPaperType(page.PaperType()), page.GetOrientation());
                const double scale
                    = double(both->Printed.PageImage(int(p), 25.4 * pixelsPerMm).width())
                    / workspace.width();
                TSemioPageHelperImage helper;
                ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
                const QImage before
                    = helper.RenderAtScale(scale).Image().convertToFormat(QImage::Format_ARGB32);
                const std::vector<QRect> printedBands = ColourBounds(before, bands);
                for (const QString& edit : edits) {
                    SCOPED_TRACE(testing::Message()
                        << "page " << p << ", edited to \"" << edit.toStdString() << "\"");
                    TSemioPageHelperImage editor;
                    ASSERT_TRUE(editor.LoadSemioPageIntoImage(page));
                    // Each bar's first line (the topmost text box inside its band) is given
                    // the new text, as the text dialog gives it.
                    std::vector<TDrawObjText*> firstLines(bars.size(), nullptr);
                    for (int i = 0; i < editor.Layers().Count(); ++i) {
                        auto* text = dynamic_cast<TDrawObjText*>(&editor.Layers().Items(i));
                        if (!text || text->GetText().isEmpty())
                            continue;
                        QRectF box;
                        for (const QPointF& point : text->GetOutline())
                            box = box.united(QRectF(point * scale, QSizeF(1, 1)));
                        for (std::size_t b = 0; b < bars.size(); ++b)
                            if (printedBands[b].contains(box.center().toPoint())
                                && (!firstLines[b]
                                    || text->GetOutline().front().y()
                                        < firstLines[b]->GetOutline().front().y()))
                                firstLines[b] = text;
                    }
                    for (TDrawObjText* line : firstLines)
                        if (line) {
                            line->SetText(edit);
                            line->RePaint();
                        }
                    TSemioPage stored;
                    editor.SaveSemioPageFromImage(stored);
                    TSemioPageHelperImage reread;
                    ASSERT_TRUE(reread.LoadSemioPageIntoImage(stored));
                    const QImage after = reread.RenderAtScale(scale).Image().convertToFormat(
                        QImage::Format_ARGB32);
                    for (std::size_t b = 0; b < bars.size(); ++b) {
                        const QRect& band = printedBands[b];
                        if (band.isEmpty() || !firstLines[b])
                            continue;
                        ++edited;
                        const TBarCell& bar = bars[b];
                        SCOPED_TRACE(testing::Message() << "alignment " << int(bar.Alignment)
                                                        << ", " << bar.Columns << " columns");
                        const QRect inside = band.adjusted(3, 3, -3, -3);
                        const std::vector<QRect> was = InkLines(before, inside);
                        const std::vector<QRect> now = InkLines(after, inside);
                        ASSERT_FALSE(was.empty());
                        // A single word prints on one line: the band's own text.
                        if (!words.contains(u' ')) {
                            ASSERT_EQ(was.size(), 1u);
                        }
                        const bool longer = edit.size() >= 10;
                        // No line more, none fewer: the edited one broke into none and ran
                        // into none.
                        ASSERT_EQ(now.size(), was.size());
                        for (std::size_t l = 1; l < was.size(); ++l) {
                            SCOPED_TRACE(testing::Message() << "line " << l);
                            EXPECT_EQ(now[l], was[l]);
                        }
                        const QRect& line = now.front();
                        const QRect& old = was.front();
                        // At the side the bar sets its lines by, and inside its band.
                        if (bar.Alignment == taLeftJustify)
                            EXPECT_NEAR(line.left(), old.left(), halfMm);
                        else if (bar.Alignment == taRightJustify)
                            EXPECT_NEAR(line.right(), old.right(), halfMm);
                        else
                            EXPECT_NEAR(line.center().x(), old.center().x(), halfMm);
                        EXPECT_GE(line.left(), band.left());
                        EXPECT_LE(line.right(), band.right());
                        if (!longer) {
                            // As high as it was: the same size on the same baseline.
                            EXPECT_NEAR(line.top(), old.top(), 2);
                            EXPECT_NEAR(line.bottom(), old.bottom(), 2);
                        } else {
                            // Smaller, within the line's own height, clear of the next line.
                            EXPECT_GE(line.top(), old.top() - 2);
                            EXPECT_LE(line.bottom(), old.bottom() + 2);
                            if (now.size() > 1) {
                                EXPECT_LT(line.bottom(), now[1].top());
                            }
                        }
                    }
                }
            }
            EXPECT_GT(edited, 0);
        }
}

// A row of fewer items than columns stands centred between the cutting lines, which then run
// through its cells: they stop at a text bar there too, on the print and on the page.
TEST_F(SheetToPagesTest, ACentredRowsTextBarIsCrossedByNoCuttingLine)
{
    TSemioSheet sheet;
    sheet.SetFullLoad(true);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    sheet.SetPrintCuttingEdges(true);
    sheet.SetCenterOnRows(true);
    sheet.SetColumnCount(4);
    sheet.SetRowCount(3);
    const TBarCell bar { u"Play"_s, taLeftJustify, 1, Color32(255, 200, 0, 255) };
    const auto text = [&sheet](int i) {
        sheet.AddSemio(SEMIONR_TEXT, u"name %1"_s.arg(i), u"0000000000"_s, QString(), true, false);
    };
    // Three items and an empty place, which a centred row leaves out: the three move half a
    // cell right. A full row below.
    AddTextBar(sheet, bar);
    text(0);
    text(1);
    sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
    for (int i = 2; i < 6; ++i)
        text(i);
    const auto both = PrintAndTurn(sheet);
    ASSERT_FALSE(both->Pages.empty());
    constexpr double pixelsPerMm = 10;
    const QImage sheetPrint
        = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
    TSemioPageHelperImage helper;
    ASSERT_TRUE(helper.LoadSemioPageIntoImage(both->Page()));
    const QImage pagePrint
        = helper.RenderAtScale(0.2 * pixelsPerMm).Image().convertToFormat(QImage::Format_ARGB32);
    const QRect band = ColourBounds(sheetPrint, { OnWhite(bar.Band) }).front();
    ASSERT_GT(band.width(), 10 * pixelsPerMm);
    // A cutting line runs down through the row's cells: the bar stands across it.
    const std::vector<double> down = pagemarks::RecordedCuttingLines(both->Printed.Page(0), false);
    const double pixelsPerUnit = double(sheetPrint.width()) / both->Printed.Page(0).Size().width();
    ASSERT_TRUE(std::any_of(down.begin(), down.end(), [&](double x) {
        return band.left() < x * pixelsPerUnit && x * pixelsPerUnit < band.right();
    }));
    const QRect inside = band.adjusted(3, 3, -3, -3);
    const int words = int(4 * pixelsPerMm);
    for (const QRect& part : { QRect(QPoint(inside.left(), inside.top()),
                                   QPoint(inside.right(), inside.center().y() - words)),
             QRect(QPoint(inside.left(), inside.center().y() + words), inside.bottomRight()) }) {
        EXPECT_TRUE(InkBounds(sheetPrint, part).isEmpty());
        EXPECT_TRUE(InkBounds(pagePrint, part).isEmpty());
    }
}

// A sheet of one column with centred rows prints its pictures in the middle of the paper; its
// converted page puts them there too.
TEST_F(SheetToPagesTest, AOneColumnSheetWithCentredRowsConvertsItsPicturesWhereItPrintsThem)
{
    TSemioSheet sheet;
    const QStringList names = FillNamedGrid(sheet, poPortrait, pnBelowSymbol, 1, 2, 12);
    sheet.SetCenterOnRows(true);
    const auto both = PrintAndTurn(sheet);
    ASSERT_EQ(both->Pages.size(), 1u);
    const auto pairs = pagemarks::PrintedPairs(both->Printed.Page(0), names);
    const TPageContent content = ContentOf(both->Page());
    ASSERT_EQ(pairs.size(), 2u);
    ASSERT_EQ(content.Pictures.size(), 2u);
    const double perUnit
        = PageWorkspaceSize(pA4, poPortrait).width() / both->Printed.Page(0).Size().width();
    // The workspace is 0.2 mm a unit: within a millimetre.
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_NEAR(content.Pictures[i].center().x(), pairs[i].Picture.center().x() * perUnit, 5);
}

// A converted sheet prints every name at the size the sheet prints it, also the names the print
// makes smaller to fit their room: by fractions of a point on the wizard's fixed sizes ("Set
// the size and space between semios"), by whole points on a grid. Each line of each name is as
// wide and as high on the page as on the sheet, within a fiftieth (and two pixels). Both prints
// are drawn at a tenth of a millimetre a pixel.
TEST_F(SheetToPagesTest, AConvertedSheetPrintsTheNamesItsPrintMadeSmallerAtThePrintedSize)
{
    struct TCase
    {
        TGridCase Grid;
        // A fixed-size template, or none.
        const char16_t* Template = nullptr;
    };
    const char16_t* const portrait = u"A112F25F-68B2-4206-9DBC-6111BC7E64DA";
    const char16_t* const landscape = u"AC9291F5-43DF-4467-BE72-25C670859FA7";
    const TCase cases[] = {
        { { poPortrait, pnAboveSymbol, 2, 6, 36 }, portrait },
        { { poPortrait, pnBelowSymbol, 2, 6, 36 }, portrait },
        { { poPortrait, pnAboveSymbol, 1, 6, 48 }, portrait },
        { { poPortrait, pnBelowSymbol, 1, 5, 48 }, portrait },
        { { poLandscape, pnAboveSymbol, 2, 4, 48 }, landscape },
        { { poLandscape, pnBelowSymbol, 2, 5, 24 }, landscape },
        { { poPortrait, pnAboveSymbol, 2, 6, 24 }, portrait },
        { { poPortrait, pnAboveSymbol, 2, 6, 36 } },
        { { poPortrait, pnBelowSymbol, 1, 4, 48 } },
        { { poLandscape, pnAboveSymbol, 2, 3, 48 } },
        { { poLandscape, pnBelowSymbol, 2, 5, 24 } },
    };
    const QStringList words = { u"Tuesday school"_s, u"musical keyboard"_s, u"apple"_s,
        u"Wednesday swimming"_s, u"face with spiral eyes"_s, u"go"_s };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Described(c.Grid)
            << (c.Template ? ", fixed sizes " + QString::fromUtf16(c.Template).toStdString() : ""));
        TSemioSheet sheet;
        (void)FillNamedGrid(
            sheet, c.Grid.Orientation, c.Grid.Names, c.Grid.Columns, c.Grid.Rows, c.Grid.Points);
        NameItems(sheet, words);
        if (c.Template)
            sheet.SetLayoutTemplate(QString::fromUtf16(c.Template));
        sheet.SetPrintCuttingEdges(true);
        const QStringList names = ItemNames(sheet);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        const TPageRecording& printed = both->Printed.Page(0);
        const auto pairs = pagemarks::PrintedPairs(printed, names);
        ASSERT_EQ(pairs.size(), std::size_t(names.size()));
        const double mm = printed.Size().width() / (c.Grid.Orientation == poLandscape ? 297 : 210);
        // The print makes some name smaller than the font's size.
        const double fontLine = LineHeightAtFontSize(sheet, mm);
        EXPECT_TRUE(std::any_of(pairs.begin(), pairs.end(),
            [&](const auto& pair) { return pair.LineHeight < 0.95 * fontLine; }))
            << "lines of " << fontLine << " units at the font's size";

        constexpr double pixelsPerMm = 10;
        const QImage sheetPrint
            = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(both->Page()));
        const QImage pagePrint = helper.RenderAtScale(0.2 * pixelsPerMm)
                                     .Image()
                                     .convertToFormat(QImage::Format_ARGB32);
        const double pixelsPerUnit = double(sheetPrint.width()) / printed.Size().width();
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const pagemarks::TPrintedPair& pair = pairs[i];
            for (int l = 0; l < pair.Lines; ++l) {
                SCOPED_TRACE(testing::Message()
                    << names[qsizetype(i)].toStdString() << ", line " << l << " \""
                    << pair.Texts[l].toStdString() << "\"");
                // The line's box across the whole room of the name, a little lower for a
                // page's line set a little lower (a line's capitals keep clear of the one
                // above more than that).
                const QRectF& box = pair.Boxes[std::size_t(l)];
                const QRectF line(pair.Name.left() - 0.5 * mm, box.top(),
                    pair.Name.width() + 1 * mm, 1.05 * box.height());
                const QRect pixels
                    = QRectF(line.topLeft() * pixelsPerUnit, line.size() * pixelsPerUnit).toRect();
                const QRect sheetInk = InkBounds(sheetPrint, pixels);
                const QRect pageInk = InkBounds(pagePrint, pixels);
                ASSERT_FALSE(sheetInk.isEmpty());
                ASSERT_FALSE(pageInk.isEmpty());
                EXPECT_NEAR(pageInk.width(), sheetInk.width(), 0.02 * sheetInk.width() + 2)
                    << "page " << pageInk.left() << ".." << pageInk.right() << ", sheet "
                    << sheetInk.left() << ".." << sheetInk.right();
                EXPECT_NEAR(pageInk.height(), sheetInk.height(), 0.02 * sheetInk.height() + 2)
                    << "page " << pageInk.top() << ".." << pageInk.bottom() << ", sheet "
                    << sheetInk.top() << ".." << sheetInk.bottom();
            }
        }
    }
}

namespace {

// The share of the pixels along a box's edge, a pixel inside it, that are dark: a frame drawn
// around a picture darkens all of them.
double DarkEdge(const QImage& rgb, const QRect& box)
{
    const QRect edge = box.adjusted(1, 1, -1, -1);
    int dark = 0;
    int all = 0;
    const auto at = [&](int x, int y) {
        if (!rgb.rect().contains(x, y))
            return;
        ++all;
        const QRgb p = rgb.pixel(x, y);
        dark += qAlpha(p) > 128 && qGray(p) < 100;
    };
    for (int x = edge.left(); x <= edge.right(); ++x) {
        at(x, edge.top());
        at(x, edge.bottom());
    }
    for (int y = edge.top(); y <= edge.bottom(); ++y) {
        at(edge.left(), y);
        at(edge.right(), y);
    }
    return all == 0 ? 0 : double(dark) / all;
}

} // namespace

// A sheet on a device template (the Go Talk layouts) holding an item of every kind and an empty
// place converts into what its print shows: each item in its own place (the empty one kept
// free), its picture as large as printed, no frame the print does not draw, and its name in the
// sheet's lines.
TEST_F(SheetToPagesTest, ASheetOnADeviceTemplateConvertsIntoThePlacesAndSizesItPrints)
{
    const TPictureLibrary library;
    {
        QImage image(618, 618, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(100, 100, 400, 400, QColor(200, 120, 40));
        ASSERT_TRUE(image.save(library.FilePath(u"dog.png"_s)));
        library.Install({ u"dog.png"_s });
    }
    const std::pair<const char*, QString> templates[] = {
        { "Go Talk 1", u"097E5F49-DA85-4B82-B5B5-2D0C0CA4E567"_s },
        { "Go Talk 4+", u"44D93861-A695-44F4-B08C-7C1D0D6B64C6"_s },
        { "Go Talk 9+", u"84DC58F7-7BA0-44A3-9501-C07EE5BA6B3A"_s },
        { "Go Talk 20+", u"32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D"_s },
        { "Go Talk 32 Express", u"7288DA51-128A-4084-919E-D8FD9B97CCBC"_s },
    };
    for (const auto& [title, guid] : templates) {
        SCOPED_TRACE(title);
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        sheet.SetLayoutTemplate(guid);
        sheet.SetPrintSemioNames(pnBelowSymbol);
        QString code;
        TSemioSheetItem::SemioTextSetClock(code, 0.5);
        sheet.AddSemio(SEMIONR_CLOCK, u"clock"_s, code, QString(), true, false);
        code.clear();
        TSemioSheetItem::SemioTextSetTimer(code, 25);
        sheet.AddSemio(SEMIONR_TIMETIMER, u"timer"_s, code, QString(), true, false);
        code.clear();
        TSemioSheetItem::SemioTextSetText(code, u"<b>Snow day</b>"_s);
        sheet.AddSemio(SEMIONR_HTML, u"snow day"_s, code, QString(), true, false);
        sheet.AddSemio(1, u"dog"_s, SemioCodeUserPicture, QString(), true, false);
        code.clear();
        TSemioSheetItem::SemioTextSetEmoji(code, u":slight_smile:"_s);
        sheet.AddSemio(SEMIONR_EMOJI, u"smile"_s, code, QString(), true, false);
        sheet.AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), true, false);
        code.clear();
        TSemioSheetItem::SemioTextSetQRCodeSemioInfo(
            code, u"https://example.org"_s, Color32FromRaw(0xFF000000));
        sheet.AddSemio(SEMIONR_QRCODE, u"web site"_s, code, QString(), true, false);
        sheet.AddSemio(1, u"brush your teeth"_s, SemioCodeDefault, QString(), true, false);

        const auto both = PrintAndTurn(sheet);
        ASSERT_GE(both->Pages.size(), 1u);
        const TPageRecording& printed = both->Printed.Page(0);
        // The items of the first printed page, in the order printed (the empty place draws
        // nothing).
        std::vector<QRectF> pictures;
        for (const TPageMark& mark : printed.Marks())
            if (mark.Kind == TPageMark::mkPicture)
                pictures.push_back(mark.Box);
        const TPageContent content = ContentOf(both->Page());
        ASSERT_EQ(content.Pictures.size(), pictures.size());
        QStringList names;
        for (const auto& [name, place] : content.Semios)
            names.append(name);
        auto& page = both->Page();
        // The workspace is 0.2 mm a unit.
        constexpr double mm = 5;
        const double perUnit = mm * 25.4 / printed.UnitsPerInch();
        constexpr double pixelsPerMm = 10;
        const QImage sheetPrint
            = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
        const QImage pagePrint = PageDrawnAsWideAs(page, sheetPrint);
        ASSERT_EQ(pagePrint.width(), sheetPrint.width());
        const double pixelsPerUnit = double(sheetPrint.width()) / printed.Size().width();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(names[qsizetype(i)].toStdString());
            const QRectF sheetPicture(
                pictures[i].topLeft() * perUnit, pictures[i].size() * perUnit);
            const QRectF& pagePicture = content.Pictures[i];
            EXPECT_NEAR(pagePicture.width(), sheetPicture.width(), 0.05 * sheetPicture.width());
            EXPECT_NEAR(pagePicture.center().x(), sheetPicture.center().x(), 1 * mm);
            EXPECT_NEAR(pagePicture.center().y(), sheetPicture.center().y(), 1 * mm);
            const QRect pixels
                = QRectF(pictures[i].topLeft() * pixelsPerUnit, pictures[i].size() * pixelsPerUnit)
                      .toRect();
            EXPECT_LE(DarkEdge(pagePrint, pixels), DarkEdge(sheetPrint, pixels) + 0.25);
        }
        ExpectEachNameInTheSheetsLines(both->Printed, page, names, page.GetOrientation());
    }
}

// A sheet on each shipped template, every place filled, under credits of every length:
// converted, its page prints the credit in the lines the sheet prints it in, where and as large
// as the sheet prints them (the credit moved, broken and made smaller to stay on the paper and
// clear of the places), level or turned along the template's side.
TEST_F(SheetToPagesTest, AConvertedSheetPrintsItsCreditInTheSheetsLinesAndPlace)
{
    // The templates, then plain grids (no template) of one row and of many, both ways round.
    std::vector<TLayoutTemplate*> layouts;
    for (TLayoutTemplates* list : { &GetLayoutTemplates(), &GetDynamicLayoutTemplates() })
        for (int i = 0; i < list->TemplateCount(); ++i) {
            TLayoutTemplate& layout = list->GetTemplate(i);
            if (!dynamic_cast<TLayoutTemplatePage*>(&layout)
                && (layout.DisplayName().startsWith(u"Go Talk"_s)
                    || layout.CopyrightText().FAngle % 180 != 0))
                layouts.push_back(&layout);
        }
    // The five Go Talk templates and those with a turned credit.
    ASSERT_GE(layouts.size(), 8u);
    struct TGrid
    {
        TPrinterOrientation Orientation;
        int Columns;
        int Rows;
    };
    const TGrid grids[] = { { poPortrait, 4, 3 }, { poPortrait, 1, 1 }, { poLandscape, 6, 1 },
        { poLandscape, 5, 5 } };
    const std::size_t templates = layouts.size();
    for (std::size_t i = 0; i < std::size(grids); ++i)
        layouts.push_back(nullptr);
    const QString credits[] = {
        QString(),
        u"Semios: OpenMoji (CC BY-SA 4.0), photos by the parents"_s,
        u"Pictures drawn by the children of class 3B of the Sunflower School with their teacher "
        "Anna Maria van der Berg, photographs taken by the parents' association on the school "
        "trip to the zoo, symbols from the school's own library and from OpenMoji, used under "
        "the Creative Commons Attribution-ShareAlike 4.0 International licence"_s,
        // Longer than a line across the paper at the sheets' 6 pt.
        QString(u"Photographs by the parents' association of the Sunflower School "
                "(https://sunflower.example.org/photos), "_s)
                .repeated(5)
            + u"symbols from OpenMoji"_s,
    };
    const QStringList names = { u"musical keyboard"_s, u"Wednesday swimming"_s,
        u"book and pencil case"_s, u"Tuesday school"_s };
    int multiLine = 0;
    for (std::size_t l = 0; l < layouts.size(); ++l)
        for (const QString& credit : credits) {
            TLayoutTemplate* layout = layouts[l];
            const TGrid* grid = layout ? nullptr : &grids[l - templates];
            SCOPED_TRACE(testing::Message()
                << (layout ? layout->DisplayName().toStdString()
                           : std::to_string(grid->Columns) + " x " + std::to_string(grid->Rows)
                               + (grid->Orientation == poPortrait ? " portrait" : " landscape"))
                << ", credit of " << credit.size() << " characters");
            TSemioSheet sheet;
            sheet.SetFullLoad(true);
            sheet.SetTitle(u"Morning"_s);
            sheet.SetPrintTitle(true);
            sheet.SetPrintSemioNames(pnBelowSymbol);
            if (layout) {
                sheet.SetLayoutTemplate(layout->Guid());
            } else {
                sheet.SetOrientation(grid->Orientation);
                sheet.SetColumnCount(grid->Columns);
                sheet.SetRowCount(grid->Rows);
            }
            sheet.SetCustomCopyright(credit);
            const int slots = layout ? layout->Prepare(sheet, 0, QSize())->SymbolCount()
                                     : grid->Columns * grid->Rows;
            for (int i = 0; i < slots; ++i)
                sheet.AddSemio(
                    1, names[i % names.size()], SemioCodeUserPicture, QString(), true, false);
            const auto both = PrintAndTurn(sheet);
            ASSERT_GE(both->Printed.PageCount(), 1);
            ASSERT_GE(both->Pages.size(), 1u);
            const TPageRecording& printed = both->Printed.Page(0);
            // The credit's lines as printed: the texts before the first picture but the title
            // and the cutting lines' scissors, once (a grid draws them again with every row).
            QStringList printedLines;
            std::vector<QRectF> lineBoxes;
            QRectF printedBox;
            for (const TPageMark& mark : printed.Marks()) {
                if (mark.Kind == TPageMark::mkPicture
                    || (!lineBoxes.empty() && mark.Box == lineBoxes.front()))
                    break;
                if (mark.Kind == TPageMark::mkText && mark.Text != sheet.Title()
                    && mark.Text != TSemioSheetOutput::ScissorsSign()
                    && !mark.Text.trimmed().isEmpty()) {
                    printedLines.append(mark.Text.trimmed());
                    lineBoxes.push_back(mark.Box);
                    printedBox = printedBox.united(mark.Box);
                }
            }
            ASSERT_FALSE(printedLines.isEmpty());
            if (printedLines.size() > 1)
                ++multiLine;
            TSemioPage& page = both->Page();
            TSemioPageHelperImage helper;
            ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
            // The page's credit objects (a long block in several), in the credit's order.
            std::vector<const TDrawObjTextCopyright*> objects;
            for (int i = 0; i < helper.Layers().Count(); ++i)
                if (const auto* line
                    = dynamic_cast<const TDrawObjTextCopyright*>(&helper.Layers().Items(i));
                    line && !dynamic_cast<const TDrawObjTextTitle*>(line))
                    objects.push_back(line);
            ASSERT_FALSE(objects.empty());
            std::stable_sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
                return a->PrintedWordsBefore() < b->PrintedWordsBefore();
            });
            QStringList pageLines;
            for (const TDrawObjTextCopyright* object : objects)
                for (const QString& line : object->Lines())
                    pageLines.append(line.trimmed());
            EXPECT_EQ(pageLines, printedLines)
                << "the page: " << pageLines.join(u" / "_s).toStdString()
                << "\nthe sheet: " << printedLines.join(u" / "_s).toStdString();
            // The credit's ink where the sheet prints it, as large: compared at 10 pixels a
            // millimetre within the printed lines' boxes, which hold nothing else (the frames'
            // lines run close by outside).
            constexpr double pixelsPerMm = 10;
            const QImage sheetPrint = both->Printed.PageImage(0, 25.4 * pixelsPerMm)
                                          .convertToFormat(QImage::Format_ARGB32);
            const QImage pagePrint = PageDrawnAsWideAs(page, sheetPrint);
            ASSERT_EQ(pagePrint.size(), sheetPrint.size());
            const double pixelsPerUnit = double(sheetPrint.width()) / printed.Size().width();
            const QRect around
                = QRectF(printedBox.topLeft() * pixelsPerUnit, printedBox.size() * pixelsPerUnit)
                      .toRect();
            const QRect sheetInk = InkBounds(sheetPrint, around);
            const QRect pageInk = InkBounds(pagePrint, around);
            ASSERT_FALSE(sheetInk.isEmpty());
            ASSERT_FALSE(pageInk.isEmpty()) << "no credit where the sheet prints it";
            SCOPED_TRACE(testing::Message()
                << "sheet's ink " << sheetInk.left() << ".." << sheetInk.right() << ", "
                << sheetInk.top() << ".." << sheetInk.bottom() << "; page's " << pageInk.left()
                << ".." << pageInk.right() << ", " << pageInk.top() << ".." << pageInk.bottom());
            // Within half a millimetre at every side, and a fiftieth of the line's length along
            // it (the print's letters stand on its units, a tenth of a millimetre): a credit set
            // larger or elsewhere runs to the box's edges or leaves it.
            const bool turned = sheetInk.height() > sheetInk.width();
            const double across = 0.5 * pixelsPerMm;
            const double along = across + 0.02 * (turned ? sheetInk.height() : sheetInk.width());
            const auto expectAlike = [&](const QRect& onSheet, const QRect& onPage) {
                EXPECT_NEAR(onPage.left(), onSheet.left(), turned ? across : along);
                EXPECT_NEAR(onPage.right(), onSheet.right(), turned ? across : along);
                EXPECT_NEAR(onPage.top(), onSheet.top(), turned ? along : across);
                EXPECT_NEAR(onPage.bottom(), onSheet.bottom(), turned ? along : across);
            };
            expectAlike(sheetInk, pageInk);
            // Line by line: each as long and where the sheet has it (flush left or right, or
            // centred, as printed), along the whole block, in the middle half of its line (a
            // neighbour's descenders or brackets reach into the edges).
            for (std::size_t i = 0; lineBoxes.size() > 1 && i < lineBoxes.size(); ++i) {
                SCOPED_TRACE(printedLines[qsizetype(i)].toStdString());
                QRectF strip = lineBoxes[i];
                if (turned) {
                    strip.setTop(printedBox.top());
                    strip.setBottom(printedBox.bottom());
                    strip.adjust(strip.width() / 4, 0, -strip.width() / 4, 0);
                } else {
                    strip.setLeft(printedBox.left());
                    strip.setRight(printedBox.right());
                    strip.adjust(0, strip.height() / 4, 0, -strip.height() / 4);
                }
                const QRect pixels
                    = QRectF(strip.topLeft() * pixelsPerUnit, strip.size() * pixelsPerUnit)
                          .toRect();
                const QRect sheetLine = InkBounds(sheetPrint, pixels);
                const QRect pageLine = InkBounds(pagePrint, pixels);
                SCOPED_TRACE(testing::Message()
                    << "the line's ink on the sheet " << sheetLine.left() << ".."
                    << sheetLine.right() << ", " << sheetLine.top() << ".." << sheetLine.bottom()
                    << "; on the page " << pageLine.left() << ".." << pageLine.right() << ", "
                    << pageLine.top() << ".." << pageLine.bottom());
                if (!turned) {
                    expectAlike(sheetLine, pageLine);
                    continue;
                }
                // Turned lines are centred on the credit's place; one the print pushes aside to
                // stay clear of the template is drawn centred with the others on the page,
                // within the same block: only its length counts.
                EXPECT_NEAR(pageLine.height(), sheetLine.height(), along);
                EXPECT_NEAR(pageLine.left(), sheetLine.left(), across);
                EXPECT_NEAR(pageLine.right(), sheetLine.right(), across);
            }
        }
    // The table holds credits the print breaks into lines.
    EXPECT_GT(multiLine, 0);
}

// A sheet whose credit is longer than the room beside its template (or its grid's third), or
// that the title stands in the way of, converted: the page's credit object lies on the page,
// within the printer's 5 mm blank edge, as the sheet prints it; its lines are the sheet's first
// ones.
TEST_F(SheetToPagesTest, AConvertedPagesLongCreditStaysOnThePageAsTheSheetPrintsIt)
{
    struct TCase
    {
        const char* Template; // empty: a plain 4 x 3 grid
        TPaperType Paper;
        TPrintSemioNames Names;
        int Characters;
    };
    const TCase cases[] = {
        { "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E", pA4, pnBelowSymbol, 555 }, // agenda stickers
        { "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E", pA4, pnBelowSymbol, 1000 },
        { "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", pA4, pnBelowSymbol, 845 }, // 6 x 4 matrix
        { "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", pLetter, pnBelowSymbol, 845 },
        { "A2B9FF98-4A13-401A-BE69-FED9017B4417", pA4, pnBelowSymbol, 845 }, // 2 semios + text
        { "A112F25F-68B2-4206-9DBC-6111BC7E64DA", pA4, pnNone, 860 }, // A4 portrait dynamic
        { "32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D", pA4, pnBelowSymbol, 1000 }, // Go Talk 20+
        { "", pA4, pnBelowSymbol, 12000 },
    };
    const QString sentence = u"Cards made by the teachers of class 3B of the Sunflower School, "
                             "photographs by the parents' association "
                             "(https://sunflower.example.org/photos/zoo-trip), symbols from "
                             "OpenMoji under CC BY-SA 4.0. "_s;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << (*c.Template ? c.Template : "4 x 3 grid") << ", " << c.Characters << " characters");
        PrinterSettingsInstance().SetPaperType(c.Paper);
        QString credit;
        while (credit.size() < c.Characters)
            credit += sentence;
        credit = credit.left(c.Characters).trimmed();
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        const QString guid = QString::fromLatin1(c.Template);
        TLayoutTemplate* layout = guid.isEmpty() ? nullptr : FindLayoutTemplate(guid);
        if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
            int line = 0;
            sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
        }
        sheet.SetTitle(u"Week of Noa"_s);
        sheet.SetPrintTitle(true);
        TFontData title = sheet.PrintTitleFont();
        title.Size = 48;
        sheet.SetPrintTitleFont(title);
        sheet.SetPrintSemioNames(c.Names);
        if (layout) {
            sheet.SetLayoutTemplate(guid);
        } else {
            sheet.SetColumnCount(4);
            sheet.SetRowCount(3);
        }
        sheet.SetCustomCopyright(credit);
        const int slots = layout ? layout->Prepare(sheet, 0, QSize())->SymbolCount() : 12;
        for (int i = 0; i < slots; ++i)
            sheet.AddSemio(1, u"apple"_s, SemioCodeUserPicture, QString(), true, false);
        const auto both = PrintAndTurn(sheet);
        ASSERT_GE(both->Printed.PageCount(), 1);
        ASSERT_GE(both->Pages.size(), 1u);
        TSemioPage& page = both->Page();
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
        // The credit's objects, one for each block the print sets it in; the first one starts
        // the credit.
        std::vector<const TDrawObjTextCopyright*> blocks;
        for (int i = 0; i < helper.Layers().Count(); ++i)
            if (const auto* line
                = dynamic_cast<const TDrawObjTextCopyright*>(&helper.Layers().Items(i));
                line && !dynamic_cast<const TDrawObjTextTitle*>(line))
                blocks.push_back(line);
        ASSERT_FALSE(blocks.empty());
        const auto firstBlock = std::find_if(blocks.begin(), blocks.end(),
            [](const TDrawObjTextCopyright* block) { return block->PrintedWordsBefore() == 0; });
        ASSERT_NE(firstBlock, blocks.end());
        const TDrawObjTextCopyright* object = *firstBlock;
        const QSizeF workspace
            = PageWorkspaceSize(TPaperType(page.PaperType()), page.GetOrientation());
        const QSize paper = both->Printed.PagePaperSize(0);
        const double perMm = workspace.width() / (paper.width() / 10.0);
        const QRectF printable
            = QRectF(QPointF(0, 0), workspace)
                  .adjusted(4.9 * perMm, 4.9 * perMm, -4.9 * perMm, -4.9 * perMm);
        for (const TDrawObjTextCopyright* block : blocks) {
            const QRectF box = GetPointsBoundsFloatRect(block->GetOutline());
            EXPECT_TRUE(printable.contains(box))
                << "the credit at " << box.left() / perMm << ".." << box.right() / perMm << " x "
                << box.top() / perMm << ".." << box.bottom() / perMm << " mm on a page of "
                << workspace.width() / perMm << " x " << workspace.height() / perMm << " mm";
        }
        // The sheet's first credit line starts the page's.
        QString first;
        for (const TPageMark& mark : both->Printed.Page(0).Marks()) {
            if (mark.Kind == TPageMark::mkPicture)
                break;
            if (mark.Kind == TPageMark::mkText && mark.Text != sheet.Title()
                && mark.Text != TSemioSheetOutput::ScissorsSign() && !mark.Text.trimmed().isEmpty()
                && first.isEmpty())
                first = mark.Text.trimmed();
        }
        ASSERT_FALSE(first.isEmpty());
        EXPECT_TRUE(object->Lines().join(u' ').simplified().startsWith(first.simplified()))
            << object->Lines().join(u" / "_s).toStdString()
            << "\nthe sheet's first line: " << first.toStdString();
    }
    PrinterSettingsInstance().SetPaperType(pA4);
}

namespace {

// A sheet of the table below: its layout template (null: a plain grid of one item), where its
// names print, their size, the printer's paper and the first of the names it takes in turn.
struct TPrintedLikeCase
{
    TLayoutTemplate* Layout = nullptr;
    TPrintSemioNames Names = pnAboveSymbol;
    int Points = 16;
    TPaperType Paper = pA4;
    int FirstName = 0;
};

testing::Message Described(const TPrintedLikeCase& c)
{
    return testing::Message() << (c.Layout ? c.Layout->DisplayName().toStdString() : "1 x 1 grid")
                              << ", names " << int(c.Names) << " at " << c.Points << " pt on "
                              << (c.Paper == pLetter ? "Letter" : "A4");
}

// The printer settings' paper while it lives, the one before after it.
class TPrinterPaper
{
public:
    explicit TPrinterPaper(TPaperType paper)
        : FBefore(PrinterSettingsInstance().PaperType())
    {
        PrinterSettingsInstance().SetPaperType(paper);
    }
    ~TPrinterPaper() { PrinterSettingsInstance().SetPaperType(FBefore); }
    TPrinterPaper(const TPrinterPaper&) = delete;
    TPrinterPaper& operator=(const TPrinterPaper&) = delete;

private:
    TPaperType FBefore;
};

// The page's line objects are the lines the sheet's print draws (its template's frames, its
// cutting lines), each printed line covered by one of the page's and none of the page's
// elsewhere: within perMm / 4. perUnit: workspace units per unit of the print.
void ExpectTheSheetsLines(
    const TPageRecording& printed, const TPageContent& content, double perUnit, double perMm)
{
    std::vector<QLineF> printedLines;
    for (const TPageMark& mark : printed.Marks())
        if (mark.Kind == TPageMark::mkLine)
            printedLines.emplace_back(
                mark.Box.topLeft() * perUnit, mark.Box.bottomRight() * perUnit);
    std::vector<QLineF> pageLines;
    for (const TPageLineObject& line : content.Lines)
        pageLines.emplace_back(line.From, line.To);
    // a lies along b: both its ends on b's stretch, within the tolerance.
    const double near = perMm / 4;
    const auto along = [near](const QLineF& a, const QLineF& b) {
        const QRectF stretch
            = QRectF(b.p1(), b.p2()).normalized().adjusted(-near, -near, near, near);
        return stretch.contains(a.p1()) && stretch.contains(a.p2());
    };
    for (const QLineF& line : printedLines) {
        const bool covered = std::any_of(pageLines.begin(), pageLines.end(),
            [&](const QLineF& page) { return along(line, page) || along(page, line); });
        EXPECT_TRUE(covered) << "the sheet's line from " << line.x1() << ", " << line.y1() << " to "
                             << line.x2() << ", " << line.y2() << " is not on the page";
    }
    for (const QLineF& page : pageLines) {
        const bool printedToo = std::any_of(printedLines.begin(), printedLines.end(),
            [&](const QLineF& line) { return along(page, line) || along(line, page); });
        EXPECT_TRUE(printedToo) << "the page's line from " << page.x1() << ", " << page.y1()
                                << " to " << page.x2() << ", " << page.y2()
                                << " is not on the sheet";
    }
}

} // namespace

// A sheet on every shipped layout template, every place filled, converts into a page that
// prints as the sheet prints: on the same paper, each picture within a fiftieth of its printed
// size and place, each name in the sheet's lines and place (at the foot of a card where the
// template's name place is, whatever side the sheet asks for), the template's frames where
// printed. Names above on every template; below and none on every third one; A4 and Letter,
// names of one to five words at 8 to 48 pt in turn; and a plain grid of one item.
TEST_F(SheetToPagesTest, ASheetOnEveryTemplateConvertsIntoAPagePrintedAsTheSheet)
{
    const TPictureLibrary library;
    {
        QImage image(618, 618, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(60, 60, 498, 498, QColor(40, 120, 200));
        ASSERT_TRUE(image.save(library.FilePath(u"square.png"_s)));
        library.Install({ u"square.png"_s });
    }
    std::vector<TLayoutTemplate*> layouts;
    for (TLayoutTemplates* list : { &GetLayoutTemplates(), &GetDynamicLayoutTemplates() })
        for (int i = 0; i < list->TemplateCount(); ++i)
            if (TLayoutTemplate& layout = list->GetTemplate(i);
                !dynamic_cast<TLayoutTemplatePage*>(&layout))
                layouts.push_back(&layout);
    ASSERT_GE(layouts.size(), 8u);
    const int sizes[] = { 8, 12, 16, 24, 36, 48 };
    const TPrintSemioNames others[] = { pnBelowSymbol, pnNone };
    std::vector<TPrintedLikeCase> cases;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        // Every template with names above; every third one also below or without names, on
        // Letter.
        const TPaperType paper = i % 2 == 0 ? pA4 : pLetter;
        const int points = sizes[i % std::size(sizes)];
        cases.push_back({ layouts[i], pnAboveSymbol, points, paper, int(i) });
        if (i % 3 == 0)
            cases.push_back({ layouts[i], others[(i / 3) % std::size(others)],
                sizes[(i + 3) % std::size(sizes)], pLetter, int(i) + 2 });
    }
    cases.push_back({ nullptr, pnAboveSymbol, 48, pA4, 4 });
    cases.push_back({ nullptr, pnAboveSymbol, 8, pLetter, 3 });
    cases.push_back({ nullptr, pnBelowSymbol, 24, pLetter, 4 });
    cases.push_back({ nullptr, pnNone, 16, pA4, 0 });
    const QStringList words = { u"go"_s, u"Wednesday swimming"_s, u"brush your teeth"_s,
        u"book and pencil case"_s, u"man in business suit levitating"_s };
    for (const TPrintedLikeCase& c : cases) {
        SCOPED_TRACE(Described(c));
        const TPrinterPaper printerPaper(c.Paper);
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        sheet.SetTitle(u"Morning"_s);
        sheet.SetPrintTitle(true);
        sheet.SetPrintSemioNames(c.Names);
        TFontData font = sheet.PrintSemioNameFont();
        font.Size = c.Points;
        sheet.SetPrintSemioNameFont(font);
        if (c.Layout) {
            sheet.SetLayoutTemplate(c.Layout->Guid());
        } else {
            sheet.SetColumnCount(1);
            sheet.SetRowCount(1);
        }
        const int slots = c.Layout ? c.Layout->Prepare(sheet, 0, QSize())->SymbolCount() : 1;
        ASSERT_GT(slots, 0);
        for (int i = 0; i < slots; ++i)
            sheet.AddSemio(1, words[(c.FirstName + i) % words.size()], SemioCodeDefault, QString(),
                true, false);
        const QStringList names = ItemNames(sheet);

        // Printed as the program prints: on the printer's paper, the sheet's way round.
        TPageDocument printed;
        printed.SetPaperType(PrinterSettingsInstance().PaperType());
        printed.SetOrientation(sheet.GetOrientation());
        TSemioSheetOutput(sheet, false).Print(printed);
        ASSERT_GE(printed.PageCount(), 1);
        // Laid out in a document of another paper: the page takes the paper the sheet prints
        // on.
        TPageDocument scratch;
        scratch.SetPaperType(c.Paper == pA4 ? pLetter : pA4);
        const auto pages = LaidOutSheetToSemioPages(sheet, scratch);
        ASSERT_EQ(pages.size(), std::size_t(printed.PageCount()));
        auto& page = dynamic_cast<TSemioPage&>(*pages.front());
        const TPageRecording& sheetPage = printed.Page(0);

        // The same paper, the same way round.
        const QSizeF paperMm = QSizeF(sheetPage.Size()) * 25.4 / sheetPage.UnitsPerInch();
        const QSize pagePaper = PaperSize(TPaperType(page.PaperType()), page.GetOrientation());
        EXPECT_NEAR(pagePaper.width() / 10.0, paperMm.width(), 1);
        EXPECT_NEAR(pagePaper.height() / 10.0, paperMm.height(), 1);
        if (std::abs(pagePaper.width() / 10.0 - paperMm.width()) > 1
            || std::abs(pagePaper.height() / 10.0 - paperMm.height()) > 1)
            continue;

        // Each picture as large and where printed, within a fiftieth of its size (and a tenth
        // of a millimetre); the workspace is 0.2 mm a unit.
        const QSize workspace
            = PageWorkspaceSize(TPaperType(page.PaperType()), page.GetOrientation());
        const double perUnit = double(workspace.width()) / sheetPage.Size().width();
        const double perMm = perUnit * sheetPage.UnitsPerInch() / 25.4;
        std::vector<QRectF> pictures;
        for (const TPageMark& mark : sheetPage.Marks())
            if (mark.Kind == TPageMark::mkPicture)
                pictures.emplace_back(mark.Box.topLeft() * perUnit, mark.Box.size() * perUnit);
        const TPageContent content = ContentOf(page);
        ASSERT_EQ(content.Pictures.size(), pictures.size());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "picture " << i);
            const QRectF& onSheet = pictures[i];
            const QRectF& onPage = content.Pictures[i];
            const double within = 0.02 * onSheet.width() + 0.1 * perMm;
            EXPECT_NEAR(onPage.width(), onSheet.width(), within);
            EXPECT_NEAR(onPage.height(), onSheet.height(), within);
            EXPECT_NEAR(onPage.left(), onSheet.left(), within);
            EXPECT_NEAR(onPage.top(), onSheet.top(), within);
        }
        // The names in the sheet's lines and places; no name where the sheet prints none.
        if (c.Names == pnNone) {
            for (const QRectF& band : content.Bands)
                EXPECT_TRUE(band.isEmpty());
        } else {
            ExpectEachNameInTheSheetsLines(printed, page, names, page.GetOrientation());
        }
        // The template's frames and the sheet's cutting lines, as printed.
        ExpectTheSheetsLines(sheetPage, content, perUnit, perMm);
    }
}

// A credit no one room of the page holds whole, printed in several blocks (below the template,
// beside it, turned along its side): converted, the page shows every block where the sheet
// prints it, in the sheet's lines, as large and turned alike, and keeps them when stored and
// read again. So it does where the print leaves words out (the page then tells the print's
// notice when it prints), and whatever blanks the credit holds. Each block deleted in turn,
// stored and read again, the other blocks show their lines where they were.
TEST_F(SheetToPagesTest, AConvertedPageShowsACreditSplitOverSeveralRoomsInEveryRoomAsPrinted)
{
    struct TCase
    {
        const char* Name;
        const char* Template;
        TPaperType Paper;
        TPrintSemioNames Names;
        int Characters;
        int Words = 0; // else as many words
        char16_t Blank = 0; // else this blank stands between two words in the middle
    };
    const TCase cases[] = {
        { "A4 6 x 4 matrix", "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", pA4, pnBelowSymbol, 845 },
        { "A4 6 x 4 matrix", "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", pLetter, pnBelowSymbol, 845 },
        { "2 semios + 1 text", "A2B9FF98-4A13-401A-BE69-FED9017B4417", pA4, pnBelowSymbol, 845 },
        { "2 semios + 1 text", "A2B9FF98-4A13-401A-BE69-FED9017B4417", pLetter, pnBelowSymbol,
            845 },
        { "agenda stickers", "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E", pA4, pnBelowSymbol, 860 },
        { "agenda stickers", "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E", pLetter, pnBelowSymbol, 860 },
        { "A4 portrait dynamic", "A112F25F-68B2-4206-9DBC-6111BC7E64DA", pA4, pnNone, 860 },
        { "Letter portrait dynamic", "918ED410-7A49-4DD2-8C3E-740C33F0F936", pLetter, pnNone, 860 },
        // Printed in two and three blocks.
        { "Go Talk 1", "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", pA4, pnBelowSymbol, 1000 },
        { "Go Talk 1", "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", pLetter, pnBelowSymbol, 1000 },
        { "A4 portrait 2 x 2 with names", "CAF6C9D2-150D-48CD-89B6-AC9B7BE060C4", pA4,
            pnBelowSymbol, 1000 },
        { "A4 portrait 2 x 2 with names", "CAF6C9D2-150D-48CD-89B6-AC9B7BE060C4", pLetter,
            pnAboveSymbol, 1000 },
        // Printed in part, with the print's notice.
        { "Go Talk 1", "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", pA4, pnBelowSymbol, 0, 304 },
        { "A4 6 x 4 matrix", "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", pA4, pnBelowSymbol, 0, 3000 },
        { "A4 6 x 4 matrix", "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", pLetter, pnBelowSymbol, 0,
            3000 },
        { "A4 portrait dynamic", "A112F25F-68B2-4206-9DBC-6111BC7E64DA", pA4, pnNone, 0, 3000 },
        // Blanks of other kinds between two of the words.
        { "Go Talk 1", "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", pA4, pnBelowSymbol, 0, 100,
            u'\u00A0' },
        { "Go Talk 1", "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", pA4, pnBelowSymbol, 0, 100,
            u'\u202F' },
        { "Go Talk 1", "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", pLetter, pnBelowSymbol, 0, 100,
            u'\r' },
    };
    const QString sentence = u"Cards made by the teachers of class 3B of the Sunflower School, "
                             "photographs by the parents' association "
                             "(https://sunflower.example.org/photos/zoo-trip), symbols from "
                             "OpenMoji under CC BY-SA 4.0. "_s;
    // The page's credit objects, in the order of the credit.
    const auto creditsOf = [](const TSemioPageHelper& helper) {
        std::vector<const TDrawObjTextCopyright*> objects;
        for (int i = 0; i < helper.Layers().Count(); ++i)
            if (const auto* line
                = dynamic_cast<const TDrawObjTextCopyright*>(&helper.Layers().Items(i));
                line && !dynamic_cast<const TDrawObjTextTitle*>(line))
                objects.push_back(line);
        std::stable_sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
            return a->PrintedWordsBefore() < b->PrintedWordsBefore();
        });
        return objects;
    };
    const auto linesOf = [](const std::vector<const TDrawObjTextCopyright*>& objects) {
        std::vector<QStringList> lines;
        for (const TDrawObjTextCopyright* object : objects) {
            QStringList block;
            for (const QString& line : object->Lines())
                if (!line.trimmed().isEmpty())
                    block.append(line.trimmed());
            lines.push_back(block);
        }
        return lines;
    };
    int split = 0;
    int partly = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.Name << (c.Paper == pA4 ? " on A4" : " on Letter") << ", " << c.Characters
            << " characters, " << c.Words << " words, blank " << int(c.Blank));
        PrinterSettingsInstance().SetPaperType(c.Paper);
        QString credit;
        if (c.Words > 0) {
            QStringList words;
            while (words.size() < c.Words)
                words += sentence.split(u' ', Qt::SkipEmptyParts);
            words = words.mid(0, c.Words);
            credit = words.mid(0, c.Words / 2).join(u' ')
                + (c.Blank ? QString(QChar(c.Blank)) : u" "_s) + words.mid(c.Words / 2).join(u' ');
        } else {
            while (credit.size() < c.Characters)
                credit += sentence;
            credit = credit.left(c.Characters).trimmed();
        }
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        const QString guid = QString::fromLatin1(c.Template);
        TLayoutTemplate* layout = FindLayoutTemplate(guid);
        ASSERT_NE(layout, nullptr);
        if (const auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(layout)) {
            int line = 0;
            sheet.ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
        }
        sheet.SetTitle(u"Week of Noa"_s);
        sheet.SetPrintTitle(true);
        TFontData title = sheet.PrintTitleFont();
        title.Size = 48;
        sheet.SetPrintTitleFont(title);
        sheet.SetPrintSemioNames(c.Names);
        sheet.SetLayoutTemplate(guid);
        sheet.SetCustomCopyright(credit);
        const int slots = layout->Prepare(sheet, 0, QSize())->SymbolCount();
        for (int i = 0; i < slots; ++i)
            sheet.AddSemio(1, u"apple"_s, SemioCodeUserPicture, QString(), true, false);
        const auto both = PrintAndTurn(sheet);
        ASSERT_GE(both->Printed.PageCount(), 1);
        ASSERT_GE(both->Pages.size(), 1u);
        TSemioPage& page = both->Page();
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
        const std::vector<const TDrawObjTextCopyright*> objects = creditsOf(helper);
        ASSERT_FALSE(objects.empty());
        const QString words = objects.front()->GetText().simplified();
        // The credit's lines as printed, in the order printed: the texts before the first
        // picture that are made of the credit's words (a print that leaves words out joins
        // the user's last words it prints to the licences).
        const QStringList creditWords = words.split(u' ');
        const QSet<QString> wordSet(creditWords.begin(), creditWords.end());
        const auto ofTheCredit = [&wordSet](const QString& text) {
            const QStringList own = text.simplified().split(u' ');
            return std::all_of(own.begin(), own.end(),
                [&wordSet](const QString& word) { return wordSet.contains(word); });
        };
        const TPageRecording& printed = both->Printed.Page(0);
        QStringList printedLines;
        std::vector<QRectF> lineBoxes;
        for (const TPageMark& mark : printed.Marks()) {
            if (mark.Kind == TPageMark::mkPicture)
                break;
            if (mark.Kind == TPageMark::mkText && !mark.Text.trimmed().isEmpty()
                && mark.Text != sheet.Title() && ofTheCredit(mark.Text)) {
                printedLines.append(mark.Text.trimmed());
                lineBoxes.push_back(mark.Box);
            }
        }
        ASSERT_FALSE(printedLines.isEmpty());
        const std::vector<QStringList> blocks = linesOf(objects);
        // Where the print leaves words out, the page shows what it prints and keeps its
        // notice, which the page tells when it prints.
        QStringList printNotices;
        for (const QString& notice : both->Printed.Notices())
            if (notice.contains(u"credit"_s))
                printNotices.append(notice);
        if (printedLines.join(u' ').simplified() != words) {
            ++partly;
            ASSERT_EQ(printNotices.size(), 1);
            for (const TDrawObjTextCopyright* object : objects)
                EXPECT_EQ(
                    object->PrintedNotice().toStdString(), printNotices.front().toStdString());
            TPageDocument pagePrinted;
            page.Print(pagePrinted, false);
            EXPECT_EQ(pagePrinted.Notices(), printNotices);
        } else {
            for (const TDrawObjTextCopyright* object : objects)
                EXPECT_TRUE(object->PrintedNotice().isEmpty());
        }
        QStringList pageLines;
        for (const QStringList& block : blocks)
            pageLines += block;
        ASSERT_EQ(pageLines, printedLines)
            << "the page: " << pageLines.join(u" / "_s).toStdString()
            << "\nthe sheet: " << printedLines.join(u" / "_s).toStdString();
        split += blocks.size() > 1;
        // Stored and read again, the page keeps every block's lines.
        {
            TSemioPage again;
            helper.SaveSemioPageFromImage(again);
            TSemioPageHelperImage reread;
            ASSERT_TRUE(reread.LoadSemioPageIntoImage(again));
            EXPECT_EQ(linesOf(creditsOf(reread)), blocks);
        }
        constexpr double pixelsPerMm = 10;
        const QImage sheetPrint
            = both->Printed.PageImage(0, 25.4 * pixelsPerMm).convertToFormat(QImage::Format_ARGB32);
        const QImage pagePrint = PageDrawnAsWideAs(page, sheetPrint);
        // The page's workspace is in whole fifths of a millimetre: on paper of an odd number
        // of tenths (Letter, Legal) a side is a tenth of a millimetre short, and the page
        // rendered as wide as the sheet's print a few tenths higher or lower.
        ASSERT_EQ(pagePrint.width(), sheetPrint.width());
        ASSERT_NEAR(pagePrint.height(), sheetPrint.height(), 3);
        const double pixelsPerUnit = double(sheetPrint.width()) / printed.Size().width();
        const auto pixelsOf = [&](const QRectF& box) {
            return QRectF(box.topLeft() * pixelsPerUnit, box.size() * pixelsPerUnit).toRect();
        };
        // Block by block: its ink where the sheet has it, within half a millimetre across its
        // lines and a fiftieth of their length along them, then each line's in the middle half
        // of its strip.
        qsizetype first = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            SCOPED_TRACE(testing::Message() << "block " << b + 1 << " of " << blocks.size());
            const qsizetype count = blocks[b].size();
            QRectF blockBox;
            for (qsizetype i = first; i < first + count; ++i)
                blockBox = blockBox.united(lineBoxes[std::size_t(i)]);
            const QRect sheetInk = InkBounds(sheetPrint, pixelsOf(blockBox));
            const QRect pageInk = InkBounds(pagePrint, pixelsOf(blockBox));
            ASSERT_FALSE(sheetInk.isEmpty());
            ASSERT_FALSE(pageInk.isEmpty()) << "no credit where the sheet prints this block";
            const bool turned = objects[b]->Angle() % 180 != 0;
            const double across = 0.5 * pixelsPerMm;
            const auto expectAlike = [&](const QRect& onSheet, const QRect& onPage) {
                const double along = across + 0.02 * (turned ? onSheet.height() : onSheet.width());
                SCOPED_TRACE(testing::Message()
                    << "the sheet's ink " << onSheet.left() << ".." << onSheet.right() << ", "
                    << onSheet.top() << ".." << onSheet.bottom() << "; the page's " << onPage.left()
                    << ".." << onPage.right() << ", " << onPage.top() << ".." << onPage.bottom());
                EXPECT_NEAR(onPage.left(), onSheet.left(), turned ? across : along);
                EXPECT_NEAR(onPage.right(), onSheet.right(), turned ? across : along);
                EXPECT_NEAR(onPage.top(), onSheet.top(), turned ? along : across);
                EXPECT_NEAR(onPage.bottom(), onSheet.bottom(), turned ? along : across);
            };
            expectAlike(sheetInk, pageInk);
            for (qsizetype i = first; count > 1 && i < first + count; ++i) {
                SCOPED_TRACE(printedLines[i].toStdString());
                QRectF strip = lineBoxes[std::size_t(i)];
                if (turned) {
                    strip.setTop(blockBox.top());
                    strip.setBottom(blockBox.bottom());
                    strip.adjust(strip.width() / 4, 0, -strip.width() / 4, 0);
                } else {
                    strip.setLeft(blockBox.left());
                    strip.setRight(blockBox.right());
                    strip.adjust(0, strip.height() / 4, 0, -strip.height() / 4);
                }
                expectAlike(
                    InkBounds(sheetPrint, pixelsOf(strip)), InkBounds(pagePrint, pixelsOf(strip)));
            }
            first += count;
        }
        // Each block deleted in turn, the page stored and read again: the others keep their
        // lines and show them where the sheet prints them; nothing shows where the deleted one
        // stood.
        // (Of a credit in many blocks, the first two, a middle one and the last.)
        std::vector<std::size_t> deleted;
        for (std::size_t b = 0; blocks.size() > 1 && b < blocks.size(); ++b)
            if (blocks.size() <= 6 || b < 2 || b == blocks.size() / 2 || b + 1 == blocks.size())
                deleted.push_back(b);
        for (const std::size_t gone : deleted) {
            SCOPED_TRACE(testing::Message() << "block " << gone + 1 << " deleted");
            TSemioPageHelperImage edited;
            ASSERT_TRUE(edited.LoadSemioPageIntoImage(page));
            const std::vector<const TDrawObjTextCopyright*> before = creditsOf(edited);
            ASSERT_EQ(before.size(), blocks.size());
            for (int i = 0; i < edited.Layers().Count(); ++i)
                if (&edited.Layers().Items(i) == before[gone]) {
                    edited.Layers().Delete(i);
                    break;
                }
            TSemioPage stored;
            edited.SaveSemioPageFromImage(stored);
            TSemioPageHelperImage reread;
            ASSERT_TRUE(reread.LoadSemioPageIntoImage(stored));
            std::vector<QStringList> kept = blocks;
            kept.erase(kept.begin() + std::ptrdiff_t(gone));
            EXPECT_EQ(linesOf(creditsOf(reread)), kept);
            // Each block left stands where the sheet prints it (its box's middle within a
            // millimetre of the printed lines') and shows its words.
            const std::vector<const TDrawObjTextCopyright*> left = creditsOf(reread);
            ASSERT_EQ(left.size(), kept.size());
            const QSize workspace
                = PageWorkspaceSize(TPaperType(page.PaperType()), page.GetOrientation());
            const double perUnit = double(workspace.width()) / printed.Size().width();
            const double perMm = perUnit * printed.UnitsPerInch() / 25.4;
            std::size_t next = 0;
            qsizetype line = 0;
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                QRectF blockBox;
                for (qsizetype i = line; i < line + blocks[b].size(); ++i)
                    blockBox = blockBox.united(lineBoxes[std::size_t(i)]);
                line += blocks[b].size();
                if (b == gone)
                    continue;
                const TDrawObjTextCopyright& object = *left[next++];
                EXPECT_FALSE(object.GlyphOutlines().empty()) << "block " << b + 1 << " blank";
                const QPointF centre = GetPointsBoundsFloatRect(object.GetOutline()).center();
                EXPECT_NEAR(centre.x(), blockBox.center().x() * perUnit, perMm);
                EXPECT_NEAR(centre.y(), blockBox.center().y() * perUnit, perMm);
            }
        }
    }
    // The table holds credits printed in several blocks, whole and in part.
    EXPECT_GT(split, 0);
    EXPECT_GT(partly, 0);
    PrinterSettingsInstance().SetPaperType(pA4);
}

// Every semio of a converted page, its picture and the band of its name, stays on the paper,
// between the cutting lines that hold its item on the sheet, below the title and above the
// credit line: on pages of one row and one item, with names below, above and none, in the
// last row as in the others.
TEST_F(SheetToPagesTest, AConvertedSheetsSemiosStayInTheirCellsOnThePaper)
{
    using TCase = TGridCase;
    const TCase cases[] = {
        { poPortrait, pnAboveSymbol, 4, 1, 16 },
        { poLandscape, pnAboveSymbol, 3, 1, 16 },
        { poLandscape, pnAboveSymbol, 4, 1, 16 },
        { poPortrait, pnAboveSymbol, 1, 1, 16 },
        { poPortrait, pnBelowSymbol, 1, 1, 16 },
        { poLandscape, pnBelowSymbol, 1, 1, 16 },
        { poLandscape, pnAboveSymbol, 1, 1, 24 },
        { poPortrait, pnBelowSymbol, 2, 2, 16 },
        { poPortrait, pnBelowSymbol, 3, 2, 16 },
        { poLandscape, pnBelowSymbol, 3, 3, 16 },
        { poPortrait, pnNone, 3, 1, 16 },
        { poLandscape, pnNone, 1, 1, 16 },
        { poPortrait, pnBelowSymbol, 4, 1, 48 },
        { poLandscape, pnAboveSymbol, 5, 5, 8 },
    };
    const QStringList words = { u"apple"_s, u"Monday happy"_s, u"smiling face with sunglasses"_s };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        NameItems(sheet, words);
        const QStringList names = ItemNames(sheet);
        sheet.SetPrintCuttingEdges(true);
        sheet.SetTitle(u"Weekly plan"_s);
        sheet.SetPrintTitle(true);
        const auto both = PrintAndTurn(sheet);
        ASSERT_EQ(both->Printed.PageCount(), 1);
        ASSERT_EQ(both->Pages.size(), 1u);
        const TPageDocument& printed = both->Printed;
        const auto pairs = pagemarks::PrintedPairs(printed.Page(0), names);
        ASSERT_EQ(pairs.size(), std::size_t(names.size()));
        const TPageContent content = ContentOf(both->Page());
        ASSERT_EQ(content.Semios.size(), pairs.size());
        ASSERT_GE(content.Texts.size(), 2);
        const QRectF paper(QPointF(0, 0), PageWorkspaceSize(pA4, c.Orientation));
        const double perUnit = paper.width() / printed.Page(0).Size().width();
        const std::vector<double> across = pagemarks::RecordedCuttingLines(printed.Page(0), true);
        const std::vector<double> down = pagemarks::RecordedCuttingLines(printed.Page(0), false);
        ASSERT_FALSE(across.empty());
        ASSERT_FALSE(down.empty());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(names[qsizetype(i)].toStdString());
            // The sheet's lines around the item's picture.
            const QRectF picture = pairs[i].Picture;
            double top = 0;
            double bottom = paper.height() / perUnit;
            double left = 0;
            double right = paper.width() / perUnit;
            for (const double y : across) {
                if (y < picture.top())
                    top = std::max(top, y);
                if (y > picture.bottom())
                    bottom = std::min(bottom, y);
            }
            for (const double x : down) {
                if (x < picture.left())
                    left = std::max(left, x);
                if (x > picture.right())
                    right = std::min(right, x);
            }
            const QRectF cell(QPointF(left, top) * perUnit, QPointF(right, bottom) * perUnit);
            for (const QRectF& part :
                { content.Semios[i].second, content.Pictures[i], content.Bands[i] }) {
                if (part.isEmpty())
                    continue;
                SCOPED_TRACE(testing::Message()
                    << "part " << part.x() << "," << part.y() << " " << part.width() << "x"
                    << part.height() << " cell " << cell.x() << "," << cell.y() << " "
                    << cell.width() << "x" << cell.height());
                EXPECT_TRUE(paper.contains(part));
                EXPECT_TRUE(cell.contains(part));
                EXPECT_GT(part.top(), content.TitlePlace.bottom());
                EXPECT_LT(part.bottom(), content.LastTextPlace.top());
            }
        }
    }
}

// A converted page has each of the sheet's cutting lines once: with names inside the cells
// each row has a line above and below it, and where the rows' gap is no wider than the
// columns' the line below one row falls on the line above the next.
TEST_F(SheetToPagesTest, AConvertedSheetHasEachCuttingLineOnce)
{
    struct TCase
    {
        TPrinterOrientation Orientation;
        TPrintSemioNames Names;
        int Columns;
        int Rows;
    };
    const TCase cases[] = {
        { poPortrait, pnNone, 4, 3 },
        { poLandscape, pnNone, 4, 3 },
        { poPortrait, pnNone, 2, 5 },
        { poLandscape, pnNone, 6, 2 },
        { poPortrait, pnNone, 3, 1 },
        { poLandscape, pnNone, 1, 1 },
        { poPortrait, pnInSymbolBottom, 5, 6 },
        { poLandscape, pnInBorderTop, 3, 3 },
        { poPortrait, pnBelowSymbol, 4, 4 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << int(c.Orientation) << ", names "
                                        << int(c.Names) << ", " << c.Columns << " x " << c.Rows);
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, 16);
        sheet.SetPrintCuttingEdges(true);
        TPageDocument scratch;
        const auto pages = LaidOutSheetToSemioPages(sheet, scratch);
        ASSERT_EQ(pages.size(), 1u);
        const TPageContent content = ContentOf(dynamic_cast<TSemioPage&>(*pages[0]));
        // Lines down the page and across it, one more of each than columns and rows at least.
        const double mm = PageWorkspaceSize(pA4, c.Orientation).width()
            / (c.Orientation == poLandscape ? 297.0 : 210.0);
        int downs = 0;
        int acrosses = 0;
        for (std::size_t i = 0; i < content.Lines.size(); ++i) {
            const TPageLineObject& a = content.Lines[i];
            const bool across = std::abs(a.From.y() - a.To.y()) < 0.01;
            (across ? acrosses : downs) += 1;
            for (std::size_t k = 0; k < i; ++k) {
                const TPageLineObject& b = content.Lines[k];
                const bool bAcross = std::abs(b.From.y() - b.To.y()) < 0.01;
                if (across != bAcross)
                    continue;
                // Two lines a fifth of a millimetre apart or less print as one.
                const double apart = across ? std::abs(a.From.y() - b.From.y())
                                            : std::abs(a.From.x() - b.From.x());
                EXPECT_GT(apart, 0.2 * mm) << "lines " << k << " and " << i;
            }
        }
        EXPECT_EQ(downs, c.Columns + 1);
        EXPECT_GE(acrosses, c.Rows + 1);
    }
}

// A sheet of library pictures, converted through the list's command: the page's stored picture
// (its thumbnail and its print when it has no objects) shows each picture in the place where
// the page holds it. Among them a picture that comes back, a drawing, a picture of another
// size than the symbol square and a broken file, which is reported once.
TEST_F(SheetToPagesTest, AConvertedSheetOfLibraryPicturesShowsEachPictureInItsPlace)
{
    const TPictureLibrary pictures;
    std::vector<QString> reported;
    const TPictureErrorHandler previous = SetPictureErrorHandler(
        [&reported](const QString& message) { reported.push_back(message); });
    const auto restore = qScopeGuard([&] { SetPictureErrorHandler(previous); });
    struct TPicture
    {
        QString File;
        QColor Colour; // invalid: no picture of its own, the item's white background
    };
    const std::vector<TPicture> library {
        { u"red.png"_s, QColor(220, 30, 30) },
        { u"green.png"_s, QColor(30, 170, 60) },
        { u"blue.svg"_s, QColor(40, 60, 210) },
        { u"yellow.png"_s, QColor(240, 220, 20) },
        { u"wide.png"_s, QColor(150, 40, 160) },
        // In the library, but its file is gone.
        { u"gone.png"_s, QColor() },
        { u"broken.png"_s, QColor() },
    };
    QStringList files;
    for (const TPicture& picture : library) {
        files.append(picture.File);
        const QString path = pictures.FilePath(picture.File);
        if (picture.File.endsWith(u".svg"_s)) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(
                QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='100' "
                               "height='100'><rect width='100' height='100' fill='%1'/></svg>")
                    .arg(picture.Colour.name())
                    .toUtf8());
        } else if (picture.File == u"broken.png"_s) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG but nothing after it");
        } else if (picture.Colour.isValid()) {
            QImage image(picture.File == u"wide.png"_s ? QSize(400, 150) : QSize(200, 200),
                QImage::Format_ARGB32);
            image.fill(picture.Colour);
            ASSERT_TRUE(image.save(path));
        }
    }
    pictures.Install(files);
    // Four columns by three rows; the red picture comes back at the end.
    const std::vector<int> items { 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 1 };
    auto sheet = MakeSheet(u"Pictures"_s, me.ID(), QString(), u"zora"_s);
    sheet->SetFullLoad(true);
    sheet->SetColumnCount(4);
    sheet->SetRowCount(3);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    for (std::size_t i = 0; i < items.size(); ++i)
        sheet->AddSemio(items[i], u"picture %1"_s.arg(i), u"0000000000"_s, QString(), true, false);
    sheet->SetVersion(DBVersionNew);
    sheet->Save(false);
    controller->Load();
    Select({ sheet->ID() });
    controller->DoConvertToFlexibleSheet();

    const auto made = StoredPages(u"Pictures"_s);
    ASSERT_EQ(made.size(), 1u);
    auto& page = dynamic_cast<TSemioPage&>(*made[0]);
    const TPageContent content = ContentOf(page);
    // An item whose picture the library no longer has is left out, as the sheet's print
    // leaves it out.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (library[items[i] - 1].File != u"gone.png"_s)
            shown.push_back(i);
    ASSERT_EQ(content.Semios.size(), shown.size());
    const QImage stored = page.PrintPNG().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(stored.size(), PageWorkspaceSize(pA4, poPortrait));
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::size_t i = shown[k];
        SCOPED_TRACE(
            testing::Message() << "item " << i << ", " << library[items[i] - 1].File.toStdString());
        EXPECT_EQ(content.Semios[k].first, u"picture %1"_s.arg(i));
        const QRectF box = content.Pictures[k];
        ASSERT_FALSE(box.isEmpty());
        const QColor expected = library[items[i] - 1].Colour.isValid()
            ? library[items[i] - 1].Colour
            : QColor(Qt::white);
        // Well inside the picture (the wide one stands in the middle of its square).
        for (const QPointF at : { box.center(), box.center() + QPointF(box.width() / 4, 0),
                 box.center() - QPointF(box.width() / 4, 0) }) {
            const QColor colour = stored.pixelColor(at.toPoint());
            EXPECT_LE(std::abs(colour.red() - expected.red())
                    + std::abs(colour.green() - expected.green())
                    + std::abs(colour.blue() - expected.blue()),
                24)
                << "at " << at.x() << ", " << at.y() << ": " << colour.name().toStdString();
        }
    }
    EXPECT_EQ(reported.size(), 1u);
}

// A sheet that shows a few library pictures many times, over the range users make (one item,
// one row, a full grid, names above, below and none, 8 to 200 pt, A4 and Letter, both
// orientations): its page renders each picture once for the items that show it alike, and every
// item of the page, and the page's stored picture, is exactly what the item rendered alone gives.
TEST_F(SheetToPagesTest, AConvertedPageOfRepeatedPicturesDrawsEachItemAsItDrawsAlone)
{
    const TPictureLibrary pictures;
    QStringList files;
    for (const auto& [file, colour] : { std::pair { u"red.png"_s, QColor(220, 30, 30) },
             std::pair { u"green.png"_s, QColor(30, 170, 60) },
             std::pair { u"wide.png"_s, QColor(150, 40, 160) } }) {
        QImage image(
            file == u"wide.png"_s ? QSize(300, 120) : QSize(200, 200), QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(pictures.FilePath(file)));
        files.append(file);
    }
    pictures.Install(files);
    struct TCase
    {
        TPaperType Paper;
        TPrinterOrientation Orientation;
        TPrintSemioNames Names;
        int Columns;
        int Rows;
        int Points;
    };
    const TCase cases[] = {
        { pA4, poPortrait, pnBelowSymbol, 1, 1, 48 },
        { pLetter, poLandscape, pnAboveSymbol, 5, 1, 8 },
        { pA4, poPortrait, pnNone, 4, 3, 16 },
        { pA4, poLandscape, pnBelowSymbol, 25, 25, 8 },
        { pLetter, poPortrait, pnAboveSymbol, 6, 4, 200 },
        { pLetter, poPortrait, pnBelowSymbol, 7, 9, 24 },
    };
    const QStringList names { u"apple"_s, u"brush teeth"_s, u"book and pencil"_s,
        u"put on your coat"_s, u"wash your hands before lunch"_s };
    const TPaperType chosen = PrinterSettingsInstance().PaperType();
    const auto restore = qScopeGuard([chosen] { PrinterSettingsInstance().SetPaperType(chosen); });
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << PaperTypeName(c.Paper).toStdString() << ", orientation " << int(c.Orientation)
            << ", names " << int(c.Names) << ", " << c.Columns << " x " << c.Rows << ", "
            << c.Points << " pt");
        PrinterSettingsInstance().SetPaperType(c.Paper);
        TSemioSheet sheet;
        sheet.SetFullLoad(true);
        sheet.SetOrientation(c.Orientation);
        sheet.SetColumnCount(c.Columns);
        sheet.SetRowCount(c.Rows);
        sheet.SetPrintSemioNames(c.Names);
        TFontData font = sheet.PrintSemioNameFont();
        font.Size = c.Points;
        sheet.SetPrintSemioNameFont(font);
        const int items = c.Columns * c.Rows;
        for (int i = 0; i < items; ++i)
            sheet.AddSemio(
                i % 3 + 1, names[i % names.size()], u"0000000000"_s, QString(), true, false);
        QElapsedTimer took;
        took.start();
        TPageDocument scratch;
        const auto pages = LaidOutSheetToSemioPages(sheet, scratch);
        ASSERT_FALSE(pages.empty());
        auto& page = dynamic_cast<TSemioPage&>(*pages[0]);
        EXPECT_EQ(page.PaperType(), int(c.Paper));

        // Rendered as every print renders a page: through the cache of rendered pictures.
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
        const TBitmap32 drawn = helper.RenderAtScale(1);
        EXPECT_LT(took.elapsed(), 60000);
        // The page's stored picture is the conversion's drawing of it; read back, the store has
        // settled its points on its grid, which moves an edge here and there by a pixel.
        const QImage stored = page.PrintPNG().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(stored.size(), drawn.Image().size());
        qint64 apart = 0;
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x) {
                const QRgb a = stored.pixel(x, y);
                const QRgb b = drawn.Image().pixel(x, y);
                apart += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                        + std::abs(qBlue(a) - qBlue(b))
                    > 24;
            }
        EXPECT_LT(apart, qint64(stored.width()) * stored.height() / 100);
        std::vector<TDrawObjectsSemio*> semios;
        for (int i = 0; i < helper.Layers().Count(); ++i)
            if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(&helper.Layers().Items(i));
                semio && !dynamic_cast<TDrawObjectsSemioEmpty*>(semio))
                semios.push_back(semio);
        ASSERT_FALSE(semios.empty());
        EXPECT_LE(int(semios.size()), items);
        std::vector<QImage> shared;
        std::set<const uchar*> distinct;
        for (TDrawObjectsSemio* semio : semios) {
            shared.push_back(semio->SemioBitmap().Image());
            distinct.insert(semio->SemioBitmap().Image().constBits());
        }
        // Items of one picture and one band share it: no more pictures than the sheet has
        // pictures times names (the band of a name in the band's own lines holds no letters).
        EXPECT_LE(distinct.size(), c.Names == pnNone ? 3u : 15u);
        // Each item rendered again on its own, without the cache.
        for (std::size_t i = 0; i < semios.size(); ++i) {
            SCOPED_TRACE(
                testing::Message() << "item " << i << ", " << semios[i]->Text().toStdString());
            semios[i]->Changed();
            const TBitmap32& alone = semios[i]->GetSemioBitmap();
            ASSERT_EQ(alone.Size(), shared[i].size());
            EXPECT_TRUE(alone.Image() == shared[i]);
        }
        EXPECT_EQ(helper.RenderAtScale(1).Image(), drawn.Image());
    }
}

// Grids and fonts far from the usual, with long names: the conversion and the page's drawing
// end at once, every semio stays on the page and above the next row, and every name stands
// inside its own semio's band.
TEST_F(SheetToPagesTest, AbsurdGridsFontsAndNamesConvertPromptlyAndStayInTheirPlaces)
{
    using TCase = TGridCase;
    const TCase cases[] = {
        { poPortrait, pnBelowSymbol, 25, 3, 8 },
        { poLandscape, pnAboveSymbol, 25, 1, 200 },
        { poPortrait, pnBelowSymbol, 1, 25, 200 },
        { poLandscape, pnBelowSymbol, 1, 1, 200 },
        { poPortrait, pnAboveSymbol, 7, 3, 72 },
    };
    const QString longWord = u"Donaudampfschifffahrtsgesellschaftskapitän"_s;
    for (const TCase& c : cases) {
        SCOPED_TRACE(Described(c));
        TSemioSheet sheet;
        (void)FillNamedGrid(sheet, c.Orientation, c.Names, c.Columns, c.Rows, c.Points);
        // A long word and a long sentence among the names.
        TSemioSheetItem word(*sheet.GetSemioSheetItem(0));
        word.Name = longWord;
        sheet.SetSemioSheetItem(0, word);
        sheet.SetTitle(u"A title far longer than any paper is wide, on and on and on and on"_s);
        sheet.SetPrintTitle(true);
        TPageDocument scratch;
        const auto pages = LaidOutSheetToSemioPages(sheet, scratch);
        ASSERT_FALSE(pages.empty());
        auto& page = dynamic_cast<TSemioPage&>(*pages[0]);
        const TPageContent content = ContentOf(page);
        ASSERT_FALSE(content.Semios.empty());
        const QRectF workspace(QPointF(0, 0), PageWorkspaceSize(pA4, c.Orientation));
        for (std::size_t i = 0; i < content.Semios.size(); ++i) {
            SCOPED_TRACE(i);
            const QRectF box = content.Semios[i].second;
            EXPECT_TRUE(workspace.adjusted(-1, -1, 1, 1).contains(box));
            const std::size_t below = i + std::size_t(c.Columns);
            if (below < content.Semios.size()) {
                EXPECT_LT(box.bottom(), content.Semios[below].second.top());
            }
        }
        // Each semio's picture holds its name inside its band, the long word whole.
        TSemioPageHelperImage helper;
        ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
        for (int i = 0; i < helper.Layers().Count(); ++i) {
            auto* semio = dynamic_cast<TDrawObjectsSemio*>(&helper.Layers().Items(i));
            if (!semio || dynamic_cast<TDrawObjectsSemioEmpty*>(semio))
                continue;
            (void)semio->GetSemioBitmap();
            // The semio drawn on its own at twice the page's size, and its band's pixels.
            constexpr double scale = 2;
            const QRectF box = semio->Location();
            const QRectF bandBox = semio->NameBandBox();
            ASSERT_FALSE(bandBox.isEmpty()) << semio->Text().toStdString();
            TBitmap32 alone(int(std::ceil(box.width() * scale)) + 1,
                int(std::ceil(box.height() * scale)) + 1, clTransparentWhite32);
            semio->DrawTo(alone, box.topLeft(), scale);
            const QRect name
                = QRectF((bandBox.topLeft() - box.topLeft()) * scale, bandBox.size() * scale)
                      .toRect();
            const int ink = pagepixels::InkHeight(alone.Image(), name);
            EXPECT_GT(ink, 0) << semio->Text().toStdString();
            EXPECT_LE(ink, name.height()) << semio->Text().toStdString();
        }
        const TBitmap32 drawn = helper.RenderAtScale(0.5);
        EXPECT_FALSE(drawn.Empty());
    }
}

TEST_F(SheetToPagesTest, ASheetOnAPageTemplateIsPouredIntoItsPlaces)
{
    const TGuoidString sheet = StoreSheet(u"Zoo"_s, 8, AddPageTemplate());
    controller->Load();
    Select({ sheet });
    controller->DoConvertToFlexibleSheet();

    // Six places: six items, then two on the second page, in the places' order.
    const auto made = StoredPages(u"Zoo"_s);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->Title(), u"Zoo - (Copy page 1)"_s);
    EXPECT_EQ(made[1]->Title(), u"Zoo - (Copy page 2)"_s);
    const TPageContent one = ContentOf(dynamic_cast<TSemioPage&>(*made[0]));
    const TPageContent two = ContentOf(dynamic_cast<TSemioPage&>(*made[1]));
    ASSERT_EQ(one.Semios.size(), 6u);
    ASSERT_EQ(two.Semios.size(), 2u);
    EXPECT_EQ(one.Semios[0].first, u"text 0"_s);
    EXPECT_EQ(one.Semios[0].second, QRectF(100, 200, 200, 200));
    EXPECT_EQ(one.Semios[5].second, QRectF(600, 500, 200, 200));
    EXPECT_EQ(two.Semios[1].first, u"text 7"_s);
    EXPECT_EQ(two.Semios[1].second, QRectF(350, 200, 200, 200));
    EXPECT_EQ(made[0]->USERID(), me.ID());
}

TEST_F(SheetToPagesTest, WithoutDatabaseSavingThePagesWaitForTheUsersSave)
{
    // Sheets kept in files: a new page has no file yet, so it is listed changed, not stored.
    SheetServices().AllowDatabaseSave = [] { return false; };
    auto sheet = MakeSheet(u"Plan"_s, me.ID());
    sheet->SetFullLoad(true);
    sheet->SetVersion(DBVersionFileOnly);
    sheet->AddSemio(SEMIONR_TEXT, u"text 0"_s, u"0000000000"_s, QString(), true, false);
    const TGuoidString id = sheet->ID();
    list->LoadBegin();
    list->AddSheet(std::move(sheet));
    list->LoadEnd();
    Select({ id });
    controller->DoConvertToFlexibleSheet();

    QList<TSheetBase*> selected;
    list->FillSheetList(selected, true, false);
    ASSERT_EQ(selected.size(), 1);
    TSheetBase& page = *selected.front();
    EXPECT_EQ(page.Title(), u"Plan - (Copy page 1)"_s);
    EXPECT_EQ(page.Version(), DBVersionFileOnly);
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(StoredPages(u"Plan"_s).empty());
}

TEST(HelpGuides, TheEnglishGuideStandsInForAMissingTranslation)
{
    QTemporaryDir folder;
    const auto write = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 x}");
    };
    write(u"Network Installation.rtf"_s);
    write(u"Netzwerk Installation.rtf"_s);
    const QString english = folder.filePath(u"Network Installation.rtf"_s);
    EXPECT_EQ(
        GuideFile(folder.path(), u"Netzwerk Installation.rtf"_s, u"Network Installation.rtf"_s),
        folder.filePath(u"Netzwerk Installation.rtf"_s));
    // Missing, or a translated name that points elsewhere: the English guide.
    EXPECT_EQ(GuideFile(folder.path(), u"Réseau.rtf"_s, u"Network Installation.rtf"_s), english);
    EXPECT_EQ(
        GuideFile(folder.path(), u"../Network Installation.rtf"_s, u"Network Installation.rtf"_s),
        english);
    EXPECT_EQ(NetworkGuideFile(folder.path()), english);
}

TEST(HelpGuides, TheGuidesAreInstalledWithTheProgram)
{
    // The files the program shows, as the build copies them beside it.
    const QDir sources(QStringLiteral(ORDANIX_SOURCE_DIR "/resources"));
    EXPECT_TRUE(QFile::exists(NetworkGuideFile(sources.path())));
    EXPECT_TRUE(QFile::exists(PortableGuideFile(sources.filePath(u"locale"_s))));
}

TEST(HelpPages, ATranslationMayChangeThePathButNeverTheSite)
{
    const QString site = u"https://www.ordanix.org/"_s;
    EXPECT_EQ(
        MakerPageAddress(site, u"/nl/faqs/"_s, u"/faqs/"_s), u"https://www.ordanix.org/nl/faqs/"_s);
    for (const QString& translated : { u"https://evil.example/faqs/"_s, u"//evil.example/"_s,
             u"/../../etc/"_s, u"/a?b=c"_s, u"faqs/"_s, u"/user@evil/"_s })
        EXPECT_EQ(
            MakerPageAddress(site, translated, u"/faqs/"_s), u"https://www.ordanix.org/faqs/"_s)
            << translated.toStdString();
    // Only a configured https site is opened.
    EXPECT_TRUE(MakerPageAddress(u"http://www.ordanix.org"_s, u"/faqs/"_s, u"/faqs/"_s).isEmpty());
    EXPECT_TRUE(MakerPageAddress(u"file:///etc"_s, u"/faqs/"_s, u"/faqs/"_s).isEmpty());
}

namespace {

// A clock that moves on by a step each time it is read, as a long conversion's clock does.
class TSteppingClock : public IClock
{
public:
    explicit TSteppingClock(quint64 stepMs)
        : FStepMs(stepMs)
    { }
    [[nodiscard]] quint64 NowMs() const override { return FNowMs += FStepMs; }
    void WaitFor(quint64 ms, const std::function<bool()>&) override { FNowMs += ms; }

private:
    quint64 FStepMs;
    mutable quint64 FNowMs = 0;
};

// What the progress window was told, in order.
class TFeedbackLog : public ISyncFeedback
{
public:
    explicit TFeedbackLog(QStringList& log)
        : FLog(log)
    { }
    void SyncFeedbackStart(const QString& message, int maximum) override
    {
        FLog.append(u"start %1 of %2"_s.arg(message).arg(maximum));
    }
    void SyncFeedbackPosition(int position) override { FLog.append(QString::number(position)); }
    void SyncFeedbackEnd() override { FLog.append(u"end"_s); }

private:
    QStringList& FLog;
};

} // namespace

// A conversion that takes longer than a second shows how many of the sheet's items are placed,
// up to the last, and closes its window at the end; a quicker one shows nothing.
TEST_F(SheetToPagesTest, ALongConversionShowsItsProgressAQuickOneNothing)
{
    struct TCase
    {
        const char* Name;
        quint64 StepMs; // how far the clock moves each time it is read
        bool Shown;
    };
    const TCase cases[] = {
        { "quick", 0, false },
        { "long", 300, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGuoidString sheet = StoreSheet(u"Week %1"_s.arg(c.Name), 10);
        controller->Load();
        Select({ sheet });
        QStringList log;
        controller->Environment().Clock = std::make_shared<TSteppingClock>(c.StepMs);
        controller->Environment().NewFeedbackWindow
            = [&log] { return std::make_unique<TFeedbackLog>(log); };
        controller->DoConvertToFlexibleSheet();

        ASSERT_EQ(StoredPages(u"Week %1"_s.arg(c.Name)).size(), 2u);
        if (!c.Shown) {
            EXPECT_TRUE(log.isEmpty()) << log.join(u", "_s).toStdString();
            continue;
        }
        // Shown from the first item after a second, then at every item up to the tenth.
        ASSERT_GE(log.size(), 3) << log.join(u", "_s).toStdString();
        EXPECT_EQ(log.front(), u"start Converting \"Week long\" to semio pages. of 10"_s);
        EXPECT_EQ(log.back(), u"end"_s);
        QList<int> positions;
        for (const QString& entry : log.mid(1, log.size() - 2))
            positions.append(entry.toInt());
        EXPECT_EQ(positions.back(), 10);
        EXPECT_LT(positions.size(), 10) << "shown before a second had passed";
        for (qsizetype i = 1; i < positions.size(); ++i)
            EXPECT_EQ(positions[i], positions[i - 1] + 1);
    }
}
