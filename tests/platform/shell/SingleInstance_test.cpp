#include "platform/shell/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <stdexcept>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Sender = QStringLiteral(ORDANIX_BINARY_DIR "/tests/ordanix_single_instance_sender");

QByteArray Word(std::uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

QByteArray Frame(std::uint32_t tag, const QByteArray& payload)
{
    return Word(tag) + Word(std::uint32_t(payload.size())) + payload;
}

// Every test gets its own runtime folder, inherited by the processes it starts.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRuntime.isValid());
        QFile::setPermissions(
            FRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FRuntime.path()));
        ASSERT_EQ(SingleInstanceDirectory(), FRuntime.path());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", FOldRuntime); }

    // Runs the second start and keeps this thread's event loop going meanwhile.
    static int RunSender(const QStringList& args)
    {
        QProcess process;
        process.start(Sender, args);
        EXPECT_TRUE(process.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process.waitForFinished(5);
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
            << process.readAllStandardError().toStdString();
        // The messages are handled once the sender has its answers.
        QCoreApplication::sendPostedEvents();
        return process.exitCode();
    }

    QTemporaryDir FRuntime;
    QByteArray FOldRuntime;
};

// A receiver running in its own thread, so that this thread can play a blocking sender.
class TReceiverThread
{
public:
    explicit TReceiverThread(
        const QString& name, unsigned expectedUid = unsigned(getuid()), int timeoutMs = 5000)
    {
        FThread.start();
        QMetaObject::invokeMethod(
            &FAnchor, [] {}, Qt::DirectConnection);
        FAnchor.moveToThread(&FThread);
        QMetaObject::invokeMethod(
            &FAnchor,
            [&] {
                FReceiver = std::make_unique<TSingleInstanceReceiver>();
                FReceiver->SetExpectedPeerUid(expectedUid);
                FReceiver->SetConnectionTimeoutMs(timeoutMs);
                FReceiver->OnParam = [this](const QString& p) {
                    const QMutexLocker guard(&FLock);
                    FParams.append(p);
                };
                FReceiver->OnEnsureRestored = [this] {
                    const QMutexLocker guard(&FLock);
                    ++FRestored;
                };
                FReceiver->OnRefused = [this](const QString& reason) {
                    const QMutexLocker guard(&FLock);
                    FRefused.append(reason);
                };
                FListening = FReceiver->Listen(name);
            },
            Qt::BlockingQueuedConnection);
    }
    ~TReceiverThread()
    {
        QMetaObject::invokeMethod(
            &FAnchor, [&] { FReceiver.reset(); }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    bool Listening() const { return FListening; }
    QStringList Params()
    {
        Settle();
        const QMutexLocker guard(&FLock);
        return FParams;
    }
    QStringList Refused()
    {
        const QMutexLocker guard(&FLock);
        return FRefused;
    }
    int Restored()
    {
        Settle();
        const QMutexLocker guard(&FLock);
        return FRestored;
    }

private:
    // The messages answered so far are handled once the receiver's thread gets to this.
    void Settle()
    {
        QMetaObject::invokeMethod(
            &FAnchor, [] {}, Qt::BlockingQueuedConnection);
    }

    QThread FThread;
    QObject FAnchor;
    std::unique_ptr<TSingleInstanceReceiver> FReceiver;
    bool FListening = false;
    QMutex FLock;
    QStringList FParams;
    QStringList FRefused;
    int FRestored = 0;
};

// Sends raw bytes and returns the receiver's answer word; nullopt when it closed without one.
std::optional<std::uint32_t> SendRaw(
    const QString& name, const QByteArray& bytes, int waitMs = 5000)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceSocketPath(name));
    if (!socket.waitForConnected(5000))
        return std::nullopt;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (answer.size() < 4 && timer.elapsed() < waitMs) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
            break;
        answer.append(socket.read(4 - answer.size()));
    }
    if (answer.size() < 4)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(answer.constData());
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

} // namespace

TEST(HandOverFormat, ParametersAreZeroTerminatedUtf8WithAFinalZero)
{
    const QByteArray frame
        = EncodeHandOver({ QStringLiteral("a.oxzip"), QStringLiteral("b.OXSemios") });
    const QByteArray payload("a.oxzip\0b.OXSemios\0\0", 20);
    EXPECT_EQ(frame, Frame(0xDE1F1DABU, payload));
    EXPECT_EQ(EncodeHandOver({}), Frame(0xDE1F1DABU, QByteArray(1, '\0')));
}

TEST(HandOverFormat, DecodesWhatItEncodesAndRefusesMalformedPayloads)
{
    const QStringList lists[]
        = { {}, { QString() }, { QStringLiteral("a.oxzip"), QString(), QStringLiteral("-multi") },
              { QStringLiteral(u"/home/ü/שלום.oxzip") } };
    for (const QStringList& params : lists) {
        QStringList decoded { QStringLiteral("stale") };
        ASSERT_TRUE(DecodeHandOverPayload(EncodeHandOver(params).mid(8), decoded));
        EXPECT_EQ(decoded, params);
    }
    const QByteArray bad[] = { QByteArray(), QByteArray("a.oxzip", 7),
        QByteArray("a.oxzip\0", 8).append('x').append('\0'), // no final zero after x
        QByteArray("\xff\xfe\0\0", 4) };
    for (const QByteArray& payload : bad) {
        QStringList decoded { QStringLiteral("stale") };
        EXPECT_FALSE(DecodeHandOverPayload(payload, decoded)) << payload.toHex().toStdString();
        EXPECT_TRUE(decoded.isEmpty());
    }
}

TEST_F(SingleInstanceTest, SecondStartHandsItsParametersToTheFirst)
{
    const QString name = QStringLiteral("OrdanixTwoProcesses");
    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    EXPECT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken)
        << "this process holds it already";
    TSingleInstanceReceiver receiver;
    QStringList received;
    int restored = 0;
    receiver.OnParam = [&](const QString& p) { received.append(p); };
    receiver.OnEnsureRestored = [&] {
        EXPECT_TRUE(received.isEmpty()) << "restoring comes before the parameters";
        ++restored;
    };
    ASSERT_TRUE(receiver.Listen(name));

    const QStringList params { QStringLiteral("a.oxzip"), QStringLiteral("b.OXSemios"),
        QStringLiteral(u"/tmp/Ünïcödé שלום.oxzip"), QString(), QStringLiteral("-multi") };
    EXPECT_EQ(RunSender(QStringList { name } + params), 0);
    EXPECT_EQ(received, params);
    EXPECT_EQ(restored, 1);

    received.clear();
    EXPECT_EQ(RunSender({ name }), 0) << "without parameters only the restore request is sent";
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(restored, 2);
}

TEST_F(SingleInstanceTest, LockOfAnEndedInstanceIsFreeAgain)
{
    const QString name = QStringLiteral("OrdanixEnded");
    EXPECT_EQ(RunSender({ name }), 3) << "with no other instance the start is the first";
    EXPECT_TRUE(QFile::exists(SingleInstanceLockPath(name))) << "the file stays, the lock does not";
    EXPECT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
}

TEST_F(SingleInstanceTest, StaleSocketFileIsReplaced)
{
    const QString name = QStringLiteral("OrdanixStale");
    QFile stale(SingleInstanceSocketPath(name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TReceiverThread receiver(name);
    ASSERT_TRUE(receiver.Listening());
    EXPECT_TRUE(SendParamsToWindow(name, { QStringLiteral("x") }));
    EXPECT_EQ(receiver.Params(), QStringList { QStringLiteral("x") });
    EXPECT_EQ(QFileInfo(SingleInstanceSocketPath(name)).permissions()
            & (QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
}

TEST_F(SingleInstanceTest, ExactlyTheLargestMessageIsAccepted)
{
    const QString name = QStringLiteral("OrdanixLargest");
    TReceiverThread receiver(name);
    ASSERT_TRUE(receiver.Listening());
    // One parameter: its bytes, its 0 and the final 0 make exactly the cap.
    const QString largest(qsizetype(MaxHandOverBytes) - 2, QLatin1Char('a'));
    EXPECT_TRUE(SendParamsToWindow(name, { largest }));
    ASSERT_EQ(receiver.Params().size(), 1);
    EXPECT_EQ(receiver.Params().first().size(), largest.size());
    EXPECT_FALSE(SendParamsToWindow(name, { largest + QLatin1Char('a') }))
        << "the sender refuses to send more";
    EXPECT_EQ(receiver.Params().size(), 1);
}

TEST_F(SingleInstanceTest, RefusedMessages)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        { "no tag", Frame(0x12345678U, QByteArray("a\0\0", 3)), "unknown tag" },
        { "oversized", Word(HandOverTag) + Word(MaxHandOverBytes + 1), "message too long" },
        { "not UTF-8", Frame(HandOverTag, QByteArray("\xc3\x28\0\0", 4)), "malformed message" },
        { "no final zero", Frame(HandOverTag, QByteArray("abc", 3)), "malformed message" },
        { "restore with data", Frame(EnsureRestoredTag, QByteArray("x", 1)), "malformed message" },
        { "bytes after the message", Frame(HandOverTag, QByteArray("a\0\0", 3)) + "junk",
            "bytes after the message" },
    };
    const QString name = QStringLiteral("OrdanixRefusals");
    TReceiverThread receiver(name);
    ASSERT_TRUE(receiver.Listening());
    int refusals = 0;
    for (const Case& c : cases) {
        const std::optional<std::uint32_t> answer = SendRaw(name, c.bytes);
        EXPECT_TRUE(!answer || *answer == 0) << c.name;
        ++refusals;
        QElapsedTimer t;
        t.start();
        while (receiver.Refused().size() < refusals && t.elapsed() < 5000)
            QThread::msleep(5);
        ASSERT_EQ(receiver.Refused().size(), refusals) << c.name;
        EXPECT_EQ(receiver.Refused().last(), QString::fromLatin1(c.reason)) << c.name;
    }
    EXPECT_TRUE(receiver.Params().isEmpty());
    EXPECT_EQ(receiver.Restored(), 0);
    EXPECT_TRUE(SendParamsToWindow(name, { QStringLiteral("still serving") }));
}

TEST_F(SingleInstanceTest, PeerOfAnotherUserIsRefused)
{
    const QString name = QStringLiteral("OrdanixOtherUser");
    TReceiverThread receiver(name, unsigned(getuid()) + 1);
    ASSERT_TRUE(receiver.Listening());
    // Refused at once: the answer 0 may come before or instead of the frame's writing.
    const THandOverResult result = ActivateOtherInstance(name, { QStringLiteral("a.oxzip") }, 2000);
    EXPECT_TRUE(result == THandOverResult::Refused || result == THandOverResult::NoAnswer)
        << int(result);
    EXPECT_EQ(receiver.Refused(), QStringList { QStringLiteral("peer of another user") });
    EXPECT_TRUE(receiver.Params().isEmpty());
    EXPECT_EQ(receiver.Restored(), 0);
}

TEST_F(SingleInstanceTest, StalledConnectionIsDropped)
{
    const QString name = QStringLiteral("OrdanixStalled");
    TReceiverThread receiver(name, unsigned(getuid()), 100);
    ASSERT_TRUE(receiver.Listening());
    const std::optional<std::uint32_t> answer = SendRaw(name, Word(HandOverTag), 5000);
    EXPECT_TRUE(!answer || *answer == 0);
    EXPECT_EQ(receiver.Refused(), QStringList { QStringLiteral("connection stalled") });
}

// Answered peers are closed, and idle peers beyond the limit are turned away at once, so
// that many peers cannot hold the process's descriptors.
TEST_F(SingleInstanceTest, ConnectionsAreClosedAndCapped)
{
    const QString name = QStringLiteral("OrdanixManyPeers");
    TReceiverThread receiver(name, unsigned(getuid()), 60000);
    ASSERT_TRUE(receiver.Listening());

    QLocalSocket answered;
    answered.connectToServer(SingleInstanceSocketPath(name));
    ASSERT_TRUE(answered.waitForConnected(5000));
    answered.write(Word(EnsureRestoredTag) + Word(0));
    ASSERT_TRUE(answered.waitForBytesWritten(5000));
    EXPECT_TRUE(
        answered.state() == QLocalSocket::UnconnectedState || answered.waitForDisconnected(5000))
        << "the answered connection stays open";
    EXPECT_EQ(receiver.Restored(), 1);

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < MaxOpenHandOvers + 8; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(SingleInstanceSocketPath(name));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    QElapsedTimer timer;
    timer.start();
    while (receiver.Refused().count(QStringLiteral("too many connections")) < 8
        && timer.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(receiver.Refused().count(QStringLiteral("too many connections")), 8);
}

// A handler that fails loses only its own message: the sender was answered before it ran,
// and the next start is served.
TEST_F(SingleInstanceTest, FailingHandlerIsReportedAndTheNextStartIsServed)
{
    const QString name = QStringLiteral("OrdanixFailingHandler");
    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    TSingleInstanceReceiver receiver;
    QStringList received;
    QStringList failures;
    receiver.OnParam = [&](const QString& p) {
        if (p == QStringLiteral("bad.oxzip"))
            throw std::runtime_error("import failed");
        received.append(p);
    };
    receiver.OnHandlerFailed = [&](const QString& error) { failures.append(error); };
    ASSERT_TRUE(receiver.Listen(name));
    EXPECT_EQ(RunSender({ name, QStringLiteral("bad.oxzip") }), 0);
    EXPECT_EQ(RunSender({ name, QStringLiteral("good.oxzip") }), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, QStringList { QStringLiteral("import failed") });
    EXPECT_EQ(received, QStringList { QStringLiteral("good.oxzip") });
}

// The first instance answers a hand-over before it handles it. A handler that opens a modal
// dialog (a nested event loop) keeps it open until the second start has ended; the second
// start has its answer all the same, and the parameter arrives after the dialog.
TEST_F(SingleInstanceTest, HandlerWithANestedLoopOutlivesTheSender)
{
    const QString name = QStringLiteral("OrdanixNestedLoop");
    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    TSingleInstanceReceiver receiver;
    QProcess second;
    QStringList received;
    int restored = 0;
    receiver.OnEnsureRestored = [&] { ++restored; };
    receiver.OnParam = [&](const QString& p) {
        if (second.state() != QProcess::NotRunning) {
            QEventLoop dialog;
            QObject::connect(&second, &QProcess::finished, &dialog, &QEventLoop::quit);
            dialog.exec();
        }
        received.append(p);
    };
    ASSERT_TRUE(receiver.Listen(name));

    second.start(Sender, { name, QStringLiteral("/tmp/sheets.oxzip") });
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Whatever the closed connection left for the event loop runs now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0) << "the second start was left without an answer";
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(received, QStringList { QStringLiteral("/tmp/sheets.oxzip") });
}

namespace {

// Sends one frame from this thread, whose event loop serves the receiver meanwhile; the
// answer word, nullopt when the connection closed without one.
std::optional<std::uint32_t> SendServed(const QString& name, const QByteArray& frame)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceSocketPath(name));
    bool written = false;
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (answer.size() < 4 && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!written && socket.state() == QLocalSocket::ConnectedState) {
            socket.write(frame);
            written = true;
        }
        answer.append(socket.read(4 - answer.size()));
        if (socket.state() == QLocalSocket::UnconnectedState && socket.bytesAvailable() == 0)
            break;
    }
    // The receiver's closed connections go, as its event loop would let them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (answer.size() < 4)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(answer.constData());
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

} // namespace

// While a handler shows a dialog, later messages wait. Their number and their bytes are
// bounded: beyond either, a message is refused and its sender told, and once the dialog is
// gone the waiting ones arrive in order and new ones are taken again.
TEST_F(SingleInstanceTest, MessagesWaitingBehindADialogAreCapped)
{
    struct Case
    {
        const char* Name;
        int Messages;
        qsizetype Chars; // of each message's one parameter
        int Taken;
    };
    const Case cases[] = {
        { "many small messages", MaxWaitingHandOvers + 10, 10, MaxWaitingHandOvers },
        { "large messages", 12, qsizetype(MaxHandOverBytes) - 16,
            int(MaxWaitingHandOverBytes / (qsizetype(MaxHandOverBytes) - 8)) },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QStringLiteral("OrdanixWaiting%1").arg(++n);
        ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
        TSingleInstanceReceiver receiver;
        QStringList received;
        QList<std::optional<std::uint32_t>> answers;
        const auto param = [&c](int i) { return QString::number(i).leftJustified(c.Chars, u'x'); };
        receiver.OnParams = [&](const QStringList& params) {
            received.append(params.value(0).left(8));
            if (received.size() > 1)
                return;
            // A modal dialog: later starts hand their files over meanwhile.
            for (int i = 0; i < c.Messages; ++i)
                answers.append(SendServed(name, EncodeHandOver({ param(i) })));
        };
        ASSERT_TRUE(receiver.Listen(name));
        ASSERT_EQ(SendServed(name, EncodeHandOver({ QStringLiteral("first") })), 1U);
        QElapsedTimer timer;
        timer.start();
        while (answers.size() < c.Messages && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();

        ASSERT_EQ(answers.size(), c.Messages);
        QStringList expected { QStringLiteral("first") };
        for (int i = 0; i < c.Messages; ++i) {
            EXPECT_EQ(answers[i].value_or(99), i < c.Taken ? 1U : 0U) << "message " << i;
            if (i < c.Taken)
                expected.append(param(i).left(8));
        }
        EXPECT_EQ(received, expected);
        EXPECT_EQ(SendServed(name, EncodeHandOver({ QStringLiteral("later") })), 1U)
            << "once the dialog is gone there is room again";
    }
}

// Messages answered while an earlier one is being handled (a dialog open) have not reached the
// taker yet: the room it is asked about counts them, so two large messages read meanwhile are
// not both admitted past it, and none that was admitted is dropped.
TEST_F(SingleInstanceTest, MessagesWaitingToBeHandledCountAgainstTheRoom)
{
    const QString name = QStringLiteral("OrdanixRoom");
    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    TSingleInstanceReceiver receiver;
    constexpr qsizetype Room = 1000;
    qsizetype taken = 0;
    QStringList received;
    QStringList dropped;
    QList<std::optional<std::uint32_t>> answers;
    const auto size = [](const QStringList& params) {
        qsizetype chars = 0;
        for (const QString& p : params)
            chars += p.size();
        return chars;
    };
    const auto large = [](int i) {
        return QStringLiteral("big-%1").arg(i).leftJustified(600, QLatin1Char('x'));
    };
    receiver.Admit = [&](const QStringList& params) { return taken + size(params) <= Room; };
    receiver.OnParams = [&](const QStringList& params) {
        // Like the hand-over queue, the taker drops what it has no room for.
        if (taken + size(params) > Room) {
            dropped.append(params.value(0).left(5));
            return;
        }
        taken += size(params);
        received.append(params.value(0).left(5));
        if (received.size() > 1)
            return;
        // A modal dialog: two later starts hand large files over meanwhile.
        for (int i = 1; i <= 2; ++i)
            answers.append(SendServed(name, EncodeHandOver({ large(i) })));
    };
    ASSERT_TRUE(receiver.Listen(name));
    ASSERT_EQ(SendServed(name, EncodeHandOver({ QStringLiteral("first") })), 1U);
    QElapsedTimer timer;
    timer.start();
    while (answers.size() < 2 && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].value_or(99), 1U);
    EXPECT_EQ(answers[1].value_or(99), 0U) << "admitted past the room";
    EXPECT_EQ(received, (QStringList { QStringLiteral("first"), QStringLiteral("big-1") }));
    EXPECT_TRUE(dropped.isEmpty())
        << "an admitted message was dropped: " << dropped.join(u',').toStdString();
}

// Whoever takes the files may have no room for them: the message is refused, and the second
// start learns that its files were not taken.
TEST_F(SingleInstanceTest, AMessageTheTakerHasNoRoomForIsRefusedAndTheSenderTold)
{
    const QString name = QStringLiteral("OrdanixNoRoom");
    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    TSingleInstanceReceiver receiver;
    QList<QStringList> received;
    QStringList refused;
    receiver.OnParams = [&](const QStringList& params) { received.append(params); };
    receiver.Admit = [](const QStringList& params) { return params.size() < 3; };
    receiver.OnRefused = [&](const QString& reason) { refused.append(reason); };
    ASSERT_TRUE(receiver.Listen(name));
    EXPECT_EQ(
        RunSender({ name, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }), 1);
    EXPECT_EQ(RunSender({ name, QStringLiteral("a"), QStringLiteral("b") }), 0);
    EXPECT_EQ(received, (QList<QStringList> { { QStringLiteral("a"), QStringLiteral("b") } }));
    EXPECT_EQ(refused, QStringList { QStringLiteral("no room for the parameters") });
}

TEST_F(SingleInstanceTest, NoFirstInstanceMeansNoHandOver)
{
    EXPECT_FALSE(SendParamsToWindow(QStringLiteral("OrdanixNobody"), { QStringLiteral("a") }, 100));
    EXPECT_EQ(ActivateOtherInstance(QStringLiteral("OrdanixNobody"), {}, 100),
        THandOverResult::Unreachable);
}

// A first instance that holds the lock but does not listen cannot be reached: a later start
// learns that, not that its files were refused.
TEST_F(SingleInstanceTest, AFirstInstanceThatDoesNotListenIsUnreachable)
{
    const QString name = QStringLiteral("OrdanixDeaf");
    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    EXPECT_EQ(ActivateOtherInstance(name, { QStringLiteral("/home/u/a.oxzip") }, 200),
        THandOverResult::Unreachable);
}

namespace {

// Sets an environment variable (or removes it) for the life of the object.
class TEnvironmentVariable
{
public:
    TEnvironmentVariable(const char* name, const std::optional<QString>& value)
        : FName(name)
        , FWasSet(qEnvironmentVariableIsSet(name))
        , FOld(qgetenv(name))
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~TEnvironmentVariable()
    {
        if (FWasSet)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    const char* FName;
    bool FWasSet;
    QByteArray FOld;
};

QString UserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// A runtime folder this user cannot use, as sessions without XDG_RUNTIME_DIR meet it, and the
// configuration folder that the fallback goes under. Both live in Root; the processes the test
// starts inherit the environment.
struct TUnusableRuntime
{
    enum TRuntime
    {
        TakenByAnotherUser, // /tmp/runtime-<user> made first by someone else
        NotAFolder, // /tmp/runtime-<user> is a file
        XdgOfAnotherUser // XDG_RUNTIME_DIR names a folder of another user, and Qt's own
                         // folder in the temporary folder is taken too
    };
    enum TConfig
    {
        ConfigUsable,
        ConfigIsAFile,
        FallbackIsALink,
        ConfigDeep // so deep that a socket path in the fallback folder overflows an address
    };

    QTemporaryDir Root;
    std::optional<TEnvironmentVariable> Tmp;
    std::optional<TEnvironmentVariable> Xdg;
    std::optional<TEnvironmentVariable> Config;

    // False when the arrangement needs rights this process lacks (another user's folder).
    bool Arrange(TRuntime runtime, TConfig config)
    {
        const QString tmp = Root.filePath(QStringLiteral("tmp"));
        const QString configHome = config == ConfigDeep
            ? Root.filePath(QStringLiteral("home/directory-service/") + QString(72, u'd')
                + QStringLiteral("/.config"))
            : Root.filePath(QStringLiteral("config"));
        QDir().mkpath(tmp);
        Tmp.emplace("TMPDIR", tmp);
        const QString qtRuntime = tmp + QStringLiteral("/runtime-") + UserName();
        switch (runtime) {
        case TakenByAnotherUser:
            Xdg.emplace("XDG_RUNTIME_DIR", std::nullopt);
            if (!OtherUsersFolder(qtRuntime))
                return false;
            break;
        case NotAFolder: {
            Xdg.emplace("XDG_RUNTIME_DIR", std::nullopt);
            QFile file(qtRuntime);
            (void)file.open(QIODevice::WriteOnly);
            break;
        }
        case XdgOfAnotherUser:
            Xdg.emplace("XDG_RUNTIME_DIR", Root.filePath(QStringLiteral("run-other")));
            if (!OtherUsersFolder(Root.filePath(QStringLiteral("run-other")))
                || !OtherUsersFolder(qtRuntime))
                return false;
            break;
        }
        Config.emplace("XDG_CONFIG_HOME", configHome);
        if (config == ConfigIsAFile) {
            QFile file(configHome);
            (void)file.open(QIODevice::WriteOnly);
        } else if (config == FallbackIsALink) {
            const QString elsewhere = Root.filePath(QStringLiteral("elsewhere"));
            QDir().mkpath(elsewhere);
            ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
            QDir().mkpath(QFileInfo(SingleInstanceFallbackDirectory()).path());
            QFile::link(elsewhere, SingleInstanceFallbackDirectory());
        }
        return true;
    }

    static bool OtherUsersFolder(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        return ::mkdir(native.constData(), 0700) == 0
            && ::chown(native.constData(), 65534, 65534) == 0;
    }
};

} // namespace

// Without a runtime folder of its own (su, ssh, VNC and kiosk sessions), the lock and the socket
// go to a private folder under the configuration folder, and a second start still finds the
// first there.
TEST_F(SingleInstanceTest, AnUnusableRuntimeFolderMovesTheLockToAPrivateFolder)
{
    struct Case
    {
        const char* Name;
        TUnusableRuntime::TRuntime Runtime;
    };
    const Case cases[] = {
        { "runtime folder made by another user", TUnusableRuntime::TakenByAnotherUser },
        { "runtime folder is a file", TUnusableRuntime::NotAFolder },
        { "XDG_RUNTIME_DIR of another user", TUnusableRuntime::XdgOfAnotherUser },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TUnusableRuntime runtime;
        if (!runtime.Arrange(c.Runtime, TUnusableRuntime::ConfigUsable)) {
            std::printf("[ NOTE ] \"%s\" needs the rights to give a folder away\n", c.Name);
            continue;
        }
        const QString fallback = SingleInstanceFallbackDirectory();
        EXPECT_TRUE(fallback.startsWith(runtime.Root.filePath(QStringLiteral("config/Ordanix/"))))
            << fallback.toStdString();
        ASSERT_EQ(SingleInstanceDirectory(), fallback);
        struct stat info
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700U) << "nobody else may reach the socket";

        const QString name = QStringLiteral("OrdanixFallback%1").arg(++n);
        ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
        EXPECT_TRUE(SingleInstanceLockPath(name).startsWith(fallback));
        TSingleInstanceReceiver receiver;
        QStringList received;
        receiver.OnParam = [&](const QString& p) { received.append(p); };
        ASSERT_TRUE(receiver.Listen(name));
        EXPECT_EQ(RunSender({ name, QStringLiteral("/home/u/a.oxzip") }), 0)
            << "the second start finds the first";
        EXPECT_EQ(received, QStringList { QStringLiteral("/home/u/a.oxzip") });
    }
}

// A configuration folder so deep that a socket path in the fallback folder is longer than a
// socket address holds (a directory-service home, a long host name): the first start listens
// all the same, its socket stays in the private folder, and a later start's files arrive.
TEST_F(SingleInstanceTest, AHandOverArrivesThroughAFallbackFolderTooDeepForASocketAddress)
{
    TUnusableRuntime runtime;
    ASSERT_TRUE(runtime.Arrange(TUnusableRuntime::NotAFolder, TUnusableRuntime::ConfigDeep));
    const QString name = QStringLiteral("OrdanixDeep");
    const QString socketPath = SingleInstanceSocketPath(name);
    ASSERT_TRUE(socketPath.startsWith(SingleInstanceFallbackDirectory()));
    ASSERT_GT(QFile::encodeName(socketPath).size(), 107) << socketPath.toStdString();

    ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
    TSingleInstanceReceiver receiver;
    QStringList received;
    receiver.OnParam = [&](const QString& p) { received.append(p); };
    ASSERT_TRUE(receiver.Listen(name));
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath).constData(), &info), 0)
        << "the socket is not in the fallback folder";
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(SingleInstanceFallbackDirectory()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U) << "nobody else may reach the socket";

    EXPECT_EQ(RunSender({ name, QStringLiteral("/home/u/a.oxzip") }), 0);
    EXPECT_EQ(received, QStringList { QStringLiteral("/home/u/a.oxzip") });
    receiver.Close();
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "the socket stays after the server closed";
}

// Socket paths around the longest one a socket address takes: at every length the first start
// listens, its socket lies in the runtime folder, and a second start hands its files over.
TEST_F(SingleInstanceTest, EveryLengthOfSocketPathAroundTheAddressBorderIsServed)
{
    const auto serve = [this](int length) {
        const QString name = QStringLiteral("OrdanixBorder%1").arg(length);
        const qsizetype fileBytes = QFile::encodeName(u'/' + name + u".socket").size();
        const qsizetype padding
            = length - fileBytes - QFile::encodeName(FRuntime.path()).size() - 1;
        ASSERT_GT(padding, 0) << "the temporary folder is too deep: "
                              << FRuntime.path().toStdString();
        const QString runtime = FRuntime.filePath(QString(padding, u'r'));
        ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
        const TEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime);
        ASSERT_EQ(SingleInstanceDirectory(), runtime);
        const QString socketPath = SingleInstanceSocketPath(name);
        ASSERT_EQ(QFile::encodeName(socketPath).size(), length) << socketPath.toStdString();

        ASSERT_EQ(CreateSingleInstanceMutex(name), TInstanceLock::Taken);
        TSingleInstanceReceiver receiver;
        QStringList received;
        receiver.OnParam = [&](const QString& p) { received.append(p); };
        ASSERT_TRUE(receiver.Listen(name)) << "the first start cannot listen";
        struct stat info
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(socketPath).constData(), &info), 0)
            << "the socket is not in the runtime folder";
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(RunSender({ name, QStringLiteral("/home/u/a.oxzip") }), 0)
            << "the second start does not reach the first";
        EXPECT_EQ(received, QStringList { QStringLiteral("/home/u/a.oxzip") });
        receiver.Close();
        EXPECT_FALSE(QFileInfo::exists(socketPath)) << "the socket stays after the server closed";
    };
    for (int length = 105; length <= 109; ++length) {
        SCOPED_TRACE(length);
        serve(length);
    }
}

// A fallback folder that others may enter is closed to them before it is used.
TEST_F(SingleInstanceTest, AnOpenFallbackFolderIsClosedToOthers)
{
    TUnusableRuntime runtime;
    ASSERT_TRUE(runtime.Arrange(TUnusableRuntime::NotAFolder, TUnusableRuntime::ConfigUsable));
    const QString fallback = SingleInstanceFallbackDirectory();
    ASSERT_TRUE(QDir().mkpath(fallback));
    ::chmod(QFile::encodeName(fallback).constData(), 0755);
    ASSERT_EQ(SingleInstanceDirectory(), fallback);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

// When no folder can hold the lock, the start learns that no lock is possible, which is not
// the same as another instance holding it.
TEST_F(SingleInstanceTest, NoUsableFolderMeansNoLockRatherThanAnotherInstance)
{
    struct Case
    {
        const char* Name;
        TUnusableRuntime::TConfig Config;
    };
    const Case cases[] = {
        { "configuration folder is a file", TUnusableRuntime::ConfigIsAFile },
        { "fallback folder is a link", TUnusableRuntime::FallbackIsALink },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TUnusableRuntime runtime;
        ASSERT_TRUE(runtime.Arrange(TUnusableRuntime::NotAFolder, c.Config));
        EXPECT_EQ(SingleInstanceDirectory(), QString());
        EXPECT_EQ(CreateSingleInstanceMutex(QStringLiteral("OrdanixNoFolder")),
            TInstanceLock::Unavailable);
        EXPECT_EQ(RunSender({ QStringLiteral("OrdanixNoFolder") }), 4);
    }
}

TEST(SingleInstancePaths, NamesCannotLeaveTheRuntimeFolder)
{
    const QString path = SingleInstanceSocketPath(QStringLiteral("../../etc/x"));
    EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QDir(SingleInstanceDirectory()).absolutePath());
    EXPECT_FALSE(QFileInfo(path).fileName().startsWith(QLatin1Char('.')));
}
