#pragma once

// One running instance per user, and the hand-over of a second start's command line to it.
//
// The first start takes a per-user lock file and listens on a local socket, both in the user's
// runtime folder (XDG_RUNTIME_DIR, else Qt's private per-user runtime folder, mode 0700). Where
// that folder cannot be used (another user made /tmp/runtime-<user> first, it is no folder, it
// cannot be written), both go to a folder of this user under the configuration folder, made
// with mode 0700 and named after the computer, so that a home folder shared between computers
// keeps one lock per computer. A socket path longer than a socket address holds (a long
// configuration folder) is reached through an open descriptor of its folder, so the socket
// always stays in the folder of this user (see TSocketAddress):
//
//     switch (CreateSingleInstanceMutex(u"OrdanixMutex"_s)) {
//     case TInstanceLock::Taken:                       // first instance: serve later starts
//         receiver.Listen(u"OrdanixMutex"_s);
//         break;
//     case TInstanceLock::HeldByOther:                 // hand over to the running instance
//         return ActivateOtherInstance(u"OrdanixMutex"_s, arguments) ? 0 : 1;
//     case TInstanceLock::Unavailable:                 // no folder can hold the lock: say so
//         ...
//     }
//
// A later start connects, asks the first to restore and activate its main window, then sends
// its parameters. Each message is a frame: a 32-bit little-endian tag, a 32-bit little-endian
// length and that many bytes. The tag HandOverTag carries every parameter as UTF-8 followed by
// a character 0, and one more character 0 at the end; the tag EnsureRestoredTag carries
// nothing. The receiver answers a 32-bit 1 as soon as it has read and checked the message, 0
// when it refused it. The message is handed to the callbacks afterwards, from the event loop
// and in the order the messages came, so a callback may run a modal dialog.
//
// The receiver refuses (answers 0 and closes the connection): a peer of another user id, a
// frame with an unknown tag, a frame longer than MaxHandOverBytes (before reading it), text
// that is not valid UTF-8 or not 0-terminated, connections that stall, and connections beyond
// MaxOpenHandOvers open at once, messages beyond MaxWaitingHandOvers or MaxWaitingHandOverBytes
// waiting, and messages that Admit refuses. Every connection is closed once it is answered. The
// lock is released by the system when the process ends, so a crashed instance leaves no stale lock;
// its socket file is removed by the next first instance.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

inline constexpr std::uint32_t HandOverTag = 0xDE1F1DABU;
inline constexpr std::uint32_t EnsureRestoredTag = 0xDE1F1DA0U;
inline constexpr std::uint32_t MaxHandOverBytes = 1024U * 1024U;
// Connections served at once; later ones are closed at once until one of them ends.
inline constexpr int MaxOpenHandOvers = 16;
// Messages (and their bytes) answered but not yet handed to the callbacks, as while a callback
// shows a modal dialog; beyond either, later messages are refused, and their senders hear it.
inline constexpr int MaxWaitingHandOvers = 64;
inline constexpr qsizetype MaxWaitingHandOverBytes = 8 * qsizetype(MaxHandOverBytes);

// The folder of the lock file and socket: the runtime folder when this user owns it alone and
// may write in it, else the fallback folder (made when missing); "" when neither can be used.
[[nodiscard]] QString SingleInstanceDirectory();
// The folder used when the runtime folder cannot be: "<configuration folder>/Ordanix/run-<host>".
// Not checked; "" without a configuration folder.
[[nodiscard]] QString SingleInstanceFallbackDirectory();
// The socket and lock file of a name (letters, digits, '.', '_' and '-' are kept; others become
// '_').
[[nodiscard]] QString SingleInstanceSocketPath(const QString& name);
[[nodiscard]] QString SingleInstanceLockPath(const QString& name);

enum class TInstanceLock
{
    Taken, // this process is the first: it holds the lock
    HeldByOther, // another instance of this user holds it
    Unavailable // no lock can be made (no usable folder, the lock file cannot be opened)
};

// Takes the per-user lock of Name for the rest of the process. Calling it again for a name this
// process holds gives Taken.
[[nodiscard]] TInstanceLock CreateSingleInstanceMutex(const QString& name);

// The frame a hand-over of Params sends (tag, length, payload).
[[nodiscard]] QByteArray EncodeHandOver(const QStringList& params);
// The parameters of a hand-over payload; false when it is malformed.
[[nodiscard]] bool DecodeHandOverPayload(const QByteArray& payload, QStringList& params);

// How a hand-over to the first instance went.
enum class THandOverResult
{
    Taken, // it answered 1 to everything it was sent
    Unreachable, // no connection: it does not listen (or not as this user)
    NoAnswer, // connected, but no answer came in time
    Refused // it answered 0 (no room for the parameters, too many waiting)
};

// Asks the first instance to restore its window and, when Params is not empty, hands them
// over. Waits at most TimeoutMs for each step. GUI thread or any thread without an event loop
// of its own.
[[nodiscard]] THandOverResult ActivateOtherInstance(
    const QString& name, const QStringList& params, int timeoutMs = 5000);
// Only the parameters (no restore request).
[[nodiscard]] bool SendParamsToWindow(
    const QString& name, const QStringList& params, int timeoutMs = 5000);

// The path a local socket is bound or connected by. Qt's local server takes a path of at most
// 106 bytes (a socket address holds 108, and it wants room for two characters 0); a longer
// path (the fallback folder under a long configuration folder) is reached through an open
// descriptor of its folder ("/proc/self/fd/<n>/<file>"), which this object keeps open. Path()
// is empty when the socket cannot be reached.
class TSocketAddress
{
public:
    explicit TSocketAddress(const QString& path);
    ~TSocketAddress();
    TSocketAddress(const TSocketAddress&) = delete;
    TSocketAddress& operator=(const TSocketAddress&) = delete;

    [[nodiscard]] const QString& Path() const { return FPath; }

private:
    int FFolder = -1;
    QString FPath;
};

// The first instance's side: listens on the socket and hands each message to the callbacks,
// in the thread the receiver lives in (it needs that thread's event loop).
class TSingleInstanceReceiver : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstanceReceiver(QObject* parent = nullptr);
    ~TSingleInstanceReceiver() override;

    // Called for a restore request.
    std::function<void()> OnEnsureRestored;
    // Called once per handed-over parameter, in order. The sender has had its answer by then.
    std::function<void(const QString& param)> OnParam;
    // When set, called once per message with all its parameters instead of OnParam.
    std::function<void(const QStringList& params)> OnParams;
    // Asked before a message with parameters is answered, with the parameters of the messages
    // answered but not yet handed to the callbacks followed by its own, as they will arrive;
    // false refuses it (the sender is told), as when whoever takes the parameters has no room
    // for them all.
    std::function<bool(const QStringList& params)> Admit;
    // Called with the error of a callback that threw; the rest of its message is dropped.
    std::function<void(const QString& error)> OnHandlerFailed;
    // Called for every refused message with a short reason (for logs and tests).
    std::function<void(const QString& reason)> OnRefused;

    // Removes a stale socket file and listens. Only the holder of the name's lock may call
    // this. False when the socket cannot be made.
    bool Listen(const QString& name);
    void Close();

    // The user id peers must have; the process's own by default.
    void SetExpectedPeerUid(unsigned uid) { FExpectedUid = uid; }
    // How long a connection may take to deliver its message.
    void SetConnectionTimeoutMs(int ms) { FConnectionTimeoutMs = ms; }

private:
    void Accept();
    void Serve(QLocalSocket* socket);
    void Refuse(QLocalSocket* socket, const QString& reason);
    // Hands the waiting messages to the callbacks.
    void Deliver();
    // The parameters of the waiting messages, oldest first.
    [[nodiscard]] QStringList WaitingParams() const;

    struct TMessage
    {
        std::uint32_t Tag;
        QStringList Params;
        qsizetype Bytes;
    };

    std::unique_ptr<TSocketAddress> FAddress; // outlives FServer
    std::unique_ptr<QLocalServer> FServer;
    std::deque<TMessage> FPending;
    qsizetype FPendingBytes = 0; // payload bytes of FPending
    bool FDelivering = false;
    int FOpenConnections = 0;
    unsigned FExpectedUid;
    int FConnectionTimeoutMs = 5000;
};
