#pragma once

// The cloud stand-in on a local HTTPS server with the client configured for it, and a
// feedback that keeps what a job reports.

#include "source/foundation/threads/UThreadFeedback.h"
#include "source/online/cloud/UNimbaraOnline.h"

#include "tests/support/FakeOnlineServices.h"

#include <QStringList>

#include <atomic>

namespace cloudtest {

inline const std::string Signature = "0123456789ABCDEF0123456789ABCDEF";

class TCloud
{
public:
    TCloud();
    ~TCloud();

    // Short time-outs: a read time-out after ReadTimeoutMs.
    // Long enough that a busy computer (sanitizers, parallel tests) does not make an ordinary
    // answer late; shorter than the stand-in's slow answers.
    static constexpr int ReadTimeoutMs = 1500;

    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeNimbara Fake { Server, Signature };
};

class TFeedback : public IThreadFeedback
{
public:
    void SendStatus(const QString& status) override { Lines.append(status); }
    void SendFeedbackMax(int max, const QString& message) override
    {
        Max = max;
        MaxText = message;
        Position = 0;
    }
    void SendFeedbackPosition(int position) override { Position = position; }
    [[nodiscard]] bool IsTerminated() const override { return Stop.load(); }

    QStringList Lines;
    int Max = 0;
    QString MaxText;
    int Position = 0;
    std::atomic<bool> Stop { false };
};

} // namespace cloudtest
