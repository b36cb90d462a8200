#pragma once

// The user dialog: one user's initials, full name, password fields and rights. The user
// manager adds and edits users with it; the login uses it to create a user for new initials.

#include "source/db/UOXUserInfo.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmUserInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUserInfo(QWidget* parent = nullptr);
    ~TfrmUserInfo() override;

    // The placeholder the old-password edit holds until the user types the old password.
    static const QString OldPasswordPlaceholder;

    // Typed initials and names are limited to 10 and 50 characters; a value set here is shown
    // whole.
    [[nodiscard]] QString Initials() const;
    void SetInitials(const QString& value);
    [[nodiscard]] QString Fullname() const;
    void SetFullname(const QString& value);
    [[nodiscard]] bool EditAdmin() const { return FEditAdmin; }
    // The built-in administrator: its initials and name are read-only.
    void SetEditAdmin(bool value);
    // The ticked rights while passworded login is on; the empty set when it is off.
    [[nodiscard]] TUserRights Rights() const;
    void SetRights(TUserRights value);

    // The stored password of the user being edited (empty: none). Empties the new-password
    // fields; with a stored password the old one must be typed.
    void SetPasswordOld(const QString& storedHash);
    [[nodiscard]] QString GetNewPassword() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateOkButton();
    [[nodiscard]] bool UsePasswordedLogin() const;

    QLineEdit* edtInitials;
    QLineEdit* edtFullname;
    QLabel* lblPasswordOld;
    QLineEdit* edtPasswordOld;
    QLabel* lblPasswordNew;
    QLineEdit* edtPasswordNew;
    QLabel* lblPasswordRepeat;
    QLineEdit* edtPasswordRepeat;
    QLabel* lblAdminNote;
    QLabel* lblRights;
    QListWidget* lstRights;
    QLabel* lblRightsNote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    QString FPasswordOld;
    bool FEditAdmin = false;
};
