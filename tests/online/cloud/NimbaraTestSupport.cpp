/*
 * Points the global client settings at the local HTTPS server while a TCloud lives; destroying it
 * sets a default-constructed config, not the one that was there before.
 */
#include "tests/online/cloud/NimbaraTestSupport.h"

namespace cloudtest {

TCloud::TCloud()
{
    Server.Start();
    TNimbaraConfig config;
    config.BaseUrl = Server.Url(QString());
    config.Signature = QString::fromStdString(Signature);
    config.ProgramVersion = QStringLiteral("1.2.3.4");
    config.CaFile = LocalHttpServer::TestCaFile();
    config.ConnectTimeoutMs = 2000;
    config.ReadTimeoutMs = ReadTimeoutMs;
    config.Tries = 4;
    SetNimbaraConfig(config);
}

TCloud::~TCloud()
{
    SetNimbaraConfig({});
}

} // namespace cloudtest
