#pragma once

// The program's own message dialog and the entry points of its memo and list dialogs.
//
// Every message shown to the user and every yes/no question goes through ShowMessageDlg,
// AskYesNo or AskYesNoCancel. Texts passed in are shown unchanged (as plain text, never as
// markup): callers translate them first, e.g.
//
//     if (AskYesNo(Format(_("Delete the sheet %s?"), {title}))) ...
//     ShowMessageDlg(_("The file could not be saved."), mtError, {mbOK}, 0);
//
// The dialogs translate only their own captions. They are shown through ExecDialog()
// (UDialogRunner.h), so tests replace the modal loop. Ctrl+C in the message dialog copies its
// caption, message and button captions to the clipboard.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QListWidget;
class QWidget;

// Modal results of the program's dialogs (also the numbers the callers compare against).
enum TModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

// In this order, which is also the order of the buttons from left to right.
enum TMsgDlgBtn
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};

// A set of buttons: ShowMessageDlg(text, mtConfirmation, {mbYes, mbNo}, 0).
class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (const TMsgDlgBtn b : buttons)
            FBits |= 1U << unsigned(b);
    }
    [[nodiscard]] constexpr bool Contains(TMsgDlgBtn b) const
    {
        return (FBits & (1U << unsigned(b))) != 0;
    }
    [[nodiscard]] constexpr int Count() const
    {
        int n = 0;
        for (unsigned bits = FBits; bits != 0; bits &= bits - 1)
            ++n;
        return n;
    }

private:
    unsigned FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo { mbYes, mbNo };
inline constexpr TMsgDlgButtons mbYesNoCancel { mbYes, mbNo, mbCancel };
inline constexpr TMsgDlgButtons mbOKCancel { mbOK, mbCancel };

// The message dialog. Built by CreateMessageForm; its children are named as the tests and
// callers find them: "Image" (icon, absent for mtCustom), "Message", and one button per
// kind named "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll",
// "YesToAll", "Help", "Close". A message too long to read in a box that fits the screen is
// shown cut, with a button "CopyAll" that puts all of it on the clipboard. The message can be
// selected with the mouse (an address in it, to copy).
class TMessageForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);

    // Help context given by the caller (the Help button would open this topic).
    [[nodiscard]] int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }

    // The button Escape presses; nullptr when the set has none (Escape then does nothing).
    [[nodiscard]] QPushButton* CancelButton() const { return FCancelButton; }
    void SetCancelButton(QPushButton* button) { FCancelButton = button; }

    // The text Ctrl+C puts on the clipboard (with the whole message, also when it is shown cut).
    [[nodiscard]] QString CopyText() const;
    [[nodiscard]] const QString& WholeMessage() const { return FWholeMessage; }
    void SetWholeMessage(const QString& message) { FWholeMessage = message; }

    // The window's close box answers mrCancel.
    void reject() override;

    // The message can be selected with the mouse and copied: with Ctrl+C, the selected part,
    // and without a selection the whole box.
    void WatchMessage(QLabel& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CopyWhole() const;

    int FHelpContext = 0;
    QPushButton* FCancelButton = nullptr;
    QString FWholeMessage;
};

// Builds the message form without showing it: sizes from the message font, icon by kind,
// one button per kind of the set in kind order, the default button OK, else Yes, else
// Retry; the cancel button Cancel, else No, else OK. The caller owns the form.
[[nodiscard]] std::unique_ptr<TMessageForm> CreateMessageForm(
    const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons);

// Adds to the page's layout a group box (titled caption, named name) of radio buttons whose
// texts wrap: a radio button cannot wrap its own text, so each has a word-wrapped label beside
// it. The buttons are named name + "_" + index, the group's ids are the indexes, none is
// checked.
QButtonGroup* AddWrappedRadioGroup(
    QWidget* page, const QString& name, const QString& caption, const QStringList& items);

// A row of a radio button (without a text of its own) and its text in a word-wrapped label
// named labelName, made beside the button: a click on the text clicks the button, and the
// text is shown and hidden with the button.
QHBoxLayout* WrappedRadioRow(QRadioButton& radio, const QString& text, const QString& labelName);

// How a dialog is answered once the system asks the program to stop (logout, shutdown): no
// user is left to answer. A question with a Yes button answers Yes, so that changed work is
// stored rather than lost or keeping the program alive; every other dialog is closed.
[[nodiscard]] int AnswerDialogAtSystemStop(QDialog& dialog);

// Shows a message and returns the modal result (TModalResult). The caption is the
// translation of "Warning", "Error", "Information" or "Confirmation" by kind, or the
// application's display name for mtCustom; button captions are translated (Close keeps its
// own); in right-to-left mode the buttons read from right to left and the icon stands right.
int ShowMessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx);

// A Yes/No question: true exactly when the user chose Yes.
bool AskYesNo(const QString& msg);

// A Yes/No/Cancel question: 2 for Yes, 1 for No, 0 for anything else (Cancel, Escape, close box).
int AskYesNoCancel(const QString& msg);

// ---- memo and list dialogs ------------------------------------------------------------------

// Button sets of the memo and list dialogs.
enum TMemoDlgBtn
{
    mdYesNo,
    mdOK,
    mdOKCancel
};

// What the list dialog lets the user choose.
enum TSelectionType
{
    stSimple,
    stSingle,
    stMulti,
    stAllowNew,
    stMultiAllowNew
};

// A long read-only text (or the contents of FileName when that file exists) between a header
// and a footer. Title empty: the application's display name. Returns the modal result.
int ShowMemoDlg(const QString& title, const QString& message, const QString& fileName,
    const QString& header, const QString& footer, TMemoDlgBtn buttons);

// A list to choose from (see TSelectionType). Selected is the preselection and, when the result
// is mrOk or mrYes, receives the choice (several entries joined by DelimiterChar).
// StorageName non-empty: the window remembers its position and size under that name.
int ShowListBoxDlg(const QString& title, const QString& header, const QString& footer,
    TMemoDlgBtn buttons, TSelectionType selectionType, const QStringList& items,
    const QString& storageName, QString& selected, QChar delimiterChar = QLatin1Char(','));
int ShowListBoxDlgEx(QWidget* owner, bool dialogBorder, const QString& title, const QString& header,
    const QString& footer, TMemoDlgBtn buttons, TSelectionType selectionType,
    const QStringList& items, const QString& storageName, QString& selected,
    QChar delimiterChar = QLatin1Char(','));

// A folder chosen in the folder dialog (shown through the dialog runner); empty when cancelled.
[[nodiscard]] QString SelectFolderDialog(QWidget* parent, const QString& caption);
// The rows selected in a list, in list order.
[[nodiscard]] QList<int> SelectedListRows(const QListWidget& list);
