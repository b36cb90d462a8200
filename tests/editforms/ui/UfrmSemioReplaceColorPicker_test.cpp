#include "source/editforms/ui/UfrmSemioReplaceColorPicker.h"

#include "EditFormsTestSupport.h"

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetItem.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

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
    // A drag with the left button over the picture, as the user makes it.
    static void Drag(TfrmSemioReplaceColorPicker& dialog, QPoint from, QPoint to)
    {
        QWidget* view = &dialog.PictureView();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    }
    static std::vector<std::string> Lines(QDialog& d)
    {
        std::vector<std::string> lines;
        for (const QString& line : Dialog(d).Rules().split(u'\n'))
            lines.push_back(line.toStdString());
        return lines;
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

// Selecting a rule puts a shape of its kind over the picture, where the rule is; choosing an
// action or selecting nothing takes it away.
TEST_F(ReplaceDialogTest, TheSelectedRuleShowsAsAnEditableShapeOfItsKind)
{
    QString rules = QStringLiteral("5;6;10;$FF00FF00;0;0;0\n20;30;90;$FFFF0000;1;40;50\n"
                                   "60;70;90;$FF0000FF;2;30;20\n100;110;90;$FF00FFFF;3;8;0");
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto& dialog = Dialog(d);
        auto* list = Find<QListWidget>(d, "lstRules");
        EXPECT_EQ(dialog.Shape(), nullptr);
        const struct
        {
            int Row;
            const char* Kind;
            QRectF Outline; // the shape's control points' bounds
            TColor32 Fill;
        } cases[] = {
            { 0, "a flood fill's seed: a dot", { 5, 6, 0, 0 }, Color32FromRaw(0xFF00FF00) },
            { 1, "a rectangle", { 20, 30, 40, 50 }, Color32FromRaw(0xFFFF0000) },
            { 2, "an ellipse", { 60, 70, 30, 20 }, Color32FromRaw(0xFF0000FF) },
            { 3, "a point: a dot of its radius", { 100, 110, 0, 0 }, Color32FromRaw(0xFF00FFFF) },
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.Kind);
            list->setCurrentRow(k.Row);
            TDrawObjLayerBase* shape = dialog.Shape();
            ASSERT_NE(shape, nullptr);
            ASSERT_NE(dialog.ShapeDesigner(), nullptr);
            EXPECT_EQ(dialog.ShapeDesigner()->ChildLayer(), shape);
            const TArrayOfFloatPoint points = shape->ControlBtnsAsFloat();
            QRectF bounds(points.front(), points.back());
            EXPECT_EQ(bounds.normalized(), k.Outline);
            EXPECT_EQ(shape->GetFillColor(), k.Fill);
            switch (k.Row) {
            case 0:
            case 3:
                ASSERT_NE(dynamic_cast<TDrawObjPoint*>(shape), nullptr);
                EXPECT_EQ(static_cast<TDrawObjPoint*>(shape)->Radius(), k.Row == 3 ? 8 : 1);
                break;
            case 1:
                EXPECT_NE(dynamic_cast<TDrawObjRectangle*>(shape), nullptr);
                break;
            default:
                EXPECT_NE(dynamic_cast<TDrawObjEllipse*>(shape), nullptr);
            }
        }
        // The size boxes and the colour move the shape along.
        list->setCurrentRow(1);
        Find<QSpinBox>(d, "edtSizeX")->setValue(70);
        const TArrayOfFloatPoint resized = dialog.Shape()->ControlBtnsAsFloat();
        EXPECT_EQ(QRectF(resized.front(), resized.back()).normalized(), QRectF(20, 30, 70, 50));
        // Another action removes the shape; so does an empty selection.
        dialog.SetAction(raEllipse);
        EXPECT_EQ(dialog.Shape(), nullptr);
        EXPECT_EQ(dialog.PictureView().Layers().Count(), 0);
        list->setCurrentRow(2);
        EXPECT_NE(dialog.Shape(), nullptr);
        list->clearSelection();
        EXPECT_EQ(dialog.Shape(), nullptr);
        Find<QPushButton>(d, "btnCancel")->click();
    }));
    EXPECT_FALSE(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""));
}

// Dragging the shape moves the selected rules, never off the picture; dragging a handle
// resizes, cut at the picture's edge; the picture shows the result and Cancel forgets it.
TEST_F(ReplaceDialogTest, AShapeDraggedPastTheEdgeStaysOnThePicture)
{
    const QString stored = QStringLiteral("20;20;90;$FFFF0000;1;40;30\n50;60;90;$FF0000FF;3;5;0");
    QString rules = stored;
    for (const bool ok : { true, false }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            auto& dialog = Dialog(d);
            auto* list = Find<QListWidget>(d, "lstRules");
            list->setCurrentRow(0);
            ASSERT_NE(dialog.Shape(), nullptr);
            // The body, 100 pixels up and left: the rectangle stops at the corner.
            Drag(dialog, QPoint(40, 35), QPoint(-60, -65));
            EXPECT_EQ(Lines(d).at(0), "0;0;90;$FFFF0000;1;40;30");
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("R FFFF0000, (0,0) (40 x 30)"));
            const TArrayOfFloatPoint moved = dialog.Shape()->ControlBtnsAsFloat();
            EXPECT_EQ(QRectF(moved.front(), moved.back()).normalized(), QRectF(0, 0, 40, 30));
            // The lower right handle far beyond the picture: the size ends at pixel 283.
            Drag(dialog, QPoint(40, 30), QPoint(400, 350));
            EXPECT_EQ(Lines(d).at(0), "0;0;90;$FFFF0000;1;283;283");
            EXPECT_EQ(Find<QSpinBox>(d, "edtSizeX")->value(), 283);
            EXPECT_EQ(Find<QSpinBox>(d, "edtSizeY")->value(), 283);
            const TArrayOfFloatPoint cut = dialog.Shape()->ControlBtnsAsFloat();
            EXPECT_EQ(QRectF(cut.front(), cut.back()).normalized(), QRectF(0, 0, 283, 283));
            EXPECT_EQ(dialog.ShownPicture().pixelColor(282, 282), QColor(255, 0, 0));
            // The upper left handle inwards (grabbed a pixel off its centre: QTest reads the
            // point (0, 0) as the middle of the view).
            Drag(dialog, QPoint(1, 1), QPoint(101, 151));
            EXPECT_EQ(Lines(d).at(0), "101;151;90;$FFFF0000;1;182;132");
            EXPECT_EQ(dialog.ShownPicture().pixelColor(50, 50), QColor(Qt::white));
            // Both rules selected: a drag of the shape moves both the same way, as far as the
            // shape's own rule stays on the picture.
            list->item(1)->setSelected(true);
            Drag(dialog, QPoint(200, 200), QPoint(470, 210));
            EXPECT_EQ(Lines(d).at(0), "282;161;90;$FFFF0000;1;182;132");
            EXPECT_EQ(Lines(d).at(1), "231;70;90;$FF0000FF;3;5;0");
            Find<QPushButton>(d, ok ? "btnOk" : "btnCancel")->click();
        }));
        rules = stored;
        EXPECT_EQ(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""), ok);
        EXPECT_EQ(rules,
            ok ? QStringLiteral("282;161;90;$FFFF0000;1;182;132\n231;70;90;$FF0000FF;3;5;0")
               : stored);
    }
}

// A shape drag moves the rules at every step but redraws the shown picture only at an idle
// moment once per interval (the clock stands still here: one redraw at the start), and at
// once when the shape is let go.
TEST_F(ReplaceDialogTest, AShapeDragRedrawsThePictureAtItsPaceAndWhenLetGo)
{
    QString rules = QStringLiteral("20;20;90;$FFFF0000;1;40;30");
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto& dialog = Dialog(d);
        std::int64_t now = 5000;
        dialog.SetRedrawClock([&] { return now; });
        Find<QListWidget>(d, "lstRules")->setCurrentRow(0);
        ASSERT_NE(dialog.Shape(), nullptr);
        const QImage& shown = dialog.PictureView().Picture();
        QWidget* view = &dialog.PictureView();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 35));
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(view, QPoint(40 + 10 * step, 35 + 5 * step));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(Lines(d).at(0), "120;70;90;$FFFF0000;1;40;30");
        EXPECT_EQ(dialog.PacedRedraws(), 1);
        // The rules moved, the picture shown is the one of the first step.
        EXPECT_EQ(dialog.ShownPicture().pixelColor(150, 90), QColor(255, 0, 0));
        EXPECT_EQ(shown.pixelColor(150, 90), QColor(Qt::white));
        EXPECT_EQ(shown.pixelColor(35, 30), QColor(255, 0, 0));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(140, 85));
        EXPECT_EQ(dialog.PacedRedraws(), 2);
        EXPECT_EQ(shown.pixelColor(150, 90), QColor(255, 0, 0));
        EXPECT_EQ(shown.pixelColor(35, 30), QColor(Qt::white));
        // Nothing is left to draw after the drag.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.PacedRedraws(), 2);
        Find<QPushButton>(d, "btnCancel")->click();
    }));
    EXPECT_FALSE(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""));
}

// "Create Custom Semio" shows only with a creator to open, and hands it the picture as shown
// with the item's name.
TEST_F(ReplaceDialogTest, CreateCustomSemioHandsOverThePictureAsShown)
{
    QString rules = QStringLiteral("0;0;90;$FF00FF00;1;283;100");
    TScopedDialogRunner hidden(ScriptedDialogRunner([&](QDialog& d) {
        EXPECT_FALSE(Find<QPushButton>(d, "btnCreateCustomSemio")->isVisibleTo(&d));
        Find<QPushButton>(d, "btnCancel")->click();
    }));
    EXPECT_FALSE(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""));

    TItemDialogServices services = ItemDialogServices();
    QImage handed;
    QString name;
    services.NewCustomSemioFromBitmap
        = [&](QWidget*, const QImage& picture, const QString& title, const QString&) {
              handed = picture;
              name = title;
          };
    SetItemDialogServices(services);
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* create = Find<QPushButton>(d, "btnCreateCustomSemio");
        EXPECT_TRUE(create->isVisibleTo(&d));
        Dialog(d).SetAction(raRectangle);
        Find<QSpinBox>(d, "edtSizeX")->setValue(50);
        Find<QSpinBox>(d, "edtSizeY")->setValue(50);
        Dialog(d).ClickPicture(QPoint(200, 200));
        create->click();
    }));
    EXPECT_TRUE(ExecuteReplaceColorPicker(nullptr, Picture(), rules, false, "dog", ""));
    EXPECT_EQ(name, QStringLiteral("dog"));
    ASSERT_EQ(handed.size(), QSize(283, 283));
    EXPECT_EQ(handed.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(handed.pixelColor(220, 220), QColor(0, 0, 255));
    EXPECT_EQ(handed.pixelColor(100, 150), QColor(Qt::white));
    EXPECT_EQ(rules.split(u'\n').size(), 2);
}
