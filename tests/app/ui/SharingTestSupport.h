#pragma once

// The running program against the stand-in of the sharing site.

class LocalHttpServer;

namespace sharingtest {

// The program reaches the sharing site at the server, trusting the test certificate. Until
// ForgetSharingSite the program's addresses and internet services are the test's.
void UseSharingSite(const LocalHttpServer& server);
void ForgetSharingSite();

} // namespace sharingtest
