/*
 * Drives the form that manages layout templates on a temporary database. The name prompt, the
 * editor, the wizard and the file chooser are callbacks, so the tests give the user's answers and
 * count the questions. Actions work on the selected rows, which the tests find by guid. Results
 * are checked in the in-memory list and also loaded from storage, so a change that was never saved
 * is noticed.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateManage.h"

#include "source/editforms/templates/UMatrixLayoutTemplate.h"
#include "source/db/UDB_Storage.h"
#include "source/sheets/layout/ULayoutTemplateDBRecord.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/db/DBTestSupport.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

class LayoutTemplateManageTest : public templatetest::TemplateToolsTest
{
protected:
    void SetUp() override
    {
        templatetest::TemplateToolsTest::SetUp();
        // The record types are registered before the form is built on Storage; the second database
        // of the export test keeps the same order.
        RegisterLayoutTemplateRecords(Storage);
        // A failure here leaves Form null, but googletest then skips the test body, so no test
        // uses it.
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmLayoutTemplateManage>(Storage, List);
        // Records each name offered and answers from Names. An empty Names means that the user
        // cancels, so a test that sets no names refuses every prompt.
        Form->SetNamePrompt([this](QString& name) {
            Prompts.append(name);
            if (Names.isEmpty())
                return false;
            name = Names.takeFirst();
            return true;
        });
        Form->SetEditorRunner([](TLayoutTemplate&) { return true; });
    }

    // Rows are looked up by the guid kept in the first column's user data, because positions can
    // change when the form reloads its list. Gives -1 when the template is not listed.
    int Row(const QString& guid) const
    {
        QTreeWidget& list = Form->List();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->data(0, Qt::UserRole).toString() == guid)
                return i;
        return -1;
    }
    // Leaves exactly this row selected. The guid must be listed: for row -1 topLevelItem gives
    // null, which is dereferenced here.
    void Select(const QString& guid)
    {
        Form->List().clearSelection();
        Form->List().topLevelItem(Row(guid))->setSelected(true);
    }
    std::vector<QString> StoredNames()
    {
        std::vector<QString> names;
        for (const auto& t : LoadStoredLayoutTemplates(Storage, RootGuoid))
            names.push_back(t->DisplayName());
        // Sorted, so that comparisons do not depend on the order in which the templates are
        // loaded.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order, so the form goes before the List and Storage it was
    // built on, and Storage before the database. Keep the order of these declarations.
    dbtest::TTempDatabase Db;
    TDB_Storage Storage { Db.DB() };
    TLayoutTemplates List;
    QTemporaryDir Dir;
    std::unique_ptr<TfrmLayoutTemplateManage> Form;
    QStringList Prompts;
    QStringList Names;
};

} // namespace

TEST_F(LayoutTemplateManageTest, ButtonsFollowTheSelection)
{
    const auto listed = List.TemplateList();
    // The result is dereferenced without a check, so the list must hold at least one template
    // whose Original is true.
    const TLayoutTemplate& builtIn = *std::find_if(listed.begin(), listed.end(), [](const auto& e) {
        return e.second->Original();
    })->second;
    ASSERT_EQ(Form->List().topLevelItemCount(), List.TemplateCount());
    EXPECT_EQ(Form->List().topLevelItem(Row(builtIn.Guid()))->text(1), u"Yes"_s);
    Select(builtIn.Guid());
    EXPECT_TRUE(Form->findChild<QPushButton*>(u"btnCopy"_s)->isEnabled());
    EXPECT_FALSE(Form->findChild<QPushButton*>(u"btnEdit"_s)->isEnabled());
    EXPECT_FALSE(Form->findChild<QPushButton*>(u"btnDelete"_s)->isEnabled());
    EXPECT_TRUE(Form->findChild<QPushButton*>(u"btnExport"_s)->isEnabled());
    // Adds a second row to the selection instead of replacing it; with two templates selected
    // there is no single one to copy.
    Form->List().topLevelItem(Row(List.GetTemplate(1).Guid()))->setSelected(true);
    EXPECT_FALSE(Form->findChild<QPushButton*>(u"btnCopy"_s)->isEnabled());

    // Double-clicking a built-in template does nothing.
    int edits = 0;
    // The runner counts its calls, so a count of 0 shows that Edit turned back before opening the
    // editor.
    Form->SetEditorRunner([&](TLayoutTemplate&) { return ++edits > 0; });
    Select(builtIn.Guid());
    Form->Edit();
    EXPECT_EQ(edits, 0);
}

TEST_F(LayoutTemplateManageTest, CopiesNeedUniqueNames)
{
    // The form reloads the list: keep the built-in's id and name, not the object.
    const QString builtInGuid = List.GetTemplate(0).Guid();
    const QString builtInName = List.GetTemplate(0).DisplayName();
    Select(builtInGuid);
    Form->Copy();
    EXPECT_TRUE(Prompts.isEmpty()) << "a copy of a built-in keeps its name";
    EXPECT_EQ(StoredNames(), std::vector<QString> { builtInName });
    TLayoutTemplate* copy = Form->SelectedTemplate();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Guid(), builtInGuid);
    EXPECT_FALSE(copy->Original());

    // Copying the copy asks, and asks again while the name is taken or empty.
    Names = { builtInName, QString(), u"Second"_s };
    // The first copy is still selected, so it is the one copied now. The built-in's name is
    // refused as taken, the empty name is refused as well, and Second is accepted, which makes
    // three prompts.
    Form->Copy();
    EXPECT_EQ(Prompts.size(), 3);
    EXPECT_EQ(StoredNames(), (std::vector<QString> { builtInName, u"Second"_s }));

    // Cancelling the name prompt drops the copy.
    Prompts.clear();
    const int listed = List.TemplateCount();
    // Names is used up, so the prompt returns false. The new copy must then be in neither the list
    // nor the database.
    Form->Copy();
    EXPECT_EQ(Prompts.size(), 1);
    EXPECT_EQ(List.TemplateCount(), listed);
    EXPECT_EQ(StoredNames().size(), 2u);
}

TEST_F(LayoutTemplateManageTest, NewRenameEditAndDelete)
{
    Form->SetWizardRunner([](TLayoutTemplate& t) {
        // Only the paper and orientation names are set; the other defaults of the input lead to
        // the nine slots checked below.
        TMatrixTemplateInput input;
        input.PaperName = u"A4"_s;
        input.OrientationName = u"Portrait"_s;
        BuildMatrixTemplate(input, t);
        return true;
    });
    Form->New();
    ASSERT_EQ(StoredNames().size(), 1u);
    TLayoutTemplate* made = Form->SelectedTemplate();
    ASSERT_NE(made, nullptr);
    // Kept as a value, because the id still finds the template after the form has reloaded its
    // list.
    const QString guid = made->Guid();
    EXPECT_EQ(made->DisplayName(), StoredNames()[0]);
    EXPECT_EQ(made->SymbolCount(), 9);

    Form->Rename(Row(guid), QString());
    EXPECT_EQ(StoredNames()[0], made->DisplayName()) << "an empty name is ignored";
    // Copy refuses a name that is taken, but renaming in the list accepts the name of template 0,
    // so two templates can share one name.
    Form->Rename(Row(guid), List.GetTemplate(0).DisplayName());
    EXPECT_EQ(StoredNames()[0], List.GetTemplate(0).DisplayName()) << "no name check in place";

    // Stands in for the editor: it changes the template it is given and returns true for keeping
    // the change, which Edit must then save.
    Form->SetEditorRunner([](TLayoutTemplate& t) {
        t.SetDescription(u"edited"_s);
        return true;
    });
    Select(guid);
    Form->Edit();
    EXPECT_TRUE(Prompts.isEmpty());
    EXPECT_EQ(LoadStoredLayoutTemplates(Storage, RootGuoid)[0]->Description(), u"edited"_s);

    int answers = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>(u"Message"_s)->text().startsWith(u"Are you sure"_s));
        // The first question is answered No and leaves the template stored; the second is answered
        // Yes and removes it from storage, list and form.
        d.findChild<QPushButton*>(answers++ == 0 ? u"No"_s : u"Yes"_s)->click();
    }));
    Select(guid);
    Form->Delete();
    EXPECT_EQ(StoredNames().size(), 1u);
    Select(guid);
    Form->Delete();
    EXPECT_TRUE(StoredNames().empty());
    EXPECT_EQ(List.Find(guid), nullptr);
    EXPECT_EQ(Row(guid), -1);
}

TEST_F(LayoutTemplateManageTest, ExportAndImportThroughTheFileDialogs)
{
    Select(List.GetTemplate(0).Guid());
    // Built-in templates are not exported, so the test needs a copy of its own first.
    Form->Copy();
    const QString guid = Form->SelectedTemplate()->Guid();
    Form->List().topLevelItem(Row(guid))->setText(0, u"Mine"_s); // renamed in place
    const QString path = Dir.filePath(u"mine.oxlt"_s);
    QStringList presets;
    Form->SetFileChooser([&](bool save, const QString& preset) {
        presets.append(preset);
        return save ? path : path;
    });
    // Built-ins alone export nothing and show no dialog.
    Select(List.GetTemplate(1).Guid());
    Form->Export();
    EXPECT_TRUE(presets.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    Select(guid);
    Form->Export();
    ASSERT_TRUE(QFile::exists(path));
    // A single entry shows that the chooser was asked once, for the second Export, and was offered
    // the template's name.
    EXPECT_EQ(presets, QStringList { u"Mine"_s });

    // Into another database.
    dbtest::TTempDatabase other;
    // This database and its list start without the copy, so whatever is found below came in
    // through the file. The template keeps its guid on the way.
    TDB_Storage otherStorage(other.DB());
    RegisterLayoutTemplateRecords(otherStorage);
    TLayoutTemplates otherList;
    TfrmLayoutTemplateManage otherForm(otherStorage, otherList);
    otherForm.SetFileChooser([&](bool, const QString&) { return path; });
    otherForm.Import();
    const auto stored = LoadStoredLayoutTemplates(otherStorage, RootGuoid);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->DisplayName(), u"Mine"_s);
    EXPECT_NE(otherList.Find(guid), nullptr);
}

TEST_F(LayoutTemplateManageTest, AHostileFileIsRefusedWithAMessage)
{
    const QString path = Dir.filePath(u"bad.oxlt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1000 columns by 1000 rows would make a million slots, far beyond the 2500 named in the
    // message.
    file.write("[{\"Guid\": \"1D2E3F40-0000-4000-8000-000000000001\", \"DisplayName\": \"x\", "
               "\"Columns\": 1000, \"Rows\": 1000}]");
    file.close();
    Form->SetFileChooser([&](bool, const QString&) { return path; });
    QString shown;
    TScopedDialogRunner runner(ScriptedDialogRunner(
        [&](QDialog& d) { shown = d.findChild<QLabel*>(u"Message"_s)->text(); }));
    // The count is taken before the import, so the checks can show that a refused file leaves both
    // the list and the database as they were.
    const int listed = List.TemplateCount();
    Form->Import();
    EXPECT_TRUE(shown.contains(u"more than 2500"_s)) << shown.toStdString();
    EXPECT_EQ(List.TemplateCount(), listed);
    EXPECT_TRUE(StoredNames().empty());
}
