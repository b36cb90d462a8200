#include "source/db/UDBConnectionState.h"

#include "platform/db/FbError.h"
#include "source/db/UDatabase.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "tests/db/DBTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using TTime = std::chrono::steady_clock::time_point;

// A state on a clock the test moves on.
struct TStateOnClock
{
    TTime Now = TTime() + 1h;
    TDBConnectionState State { [this] { return Now; } };
};

} // namespace

// While the connection is lost no operation asks the server, except once after each pause of
// the back-off, which doubles from 2 up to 30 seconds, and once after the user acted.
TEST(DatabaseConnectionState, ALostConnectionIsTriedAgainOnABackoffAndWhenTheUserActs)
{
    TStateOnClock s;
    EXPECT_TRUE(s.State.MayAttempt());
    EXPECT_TRUE(s.State.MayAttempt()) << "the connection is there: every operation may ask";
    s.State.Failed();
    ASSERT_TRUE(s.State.Lost());

    // The moments (seconds after the failure) at which one attempt is allowed.
    std::vector<int> allowed;
    const TTime failed = s.Now;
    for (int second = 0; second <= 120; ++second) {
        s.Now = failed + std::chrono::seconds(second);
        if (s.State.MayAttempt()) {
            allowed.push_back(second);
            EXPECT_FALSE(s.State.MayAttempt()) << "twice at " << second;
        }
    }
    EXPECT_EQ(allowed, (std::vector<int> { 2, 6, 14, 30, 60, 90, 120 }));

    // The user acts: the next operation asks at once, the one after it waits again.
    s.State.UserActed();
    EXPECT_TRUE(s.State.MayAttempt());
    EXPECT_FALSE(s.State.MayAttempt());

    // The server answers: back to normal, and a later loss starts the back-off anew.
    s.State.Answered();
    EXPECT_FALSE(s.State.Lost());
    s.State.UserActed();
    EXPECT_TRUE(s.State.MayAttempt());
    s.State.Failed();
    s.Now += 1s;
    EXPECT_FALSE(s.State.MayAttempt());
    s.Now += 1s;
    EXPECT_TRUE(s.State.MayAttempt());
}

// The error reporter tells a lost connection of the program's database once, with what still
// works; later failures tell nothing until the server answered, after which a new loss is told
// again. Other errors are told every time.
TEST(DatabaseConnectionState, TheReporterTellsALossOnceUntilTheServerAnswers)
{
    dbtest::TTempDatabase temp;
    TDB_Synchronize db(temp.ConnectionInfo());
    SetDB_Interface(&db);
    const EFbError lost(u"server text"_s, { EFbError::GdsBase + 406 }, QString(), -902);
    const EFbError unreachable(u"refused"_s, { EFbError::GdsBase + 401 }, QString(), -902);
    const EFbError other(u"io"_s, { EFbError::GdsBase + 24 }, QString(), -902);

    const QStringList first = DatabaseErrorsToTell(QString(), lost, {});
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].startsWith(u"Connection with the database was lost!"_s));
    EXPECT_TRUE(first[0].endsWith(LostConnectionAdvice()));
    EXPECT_TRUE(db.ConnectionState().Lost());
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(DatabaseErrorsToTell(QString(), lost, {}).isEmpty());
        EXPECT_TRUE(DatabaseErrorsToTell(u"Prefix"_s, unreachable, {}).isEmpty());
    }
    EXPECT_EQ(DatabaseErrorsToTell(QString(), other, {}).size(), 1);

    // The next attempt reaches the database: the state ends, a new loss is told again.
    db.ConnectionState().UserActed();
    EXPECT_TRUE(db.RetryConnection());
    EXPECT_FALSE(db.ConnectionState().Lost());
    EXPECT_EQ(DatabaseErrorsToTell(QString(), unreachable, {}).size(), 1);
    SetDB_Interface(nullptr);
}
