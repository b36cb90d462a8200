// A mail with a 5 MB attachment to the mail server of the test services (STARTTLS, login),
// against the same 5 MB copied over a loopback connection (an HTTP post to a local server),
// measured in the same run. Needs the server of scripts/test-services/smtp-start.sh
// ($ORDANIX_TEST_STATE/smtp/env).

#include "platform/net/HttpClient.h"
#include "platform/net/SmtpClient.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/SmtpTestService.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times one mail carrying a shared 5 MiB buffer against one HTTP post of that same buffer to a
// server inside this process. The copy is registered statically, but the mail benchmark is
// registered in main, because it needs the service that main looks up first. After the benchmark
// run, main times one mail and one copy by hand to print their ratio. The buffer and the copy
// server are function-local statics, built on first use and kept for later calls.
const QByteArray& Attachment()
{
    static const QByteArray data = [] {
        QByteArray d(5 << 20, '\0');
        // Multiplying alone would repeat every 256 bytes; mixing in i >> 7 stretches the period to
        // 32768 bytes. For i = 128 the value is 16768 ^ 1 = 16769, stored as its low byte 0x81.
        for (qsizetype i = 0; i < d.size(); ++i)
            d[i] = char((i * 131) ^ (i >> 7));
        return d;
    }();
    return data;
}

void SendMail(const TSmtpService& smtp)
{
    ox::net::MailContent mail;
    mail.From = QStringLiteral("bench@example.org");
    mail.To = { QStringLiteral("inbox@example.org") };
    mail.Subject = QStringLiteral("5 MB");
    mail.Body = QStringLiteral("A sheet package.");
    mail.Attachments.push_back({ QStringLiteral("sheets.oxzip"), Attachment(), {} });
    ox::net::SmtpOptions options;
    options.CaFile = smtp.CaFile;
    ox::net::SendSmtpMail(
        { smtp.Host, smtp.StartTlsPort, smtp.User, smtp.Password, false }, mail, options);
}

LocalHttpServer& CopyServer()
{
    static LocalHttpServer* server = [] {
        auto* s = new LocalHttpServer;
        s->Http().Post("/copy", [](const httplib::Request& req, httplib::Response& res) {
            // Only the length goes back, so the 5 MiB cross the connection in one direction, as
            // they do with a mail.
            res.set_content(std::to_string(req.body.size()), "text/plain");
        });
        // The route is registered before the server starts, so the first request already finds it.
        s->Start();
        return s;
    }();
    return *server;
}

void LoopbackCopy()
{
    ox::net::HttpClient client;
    (void)client.Post(CopyServer().Url(QStringLiteral("/copy")), Attachment(),
        QByteArrayLiteral("application/octet-stream"));
}

void BM_LoopbackCopy(benchmark::State& state)
{
    for (auto _ : state)
        LoopbackCopy();
}
BENCHMARK(BM_LoopbackCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TSmtpService> smtp = FindSmtpService();
    if (!smtp) {
        std::printf("No mail server (start scripts/test-services/smtp-start.sh): skipped.\n");
        // A missing service ends the run with success, so a machine without it does not report a
        // failure.
        return 0;
    }
    benchmark::RegisterBenchmark("BM_Mail5MB", [&](benchmark::State& state) {
        for (auto _ : state)
            SendMail(*smtp);
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QElapsedTimer t;
    t.start();
    SendMail(*smtp);
    const double mail = double(t.nsecsElapsed()) / 1e6;
    // Restarting the clock keeps the mail out of the copy's time; nanoseconds / 1e6 gives
    // milliseconds.
    t.restart();
    LoopbackCopy();
    const double copy = double(t.nsecsElapsed()) / 1e6;
    std::printf("5 MB attachment by mail: %.0f ms (target 2000 ms), loopback copy %.0f ms, "
                "ratio %.2f\n",
        mail, copy, mail / copy);
    benchmark::Shutdown();
    return 0;
}
