/*
 * Edits an emoji item on top of the general picture-item dialog, and remembers the emoji and title
 * of the last OK for the next new item. The item text holds the emoji's short name; SetEmoji
 * changes it there and reloads both texts, so the controls follow the same path as when an item is
 * opened. The remembered values are function statics shared by all dialogs of the process, and
 * accept writes them.
 */
#include "source/editforms/ui/UfrmSemioInfoEmoji.h"

#include "source/editforms/ui/UfrmEmojiPicker.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QString& LastEmoji()
{
    static QString emoji = QStringLiteral(":slight_smile:");
    return emoji;
}

QString& LastTitle()
{
    static QString title;
    return title;
}

} // namespace

QString LastChosenEmoji()
{
    return LastEmoji();
}

QString LastEmojiTitle()
{
    // Tests for null, not for empty: after ForgetLastEmojiChoice the title is null and the default
    // is given, while an empty title that is not null is returned as it is.
    if (LastTitle().isNull())
        return _("Description");
    return LastTitle();
}

void ForgetLastEmojiChoice()
{
    LastEmoji() = QStringLiteral(":slight_smile:");
    LastTitle() = QString();
}

TfrmSemioInfoEmoji::TfrmSemioInfoEmoji(QWidget* parent)
    : TfrmSemioInfo(parent)
{
    setObjectName(QStringLiteral("frmSemioInfoEmoji"));
    setWindowTitle(_("Emoji"));
    btnSelectSemio->setText(_("Select Emoji..."));
    btnSelectSemio->setObjectName(QStringLiteral("btnSelectEmoji"));
    SetSemioNr(SEMIONR_EMOJI);
}

QString TfrmSemioInfoEmoji::Emoji() const
{
    return TSemioSheetItem::SemioTextGetEmoji(FAppearance.SemioText());
}

void TfrmSemioInfoEmoji::SetEmoji(const QString& shortName)
{
    // Both texts are taken with the present choices first, so that reloading them with the new
    // emoji does not lose edits made in the dialog.
    QString extraInfo = SemioText();
    QString extraInfoEx = SemioTextEx();
    TSemioSheetItem::SemioTextSetEmoji(extraInfo, shortName);
    SetSemioTexts(extraInfo, extraInfoEx);
}

QString TfrmSemioInfoEmoji::SemioTextEx()
{
    QString extraInfoEx = TfrmSemioInfo::SemioTextEx();
    // True when no background is chosen now but the text held by FAppearance still has one. An
    // item whose text already says pcNone gets no extra colour entry.
    const bool noneChosen = FAppearance.BackgroundColorize == pcNone
        && TSemioSheetItem::SemioTextGetBackground(FAppearance.SemioText()) != pcNone;
    if (noneChosen) {
        TExtraInfoEx ex(extraInfoEx);
        ex.SetBackgroundColor32(FAppearance.BackgroundColor32);
        extraInfoEx = ex.GetAsString();
    }
    return extraInfoEx;
}

void TfrmSemioInfoEmoji::SelectSemio()
{
    // The picker receives the present emoji and puts the chosen one in the same variable, which is
    // used only when Execute returns true.
    QString shortName = Emoji();
    if (TfrmEmojiPicker::Execute(shortName, this))
        SetEmoji(shortName);
}

void TfrmSemioInfoEmoji::accept()
{
    // Remembered on OK only; Cancel does not come through here, so the earlier choice stays.
    LastEmoji() = Emoji();
    LastTitle() = edtTitle->text();
    QDialog::accept();
}

bool ExecuteEmojiItemDialog(
    QWidget* owner, QString& extraInfo, QString& extraInfoEx, QString& title)
{
    TfrmSemioInfoEmoji dialog(owner);
    dialog.SetSemioTexts(extraInfo, extraInfoEx);
    dialog.SetSemioTitle(title);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    extraInfo = dialog.SemioText();
    extraInfoEx = dialog.SemioTextEx();
    title = dialog.SemioTitle();
    return true;
}
