// The custom semio manager on a real database: the list with owners and preselection, the
// buttons' rules, deleting after the question, and export and import through the window with
// the conflict dialog.

#include "source/symbols/ui/UfrmManageCustomSemios.h"

#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/symbols/UCustomSemios.h"
#include "tests/db/DBTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbtest::TTempDatabase;

// Two users, one of them logged in, and a temporary database that each test fills anew. Records go
// in through FStorage, the same storage the form is given, while FList is the list the form works
// on; StoredCount can therefore check the database apart from what the form holds in memory.
class ManageCustomSemiosWindowTest : public ::testing::Test
{
protected:
    // The member initialisers have built FTemp and FStorage before this body runs, so users can be
    // added here.
    ManageCustomSemiosWindowTest()
    {
        FMe = AddUser(u"ME"_s);
        FOther = AddUser(u"OT"_s);
        LogIn(*FMe);
    }
    ~ManageCustomSemiosWindowTest() override
    {
        // The login was given a pointer to FMe, and members are destroyed after this body; it is
        // cleared while the user still exists.
        SetLoggedinUser(nullptr);
        // The creator services are shared by the program, and a test's handlers capture its local
        // variables by reference, so they must not stay installed after it.
        CustomSemioCreatorServices() = {};
    }

    // The caller owns the returned user and must keep it for as long as it is logged in.
    std::unique_ptr<TOXUserInfo> AddUser(const QString& initials)
    {
        auto user
            = std::make_unique<TOXUserInfo>(initials, initials, QString(), 0, 0, DefaultUserRights);
        FTemp.DB().UsersAdd(*user);
        return user;
    }
    void LogIn(TOXUserInfo& user)
    {
        // Logs out first, so a change of user passes through the state with nobody logged in.
        SetLoggedinUser(nullptr);
        SetLoggedinUser(&user);
    }

    // Saves a complete semio for the owner and returns its new ID, by which a test finds the
    // record again in a reloaded list. The page bytes are the drawing that the import test
    // compares, and the small blue picture gives the image label something to show.
    TGuoidString Stored(const QString& name, const TOXUserInfo& owner, const QByteArray& page)
    {
        TCustomSemio semio;
        semio.SetID(TGuoidFactory::NewGuoidString());
        semio.SetSemioName(name);
        semio.SetUSERID(owner.ID());
        semio.SetSemioCategories(u"animals"_s);
        semio.PageMem() = page;
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        semio.SemioPNG() = picture;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns an ID. The flag is true for a new record; the import
        // test passes false when it saves an existing one again.
        EXPECT_TRUE(semio.Save(*FStorage, true));
        return semio.ID();
    }

    // Selects exactly the rows with these names.
    static void Select(TfrmManageCustomSemios& form, const QStringList& names)
    {
        // Starts from an empty selection, so an empty list of names leaves nothing selected. Rows
        // match by the name in column 0, so two semios of one name would both be taken.
        form.List()->clearSelection();
        for (int i = 0; i < form.List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = form.List()->topLevelItem(i);
            if (names.contains(row->text(0)))
                row->setSelected(true);
        }
    }

    // Gives the texts in the order shown, so a comparison checks the sorting as well as the
    // contents.
    static QStringList Column(const TfrmManageCustomSemios& form, int column)
    {
        QStringList texts;
        for (int i = 0; i < form.List()->topLevelItemCount(); ++i)
            texts << form.List()->topLevelItem(i)->text(column);
        return texts;
    }

    // Reads into a fresh list, so an entry removed from FList alone does not pass for a deleted
    // record.
    int StoredCount()
    {
        TCustomSemios list;
        list.Reload(*FStorage);
        return list.Count();
    }

    // FTemp must stay above FStorage, whose initialiser uses its database: members are built in
    // this order and destroyed in reverse.
    TTempDatabase FTemp;
    std::unique_ptr<TDB_Storage> FStorage = NewCustomSemioStorage(FTemp.DB());
    std::unique_ptr<TOXUserInfo> FMe;
    std::unique_ptr<TOXUserInfo> FOther;
    TCustomSemios FList;
    QTemporaryDir FDir;
};

} // namespace

TEST_F(ManageCustomSemiosWindowTest, ListsEverySemioWithItsOwnerAndSelectsThePreselectedOne)
{
    Stored(u"semio 10"_s, *FMe, "a");
    const TGuoidString two = Stored(u"semio 2"_s, *FOther, "b");
    Stored(u"apple"_s, *FMe, "c");

    TfrmManageCustomSemios form(*FStorage, FList);
    // Set before FillList, which chooses the current row while it fills.
    form.SetPreSelectSemio(two);
    form.FillList();
    // Names in natural order: "semio 2" before "semio 10".
    EXPECT_EQ(Column(form, 0), QStringList({ u"apple"_s, u"semio 2"_s, u"semio 10"_s }));
    EXPECT_EQ(Column(form, 1), QStringList({ u"ME"_s, u"OT"_s, u"ME"_s }));
    ASSERT_NE(form.CurrentSemio(), nullptr);
    EXPECT_EQ(form.CurrentSemio()->ID(), two);
    EXPECT_EQ(form.NameLabel()->text(), u"semio 2");
    EXPECT_FALSE(form.Image()->pixmap().isNull());
    ASSERT_EQ(form.Categories()->count(), 1);

    // Owners in ascending order are ME, ME, OT, so the other user's row moves from the middle to
    // the end.
    form.SortByColumn(1);
    EXPECT_EQ(form.SortColumnIndex(), 1);
    EXPECT_EQ(Column(form, 1).last(), u"OT");

    // Without a preselection the first row is current.
    form.SetPreSelectSemio(EmptyGuoid);
    form.FillList();
    EXPECT_EQ(form.NameLabel()->text(), Column(form, 0).first());
}

TEST_F(ManageCustomSemiosWindowTest, ButtonsFollowTheSelectionTheOwnersAndTheCreator)
{
    Stored(u"mine"_s, *FMe, "a");
    Stored(u"theirs"_s, *FOther, "b");
    TfrmManageCustomSemios form(*FStorage, FList);
    form.FillList();

    // No semio creator installed: nothing can be opened, added or copied.
    EXPECT_FALSE(form.AddButton()->isEnabled());
    EXPECT_FALSE(form.EditButton()->isEnabled());
    EXPECT_FALSE(form.CopyButton()->isEnabled());

    std::vector<QString> opened;
    // A null source is recorded as "new" and any other by its name, so adding and copying leave
    // different entries.
    CustomSemioCreatorServices().NewCustomSemio
        = [&](TCustomSemio* source) { opened.push_back(source ? source->SemioName() : u"new"_s); };
    CustomSemioCreatorServices().EditCustomSemio
        = [&](TCustomSemio& semio) { opened.push_back(u"edit "_s + semio.SemioName()); };

    // The buttons are checked after a new selection, which makes the form work out their state
    // with the callbacks now in place.
    Select(form, { u"mine"_s });
    EXPECT_TRUE(form.EditButton()->isEnabled());
    EXPECT_TRUE(form.DeleteButton()->isEnabled());
    EXPECT_TRUE(form.CopyButton()->isEnabled());
    // Two rows rule out editing. Deleting several own semios is possible, as the deleting test
    // shows, so it is the row owned by OT that disables that button; export asks for neither
    // ownership nor a single row.
    Select(form, { u"mine"_s, u"theirs"_s });
    EXPECT_FALSE(form.EditButton()->isEnabled());
    EXPECT_FALSE(form.DeleteButton()->isEnabled());
    EXPECT_TRUE(form.ExportButton()->isEnabled());
    Select(form, {});
    EXPECT_FALSE(form.ExportButton()->isEnabled());
    EXPECT_FALSE(form.DeleteButton()->isEnabled());

    Select(form, { u"theirs"_s });
    form.EditButton()->click();
    form.AddButton()->click();
    EXPECT_EQ(opened, std::vector<QString>({ u"edit theirs"_s, u"new"_s }));
}

TEST_F(ManageCustomSemiosWindowTest, DeletingAsksAndRemovesRowRecordAndListEntry)
{
    Stored(u"one"_s, *FMe, "a");
    Stored(u"two"_s, *FMe, "b");
    TfrmManageCustomSemios form(*FStorage, FList);
    form.FillList();
    Select(form, { u"one"_s, u"two"_s });

    QString asked;
    bool yes = false;
    // The variables are captured by reference: setting yes later turns the same runner's answer
    // from No to Yes, and asked holds the latest question.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        asked = dialog.findChild<QLabel*>(u"Message"_s)->text();
        dialog.findChild<QPushButton*>(yes ? u"Yes"_s : u"No"_s)->click();
    }));
    form.DeleteButton()->click();
    // Two rows give the question in the plural without names; a single row is named.
    EXPECT_EQ(asked, u"Are you sure you want to delete selected semios");
    EXPECT_EQ(StoredCount(), 2);

    Select(form, { u"two"_s });
    yes = true;
    form.DeleteButton()->click();
    EXPECT_EQ(asked, u"Are you sure you want to delete semio two");
    EXPECT_EQ(Column(form, 0), QStringList({ u"one"_s }));
    EXPECT_EQ(FList.Count(), 1);
    EXPECT_EQ(StoredCount(), 1);
}

TEST_F(ManageCustomSemiosWindowTest, ExportAndImportThroughTheWindow)
{
    const TGuoidString id = Stored(u"sun"_s, *FMe, "page");
    TfrmManageCustomSemios form(*FStorage, FList);
    QStringList messages;
    form.Message = [&](const QString& text) { messages << text; };
    form.FillList();
    Select(form, { u"sun"_s });

    // A cancelled save dialog writes and says nothing.
    form.ChooseExportFile = [] { return QString(); };
    form.ExportButton()->click();
    EXPECT_TRUE(messages.isEmpty());

    const QString file = FDir.filePath(u"sun.oxsemio"_s);
    form.ChooseExportFile = [&] { return file; };
    form.ExportButton()->click();
    EXPECT_EQ(messages, QStringList({ u"Export ready"_s }));

    // Importing what this database exported changes nothing.
    form.ChooseImportFile = [&] { return file; };
    form.ImportButton()->click();
    EXPECT_EQ(messages.last(), u"Nothing imported");

    // After the semio was redrawn here, the import's older drawing is a conflict: the user
    // takes the import in the conflict dialog, labelled for importing.
    FList.GetById(id)->PageMem() = "redrawn";
    // PageMem was changed in place through a reference, so the semio is marked as changed by hand
    // before it is saved over its record.
    FList.GetById(id)->SetChanged(true);
    ASSERT_TRUE(FList.GetById(id)->Save(*FStorage, false));
    QString left;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        left = dialog.findChild<QLabel*>(u"lblSourceName"_s)->text();
        // The source side of this dialog is the existing semio, so taking the destination means
        // taking the import.
        dialog.findChild<QPushButton*>(u"btnUseDestination"_s)->click();
    }));
    form.ImportButton()->click();
    EXPECT_EQ(left, u"Existing");
    EXPECT_EQ(messages.last(), u"Import ready");
    TCustomSemios stored;
    stored.Reload(*FStorage);
    // Comes before PageMem is read, so the comparison does not depend on how much of a semio
    // Reload brings.
    stored.GetById(id)->CheckFullLoad(*FStorage);
    EXPECT_EQ(stored.GetById(id)->PageMem(), QByteArray("page"));
    EXPECT_EQ(Column(form, 0), QStringList({ u"sun"_s }));
}
