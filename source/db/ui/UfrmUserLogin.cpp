/*
 * Logs a user in: LoginUser repeats LoginAttempt until it succeeds or the user cancels, and each
 * attempt builds a new dialog from the database's user list. The dialog only gathers the choice,
 * namely a listed user or typed initials, the password and perhaps another language; LoginAttempt
 * then looks the user up, creates an unknown one through TfrmUserInfo and checks the password. The
 * resulting object is owned by LoggedinUserObject, while the rest of the program gets a plain
 * pointer through SetLoggedinUser. That pointer must be cleared before the object is replaced or
 * freed, which both LoginAttempt and FreeLoggedinUser do.
 */
#include "source/db/ui/UfrmUserLogin.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDatabase.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDB.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/UTimeGreeting.h"
#include "source/db/ui/UfrmUserInfo.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "platform/i18n/languagecodes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;
using Delphi::Format;

namespace {

constexpr int InitialsMaxLength = 10;

// Limits what can be typed to the length of initials. Unlike the line edit's maximum length it
// leaves a chosen list entry whole: "Administrator" is longer than typed initials may be, and
// cut short it would name a user that does not exist.
class TInitialsValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Ten characters are accepted and an eleventh keystroke is refused. Empty text is acceptable
    // here, so done has to turn it away.
    State validate(QString& input, int&) const override
    {
        return input.size() <= InitialsMaxLength ? Acceptable : Invalid;
    }
};

// The combo must be editable, since otherwise it has no line edit. The validator belongs to that
// line edit and goes with it when the combo is made non-editable.
void LimitTypedInitials(QComboBox& combo)
{
    combo.lineEdit()->setValidator(new TInitialsValidator(combo.lineEdit()));
}

// The logged-in user made by the last successful login.
std::unique_ptr<TOXUserInfo>& LoggedinUserObject()
{
    static std::unique_ptr<TOXUserInfo> user;
    return user;
}

// Every box of the login shows the icon of its kind, as the program's other messages do.
void ShowLoginMessage(const QString& text, TMsgDlgType type)
{
    ShowMessageDlg(text, type, { mbOK }, 0);
}

// The height is fixed because PrepareSelection adds up the bands' heights to size the window.
QWidget* Band(QWidget* parent, const QString& name, int height)
{
    auto* band = new QWidget(parent);
    band->setObjectName(name);
    band->setFixedHeight(height);
    return band;
}

// A picture of the resources folder, looked up by its resource name.
QPixmap ResourcePicture(const QString& name)
{
    const QString dir = SettingsInstance().GetResourcesDir();
    // Both spellings are tried because file names may be case-sensitive. When neither exists the
    // null pixmap makes the constructor fall back to a text logo or a theme icon.
    for (const QString& ext : { u".png"_s, u".PNG"_s }) {
        const QString file = QDir(dir).filePath(u"images/"_s + name + ext);
        if (QFile::exists(file))
            return QPixmap(file);
    }
    return {};
}

// A label that opens the language choice when clicked.
class TClickLabel : public QLabel
{
public:
    TClickLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent)
        , FOnClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && FOnClick)
            FOnClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> FOnClick;
};

} // namespace

// Builds the window as a stack of fixed-height bands. Which bands show, and the window's height,
// are settled in PrepareSelection once the login mode is known.
TfrmUserLogin::TfrmUserLogin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmUserLogin"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(u"imgLogo"_s);
    imgLogo->setFixedHeight(58);
    imgLogo->setAlignment(Qt::AlignCenter);
    const QPixmap logo = ResourcePicture(u"OXPNG_LOGO"_s);
    if (!logo.isNull())
        imgLogo->setPixmap(logo.scaled(360, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgLogo->setText(u"<b>Ordanix</b>"_s);

    pnlWelcome = Band(this, u"pnlWelcome"_s, 33);
    lblWelcome = new QLabel(pnlWelcome);
    lblWelcome->setObjectName(u"lblWelcome"_s);
    lblWelcome->setAlignment(Qt::AlignCenter);
    (new QHBoxLayout(pnlWelcome))->addWidget(lblWelcome);

    pnlInitials = Band(this, u"pnlInitials"_s, 33);
    cmbUsersList = new QComboBox(pnlInitials);
    cmbUsersList->setObjectName(u"cmbUsersList"_s);
    cmbUsersList->setEditable(true);
    // Typed initials must not become a row of their own: such a row would carry no slot number,
    // and User would read 0 and return the first user.
    cmbUsersList->setInsertPolicy(QComboBox::NoInsert);
    LimitTypedInitials(*cmbUsersList);
    auto* initialsLayout = new QHBoxLayout(pnlInitials);
    initialsLayout->addWidget(new QLabel(_("Initials:"), pnlInitials));
    initialsLayout->addWidget(cmbUsersList, 1);

    pnlPassword = Band(this, u"pnlPassword"_s, 33);
    edtPassword = new QLineEdit(pnlPassword);
    edtPassword->setObjectName(u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    auto* passwordLayout = new QHBoxLayout(pnlPassword);
    passwordLayout->addWidget(new QLabel(_("Password:"), pnlPassword));
    passwordLayout->addWidget(edtPassword, 1);

    pnlFooter = Band(this, u"pnlFooter"_s, 117);
    auto* note
        = new QLabel(_("(Initials are used to organize the Semio Sheets you create )"), pnlFooter);
    note->setWordWrap(true);
    lblLanguage = new TClickLabel(pnlFooter, [this] { ChooseLanguage(); });
    lblLanguage->setObjectName(u"lblLanguage"_s);
    imgGlobe = new QPushButton(pnlFooter);
    imgGlobe->setObjectName(u"imgGlobe"_s);
    imgGlobe->setFlat(true);
    imgGlobe->setFixedSize(93, 93);
    imgGlobe->setToolTip(_("Change language"));
    imgGlobe->setCursor(Qt::PointingHandCursor);
    const QPixmap globe = ResourcePicture(u"OXPNG_GLOBE_FLAGS"_s);
    if (!globe.isNull()) {
        imgGlobe->setIcon(globe);
        imgGlobe->setIconSize(QSize(93, 93));
    } else {
        imgGlobe->setIcon(QIcon::fromTheme(u"preferences-desktop-locale"_s));
    }
    connect(imgGlobe, &QPushButton::clicked, this, [this] { ChooseLanguage(); });
    btnLogin = new QPushButton(_("Login"), pnlFooter);
    btnLogin->setObjectName(u"btnLogin"_s);
    btnLogin->setDefault(true);
    btnClose = new QPushButton(_("Close"), pnlFooter);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnLogin, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* footerLeft = new QVBoxLayout;
    footerLeft->addWidget(note);
    footerLeft->addWidget(lblLanguage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnClose);
    footerLeft->addLayout(buttons);
    auto* footerLayout = new QHBoxLayout(pnlFooter);
    footerLayout->addWidget(imgGlobe);
    footerLayout->addLayout(footerLeft, 1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    for (QWidget* band :
        { static_cast<QWidget*>(imgLogo), pnlWelcome, pnlInitials, pnlPassword, pnlFooter })
        main->addWidget(band);
    setFixedWidth(400);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    // Set to true only by ChooseLanguage; LoginAttempt reads it after the dialog has closed.
    FForceLanguage = false;
}

TfrmUserLogin::~TfrmUserLogin() = default;

// Takes ownership of the user and stores its position in FUsers as the item's data, which is how
// User gets from a row to its object. The user must not be null, because SetUserID and
// PrepareSelection use the objects unchecked.
void TfrmUserLogin::AddUser(const QString& text, std::unique_ptr<TOXUserInfo> user)
{
    cmbUsersList->addItem(text, QVariant::fromValue(static_cast<int>(FUsers.size())));
    FUsers.push_back(std::move(user));
    // Adding the first entry must not select it: the selection follows the rules on show.
    if (cmbUsersList->count() == 1 && cmbUsersList->isEditable())
        cmbUsersList->setCurrentIndex(-1);
}

int TfrmUserLogin::UserCount() const
{
    return cmbUsersList->count();
}

// The returned pointer stays owned by the dialog. A row outside the list, such as -1 for no
// selection, gives nullptr.
TOXUserInfo* TfrmUserLogin::User(int index) const
{
    if (index < 0 || index >= cmbUsersList->count())
        return nullptr;
    const int slot = cmbUsersList->itemData(index).toInt();
    return FUsers[std::size_t(slot)].get();
}

// An empty result sends LoginAttempt to look the typed initials up in the database instead.
TGuoidString TfrmUserLogin::UserID() const
{
    const int index = cmbUsersList->currentIndex();
    // Typed text that differs from the selected entry means no entry is chosen.
    if (index < 0 || cmbUsersList->itemText(index) != cmbUsersList->currentText())
        return EmptyGuoid;
    const TOXUserInfo* user = User(index);
    return user ? user->ID() : EmptyGuoid;
}

// An ID that is not listed clears the selection.
void TfrmUserLogin::SetUserID(const TGuoidString& id)
{
    for (int i = 0; i < cmbUsersList->count(); ++i) {
        if (User(i)->ID() == id) {
            cmbUsersList->setCurrentIndex(i);
            return;
        }
    }
    cmbUsersList->setCurrentIndex(-1);
}

QString TfrmUserLogin::UserInitials() const
{
    return cmbUsersList->currentText();
}

void TfrmUserLogin::SetUserInitials(const QString& value)
{
    if (cmbUsersList->isEditable())
        cmbUsersList->setEditText(value);
    else
        cmbUsersList->setCurrentIndex(cmbUsersList->findText(value));
}

QString TfrmUserLogin::Password() const
{
    return edtPassword->text();
}

void TfrmUserLogin::SetPassword(const QString& value)
{
    edtPassword->setText(value);
}

// Sets the texts that depend on the group setting, the current language or the time of day, so it
// runs on show and again after a language change.
void TfrmUserLogin::RefreshTexts()
{
    setWindowTitle(TOXUserInfoStrings::UseAsGroup() ? _("Group Login") : _("User Login"));
    lblLanguage->setText(Format(
        _("Language: %s"), { DGettext("languages", LanguageCodeToName(GetCurrentLanguage())) }));
    lblWelcome->setText(TTimeGreeting::GetGreeting(QString()));
}

void TfrmUserLogin::showEvent(QShowEvent* event)
{
    RefreshTexts();
    PrepareSelection();
    QDialog::showEvent(event);
}

// Adapts the dialog to the login mode, then preselects a user: the last one logged in if still
// listed, else the entry matching the system's logon name, else none. It runs after the caller has
// added the users, since it searches their entries.
void TfrmUserLogin::PrepareSelection()
{
    const bool passworded = GetDB_Interface().UsePasswordedLogin();
    pnlPassword->setVisible(passworded);
    lblLanguage->setVisible(FShowLanguageSelector);
    imgGlobe->setVisible(FShowLanguageSelector);
    // With passwords only a listed user can be chosen.
    cmbUsersList->setEditable(!passworded);
    // Changing the combo from non-editable to editable gives it a new line edit without a
    // validator, so the limit is set again.
    if (!passworded)
        LimitTypedInitials(*cmbUsersList);

    // With the welcome band shown the sum is 58 + 33 + 117 + 33 = 241, and the password band makes
    // it 274.
    int height = imgLogo->height() + pnlInitials->height() + pnlFooter->height();
    if (passworded)
        height += pnlPassword->height();
    if (pnlWelcome->isVisibleTo(this))
        height += pnlWelcome->height();
    setFixedHeight(height);

    // Cut to the length that may be typed, so "verylongname" becomes "verylongna". The search
    // below ignores case.
    const QString logonName = GetWindowsUserName().left(InitialsMaxLength);
    int logonEntry = cmbUsersList->findText(logonName, Qt::MatchFixedString);
    if (logonEntry < 0 && !passworded && !logonName.isEmpty()) {
        // The entry exists only in this dialog. If it is chosen, LoginAttempt still looks for the
        // user in the database and goes through CreateNewUser when there is none. With passwords
        // on, no such entry is offered.
        AddUser(logonName,
            std::make_unique<TOXUserInfo>(logonName, logonName, QString(), 0, 0, TUserRights {}));
        logonEntry = cmbUsersList->count() - 1;
    }

    const QString lastID = LocalSettingsInstance().LastLoggedInUserID();
    int selected = -1;
    // The length is checked before the conversion, so an empty or malformed setting just means
    // that no last user is known.
    if (lastID.size() == int(TGuoidString::Size)) {
        const TGuoidString last = TGuoidString::FromString(lastID);
        for (int i = 0; i < cmbUsersList->count(); ++i) {
            if (last != EmptyGuoid && User(i)->ID() == last) {
                selected = i;
                break;
            }
        }
    }
    if (selected < 0)
        selected = logonEntry;
    cmbUsersList->setCurrentIndex(selected);
    // Without a selection the edit is emptied as well, so done asks for initials instead of taking
    // over leftover text.
    if (selected < 0 && cmbUsersList->isEditable())
        cmbUsersList->setEditText(QString());
}

// Lets the user pick an installed language and switches to it at once; cancelling leaves
// everything as it was.
void TfrmUserLogin::ChooseLanguage()
{
    const QStringList codes = GetInstalledLanguages("default");
    QStringList names;
    for (const QString& code : codes)
        names << LanguageCodeToName(code);
    QString selected;
    if (ShowListBoxDlgEx(this, true, _("Select Language"), QString(), QString(), mdOKCancel,
            stSingle, names, QString(), selected)
        != mrOk)
        return;
    // names was built in the order of codes, so the position of the chosen name is also that of
    // its code. If two codes share a name, the first is taken.
    const int index = names.indexOf(selected);
    if (index < 0)
        return;
    const QString code = codes[index];
    UseLanguage(code);
    if (ApplyLanguageDirection(code))
        ApplyBiDiMode(*this);
    RefreshTexts();
    // Only noted here: the user settings are told by LoginAttempt, after the chosen user has been
    // logged in.
    FForceLanguage = true;
}

// Refuses OK without initials and keeps the dialog open; other results close it as they are.
void TfrmUserLogin::done(int result)
{
    if (result == mrOk && UserInitials().isEmpty()) {
        ShowLoginMessage(_("Please enter your initials to start Ordanix."), mtInformation);
        return;
    }
    QDialog::done(result);
}

namespace {

// The outcome of one pass: Again covers a declined or failed new user and a wrong password, and
// makes LoginUser start over.
enum class TAttempt
{
    LoggedIn,
    Cancelled,
    Again
};

// Makes a user for initials never seen before; nullptr when the user declines or adding fails.
std::unique_ptr<TOXUserInfo> CreateNewUser(TfrmUserLogin& dialog, const QString& initials)
{
    if (!AskYesNo(Format(_("User with initials \"%s\" has never loggedin before, are you sure you "
                           "want to use those initials?"),
            { initials })))
        return nullptr;
    TfrmUserInfo info(&dialog);
    info.SetInitials(initials);
    info.SetFullname(initials);
    info.SetEditAdmin(false);
    info.SetPasswordOld(QString());
    if (ExecDialog(info) != mrOk)
        return nullptr;
    auto user = std::make_unique<TOXUserInfo>(
        info.Initials(), info.Fullname(), QString(), 0, 0, TUserRights {});
    const QString newPassword = info.GetNewPassword();
    if (!newPassword.isEmpty())
        user->SetPlainPassword(newPassword);
    // Passed back to the login dialog because LoginAttempt goes on to verify the dialog's password
    // against the new user, and would otherwise compare an outdated entry.
    dialog.SetPassword(newPassword);
    bool added = false;
    try {
        added = GetDB_Interface().UsersAdd(*user);
    } catch (const std::exception&) {
        // An exception counts as a refusal, so both failures end in the same message and a new
        // attempt.
        added = false;
    }
    if (!added) {
        ShowLoginMessage(
            Format(_("Unable to add a user with the initials \"%s\""), { initials }), mtError);
        return nullptr;
    }
    return user;
}

// Runs one complete pass from the dialog to the logged-in user. The logged-in user is replaced
// only after the checks have passed, so a failed or cancelled attempt leaves the previous one in
// place.
TAttempt LoginAttempt(bool showLanguageSelector)
{
    TDB_Interface& db = GetDB_Interface();
    TfrmUserLogin dialog;
    dialog.SetShowLanguageSelector(showLanguageSelector);
    TUserList users;
    db.UsersFillList(users);
    // The dialog takes over the user objects, so the entries of the list are empty afterwards.
    for (auto& entry : users)
        dialog.AddUser(entry.Text, std::move(entry.Object));

    if (ExecDialog(dialog) != mrOk) {
        ShowLoginMessage(_("User canceled login"), mtInformation);
        return TAttempt::Cancelled;
    }

    TGuoidString id = dialog.UserID();
    const QString initials = dialog.UserInitials();
    // No entry was chosen, but the typed initials may still belong to a stored user.
    if (id == EmptyGuoid)
        id = db.UsersFind(initials);
    std::unique_ptr<TOXUserInfo> user;
    // The full record is read by ID. An unknown ID, a failed read or an empty result all lead to
    // creating a user.
    if (id == EmptyGuoid || !db.UsersGetById(id, user) || !user) {
        user = CreateNewUser(dialog, initials);
        if (!user)
            return TAttempt::Again;
    }

    if (db.UsePasswordedLogin()) {
        // Only a user with a stored password is checked; one just created without a password
        // passes.
        if (!user->Password().isEmpty() && !db.UsersVerifyPassword(*user, dialog.Password())) {
            ShowLoginMessage(_("Please enter a correct password!"), mtWarning);
            return TAttempt::Again;
        }
    } else {
        // Without passworded login the default rights are added to those the user already has. The
        // change is made to the object in memory, not written back here.
        user->SetRights(user->Rights() + DefaultUserRights);
    }

    auto& holder = LoggedinUserObject();
    // The global pointer refers to the object the holder still owns, and the assignment below
    // destroys that object, so the pointer is cleared first.
    if (IsLoggedinUserAssigned())
        SetLoggedinUser(nullptr);
    holder = std::move(user);
    SetLoggedinUser(holder.get());

    // PrepareSelection reads this ID to preselect the user at the next login.
    LocalSettingsInstance().SetLastLoggedInUserID(holder->ID().ToString());

    if (MustImportOlderVersion()) {
        TSettingsDB dbSettings(SettingsInstance().Environment());
        SettingsInstance().AssignTo(dbSettings);
    }
    if (dialog.ForceLanguage())
        SettingsUserInstance().ForceLanguage();
    return TAttempt::LoggedIn;
}

} // namespace

// Each round opens a fresh dialog with the user list read again, so a user added meanwhile is
// included and text typed before is gone.
bool LoginUser(bool showLanguageSelector)
{
    for (;;) {
        switch (LoginAttempt(showLanguageSelector)) {
        case TAttempt::LoggedIn:
            return true;
        case TAttempt::Cancelled:
            return false;
        case TAttempt::Again:
            break;
        }
    }
}

// Clears the shared pointer before deleting the object it refers to. It may be called without a
// login, as both steps then do nothing.
void FreeLoggedinUser()
{
    if (IsLoggedinUserAssigned())
        SetLoggedinUser(nullptr);
    LoggedinUserObject().reset();
}
