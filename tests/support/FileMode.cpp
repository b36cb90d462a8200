/*
 * Turns the mode bits from lstat into octal text.
 */
#include "tests/support/FileMode.h"

#include <QFile>

#include <sys/stat.h>

std::string OctalMode(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "missing";
    // The mask drops the file type: 0100600 becomes "600".
    return QString::number(info.st_mode & 07777, 8).toStdString();
}
