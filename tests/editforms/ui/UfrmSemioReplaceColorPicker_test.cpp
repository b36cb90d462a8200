#include "source/editforms/ui/UfrmSemioReplaceColorPicker.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetItem.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

class ReplaceDialogTest : public ItemDialogTest
{
protected:
    static QImage Picture()
    {
        QImage image(283, 283, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }

    template <class T> static T* Find(QDialog& d, const char* name)
    {
        auto* found = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static TfrmSemioReplaceColorPicker& Dialog(QDialog& d)
    {
        return static_cast<TfrmSemioReplaceColorPicker&>(d);
    }
};

} // namespace

TEST_F(ReplaceDialogTest, ClicksAddRulesAndOkReturnsThem)
{
    QString rules = QStringLiteral("1;1;0;$FF00FF00;0;0;0");
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Adjust Semio"));
        auto& dialog = Dialog(d);
        EXPECT_EQ(Find<QListWidget>(d, "lstRules")->count(), 1);
        dialog.SetAction(raRectangle);
        Find<QSpinBox>(d, "edtSizeX")->setValue(20);
        Find<QSpinBox>(d, "edtSizeY")->setValue(30);
        dialog.ClickPicture(QPoint(5, 6));
        // After a shape the action is "Select Position" and the new rule is selected.
        EXPECT_EQ(dialog.Action(), raSelectPosition);
        EXPECT_EQ(Find<QListWidget>(d, "lstRules")->currentRow(), 1);
        EXPECT_EQ(Find<QListWidget>(d, "lstRules")->item(1)->text(),
            QStringLiteral("R FF0000FF, (5,6) (20 x 30)"));
        // A click outside the picture does nothing.
        dialog.SetAction(raColorReplace);
        dialog.ClickPicture(QPoint(300, 5));
        EXPECT_EQ(Find<QListWidget>(d, "lstRules")->count(), 2);
        // Points repeat while dragging, once per pixel, and the action stays.
        dialog.SetAction(raPoint);
        dialog.ClickPicture(QPoint(50, 50));
        dialog.DragPicture(QPoint(51, 50));
        dialog.DragPicture(QPoint(51, 50));
        dialog.ReleasePicture();
        EXPECT_EQ(dialog.Action(), raPoint);
        EXPECT_EQ(Find<QListWidget>(d, "lstRules")->count(), 4);
        // The picture shows the rules.
        EXPECT_EQ(dialog.ShownPicture().pixelColor(10, 10), QColor(0, 0, 255));
        Find<QPushButton>(d, "btnOk")->click();
    }));
    ASSERT_TRUE(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""));
    const QStringList lines = rules.split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("5;6;90;$FF0000FF;1;20;30"));
    EXPECT_EQ(lines[2], QStringLiteral("50;50;90;$FF0000FF;3;20;0"));
}

TEST_F(ReplaceDialogTest, SelectingEditingOrderingAndRemoving)
{
    QString rules = QStringLiteral("1;1;10;$FF00FF00;0;0;0\n20;20;90;$FFFF0000;1;10;10\n"
                                   "40;40;90;$FF0000FF;2;5;5");
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto& dialog = Dialog(d);
        auto* list = Find<QListWidget>(d, "lstRules");
        // A click selects the last rule whose area holds the pixel.
        dialog.ClickPicture(QPoint(22, 22));
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(Find<QSpinBox>(d, "edtSizeX")->value(), 10);
        // The first rule cannot move up.
        list->setCurrentRow(0);
        EXPECT_FALSE(Find<QPushButton>(d, "btnUp")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(d, "btnTop")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>(d, "btnDown")->isEnabled());
        EXPECT_EQ(Find<QSpinBox>(d, "edtTolerance")->value(), 10);
        Find<QSpinBox>(d, "edtTolerance")->setValue(33);
        Find<QPushButton>(d, "btnBottom")->click();
        EXPECT_EQ(list->currentRow(), 2);
        // Removing selects the new last rule.
        list->setCurrentRow(0);
        Find<QPushButton>(d, "btnRemove")->click();
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 1);
        Find<QPushButton>(d, "btnOk")->click();
    }));
    ASSERT_TRUE(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""));
    EXPECT_EQ(rules, QStringLiteral("40;40;90;$FF0000FF;2;5;5\n1;1;33;$FF00FF00;0;0;0"));
}

TEST_F(ReplaceDialogTest, CancelLeavesTheItemTextsUntouched)
{
    QString text = QStringLiteral("1000000200");
    QString textEx;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        Dialog(d).SetAction(raColorReplace);
        Dialog(d).ClickPicture(QPoint(3, 3));
        Find<QPushButton>(d, "btnCancel")->click();
    }));
    EXPECT_FALSE(EditReplaceColorInfo(nullptr, Picture(), text, textEx, false, "dog", ""));
    EXPECT_EQ(text, QStringLiteral("1000000200"));
    EXPECT_TRUE(textEx.isEmpty());

    TScopedDialogRunner ok(ScriptedDialogRunner([&](QDialog& d) {
        Dialog(d).SetAction(raColorReplace);
        Dialog(d).ClickPicture(QPoint(3, 3));
        Find<QPushButton>(d, "btnOk")->click();
    }));
    ASSERT_TRUE(EditReplaceColorInfo(nullptr, Picture(), text, textEx, false, "dog", ""));
    QString rules;
    EXPECT_EQ(TSemioSheetItem::SemioGetBeforeColorize(text, textEx, rules), piReplaceColors);
    EXPECT_EQ(rules, QStringLiteral("3;3;90;$FF0000FF;0;0;0"));
}
