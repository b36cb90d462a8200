/*
 * Exercises the window that manages a user's own semios, from picking a folder of pictures to
 * storing them as a package. Folder choice and messages go through callbacks, while confirmations
 * are answered by scripted dialog runners. Tests compare the visible list with the form's model,
 * and after StorePackage they also look at the text store, the semios and the keywords. Six small
 * pictures in a temporary folder are the common starting point.
 */
#include "source/symbols/ui/UfrmUserSemios.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "tests/symbols/ImportFixtures.h"
#include "tests/symbols/PictureFixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UserSemiosWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SemioCatalogueContext() gives access to one object that outlives the test, so a copy is
        // kept here and assigned back in TearDown.
        FSavedContext = SemioCatalogueContext();
        for (int i = 1; i <= 6; ++i)
            fixtures::WritePicture(Path(u"pics/%1.png"_s.arg(i)));
        FContext.Semios = &FSemios;
        FContext.Store = &FStore;
        FContext.KeyWords = &FKeyWords;
        FContext.UserSemioDir = Path(u"User Semios"_s);
        FContext.AdminSemioDir = Path(u"library"_s);
    }
    void TearDown() override { SemioCatalogueContext() = FSavedContext; }

    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }

    // The folder is captured by value, so the callback stays valid after the argument is gone. A
    // test can assign ChooseFolder again to pick another folder.
    void Prepare(TfrmUserSemios& form, const QString& folder)
    {
        form.ChooseFolder = [folder] { return folder; };
        form.Message = [this](const QString& text) { Messages << text; };
    }

    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
    TSemios FSemios;
    // An in-memory store lets the tests see whether a package was written by looking up its key in
    // Values.
    fixtures::TMemoryTextStore FStore;
    TKeyWords FKeyWords;
    TUserSemiosContext FContext;
    QStringList Messages;
};

// List rows may show full paths inside the temporary folder, so the bare file name is taken to
// make them comparable.
QStringList Rows(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << QFileInfo(list.item(i)->text()).fileName();
    return rows;
}

} // namespace

TEST_F(UserSemiosWindowTest, AddEditAndStore)
{
    TfrmUserSemios form(FContext, false);
    Prepare(form, Path(u"pics"_s));
    EXPECT_EQ(form.windowTitle(), u"User Semios");
    ASSERT_EQ(form.CategoryGroupBox()->count(), 10);
    EXPECT_EQ(form.CategoryGroupBox()->itemText(0), _("<No Category groep>"));

    form.AddNewSemios();
    EXPECT_EQ(Messages, QStringList({ u"A total of 6 user semios, now 6 added to the list"_s }));
    EXPECT_EQ(form.List()->count(), 6);
    EXPECT_EQ(form.CountLabel()->text(), u"Number of user Semios: 6");
    // The same folder again finds 6 pictures but adds 0, because those already listed are skipped.
    form.AddNewSemios();
    EXPECT_EQ(Messages.last(), u"A total of 6 user semios, now 0 added to the list");

    // The edits of a row are written back when another row is chosen.
    form.SelectRow(0);
    EXPECT_TRUE(form.NameEdit()->isEnabled());
    form.NameEdit()->setText(u"One"_s);
    form.CategoriesMemo()->setPlainText(u"Numbers\nSmall"_s);
    // Moving to row 1 is what commits the edits of row 0. The model is read after the move for
    // that reason.
    form.SelectRow(1);
    EXPECT_EQ(form.Model().Name(0), u"One");
    EXPECT_EQ(form.Model().Categories(0), QStringList({ u"Numbers"_s, u"Small"_s }));
    form.SelectRow(0);
    EXPECT_EQ(form.NameEdit()->text(), u"One");

    ASSERT_TRUE(form.StorePackage());
    EXPECT_TRUE(FStore.Values.count({ u"SemioPackageUser"_s, false }));
    // Storing also feeds the loaded semios and keywords: the new title can be found, and "Numbers"
    // leads to one semio.
    EXPECT_GE(FSemios.IndexOfTitle(u"One"_s), 0);
    EXPECT_EQ(FKeyWords.FindValues(u"Numbers"_s)->GetCount(), 1);
}

TEST_F(UserSemiosWindowTest, DeletingRowsTwoAndFive)
{
    TfrmUserSemios form(FContext, false);
    Prepare(form, Path(u"pics"_s));
    form.AddNewSemios();
    // Indexes 1 and 4 are 2.png and 5.png. Taking out index 1 first would move 5.png to index 3,
    // so a deletion that ignored the shift would remove 6.png instead.
    form.List()->item(1)->setSelected(true);
    form.List()->item(4)->setSelected(true);
    {
        // The block ends this runner before the Yes runner is installed. The rows are not selected
        // again, so the selection has to survive a No.
        TScopedDialogRunner no(ScriptedDialogRunner([](QDialog& dialog) { dialog.done(mrNo); }));
        form.DeleteSelected();
    }
    EXPECT_EQ(form.List()->count(), 6);
    // This runner lasts to the end of the test and so also answers Yes for DeleteAll, should it
    // ask.
    TScopedDialogRunner yes(ScriptedDialogRunner([](QDialog& dialog) { dialog.done(mrYes); }));
    form.DeleteSelected();
    EXPECT_EQ(Rows(*form.List()), QStringList({ u"1.png"_s, u"3.png"_s, u"4.png"_s, u"6.png"_s }));
    EXPECT_EQ(form.Model().Count(), 4);
    EXPECT_EQ(form.CountLabel()->text(), u"Number of user Semios: 4");
    form.DeleteAll();
    EXPECT_EQ(form.List()->count(), 0);
}

TEST_F(UserSemiosWindowTest, LibraryFolderAndUnreadablePictures)
{
    TfrmUserSemios form(FContext, false);
    // The chosen path equals AdminSemioDir, and it is refused with a message before anything
    // reaches the list.
    Prepare(form, Path(u"library"_s));
    form.AddNewSemios();
    EXPECT_EQ(Messages,
        QStringList({ u"Those semios are already managed by Ordanix, please put your own semios "
                      u"in another folder."_s }));
    EXPECT_EQ(form.List()->count(), 0);

    // The name ends in .png but the bytes are no image, so StorePackage reports it while the six
    // real pictures go unmentioned.
    fixtures::WriteBytes(Path(u"pics/7.png"_s), "not a picture");
    form.ChooseFolder = [this] { return Path(u"pics"_s); };
    form.AddNewSemios();
    QString listed;
    {
        // The errors are listed; anything but Yes keeps the window open and stores nothing.
        TScopedDialogRunner no(ScriptedDialogRunner([&listed](QDialog& dialog) {
            listed = dialog.findChild<QTextEdit*>(u"mmoMessage"_s)->toPlainText();
            dialog.done(mrNo);
        }));
        EXPECT_FALSE(form.StorePackage());
    }
    EXPECT_TRUE(listed.contains(u"7.png"_s));
    EXPECT_FALSE(listed.contains(u"6.png"_s));
    EXPECT_FALSE(FStore.Values.count({ u"SemioPackageUser"_s, false }));
    // The same unreadable picture is still listed, but Yes accepts the errors and the package is
    // written.
    TScopedDialogRunner yes(ScriptedDialogRunner([](QDialog& dialog) { dialog.done(mrYes); }));
    EXPECT_TRUE(form.StorePackage());
    EXPECT_TRUE(FStore.Values.count({ u"SemioPackageUser"_s, false }));
}

TEST_F(UserSemiosWindowTest, SetAndRemoveCategoryOnTheSelection)
{
    FContext.Developer = true; // network mode takes a local folder
    TfrmUserSemios network(FContext, true);
    EXPECT_EQ(network.windowTitle(), u"Network Semios");
    Prepare(network, Path(u"pics"_s));
    network.AddNewSemios();
    // Returning true stands for a confirmed choice, and the name travels back through the
    // reference parameter.
    network.ChooseNewCategory = [](QString& category) {
        category = u"Toys"_s;
        return true;
    };
    // Rows 0 and 2 are selected and row 1 is left out, which shows that the category goes to the
    // selection alone.
    network.List()->item(0)->setSelected(true);
    network.List()->item(2)->setSelected(true);
    network.SetCategory();
    EXPECT_EQ(network.Model().Categories(0), QStringList({ u"Toys"_s }));
    EXPECT_TRUE(network.Model().Categories(1).isEmpty());
    TScopedDialogRunner choose(ScriptedDialogRunner([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(u"lbItems"_s);
        ASSERT_NE(list, nullptr);
        // Both selected rows have "Toys", yet it is offered once. A failed ASSERT in here leaves
        // the lambda, not the test.
        ASSERT_EQ(list->count(), 1);
        list->item(0)->setSelected(true);
        dialog.done(mrOk);
    }));
    network.RemoveCategory();
    EXPECT_TRUE(network.Model().Categories(0).isEmpty());
    EXPECT_TRUE(network.Model().Categories(2).isEmpty());
}
