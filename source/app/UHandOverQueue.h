#pragma once

// What a second start hands to the running program: requests to bring the main window to the
// front, and the files of its command line. Files are never imported silently: they wait here
// until the import (with its chooser) takes them, in the order they arrived; names that turn
// out to be no file the program opens (missing, a folder, another kind) wait too, so that the
// import can tell the user why nothing opened.

#include <QObject>
#include <QStringList>

class THandOverQueue : public QObject
{
    Q_OBJECT
public:
    explicit THandOverQueue(QObject* parent = nullptr);

    // One parameter of a command line: trimmed; empty texts and switches (beginning with '-')
    // are dropped. True when the name was queued.
    bool AddParam(const QString& param);
    void RequestRestore();

    [[nodiscard]] const QStringList& PendingFiles() const { return FFiles; }
    // The queued files, oldest first; the queue is empty afterwards.
    [[nodiscard]] QStringList TakeFiles();

Q_SIGNALS:
    void RestoreRequested();
    void FilesQueued();

private:
    QStringList FFiles;
};
