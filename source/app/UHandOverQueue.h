#pragma once

// What a second start hands to the running program: requests to bring the main window to the
// front, and the files of its command line. Files are never imported silently: they wait here
// until the import (with its chooser) takes them, in the order they arrived; names that turn
// out to be no file the program opens (missing, a folder, another kind) wait too, so that the
// import can tell the user why nothing opened. The queue holds at most MaxQueuedFiles names
// and MaxQueuedChars characters: a second start beyond that is refused and told.

#include <QObject>
#include <QStringList>

class THandOverQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxQueuedFiles = 20000;
    static constexpr qsizetype MaxQueuedChars = 4 * 1024 * 1024;

    explicit THandOverQueue(QObject* parent = nullptr);

    // One parameter of a command line: trimmed; empty texts and switches (beginning with '-')
    // are dropped. True when the name was queued; false also when the queue is full.
    bool AddParam(const QString& param);
    // A command line's parameters as one: queued together (FilesQueued comes once) when there
    // is room for all of them, else none is. False when none was queued.
    bool AddParams(const QStringList& params);
    // Whether AddParams would take all of params.
    [[nodiscard]] bool HasRoomFor(const QStringList& params) const;
    void RequestRestore();

    [[nodiscard]] const QStringList& PendingFiles() const { return FFiles; }
    // The queued files, oldest first; the queue is empty afterwards.
    [[nodiscard]] QStringList TakeFiles();

Q_SIGNALS:
    void RestoreRequested();
    void FilesQueued();

private:
    // The name a parameter stands for; empty for none.
    [[nodiscard]] static QString FileName(const QString& param);

    QStringList FFiles;
    qsizetype FChars = 0;
};
