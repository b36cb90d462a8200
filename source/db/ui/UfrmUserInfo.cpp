/*
 * Collects one user's data in a modal dialog and lets it close with OK only when the input is
 * consistent. A caller fills it through the setters before showing it, then reads Initials,
 * Fullname, Rights and GetNewPassword after mrOk; nothing is written to the database here.
 * showEvent decides which password and rights fields are usable from the database's login mode and
 * FEditAdmin, so SetEditAdmin has to come before the dialog is shown. UpdateOkButton guards the
 * names and the repeated password while typing, and done checks the old password last.
 */
#include "source/db/ui/UfrmUserInfo.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using Delphi::Format;

const QString TfrmUserInfo::OldPasswordPlaceholder = u"_)fam myyfblbe*("_s;

namespace {

void SetEditable(QLineEdit& edit, bool editable)
{
    // Read-only edits take the button-face colour, editable ones the window colour.
    edit.setReadOnly(!editable);
    // The colours come from the application's palette, not the edit's own: an earlier call may
    // have put the button colour into the edit's Base, and switching back to editable would then
    // keep it.
    const QPalette standard = QApplication::palette(&edit);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, standard.color(editable ? QPalette::Base : QPalette::Button));
    edit.setPalette(palette);
}

constexpr int InitialsMaxLength = 10;
constexpr int FullnameMaxLength = 50;

// The limit is for typing: a stored value the edit shows stays whole. The built-in
// administrator is shown as the translated "Administrator", longer than typed initials may be;
// cut short it would name another user, and saving would check the cut name against the
// others.
void ShowWhole(QLineEdit& edit, const QString& value, int typedLimit)
{
    // The limit is raised before the text is set, because setText cuts at the current maximum.
    // "Administrator" with limit 10 gives max(10, 13) = 13 and stays whole; "AB" keeps the limit
    // at 10.
    edit.setMaxLength(std::max(typedLimit, int(value.size())));
    edit.setText(value);
}

QLineEdit* PasswordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// Builds the controls and fills the rights list, then brings the dialog into the state for a new
// user: no stored password, editable names and OK disabled until both names are filled in. The
// visibility of the optional rows is left to showEvent.
TfrmUserInfo::TfrmUserInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmUserInfo"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    edtInitials = new QLineEdit(this);
    edtInitials->setObjectName(u"edtInitials"_s);
    edtInitials->setMaxLength(InitialsMaxLength);
    edtFullname = new QLineEdit(this);
    edtFullname->setObjectName(u"edtFullname"_s);
    edtFullname->setMaxLength(FullnameMaxLength);
    lblPasswordOld = new QLabel(_("Old Password"), this);
    edtPasswordOld = PasswordEdit(this, u"edtPasswordOld"_s);
    lblPasswordNew = new QLabel(_("New Password"), this);
    edtPasswordNew = PasswordEdit(this, u"edtPasswordNew"_s);
    lblPasswordRepeat = new QLabel(_("Repeat Password"), this);
    edtPasswordRepeat = PasswordEdit(this, u"edtPasswordRepeat"_s);
    lblAdminNote
        = new QLabel(_("(Set the administrator password to enable the use of passwords)"), this);
    lblAdminNote->setObjectName(u"lblAdminNote"_s);
    lblAdminNote->setWordWrap(true);
    lblRights = new QLabel(_("Rights"), this);
    lstRights = new QListWidget(this);
    lstRights->setObjectName(u"lstRights"_s);
    lblRightsNote = new QLabel(this);
    lblRightsNote->setObjectName(u"lblRightsNote"_s);
    lblRightsNote->setWordWrap(true);
    btnOK = new QPushButton(_("OK"), this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(u"btnCancel"_s);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(_("Initials"), this), 0, 0);
    grid->addWidget(edtInitials, 0, 1);
    grid->addWidget(new QLabel(_("Name"), this), 1, 0);
    grid->addWidget(edtFullname, 1, 1);
    grid->addWidget(lblPasswordOld, 2, 0);
    grid->addWidget(edtPasswordOld, 2, 1);
    grid->addWidget(lblPasswordNew, 3, 0);
    grid->addWidget(edtPasswordNew, 3, 1);
    grid->addWidget(lblPasswordRepeat, 4, 0);
    grid->addWidget(edtPasswordRepeat, 4, 1);
    grid->addWidget(lblAdminNote, 5, 0, 1, 2);
    grid->addWidget(lblRights, 6, 0, 1, 2);
    grid->addWidget(lstRights, 7, 0, 1, 2);
    grid->addWidget(lblRightsNote, 8, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    // Ties the window to its size hint, so it shrinks or grows when showEvent hides or shows the
    // rights rows and the note.
    main->setSizeConstraint(QLayout::SetFixedSize);

    TUserRightsList rights;
    FillUserRightsList(rights);
    for (const TUserRightsListEntry& entry : rights) {
        auto* item = new QListWidgetItem(entry.Text, lstRights);
        // The right's ordinal travels with the item, so Rights and SetRights map a row to its
        // right without relying on the row order.
        item->setData(Qt::UserRole, entry.Ordinal);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The old password is left out because the button's state does not depend on it; done verifies
    // it when OK is pressed.
    for (QLineEdit* edit : { edtInitials, edtFullname, edtPasswordNew, edtPasswordRepeat })
        connect(edit, &QLineEdit::textChanged, this, &TfrmUserInfo::UpdateOkButton);

    SetPasswordOld({});
    SetEditAdmin(false);
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    UpdateOkButton();
}

TfrmUserInfo::~TfrmUserInfo() = default;

QString TfrmUserInfo::Initials() const
{
    return edtInitials->text();
}

void TfrmUserInfo::SetInitials(const QString& value)
{
    ShowWhole(*edtInitials, value, InitialsMaxLength);
}

QString TfrmUserInfo::Fullname() const
{
    return edtFullname->text();
}

void TfrmUserInfo::SetFullname(const QString& value)
{
    ShowWhole(*edtFullname, value, FullnameMaxLength);
}

// Only the two name edits change at once. The flag also switches the password fields and the
// rights list, but that happens in showEvent.
void TfrmUserInfo::SetEditAdmin(bool value)
{
    FEditAdmin = value;
    SetEditable(*edtInitials, !value);
    SetEditable(*edtFullname, !value);
}

// Asked anew on each call, not stored, so Rights and showEvent follow the database's present
// setting.
bool TfrmUserInfo::UsePasswordedLogin() const
{
    return GetDB_Interface().UsePasswordedLogin();
}

TUserRights TfrmUserInfo::Rights() const
{
    TUserRights rights;
    if (!UsePasswordedLogin())
        return rights;
    for (int i = 0; i < lstRights->count(); ++i) {
        const QListWidgetItem* item = lstRights->item(i);
        if (item->checkState() == Qt::Checked)
            rights.Include(static_cast<TUserRight>(item->data(Qt::UserRole).toInt()));
    }
    return rights;
}

// Every row is set, so rights missing from the value lose a tick left by an earlier call.
void TfrmUserInfo::SetRights(TUserRights value)
{
    for (int i = 0; i < lstRights->count(); ++i) {
        QListWidgetItem* item = lstRights->item(i);
        const auto right = static_cast<TUserRight>(item->data(Qt::UserRole).toInt());
        item->setCheckState(value.Contains(right) ? Qt::Checked : Qt::Unchecked);
    }
}

// Keeps the stored hash for the check in done and resets all three password edits, so nothing
// typed for a previous user remains. An empty hash disables the old-password edit, and done then
// skips the check.
void TfrmUserInfo::SetPasswordOld(const QString& storedHash)
{
    edtPasswordNew->clear();
    edtPasswordRepeat->clear();
    FPasswordOld = storedHash;
    const bool hasPassword = !storedHash.isEmpty();
    edtPasswordOld->setEnabled(hasPassword);
    SetEditable(*edtPasswordOld, hasPassword);
    // The edit masks its text, so the placeholder merely shows that a password exists. done gives
    // it no special treatment: left in place, it is verified like typed text.
    edtPasswordOld->setText(hasPassword ? OldPasswordPlaceholder : QString());
}

QString TfrmUserInfo::GetNewPassword() const
{
    return edtPasswordNew->text();
}

// Applies the parts that depend on the login mode and on the user being edited, each time the
// dialog appears.
void TfrmUserInfo::showEvent(QShowEvent* event)
{
    setWindowTitle(Format(_("%s Info"), { TOXUserInfoStrings::Get_UserOrGroup_camelcase() }));
    lblRightsNote->setText(Format(_("(Only the Administrator can change the rights of a %s)"),
        { TOXUserInfoStrings::Get_UserOrGroup_lowercase() }));

    const bool passworded = UsePasswordedLogin();
    // The administrator's password can be set even while passworded login is off, since setting it
    // is what enables passwords. For another user in that state the fields are disabled and the
    // note explains why.
    const bool passwordsEnabled = passworded || FEditAdmin;
    for (QWidget* w : std::initializer_list<QWidget*> {
             lblPasswordOld, lblPasswordNew, edtPasswordNew, lblPasswordRepeat, edtPasswordRepeat })
        w->setEnabled(passwordsEnabled);
    // The old-password edit keeps what SetPasswordOld gave it, unless the fields are off.
    if (!passwordsEnabled)
        edtPasswordOld->setEnabled(false);
    lblAdminNote->setVisible(!passwordsEnabled);

    // The assigned check comes first because there may be no logged-in user yet, as when the login
    // creates a user; the list is then disabled. The built-in administrator's own rights cannot be
    // changed even by the administrator.
    lstRights->setEnabled(IsLoggedinUserAssigned() && IsLoggedinUserAdministrator() && !FEditAdmin);
    lblRights->setVisible(passworded);
    lstRights->setVisible(passworded);
    lblRightsNote->setVisible(passworded);
    UpdateOkButton();
    QDialog::showEvent(event);
}

void TfrmUserInfo::UpdateOkButton()
{
    // Two empty new-password edits count as equal, so a user can be saved without entering a new
    // password.
    btnOK->setEnabled(!edtInitials->text().isEmpty() && !edtFullname->text().isEmpty()
        && edtPasswordNew->text() == edtPasswordRepeat->text());
}

// Every OK passes through here. A refused OK returns without calling the base class, which keeps
// the dialog open with its input; other results close it unchecked.
void TfrmUserInfo::done(int result)
{
    if (result == mrOk) {
        // done is public and can be called without the button, so the button's conditions are
        // enforced here as well.
        if (!btnOK->isEnabled())
            return;
        if (edtPasswordOld->isEnabled() && edtPasswordOld->isVisible() && !FPasswordOld.isEmpty()) {
            // A temporary user object carries the stored hash, so the typed text is checked by the
            // same VerifyPassword that knows the hash format.
            TOXUserInfo stored;
            stored.SetPassword(FPasswordOld);
            bool upgraded = false;
            if (!stored.VerifyPassword(edtPasswordOld->text(), upgraded)) {
                ShowMessageDlg(_("Please enter the correct old password"), mtError, { mbOK }, 0);
                return;
            }
        }
    }
    QDialog::done(result);
}
