#include "platform/shell/QuitOnSignal.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <stdexcept>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> HandledSignals { SIGTERM, SIGINT, SIGHUP };

// A signal handler can reach nothing but process-wide data: the write end of the pair and the
// handlers it replaced. Only one TQuitOnSignal exists at a time.
int GSignalFds[2] = { -1, -1 };
struct sigaction GPreviousActions[HandledSignals.size()];

extern "C" void WriteSignalByte(int signal)
{
    const char byte = static_cast<char>(signal);
    // Nothing can be done about a full pipe: one byte waiting is enough to quit.
    [[maybe_unused]] const ssize_t written = ::write(GSignalFds[0], &byte, 1);
}

} // namespace

TQuitOnSignal::TQuitOnSignal(std::function<void()> onSignal, QObject* parent)
    : QObject(parent)
    , FOnSignal(std::move(onSignal))
{
    if (GSignalFds[0] != -1)
        throw std::logic_error("TQuitOnSignal: only one may exist at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, GSignalFds) != 0)
        throw std::runtime_error("TQuitOnSignal: no socket pair for the signal handler");
    FNotifier = new QSocketNotifier(GSignalFds[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitOnSignal::SignalArrived);

    struct sigaction action
    {
    };
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < HandledSignals.size(); ++i)
        ::sigaction(HandledSignals[i], &action, &GPreviousActions[i]);
}

TQuitOnSignal::~TQuitOnSignal()
{
    for (std::size_t i = 0; i < HandledSignals.size(); ++i)
        ::sigaction(HandledSignals[i], &GPreviousActions[i], nullptr);
    delete FNotifier;
    ::close(GSignalFds[0]);
    ::close(GSignalFds[1]);
    GSignalFds[0] = GSignalFds[1] = -1;
}

void TQuitOnSignal::SignalArrived()
{
    char bytes[16];
    while (::read(GSignalFds[1], bytes, sizeof bytes) > 0) { }
    if (FOnSignal)
        FOnSignal();
}
