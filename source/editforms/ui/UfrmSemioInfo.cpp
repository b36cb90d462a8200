#include "source/editforms/ui/UfrmSemioInfo.h"

#include "source/editforms/ui/UItemDialogControls.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int& LastSemioNr()
{
    static int nr = 3318;
    return nr;
}

bool CountsAsColorChoice(const THtElement& element, bool goodWrong)
{
    const QString id = element.Id();
    return element.HasAttribute(QStringLiteral("color")) || id == u"other" || id == u"none"
        || (goodWrong && (id == u"good" || id == u"wrong"));
}

} // namespace

int LastChosenSemioNr()
{
    return LastSemioNr();
}

void SetLastChosenSemioNr(int nr)
{
    LastSemioNr() = nr;
}

TfrmSemioInfo::TfrmSemioInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemioInfo"));
    setWindowTitle(_("Semio"));
    auto* layout = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edtTitle = AddTitleRow(*this, *form);
    btnSelectSemio = new QPushButton(_("Select Semio..."), this);
    btnSelectSemio->setObjectName(QStringLiteral("btnSelectSemio"));
    form->addRow(QString(), btnSelectSemio);
    chkBorder = AddBorderRow(*this, *form);
    hddColorize
        = CreateColorDropdown(this, "hddColorize", Include(icsNone) | Include(icsGoodWrong));
    form->addRow(_("Colorize"), hddColorize);
    hddBeforeColorize = CreateBeforeColorizeList(this, "hddBeforeColorize", true);
    form->addRow(_("Before colorize"), hddBeforeColorize);
    hddBackground = CreateColorDropdown(this, "hddBackground", Include(icsNone));
    form->addRow(_("Background"), hddBackground);

    const TItemDialogColumn column = AddItemDialogColumn(*this, *layout);
    imgPreview = column.Preview;
    btnActions = column.Actions;
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) {
            extraInfo = SemioText();
            extraInfoEx = SemioTextEx();
        },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });
    imgPreview->setCursor(Qt::PointingHandCursor);
    imgPreview->installEventFilter(this);

    connect(btnSelectSemio, &QPushButton::clicked, this, [this] { SelectSemio(); });
    connect(chkBorder, &QCheckBox::clicked, this, [this] {
        if (FSettingSemioText)
            return;
        FAppearance.BorderTouched = true;
        UpdatePreview();
    });
    hddColorize->FOnDropdownElementClick
        = [this](THtElement& element, bool&) { ColorizeClicked(element); };
    hddBackground->FOnDropdownElementClick
        = [this](THtElement& element, bool&) { BackgroundClicked(element); };
    hddBeforeColorize->FOnIdSelected = [this](const QString& id) { OperationSelected(id); };
    hddBeforeColorize->FOnFaceElementClick = [this](THtElement& element) {
        if (element.Id() == u"button1")
            EditReplaceColors();
    };
}

void TfrmSemioInfo::SetSemioNr(int nr)
{
    FSemioNr = nr;
    UpdatePreview();
}

QString TfrmSemioInfo::SemioTitle() const
{
    return edtTitle->text();
}

void TfrmSemioInfo::SetSemioTitle(const QString& title)
{
    edtTitle->setText(title);
}

void TfrmSemioInfo::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    FSettingSemioText = true;
    FAppearance.Load(extraInfo, extraInfoEx);
    chkBorder->setChecked(FAppearance.Border);
    switch (FAppearance.Colorize) {
    case pcNone:
        hddColorize->SelectNone();
        break;
    case pcGood:
        hddColorize->SelectGood();
        break;
    case pcWrong:
        hddColorize->SelectWrong();
        break;
    default:
        hddColorize->SetSelectedColor(FAppearance.Colorize == pcSelectedColor
                ? FAppearance.ColorizeColor32
                : TSemioSheetItem::ColorizeColorToColor32(FAppearance.Colorize));
        break;
    }
    hddBeforeColorize->SelectId(BeforeColorizeName(FAppearance.BeforeColorize));
    if (FAppearance.BackgroundColorize == pcNone)
        hddBackground->SelectNone();
    else
        hddBackground->SetSelectedColor(FAppearance.BackgroundColor32);
    FSettingSemioText = false;
    UpdatePreview();
}

QString TfrmSemioInfo::SemioText()
{
    FAppearance.Border = chkBorder->isChecked();
    return FAppearance.BuildSemioText();
}

QString TfrmSemioInfo::SemioTextEx()
{
    FAppearance.Border = chkBorder->isChecked();
    QString extraInfo;
    QString extraInfoEx;
    FAppearance.Build(extraInfo, extraInfoEx);
    return extraInfoEx;
}

void TfrmSemioInfo::ColorizeClicked(THtElement& element)
{
    if (!CountsAsColorChoice(element, true))
        return;
    const QString id = element.Id();
    const TColorizeChoice choice = id == u"none" ? ColorizeNone()
        : id == u"good"                          ? ColorizeGood()
        : id == u"wrong"                         ? ColorizeWrong()
                                                 : ColorizeColor(hddColorize->SelectedColor());
    FAppearance.Colorize = choice.Colorize;
    FAppearance.ColorizeColor32 = choice.Color;
    UpdatePreview();
}

void TfrmSemioInfo::BackgroundClicked(THtElement& element)
{
    if (!CountsAsColorChoice(element, false))
        return;
    const TColorizeChoice choice
        = element.Id() == u"none" ? ColorizeNone() : ColorizeColor(hddBackground->SelectedColor());
    FAppearance.BackgroundColorize = choice.Colorize;
    FAppearance.BackgroundColor32 = choice.Color;
    UpdatePreview();
}

void TfrmSemioInfo::OperationSelected(const QString& id)
{
    FAppearance.BeforeColorize = BeforeColorizeFromName(id);
    if (FAppearance.BeforeColorize == piReplaceColors)
        EditReplaceColors();
    UpdatePreview();
}

void TfrmSemioInfo::EditReplaceColors()
{
    const TItemDialogServices& services = ItemDialogServices();
    if (!services.EditReplaceColors || !HasPicture())
        return;
    FAppearance.Border = chkBorder->isChecked();
    QString extraInfo;
    QString extraInfoEx;
    FAppearance.Build(extraInfo, extraInfoEx);
    if (!services.EditReplaceColors(
            this, FSemioNr, extraInfo, extraInfoEx, FShowTransparency, ReplaceColorsTitle()))
        return;
    QString rules;
    (void)TSemioSheetItem::SemioGetBeforeColorize(extraInfo, extraInfoEx, rules);
    TSemioSheetItem::SemioSetBeforeColorize(extraInfo, extraInfoEx, piReplaceColors, rules);
    SetSemioTexts(extraInfo, extraInfoEx);
}

void TfrmSemioInfo::SelectSemio()
{
    const TItemDialogServices& services = ItemDialogServices();
    int nr = FSemioNr;
    if (!services.SelectSemio || !services.SelectSemio(this, nr) || nr == FSemioNr)
        return;
    const auto inCatalogue = [&](int n) { return services.InCatalogue && services.InCatalogue(n); };
    const auto title
        = [&](int n) { return services.SemioTitle ? services.SemioTitle(n) : QString(); };
    const QString typed = edtTitle->text();
    const bool userTitle = inCatalogue(FSemioNr) && !typed.isEmpty() && typed != title(FSemioNr);
    if (!userTitle && inCatalogue(FSemioNr) && inCatalogue(nr))
        edtTitle->setText(title(nr));
    SetSemioNr(nr);
}

bool TfrmSemioInfo::HasPicture() const
{
    const TItemDialogServices& services = ItemDialogServices();
    return !services.InCatalogue || services.InCatalogue(FSemioNr);
}

bool TfrmSemioInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgPreview && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SelectSemio();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSemioInfo::UpdatePreview()
{
    if (FSettingSemioText)
        return;
    const TItemDialogServices& services = ItemDialogServices();
    if (!services.RenderItem || !HasPicture())
        return; // a semio the catalogue lacks leaves the preview as it was
    FAppearance.Border = chkBorder->isChecked();
    QString extraInfo;
    QString extraInfoEx;
    FAppearance.Build(extraInfo, extraInfoEx);
    ShowItemPreview(*imgPreview, services.RenderItem(FSemioNr, extraInfo, extraInfoEx, {}));
}

void TfrmSemioInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdatePreview();
}

void TfrmSemioInfo::accept()
{
    SetLastChosenSemioNr(FSemioNr);
    QDialog::accept();
}
