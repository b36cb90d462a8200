/*
 * Hands a folder tree to an unprivileged id and switches only the calling thread's file system
 * ids, so one thread must both create and destroy the object.
 */
#include "tests/support/OrdinaryUser.h"

#include <QFile>

#include <ftw.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

TOrdinaryUser::TOrdinaryUser(const QString& folder)
    : FRoot(::getuid() == 0)
{
    if (!FRoot)
        return;
    ::nftw(
        QFile::encodeName(folder).constData(),
        [](const char* path, const struct stat*, int, FTW*) {
            // A nonzero result from lchown ends the walk.
            return ::lchown(path, OrdinaryId, OrdinaryId);
        },
        16, FTW_PHYS);
    (void)::setfsgid(OrdinaryId);
    (void)::setfsuid(OrdinaryId);
}

TOrdinaryUser::~TOrdinaryUser()
{
    if (!FRoot)
        return;
    (void)::setfsuid(0);
    (void)::setfsgid(0);
}
