#pragma once

// The rights of a file as octal digits, as chmod takes them, so that a failed comparison reads
// "600" against "644":
//
//     EXPECT_EQ(OctalMode(backup), "600");

#include <QString>

#include <string>

// The rights of the file itself (a link is not followed); "missing" when there is no file.
[[nodiscard]] std::string OctalMode(const QString& path);
