#pragma once

// What a second start hands to the running program: requests to bring the main window to the
// front, and the files of its command line. Files are never imported silently: they wait here
// until the import (with its chooser) takes them, in the order they arrived.

#include <QObject>
#include <QStringList>

#include <functional>

class THandOverQueue : public QObject
{
    Q_OBJECT
public:
    explicit THandOverQueue(QObject* parent = nullptr);

    // One parameter of a command line: trimmed; empty texts, switches (beginning with '-') and
    // names of files that do not exist are dropped. True when the file was queued.
    bool AddParam(const QString& param);
    void RequestRestore();

    [[nodiscard]] const QStringList& PendingFiles() const { return FFiles; }
    // The queued files, oldest first; the queue is empty afterwards.
    [[nodiscard]] QStringList TakeFiles();

    // Whether a file exists (tests replace it).
    std::function<bool(const QString&)> FileExists;

Q_SIGNALS:
    void RestoreRequested();
    void FilesQueued();

private:
    QStringList FFiles;
};
