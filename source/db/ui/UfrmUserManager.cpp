/*
 * Lists the users of the database in a two-column tree and carries out the add, edit and delete
 * commands on them. FillList is the hub: it rebuilds the rows and FUsers together, and a command
 * that succeeds ends in it, so that the view follows the database. A row stores the index of its
 * user in FUsers, and SelectedUser turns that index back into an object this dialog owns. The
 * commands ask MayManage before they change a user, take their input from TfrmUserInfo and show an
 * exception thrown by the database write.
 */
#include "source/db/ui/UfrmUserManager.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDatabase.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UfrmUserInfo.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using Delphi::Format;
using Delphi::Now;

namespace {

// The data role under which column 0 of a row keeps its index into FUsers.
constexpr int UserRole = Qt::UserRole;

void ShowPlainMessage(const QString& text)
{
    ShowMessageDlg(text, mtCustom, { mbOK }, 0);
}

void ShowError(const QString& text)
{
    ShowMessageDlg(text, mtError, { mbOK }, 0);
}

TDateTime NowDate()
{
    return Now();
}

} // namespace

TfrmUserManager::TfrmUserManager(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmUserManager"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lvUsers = new QTreeWidget(this);
    lvUsers->setObjectName(u"lvUsers"_s);
    lvUsers->setRootIsDecorated(false);
    lvUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    // SelectedUser looks at the first selected row only, so more than one must not be selectable.
    lvUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvUsers->setHeaderLabels({ _("Initials"), _("Name") });
    lvUsers->setColumnWidth(0, 150);
    lvUsers->header()->setStretchLastSection(true);

    btnAdd = new QPushButton(_("Add"), this);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnEdit = new QPushButton(_("Edit"), this);
    btnEdit->setObjectName(u"btnEdit"_s);
    btnDelete = new QPushButton(_("Delete"), this);
    btnDelete->setObjectName(u"btnDelete"_s);
    btnClose = new QPushButton(_("Close"), this);
    btnClose->setObjectName(u"btnClose"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lvUsers);
    main->addLayout(buttons);
    resize(420, 320);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmUserManager::AddUser);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmUserManager::EditUser);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmUserManager::DeleteUser);
    // Each command writes its change at once, so closing has nothing to save or undo.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(lvUsers, &QTreeWidget::itemSelectionChanged, this, &TfrmUserManager::UpdateButtons);
    // EditUser works from the selection, which the first click has already set; the item and
    // column of the signal are not needed.
    connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, [this] { EditUser(); });

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    // The list is still empty here and is filled on show, so this disables Edit and Delete.
    UpdateButtons();
}

TfrmUserManager::~TfrmUserManager() = default;

void TfrmUserManager::showEvent(QShowEvent* event)
{
    setWindowTitle(Format(_("%s Manager"), { TOXUserInfoStrings::Get_UserOrGroup_camelcase() }));
    FillList(IsLoggedinUserAssigned() ? GetLoggedinUser().ID() : EmptyGuoid);
    QDialog::showEvent(event);
}

// Reads and sorts before it clears, so an exception while reading leaves the old rows and FUsers
// as they were. Every pointer from SelectedUser is invalid afterwards. selectID is compared after
// FUsers is emptied, so it must not refer to an id stored inside a listed user.
void TfrmUserManager::FillList(const TGuoidString& selectID)
{
    TUserList users;
    GetDB_Interface().UsersFillList(users);
    // Texts that differ only in case, such as "ab" and "AB", count as equal and keep the order in
    // which they were read.
    std::stable_sort(users.begin(), users.end(), [](const auto& a, const auto& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });

    // The rows go before the objects: a row still selected while FUsers is empty would make
    // SelectedUser index past its end.
    lvUsers->clear();
    FUsers.clear();
    const TGuoidString loggedin = IsLoggedinUserAssigned() ? GetLoggedinUser().ID() : EmptyGuoid;
    QTreeWidgetItem* toSelect = nullptr;
    for (auto& entry : users) {
        auto* item = new QTreeWidgetItem(lvUsers, { entry.Text, entry.Object->Fullname() });
        // The size before the push at the end of the loop is the index this user will get: 0 for
        // the first row, 2 for the third.
        item->setData(0, UserRole, static_cast<int>(FUsers.size()));
        const TOXUserInfo& user = *entry.Object;
        QFont font = item->font(0);
        // Bold marks the logged-in user, italic the root user. When root itself is logged in, its
        // row is bold only.
        font.setBold(user.ID() == loggedin);
        font.setItalic(user.ID() == RootGuoid && user.ID() != loggedin);
        for (int column = 0; column < 2; ++column) {
            item->setFont(column, font);
            item->setToolTip(column, GetUserRightsDescription(user.Rights()));
        }
        if (selectID != EmptyGuoid && user.ID() == selectID)
            toSelect = item;
        // Moved last, because the row is built from entry.Object above.
        FUsers.push_back(std::move(entry.Object));
    }
    // Selecting waits until the loop is done, since the selection signal leads to SelectedUser,
    // which needs the index to exist in FUsers. Without a match toSelect is null and no row stays
    // selected.
    lvUsers->setCurrentItem(toSelect);
    if (toSelect)
        lvUsers->scrollToItem(toSelect);
    else
        lvUsers->clearSelection();
    // Called directly as well, because a selection that stays empty sends no signal.
    UpdateButtons();
}

// The pointer belongs to FUsers and is good only until the next FillList.
TOXUserInfo* TfrmUserManager::SelectedUser() const
{
    const QList<QTreeWidgetItem*> selected = lvUsers->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return FUsers[std::size_t(selected.first()->data(0, UserRole).toInt())].get();
}

void TfrmUserManager::UpdateButtons()
{
    const bool hasSelection = SelectedUser() != nullptr;
    btnEdit->setEnabled(hasSelection);
    btnDelete->setEnabled(hasSelection);
}

bool TfrmUserManager::MayManage(const TOXUserInfo* user) const
{
    // Without passworded login everyone may manage everyone; with it, the administrator may.
    if (!GetDB_Interface().UsePasswordedLogin() || IsLoggedinUserAdministrator())
        return true;
    // Others may change only their own entry. A new user (nullptr) never matches, so adding is
    // refused to them.
    if (user && IsLoggedinUserAssigned() && user->ID() == GetLoggedinUser().ID())
        return true;
    ShowError(Format(_("Only the Administrator can change another %s."),
        { TOXUserInfoStrings::Get_UserOrGroup_lowercase() }));
    return false;
}

// Opens the same dialog object again after a duplicate, an exception or a refused add, until a
// user is added or the dialog is cancelled.
void TfrmUserManager::AddUser()
{
    if (!MayManage(nullptr))
        return;
    TDB_Interface& db = GetDB_Interface();
    TfrmUserInfo info(this);
    info.SetInitials(QString());
    info.SetFullname(QString());
    info.SetPasswordOld(QString());
    info.SetEditAdmin(false);
    info.SetRights(TUserRights {});
    const QString word = TOXUserInfoStrings::Get_UserOrGroup_lowercase();
    while (ExecDialog(info) == mrOk) {
        try {
            if (db.UsersFind(info.Initials()) != EmptyGuoid) {
                ShowPlainMessage(Format(_("A %s with those initials already exists!"), { word }));
                continue;
            }
            if (db.UsersFindByFullName(info.Fullname()) != EmptyGuoid) {
                ShowPlainMessage(Format(_("A %s with this name already exists!"), { word }));
                continue;
            }
            // One reading serves both dates, so they start equal; EditUser later keeps the first
            // and renews the second.
            const TDateTime now = NowDate();
            TOXUserInfo user(info.Initials(), info.Fullname(), QString(), now, now, info.Rights());
            if (!info.GetNewPassword().isEmpty())
                user.SetPlainPassword(info.GetNewPassword());
            if (db.UsersAdd(user)) {
                FillList(user.ID());
                return;
            }
        } catch (const std::exception& e) {
            // Caught inside the loop, so that a failure leads back to the dialog instead of ending
            // the command.
            ShowDatabaseError(e);
        }
    }
}

// Makes a single pass, unlike AddUser: a duplicate or a failed update ends the command and leaves
// the list as it is.
void TfrmUserManager::EditUser()
{
    TOXUserInfo* selected = SelectedUser();
    if (!selected || !MayManage(selected))
        return;
    TDB_Interface& db = GetDB_Interface();
    TfrmUserInfo info(this);
    info.SetInitials(selected->Initials());
    info.SetFullname(selected->Fullname());
    info.SetPasswordOld(selected->Password());
    info.SetEditAdmin(selected->ID() == RootGuoid);
    info.SetRights(selected->Rights());
    if (ExecDialog(info) != mrOk)
        return;
    const QString word = TOXUserInfoStrings::Get_UserOrGroup_lowercase();
    try {
        // Looked up only when the initials really change. Going from "ab" to "AB" skips the
        // lookup, which could otherwise find this very user and report a duplicate.
        if (info.Initials().compare(selected->Initials(), Qt::CaseInsensitive) != 0
            && db.UsersFind(info.Initials()) != EmptyGuoid) {
            ShowPlainMessage(Format(_("A %s with those initials already exists!"), { word }));
            return;
        }
        if (info.Fullname().compare(selected->Fullname(), Qt::CaseInsensitive) != 0
            && db.UsersFindByFullName(info.Fullname()) != EmptyGuoid) {
            ShowPlainMessage(Format(_("A %s with this name already exists!"), { word }));
            return;
        }
        // Work on a copy, so that a failed update leaves the listed user as it was.
        TOXUserInfo user(selected->ID(), selected->Version(), info.Initials(), info.Fullname(),
            QString(), selected->CreationDate(), NowDate(), info.Rights());
        if (!info.GetNewPassword().isEmpty())
            user.SetPlainPassword(info.GetNewPassword());
        const bool isRoot = user.ID() == RootGuoid;
        if (db.UsersUpdate(user)) {
            if (isRoot)
                db.ResetPasswordedLogin();
            // This frees the object selected points to, so the id comes from the copy and selected
            // is not used again.
            FillList(user.ID());
        }
    } catch (const std::exception& e) {
        ShowDatabaseError(e);
    }
}

void TfrmUserManager::DeleteUser()
{
    TOXUserInfo* selected = SelectedUser();
    if (!selected)
        return;
    const QString word = TOXUserInfoStrings::Get_UserOrGroup_lowercase();
    // Tested before MayManage, which would let users through for their own entry and the
    // administrator for any.
    if (IsLoggedinUserAssigned() && selected->ID() == GetLoggedinUser().ID()) {
        ShowError(Format(_("You are not allowed to delete the current %s!"), { word }));
        return;
    }
    if (!MayManage(selected))
        return;
    if (!AskYesNo(Format(_("Are you sure you want to delete %s %s and all its sheets?"),
            { word, selected->Fullname() })))
        return;
    const TGuoidString id = selected->ID();
    const int version = selected->Version();
    try {
        GetDB_Interface().UsersDelete(id, version);
    } catch (const std::exception& e) {
        // Reads the list again before the message, so that the rows match the database after a
        // failed delete too.
        FillList(EmptyGuoid);
        ShowDatabaseError(e);
        return;
    }
    FillList(EmptyGuoid);
}

void ShowUserManager(QWidget* parent)
{
    TfrmUserManager manager(parent);
    ExecDialog(manager);
}
