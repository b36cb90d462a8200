/*
 * Each factory hands out a guard whose constructor changes one process-wide setting and whose
 * destructor puts it back. The cursor guard relies on Qt's own stack, the busy guard on a plain
 * flag without a lock, and the separator guard on a saved copy. Overlapping separator guards must
 * therefore be released in reverse order of creation.
 */
#include "source/foundation/UTempActions.h"

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QCursor>
#include <QGuiApplication>

IScopeGuard::~IScopeGuard() = default;

namespace {

bool GActionsDisabled = false;

class TWaitCursor final : public IScopeGuard
{
public:
    explicit TWaitCursor(Qt::CursorShape cursor)
    {
        // The override-cursor stack keeps the cursor found before, so nested guards restore
        // in turn.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(cursor));
            FActive = true;
        }
    }
    ~TWaitCursor() override
    {
        // The application can be gone before the last reference is dropped, so it is looked up
        // again.
        if (FActive && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool FActive = false;
};

class TDisableActions final : public IScopeGuard
{
public:
    TDisableActions()
    {
        // Thrown before anything is set: no destructor runs for a half-built guard, so the flag
        // stays with its present holder.
        if (GActionsDisabled)
            throw EAbort();
        GActionsDisabled = true;
        FHasSet = true;
    }
    ~TDisableActions() override
    {
        if (FHasSet)
            GActionsDisabled = false;
    }

private:
    bool FHasSet = false;
};

class TDecimalSeparator final : public IScopeGuard
{
public:
    explicit TDecimalSeparator(QChar separator)
        : FOldSeparator(Delphi::DecimalSeparator())
    {
        Delphi::SetDecimalSeparator(separator);
    }
    ~TDecimalSeparator() override { Delphi::SetDecimalSeparator(FOldSeparator); }

private:
    QChar FOldSeparator;
};

} // namespace

TScopeGuardRef CreateWaitCursor(Qt::CursorShape cursor)
{
    return std::make_shared<TWaitCursor>(cursor);
}

TScopeGuardRef CreateDisableActions()
{
    return std::make_shared<TDisableActions>();
}

bool ActionsDisabled()
{
    return GActionsDisabled;
}

TScopeGuardRef CreateDecimalSeparator(QChar separator)
{
    return std::make_shared<TDecimalSeparator>(separator);
}
