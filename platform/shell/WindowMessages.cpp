/*
 * Hands out process-wide numbers for names from one registry, which a mutex guards for callers in
 * different threads. A name seen before finds its earlier entry and so gets the same number again.
 * A clipboard format's number is its position in a list that only grows, so the number also leads
 * back to the name.
 */
#include "platform/shell/WindowMessages.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

struct TRegistry
{
    QMutex Lock;
    QHash<QString, QEvent::Type> Messages;
    QStringList Formats;
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

} // namespace

QEvent::Type RegisterWindowMessage(const QString& name)
{
    TRegistry& r = Registry();
    // Lookup and insert stay under one lock, or two threads could reserve two types for one name.
    const QMutexLocker lock(&r.Lock);
    const auto found = r.Messages.constFind(name);
    if (found != r.Messages.cend())
        return *found;
    const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    r.Messages.insert(name, type);
    return type;
}

QEvent::Type FindWindowMessage(const QString& name)
{
    TRegistry& r = Registry();
    const QMutexLocker lock(&r.Lock);
    return r.Messages.value(name, QEvent::None);
}

int RegisterClipboardFormat(const QString& name)
{
    TRegistry& r = Registry();
    const QMutexLocker lock(&r.Lock);
    qsizetype index = r.Formats.indexOf(name);
    if (index < 0) {
        r.Formats.append(name);
        index = r.Formats.size() - 1;
    }
    // The first name gets 0xC000, the second 0xC001.
    return FirstClipboardFormat + int(index);
}

QString ClipboardFormatName(int format)
{
    TRegistry& r = Registry();
    const QMutexLocker lock(&r.Lock);
    const qsizetype index = format - FirstClipboardFormat;
    return index >= 0 && index < r.Formats.size() ? r.Formats.at(index) : QString();
}
