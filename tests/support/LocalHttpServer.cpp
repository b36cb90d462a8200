/*
 * Runs an httplib server, plain or with a test certificate, on a loopback port the system picks.
 * Handlers are registered first; Start() binds and then accepts on a thread of its own, and Stop()
 * ends that thread and joins it. Url() has the right port only after Start().
 */
#include "tests/support/LocalHttpServer.h"

#include <QByteArray>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

QString CertDir()
{
    return QStringLiteral(ORDANIX_TEST_CERT_DIR);
}

} // namespace

LocalHttpServer::LocalHttpServer(TTls tls)
    : FTls(tls)
{
    if (tls == TTls::None) {
        FServer = std::make_unique<httplib::Server>();
    } else {
        const QString base = CertDir()
            + (tls == TTls::TestCa ? QStringLiteral("/server") : QStringLiteral("/untrusted"));
        const QByteArray cert = (base + QStringLiteral(".pem")).toLocal8Bit();
        const QByteArray key = (base + QStringLiteral(".key")).toLocal8Bit();
        auto server = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData());
        if (!server->is_valid())
            throw std::runtime_error("test certificates missing; run scripts/make-test-ca.sh");
        FServer = std::move(server);
    }
    FServer->set_keep_alive_max_count(100);
}

LocalHttpServer::~LocalHttpServer()
{
    Stop();
}

void LocalHttpServer::Start()
{
    // Binding happens on the caller's thread, so the port is known and a failure is thrown to the
    // caller before the thread starts.
    FPort = FServer->bind_to_any_port("127.0.0.1");
    if (FPort <= 0)
        throw std::runtime_error("cannot bind a test server to 127.0.0.1");
    FThread = std::thread([this] { FServer->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the loop would never end.
    for (int i = 0; i < 5000 && !FServer->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalHttpServer::Stop()
{
    // Joinable only between Start() and the first Stop(), so a server never started or already
    // stopped is left alone.
    if (FThread.joinable()) {
        FServer->stop();
        FThread.join();
    }
}

QString LocalHttpServer::Url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(FTls == TTls::None ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(FPort)
        .arg(path);
}

QString LocalHttpServer::TestCaFile()
{
    return CertDir() + QStringLiteral("/ca.pem");
}

// Binds to port 0, which lets the system pick a free port, and reads the number back. It is not
// reserved after the close, so another process may take it later.
int LocalHttpServer::UnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}
