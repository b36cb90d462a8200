#include "source/app/UHandOverQueue.h"

#include "source/foundation/UDelphi.h"

#include <utility>

THandOverQueue::THandOverQueue(QObject* parent)
    : QObject(parent)
{ }

bool THandOverQueue::AddParam(const QString& param)
{
    const QString name = Delphi::Trim(param);
    // Absolute paths begin with '/', so only '-' starts a switch here.
    if (name.isEmpty() || name.startsWith(u'-'))
        return false;
    FFiles.append(name);
    Q_EMIT FilesQueued();
    return true;
}

void THandOverQueue::RequestRestore()
{
    Q_EMIT RestoreRequested();
}

QStringList THandOverQueue::TakeFiles()
{
    return std::exchange(FFiles, {});
}
