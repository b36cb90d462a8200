/*
 * Edits the title, the semio number and the appearance of a picture item, redrawing a preview as
 * they change. The loaded texts live in FAppearance; BuildTexts merges the controls into them and
 * lets a derived dialog add its own part through WriteOwnTexts. The preview, the colour
 * replacement, the actions button and the result getters all go through BuildTexts, so they work
 * from the same texts. Pictures, the catalogue and the selection come from ItemDialogServices,
 * whose entries are tested before use.
 */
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

// One number for the whole program run, shared by every dialog of this class; it is 3318 until one
// is accepted or a caller sets another.
int& LastSemioNr()
{
    static int nr = 3318;
    return nr;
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
    FLayout = new QHBoxLayout(this);
    auto* layout = FLayout;
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edtTitle = AddTitleRow(*this, *form);
    btnSelectSemio = new QPushButton(_("Select Semio..."), this);
    btnSelectSemio->setObjectName(QStringLiteral("btnSelectSemio"));
    form->addRow(QString(), btnSelectSemio);
    chkBorder = AddBorderRow(*this, *form);
    FAppearanceControls = std::make_unique<TItemAppearanceControls>(
        *this, *form, FAppearance, TItemAppearanceControls::TOptions {});

    const TItemDialogColumn column = AddItemDialogColumn(*this, *layout);
    imgPreview = column.Preview;
    btnActions = column.Actions;
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { BuildTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });
    imgPreview->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so clicks on the preview are caught in eventFilter.
    imgPreview->installEventFilter(this);

    connect(btnSelectSemio, &QPushButton::clicked, this, [this] { SelectSemio(); });
    // clicked comes from the user and not from setChecked, so loading an item does not trigger it.
    connect(chkBorder, &QCheckBox::clicked, this, [this] {
        if (FSettingSemioText)
            return;
        UpdatePreview();
    });
    FAppearanceControls->OnChanged = [this] { UpdatePreview(); };
    FAppearanceControls->OnAdjustSemio = [this] { EditReplaceColors(); };
}

TfrmSemioInfo::~TfrmSemioInfo() = default;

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
    // Holds previews back while the controls are being filled. A preview in between would run
    // BuildTexts, which writes the border box back into FAppearance before everything is shown.
    // One redraw follows at the end.
    FSettingSemioText = true;
    FAppearance.Load(extraInfo, extraInfoEx);
    chkBorder->setChecked(FAppearance.Border);
    FAppearanceControls->Show();
    FSettingSemioText = false;
    UpdatePreview();
}

// Not const, because the border box is first copied into FAppearance. WriteOwnTexts runs last, so
// a derived dialog's entries stand over the general ones.
void TfrmSemioInfo::BuildTexts(QString& extraInfo, QString& extraInfoEx)
{
    FAppearance.Border = chkBorder->isChecked();
    FAppearance.Build(extraInfo, extraInfoEx);
    WriteOwnTexts(extraInfo, extraInfoEx);
}

QString TfrmSemioInfo::SemioText()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    return extraInfo;
}

QString TfrmSemioInfo::SemioTextEx()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    return extraInfoEx;
}

void TfrmSemioInfo::EditReplaceColors()
{
    const TItemDialogServices& services = ItemDialogServices();
    if (!services.EditReplaceColors || !HasPicture())
        return;
    // The editor works on copies, so cancelling it leaves the dialog's state as it was.
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    if (!services.EditReplaceColors(
            this, FSemioNr, extraInfo, extraInfoEx, FShowTransparency, ReplaceColorsTitle()))
        return;
    QString rules;
    (void)TSemioSheetItem::SemioGetBeforeColorize(extraInfo, extraInfoEx, rules);
    // The rules are put back together with the replace-colours operation, so confirming the editor
    // also selects that operation, whatever the texts carried before. Reloading the texts then
    // brings the controls and the preview in line.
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
    // A title the user typed survives the change of semio. If 10 is "Dog" and 20 is "Cat", going
    // from 10 to 20 turns "Dog" or an empty field into "Cat", but leaves "Rex". The title also
    // stays when either number is not in the catalogue.
    const bool userTitle = inCatalogue(FSemioNr) && !typed.isEmpty() && typed != title(FSemioNr);
    if (!userTitle && inCatalogue(FSemioNr) && inCatalogue(nr))
        edtTitle->setText(title(nr));
    SetSemioNr(nr);
}

// Without a catalogue service every number counts as having a picture, unlike in SelectSemio,
// where the same absence means the titles are left alone.
bool TfrmSemioInfo::HasPicture() const
{
    const TItemDialogServices& services = ItemDialogServices();
    return !services.InCatalogue || services.InCatalogue(FSemioNr);
}

bool TfrmSemioInfo::eventFilter(QObject* watched, QEvent* event)
{
    // A released left button opens the selection and goes no further; other events take their
    // normal course. The call is virtual, so a derived dialog decides what a click does.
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
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    ShowItemPreview(*imgPreview, services.RenderItem(FSemioNr, extraInfo, extraInfoEx, {}));
}

void TfrmSemioInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdatePreview();
}

void TfrmSemioInfo::accept()
{
    // Stored before the dialog closes, so the caller finds the new number as soon as the dialog
    // returns. Cancel does not come through here and keeps the earlier one.
    SetLastChosenSemioNr(FSemioNr);
    QDialog::accept();
}
