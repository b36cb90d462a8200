#pragma once

// The e-mail dialog: sender, receivers (with a history of addresses used before), subject and
// message; "Send" checks the addresses and fields and, for a sheet's mail, remembers the
// sender, the receivers and the history in the program settings. The caller sends the mail.
//
// A copy to an address of the caller's (SetCopyAddress) is never sent unseen: the dialog
// shows the address with a box the user must tick.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmSendToEmail : public QDialog
{
public:
    explicit TfrmSendToEmail(QWidget* parent = nullptr);

    // A sheet's mail: the settings are read and stored; the subject is the sheet's name.
    void Init(const QString& sheetName);
    // A prepared mail: nothing is read from or stored in the settings.
    void InitMessage(
        const QString& from, const QString& to, const QString& subject, const QString& message);
    // The note under the message: whether the mail goes through the maker's server or the
    // mail server of the administrator settings.
    void SetSentThroughMakerServer(bool maker);
    // Offers a copy to this address (unticked).
    void SetCopyAddress(const QString& address);

    [[nodiscard]] QString GetFrom() const;
    [[nodiscard]] QString GetTo() const;
    [[nodiscard]] QString GetSubject() const;
    [[nodiscard]] QString GetMessage() const;
    // The copy address when the user ticked it; empty otherwise.
    [[nodiscard]] QString GetCopy() const;
    [[nodiscard]] const QStringList& History() const { return FHistory; }

    [[nodiscard]] QLineEdit* From() const { return edtFrom; }
    [[nodiscard]] QLineEdit* To() const { return edtTo; }
    [[nodiscard]] QLineEdit* Subject() const { return edtSubject; }
    [[nodiscard]] QPlainTextEdit* MessageMemo() const { return mmoMessage; }
    [[nodiscard]] QPushButton* SendButton() const { return btnSend; }
    [[nodiscard]] QPushButton* HistoryButton() const { return btnHistory; }
    [[nodiscard]] QCheckBox* CopyBox() const { return chkCopy; }

    // The receivers of a To text: split at every ';' (the part after the last one too).
    [[nodiscard]] static QStringList SplitReceivers(const QString& to);
    // A To text whose every part is a valid address (an empty last part is not).
    [[nodiscard]] static bool ValidReceivers(const QString& to);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SendClicked();
    void HistoryClicked();
    void AddToHistory(const QString& address);

    bool FStoreSettings = false;
    QStringList FHistory; // sorted, no duplicates
    QString FCopyAddress;
    QLabel* lblHint;
    QLabel* lblNote;
    QLineEdit* edtFrom;
    QLineEdit* edtTo;
    QPushButton* btnHistory;
    QLineEdit* edtSubject;
    QPlainTextEdit* mmoMessage;
    QCheckBox* chkCopy;
    QPushButton* btnSend;
    QPushButton* btnCancel;
};
