// A second start for the single-instance tests:
//   ordanix_single_instance_sender <name> [params...]
// Exit code 0: the first instance took the parameters; 1: it did not; 5: it could not be
// reached; 3: this process got the lock itself (there was no first instance); 4: no lock could
// be made at all.

#include "platform/shell/SingleInstance.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    args.removeFirst();
    const QString name = args.takeFirst();
    switch (CreateSingleInstanceMutex(name)) {
    case TInstanceLock::Taken:
        return 3;
    case TInstanceLock::Unavailable:
        return 4;
    case TInstanceLock::HeldByOther:
        break;
    }
    switch (ActivateOtherInstance(name, args)) {
    case THandOverResult::Taken:
        return 0;
    case THandOverResult::Unreachable:
        return 5;
    case THandOverResult::NoAnswer:
    case THandOverResult::Refused:
        break;
    }
    return 1;
}
