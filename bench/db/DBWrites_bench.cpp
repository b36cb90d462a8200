// Speed of the database write frame and of reading the replication log, each beside a bare
// baseline measured in the same run on the same kind of embedded database:
// - 1,000 user adds and 1,000 user updates with one automatic synchronisation target, against
//   a bare insert + commit of one row, on databases writing asynchronously (as the tests'
//   databases do) and with forced writes (every commit on the disk, as a user's database);
// - reading 10,000 log rows into a TRepActionsList, against a bare select of the same rows.

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Interface.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// One figure per repetition of each measurement.
TBenchFigures GPerOpMicros;

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The count drives the loops and is also the divisor that turns a total into a time for one write,
// so it can be changed here alone.
constexpr int Writes = 1000;
// The figure names and the printed text in main spell out 10000 themselves, so they have to change
// together with this value.
constexpr int LogRows = 10000;

// The name of a figure with the benchmark's forced-write argument.
std::string Figure(const char* what, const benchmark::State& state)
{
    // An argument of 1 turns "user add" into "user add forced". The loop over the modes in main
    // puts the same keys together by hand, so the suffix, with its leading space, must stay the
    // same in both places.
    return std::string(what) + (state.range(0) != 0 ? " forced" : "");
}

// The baseline does one whole transaction for each row, with nothing of the user code around it.
// The argument in state.range(0) chooses the write mode: 0 for asynchronous, 1 for forced.
void BM_BareInsertCommit(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dbtest::TTempDatabase temp;
        // The mode is set before the first use of temp.DB(), so all the writes timed below run
        // under it.
        dbtest::SetForcedWrites(temp.FileName(), state.range(0) != 0);
        TDB_Interface& db = temp.DB();
        TFbTransaction& tr = db.GetTransaction();
        state.ResumeTiming();
        // The figures come from this clock and not from the benchmark's own timer. That timer is
        // running again when temp is destroyed at the end of the pass, so its time includes
        // removing the fixture.
        const auto start = Clock::now();
        for (int i = 0; i < Writes; ++i) {
            tr.StartTransaction();
            // The query is made anew and given its text again for every row, so each write bears
            // the full cost of a lone insert and not that of a statement prepared once.
            TFbQuery q(tr);
            q.SetSQL(
                QStringLiteral("insert into COMPUTERS_ (ID_, COMPUTERNAME_) values (:ID, :NAME)"));
            q.SetBytes(QStringLiteral("ID"), TGuoidFactory::NewGuoidString().ToByteArray());
            q.SetString(QStringLiteral("NAME"), QStringLiteral("pc %1").arg(i));
            q.Execute();
            tr.Commit();
        }
        // The elapsed time is shared out over the writes: 250,000 us for 1,000 rows is stored as
        // 250 us.
        GPerOpMicros.Add(
            Figure("bare insert+commit", state), Micros(Clock::now() - start) / Writes);
    }
    state.counters["us_per_write"] = GPerOpMicros.Median(Figure("bare insert+commit", state));
}

void BM_UserAddsAndUpdatesWithOneTarget(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dbtest::TTempDatabase temp;
        dbtest::SetForcedWrites(temp.FileName(), state.range(0) != 0);
        TDB_Interface& db = temp.DB();
        // The target is added before the clock starts, so it is already there for the first user
        // written, and adding it costs neither figure anything.
        db.RepSynctargetsAdd(TGuoidFactory::NewGuoidString(), QStringLiteral("laptop"), false);
        std::vector<TOXUserInfo> users;
        users.reserve(Writes);
        // The user objects are built while the timer is paused, so that only the database calls
        // are measured in the first loop.
        for (int i = 0; i < Writes; ++i)
            users.emplace_back(QStringLiteral("U%1").arg(i), QStringLiteral("User %1").arg(i),
                QString(), 0, 0, DefaultUserRights);
        state.ResumeTiming();
        const auto start = Clock::now();
        for (auto& user : users)
            db.UsersAdd(user);
        // One reading ends the adds and starts the updates, so no time is lost or counted twice
        // between the two figures. The updates have to come second, as they work on the users
        // added by the first loop.
        const auto added = Clock::now();
        for (auto& user : users) {
            // Each user gets a really different name, "User 7" becoming "User 7!", so the update
            // has a change to write. Making the new text counts towards the update time, but is
            // small beside a write.
            user.SetFullname(user.Fullname() + QStringLiteral("!"));
            db.UsersUpdate(user);
        }
        const auto end = Clock::now();
        GPerOpMicros.Add(Figure("user add", state), Micros(added - start) / Writes);
        GPerOpMicros.Add(Figure("user update", state), Micros(end - added) / Writes);
    }
    state.counters["us_per_add"] = GPerOpMicros.Median(Figure("user add", state));
    state.counters["us_per_update"] = GPerOpMicros.Median(Figure("user update", state));
}

// Writes the log rows straight into the table, all for one target, without making the changes they
// would stand for. One transaction and one statement with new parameter values serve all rows,
// which keeps the preparation short.
void FillLog(TDB_Interface& db, const TGuoidString& target)
{
    TFbTransaction& tr = db.GetTransaction();
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL(QStringLiteral("insert into REP_ACTIONS_ (TABLENAME_, TABLEID_, "
                            "REP_SYNCTARGETS_SYNCTARGET_, ACTION_) values (:T, :ID, :S, :A)"));
    for (int i = 0; i < LogRows; ++i) {
        // Even rows name USERS_ and odd rows SEMIOSHEETS_, so the list has 5,000 entries of each
        // table.
        q.SetString(
            QStringLiteral("T"), i % 2 ? QStringLiteral("SEMIOSHEETS_") : QStringLiteral("USERS_"));
        q.SetBytes(QStringLiteral("ID"), TGuoidFactory::NewGuoidString().ToByteArray());
        q.SetBytes(QStringLiteral("S"), target.ToByteArray());
        q.SetString(QStringLiteral("A"), QStringLiteral("U"));
        q.Execute();
    }
    tr.Commit();
}

void BM_ReadLog(benchmark::State& state)
{
    dbtest::TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    const TGuoidString target = TGuoidFactory::NewGuoidString();
    // The log is filled once, before the loop, and the loop only reads, so each pass finds the
    // same 10,000 rows.
    FillLog(db, target);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto list = db.ReadRepActionsList(target);
        benchmark::DoNotOptimize(list->Count());
        GPerOpMicros.Add("read 10000 log rows", Micros(Clock::now() - start));

        // The second clock starts after the list has been read and its figure stored. The
        // benchmark's own time for a pass covers both reads, so only the two figures can be
        // compared.
        const auto bare = Clock::now();
        TFbTransaction& tr = db.GetTransaction();
        TFbQuery q(tr);
        q.SetSQL(QStringLiteral("SELECT TABLENAME_, TABLEID_, DATETIME_, ACTION_ FROM REP_ACTIONS_ "
                                "WHERE REP_SYNCTARGETS_SYNCTARGET_ = :S"));
        q.SetBytes(QStringLiteral("S"), target.ToByteArray());
        int rows = 0;
        // The rows are fetched and counted, but no column value is asked for. The baseline is thus
        // the bare cost of the select, without building any entries.
        for (q.Open(); !q.Eof(); q.Next())
            ++rows;
        q.Close(true);
        benchmark::DoNotOptimize(rows);
        GPerOpMicros.Add("bare select 10000 rows", Micros(Clock::now() - bare));
    }
}

} // namespace

// One iteration is enough, as it already holds 1,000 writes on a fresh database. The two arguments
// make two runs, whose figures are kept apart by their names.
BENCHMARK(BM_BareInsertCommit)
    ->ArgName("forced")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserAddsAndUpdatesWithOneTarget)
    ->ArgName("forced")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Each of the three iterations adds its own figure, so the median is taken over at least three
// values.
BENCHMARK(BM_ReadLog)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const char* mode : { "", " forced" }) {
        const auto median
            = [mode](const char* what) { return GPerOpMicros.Median(std::string(what) + mode); };
        const double bare = median("bare insert+commit");
        // The baseline is the divisor of both ratios, so nothing is printed for a mode without a
        // positive one, as when a filter left that benchmark out. With 200 us bare and 500 us for
        // an add, the line shows x2.50.
        if (bare > 0)
            std::printf("\nper write (us%s): bare insert+commit %.1f, user add %.1f (x%.2f), "
                        "user update %.1f (x%.2f)  [target: within x3]\n",
                *mode ? ", forced writes" : "", bare, median("user add"), median("user add") / bare,
                median("user update"), median("user update") / bare);
    }
    const double bareRead = GPerOpMicros.Median("bare select 10000 rows");
    if (bareRead > 0) {
        // The figures are kept in microseconds and divided by 1000 for the text, while the ratio
        // needs no conversion.
        std::printf("reading 10000 log rows (ms): list %.1f, bare select %.1f (x%.2f)\n",
            GPerOpMicros.Median("read 10000 log rows") / 1000, bareRead / 1000,
            GPerOpMicros.Median("read 10000 log rows") / bareRead);
    }
    return 0;
}
