#pragma once

// File rights for tests that run as root, which may read and write everything: for its life,
// file rights apply to the calling thread as they do to an ordinary user. As root it gives the
// folder (and all below it) to an ordinary user id and acts as that user; as anyone else it
// does nothing, the rights applying already.
//
//     TOrdinaryUser user(home.path());
//     ... a folder of mode 000 below home cannot be listed now ...

#include <QString>

#include <sys/types.h>

class TOrdinaryUser
{
public:
    explicit TOrdinaryUser(const QString& folder);
    ~TOrdinaryUser();
    TOrdinaryUser(const TOrdinaryUser&) = delete;
    TOrdinaryUser& operator=(const TOrdinaryUser&) = delete;

private:
    static constexpr uid_t OrdinaryId = 65534;
    bool FRoot;
};
