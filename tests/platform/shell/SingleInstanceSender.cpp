// A second start for the single-instance tests:
//   ordanix_single_instance_sender <name> [params...]
// Exit code 0: the first instance took the parameters; 1: it did not; 3: this process got the
// lock itself (there was no first instance).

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
    if (CreateSingleInstanceMutex(name))
        return 3;
    return ActivateOtherInstance(name, args) ? 0 : 1;
}
