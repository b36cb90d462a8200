#pragma once

// The small dialog in which the user writes a mail to the maker: a translation project or
// the custom translations as an attachment, a question or a suggestion. It collects and
// checks the sender address, the subject and the message; the caller sends the mail. While
// no mail sender is installed (UMailSender.h) it says that mail is not configured and cannot
// be sent. A copy to another address of the maker goes only when the user ticks it.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmSendTranslation : public QDialog
{
public:
    explicit TfrmSendTranslation(QWidget* parent = nullptr);

    void Init(const QString& strTranslationFileName);
    void InitAskForhelp();
    void InitProposeImprovement();

    [[nodiscard]] QString GetFrom() const;
    [[nodiscard]] QString GetSubject() const;
    [[nodiscard]] QString GetMessage() const;
    // Offers a copy to this address (unticked); GetCopy gives it when the user ticked it.
    void SetCopyAddress(const QString& address);
    [[nodiscard]] QString GetCopy() const;

    [[nodiscard]] QLineEdit* From() const { return edtFrom; }
    [[nodiscard]] QLineEdit* Subject() const { return edtSubject; }
    [[nodiscard]] QPlainTextEdit* MessageMemo() const { return mmoMessage; }
    [[nodiscard]] QPushButton* SendButton() const { return btnSend; }
    [[nodiscard]] QLabel* Description() const { return lblGroupDescription; }
    [[nodiscard]] QCheckBox* CopyBox() const { return chkCopy; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetTexts(const QString& title, const QString& subject, const QString& description);
    void SendClicked();

    QLabel* lblGroupDescription;
    QLabel* lblNotConfigured;
    QLineEdit* edtFrom;
    QLineEdit* edtSubject;
    QPlainTextEdit* mmoMessage;
    QCheckBox* chkCopy;
    QString FCopyAddress;
    QPushButton* btnSend;
    QPushButton* btnCancel;
};

// Mails a translation file to the maker: the dialog is prepared for the attachment (a file of
// the folder, created when missing); on Send writeFile writes the attachment, which is mailed
// from the dialog's sender to the maker's translation address, with a copy to the second
// address when the user ticked it; on success "The translations have been sent." is shown.
// False when cancelled or the mail failed.
bool MailTranslationFile(QWidget* parent, const QString& folder, const QString& fileName,
    const std::function<void(const QString& path)>& writeFile);
