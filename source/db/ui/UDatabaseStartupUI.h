#pragma once

// Connects the database start-up to the program's dialogs: the message box, the Yes/No
// question, the first-run wizard and the connection dialog.

void InstallDatabaseStartupUI();

// The program entry's step: installs the dialogs and opens the database. True when the program
// goes on. False when it must end, with exitCode 0 after `dbresetid` did its work, else 1 after
// the error was shown as "Unable to connect with the database. Error:" and its text.
bool OpenStartupDatabaseWithDialogs(int& exitCode);
