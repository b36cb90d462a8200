// 100 downloads from a local server in parallel (10 threads, each with its own client),
// against the same downloads one after the other, measured in the same run.

#include "platform/net/HttpClient.h"

#include "tests/support/LocalHttpServer.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Times a hundred small downloads from an in-process server, spread over ten threads or made one
// by one. The server starts on the first call and stays up for the life of the process. Download
// fetches through a client of its own, and Parallel runs ten such calls at once. main repeats both
// ways with its own timer for the printed ratio.
LocalHttpServer& Server()
{
    static LocalHttpServer* server = [] {
        auto* s = new LocalHttpServer;
        // Sixteen workers are more than the ten clients, so requests need not wait for a free one.
        s->Http().new_task_queue = [] { return new httplib::ThreadPool(16); };
        s->Http().Get("/file", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(5)); // a server that thinks a little
            res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
        });
        s->Start();
        return s;
    }();
    return *server;
}

void Download(int count)
{
    ox::net::HttpClient client;
    for (int i = 0; i < count; ++i)
        (void)client.Get(Server().Url(QStringLiteral("/file")));
}

void Parallel()
{
    std::vector<std::thread> threads;
    // Ten threads with ten downloads each match the hundred of Download(100).
    for (int t = 0; t < 10; ++t)
        threads.emplace_back([] { Download(10); });
    // Waits for all downloads, so the timing covers them; destroying a thread that was not joined
    // would end the program.
    for (auto& t : threads)
        t.join();
}

void BM_Downloads100_Parallel(benchmark::State& state)
{
    for (auto _ : state)
        Parallel();
}

void BM_Downloads100_Sequential(benchmark::State& state)
{
    for (auto _ : state)
        Download(100);
}

BENCHMARK(BM_Downloads100_Parallel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Downloads100_Sequential)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QElapsedTimer t;
    t.start();
    Parallel();
    const double parallel = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    // With 5 ms of sleep per request this takes at least 500 ms, against at least 50 ms in
    // parallel.
    Download(100);
    const double sequential = double(t.nsecsElapsed()) / 1e6;
    std::printf("100 local downloads: parallel %.1f ms, sequential %.1f ms, ratio %.2f\n", parallel,
        sequential, parallel / sequential);
    benchmark::Shutdown();
    return 0;
}
