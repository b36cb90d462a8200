#include "source/sheets/ui/controls/UFrameSemioClockColors.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int CustomRow = 0; // the boxes start with "Custom..."

} // namespace

// ---- TFrameFaceColors -------------------------------------------------------------------------

TFrameFaceColors::TFrameFaceColors(QWidget* parent)
    : QWidget(parent)
{ }

void TFrameFaceColors::Build(const QStringList& faceTypes, std::vector<TField> fields)
{
    FFields = std::move(fields);
    auto* typeGroup = new QGroupBox(_("Clock type"), this);
    auto* typeColumn = new QVBoxLayout(typeGroup);
    FTypes = new QButtonGroup(this);
    for (int i = 0; i < faceTypes.size(); ++i) {
        auto* button = new QRadioButton(faceTypes[i], typeGroup);
        button->setObjectName(u"rbType%1"_s.arg(i));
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
        connect(box, &QComboBox::activated, this, [this, i](int row) { ColorChosen(int(i), row); });
    }
    auto* defaults = new QPushButton(_("Use Default Colors"), this);
    defaults->setObjectName(u"btnDefaultColors"_s);
    colors->addWidget(defaults, int(FFields.size()), 1);
    colors->setRowStretch(int(FFields.size()) + 1, 1);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(u"imgPreview"_s);
    imgPreview->setFixedSize(PreviewSize / 2 + 1, PreviewSize / 2 + 1);
    imgPreview->setScaledContents(true);

    auto* left = new QVBoxLayout;
    left->addWidget(typeGroup);
    left->addWidget(imgPreview, 0, Qt::AlignHCenter);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(colors, 1);

    connect(FTypes, &QButtonGroup::idClicked, this, [this](int type) { FaceTypeChosen(type); });
    connect(defaults, &QPushButton::clicked, this, [this] { UseDefaultColors(); });
    ShowColors();
}

void TFrameFaceColors::ShowColors()
{
    const int type = FaceType();
    if (QAbstractButton* button = FTypes->button(type))
        button->setChecked(true);
    const bool digital = IsDigital(type);
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        TColorBoxColors::SelectColor(*FBoxes[i], ColorToColor32(FFields[i].Get()));
        FLastRows[i] = FBoxes[i]->currentIndex();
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
        const std::optional<TColor32> color = TColorBoxColors::SelectedColor(*FBoxes[i]);
        if (color && Raw(*color) != Raw(ColorToColor32(FFields[i].Get())))
            FFields[i].Set(Color32ToColor(*color));
    }
}

QString TFrameFaceColors::AsString()
{
    TakeBoxes();
    return ColorsText();
}

void TFrameFaceColors::SetAsString(const QString& text)
{
    SetColorsText(text);
    ShowColors();
}

void TFrameFaceColors::UseDefaultColors()
{
    ResetColors();
    ShowColors();
}

void TFrameFaceColors::FaceTypeChosen(int type)
{
    TakeBoxes();
    SetFaceType(type);
    ShowColors();
}

void TFrameFaceColors::ColorChosen(int field, int row)
{
    QComboBox& box = *FBoxes[std::size_t(field)];
    if (row == CustomRow
        && !TColorBoxColors::ChooseCustomColor(box, window(), FLastRows[std::size_t(field)]))
        return;
    FLastRows[std::size_t(field)] = box.currentIndex();
    TakeBoxes();
    RefreshPreview();
}

void TFrameFaceColors::RefreshPreview()
{
    FPreview.SetSize(PreviewSize, PreviewSize);
    FPreview.Clear(clWhite32);
    PaintPreview(FPreview);
    imgPreview->setPixmap(QPixmap::fromImage(FPreview.Image()));
}

// ---- the clock frame --------------------------------------------------------------------------

TFrameSemioClockColors::TFrameSemioClockColors(QWidget* parent)
    : TFrameFaceColors(parent)
    , FClockBitmap(this)
{
    setObjectName(u"FrameSemioClockColors"_s);
    FClockBitmap.SetClockSize(QPoint(PreviewSize, PreviewSize));
    TSemioClockColors& c = FClockBitmap.SemioClockColors();
    auto field
        = [&c](const char* caption, const char* name, bool digital,
              TColor (TSemioClockColors::*get)() const, void (TSemioClockColors::*set)(TColor)) {
              return TField { caption, QString::fromLatin1(name), digital,
                  [&c, get] { return (c.*get)(); }, [&c, set](TColor v) { (c.*set)(v); } };
          };
    using C = TSemioClockColors;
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
    return type != ctAnalog;
}

void TFrameSemioClockColors::ResetColors()
{
    TSemioClockColors defaults;
    defaults.SetClockType(FClockBitmap.SemioClockColors().ClockType());
    FClockBitmap.SemioClockColors().Assign(defaults);
}

void TFrameSemioClockColors::PaintPreview(TBitmap32& bitmap)
{
    FClockBitmap.PaintClock(bitmap, false);
}

// ---- the timer frame --------------------------------------------------------------------------

TFrameSemioTimeTimerColors::TFrameSemioTimeTimerColors(QWidget* parent)
    : TFrameFaceColors(parent)
    , FTimeTimerBitmap(this)
{
    setObjectName(u"FrameSemioTimeTimerColors"_s);
    FTimeTimerBitmap.SetTimeTimerSize(QPoint(PreviewSize, PreviewSize));
    FTimeTimerBitmap.SetMinutes(15);
    TSemioTimeTimerColors& c = FTimeTimerBitmap.SemioTimeTimerColors();
    auto field = [&c](const char* caption, const char* name, bool digital,
                     TColor (TSemioTimeTimerColors::*get)() const,
                     void (TSemioTimeTimerColors::*set)(TColor)) {
        return TField { caption, QString::fromLatin1(name), digital,
            [&c, get] { return (c.*get)(); }, [&c, set](TColor v) { (c.*set)(v); } };
    };
    using T = TSemioTimeTimerColors;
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
    return type == ttLedClock || type == ttDigitalClock;
}

void TFrameSemioTimeTimerColors::ResetColors()
{
    TSemioTimeTimerColors defaults;
    defaults.SetTimeTimerType(FTimeTimerBitmap.SemioTimeTimerColors().TimeTimerType());
    FTimeTimerBitmap.SemioTimeTimerColors().Assign(defaults);
}

void TFrameSemioTimeTimerColors::PaintPreview(TBitmap32& bitmap)
{
    FTimeTimerBitmap.PaintTimeTimer(bitmap, false);
}
