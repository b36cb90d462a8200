/*
 * Two frames, one for a clock and one for a time timer, in which the user picks a face type and
 * colours beside a live preview. The base class does the work on a list of fields whose getters
 * and setters reach into the renderer's colours object; the derived classes supply that list and
 * the renderer-specific steps. That object holds the actual values: ShowColors copies them to the
 * boxes and TakeBoxes copies changed ones back. Changes mark the preview as pending, and a timer
 * paints it from the same texts that GetSemioTexts gives the owner.
 */
#include "source/sheets/ui/controls/UFrameSemioClockColors.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The background box of both frames comes first; "Transparent" may precede its entries.
constexpr std::size_t BackgroundField = 0;

// The owner of a frame is the first window up the parents that listens to its kind of change.
template <class Listener> Listener* OwnerListening(QWidget& frame)
{
    // The search starts at the parent, so the frame itself is not considered. The dynamic_cast
    // goes across from QWidget to an interface that the window's class also implements.
    for (QWidget* w = frame.parentWidget(); w; w = w->parentWidget())
        if (auto* listener = dynamic_cast<Listener*>(w))
            return listener;
    return nullptr;
}

} // namespace

// ---- TFrameFaceColors -------------------------------------------------------------------------

TFrameFaceColors::TFrameFaceColors(QWidget* parent)
    : QWidget(parent)
{
    // A single shot of 0 ms fires when control returns to the event loop, so several refreshes
    // within one handler lead to one paint.
    FPreviewTimer.setSingleShot(true);
    FPreviewTimer.setInterval(0);
    connect(&FPreviewTimer, &QTimer::timeout, this, [this] {
        // A hidden frame is not painted; the request stays pending, and Preview() can still meet
        // it.
        if (FPreviewPending && isVisible())
            PaintPreview();
    });
}

// Called from the constructors of the derived classes, not from the base constructor: ShowColors
// uses virtual methods that exist only once the derived part is under construction, and the fields
// refer to the derived class's renderer.
void TFrameFaceColors::Build(const QStringList& faceTypes, std::vector<TField> fields)
{
    FFields = std::move(fields);
    auto* typeGroup = new QGroupBox(_("Clock type"), this);
    auto* typeColumn = new QVBoxLayout(typeGroup);
    FTypes = new QButtonGroup(this);
    for (int i = 0; i < faceTypes.size(); ++i) {
        auto* button = new QRadioButton(faceTypes[i], typeGroup);
        button->setObjectName(u"rbType%1"_s.arg(i));
        // The button's id is the face type's number, so the order of faceTypes has to match the
        // values of the renderer's type enumeration.
        FTypes->addButton(button, i);
        typeColumn->addWidget(button);
    }
    auto* colors = new QGridLayout;
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        auto* label = new QLabel(_(FFields[i].Caption), this);
        auto* box = new QComboBox(this);
        box->setObjectName(FFields[i].Name);
        ColorBoxColorsInstance().HandleControl(*box, TColorBoxColors::cbCustomColor);
        colors->addWidget(label, int(i), 0);
        colors->addWidget(box, int(i), 1);
        FLabels.push_back(label);
        FBoxes.push_back(box);
        FLastRows.push_back(-1);
        // The activated signal comes only from the user, so setting rows in ShowColors does not
        // lead back here. It also comes when the current row is chosen again, which lets the user
        // reopen the picker on "Custom...".
        connect(box, &QComboBox::activated, this, [this, i](int row) { ColorChosen(int(i), row); });
    }
    auto* defaults = new QPushButton(_("Use Default Colors"), this);
    defaults->setObjectName(u"btnDefaultColors"_s);
    colors->addWidget(defaults, int(FFields.size()), 1);
    colors->setRowStretch(int(FFields.size()) + 1, 1);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(u"imgPreview"_s);
    // The label is about half as wide and high as the painted bitmap, which setScaledContents
    // shrinks to fit. eventFilter reverses this scale.
    imgPreview->setFixedSize(PreviewSize / 2 + 1, PreviewSize / 2 + 1);
    imgPreview->setScaledContents(true);
    imgPreview->installEventFilter(this);

    auto* left = new QVBoxLayout;
    left->addWidget(typeGroup);
    left->addWidget(imgPreview, 0, Qt::AlignHCenter);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(colors, 1);

    connect(FTypes, &QButtonGroup::idClicked, this, [this](int type) { FaceTypeChosen(type); });
    connect(defaults, &QPushButton::clicked, this, [this] { UseDefaultColors(); });
    // Set before ShowColors, as RefreshPreview starts the timer only on a built frame. The paint
    // itself waits for the event loop, after the derived constructor has ended.
    FBuilt = true;
    ShowColors();
}

bool TFrameFaceColors::IsTransparentRow(std::size_t field, int row) const
{
    // Only the background box can have this row, and only while "Transparent" is offered.
    return FShowBackgroundColorNone && field == BackgroundField && row == 0;
}

bool TFrameFaceColors::IsCustomRow(std::size_t field, int row) const
{
    // "Custom..." leads every box, after "Transparent" where that is offered.
    return row == (FShowBackgroundColorNone && field == BackgroundField ? 1 : 0);
}

void TFrameFaceColors::ShowColors()
{
    const int type = FaceType();
    // A type without a button leaves the radio buttons as they are.
    if (QAbstractButton* button = FTypes->button(type))
        button->setChecked(true);
    const bool digital = IsDigital(type);
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        const TColor color = FFields[i].Get();
        // Where "Transparent" is not offered, clNone goes through the ordinary colour conversion
        // like any other value.
        if (FShowBackgroundColorNone && i == BackgroundField && color == clNone)
            FBoxes[i]->setCurrentIndex(0);
        else
            TColorBoxColors::SelectColor(*FBoxes[i], ColorToColor32(color));
        // Remembered so that cancelling the picker can put the box back on this row.
        FLastRows[i] = FBoxes[i]->currentIndex();
        // Analog and digital faces have separate fields. For an analog clock the seven analog
        // boxes show and the two digital ones are hidden, yet the hidden ones are filled too and
        // keep their colours.
        const bool shown = FFields[i].Digital == digital;
        FBoxes[i]->setVisible(shown);
        FLabels[i]->setVisible(shown);
    }
    RefreshPreview();
}

void TFrameFaceColors::TakeBoxes()
{
    // Only what the boxes changed: a colour they cannot show (a system colour, no colour)
    // stays as it is.
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        if (IsTransparentRow(i, FBoxes[i]->currentIndex())) {
            if (FFields[i].Get() != clNone)
                FFields[i].Set(clNone);
            continue;
        }
        const std::optional<TColor32> color = TColorBoxColors::SelectedColor(*FBoxes[i]);
        // Both sides are compared as converted colours. A system colour shown by its RGB value
        // therefore counts as unchanged and is not replaced by that fixed value.
        if (color && Raw(*color) != Raw(ColorToColor32(FFields[i].Get())))
            FFields[i].Set(Color32ToColor(*color));
    }
}

QString TFrameFaceColors::AsString()
{
    // The text is made from the renderer's colours, so the boxes have to be taken over first.
    TakeBoxes();
    return ColorsText();
}

void TFrameFaceColors::SetAsString(const QString& text)
{
    // The boxes are not read first: the text replaces what they show.
    SetColorsText(text);
    ShowColors();
}

void TFrameFaceColors::UseDefaultColors()
{
    ResetColors();
    ShowColors();
}

void TFrameFaceColors::SetShowBackgroundColorNone(bool value)
{
    // Inserting or removing the row twice would shift the entries, so an unchanged value does
    // nothing. Before Build there are no boxes, and the call is ignored.
    if (value == FShowBackgroundColorNone || FBoxes.empty())
        return;
    QComboBox& box = *FBoxes[BackgroundField];
    // The invalid data makes SelectedColor return nullopt for this row. It pushes the others down:
    // "Custom..." moves from 0 to 1 and White from 1 to 2.
    if (value)
        box.insertItem(0, _("Transparent"), QVariant());
    else
        box.removeItem(0);
    // The row tests count from this flag, so it has to change together with the row. ShowColors
    // then selects the rows anew and refreshes the remembered ones.
    FShowBackgroundColorNone = value;
    ShowColors();
}

void TFrameFaceColors::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    FSemioText = extraInfo;
    FSemioTextEx = extraInfoEx;
    RefreshPreview();
}

// Starts from the texts last set or made, writes the current value and colours into them, and
// keeps the result as the base for the next call. As the preview is painted through here, the hook
// runs for each paint too.
void TFrameFaceColors::GetSemioTexts(QString& extraInfo, QString& extraInfoEx)
{
    extraInfo = FSemioText;
    extraInfoEx = FSemioTextEx;
    TakeBoxes();
    WriteValue(extraInfo, extraInfoEx);
    // The hook comes last, so it sees the finished texts and its changes reach both the caller and
    // the preview.
    if (OnCreateSemioTexts)
        OnCreateSemioTexts(extraInfo, extraInfoEx);
    FSemioText = extraInfo;
    FSemioTextEx = extraInfoEx;
}

void TFrameFaceColors::FaceTypeChosen(int type)
{
    // The boxes are taken over before ShowColors fills them again from the renderer, which would
    // overwrite a choice not yet stored.
    TakeBoxes();
    SetFaceType(type);
    ShowColors();
}

void TFrameFaceColors::ColorChosen(int field, int row)
{
    const auto index = std::size_t(field);
    QComboBox& box = *FBoxes[index];
    // When the picker is cancelled the box is already back on its former row, so neither the
    // colours nor the remembered row change.
    if (IsCustomRow(index, row)
        && !TColorBoxColors::ChooseCustomColor(box, window(), FLastRows[index]))
        return;
    FLastRows[index] = box.currentIndex();
    TakeBoxes();
    RefreshPreview();
}

void TFrameFaceColors::RendererChanged()
{
    if (!FBuilt)
        return; // the renderer reports its first values while the frame is being made
    RefreshPreview();
    NotifyOwner();
}

void TFrameFaceColors::RefreshPreview()
{
    // The mark is set even before the frame is built. Starting a timer that is already running
    // only restarts it, so requests do not pile up.
    FPreviewPending = true;
    if (FBuilt)
        FPreviewTimer.start();
}

// Gives an up-to-date picture without waiting for the timer, also while the frame is hidden. The
// reference is to the frame's own bitmap, which the next paint overwrites.
const TBitmap32& TFrameFaceColors::Preview()
{
    if (FPreviewPending)
        PaintPreview();
    return FPreview;
}

void TFrameFaceColors::PaintPreview()
{
    // Cleared first, so that a refresh asked for during the painting, for instance by the hook, is
    // not lost but leads to another paint.
    FPreviewPending = false;
    QString extraInfo;
    QString extraInfoEx;
    GetSemioTexts(extraInfo, extraInfoEx);
    std::unique_ptr<TBitmap32> item = RenderItem(extraInfo, extraInfoEx);
    // The item's own border; without one there is none.
    TSemioRenderSettings settings;
    // The settings are preset to no border, in case the texts do not give one.
    settings.BorderWidth = 0;
    settings.BorderColor32 = clBlack32;
    TSemioSheetItem::SemioGetBorderInfo(extraInfo, extraInfoEx, settings.BorderWidth,
        settings.BorderRound, settings.BorderStyle, settings.BorderColor32);
    TSemioSheetRender::ColorizeBitmap(
        ItemNr(), extraInfo, extraInfoEx, *item, {}, settings, 0, false);
    FPreview.SetSize(PreviewSize, PreviewSize);
    // White shows through wherever the item is transparent.
    FPreview.Clear(clWhite32);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter painter(&FPreview.MutableImage());
        painter.drawImage(QRect(0, 0, PreviewSize, PreviewSize),
            item->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    if (imgPreview)
        imgPreview->setPixmap(QPixmap::fromImage(FPreview.Image()));
}

bool TFrameFaceColors::eventFilter(QObject* watched, QEvent* event)
{
    // With mouse handling off, or for events of other objects, the default treatment applies.
    if (watched != imgPreview || !FHandleMouseActions)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The preview shows the item's drawing units scaled to the label.
    const QPointF pos = mouse->position();
    // Were PreviewSize 200, the label would be 101 wide and a press at 50 would give 50 * 200 /
    // 101, cut to 99. The lower bound of 1 avoids a division by zero.
    const int x = int(pos.x() * PreviewSize / std::max(1, imgPreview->width()));
    const int y = int(pos.y() * PreviewSize / std::max(1, imgPreview->height()));
    PreviewMouse(type, mouse->button(), mouse->modifiers(), x, y);
    // The event is used up here and does not reach the label.
    return true;
}

// ---- the clock frame --------------------------------------------------------------------------

TFrameSemioClockColors::TFrameSemioClockColors(QWidget* parent)
    : TFrameFaceColors(parent)
    , FClockBitmap(this)
{
    setObjectName(u"FrameSemioClockColors"_s);
    // The renderer has the same size as the preview bitmap, so the scaled mouse positions can be
    // passed to it unchanged.
    FClockBitmap.SetClockSize(QPoint(PreviewSize, PreviewSize));
    // The fields keep this reference for the life of the frame. The colours object therefore has
    // to be changed in place, as SetAsString and Assign do, and not exchanged for another.
    TSemioClockColors& c = FClockBitmap.SemioClockColors();
    // Ties a caption and a box name to one getter and setter pair; the flag tells for which kind
    // of face the box is shown.
    auto field
        = [&c](const char* caption, const char* name, bool digital,
              TColor (TSemioClockColors::*get)() const, void (TSemioClockColors::*set)(TColor)) {
              return TField { caption, QString::fromLatin1(name), digital,
                  [&c, get] { return (c.*get)(); }, [&c, set](TColor v) { (c.*set)(v); } };
          };
    using C = TSemioClockColors;
    // The analog background must stay first, as BackgroundField is 0 and only that box can offer
    // "Transparent". The digital background is a field of its own.
    Build({ _("Analog"), _("Led Clock"), _("Digital Clock") },
        { field(N_("Background"), "cmbBackground", false, &C::ClockColorsBackground,
              &C::SetClockColorsBackground),
            field(N_("Face"), "cmbFace", false, &C::ClockColorsFace, &C::SetClockColorsFace),
            field(N_("Minute Hand"), "cmbMinuteHand", false, &C::ClockColorsMinuteHand,
                &C::SetClockColorsMinuteHand),
            field(N_("Hour Hand"), "cmbHourHand", false, &C::ClockColorsHourHand,
                &C::SetClockColorsHourHand),
            field(N_("Minute Ticks"), "cmbMinuteTicks", false, &C::ClockColorsMinuteTicks,
                &C::SetClockColorsMinuteTicks),
            field(N_("Hour Ticks"), "cmbHourTicks", false, &C::ClockColorsHourTicks,
                &C::SetClockColorsHourTicks),
            field(N_("Numbers"), "cmbNumbers", false, &C::ClockColorsNumbers,
                &C::SetClockColorsNumbers),
            field(N_("Digits"), "cmbDigits", true, &C::ClockColorsDigitalNumbers,
                &C::SetClockColorsDigitalNumbers),
            field(N_("Background"), "cmbDigitalBackground", true, &C::ClockColorsDigitalBackground,
                &C::SetClockColorsDigitalBackground) });
}

QString TFrameSemioClockColors::ColorsText() const
{
    return FClockBitmap.SemioClockColors().AsString();
}

void TFrameSemioClockColors::SetColorsText(const QString& text)
{
    FClockBitmap.SemioClockColors().SetAsString(text);
}

int TFrameSemioClockColors::FaceType() const
{
    return FClockBitmap.SemioClockColors().ClockType();
}

void TFrameSemioClockColors::SetFaceType(int type)
{
    FClockBitmap.SemioClockColors().SetClockType(TClockType(type));
}

bool TFrameSemioClockColors::IsDigital(int type) const
{
    // Both the LED and the digital face count as digital, since they share the digit and
    // background colours.
    return type != ctAnalog;
}

void TFrameSemioClockColors::ResetColors()
{
    // A new object supplies the default colours. It is given the current face type before the
    // assignment, so that resetting does not switch the clock to another face.
    TSemioClockColors defaults;
    defaults.SetClockType(FClockBitmap.SemioClockColors().ClockType());
    FClockBitmap.SemioClockColors().Assign(defaults);
}

// The time goes into the first text and the colours into the extended one, which is parsed,
// changed and written back instead of being built from nothing.
void TFrameSemioClockColors::WriteValue(QString& extraInfo, QString& extraInfoEx)
{
    TSemioSheetItem::SemioTextSetClock(extraInfo, FClockBitmap.CurrentTime());
    TExtraInfoEx ex(extraInfoEx);
    ex.SetClockColors(ColorsText());
    extraInfoEx = ex.GetAsString();
}

std::unique_ptr<TBitmap32> TFrameSemioClockColors::RenderItem(
    const QString& extraInfo, const QString& extraInfoEx) const
{
    // Drawn from the texts, not from FClockBitmap, so the preview shows what the item will hold,
    // changes by the hook included.
    return CreateClockSemioBitmap(extraInfo, extraInfoEx);
}

int TFrameSemioClockColors::ItemNr() const
{
    return SEMIONR_CLOCK;
}

void TFrameSemioClockColors::PreviewMouse(
    QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    // Only press, move and release get through eventFilter, so the last branch is the release. A
    // move has no button of its own, which is why none is passed on.
    if (type == QEvent::MouseButtonPress)
        FClockBitmap.MouseDownEvent(button, modifiers, x, y);
    else if (type == QEvent::MouseMove)
        FClockBitmap.MouseMoveEvent(modifiers, x, y);
    else
        FClockBitmap.MouseUpEvent(button, modifiers, x, y);
}

void TFrameSemioClockColors::NotifyOwner()
{
    // Without a listening window above the frame the change is simply not reported.
    if (ISemioClockChanged* owner = OwnerListening<ISemioClockChanged>(*this))
        owner->SemioClockChanged();
}

// ---- the timer frame --------------------------------------------------------------------------

TFrameSemioTimeTimerColors::TFrameSemioTimeTimerColors(QWidget* parent)
    : TFrameFaceColors(parent)
    , FTimeTimerBitmap(this)
{
    setObjectName(u"FrameSemioTimeTimerColors"_s);
    FTimeTimerBitmap.SetTimeTimerSize(QPoint(PreviewSize, PreviewSize));
    // The timer starts at 15 minutes. This runs before Build, so RendererChanged would ignore a
    // report of it and the owner is not told.
    FTimeTimerBitmap.SetMinutes(15);
    // As in the clock frame, the fields hold on to this object, so it must be changed in place.
    TSemioTimeTimerColors& c = FTimeTimerBitmap.SemioTimeTimerColors();
    auto field = [&c](const char* caption, const char* name, bool digital,
                     TColor (TSemioTimeTimerColors::*get)() const,
                     void (TSemioTimeTimerColors::*set)(TColor)) {
        return TField { caption, QString::fromLatin1(name), digital,
            [&c, get] { return (c.*get)(); }, [&c, set](TColor v) { (c.*set)(v); } };
    };
    using T = TSemioTimeTimerColors;
    // The order of the captions gives the type numbers, and the background field again has to be
    // first. Six fields belong to the analog faces and two to the digital ones.
    Build({ _("Analog 60 minutes / seconds"), _("Analog 120 minutes / seconds"), _("Led Timer"),
              _("Digital Timer"), _("Analog 60 minutes Clockwise") },
        { field(N_("Background"), "cmbBackground", false, &T::TimeTimerColorsBackground,
              &T::SetTimeTimerColorsBackground),
            field(
                N_("Face"), "cmbFace", false, &T::TimeTimerColorsFace, &T::SetTimeTimerColorsFace),
            field(N_("Face Passed"), "cmbFacePassed", false, &T::TimeTimerColorsFacePast,
                &T::SetTimeTimerColorsFacePast),
            field(N_("Small Ticks"), "cmbSmallTicks", false, &T::TimeTimerColorsMinuteTicks,
                &T::SetTimeTimerColorsMinuteTicks),
            field(N_("Big Ticks"), "cmbBigTicks", false, &T::TimeTimerColorsFiveMinutesTicks,
                &T::SetTimeTimerColorsFiveMinutesTicks),
            field(N_("Numbers"), "cmbNumbers", false, &T::TimeTimerColorsNumbers,
                &T::SetTimeTimerColorsNumbers),
            field(N_("Digits"), "cmbDigits", true, &T::TimeTimerColorsDigitalNumbers,
                &T::SetTimeTimerColorsDigitalNumbers),
            field(N_("Background"), "cmbDigitalBackground", true,
                &T::TimeTimerColorsDigitalBackground, &T::SetTimeTimerColorsDigitalBackground) });
}

QString TFrameSemioTimeTimerColors::ColorsText() const
{
    return FTimeTimerBitmap.SemioTimeTimerColors().AsString();
}

void TFrameSemioTimeTimerColors::SetColorsText(const QString& text)
{
    FTimeTimerBitmap.SemioTimeTimerColors().SetAsString(text);
}

int TFrameSemioTimeTimerColors::FaceType() const
{
    return FTimeTimerBitmap.SemioTimeTimerColors().TimeTimerType();
}

void TFrameSemioTimeTimerColors::SetFaceType(int type)
{
    FTimeTimerBitmap.SemioTimeTimerColors().SetTimeTimerType(TTimeTimerType(type));
}

bool TFrameSemioTimeTimerColors::IsDigital(int type) const
{
    // The two types are named one by one because the clockwise analog face comes after them in the
    // list; a test for everything past the first analog types would take it for digital.
    return type == ttLedClock || type == ttDigitalClock;
}

void TFrameSemioTimeTimerColors::ResetColors()
{
    TSemioTimeTimerColors defaults;
    // Keeps the chosen face, so only the colours return to their defaults.
    defaults.SetTimeTimerType(FTimeTimerBitmap.SemioTimeTimerColors().TimeTimerType());
    FTimeTimerBitmap.SemioTimeTimerColors().Assign(defaults);
}

void TFrameSemioTimeTimerColors::WriteValue(QString& extraInfo, QString& extraInfoEx)
{
    // The minutes come from the renderer, so a time set with the mouse in the preview is written
    // as well.
    TSemioSheetItem::SemioTextSetTimer(extraInfo, FTimeTimerBitmap.Minutes());
    TExtraInfoEx ex(extraInfoEx);
    ex.SetTimeTimerColors(ColorsText());
    extraInfoEx = ex.GetAsString();
}

std::unique_ptr<TBitmap32> TFrameSemioTimeTimerColors::RenderItem(
    const QString& extraInfo, const QString& extraInfoEx) const
{
    // Like the clock, the picture is made from the finished texts and not from the renderer the
    // mouse works on.
    return CreateTimeTimerSemioBitmap(extraInfo, extraInfoEx);
}

int TFrameSemioTimeTimerColors::ItemNr() const
{
    return SEMIONR_TIMETIMER;
}

void TFrameSemioTimeTimerColors::PreviewMouse(
    QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    // The positions are already in the renderer's units, as it was given the size PreviewSize.
    if (type == QEvent::MouseButtonPress)
        FTimeTimerBitmap.MouseDownEvent(button, modifiers, x, y);
    else if (type == QEvent::MouseMove)
        FTimeTimerBitmap.MouseMoveEvent(modifiers, x, y);
    else
        FTimeTimerBitmap.MouseUpEvent(button, modifiers, x, y);
}

void TFrameSemioTimeTimerColors::NotifyOwner()
{
    // Looks for a different interface than the clock frame, so a window holding both frames can
    // tell their changes apart.
    if (ISemioTimeTimerChanged* owner = OwnerListening<ISemioTimeTimerChanged>(*this))
        owner->SemioTimeTimerChanged();
}
