// 50 clip-art thumbnails through the download queue from a site that takes 100 ms for every
// picture, against five times that latency (ten transfers at once can do no better).

#include "source/online/UClipartDownloader.h"
#include "source/online/UOpenClipart.h"

#include "source/foundation/threads/USyncQueue.h"
#include "tests/support/FakeOnlineServices.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Thumbnails = 50;
constexpr int LatencyMs = 100;

struct TSite
{
    TSite()
    {
        Site.SetHitCount(Thumbnails);
        Site.SetPictureLatencyMs(LatencyMs);
        Server.Start();
        TInternetServices services;
        services.ClipartBaseUrl = Server.Url(QString());
        SetInternetServices(services);
    }
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeClipart Site { Server };
};

// Every thumbnail of one page, each clip art asked for once, with an empty cache.
double FetchThumbnails()
{
    TOpenClipartRequest request;
    request.Options().CaFile = LocalHttpServer::TestCaFile();
    (void)request.GetPage(QStringLiteral("cat"), Thumbnails, -1);
    TClipartDownloader downloader;
    downloader.Options().CaFile = LocalHttpServer::TestCaFile();
    int ready = 0;
    downloader.OnReady = [&](const TClipart&) { ++ready; };
    QElapsedTimer t;
    t.start();
    for (const auto& clipart : request.Cliparts()) {
        clipart->ThumbNeeded = true;
        downloader.AddClipart(*clipart);
    }
    (void)TSyncQueue::Instance().ProcessUntil([&] { return ready == Thumbnails; }, 60000);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_FiftyThumbnails(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FetchThumbnails());
}

BENCHMARK(BM_FiftyThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TSite site;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double ms = FetchThumbnails();
    const double floor = 5.0 * LatencyMs;
    std::printf("%d thumbnails at %d ms latency: %.0f ms (target 1500 ms), 5 x latency %.0f ms, "
                "ratio %.2f\n",
        Thumbnails, LatencyMs, ms, floor, ms / floor);
    benchmark::Shutdown();
    return 0;
}
