/*
 * Builds one properties form that serves several shape classes by hiding what a class does not
 * use. The constructor creates every control, PrepareFor picks those that fit the object's class,
 * and OwnControlsToForm and OwnControlsToObject carry the values in and out. A change in a control
 * ends in PreviewChanged. CreatePreviewObject makes a sample of the same class, with a placement
 * suited to each.
 */
#include "source/creator/ui/UfrmDrawObjNonTextBase.h"

#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/ui/UFrameDrawObjBorder.h"
#include "source/creator/ui/UFrameDrawObjColors.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

TfrmDrawObjNonTextBase::TfrmDrawObjNonTextBase(QWidget* parent)
    : TfrmDrawObjBase(parent)
{
    setObjectName(u"frmDrawObjNonTextBase"_s);
    FrameColors = AddFrame(new TFrameDrawObjColors);
    FrameBorder = AddFrame(new TFrameDrawObjBorder);
    auto* own = new QFormLayout;
    FramesLayout().addLayout(own);
    auto number = [this](const QString& name, int minimum, int maximum) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(name);
        // The range is set before the signal is connected, so moving the initial 0 up to a minimum
        // of 3 does not call PreviewChanged on a half-built form.
        spin->setRange(minimum, maximum);
        connect(spin, &QSpinBox::valueChanged, this, [this] { PreviewChanged(); });
        return spin;
    };
    lblRadius = new QLabel(_("Radius"), this);
    edtRadius = number(u"edtRadius"_s, 0, 10000);
    own->addRow(lblRadius, edtRadius);
    lblPointCount = new QLabel(_("Point Count"), this);
    edtPointCount = number(u"edtPointCount"_s, 3, 30);
    edtPointCount->setValue(3);
    own->addRow(lblPointCount, edtPointCount);
    chkRegular = new QCheckBox(_("Regular"), this);
    chkRegular->setObjectName(u"chkRegular"_s);
    connect(chkRegular, &QCheckBox::toggled, this, [this] { PreviewChanged(); });
    own->addRow(chkRegular);
    // Hidden until PrepareFor knows the class; a block arrow, for one, shows none of them.
    for (QWidget* w : { static_cast<QWidget*>(lblRadius), static_cast<QWidget*>(edtRadius),
             static_cast<QWidget*>(lblPointCount), static_cast<QWidget*>(edtPointCount),
             static_cast<QWidget*>(chkRegular) })
        w->setVisible(false);
}

void TfrmDrawObjNonTextBase::PrepareFor(const TDrawObjLayerBase& object)
{
    const bool point = dynamic_cast<const TDrawObjPoint*>(&object) != nullptr;
    const bool band = dynamic_cast<const TDrawObjWideBezier*>(&object) != nullptr;
    // The pointer is cleared with the frame, so a second call does not remove it twice.
    if ((point || band) && FrameBorder) {
        RemoveFrame(FrameBorder);
        FrameBorder = nullptr;
    }
    // One spin box serves both measures, so its label has to follow the class.
    lblRadius->setText(band ? _("Fill Width") : _("Radius"));
    lblRadius->setVisible(point || band);
    edtRadius->setVisible(point || band);
    const bool counted = dynamic_cast<const TDrawObjPolygon*>(&object)
        || dynamic_cast<const TDrawObjStar*>(&object);
    lblPointCount->setVisible(counted);
    edtPointCount->setVisible(counted);
    chkRegular->setVisible(counted);
}

void TfrmDrawObjNonTextBase::OwnControlsToForm(const TDrawObjLayerBase& object)
{
    // The spin box holds whole numbers, so the fraction is cut: a radius of 7.9 shows as 7. Values
    // outside 0 to 10000 are held to the nearest limit.
    if (const auto* point = dynamic_cast<const TDrawObjPoint*>(&object))
        edtRadius->setValue(int(std::trunc(point->Radius())));
    else if (const auto* band = dynamic_cast<const TDrawObjWideBezier*>(&object))
        edtRadius->setValue(int(std::trunc(band->FillWidth())));
    else if (const auto* polygon = dynamic_cast<const TDrawObjPolygon*>(&object)) {
        // The range goes first because setValue clamps to the range in force: with a star's 5 to
        // 25 still set, a polygon of 30 points would show 25.
        edtPointCount->setRange(3, 30);
        edtPointCount->setValue(polygon->PointCount());
        chkRegular->setChecked(polygon->Regular());
    } else if (const auto* star = dynamic_cast<const TDrawObjStar*>(&object)) {
        // Stars have a narrower range than polygons. Setting it can already move the value, from 3
        // to 5 for instance, and so call PreviewChanged before the star's own count is in the box.
        edtPointCount->setRange(5, 25);
        edtPointCount->setValue(star->PointCount());
        chkRegular->setChecked(star->Regular());
    }
}

void TfrmDrawObjNonTextBase::OwnControlsToObject(TDrawObjLayerBase& object) const
{
    const int count = edtPointCount->value();
    const bool regular = chkRegular->isChecked();
    // The tests mirror those of OwnControlsToForm, so each class gets back just the values it
    // showed. A class with no branch here, such as the block arrow, is left untouched.
    if (auto* point = dynamic_cast<TDrawObjPoint*>(&object))
        point->SetRadius(edtRadius->value());
    else if (auto* band = dynamic_cast<TDrawObjWideBezier*>(&object))
        band->SetFillWidth(edtRadius->value());
    else if (auto* polygon = dynamic_cast<TDrawObjPolygon*>(&object)) {
        // The same count or switch would build the points afresh.
        if (polygon->PointCount() != count)
            polygon->SetPointCount(count);
        if (polygon->Regular() != regular)
            polygon->SetRegular(regular);
    } else if (auto* star = dynamic_cast<TDrawObjStar*>(&object)) {
        if (star->PointCount() != count)
            star->SetPointCount(count);
        if (star->Regular() != regular)
            star->SetRegular(regular);
    }
}

TDrawObjLayerBase& TfrmDrawObjNonTextBase::CreatePreviewObject(
    TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect)
{
    if (const auto* point = dynamic_cast<const TDrawObjPoint*>(&object)) {
        auto& preview = dynamic_cast<TDrawObjPoint&>(SameClass(layers, object));
        preview.Position(rect.center());
        // Colour and radius are taken from the object; only the centre comes from the preview
        // rectangle.
        preview.SetBorderColor(point->BorderColor());
        preview.SetRadius(point->Radius());
        return preview;
    }
    if (const auto* polygon = dynamic_cast<const TDrawObjPolygon*>(&object)) {
        auto& preview = dynamic_cast<TDrawObjPolygon&>(SameClass(layers, object));
        // The object's own count is passed along, so the sample has the right number of corners
        // from the start.
        preview.Position(rect, polygon->PointCount());
        return preview;
    }
    if (const auto* star = dynamic_cast<const TDrawObjStar*>(&object)) {
        auto& preview = dynamic_cast<TDrawObjStar&>(SameClass(layers, object));
        // Half the shorter side keeps the star within the rectangle: 100 by 60 gives an outer
        // radius of 30 and an inner one of 7.5.
        const double outer = std::min(rect.width(), rect.height()) / 2;
        preview.Position(rect.center(), outer / 4, outer, star->PointCount(), 0);
        return preview;
    }
    if (dynamic_cast<const TDrawObjArrow*>(&object)) {
        auto& preview = dynamic_cast<TDrawObjArrow&>(SameClass(layers, object));
        preview.Position(rect, 0);
        return preview;
    }
    if (dynamic_cast<const TDrawObjWideBezier*>(&object)) {
        auto& preview = dynamic_cast<TDrawObjWideBezier&>(SameClass(layers, object));
        // The band is laid through the four corners in Z order.
        preview.Position(TArrayOfFloatPoint {
            rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight() });
        return preview;
    }
    // The function ends without a return, so it relies on NotSupported not coming back.
    NotSupported(object);
}
