/*
 * Maps item numbers to the dialogs that edit them and runs the right one. Dialogs() holds one
 * table of functions, filled with the built-in dialogs on first use and changed through
 * RegisterItemDialog; Find turns a number into its entry. ExecuteItemDialog hands the caller's
 * TItemDialogValues to that entry, which loads a dialog from them and reports whether the user
 * accepted. ExecuteNewItemDialog first presets a new emoji item and then takes the same path.
 */
#include "source/editforms/ui/UItemDialogs.h"

#include "source/editforms/ui/UfrmSemioInfo.h"
#include "source/editforms/ui/UfrmSemioCorvaleSemio.h"
#include "source/editforms/ui/UfrmSemioInfoClock.h"
#include "source/editforms/ui/UfrmSemioInfoPhoto.h"
#include "source/editforms/ui/UfrmSemioInfoTimeTimer.h"
#include "source/editforms/ui/UfrmSemioInfoText.h"
#include "source/db/USettings.h"
#include "source/editforms/ui/UfrmRichEditor.h"
#include "source/editforms/ui/UfrmSemioInfoEmoji.h"
#include "source/editforms/ui/UfrmSemioInfoHtml.h"
#include "source/editforms/ui/UfrmSemioInfoQRCode.h"
#include "source/editforms/ui/UfrmSemioInfoTextbar.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QDialog>

#include <map>

namespace {

// The results are copied back only after OK, so a cancelled dialog leaves values as they came in.
// Nr is read back as well, so callers must not count on it staying the same.
bool SemioDialog(QWidget* owner, TItemDialogValues& values)
{
    TfrmSemioInfo dialog(owner);
    dialog.SetSemioNr(values.Nr);
    dialog.SetSemioTitle(values.Title);
    dialog.SetSemioTexts(values.ExtraInfo, values.ExtraInfoEx);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    values.Nr = dialog.SemioNr();
    values.Title = dialog.SemioTitle();
    values.ExtraInfo = dialog.SemioText();
    values.ExtraInfoEx = dialog.SemioTextEx();
    return true;
}

// Every text dialog is driven alike through its text-editor interface.
bool TextDialog(ITextEditor& editor, TItemDialogValues& values)
{
    editor.SetFont(values.Font);
    editor.SetSemioTexts(values.ExtraInfo, values.ExtraInfoEx);
    editor.SetSemioTitle(values.Title);
    editor.SetUpdating();
    if (!editor.Execute())
        return false;
    values.Title = editor.GetSemioTitle();
    values.ExtraInfo = editor.GetSemioText();
    values.ExtraInfoEx = editor.GetSemioTextEx();
    values.Font = editor.GetFont();
    return true;
}

// The table is a local static, built at the first call, so even an early registration finds the
// built-in entries in place and is not overwritten by them later.
std::map<int, TItemDialogFunction>& Dialogs()
{
    static std::map<int, TItemDialogFunction> dialogs {
        { 0, SemioDialog },
        // Text items are written as formatted text unless the program runs in simple-text mode.
        { SEMIONR_TEXT,
            [](QWidget* owner, TItemDialogValues& values) {
                if (IsSimpleTextMode()) {
                    TfrmSemioInfoText dialog(owner);
                    return TextDialog(dialog, values);
                }
                return TextDialog(*CreateRichTextItemDialog(owner), values);
            } },
        { SEMIONR_HTML,
            [](QWidget* owner, TItemDialogValues& values) {
                return TextDialog(*CreateHtmlTextItemDialog(owner), values);
            } },
        { SEMIONR_EMOJI,
            [](QWidget* owner, TItemDialogValues& values) {
                return ExecuteEmojiItemDialog(
                    owner, values.ExtraInfo, values.ExtraInfoEx, values.Title);
            } },
        { SEMIONR_QRCODE,
            [](QWidget* owner, TItemDialogValues& values) {
                return ExecuteQRCodeItemDialog(
                    owner, values.ExtraInfo, values.ExtraInfoEx, values.Title);
            } },
        { SEMIONR_TEXTBAR,
            [](QWidget* owner, TItemDialogValues& values) {
                return ExecuteTextbarItemDialog(owner, values.ExtraInfo, values.ExtraInfoEx);
            } },
        { SEMIONR_PHOTO, ExecutePhotoItemDialog },
        { SEMIONR_CLOCK, ExecuteClockItemDialog },
        { SEMIONR_TIMETIMER, ExecuteTimeTimerItemDialog },
        { SEMIONR_CORVALE, ExecuteCorvaleSemioItemDialog },
    };
    return dialogs;
}

// Every number from 0 up shares the entry at 0, so 57 finds the semio dialog, while a negative
// kind is looked up as it is. An entry holding an empty function counts as missing.
const TItemDialogFunction* Find(int nr)
{
    const auto found = Dialogs().find(nr >= 0 ? 0 : nr);
    return found == Dialogs().end() || !found->second ? nullptr : &found->second;
}

} // namespace

// An empty function stays in the table as an entry; Find is what treats it as absent. The number
// is folded as in Find, so registering 57 replaces the dialog of all semios.
void RegisterItemDialog(int kind, TItemDialogFunction dialog)
{
    Dialogs()[kind >= 0 ? 0 : kind] = std::move(dialog);
}

bool HasItemDialog(int nr)
{
    return Find(nr) != nullptr;
}

bool ExecuteItemDialog(QWidget* owner, TItemDialogValues& values)
{
    const TItemDialogFunction* dialog = Find(values.Nr);
    return dialog && (*dialog)(owner, values);
}

bool ExecuteNewItemDialog(QWidget* owner, TItemDialogValues& values)
{
    // The title is overwritten before the dialog opens, so for an emoji item it stays changed even
    // when the user cancels.
    if (values.Nr == SEMIONR_EMOJI) {
        TSemioSheetItem::SemioTextSetEmoji(values.ExtraInfo, LastChosenEmoji());
        values.Title = LastEmojiTitle();
    }
    return ExecuteItemDialog(owner, values);
}
