/*
 * Tests the window that builds a semio package, going through one working session in order: choose
 * a symbol set, clear the package, find new pictures, edit names and categories, and save. The
 * fixture provides a folder of pictures and a list that already knows one of them. Later checks
 * build on the state left by earlier steps, so the order of the steps matters.
 */
#include "source/symbols/ui/UfrmCreateSemiopackage.h"

#include "source/symbols/USemios.h"
#include "tests/symbols/ImportFixtures.h"
#include "tests/symbols/PictureFixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PackageBuilderWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context is shared by the whole program. It is copied here and put back in TearDown,
        // so that the temporary folder does not stay set for later tests.
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = Path(u"png"_s);
        TSemios list;
        // Because one.png is already listed, only new/a.png and new/b.png count as new, hence the
        // "2 new semios found" below.
        list.AddSemio(0, u"one"_s, u"one.png"_s, true, 0);
        SaveSemioList(list, Path(u"SemioList.txt"_s), u"1.0.0.3"_s);
        for (const char* file : { "one.png", "new/a.png", "new/b.png" })
            fixtures::WritePicture(Path(u"png/"_s + QString::fromLatin1(file)));
    }
    void TearDown() override { SemioCatalogueContext() = FSavedContext; }
    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }

    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
    fixtures::TMemoryTextStore FStore;
};

} // namespace

TEST_F(PackageBuilderWindowTest, FindEditAndSave)
{
    TfrmCreateSemiopackage form(&FStore, Path(u"SemioList.txt"_s), Path(u"png"_s));
    QStringList messages;
    form.Message = [&messages](const QString& text) { messages << text; };
    form.show();
    EXPECT_EQ(form.CountLabel()->text(), u"Count: 1");
    // Nothing to edit or store before a package is opened or cleared.
    EXPECT_FALSE(form.findChild<QPushButton*>(u"btnSave"_s)->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>(u"btnFindNewSemios"_s)->isEnabled());
    const int set64 = form.SymbolSetBox()->findData(64);
    ASSERT_GE(set64, 0);
    form.SymbolSetBox()->setCurrentIndex(set64);
    EXPECT_TRUE(form.findChild<QPushButton*>(u"btnFindNewSemios"_s)->isEnabled());

    form.ClearPackage();
    EXPECT_EQ(form.VersionEdit(0)->text(), u"1");
    EXPECT_EQ(form.VersionEdit(3)->text(), u"0");
    form.FindNewSemios();
    EXPECT_EQ(messages, QStringList({ u"2 new semios found, 2 added to package"_s }));
    ASSERT_EQ(form.List()->count(), 2);
    // Names are relative to the picture folder and use a backslash, although the file was written
    // with a forward slash.
    EXPECT_EQ(form.List()->item(0)->text(), u"new\\a.png");

    form.SelectRow(0);
    // A found semio starts with the symbol set's name as its category; SetCategory later appends
    // ",Fruit" to it.
    EXPECT_EQ(form.CategoriesEdit()->text(), form.SymbolSetBox()->itemText(set64));
    form.NameEdit()->setText(u"apple"_s);
    form.CopyNameToAllLanguages();
    form.SelectRow(1);
    // Read after moving to row 1, so the name of row 0 must have reached the builder and not just
    // the edit box.
    EXPECT_EQ(form.Builder().Name(0, u"en"_s), u"apple");

    form.List()->item(0)->setSelected(true);
    form.List()->item(1)->setSelected(true);
    // Replaces the input dialog. It accepts every question but gives a value only to the one
    // titled "Set Category".
    form.InputQuery = [](const QString& title, const QString&, QString& value) {
        value = title == u"Set Category" ? u"Fruit"_s : QString();
        return true;
    };
    form.SetCategory();
    EXPECT_TRUE(form.Builder().Categories(1, u"en"_s).endsWith(u",Fruit"_s));

    form.SavePackage();
    EXPECT_EQ(form.VersionEdit(3)->text(), u"1");
    form.SavePackage();
    EXPECT_EQ(form.Builder().Package().GetPackageVersion(), u"1.0.0.2");
    EXPECT_TRUE(FStore.Values.count({ u"SemioPackageFile"_s, false }));

    // Typing a version part changes the package's version.
    form.VersionEdit(1)->setText(u"4"_s);
    EXPECT_EQ(form.Builder().Package().GetPackageVersion(), u"1.4.0.2");
}
