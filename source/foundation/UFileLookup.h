#pragma once

// Finding files named in stored data. Stored names may use '\' between folders and may differ
// in letter case from the file on disk; they are converted here, at the file-system boundary,
// and nowhere else.

#include <QString>

// The stored name with '\' turned into '/'.
[[nodiscard]] QString StoredNameToPath(const QString& storedName);

// The path of the file or folder that the stored name (relative to folder, or absolute) names,
// matched part by part without regard to case where no exact match exists ("." and ".." are
// taken as the file system takes them: clean names from outside first). When nothing
// matches, folder + '/' + the converted name (the path the file would have).
[[nodiscard]] QString FindFileNoCase(const QString& folder, const QString& storedName);
