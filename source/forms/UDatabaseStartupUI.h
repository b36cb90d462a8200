#pragma once

// Connects the database start-up to the program's dialogs: the message box, the Yes/No
// question, the first-run wizard and the connection dialog.

void InstallDatabaseStartupUI();
