// The property dialogs of drawing objects: what a dialog shows of an object comes back
// unchanged, the frames' rules (opaque colours, "Clear", read-only copyright text, Reset to the
// opening angle, a star's point count), and the preview drawn on its own object.

#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/ui/UFrameDrawObjBorder.h"
#include "source/creator/ui/UFrameDrawObjColors.h"
#include "source/creator/ui/UFrameDrawObjIconTextFont.h"
#include "source/creator/ui/UFrameDrawObjRotation.h"
#include "source/creator/ui/UFrameDrawObjText.h"
#include "source/creator/ui/UfrmDrawObjCurlyBrace.h"
#include "source/creator/ui/UfrmDrawObjIcon.h"
#include "source/creator/ui/UfrmDrawObjLine.h"
#include "source/creator/ui/UfrmDrawObjNonTextBase.h"
#include "source/creator/ui/UfrmDrawObjText.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/creator/CreatorTestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QRectF Box(20, 30, 160, 100);

// An object of each class the dialogs serve, with values other than the defaults.
struct TCase
{
    const char* Name;
    std::function<TDrawObjLayerBase&(TLayerCollection&)> Make;
    std::function<std::unique_ptr<TfrmDrawObjBase>()> Dialog;
};

template <typename T> std::unique_ptr<TfrmDrawObjBase> NewDialog()
{
    return std::make_unique<T>();
}

void Dress(TDrawObjLayerBase& object)
{
    object.SetFillColors({ Color32FromRaw(0xFF102030u), Color32FromRaw(0x80A0B0C0u) });
    object.SetFillStyle(TFillStyle::fsGradiant);
    object.SetBorderWidth(5);
    object.SetBorderColor(Color32FromRaw(0xFF00C000u));
    object.SetBorderStyle(psDash);
    object.SetTextPadding(7);
}

template <typename T> TDrawObjLayerBase& TextShape(TLayerCollection& layers)
{
    auto& o = layers.Add<T>();
    o.Position(Box, 30);
    Dress(o);
    o.SetText(u"Hello"_s);
    o.SetTextOffsetX(4);
    o.SetTextOffsetY(-3);
    return o;
}

template <typename T> TDrawObjLayerBase& Line(TLayerCollection& layers, int points)
{
    auto& o = layers.Add<T>();
    TArrayOfFloatPoint p { Box.topLeft(), Box.bottomRight() };
    if (points == 4)
        p = { Box.topLeft(), Box.topRight(), Box.bottomLeft(), Box.bottomRight() };
    o.Position(p);
    Dress(o);
    o.SetText(u"along"_s);
    o.SetAutoReverseText(false);
    o.SetReverseText(true);
    o.ArrowStart().SetStyle(TArrowHeadStyle::asDiamond);
    o.ArrowStart().SetSize(20);
    o.ArrowStart().SetColor(Color32FromRaw(0xFF0000FFu));
    o.ArrowEnd().SetStyle(TArrowHeadStyle::asCircle);
    return o;
}

template <typename T> TDrawObjLayerBase& Icon(TLayerCollection& layers, const QString& text)
{
    auto& o = layers.Add<T>();
    o.Position(Box, 0);
    o.SetFillColors({ Color32FromRaw(0xFF102030u) });
    o.SetText(text);
    o.SetAngle(45);
    o.SetPadding(9);
    o.SetStretch(true);
    return o;
}

const TCase Cases[] = {
    { "rectangle", TextShape<TDrawObjRectangle>, NewDialog<TfrmDrawObjText> },
    { "ellipse", TextShape<TDrawObjEllipse>, NewDialog<TfrmDrawObjText> },
    { "arc", TextShape<TDrawObjArc>, NewDialog<TfrmDrawObjText> },
    { "diamond", TextShape<TDrawObjDiamond>, NewDialog<TfrmDrawObjText> },
    { "text", TextShape<TDrawObjText>, NewDialog<TfrmDrawObjText> },
    { "line", [](TLayerCollection& l) -> TDrawObjLayerBase& { return Line<TDrawObjLine>(l, 2); },
        NewDialog<TfrmDrawObjLine> },
    { "bezier",
        [](TLayerCollection& l) -> TDrawObjLayerBase& { return Line<TDrawObjBezier>(l, 4); },
        NewDialog<TfrmDrawObjLine> },
    { "point",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjPoint>();
            o.Position(Box.center());
            o.SetFillColors({ Color32FromRaw(0xFF102030u) });
            o.SetRadius(17);
            return o;
        },
        NewDialog<TfrmDrawObjNonTextBase> },
    { "polygon",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjPolygon>();
            o.Position(Box, 6);
            Dress(o);
            return o;
        },
        NewDialog<TfrmDrawObjNonTextBase> },
    { "star",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjStar>();
            o.Position(Box.center(), 10, 40, 9, 0);
            Dress(o);
            return o;
        },
        NewDialog<TfrmDrawObjNonTextBase> },
    { "arrow",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjArrow>();
            o.Position(Box, 20);
            Dress(o);
            return o;
        },
        NewDialog<TfrmDrawObjNonTextBase> },
    { "simple arrow",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjSimpleArrow>();
            o.Position(Box, 0);
            Dress(o);
            return o;
        },
        NewDialog<TfrmDrawObjNonTextBase> },
    { "wide bezier",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjWideBezier>();
            o.Position(TArrayOfFloatPoint {
                Box.topLeft(), Box.topRight(), Box.bottomLeft(), Box.bottomRight() });
            o.SetFillColors({ Color32FromRaw(0xFF102030u) });
            o.SetFillWidth(31);
            return o;
        },
        NewDialog<TfrmDrawObjNonTextBase> },
    { "icon",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            return Icon<TDrawObjIcon>(l, u"fa-bicycle"_s);
        },
        NewDialog<TfrmDrawObjIcon> },
    { "free text",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = Icon<TDrawObjTextEx>(l, u"Free text"_s);
            dynamic_cast<TDrawObjIcon&>(o).SetFontName(u"DejaVu Sans"_s);
            return o;
        },
        NewDialog<TfrmDrawObjIcon> },
    { "copyright",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            return Icon<TDrawObjTextCopyright>(l, QString());
        },
        NewDialog<TfrmDrawObjIcon> },
    { "curly brace",
        [](TLayerCollection& l) -> TDrawObjLayerBase& {
            auto& o = l.Add<TDrawObjCurlyBrace>();
            o.Position(Box, 40);
            o.SetBorderWidth(4);
            o.SetBorderColor(Color32FromRaw(0xFF00C000u));
            return o;
        },
        NewDialog<TfrmDrawObjCurlyBrace> },
};

class DrawObjDialogs : public ::testing::Test
{
public:
    void SetUp() override { RegisterTestClasses(); }
    TLayerCollection FLayers;
};

} // namespace

TEST_F(DrawObjDialogs, WhatADialogShowsOfEveryClassComesBackUnchanged)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDrawObjLayerBase& object = c.Make(FLayers);
        object.SetSemioExtraInfoEx(u"Action=1"_s);
        const QByteArray before = StoreOf(object);
        std::unique_ptr<TfrmDrawObjBase> dialog = c.Dialog();
        dialog->ObjectToForm(object);
        dialog->FormToObject(object);
        EXPECT_EQ(StoreOf(object), before);
        // The preview is an object of its own, which the dialog's values reach at idle time.
        ASSERT_NE(dialog->PreviewObject(), nullptr);
        EXPECT_NE(dialog->PreviewObject(), &object);
        EXPECT_TRUE(dialog->PreviewDue());
        dialog->UpdatePreview();
        EXPECT_FALSE(dialog->PreviewDue());
        if (!dynamic_cast<TDrawObjTextCopyright*>(&object)) {
            EXPECT_EQ(dialog->PreviewObject()->ClassInfo().Name(), object.ClassInfo().Name());
        }
    }
}

// Every drawing-object dialog fits a 1366 x 768 screen with its title bar; frames that do
// not fit scroll.
TEST_F(DrawObjDialogs, EveryDialogFitsASmallScreen)
{
    // Room for the title bar and borders a window manager adds.
    const QSize most(1366 - 20, 768 - 50);
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TDrawObjLayerBase& object = c.Make(FLayers);
        std::unique_ptr<TfrmDrawObjBase> dialog = c.Dialog();
        dialog->ObjectToForm(object);
        // The size the dialog asks for, whatever the screen it opens on.
        const QSize wanted = dialog->sizeHint();
        EXPECT_LE(wanted.width(), most.width());
        EXPECT_LE(wanted.height(), most.height());
        // The frames' column scrolls instead of growing past the screen.
        const auto* frames = dialog->findChild<QScrollArea*>(u"sbFrames"_s);
        ASSERT_NE(frames, nullptr);
        EXPECT_LE(frames->sizeHint().height(), TfrmDrawObjBase::MaxFramesHeight);
    }
}

TEST_F(DrawObjDialogs, EditedValuesReachTheObjectOnlyThroughFormToObject)
{
    auto& rect = dynamic_cast<TDrawObjRectangle&>(TextShape<TDrawObjRectangle>(FLayers));
    TfrmDrawObjText dialog;
    dialog.ObjectToForm(rect);
    dialog.FrameText->memText->setPlainText(u"Changed"_s);
    dialog.FrameText->edtTextOffsetX->setValue(12);
    dialog.FrameBorder->edtBorderWidth->setValue(9);
    dialog.FrameBorder->rgBorderStyle->button(2)->click();
    dialog.FrameColors->rgFillStyle->button(2)->click();
    EXPECT_EQ(rect.Text(), u"Hello"_s);
    // The preview follows at idle time.
    dialog.UpdatePreview();
    EXPECT_EQ(dialog.PreviewObject()->Text(), u"Changed"_s);
    EXPECT_EQ(dialog.PreviewObject()->BorderWidth(), 9.0);

    dialog.FormToObject(rect);
    EXPECT_EQ(rect.Text(), u"Changed"_s);
    EXPECT_EQ(rect.TextOffsetX(), 12);
    EXPECT_EQ(rect.BorderWidth(), 9.0);
    EXPECT_EQ(rect.BorderStyle(), psDot);
    EXPECT_EQ(rect.FillStyle(), TFillStyle(2));
    EXPECT_EQ(rect.Angle(), 30); // the dialog does not turn the object
}

TEST_F(DrawObjDialogs, BorderColoursComeBackOpaqueAndClearLeavesNoFillColours)
{
    auto& rect = TextShape<TDrawObjRectangle>(FLayers);
    rect.SetBorderColor(Color32FromRaw(0x80FF0000u));
    TfrmDrawObjText dialog;
    dialog.ObjectToForm(rect);
    EXPECT_EQ(Raw(dialog.FrameBorder->pnlBorderColor->Color()), 0xFFFF0000u);
    // The list shows the colours as eight hex digits, alpha first.
    ASSERT_EQ(dialog.FrameColors->lstColors->count(), 2);
    EXPECT_EQ(dialog.FrameColors->lstColors->item(1)->text(), u"80A0B0C0"_s);
    // A caption that cannot be read gives opaque red.
    dialog.FrameColors->lstColors->item(0)->setText(u"zz"_s);
    EXPECT_EQ(Raw(dialog.FrameColors->Colors()[0]), 0xFFFF0000u);

    dialog.FrameColors->btnClear->click();
    dialog.FormToObject(rect);
    EXPECT_EQ(Raw(rect.BorderColor()), 0xFFFF0000u);
    EXPECT_TRUE(rect.FillColors().empty());
}

TEST_F(DrawObjDialogs, PickedColoursReplaceTheListAndThePanel)
{
    TDrawObjDialogServices saved = DrawObjDialogServices();
    DrawObjDialogServices().PickColors = [](QWidget*, TArrayOfColor32& colors) {
        colors = { Color32FromRaw(0x40112233u) };
        return true;
    };
    DrawObjDialogServices().PickColor = [](QWidget*, TColor32& color) {
        color = Color32FromRaw(0x10445566u);
        return true;
    };
    auto& rect = TextShape<TDrawObjRectangle>(FLayers);
    TfrmDrawObjText dialog;
    dialog.ObjectToForm(rect);
    dialog.UpdatePreview();
    dialog.FrameColors->btnSelect->click();
    dialog.FrameBorder->pnlBorderColor->Pick();
    EXPECT_TRUE(dialog.PreviewDue());
    dialog.FormToObject(rect);
    DrawObjDialogServices() = saved;
    ASSERT_EQ(rect.FillColors().size(), 1u);
    EXPECT_EQ(Raw(rect.FillColors()[0]), 0x40112233u); // the list keeps its opacity
    EXPECT_EQ(Raw(rect.BorderColor()), 0xFF445566u); // a panel colour is opaque
}

TEST_F(DrawObjDialogs, ACopyrightLineKeepsItsTextAndIsPreviewedAsPlainText)
{
    auto& copyright = Icon<TDrawObjTextCopyright>(FLayers, QString());
    TfrmDrawObjIcon dialog;
    dialog.ObjectToForm(copyright);
    EXPECT_EQ(dialog.FrameIcon, nullptr);
    ASSERT_NE(dialog.FrameIconTextFont, nullptr);
    EXPECT_FALSE(dialog.FrameIconTextFont->edtText->isEnabled());
    ASSERT_NE(dynamic_cast<TDrawObjTextEx*>(dialog.PreviewObject()), nullptr);
    EXPECT_EQ(dialog.PreviewObject()->Text(), copyright.Text());
    EXPECT_EQ(dynamic_cast<TDrawObjTextCopyright*>(dialog.PreviewObject()), nullptr);

    // A glyph icon shows the glyph frame instead of the text frame.
    auto& icon = Icon<TDrawObjIcon>(FLayers, u"fa-bicycle"_s);
    TfrmDrawObjIcon glyphs;
    glyphs.ObjectToForm(icon);
    EXPECT_NE(glyphs.FrameIcon, nullptr);
    EXPECT_EQ(glyphs.FrameIconTextFont, nullptr);
}

TEST_F(DrawObjDialogs, ResetReturnsToTheOpeningAngle)
{
    auto& icon = dynamic_cast<TDrawObjIcon&>(Icon<TDrawObjIcon>(FLayers, u"fa-bicycle"_s));
    TfrmDrawObjIcon dialog;
    dialog.ObjectToForm(icon);
    TFrameDrawObjRotation& rotation = *dialog.FrameRotation;
    rotation.btnPlus15->click();
    rotation.btnPlus15->click();
    rotation.btnMinus15->click();
    EXPECT_EQ(rotation.edtAngle->value(), 60);
    rotation.btnReset->click();
    EXPECT_EQ(rotation.edtAngle->value(), 45);
    rotation.btnPlus15->click();
    dialog.FormToObject(icon);
    EXPECT_EQ(icon.Angle(), 60);

    // Curly braces turn through their own angle.
    auto& brace = dynamic_cast<TDrawObjCurlyBrace&>(Cases[std::size(Cases) - 1].Make(FLayers));
    TfrmDrawObjCurlyBrace braces;
    braces.ObjectToForm(brace);
    EXPECT_EQ(braces.FrameRotation->edtAngle->value(), 40);
    braces.FrameRotation->btnMinus15->click();
    braces.FormToObject(brace);
    EXPECT_EQ(brace.Angle(), 25);
}

TEST_F(DrawObjDialogs, AStarKeepsItsPointsUnlessItsCountChanges)
{
    auto& star = dynamic_cast<TDrawObjStar&>(Cases[9].Make(FLayers));
    // A hand-moved point that a rebuild would lose.
    star.MoveButton(0, FixedPoint(FloatPoint(star.ControlBtns()[0]) + QPointF(3, 2)));
    const TArrayOfFixedPoint points = star.ControlBtns();
    TfrmDrawObjNonTextBase dialog;
    dialog.ObjectToForm(star);
    EXPECT_TRUE(dialog.edtPointCount->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.edtRadius->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.edtPointCount->value(), 9);
    dialog.FormToObject(star);
    EXPECT_EQ(star.ControlBtns(), points);

    dialog.edtPointCount->setValue(6);
    dialog.FormToObject(star);
    EXPECT_EQ(star.PointCount(), 6);

    // The preview star sits in the middle: outer radius half the smaller side, inner a quarter.
    const QRectF r = dialog.PreviewRect();
    const auto* preview = dynamic_cast<TDrawObjStar*>(dialog.PreviewObject());
    ASSERT_NE(preview, nullptr);
    const double outer = std::min(r.width(), r.height()) / 2;
    EXPECT_NEAR(QLineF(r.center(), FloatPoint(preview->ControlBtns()[0])).length(), outer, 0.01);
    EXPECT_NEAR(
        QLineF(r.center(), FloatPoint(preview->ControlBtns()[1])).length(), outer / 4, 0.01);
}

TEST_F(DrawObjDialogs, PointsAndBandsHaveNoBorderFrameAndTheirOwnNumber)
{
    auto& point = dynamic_cast<TDrawObjPoint&>(Cases[7].Make(FLayers));
    TfrmDrawObjNonTextBase points;
    points.ObjectToForm(point);
    EXPECT_EQ(points.FrameBorder, nullptr);
    EXPECT_EQ(points.findChild<TFrameDrawObjBorder*>(), nullptr);
    EXPECT_EQ(points.edtRadius->value(), 17);
    points.edtRadius->setValue(25);
    points.FormToObject(point);
    EXPECT_EQ(point.Radius(), 25.0);

    auto& band = dynamic_cast<TDrawObjWideBezier&>(Cases[12].Make(FLayers));
    TfrmDrawObjNonTextBase bands;
    bands.ObjectToForm(band);
    EXPECT_EQ(bands.FrameBorder, nullptr);
    EXPECT_EQ(bands.edtRadius->value(), 31);
    EXPECT_FALSE(bands.edtPointCount->isVisibleTo(&bands));
    bands.edtRadius->setValue(12);
    bands.FormToObject(band);
    EXPECT_EQ(band.FillWidth(), 12.0);
}

TEST_F(DrawObjDialogs, ADialogRunChangesTheObjectOnlyOnOK)
{
    auto& rect = TextShape<TDrawObjRectangle>(FLayers);
    const QByteArray before = StoreOf(rect);
    for (const bool ok : { false, true }) {
        TfrmDrawObjText dialog;
        TScopedDialogRunner runner(ScriptedDialogRunner([ok](QDialog& shown) {
            static_cast<TfrmDrawObjText&>(shown).FrameText->memText->setPlainText(u"New"_s);
            shown.findChild<QPushButton*>(ok ? u"btnOk"_s : u"btnCancel"_s)->click();
        }));
        EXPECT_EQ(ExecuteDrawObjDialog(dialog, rect), ok);
        if (!ok) {
            EXPECT_EQ(StoreOf(rect), before);
        }
    }
    EXPECT_EQ(rect.Text(), u"New"_s);
}

TEST_F(DrawObjDialogs, ActionsEditTheDialogsCopyOfTheExtraInfo)
{
    auto& rect = TextShape<TDrawObjRectangle>(FLayers);
    rect.SetSemioExtraInfoEx(u"old"_s);
    {
        TfrmDrawObjText dialog;
        EXPECT_FALSE(dialog.btnActions->isEnabled()); // no actions dialog installed
    }
    TDrawObjDialogServices saved = DrawObjDialogServices();
    DrawObjDialogServices().EditActions = [](QWidget*, QString& text) {
        text = u"new"_s;
        return true;
    };
    TfrmDrawObjText dialog;
    dialog.ObjectToForm(rect);
    ASSERT_TRUE(dialog.btnActions->isEnabled());
    dialog.btnActions->click();
    DrawObjDialogServices() = saved;
    EXPECT_EQ(rect.SemioExtraInfoEx(), u"old"_s);
    dialog.FormToObject(rect);
    EXPECT_EQ(rect.SemioExtraInfoEx(), u"new"_s);
}
