#pragma once

// "Post on Facebook" in the print preview of the running program: the addresses and the
// application's id from the program-wide settings, the access tokens kept in the program-wide
// setting FacebookAccessTokens, sealed with this user's key on this computer (never in clear
// text), and the sign-in page opened in the user's own web browser.

#include "source/app/UStartupServices.h"

// Installs it; ReleaseFacebookPosting gives the print preview its empty state again.
void InstallFacebookPosting(const TSettingReader& read);
void ReleaseFacebookPosting();

// The file of this user's key that seals the tokens.
[[nodiscard]] QString FacebookTokenKeyFile();
