#pragma once

// The test print service of scripts/test-services/cups-start.sh: its socket and the folder
// where its PDF printer writes. Loading this header's unit points libcups at the service
// before any printer is asked for (unless CUPS_SERVER is already set).

#include <QString>

namespace cups {

// Whether the service was started (its state file exists).
[[nodiscard]] bool Running();
// The folder cups-pdf writes into.
[[nodiscard]] QString PdfFolder();
// Waits (up to a minute, polling) for a PDF whose name contains token; empty if none came.
[[nodiscard]] QString WaitForPdf(const QString& token);

} // namespace cups
