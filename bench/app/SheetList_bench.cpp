// The sheet list of the main window with 5,000 stored sheets of two tags each: the bare light
// list read from the database (the baseline), the same read put into the tree (two leaves per
// sheet), and Find Next over the resulting 10,000 sheet nodes (a text no title holds).

#include "bench/app/AppBenchSupport.h"
#include "bench/support/BenchTimes.h"
#include "platform/db/FbDatabase.h"
#include "source/app/USemioSheetsGUI.h"
#include "source/app/USheetListCore.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/StorageTestRecords.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The check after the tree load and the printed summary both follow this count, but the name
// BM_FindNextOver10000Nodes has its node count written out.
constexpr int SheetCount = 5000;

// The database is filled once and then only read, so the three measurements work on the same rows.
struct TFixture
{
    TFixture()
    {
        Owner = storagetest::AddTestUser(Temp.DB(), QStringLiteral("AB"));
        auto q = Temp.DB().CreateQueryObject();
        q->SetSQL(QStringLiteral("INSERT INTO SEMIOSHEETS_ (ID_, VERSION_, USER_ID_, TITLE_, "
                                 "TAGS_) VALUES (:ID, 0, :USER_ID, :TITLE, :TAGS)"));
        // The two tags come from remainders, so sheet 85 gets "tag 5;group 1". Each sheet carries
        // two tags and so becomes two leaves in the tree.
        for (int i = 0; i < SheetCount; ++i) {
            q->SetBytes(QStringLiteral("ID"), TGuoidFactory::NewGuoidString().ToByteArray());
            q->SetBytes(QStringLiteral("USER_ID"), Owner.ToByteArray());
            q->SetString(QStringLiteral("TITLE"), QStringLiteral("Sheet %1").arg(i));
            q->SetString(
                QStringLiteral("TAGS"), QStringLiteral("tag %1;group %2").arg(i % 40).arg(i % 7));
            q->Execute();
        }
        // All rows are inserted first and committed together, before any measurement reads them.
        Temp.DB().GetTransaction().Commit();
        // The lambda keeps a pointer to this fixture after the constructor ends. That works
        // because the fixture is a static object that stays at one address.
        SheetServices().LoggedinUserID = [this] { return Owner; };
    }

    [[nodiscard]] TSheetTreeContext Context() { return appbench::OwnerContext(Temp.DB(), Owner); }

    // Temp must stay above Store: members are built in declaration order and Store is made from
    // Temp.DB().
    dbtest::TTempDatabase Temp;
    TSemioSheetDBStore Store { Temp.DB() };
    TGuoidString Owner;
};

// The first call fills the database. The benchmarks call this before their timed loop, so the
// inserts do not count in a figure.
TFixture& Fixture()
{
    static TFixture f;
    return f;
}

// One figure per repetition of each measurement.
TBenchFigures GMillis;

// Times each run with its own clock and adds one mean per call: 10 iterations that take 120 ms
// together add 12 ms under the name. The summary in main reads these figures, not the library's.
template <typename F> void Measure(benchmark::State& state, const std::string& name, F&& run)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run(state);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    GMillis.Add(name, total / double(state.iterations()));
}

void BM_FillList_Baseline(benchmark::State& state)
{
    TFixture& f = Fixture();
    Measure(state, "baseline", [&](benchmark::State&) {
        // A new list for each iteration, so that every read starts from an empty one.
        std::vector<TDBListEntry<TSemioSheet>> list;
        f.Store.FillList(EmptyGuoid, QString(), list, false);
        benchmark::DoNotOptimize(list.size());
    });
}

// The sheet list with its controller on the fixture's database.
struct TListWithController
{
    explicit TListWithController(TFixture& f)
        : List(f.Context())
        , Controller(List, Environment(f))
    {
        List.SetController(&Controller);
    }
    // Controller is declared last and so destroyed first. Detaching it here keeps List from
    // holding a pointer to a dead controller while it is destroyed itself.
    ~TListWithController() { List.SetController(nullptr); }
    static TSemioSheetsGUIEnvironment Environment(TFixture& f)
    {
        TSemioSheetsGUIEnvironment env;
        env.Store = &f.Store;
        return env;
    }

    TSheetListCore List;
    TSemioSheetsGUIHelper Controller;
};

void BM_LoadIntoTree(benchmark::State& state)
{
    TListWithController l(Fixture());
    Measure(state, "tree", [&](benchmark::State&) { l.Controller.Load(); });
    // Checked once after all the loads into the same list, so loads that piled up sheets would
    // fail here as well as a load that missed some.
    if (l.List.Model().Sheets().size() != std::size_t(SheetCount))
        state.SkipWithError("not every sheet was listed");
}

void BM_FindNextOver10000Nodes(benchmark::State& state)
{
    TListWithController l(Fixture());
    // The tree is filled before the timing starts, so the figure holds the search alone.
    l.Controller.Load();
    // A text no title holds: every node is visited, the worst case.
    const QString missing = QStringLiteral("no such sheet");
    Measure(state, "find",
        [&](benchmark::State&) { benchmark::DoNotOptimize(l.List.FindNext(missing, true)); });
}

BENCHMARK(BM_FillList_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIntoTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextOver10000Nodes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double base = GMillis.Median("baseline");
    // The baseline divides both ratios, so without a time for it nothing is printed. With a
    // baseline of 20 ms, a tree load of 50 ms prints as x2.50.
    if (base > 0)
        std::printf("\n%d sheets x 2 tags (ms): bare FillList %.1f; into the tree %.1f (x%.2f, "
                    "target 500 ms); Find Next over %d nodes %.2f (x%.3f, target 30 ms)\n",
            SheetCount, base, GMillis.Median("tree"), GMillis.Median("tree") / base, 2 * SheetCount,
            GMillis.Median("find"), GMillis.Median("find") / base);
    benchmark::Shutdown();
    return 0;
}
