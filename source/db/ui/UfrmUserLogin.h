#pragma once

// The login: the dialog that picks (or types) a user's initials, asks for the password while
// passworded login is on and lets the user change the interface language, and LoginUser, which
// shows it attempt by attempt until a user is logged in or the user gives up.

#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoid.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TfrmUserLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUserLogin(QWidget* parent = nullptr);
    ~TfrmUserLogin() override;

    // Adds an entry to the users list; the dialog owns the user.
    void AddUser(const QString& text, std::unique_ptr<TOXUserInfo> user);
    [[nodiscard]] int UserCount() const;
    // The user of an entry (nullptr when out of range).
    [[nodiscard]] TOXUserInfo* User(int index) const;

    // The selected entry's user id; EmptyGuoid when nothing is selected.
    [[nodiscard]] TGuoidString UserID() const;
    // Selects the entry of that user, or none.
    void SetUserID(const TGuoidString& id);
    [[nodiscard]] QString UserInitials() const;
    void SetUserInitials(const QString& value);
    [[nodiscard]] QString Password() const;
    void SetPassword(const QString& value);
    // The user chose a language in this dialog.
    [[nodiscard]] bool ForceLanguage() const { return FForceLanguage; }
    [[nodiscard]] bool ShowLanguageSelector() const { return FShowLanguageSelector; }
    void SetShowLanguageSelector(bool value) { FShowLanguageSelector = value; }

    // Lists the installed languages and switches to the one chosen.
    void ChooseLanguage();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshTexts();
    void PrepareSelection();

    QLabel* imgLogo;
    QWidget* pnlWelcome;
    QLabel* lblWelcome;
    QWidget* pnlInitials;
    QComboBox* cmbUsersList;
    QWidget* pnlPassword;
    QLineEdit* edtPassword;
    QWidget* pnlFooter;
    QLabel* lblLanguage;
    QPushButton* imgGlobe;
    QPushButton* btnLogin;
    QPushButton* btnClose;

    std::vector<std::unique_ptr<TOXUserInfo>> FUsers;
    bool FForceLanguage = false;
    bool FShowLanguageSelector = false;
};

// Shows the login until a user is logged in (true) or the user cancels (false, the previous
// user stays logged in). The logged-in user object is kept by this unit until the next login
// or FreeLoggedinUser.
bool LoginUser(bool showLanguageSelector);

// Logs the user out and frees the object LoginUser made (the end of the program; tests).
void FreeLoggedinUser();
