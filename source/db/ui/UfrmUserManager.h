#pragma once

// The user manager: lists the users of the database and adds, edits and deletes them through
// the user dialog. While passwords are in use only the administrator manages users other than
// himself, and nobody deletes the logged-in user.

#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoid.h"

#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmUserInfo;

class TfrmUserManager : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUserManager(QWidget* parent = nullptr);
    ~TfrmUserManager() override;

    // Reads the users again and selects the one with that id (none for EmptyGuoid).
    void FillList(const TGuoidString& selectID);
    // The user of the selected row; nullptr when none is selected.
    [[nodiscard]] TOXUserInfo* SelectedUser() const;
    [[nodiscard]] QTreeWidget& ListView() const { return *lvUsers; }

    // The commands of the buttons; errors are shown to the user.
    void AddUser();
    void EditUser();
    void DeleteUser();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateButtons();
    // Whether the logged-in user may manage this user (nullptr: a new one); tells the user
    // when not.
    [[nodiscard]] bool MayManage(const TOXUserInfo* user) const;

    QTreeWidget* lvUsers;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClose;
    std::vector<std::unique_ptr<TOXUserInfo>> FUsers;
};

// Opens the user manager modally.
void ShowUserManager(QWidget* parent = nullptr);
