/*
 * Edits one of three stored insert options texts, picked by the kind given to the constructor.
 * InitFrame has to fill the combo boxes before SettingsToForm can select anything in them.
 * SettingsToForm parses the stored text into a TWordApplicationInsertInfo and sets the controls;
 * FormToSettings parses the stored text again, overwrites the fields shown here and stores the
 * result. In between, user actions run SetEnables and RecalcHeight, which keep the enabled state,
 * the font button's colour and the height in step with the choices.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserInsertPictureInfo.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/output/UUtilsWordAutomation.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsUserInsertPictureInfo::TFrameSettingsUserInsertPictureInfo(
    TWordInsertSettingType kind, QWidget* parent)
    : TFrameSettings(parent)
    , FKind(kind)
{
    setObjectName(u"FrameSettingsUserInsertPictureInfo"_s);
    auto* sizeBox = new QGroupBox(_("Insert Size"), this);
    rgSize = new QButtonGroup(this);
    auto* sizeGrid = new QGridLayout(sizeBox);
    const QStringList sizeNames = WordSizeTypeDisplayNames();
    // Only the word processor page offers all four sizes; the others show the first two. Two fit
    // on a row, so i = 3 lands in row 1, column 1.
    const int sizeCount = kind == wiWord ? 4 : 2;
    for (int i = 0; i < sizeCount; ++i) {
        auto* radio = new QRadioButton(sizeNames.at(i), sizeBox);
        radio->setObjectName(u"rbSize%1"_s.arg(i));
        // The button id is the TWordSizeType value. Loading and saving cast between the two, so
        // the order of the names must follow that enum.
        rgSize->addButton(radio, i);
        sizeGrid->addWidget(radio, i / 2, i % 2);
    }
    lblWidth = new QLabel(_("Width"), this);
    edtWidth = new QLineEdit(this);
    edtWidth->setObjectName(u"edtWidth"_s);
    lblHeight = new QLabel(_("Height"), this);
    edtHeight = new QLineEdit(this);
    edtHeight->setObjectName(u"edtHeight"_s);
    cbxFloatAboveText = new QCheckBox(_("Float Above Text"), this);
    cbxFloatAboveText->setObjectName(u"cbxFloatAboveText"_s);
    // On the other pages the box is hidden and left out of the layout, and FormToSettings stores
    // false for it.
    cbxFloatAboveText->setVisible(kind == wiWord);
    cmbPrintSemioNames = new QComboBox(this);
    cmbPrintSemioNames->setObjectName(u"cmbPrintSemioNames"_s);
    lblFont = new QPushButton(_("Select Font for Semio Titles"), this);
    lblFont->setObjectName(u"lblFont"_s);
    lblFont->setFlat(true);
    // A flat button normally paints no background of its own. Auto fill makes Qt paint it with the
    // palette's Button colour, which SetEnables sets to the title background.
    lblFont->setAutoFillBackground(true);
    lblFont->setCursor(Qt::PointingHandCursor);
    lblBackground = new QLabel(_("Semio Title background"), this);
    cmbBackground = new QComboBox(this);
    cmbBackground->setObjectName(u"cmbBackground"_s);

    auto* grid = new QGridLayout;
    grid->addWidget(lblWidth, 0, 0);
    grid->addWidget(edtWidth, 0, 1);
    grid->addWidget(lblHeight, 1, 0);
    grid->addWidget(edtHeight, 1, 1);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sizeBox);
    layout->addLayout(grid);
    if (kind == wiWord)
        layout->addWidget(cbxFloatAboveText);
    layout->addWidget(cmbPrintSemioNames);
    layout->addWidget(lblFont);
    layout->addWidget(lblBackground);
    layout->addWidget(cmbBackground);

    // idClicked, textEdited and activated fire for user actions only. SettingsToForm can therefore
    // fill the controls without RecalcHeight replacing the stored height.
    connect(rgSize, &QButtonGroup::idClicked, this, [this] { SetEnables(); });
    connect(edtWidth, &QLineEdit::textEdited, this, [this] { RecalcHeight(); });
    connect(cmbPrintSemioNames, &QComboBox::activated, this, [this] {
        RecalcHeight();
        SetEnables();
    });
    connect(cmbBackground, &QComboBox::activated, this, [this] { SetEnables(); });
    connect(lblFont, &QPushButton::clicked, this, [this] { ChooseFont(); });
}

void TFrameSettingsUserInsertPictureInfo::InitFrame()
{
    // Clearing first lets InitFrame run again without doubling the entries. The index of an entry
    // is used as the TPrintSemioNames value, so the texts must come in that enum's order.
    cmbPrintSemioNames->clear();
    cmbPrintSemioNames->addItems(PrintSemioNamesTexts());
    ColorBoxColorsInstance().HandleControl(*cmbBackground);
    cmbBackground->setIconSize(QSize(ScaleToDpi(16), ScaleToDpi(16)));
}

void TFrameSettingsUserInsertPictureInfo::SetEnables()
{
    // Size 0 takes no measures, so width and height are enabled from id 1 on. With no button
    // checked, checkedId() is -1 and they are disabled as well.
    const bool sized = rgSize->checkedId() > 0;
    for (QWidget* control :
        std::initializer_list<QWidget*> { lblWidth, edtWidth, lblHeight, edtHeight })
        control->setEnabled(sized);
    const int names = cmbPrintSemioNames->currentIndex();
    // Only a title above or below the symbol has a background band of its own, so the colour
    // matters for these two positions alone.
    const bool band = names == pnBelowSymbol || names == pnAboveSymbol;
    lblBackground->setEnabled(band);
    cmbBackground->setEnabled(band);
    lblFont->setEnabled(names != pnNone);
    // The font button shows the titles' font on the band's colour.
    QPalette palette = lblFont->palette();
    // The item data holds the colour as a 32-bit ARGB number. Without a band the application's own
    // button colour is put back, otherwise the last band colour would remain.
    palette.setColor(QPalette::Button,
        band ? QColor::fromRgba(cmbBackground->currentData().toUInt())
             : QApplication::palette(lblFont).color(QPalette::Button));
    lblFont->setPalette(palette);
}

void TFrameSettingsUserInsertPictureInfo::RecalcHeight()
{
    double width = 0;
    // While the width is not a number, such as an emptied field, the height keeps its last value.
    if (!Delphi::TryStrToFloat(edtWidth->text(), width))
        return;
    switch (cmbPrintSemioNames->currentIndex()) {
    case pnBelowSymbol:
    case pnAboveSymbol:
        // A title above or below the symbol adds a quarter of the width to the height: a width of
        // 100 gives 125. The other positions keep the picture square, so 100 stays 100.
        edtHeight->setText(Delphi::FloatToStr(width / 4 * 5));
        break;
    case pnNone:
    case pnInSymbolTop:
    case pnInSymbolBottom:
    case pnInBorderTop:
    case pnInBorderBottom:
        edtHeight->setText(Delphi::FloatToStr(width));
        break;
    default:
        // No position chosen: the height stays as typed.
        break;
    }
}

void TFrameSettingsUserInsertPictureInfo::SettingsToForm(TSettingsUser& settings)
{
    TWordApplicationInsertInfo info;
    info.SetAsString(Stored(settings));
    // Limits a stored size to the buttons this page has: with two buttons, a stored 3 selects id
    // 1.
    const int sizeType = std::min(int(info.SizeType), int(rgSize->buttons().size()) - 1);
    if (QAbstractButton* button = rgSize->button(sizeType))
        button->setChecked(true);
    edtWidth->setText(Delphi::FloatToStr(info.Width));
    edtHeight->setText(Delphi::FloatToStr(info.Height));
    cbxFloatAboveText->setChecked(info.FloatAboveText);
    cmbPrintSemioNames->setCurrentIndex(int(info.PrintSemioNames));
    FFont = info.SemioNamesFont;
    lblFont->setFont(FFont.ToQFont());
    // The stored colour may not be among the entries; the first entry is selected then, and saving
    // the page stores that entry's colour.
    const int color
        = TColorBoxColors::IndexOfColor(*cmbBackground, ColorToColor32(info.SemioNamesBackColor));
    cmbBackground->setCurrentIndex(color < 0 ? 0 : color);
    SetEnables();
}

void TFrameSettingsUserInsertPictureInfo::FormToSettings(TSettingsUser& settings)
{
    TWordApplicationInsertInfo info;
    // Starting from the stored text keeps whatever the info holds that this page does not show.
    info.SetAsString(Stored(settings));
    // Both numbers are parsed before anything is stored. They are checked even when the chosen
    // size leaves the edits disabled.
    double height = 0;
    if (!Delphi::TryStrToFloat(edtHeight->text(), height))
        throw EConvertError(Delphi::Format(_("Enter a valid %s"), { _("height") }));
    double width = 0;
    if (!Delphi::TryStrToFloat(edtWidth->text(), width))
        throw EConvertError(Delphi::Format(_("Enter a valid %s"), { _("width") }));
    // With no button checked checkedId() is -1, which is raised to 0, the first size. The title
    // position below is treated the same way.
    info.SizeType = TWordSizeType(std::max(0, rgSize->checkedId()));
    info.Height = height;
    info.Width = width;
    info.FloatAboveText = FKind == wiWord && cbxFloatAboveText->isChecked();
    info.PrintSemioNames = TPrintSemioNames(std::max(0, cmbPrintSemioNames->currentIndex()));
    info.SemioNamesFont = FFont;
    // With no colour selected the stored one is kept.
    if (cmbBackground->currentIndex() >= 0)
        info.SemioNamesBackColor
            = Color32ToColor(Color32FromRaw(cmbBackground->currentData().toUInt()));
    Store(settings, info.AsString());
}

QString TFrameSettingsUserInsertPictureInfo::Stored(TSettingsUser& settings) const
{
    // wiSemioSheet leaves the switch and is served by the last return. Store has to map the kinds
    // in the same way, or a page would load one setting and save another.
    switch (FKind) {
    case wiWord:
        return settings.GetWordApplicationInsertInfo();
    case wiSemioCreator:
        return settings.GetSemioCreatorApplicationInsertInfo();
    case wiSemioSheet:
        break;
    }
    return settings.GetSemioSheetApplicationInsertInfo();
}

void TFrameSettingsUserInsertPictureInfo::Store(TSettingsUser& settings, const QString& text) const
{
    switch (FKind) {
    case wiWord:
        settings.SetWordApplicationInsertInfo(text);
        return;
    case wiSemioCreator:
        settings.SetSemioCreatorApplicationInsertInfo(text);
        return;
    case wiSemioSheet:
        break;
    }
    settings.SetSemioSheetApplicationInsertInfo(text);
}

void TFrameSettingsUserInsertPictureInfo::ChooseFont()
{
    if (ChooseFontData(this, FFont))
        lblFont->setFont(FFont.ToQFont());
}
