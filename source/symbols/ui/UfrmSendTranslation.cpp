/*
 * Runs a mail dialog from prepared texts to a checked, accepted input. One of the Init methods
 * sets title, subject and description before the dialog is run; showing it loads the remembered
 * sender and enables or disables Send; pressing Send checks the fields and accepts only when all
 * of them pass. The widgets keep their contents after closing, so the getters are read then.
 * MailTranslationFile takes this whole path for an attachment, which is written only after the
 * user has accepted.
 */
#include "source/symbols/ui/UfrmSendTranslation.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/UMailSender.h"
#include "source/online/UUtilsInternet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The message starts as "<No Message>", so the check for an empty message in SendClicked only
// stops a user who has cleared the field.
TfrmSendTranslation::TfrmSendTranslation(QWidget* parent)
    : QDialog(parent)
    , lblGroupDescription(new QLabel(this))
    , lblNotConfigured(new QLabel(_("Sending mail is not configured."), this))
    , edtFrom(new QLineEdit(this))
    , edtSubject(new QLineEdit(this))
    , mmoMessage(new QPlainTextEdit(QStringLiteral("<No Message>"), this))
    , chkCopy(new QCheckBox(this))
    , btnSend(new QPushButton(_("Send"), this))
    , btnCancel(new QPushButton(_("Cancel"), this))
{
    setObjectName(QStringLiteral("frmSendTranslation"));
    lblGroupDescription->setObjectName(QStringLiteral("lblGroupDescription"));
    lblGroupDescription->setWordWrap(true);
    lblNotConfigured->setObjectName(QStringLiteral("lblNotConfigured"));
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtFrom->setToolTip(_("(Enter the email address you use for daily use) "));
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    mmoMessage->setObjectName(QStringLiteral("mmoMessage"));
    chkCopy->setObjectName(QStringLiteral("chkCopy"));
    // Stays hidden until SetCopyAddress gets an address that is not blank, so the question and
    // suggestion forms show no copy box by themselves.
    chkCopy->setVisible(false);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    // Return in one of the line edits presses the default button, so the keyboard goes through the
    // same checks as the mouse.
    btnSend->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(_("From:"), edtFrom);
    form->addRow(_("Subject:"), edtSubject);
    form->addRow(_("Message:"), mmoMessage);
    form->addRow(QString(), chkCopy);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblNotConfigured);
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblGroupDescription);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Connected to SendClicked and not to accept, so that a refused field keeps the dialog open.
    // Cancel rejects without any check.
    connect(btnSend, &QPushButton::clicked, this, [this] { SendClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (QApplication::isRightToLeft())
        setLayoutDirection(Qt::RightToLeft);
    FitButtonFonts(*this);
}

void TfrmSendTranslation::SetTexts(
    const QString& title, const QString& subject, const QString& description)
{
    setWindowTitle(title);
    edtSubject->setText(subject);
    lblGroupDescription->setText(description);
}

// The bare file name becomes the subject: "translation_fr.txt" gives the title Send
// "translation_fr.txt" by Email and the subject translation_fr.txt.
void TfrmSendTranslation::Init(const QString& strTranslationFileName)
{
    SetTexts(Delphi::Format(_("Send \"%s\" by Email"), { strTranslationFileName }),
        strTranslationFileName,
        _("By sending your translation I can improve Ordanix. Your translations will be added as a "
          "attachment to this message."));
}

void TfrmSendTranslation::InitAskForhelp()
{
    SetTexts(_("Ask for Help"), _("Ask for Help about:"),
        _("By sending your question I can help you and probably improve Ordanix."));
}

void TfrmSendTranslation::InitProposeImprovement()
{
    SetTexts(_("Propose an Improvement"), _("Propose an Improvement about:"),
        _("By sending your suggestions I can improve Ordanix."));
}

QString TfrmSendTranslation::GetFrom() const
{
    return edtFrom->text();
}

QString TfrmSendTranslation::GetSubject() const
{
    return edtSubject->text();
}

QString TfrmSendTranslation::GetMessage() const
{
    return mmoMessage->toPlainText();
}

void TfrmSendTranslation::SetCopyAddress(const QString& address)
{
    // Trimmed before it is kept, so an address of blanks counts as none and hides the box again.
    FCopyAddress = address.trimmed();
    chkCopy->setText(Delphi::Format(_("Send a copy to %s"), { FCopyAddress }));
    // A tick given for an earlier address must not carry over to a new one.
    chkCopy->setChecked(false);
    chkCopy->setVisible(!FCopyAddress.isEmpty());
}

QString TfrmSendTranslation::GetCopy() const
{
    // Empty means no copy; MailTranslationFile puts the result into Bcc as it is.
    return !FCopyAddress.isEmpty() && chkCopy->isChecked() ? FCopyAddress : QString();
}

// Works at each showing, not in the constructor: the sender is read from the settings anew,
// replacing what stood in the field, and a mail sender installed since the dialog was made is
// noticed.
void TfrmSendTranslation::showEvent(QShowEvent* event)
{
    edtFrom->setText(SettingsInstance().GetEmailFrom());
    const bool configured = IsMailConfigured();
    lblNotConfigured->setVisible(!configured);
    btnSend->setEnabled(configured);
    QDialog::showEvent(event);
}

// Checks sender, subject and message in this order. The first one that fails gets the focus and a
// beep and the dialog stays open, so after an accepted dialog none of the three is empty.
void TfrmSendTranslation::SendClicked()
{
    const auto refuse = [](QWidget* field) {
        field->setFocus();
        QApplication::beep();
    };
    if (GetFrom().isEmpty() || !IsValidEmailAddress(GetFrom())) {
        refuse(edtFrom);
        return;
    }
    if (GetSubject().isEmpty()) {
        refuse(edtSubject);
        return;
    }
    if (GetMessage().isEmpty()) {
        refuse(mmoMessage);
        return;
    }
    TSettings& settings = SettingsInstance();
    // Reached only with a valid address, so a mistyped one never gets into the settings. The
    // comparison spares a write when nothing changed.
    if (GetFrom() != settings.GetEmailFrom())
        settings.SetEmailFrom(GetFrom());
    accept();
}

bool MailTranslationFile(QWidget* parent, const QString& folder, const QString& fileName,
    const std::function<void(const QString& path)>& writeFile)
{
    QDir().mkpath(folder);
    const QString attachment = QDir(folder).filePath(fileName);
    TfrmSendTranslation dialog(parent);
    dialog.Init(fileName);
    dialog.SetCopyAddress(QString::fromLatin1(MakerSecondAddress));
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Written now and not before the dialog, so cancelling writes no attachment; it has to exist
    // before SendMailMessage gets its path.
    writeFile(attachment);
    TMailMessage message;
    message.From = dialog.GetFrom();
    message.To = QString::fromLatin1(MakerTranslationAddress);
    message.Bcc = dialog.GetCopy();
    message.Attachments = { attachment };
    message.Message = dialog.GetMessage();
    message.Subject = dialog.GetSubject();
    // The attachment stays in the folder whether or not the mail went out.
    if (!SendMailMessage(message))
        return false;
    ShowMessageDlg(_("The translations have been sent."), mtInformation, { mbOK }, 0);
    return true;
}
