/*
 * Edits the fill style and the fill colours of a drawing object. The captions of the list items
 * are the only store of the colours: SetColors writes them as hex text, the delegate parses that
 * text to draw a swatch, and Colors parses it again for FormToObject. Loading an object, picking
 * and clearing all go through SetColors, which reports the change itself.
 */
#include "source/creator/ui/UFrameDrawObjColors.h"

#include "source/creator/UDrawObjLayers.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// A swatch of the item's colour without alpha; the selected one inside a white margin and a
// black frame.
class TSwatchDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const TColor32 color = HexToColor32(index.data().toString());
        QRect r = option.rect;
        // Each step takes 2 pixels from every side, so a selected item 18 pixels high keeps 10
        // pixels of colour inside the frame and the margin.
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(r, Qt::black);
            r.adjust(2, 2, -2, -2);
            painter->fillRect(r, Qt::white);
            r.adjust(2, 2, -2, -2);
        }
        painter->fillRect(r, ToQColor(Opaque(color)));
    }
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return { 60, 18 };
    }
};

} // namespace

TFrameDrawObjColors::TFrameDrawObjColors(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjColors"_s);
    auto* layout = new QGridLayout(this);
    QGroupBox* box = nullptr;
    // The position of a caption is the TFillStyle value, so this order and the upper bound 2 in
    // FormToObject belong together.
    rgFillStyle
        = NewRadioGroup(_("Fill Style"), { N_("Plain"), N_("Gradient"), N_("Radial") }, &box);
    box->setObjectName(u"rgFillStyle"_s);
    layout->addWidget(box, 0, 0, 3, 1);
    lstColors = new QListWidget(this);
    lstColors->setObjectName(u"lstColors"_s);
    // The view does not take ownership of a delegate; the list as its parent deletes it.
    lstColors->setItemDelegate(new TSwatchDelegate(lstColors));
    lstColors->setMaximumHeight(110);
    layout->addWidget(lstColors, 0, 1, 3, 1);
    btnSelect = new QPushButton(_("Select..."), this);
    btnSelect->setObjectName(u"btnSelect"_s);
    btnClear = new QPushButton(_("Clear"), this);
    btnClear->setObjectName(u"btnClear"_s);
    layout->addWidget(btnSelect, 0, 2);
    layout->addWidget(btnClear, 1, 2);
    connect(btnSelect, &QPushButton::clicked, this, &TFrameDrawObjColors::SelectColors);
    connect(btnClear, &QPushButton::clicked, this, &TFrameDrawObjColors::ClearColors);
}

void TFrameDrawObjColors::ObjectToForm(const TDrawObjLayerBase& object)
{
    FFilling = true;
    CheckIndex(*rgFillStyle, int(object.FillStyle()));
    // SetColors ends in ObjectChanged, so it has to run before FFilling is lowered.
    SetColors(object.FillColors());
    FFilling = false;
}

void TFrameDrawObjColors::FormToObject(TDrawObjLayerBase& object) const
{
    object.SetFillStyle(TFillStyle(std::clamp(CheckedIndex(*rgFillStyle), 0, 2)));
    object.SetFillColors(Colors());
}

TArrayOfColor32 TFrameDrawObjColors::Colors() const
{
    TArrayOfColor32 colors;
    for (int i = 0; i < lstColors->count(); ++i)
        colors.push_back(HexToColor32(lstColors->item(i)->text(), clRed32));
    return colors;
}

// No signal of the list is connected, so the change has to be reported here by hand, once for the
// whole list.
void TFrameDrawObjColors::SetColors(const TArrayOfColor32& colors)
{
    lstColors->clear();
    for (const TColor32 color : colors)
        lstColors->addItem(Color32ToHex(color));
    ObjectChanged();
}

void TFrameDrawObjColors::SelectColors()
{
    const auto& pick = DrawObjDialogServices().PickColors;
    TArrayOfColor32 colors = Colors();
    // The picker works on a local copy; without a picker, or when it returns false, the list stays
    // as it was.
    if (pick && pick(window(), colors))
        SetColors(colors);
}

void TFrameDrawObjColors::ClearColors()
{
    SetColors({});
}
