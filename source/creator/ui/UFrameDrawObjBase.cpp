/*
 * Supplies the shared parts of the property frames: the picker services, factories for controls
 * that report changes, and a clickable colour panel. User changes run from a control's signal
 * through ObjectChanged to OnObjectChange, unless FFilling is set while a frame loads its object.
 * The colour panel has its own OnChange, which the frame holding it must connect. Pickers are
 * looked up at each click, so a service replaced later takes effect for existing controls too.
 */
#include "source/creator/ui/UFrameDrawObjBase.h"

#include "source/creator/ui/UfrmSemioCreatorDefaultValues.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TDrawObjDialogServices& DrawObjDialogServices()
{
    // Built once on first use and returned by reference, so callers can replace or add members for
    // the whole program.
    static TDrawObjDialogServices services = [] {
        TDrawObjDialogServices s;
        s.PickColor = [](QWidget* owner, TColor32& color) {
            return TfrmColor32Picker::Execute(owner, color, false, true);
        };
        s.PickColors = [](QWidget* owner, TArrayOfColor32& colors) {
            return TfrmColor32Picker::Execute(owner, colors, true, true);
        };
        s.PickFont = ExecuteFontDialog;
        return s;
    }();
    return services;
}

TColor32 Opaque(TColor32 color)
{
    // Sets the top eight bits, the alpha, and keeps the rest: 0x40112233 becomes 0xFF112233.
    return Color32FromRaw(Raw(color) | 0xFF000000u);
}

// ---- TFrameDrawObj ----------------------------------------------------------------------------

TFrameDrawObj::TFrameDrawObj(QWidget* parent)
    : QFrame(parent)
{ }

void TFrameDrawObj::ObjectChanged() const
{
    if (!FFilling && OnObjectChange)
        OnObjectChange();
}

QSpinBox* TFrameDrawObj::NewNumber(const QString& name, int minimum, int maximum)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    // Connected after setRange, because a range that excludes the initial 0 changes the value and
    // would report it.
    connect(spin, &QSpinBox::valueChanged, this, [this] { ObjectChanged(); });
    return spin;
}

QCheckBox* TFrameDrawObj::NewCheck(const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    connect(box, &QCheckBox::toggled, this, [this] { ObjectChanged(); });
    return box;
}

QPushButton* TFrameDrawObj::NewFontButton(TFont& font)
{
    auto* button = new QPushButton(_("Font..."), this);
    button->setObjectName(QStringLiteral("btnFont"));
    // The font is captured by reference and edited in place, so it must live as long as the button
    // can be clicked.
    connect(button, &QPushButton::clicked, this, [this, &font] {
        const auto& pick = DrawObjDialogServices().PickFont;
        if (pick && pick(window(), font))
            ObjectChanged();
    });
    return button;
}

QButtonGroup* TFrameDrawObj::NewRadioGroup(
    const QString& caption, std::initializer_list<const char*> items, QGroupBox** box)
{
    *box = new QGroupBox(caption, this);
    auto* layout = new QVBoxLayout(*box);
    auto* group = new QButtonGroup(*box);
    int id = 0;
    // Ids count up from 0 in list order. Captions are translated here, so callers pass the
    // untranslated text.
    for (const char* item : items) {
        auto* button = new QRadioButton(_(item), *box);
        layout->addWidget(button);
        group->addButton(button, id++);
    }
    // idClicked comes from clicks and not from setChecked, so CheckIndex reports nothing even
    // without FFilling.
    connect(group, &QButtonGroup::idClicked, this, [this] { ObjectChanged(); });
    return group;
}

int TFrameDrawObj::CheckedIndex(const QButtonGroup& group)
{
    // checkedId is -1 when no button is checked, which becomes 0.
    return std::max(group.checkedId(), 0);
}

void TFrameDrawObj::CheckIndex(QButtonGroup& group, int index)
{
    // An index without a button gives null and leaves the current choice standing.
    if (QAbstractButton* button = group.button(index))
        button->setChecked(true);
}

// ---- TColorPanel ------------------------------------------------------------------------------

TColorPanel::TColorPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(60, 22);
    setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(TColor32 value)
{
    // Dropping alpha here keeps Color() opaque whatever the source. OnChange is not called, so
    // frames can fill the panel without a report.
    FColor = Opaque(value);
    update();
}

void TColorPanel::Pick()
{
    const auto& pick = DrawObjDialogServices().PickColor;
    // The picker works on a copy; cancelling leaves the shown colour and reports nothing.
    TColor32 color = FColor;
    if (!pick || !pick(window(), color))
        return;
    SetColor(color);
    if (OnChange)
        OnChange();
}

void TColorPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect().adjusted(2, 2, -2, -2), ToQColor(FColor));
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the panel abandons the click, as with a push button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Pick();
}
