/*
 * Points the program's addresses and internet services at a local test server and later resets
 * both to default values; each call replaces the whole set, not single fields.
 */
#include "tests/app/ui/SharingTestSupport.h"

#include "source/app/UStartupServices.h"
#include "source/online/UUtilsInternet.h"
#include "tests/support/LocalHttpServer.h"

namespace sharingtest {

void UseSharingSite(const LocalHttpServer& server)
{
    TProgramAddresses addresses;
    addresses.SharingSite = server.Url(QString());
    SetProgramAddresses(addresses);
    TInternetServices services;
    services.CaFile = LocalHttpServer::TestCaFile();
    SetInternetServices(services);
}

void ForgetSharingSite()
{
    SetInternetServices({});
    SetProgramAddresses({});
}

} // namespace sharingtest
