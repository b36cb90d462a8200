#pragma once

// Opens the web pages and mail addresses the program shows the user (links in tips, the about
// box, the status bar). Only https, http and mailto addresses are opened; anything else is
// refused, so a changed setting or text can never start a program or open a local file.
// Documents the program has just written are opened with OpenFileOrShowIt only.

#include <QString>

#include <functional>

// True when the address was handed to the desktop.
bool ShellOpenAddress(const QString& address);
// Opens the address; when no browser can be started, the address is shown in a window the
// user can copy it from. An address that may not be opened is neither opened nor shown.
void OpenAddressOrShowIt(const QString& address);
[[nodiscard]] bool IsOpenableAddress(const QString& address);
// Opens a document this program has just written with the desktop's program for its kind;
// when none can be started, the document's path is shown in a window the user can copy it
// from. Never call it with a name that came from outside the program.
void OpenFileOrShowIt(const QString& fileName);

// Tests catch the addresses (documents as file: addresses) instead of starting a browser.
// Gives the previous opener back.
using TAddressOpener = std::function<bool(const QString& address)>;
TAddressOpener SetAddressOpener(TAddressOpener opener);
