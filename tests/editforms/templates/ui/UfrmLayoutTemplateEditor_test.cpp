/*
 * Drives the layout template editor through its named input fields and its methods, then reads
 * back the template, the list boxes and the preview. Typed text enters the template through
 * FormToTemplate, CreatePreview or a change of the selected slot, so the tests call one of these
 * before they check. The closing test runs the whole dialog with scripted answers, and the last
 * one opens the formula help from a locale folder.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateEditor.h"

#include "source/sheets/USemioSheet.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/ui/PrintPreview.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace Qt::Literals::StringLiterals;

namespace {

class LayoutTemplateEditorTest : public templatetest::TemplateToolsTest
{
protected:
    // Three by three slots, slot i at column i mod 3, row i div 3; no frames.
    static std::unique_ptr<TLayoutTemplate> Grid()
    {
        auto t = std::make_unique<TLayoutTemplate>();
        t->CreateNewGuid();
        t->SetDisplayName(u"Grid"_s);
        t->SetColumns(3);
        t->SetRows(3);
        // The fourth value of the text rectangle, read later as FHeight, is the slot number from 1
        // to 9, which lets the tests recognise a slot after it was copied or moved. Slot index 3
        // is at column 0, row 1, so its symbol has left 2 and top 9 + 58 = 67.
        for (int i = 0; i < 9; ++i)
            t->AddSymbol(MakeStringRect(u"2+ColCur*52"_s, u"9+RowCur*58"_s, u"50"_s, u"50"_s),
                MakeStringRect(u"2+ColCur*52"_s, u"60+RowCur*58"_s, u"50"_s, u"%1"_s.arg(i + 1)));
        return t;
    }

    QLineEdit& Edit(const char* name)
    {
        // findChild gives null for an unknown name and the result is dereferenced at once, so the
        // name must be that of a QLineEdit in the form.
        return *Form.findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    // As a plain member the form is constructed before SetUp runs and destroyed after TearDown.
    TfrmLayoutTemplateEditor Form;
    QTemporaryDir Dir;
};

} // namespace

TEST_F(LayoutTemplateEditorTest, MoreColumnsGrowTheSlotsFromTheLastOne)
{
    Form.SetLayoutTemplate(*Grid());
    Form.show();
    EXPECT_EQ(Form.ExampleSemioSheet().SemioSheetItemCount(), 9);
    Edit("edtColumns").setText(u"4"_s);
    // Takes the typed count into the template: 4 columns by 3 rows need 12 slots, three more than
    // the grid has.
    Form.CreatePreview();
    const TLayoutTemplate& t = Form.LayoutTemplate();
    ASSERT_EQ(t.SymbolCount(), 12);
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(t.GetSymbolTextRect(i).FHeight, u"9"_s) << "slot " << i + 1 << " copies slot 9";
    EXPECT_EQ(Form.findChild<QListWidget*>(u"lbSymbols"_s)->count(), 12);
    EXPECT_EQ(Form.ExampleSemioSheet().SemioSheetItemCount(), 12);
    EXPECT_EQ(Form.PrintPreview().TotalPages(), 1);

    // Counts that are no integer, or would make too many slots, keep the old values.
    Edit("edtRows").setText(u"many"_s);
    Edit("edtColumns").setText(u"100000"_s);
    // 100000 columns with 3 rows would make 300000 slots, so the 4 by 3 from before must stand.
    Form.FormToTemplate();
    EXPECT_EQ(t.Columns(), 4);
    EXPECT_EQ(t.Rows(), 3);
    Form.hide();
}

TEST_F(LayoutTemplateEditorTest, InvalidSlotFormulasTurnRedAndAreStoredAsTyped)
{
    Form.SetLayoutTemplate(*Grid());
    Form.show();
    Form.SelectSymbol(0);
    QLineEdit& left = Edit("edtSymbol0");
    EXPECT_TRUE(left.property("formulaValid").toBool());
    left.setText(u"3+"_s);
    // The formula lacks its right operand. The test only marks the field and leaves the text
    // alone; selecting another slot then stores it as typed.
    EXPECT_FALSE(Form.TestFormulaEdit(left));
    EXPECT_FALSE(left.property("formulaValid").toBool());
    EXPECT_EQ(left.toolTip(), u"Error in Formula"_s);
    Form.SelectSymbol(1);
    EXPECT_EQ(Form.LayoutTemplate().GetSymbolRect(0).FLeft, u"3+"_s);
    EXPECT_TRUE(left.property("formulaValid").toBool()) << "slot 2's formula is shown";

    QLineEdit& empty = Edit("edtSymbol2");
    empty.clear();
    // An empty field is no error: it is filled with 0 and passes.
    EXPECT_TRUE(Form.TestFormulaEdit(empty));
    EXPECT_EQ(empty.text(), u"0"_s);

    // A title formula that does not evaluate keeps the previous one.
    const QString title = Form.LayoutTemplate().TitleText().FLeft;
    // The open bracket makes the formula fail. Unlike the broken slot formula above, it must not
    // reach the template.
    Edit("edtTitle0").setText(u"(1"_s);
    Form.FormToTemplate();
    EXPECT_EQ(Form.LayoutTemplate().TitleText().FLeft, title);
    EXPECT_FALSE(Edit("edtTitle0").property("formulaValid").toBool());

    // "C" copies an edit to every slot.
    Form.SelectSymbol(4);
    Edit("edtSymbol6").setText(u"48"_s);
    // The width was typed in slot 5 only; sfNameWidth picks the width of the text rectangle as the
    // value that goes to all nine slots.
    Form.CopyToAllSymbols(TfrmLayoutTemplateEditor::sfNameWidth);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Form.LayoutTemplate().GetSymbolTextRect(i).FWidth, u"48"_s);
    Form.hide();
}

TEST_F(LayoutTemplateEditorTest, FramesAnglesAndMoves)
{
    Form.SetLayoutTemplate(*Grid());
    Form.show();
    Form.AddFrame();
    const TLayoutTemplate& t = Form.LayoutTemplate();
    ASSERT_EQ(t.FrameCount(), 1);
    EXPECT_EQ(t.GetFrameRect(0).FLeft, u"0"_s);
    EXPECT_EQ(t.GetFrameRect(0).FTop, u"0"_s);
    EXPECT_EQ(t.GetFrameRect(0).FWidth, u"2+ColCnt*35"_s);
    EXPECT_EQ(t.GetFrameRect(0).FHeight, u"10+RowCnt*35"_s);
    EXPECT_EQ(Form.CurrentFrameIndex(), 0);
    // The list shows the evaluated formulas: with 3 columns and 3 rows the width is 2 + 3 * 35 =
    // 107 and the height 10 + 3 * 35 = 115.
    EXPECT_EQ(
        Form.findChild<QListWidget*>(u"lbFrames"_s)->item(0)->text(), u"Frame 1 - 0;0;107;115"_s);
    auto* remove = Form.findChild<QPushButton*>(u"btnDeleteFrame"_s);
    EXPECT_TRUE(remove->isEnabled());
    Form.DeleteFrame();
    EXPECT_EQ(t.FrameCount(), 0);
    // With the only frame gone nothing is selected, so the delete button has nothing to act on and
    // must be disabled.
    EXPECT_EQ(Form.CurrentFrameIndex(), -1);
    EXPECT_FALSE(remove->isEnabled());

    Edit("edtTitleAngle").setText(u"400"_s);
    // Angles are brought into a full turn, 400 - 360 = 40, and the field is rewritten to show the
    // stored value.
    Form.FormToTemplate();
    EXPECT_EQ(t.TitleText().FAngle, 40);
    EXPECT_EQ(Edit("edtTitleAngle").text(), u"40"_s);

    Form.SelectSymbol(1);
    // Exchanges the slot with the one before it, and the selection moves along to index 0. The
    // slot numbers kept in FHeight show the exchange.
    Form.MoveSymbol(-1);
    EXPECT_EQ(Form.CurrentSymbolIndex(), 0);
    EXPECT_EQ(t.GetSymbolTextRect(0).FHeight, u"2"_s);
    EXPECT_EQ(t.GetSymbolTextRect(1).FHeight, u"1"_s);
    Form.hide();
}

TEST_F(LayoutTemplateEditorTest, ClosingAsksAndAnEmptyNameKeepsTheEditorOpen)
{
    auto grid = Grid();
    grid->SetDisplayName(QString());
    QStringList messages;
    // One answer for each message box, in the order they open: Yes to keeping, OK on the missing
    // name, then Cancel and No. takeFirst needs a non-empty list, so the count must match the
    // boxes.
    QStringList answers { u"Yes"_s, u"OK"_s, u"Cancel"_s, u"No"_s };
    // The boxes opened by CloseEditor come through this same script while the editor's own call is
    // still running, so the cast separates the editor from the boxes.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        if (auto* editor = dynamic_cast<TfrmLayoutTemplateEditor*>(&d)) {
            editor->CloseEditor(); // Yes: no name, so the message and stay
            EXPECT_TRUE(editor->isVisible());
            editor->CloseEditor(); // Cancel: stays
            EXPECT_TRUE(editor->isVisible());
            editor->findChild<QLineEdit*>(u"edtName"_s)->setText(u"Named"_s);
            editor->CloseEditor(); // No: closes without keeping
            return;
        }
        messages.append(d.findChild<QLabel*>(u"Message"_s)->text());
        d.findChild<QPushButton*>(answers.takeFirst())->click();
    }));
    // The name typed before the answer No is dropped: the caller's template keeps its empty name.
    EXPECT_FALSE(ExecuteLayoutTemplateEditor(*grid));
    EXPECT_EQ(grid->DisplayName(), QString());
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[0], u"Do you want to keep the changes?"_s);
    EXPECT_EQ(messages[1], u"Please enter a name for this layout template."_s);

    answers = { u"Yes"_s };
    TScopedDialogRunner keep(ScriptedDialogRunner([&](QDialog& d) {
        if (auto* editor = dynamic_cast<TfrmLayoutTemplateEditor*>(&d)) {
            editor->findChild<QLineEdit*>(u"edtName"_s)->setText(u"Named"_s);
            editor->CloseEditor();
            return;
        }
        d.findChild<QPushButton*>(answers.takeFirst())->click();
    }));
    EXPECT_TRUE(ExecuteLayoutTemplateEditor(*grid));
    EXPECT_EQ(grid->DisplayName(), u"Named"_s);
}

TEST_F(LayoutTemplateEditorTest, TheFormulaHelpIsReadFromTheLocaleFolder)
{
    // The locale folder is global, so it is saved here and put back at the end for the tests that
    // follow.
    const QString locale = GetLocaleDirectory();
    SetLocaleDirectory(QStringLiteral(ORDANIX_SOURCE_DIR "/resources/locale"));
    auto* help = TfrmFormulaExplanation::Popup(QPoint(10, 10), &Form);
    EXPECT_TRUE(help->Text().toPlainText().contains(u"ColCnt"_s));
    help->close();
    SetLocaleDirectory(Dir.path());
    // Dir is an empty temporary folder, so the help text cannot be read, and Popup must throw
    // instead of showing an empty window.
    EXPECT_THROW(TfrmFormulaExplanation::Popup(QPoint(10, 10), &Form), EFileError);
    SetLocaleDirectory(locale);
}
