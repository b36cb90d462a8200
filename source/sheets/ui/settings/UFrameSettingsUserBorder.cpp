/*
 * Edits one border and serves several callers: the user's defaults, a sheet, a named preset and
 * the border of sheet items. InitFrame must fill the lists before values are loaded, since
 * rounding and style are selected by the data of their entries. Loading goes through the setters,
 * which do not trigger OnChange; user edits do, through Changed. TExplanationSelectionType decides
 * which optional controls are visible. The two Edit functions at the end wrap the page in a modal
 * dialog and change the caller's variables only after OK.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UBorderLines.h"
#include "source/sheets/UHTMLContent.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListBorders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The numbers serve as both caption and entry data. A rounding has to be in this list to survive
// loading and storing: 20 finds no entry, selects "None" and reads back as 0.
constexpr int BorderRoundings[] = { 0, 8, 16, 32, 48, 64, 80, 96, 112, 128 };
// The position of a name is the number that BorderStyle casts to TSemioItemBorderStyle, so the
// order has to match that enum. N_ only marks the texts for translation; InitFrame translates them
// when it fills the list.
constexpr const char* BorderStyleNames[]
    = { N_("Solid"), N_("Dash"), N_("Dot"), N_("Dash Dot"), N_("Dash Dot Dot") };

// Switches the frame of every item that follows the sheet's border on or off.
void SwitchFollowersBorder(TSemioSheet& sheet, bool on)
{
    const int count = sheet.SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        // The changed text goes back to the sheet through SetSemioSheetItem below; editing the
        // local string alone would change nothing.
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        QString extraInfo = item->GetExtraInfo();
        // Items with a border of their own keep it, as they keep it in print.
        if (TSemioSheetItem::HasOwnBorder(extraInfo))
            continue;
        TSemioSheetItem::SemioTextSetBorder(extraInfo, on);
        // Items already in the wanted state are left alone, so the sheet is marked as changed only
        // when an item really was.
        if (extraInfo == item->GetExtraInfo())
            continue;
        item->SetExtraInfo(extraInfo);
        sheet.SetSemioSheetItem(i, *item);
        sheet.SetChanged(true);
    }
}

// Selects the entry whose data equals value; the first entry when none does.
void SelectByData(QComboBox& box, int value)
{
    // findData returns the position of the entry, not its value: rounding 32 gives index 3, and a
    // value that is missing gives -1.
    const int index = box.findData(value);
    box.setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

TFrameSettingsUserBorder::TFrameSettingsUserBorder(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsUserBorder"_s);
    cbxBorderOnOff = new QCheckBox(_("Use Border"), this);
    cbxBorderOnOff->setObjectName(u"cbxBorderOnOff"_s);
    edtBorderWidth = new QSpinBox(this);
    edtBorderWidth->setObjectName(u"edtBorderWidth"_s);
    edtBorderWidth->setRange(0, SheetBorderWidthMax);
    edtBorderWidth->setValue(2);
    cmbRounding = new QComboBox(this);
    cmbRounding->setObjectName(u"cmbRounding"_s);
    cmbBorderStyle = new QComboBox(this);
    cmbBorderStyle->setObjectName(u"cmbBorderStyle"_s);
    cmbBorderColor2 = new THtDropdownColor(this);
    cmbBorderColor2->setObjectName(u"cmbBorderColor2"_s);
    btnSelectItemListBorder = new QPushButton(_("Select From List..."), this);
    btnSelectItemListBorder->setObjectName(u"btnSelectItemListBorder"_s);
    lblBorderName = new QLabel(_("Name"), this);
    edtBorderName = new QLineEdit(this);
    edtBorderName->setObjectName(u"edtBorderName"_s);
    cbxOnlySelection = new QCheckBox(_("Only Change Selection"), this);
    cbxOnlySelection->setObjectName(u"cbxOnlySelection"_s);
    lblExplanation = new QLabel(
        _("The border settings apply to all borders in this semio sheet and all new sheets"), this);
    lblExplanation->setObjectName(u"lblExplanation"_s);
    lblExplanation->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(lblBorderName, 0, 0);
    grid->addWidget(edtBorderName, 0, 1);
    grid->addWidget(cbxBorderOnOff, 1, 0);
    grid->addWidget(btnSelectItemListBorder, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(_("Width"), this), 2, 0);
    grid->addWidget(edtBorderWidth, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(_("Color"), this), 3, 0);
    grid->addWidget(cmbBorderColor2, 3, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(_("Rounding"), this), 4, 0);
    grid->addWidget(cmbRounding, 4, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(_("Style"), this), 5, 0);
    grid->addWidget(cmbBorderStyle, 5, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cbxOnlySelection);
    layout->addWidget(lblExplanation);

    // valueChanged also fires when code sets the value, which is why SetBorderWidth blocks
    // signals. The combo boxes use activated and the check box uses clicked, which fire on user
    // action only, so their setters need no blocker.
    connect(edtBorderWidth, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(cmbRounding, &QComboBox::activated, this, [this] { Changed(); });
    connect(cmbBorderStyle, &QComboBox::activated, this, [this] { Changed(); });
    connect(cbxBorderOnOff, &QCheckBox::clicked, this, [this] { Changed(); });
    connect(btnSelectItemListBorder, &QPushButton::clicked, this, [this] { SelectFromList(); });
    cmbBorderColor2->FOnDropdownElementClick = [this](THtElement& element, bool&) {
        // Only colour entries and "other" choose a colour; the drop-down has taken it already.
        if (element.Attribute(u"color"_s).isEmpty() && element.Id() != u"other")
            return;
        // The top byte is forced to FF, so a picked 0x00336699 is kept as 0xFF336699. Changed
        // comes after the assignment because a listener may read BorderColor32.
        FBorderColor32 = Color32FromRaw(Raw(cmbBorderColor2->SelectedColor()) | 0xFF000000u);
        Changed();
    };
}

void TFrameSettingsUserBorder::InitFrame()
{
    // The lists are cleared first so that a second call does not double the entries. On lists
    // still empty no value could be selected, and rounding and style would both read back as 0.
    cmbRounding->clear();
    for (int round : BorderRoundings)
        cmbRounding->addItem(round == 0 ? _("None") : QString::number(round), round);
    cmbBorderStyle->clear();
    for (int style = 0; style < int(std::size(BorderStyleNames)); ++style)
        cmbBorderStyle->addItem(_(BorderStyleNames[style]), style);
    cmbBorderColor2->setFixedWidth(ScaleToDpi(190));
    cmbBorderColor2->SetDropdownWidth(ScaleToDpi(190));
    cmbBorderColor2->SetHtml(HTMLContentInstance().ColorCombo_Combo(-1, true, 12));
    cmbBorderColor2->SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(0u));
    // Starts in the esExplanation mode by hiding what belongs to the other modes.
    // SetExplanationSelectionType changes the mode later.
    FExplanationSelectionType = esExplanation;
    cbxOnlySelection->hide();
    lblBorderName->hide();
    edtBorderName->hide();
}

// Loads the defaults for new sheets. None of the setters triggers OnChange, so a listener does not
// take loading for an edit by the user.
void TFrameSettingsUserBorder::SettingsToForm(TSettingsUser& settings)
{
    SetBorderColor32(settings.GetBorderColor32());
    SetBorderRound(settings.GetBorderRound());
    SetBorderStyle(settings.GetBorderStyle());
    SetBorderWidth(settings.GetBorderWidth());
    SetBorderOnOff(settings.GetBorderOnOff());
    lblExplanation->setText(_("The border settings apply to all borders in new sheets"));
    SetExplanationSelectionType(esExplanation);
}

void TFrameSettingsUserBorder::SettingsToForm(TSemioSheet& sheet)
{
    SetBorderColor32(sheet.BorderColor32());
    SetBorderRound(sheet.BorderRound());
    SetBorderStyle(sheet.BorderStyle());
    SetBorderWidth(sheet.BorderWidth());
    SetBorderOnOff(sheet.BorderOnOff());
    // Replaces the text set by the constructor or by the overload for user settings, as the same
    // page can show either source.
    lblExplanation->setText(_("The border settings apply to all new semios in this semiosheet"));
    SetExplanationSelectionType(esExplanation);
}

// Stores the defaults only. Existing sheets are not touched here, unlike in the overload for a
// sheet, which also updates its items.
void TFrameSettingsUserBorder::FormToSettings(TSettingsUser& settings)
{
    settings.SetBorderColor32(BorderColor32());
    settings.SetBorderRound(BorderRound());
    settings.SetBorderStyle(BorderStyle());
    settings.SetBorderWidth(BorderWidth());
    settings.SetBorderOnOff(BorderOnOff());
}

void TFrameSettingsUserBorder::FormToSettings(TSemioSheet& sheet)
{
    sheet.SetBorderColor32(BorderColor32());
    sheet.SetBorderRound(BorderRound());
    sheet.SetBorderStyle(BorderStyle());
    sheet.SetBorderWidth(BorderWidth());
    // "Use Border" reaches the items the other values reach: those that follow the sheet.
    if (BorderOnOff() != sheet.BorderOnOff())
        SwitchFollowersBorder(sheet, BorderOnOff());
    // Has to come after the comparison above, which needs the sheet's old state. Set earlier, the
    // two values would agree and the items that follow the sheet would not be switched.
    sheet.SetBorderOnOff(BorderOnOff());
}

int TFrameSettingsUserBorder::BorderWidth() const
{
    return edtBorderWidth->value();
}

void TFrameSettingsUserBorder::SetBorderWidth(int value)
{
    const QSignalBlocker blocker(edtBorderWidth);
    // The spin box limits the value to 0 through SheetBorderWidthMax, so a larger width reads back
    // as the maximum.
    edtBorderWidth->setValue(value);
}

int TFrameSettingsUserBorder::BorderRound() const
{
    // Reads the number stored with the entry and not its position or its caption, which is
    // translated for "None".
    return cmbRounding->currentData().toInt();
}

void TFrameSettingsUserBorder::SetBorderRound(int value)
{
    SelectByData(*cmbRounding, value);
}

TSemioItemBorderStyle TFrameSettingsUserBorder::BorderStyle() const
{
    return TSemioItemBorderStyle(cmbBorderStyle->currentData().toInt());
}

void TFrameSettingsUserBorder::SetBorderStyle(TSemioItemBorderStyle value)
{
    SelectByData(*cmbBorderStyle, int(value));
}

void TFrameSettingsUserBorder::SetBorderColor32(TColor32 value)
{
    // The field keeps the colour exactly as given, while the drop-down shows it with the top byte
    // set to FF. A loaded 0x80336699 is displayed as 0xFF336699 but still returned as 0x80336699
    // unless the user picks another colour.
    FBorderColor32 = value;
    cmbBorderColor2->SetSelectedColor(Color32FromRaw(Raw(value) | 0xFF000000u));
}

bool TFrameSettingsUserBorder::BorderOnOff() const
{
    return cbxBorderOnOff->isChecked();
}

void TFrameSettingsUserBorder::SetBorderOnOff(bool value)
{
    cbxBorderOnOff->setChecked(value);
}

bool TFrameSettingsUserBorder::OnlySelection() const
{
    return cbxOnlySelection->isChecked();
}

void TFrameSettingsUserBorder::SetOnlySelection(bool value)
{
    cbxOnlySelection->setChecked(value);
    // This also hides the explanation and the name edit. A later SettingsToForm would switch the
    // page back to esExplanation.
    SetExplanationSelectionType(esSelection);
}

QString TFrameSettingsUserBorder::BorderName() const
{
    return edtBorderName->text();
}

void TFrameSettingsUserBorder::SetBorderName(const QString& value)
{
    edtBorderName->setText(value);
}

void TFrameSettingsUserBorder::SetExplanationSelectionType(TExplanationSelectionType value)
{
    // The on/off box and the list button are visible in each mode but esNamedItem, which shows the
    // name label and edit instead. esSelection adds the "Only Change Selection" box and
    // esExplanation the explanatory text; esNone adds neither.
    FExplanationSelectionType = value;
    cbxOnlySelection->setVisible(value == esSelection);
    lblExplanation->setVisible(value == esExplanation);
    cbxBorderOnOff->setVisible(value != esNamedItem);
    btnSelectItemListBorder->setVisible(value != esNamedItem);
    lblBorderName->setVisible(value == esNamedItem);
    edtBorderName->setVisible(value == esNamedItem);
}

QString TFrameSettingsUserBorder::AsJSONString() const
{
    // TItemListBorder does the conversion to and from JSON, so the format is defined in that class
    // and both directions here only copy values.
    TItemListBorder border;
    border.SetName(BorderName());
    border.SetColor(BorderColor32());
    border.SetWidth(BorderWidth());
    border.SetRound(BorderRound());
    border.SetStyle(BorderStyle());
    return border.AsJsonString();
}

void TFrameSettingsUserBorder::SetAsJSONString(const QString& text)
{
    TItemListBorder border;
    border.SetAsJsonString(text);
    // Goes through the setters, so OnChange is not called and the on/off box keeps its state.
    // SelectFromList deals with both itself.
    SetBorderName(border.Name());
    SetBorderColor32(border.Color());
    SetBorderWidth(border.Width());
    SetBorderRound(border.Round());
    SetBorderStyle(border.Style());
}

void TFrameSettingsUserBorder::Changed()
{
    // OnChange is optional, and calling an empty std::function would throw.
    if (OnChange)
        OnChange();
}

void TFrameSettingsUserBorder::SelectFromList()
{
    // The current border goes in as the starting value and the chosen one comes back in the same
    // string. When the list is cancelled the page stays as it was.
    QString json = AsJSONString();
    if (!SelectItemListBorder(window(), json, false))
        return;
    SetAsJSONString(json);
    // The JSON carries no on/off state, so choosing a border from the list switches it on here.
    SetBorderOnOff(true);
    // The setters above are silent, so this reports the whole choice as a single change.
    Changed();
}

TfrmBorderSettings::TfrmBorderSettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmBorderSettings"_s);
    setWindowTitle(_("Border Settings"));
    auto* layout = new QVBoxLayout(this);
    FrameSettingsUserBorder1 = new TFrameSettingsUserBorder(this);
    // Has to run before the Edit functions load values, because they select entries in the lists
    // filled here.
    FrameSettingsUserBorder1->InitFrame();
    layout->addWidget(FrameSettingsUserBorder1);
    AddOkCancelButtons(*this, *layout);
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

void TfrmBorderSettings::SetBorderName(const QString& value)
{
    FrameSettingsUserBorder1->SetBorderName(value);
    // In this mode the on/off box is hidden, so EditBorderSettings has no such state to return.
    FrameSettingsUserBorder1->SetExplanationSelectionType(esNamedItem);
}

void TfrmBorderSettings::SetOnlySelection(bool value)
{
    FrameSettingsUserBorder1->SetOnlySelection(value);
}

namespace {

// The four values every border dialog shows and hands back.
struct TBorderValues
{
    // The members refer to the caller's variables, so an object must not outlive them. It is also
    // why Read can be const and still assign: only the references are fixed, not what they refer
    // to.
    int& Width;
    int& Round;
    TSemioItemBorderStyle& Style;
    TColor32& Color;

    void Show(TFrameSettingsUserBorder& frame) const
    {
        frame.SetBorderWidth(Width);
        frame.SetBorderRound(Round);
        frame.SetBorderStyle(Style);
        frame.SetBorderColor32(Color);
    }
    void Read(const TFrameSettingsUserBorder& frame) const
    {
        Width = frame.BorderWidth();
        Round = frame.BorderRound();
        Style = frame.BorderStyle();
        Color = frame.BorderColor32();
    }
};

} // namespace

bool EditBorderSettings(QWidget* owner, QString& name, int& width, int& round,
    TSemioItemBorderStyle& style, TColor32& color)
{
    // The order has to match the members of TBorderValues. Width and round are both int, so
    // swapping them would still compile.
    const TBorderValues values { width, round, style, color };
    TfrmBorderSettings dialog(owner);
    TFrameSettingsUserBorder& frame = dialog.Frame();
    dialog.SetBorderName(name);
    values.Show(frame);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Reached only after OK; on Cancel the caller's name and values are untouched.
    name = frame.BorderName();
    values.Read(frame);
    return true;
}

bool EditItemBorderSettings(QWidget* owner, bool& on, int& width, int& round,
    TSemioItemBorderStyle& style, TColor32& color, bool& onlySelection)
{
    const TBorderValues values { width, round, style, color };
    TfrmBorderSettings dialog(owner);
    TFrameSettingsUserBorder& frame = dialog.Frame();
    // Puts the page in the esSelection mode, which keeps the on/off box visible for the state set
    // next.
    dialog.SetOnlySelection(onlySelection);
    frame.SetBorderOnOff(on);
    values.Show(frame);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // The page still exists after the dialog has closed, since dialog is a local object, so its
    // controls can be read here.
    on = frame.BorderOnOff();
    onlySelection = frame.OnlySelection();
    values.Read(frame);
    return true;
}
