/*
 * Keeps one lost-or-present flag for the database link and rations the attempts to reach it.
 * Failures and answers move the flag, a user action grants one attempt, and each attempt granted
 * by the back-off lengthens the next wait. Each public call takes the one mutex that guards all of
 * this.
 */
#include "source/db/UDBConnectionState.h"

#include <algorithm>
#include <utility>

TDBConnectionState::TDBConnectionState(TClock clock)
    : FClock(std::move(clock))
{ }

void TDBConnectionState::SetClock(TClock clock)
{
    const std::lock_guard lock(FLock);
    FClock = std::move(clock);
}

// Expects FLock to be held by the caller; locking here would deadlock, as the mutex is not
// recursive.
std::chrono::steady_clock::time_point TDBConnectionState::Now() const
{
    return FClock ? FClock() : std::chrono::steady_clock::now();
}

bool TDBConnectionState::Lost() const
{
    const std::lock_guard lock(FLock);
    return FLost;
}

int TDBConnectionState::Changes() const
{
    const std::lock_guard lock(FLock);
    return FChanges;
}

void TDBConnectionState::Failed()
{
    const std::lock_guard lock(FLock);
    if (!FLost) {
        FLost = true;
        FReported = false;
        FBackoff = FirstBackoff;
        ++FChanges;
    }
    FNextAttempt = Now() + FBackoff;
}

void TDBConnectionState::Answered()
{
    const std::lock_guard lock(FLock);
    if (!FLost)
        return;
    FLost = false;
    FUserActed = false;
    ++FChanges;
}

void TDBConnectionState::UserActed()
{
    const std::lock_guard lock(FLock);
    if (FLost)
        FUserActed = true;
}

bool TDBConnectionState::MayAttempt()
{
    const std::lock_guard lock(FLock);
    if (!FLost)
        return true;
    if (std::exchange(FUserActed, false))
        return true;
    const auto now = Now();
    if (now < FNextAttempt)
        return false;
    // A failure of this attempt waits twice as long for the next one.
    FBackoff = std::min(FBackoff * 2, LongestBackoff);
    // With repeated failures the waits run 2, 4, 8, 16 and then 30 seconds, as 32 is cut.
    FNextAttempt = now + FBackoff;
    return true;
}

bool TDBConnectionState::TakeReport()
{
    const std::lock_guard lock(FLock);
    if (!FLost || FReported)
        return false;
    FReported = true;
    return true;
}
