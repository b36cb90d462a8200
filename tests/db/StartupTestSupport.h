#pragma once

// The environment of a simulated run of the program inside a temporary folder.

#include "source/db/USettings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace startuptest {

// The program, application data (data home), configuration home and documents folders are
// "prog/", "appdata/", "confighome/" and "docs/" below dir; none of them is made here.
inline TProgramEnvironment TempEnvironment(const QTemporaryDir& dir,
    const QStringList& arguments = {}, const QString& exeBaseName = QStringLiteral("ordanix"))
{
    TProgramEnvironment env;
    env.Arguments = arguments;
    env.ProgramDir = dir.filePath(QStringLiteral("prog/"));
    env.AppDataDir = dir.filePath(QStringLiteral("appdata/"));
    env.ConfigDir = dir.filePath(QStringLiteral("confighome/"));
    env.DocumentsDir = dir.filePath(QStringLiteral("docs/"));
    env.ExeBaseName = exeBaseName;
    return env;
}

} // namespace startuptest
