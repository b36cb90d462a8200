// The single-instance hand-over round trip (connect, send the parameters, wait for the
// answer) against a plain local-socket round trip of the same bytes to an echo server.

#include "platform/shell/SingleInstance.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Each benchmark starts a server on a thread of its own and then acts as the client from the
// benchmark thread, where it can block until the answer comes. Both send the same two paths: one
// through SendParamsToWindow, the other as an EncodeHandOver frame over a bare socket. The times
// gather in one TBenchTimes, from which main prints the comparison.
const QStringList Params { QStringLiteral("/home/user/sheets/a.oxzip"),
    QStringLiteral("/home/user/b.OXSemios") };

// Runs a server in its own event loop. The start function is called on that thread and must parent
// what it creates to the anchor, since the destructor deletes only the anchor's children. The
// constructor returns after start has finished, so a client may connect at once.
class TServerThread
{
public:
    explicit TServerThread(std::function<void(QObject& anchor)> start)
    {
        FThread.start();
        FAnchor.moveToThread(&FThread);
        // The blocking call is what lets the lambda hold start by reference. It would deadlock if
        // the anchor still belonged to the calling thread, so the move comes first.
        QMetaObject::invokeMethod(
            &FAnchor, [&] { start(FAnchor); }, Qt::BlockingQueuedConnection);
    }
    ~TServerThread()
    {
        // Sockets and servers must be deleted on the thread they live in, while its event loop
        // still runs; only then is the thread stopped and waited for.
        QMetaObject::invokeMethod(
            &FAnchor, [&] { qDeleteAll(FAnchor.children()); }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

private:
    QThread FThread;
    QObject FAnchor;
};

void BM_HandOverRoundTrip(benchmark::State& state)
{
    const QString name = QStringLiteral("OrdanixBench");
    TServerThread server([&](QObject& anchor) {
        auto* receiver = new TSingleInstanceReceiver(&anchor);
        receiver->OnParam = [](const QString&) {};
        receiver->Listen(name);
    });
    for (auto _ : state)
        if (!SendParamsToWindow(name, Params))
            state.SkipWithError("hand-over failed");
}
BENCHMARK(BM_HandOverRoundTrip)->Unit(benchmark::kMicrosecond);

// Baseline: connect, write the same frame, read a 4-byte answer, no checks.
void BM_PlainLocalSocketRoundTrip(benchmark::State& state)
{
    const QString path = SingleInstanceSocketPath(QStringLiteral("OrdanixBenchEcho"));
    TServerThread server([&](QObject& anchor) {
        auto* listener = new QLocalServer(&anchor);
        // A socket file left behind by a run that crashed would make listen fail.
        QLocalServer::removeServer(path);
        listener->listen(path);
        QObject::connect(listener, &QLocalServer::newConnection, listener, [listener] {
            QLocalSocket* s = listener->nextPendingConnection();
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                s->readAll();
                s->write(QByteArray("\1\0\0\0", 4));
                s->flush();
            });
        });
    });
    const QByteArray frame = EncodeHandOver(Params);
    for (auto _ : state) {
        QLocalSocket socket;
        socket.connectToServer(path);
        socket.waitForConnected(5000);
        socket.write(frame);
        socket.waitForBytesWritten(5000);
        // The count is tested first because the answer may already be in the buffer. Five seconds
        // without data, or a lost connection, ends the wait.
        while (socket.bytesAvailable() < 4 && socket.waitForReadyRead(5000)) { }
        benchmark::DoNotOptimize(socket.readAll());
    }
}
BENCHMARK(BM_PlainLocalSocketRoundTrip)->Unit(benchmark::kMicrosecond);

// The second and third texts must match the registered benchmark names.
constexpr TBenchComparison Comparisons[] = {
    { "hand-over round trip", "BM_HandOverRoundTrip", "BM_PlainLocalSocketRoundTrip",
        "under 200 ms", "the plain local-socket round trip" },
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // The XDG rules want a runtime directory that only its owner can access, hence mode 0700.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
