#include "source/app/UHandOverQueue.h"

#include "source/foundation/UDelphi.h"

#include <utility>

THandOverQueue::THandOverQueue(QObject* parent)
    : QObject(parent)
{ }

QString THandOverQueue::FileName(const QString& param)
{
    const QString name = Delphi::Trim(param);
    // Absolute paths begin with '/', so only '-' starts a switch here.
    return name.isEmpty() || name.startsWith(u'-') ? QString() : name;
}

bool THandOverQueue::HasRoomFor(const QStringList& params) const
{
    qsizetype files = FFiles.size();
    qsizetype chars = FChars;
    for (const QString& param : params) {
        const QString name = FileName(param);
        if (name.isEmpty())
            continue;
        ++files;
        chars += name.size();
        if (files > MaxQueuedFiles || chars > MaxQueuedChars)
            return false;
    }
    return true;
}

bool THandOverQueue::AddParam(const QString& param)
{
    return AddParams({ param });
}

bool THandOverQueue::AddParams(const QStringList& params)
{
    if (!HasRoomFor(params))
        return false;
    const qsizetype before = FFiles.size();
    for (const QString& param : params) {
        QString name = FileName(param);
        if (name.isEmpty())
            continue;
        FChars += name.size();
        FFiles.append(std::move(name));
    }
    if (FFiles.size() == before)
        return false;
    Q_EMIT FilesQueued();
    return true;
}

void THandOverQueue::RequestRestore()
{
    Q_EMIT RestoreRequested();
}

QStringList THandOverQueue::TakeFiles()
{
    FChars = 0;
    return std::exchange(FFiles, {});
}
