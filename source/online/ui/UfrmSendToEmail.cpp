/*
 * Collects and checks the data of one e-mail and leaves it to be read through the getters once the
 * dialog was accepted. Init or InitMessage is called before showing and sets FStoreSettings, which
 * separates a sheet's mail from a prepared one. For a sheet's mail showEvent loads sender,
 * receivers and address history from the settings, and SendClicked writes them back after all
 * checks have passed. Receivers are held as one text separated by semicolons; only the history
 * list box uses commas.
 */
#include "source/online/ui/UfrmSendToEmail.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/UUtilsInternet.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSendToEmail::TfrmSendToEmail(QWidget* parent)
    : QDialog(parent)
    , lblHint(new QLabel(_("(Enter the email address you use for daily use) "), this))
    , lblNote(new QLabel(this))
    , edtFrom(new QLineEdit(this))
    , edtTo(new QLineEdit(this))
    , btnHistory(new QPushButton(QStringLiteral("..."), this))
    , edtSubject(new QLineEdit(this))
    , mmoMessage(new QPlainTextEdit(this))
    , chkCopy(new QCheckBox(this))
    , btnSend(new QPushButton(_("Send"), this))
    , btnCancel(new QPushButton(_("Cancel"), this))
{
    setObjectName(QStringLiteral("frmSendToEmail"));
    ApplyBiDiMode(*this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo->setObjectName(QStringLiteral("edtTo"));
    btnHistory->setObjectName(QStringLiteral("btnHistory"));
    btnHistory->setToolTip(_("Select Email Address"));
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    mmoMessage->setObjectName(QStringLiteral("mmoMessage"));
    // Only a hint: a message the user does not write is sent empty.
    mmoMessage->setPlaceholderText(_("<No Message>"));
    chkCopy->setObjectName(QStringLiteral("chkCopy"));
    // Hidden until SetCopyAddress supplies an address that is not blank.
    chkCopy->setVisible(false);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    // Gives the note a text from the start; a caller using the other mail server switches it
    // before showing the dialog.
    SetSentThroughMakerServer(true);

    auto* toRow = new QHBoxLayout;
    toRow->setContentsMargins(0, 0, 0, 0);
    toRow->addWidget(edtTo, 1);
    toRow->addWidget(btnHistory);
    auto* form = new QFormLayout;
    form->addRow(_("From:"), edtFrom);
    form->addRow(QString(), lblHint);
    form->addRow(_("To:"), toRow);
    form->addRow(_("Subject:"), edtSubject);
    form->addRow(_("Message:"), mmoMessage);
    form->addRow(QString(), chkCopy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblNote);
    layout->addLayout(buttons);

    connect(btnSend, &QPushButton::clicked, this, [this] { SendClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHistory, &QPushButton::clicked, this, [this] { HistoryClicked(); });
    FitButtonFonts(*this);
}

// Sets only the title and the subject. Sender and receivers follow in showEvent, because
// FStoreSettings is now true.
void TfrmSendToEmail::Init(const QString& sheetName)
{
    FStoreSettings = true;
    setWindowTitle(Delphi::Format(_("Send \"%s\" by Email"), { sheetName }));
    edtSubject->setText(sheetName);
}

void TfrmSendToEmail::InitMessage(
    const QString& from, const QString& to, const QString& subject, const QString& message)
{
    // With this off, showEvent leaves the fields alone, so the texts set below survive the
    // showing. It also hides the history button and makes an empty message an error.
    FStoreSettings = false;
    setWindowTitle(Delphi::Format(_("Send Email \"%s\""), { subject }));
    edtFrom->setText(from);
    edtTo->setText(to);
    edtSubject->setText(subject);
    mmoMessage->setPlainText(message);
}

void TfrmSendToEmail::SetSentThroughMakerServer(bool maker)
{
    lblNote->setText(maker
            ? _("Sending copies the sheet to the server of Ordanix. If you do not want this, "
                "export the sheet and send it with your own mail program.")
            : _("The mail goes through the mail server set up in the administrator settings."));
}

void TfrmSendToEmail::SetCopyAddress(const QString& address)
{
    // Trimmed first, so an address of spaces counts as none and hides the box.
    FCopyAddress = address.trimmed();
    chkCopy->setText(Delphi::Format(_("Send a copy to %s"), { FCopyAddress }));
    // Each new address starts unticked: a tick given for an earlier address does not carry over to
    // this one.
    chkCopy->setChecked(false);
    chkCopy->setVisible(!FCopyAddress.isEmpty());
}

QString TfrmSendToEmail::GetFrom() const
{
    return edtFrom->text();
}

QString TfrmSendToEmail::GetTo() const
{
    return edtTo->text();
}

QString TfrmSendToEmail::GetSubject() const
{
    return edtSubject->text();
}

QString TfrmSendToEmail::GetMessage() const
{
    return mmoMessage->toPlainText();
}

// Both conditions count, so a box ticked while no address is set still gives an empty result.
QString TfrmSendToEmail::GetCopy() const
{
    return !FCopyAddress.isEmpty() && chkCopy->isChecked() ? FCopyAddress : QString();
}

// The parts are not trimmed: "a; b" gives "a" and " b", the second with its space.
QStringList TfrmSendToEmail::SplitReceivers(const QString& to)
{
    return to.split(QLatin1Char(';'));
}

bool TfrmSendToEmail::ValidReceivers(const QString& to)
{
    // An empty text is refused at once; splitting it would give one empty part, not an empty list.
    if (to.isEmpty())
        return false;
    for (const QString& part : SplitReceivers(to))
        if (!IsValidEmailAddress(part))
            return false;
    return true;
}

// Runs at each showing. For a sheet's mail the stored sender and receivers replace whatever was in
// the fields, so a caller cannot preset them before the dialog is shown.
void TfrmSendToEmail::showEvent(QShowEvent* event)
{
    btnHistory->setVisible(FStoreSettings);
    if (FStoreSettings) {
        TSettings& settings = SettingsInstance();
        edtFrom->setText(settings.GetEmailFrom());
        edtTo->setText(settings.GetEmailTo());
        FHistory.clear();
        // The stored lines end in CR LF. Splitting at LF leaves a CR on each part, which trimmed()
        // removes, and an empty part after the last line, which AddToHistory skips: "a\r\nb\r\n"
        // gives "a" and "b".
        for (const QString& line : settings.GetEmailToHistory().split(QLatin1Char('\n')))
            AddToHistory(line.trimmed());
    }
    QDialog::showEvent(event);
}

// Keeps the list sorted and without duplicates. The comparison is case-sensitive, so two spellings
// that differ in case are both kept.
void TfrmSendToEmail::AddToHistory(const QString& address)
{
    if (address.isEmpty() || FHistory.contains(address))
        return;
    FHistory.append(address);
    FHistory.sort();
}

// Checks sender, receivers, subject and message in that order and stops at the first failure with
// the focus in that field and a beep. The dialog then stays open and nothing has been stored.
void TfrmSendToEmail::SendClicked()
{
    const auto refuse = [](QWidget* field) {
        field->setFocus();
        QApplication::beep();
    };
    if (GetFrom().isEmpty() || !IsValidEmailAddress(GetFrom())) {
        refuse(edtFrom);
        return;
    }
    if (!ValidReceivers(GetTo())) {
        refuse(edtTo);
        return;
    }
    if (GetSubject().isEmpty()) {
        refuse(edtSubject);
        return;
    }
    // A sheet's mail carries the sheet: its message may stay empty. A prepared mail is its
    // message.
    if (!FStoreSettings && GetMessage().isEmpty()) {
        refuse(mmoMessage);
        return;
    }
    if (FStoreSettings) {
        // The receivers have passed ValidReceivers by now, so only accepted addresses enter the
        // history from here.
        for (const QString& address : SplitReceivers(GetTo()))
            AddToHistory(address);
        TSettings& settings = SettingsInstance();
        // One address a line, each line ended, as the history has always been kept.
        const QString history
            = FHistory.isEmpty() ? QString() : FHistory.join(QLatin1String("\r\n")) + u"\r\n";
        // Each value is written only when it differs from the stored one, so sending again with
        // the same data leaves these settings untouched.
        if (settings.GetEmailFrom() != GetFrom())
            settings.SetEmailFrom(GetFrom());
        if (settings.GetEmailTo() != GetTo())
            settings.SetEmailTo(GetTo());
        if (settings.GetEmailToHistory() != history)
            settings.SetEmailToHistory(history);
    }
    accept();
}

void TfrmSendToEmail::HistoryClicked()
{
    QString selected = GetTo();
    // The list box takes and returns the selection separated by commas, the To field uses
    // semicolons: "a;b" goes in as "a,b" and is turned back after OK.
    selected.replace(QLatin1Char(';'), QLatin1Char(','));
    // The dialog reads the present receivers from selected and returns the choice in it. Unless it
    // ends with OK, the To field keeps its text.
    if (ShowListBoxDlgEx(this, true, _("Select Email Address"), _("Available Addresses"),
            _("Select 1 or more"), mdOKCancel, stMulti, FHistory, QStringLiteral("EmailAdresses"),
            selected, QLatin1Char(','))
        != mrOk)
        return;
    selected.replace(QLatin1Char(','), QLatin1Char(';'));
    edtTo->setText(selected);
}
