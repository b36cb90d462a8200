#pragma once

// A web server for tests: cpp-httplib on 127.0.0.1 at a free port, running on its own thread
// inside the test process. Plain HTTP, or HTTPS with a certificate of the test CA (trusted
// when a client adds TestCaFile()) or with a self-signed certificate nobody trusts.
//
//     LocalHttpServer server;
//     server.Http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//         res.set_content("hi", "text/plain");
//     });
//     server.Start();
//     client.Get(server.Url("/hello"));
//
// Register handlers before Start(); the destructor stops the server.

#include <httplib.h>

#include <QString>

#include <memory>
#include <thread>

class LocalHttpServer
{
public:
    enum class TTls
    {
        None,
        TestCa,
        Untrusted
    };

    explicit LocalHttpServer(TTls tls = TTls::None);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    [[nodiscard]] httplib::Server& Http() { return *FServer; }
    void Start();
    void Stop();

    [[nodiscard]] int Port() const { return FPort; }
    // "http://127.0.0.1:<port><path>" (https for a TLS server)
    [[nodiscard]] QString Url(const QString& path) const;

    // The test CA's certificate, for TransferOptions::CaFile.
    [[nodiscard]] static QString TestCaFile();
    // A port on 127.0.0.1 where nothing listens (for refused connections).
    [[nodiscard]] static int UnusedPort();

private:
    TTls FTls;
    std::unique_ptr<httplib::Server> FServer;
    std::thread FThread;
    int FPort = 0;
};
