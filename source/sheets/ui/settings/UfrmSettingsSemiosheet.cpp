/*
 * Edits settings that are stored in the sheets themselves, with one dialog for two kinds of sheet.
 * EditSheetSettings looks at the first sheet to decide which pages are built, fills them from that
 * sheet and on OK writes the same values into each sheet given. Values in which the other sheets
 * differed from the first are therefore overwritten, even on pages the user did not touch. Two
 * separate helpers turn pictures into base64 text and back by way of PNG data.
 */
#include "source/sheets/ui/settings/UfrmSettingsSemiosheet.h"

#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/UFrameSettingsSemiosheetOXW.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/sheets/ui/settings/UFrameSettingsUserFonts.h"
#include "source/sheets/ui/settings/UFrameSettingsUserSemioBoardSounds.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSettingsSemiosheetCommon::TFrameSettingsSemiosheetCommon(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsSemiosheetCommon"_s);
    btnSelectColor = new QPushButton(_("Select..."), this);
    btnSelectColor->setObjectName(u"btnSelectColor"_s);
    pnlColor = new QPushButton(_("Selected Color"), this);
    pnlColor->setObjectName(u"pnlColor"_s);
    pnlColor->setFlat(true);
    pnlColor->setAutoFillBackground(true);
    auto* inks = new QGroupBox(_("Save Ink"), this);
    cbxNegative = new QCheckBox(_("by using negative on black and white semios"), inks);
    cbxNegative->setObjectName(u"cbxNegative"_s);
    cbxGreyscale = new QCheckBox(_("by using greyscale on coloured semios"), inks);
    cbxGreyscale->setObjectName(u"cbxGreyscale"_s);
    auto* inkLayout = new QVBoxLayout(inks);
    inkLayout->addWidget(cbxNegative);
    inkLayout->addWidget(cbxGreyscale);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(_("Page color"), this));
    colorRow->addWidget(btnSelectColor);
    colorRow->addWidget(pnlColor, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(colorRow);
    layout->addWidget(inks);
    connect(btnSelectColor, &QPushButton::clicked, this, [this] { SelectColor(); });
    // Has to come after pnlColor is created, because it recolours that button as well as setting
    // the field.
    SetPageColor(clWhite32);
}

void TFrameSettingsSemiosheetCommon::SetPageColor(TColor32 color)
{
    FPageColor = color;
    QPalette palette = pnlColor->palette();
    // Only the button's colour is made opaque; FPageColor keeps its alpha. A page colour of
    // 0x00FFFFFF shows as solid white here but is still written to the sheet as 0x00FFFFFF.
    palette.setColor(QPalette::Button, ToQColor(Color32FromRaw(Raw(color) | 0xFF000000u)));
    pnlColor->setPalette(palette);
}

void TFrameSettingsSemiosheetCommon::SelectColor()
{
    // The picker works on a copy, so the field and the button change together, and only after it
    // was confirmed.
    TColor32 color = FPageColor;
    if (TfrmColor32Picker::Execute(window(), color, true, false))
        SetPageColor(color);
}

void TFrameSettingsSemiosheetCommon::SettingsToForm(TSemioSheet& sheet)
{
    SetPageColor(sheet.PageColor32());
    const TSaveInks inks = sheet.SaveInks();
    cbxNegative->setChecked(inks.Contains(siBlackWhiteNegative));
    cbxGreyscale->setChecked(inks.Contains(siGreyscale));
}

void TFrameSettingsSemiosheetCommon::FormToSettings(TSemioSheet& sheet)
{
    sheet.SetPageColor32(FPageColor);
    // The set is built from empty rather than from the sheet's present one, so clearing a box
    // really removes its way of saving ink. Both boxes may be ticked at once.
    TSaveInks inks;
    if (cbxNegative->isChecked())
        inks.Include(siBlackWhiteNegative);
    if (cbxGreyscale->isChecked())
        inks.Include(siGreyscale);
    sheet.SetSaveInks(inks);
}

TFrameSettingsSemiosheetCopyright::TFrameSettingsSemiosheetCopyright(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsSemiosheetCopyright"_s);
    edtCopyright = new QLineEdit(this);
    edtCopyright->setObjectName(u"edtCopyright"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(_("Custom Copyright message"), this));
    layout->addWidget(edtCopyright);
}

void TFrameSettingsSemiosheetCopyright::SettingsToForm(TSheetBase& sheet)
{
    edtCopyright->setText(sheet.GetCustomCopyright());
}

void TFrameSettingsSemiosheetCopyright::FormToSettings(TSheetBase& sheet)
{
    sheet.SetCustomCopyright(edtCopyright->text());
}

TfrmSettingsSemiosheet::TfrmSettingsSemiosheet(QWidget* parent, bool showSemiosheetSetting)
    : QDialog(parent)
    , FShowSemiosheetSetting(showSemiosheetSetting)
    , FPanels(new TCategoryPanelGroup(this))
{
    setObjectName(u"frmSettingsSemiosheet"_s);
    setWindowTitle(_("Semiosheet Settings"));
    FPanels->setObjectName(u"CategoryPanelGroup1"_s);
    // These pages work on a TSemioSheet only. Without the flag their pointers stay null, so
    // SettingsToForm and FormToSettings test the same flag before they use them.
    if (showSemiosheetSetting) {
        FFrameCommon = new TFrameSettingsSemiosheetCommon;
        FPanels->AddPanel(_("Common"), FFrameCommon);
    }
    FFrameOXW = new TFrameSettingsSemiosheetOXW;
    FPanels->AddPanel(_("Semiosheets Online"), FFrameOXW);
    FFrameCopyright = new TFrameSettingsSemiosheetCopyright;
    FPanels->AddPanel(_("Copyright"), FFrameCopyright);
    if (showSemiosheetSetting) {
        FFrameFonts = new TFrameSettingsUserFonts;
        FPanels->AddPanel(_("Fonts"), FFrameFonts);
        FFrameFonts->SetDescription(_("Those fonts will be used for the selected Semio Sheets."));
        FFrameBorder = new TFrameSettingsUserBorder;
        FPanels->AddPanel(_("Border"), FFrameBorder);
        FFrameSounds = new TFrameSettingsUserSemioBoardSounds;
        FPanels->AddPanel(_("Semioboard Sounds"), FFrameSounds);
    }
    LayoutSettingsDialog(*this, *FPanels);
}

TfrmSettingsSemiosheet::~TfrmSettingsSemiosheet() = default;

void TfrmSettingsSemiosheet::SettingsToForm(TSheetBase& sheet)
{
    // The cast gives null for a sheet of another kind. The condition below needs both parts: the
    // cast guards the sheet, the flag guards the pages that may not exist.
    auto* semiosheet = dynamic_cast<TSemioSheet*>(&sheet);
    FFrameOXW->SettingsToForm(sheet);
    FFrameCopyright->SettingsToForm(sheet);
    if (semiosheet && FShowSemiosheetSetting) {
        FFrameCommon->SettingsToForm(*semiosheet);
        FFrameFonts->SettingsToForm(*semiosheet);
        FFrameBorder->SettingsToForm(*semiosheet);
        FFrameSounds->SettingsToForm(*semiosheet);
    }
}

void TfrmSettingsSemiosheet::FormToSettings(TSheetBase& sheet)
{
    auto* semiosheet = dynamic_cast<TSemioSheet*>(&sheet);
    if (semiosheet && FShowSemiosheetSetting) {
        FFrameFonts->FormToSettings(*semiosheet);
        FFrameBorder->FormToSettings(*semiosheet);
        FFrameSounds->FormToSettings(*semiosheet);
        FFrameCommon->FormToSettings(*semiosheet);
    }
    FFrameOXW->FormToSettings(sheet);
    FFrameCopyright->FormToSettings(sheet);
}

bool EditSheetSettings(QWidget* owner, const std::vector<TSheetBase*>& sheets)
{
    // The first sheet decides the pages and fills them, so it must exist. A null further down the
    // list is merely skipped when the values are written.
    if (sheets.empty() || !sheets.front())
        return false;
    TfrmSettingsSemiosheet dialog(owner, dynamic_cast<TSemioSheet*>(sheets.front()) != nullptr);
    dialog.SettingsToForm(*sheets.front());
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // The first sheet is written here too, since the dialog has so far changed none of them.
    for (TSheetBase* sheet : sheets)
        if (sheet)
            dialog.FormToSettings(*sheet);
    return true;
}

QImage Base64ToPngImage(const QString& text)
{
    // The result of loading is dropped on purpose: when the data cannot be read the image stays
    // null, and that is how the caller learns of it.
    QImage image;
    (void)image.loadFromData(DecodeBase64Bytes(text), "PNG");
    return image;
}

QString PngImageToBase64(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which holds the finished PNG once save returns. A
    // null image writes nothing, so the encoder then gets an empty array.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return EncodeBase64Bytes(bytes);
}
