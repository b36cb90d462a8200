/*
 * Stores a form's position, size and window state as settings, with a separate on-top flag beside
 * them. An event filter on the form drives it: the first Show calls Restore, which gets its values
 * from ReadState, while Hide, Close or the timer running out call Save, which writes through
 * SaveState. Moves, resizes and state changes only restart the timer. FRestored gates these
 * automatic saves, so a form not yet restored cannot overwrite its stored place. The section must
 * be set before the first Show, because the keys are built from it.
 */
#include "source/db/ui/UDBWdwState.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/foundation/UUtils.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

TDBWdwState::TDBWdwState(QWidget* form)
    : QObject(form)
    , FForm(form)
    , FSaveTimer(new QTimer(this))
{
    // The form's object name is read here: a name given to the form later does not change the
    // section until SetSection is called again.
    SetSection(QString());
    FSaveTimer->setSingleShot(true);
    FSaveTimer->setInterval(SaveDelayMs);
    // The form may have been hidden or the user logged out during the delay, so both are checked
    // when the timer runs out. The signal goes out either way.
    connect(FSaveTimer, &QTimer::timeout, this, [this] {
        if (FForm->isVisible() && IsLoggedinUserAssigned())
            Save();
        Q_EMIT PlaceSettled();
    });
    FForm->installEventFilter(this);
}

bool TDBWdwState::SavePending() const
{
    return FSaveTimer->isActive();
}

TDBWdwState::~TDBWdwState() = default;

void TDBWdwState::SetSection(const QString& name)
{
    const QString base = name.isEmpty() ? u"Window_"_s + FForm->objectName() : name;
    // The longest key has 6 characters of prefix, 8 hex digits and the 7 of ".Height", 21 in all.
    FSection = u"State."_s + THashString::S_HashValueAsHex(base);
}

QRect TDBWdwState::WorkArea() const
{
    QScreen* screen = FForm->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The incoming left and top are not used: their defaults are computed from the incoming width and
// height. A work area 1920 wide starting at 0 and a width of 800 give a default left of (1920 -
// 800) / 2 = 560.
void TDBWdwState::ReadState(int& left, int& top, int& width, int& height, int& state)
{
    const QRect area = WorkArea();
    const int l = area.left();
    const int t = area.top();
    const int r = area.left() + area.width();
    const int b = area.top() + area.height();
    // Integer division truncating toward zero, as C++ does.
    const int defLeft = l + (r - l - width) / 2;
    const int defTop = t + (b - t - height) / 2;
    TDB_Interface& db = GetDB_Interface();
    const TGuoidString user = GetLoggedinUser().ID();
    const TGuoidString computer = TLocalSettings::StorageID();
    left = SettingsGetInteger(db, FSection + u".Left"_s, user, computer, defLeft);
    top = SettingsGetInteger(db, FSection + u".Top"_s, user, computer, defTop);
    width = SettingsGetInteger(db, FSection + u".Width"_s, user, computer, width);
    height = SettingsGetInteger(db, FSection + u".Height"_s, user, computer, height);
    state = SettingsGetInteger(db, FSection + u".State"_s, user, computer, state);
}

void TDBWdwState::SaveState(int left, int top, int width, int height, int state)
{
    TDB_Interface& db = GetDB_Interface();
    const TGuoidString user = GetLoggedinUser().ID();
    const TGuoidString computer = TLocalSettings::StorageID();
    SettingsSetInteger(db, FSection + u".Left"_s, user, computer, left);
    SettingsSetInteger(db, FSection + u".Top"_s, user, computer, top);
    SettingsSetInteger(db, FSection + u".Width"_s, user, computer, width);
    SettingsSetInteger(db, FSection + u".Height"_s, user, computer, height);
    SettingsSetInteger(db, FSection + u".State"_s, user, computer, state);
}

void TDBWdwState::Restore()
{
    const Qt::WindowStates now = FForm->windowState();
    int state = FFirstState                 ? *FFirstState
        : now.testFlag(Qt::WindowMaximized) ? wsMaximized
        : now.testFlag(Qt::WindowMinimized) ? wsMinimized
                                            : wsNormal;
    // For a maximised window geometry() is the enlarged size, so the normal geometry is taken once
    // the native window exists. Before that, and for child widgets, geometry() is used.
    QRect rect = FForm->isWindow() && FForm->testAttribute(Qt::WA_WState_Created)
        ? FForm->normalGeometry()
        : FForm->geometry();
    if (!rect.isValid())
        rect = FForm->geometry();
    int left = rect.left();
    int top = rect.top();
    int width = rect.width();
    int height = rect.height();
    ReadState(left, top, width, height, state);
    QRect place(left, top, qMax(width, 1), qMax(height, 1));
    // The size is cut first, so that the place can then be moved wholly inside. In an area with
    // columns 0 to 1919, a form 400 wide at 1800 ends at 2199 and is moved to left 1520.
    if (FFitWorkArea) {
        const QRect area = WorkArea();
        if (place.width() > area.width())
            place.setWidth(area.width());
        if (place.height() > area.height())
            place.setHeight(area.height());
        if (place.right() > area.right())
            place.moveRight(area.right());
        if (place.bottom() > area.bottom())
            place.moveBottom(area.bottom());
        if (place.left() < area.left())
            place.moveLeft(area.left());
        if (place.top() < area.top())
            place.moveTop(area.top());
    }
    // Set before the state, so that a form reopened maximised has this place to go back to.
    FForm->setGeometry(place);
    if (!FIgnoreState) {
        if (state == wsMaximized)
            FForm->setWindowState(Qt::WindowMaximized);
        else if (state == wsMinimized)
            FForm->setWindowState(Qt::WindowMinimized);
    }
}

void TDBWdwState::Save()
{
    const Qt::WindowStates now = FForm->windowState();
    const int state = now.testFlag(Qt::WindowMaximized) ? wsMaximized
        : now.testFlag(Qt::WindowMinimized)             ? wsMinimized
                                                        : wsNormal;
    const QRect rect = state == wsNormal ? FForm->geometry() : FForm->normalGeometry();
    SaveState(rect.left(), rect.top(), rect.width(), rect.height(), state);
}

bool TDBWdwState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FForm && FAutoSaveRestore) {
        if (event->type() == QEvent::Show && !FRestored) {
            // Set before Restore runs, so a Show event raised by the restoring itself cannot start
            // it again.
            FRestored = true;
            Restore();
        } else if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && FRestored
            && IsLoggedinUserAssigned()) {
            // This save takes the place of the pending one, and PlaceSettled is not emitted for
            // that change.
            FSaveTimer->stop();
            Save();
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize
                       || event->type() == QEvent::WindowStateChange)
            && FRestored) {
            // Stored once the form has settled, not at every step of a drag.
            FSaveTimer->start();
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// An empty name is hashed as it stands here, whereas SetSection would put the form's object name
// in its place.
QString StaysOnTopKey(const QString& sectionName)
{
    return u"State."_s + THashString::S_HashValueAsHex(sectionName) + u".OnTop"_s;
}

} // namespace

bool ReadStaysOnTop(const QString& sectionName)
{
    if (!IsLoggedinUserAssigned())
        return false;
    return SettingsGetInteger(GetDB_Interface(), StaysOnTopKey(sectionName), GetLoggedinUser().ID(),
               TLocalSettings::StorageID(), 0)
        != 0;
}

void SaveStaysOnTop(const QString& sectionName, bool onTop)
{
    if (IsLoggedinUserAssigned())
        SettingsSetInteger(GetDB_Interface(), StaysOnTopKey(sectionName), GetLoggedinUser().ID(),
            TLocalSettings::StorageID(), onTop ? 1 : 0);
}

TDBWdwState* CreateWdwState(QWidget* form, const QString& sectionName)
{
    auto* state = new TDBWdwState(form); // owned by the form
    state->SetSection(sectionName);
    state->SetAutoSaveRestore(true);
    state->SetIgnoreState(true);
    state->SetFitWorkArea(true);
    return state;
}

TDBWdwState* CreateFormWdwState(QWidget* form)
{
    // className() names the nearest class declared with Q_OBJECT, so a subclass without the macro
    // shares the place of its base class.
    return CreateWdwState(form, QString::fromLatin1(form->metaObject()->className()));
}
