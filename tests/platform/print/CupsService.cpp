/*
 * Finds the print service through the environment file of the test run and waits for the PDFs it
 * prints. ReadState parses that file anew at each call and feeds the other functions. An
 * initializer that runs before main passes the server's address on to libcups, and WaitForPdf
 * polls the folder that PdfFolder names.
 */
#include "tests/platform/print/CupsService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <cstdlib>

namespace cups {

namespace {

// What the start script wrote into the state folder of this test run.
QString StateFile()
{
    const QString state = qEnvironmentVariable("ORDANIX_TEST_STATE");
    return state.isEmpty() ? QString() : state + QStringLiteral("/cups/env");
}

QHash<QString, QString> ReadState()
{
    QHash<QString, QString> values;
    QFile file(StateFile());
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splits at the first equals sign, so a value may hold further ones; lines without a name
        // or without the sign are skipped.
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

// Runs before main: libcups reads CUPS_SERVER once, at its first use.
const bool ServerSet = [] {
    const QString server = ReadState().value(QStringLiteral("CUPS_SERVER"));
    if (!server.isEmpty() && qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qputenv("CUPS_SERVER", server.toLocal8Bit());
    return true;
}();

} // namespace

bool Running()
{
    return !ReadState().value(QStringLiteral("CUPS_SERVER")).isEmpty();
}

QString PdfFolder()
{
    return ReadState().value(QStringLiteral("CUPS_PDF_DIR"));
}

QString WaitForPdf(const QString& token)
{
    QElapsedTimer timer;
    timer.start();
    // The inner loop checks the same timer, so the minute covers both finding the file and its
    // growth.
    while (timer.elapsed() < 60000) {
        const QDir folder(PdfFolder());
        for (const QString& name : folder.entryList({ QStringLiteral("*.pdf") }, QDir::Files))
            if (name.contains(token)) {
                // cups-pdf writes the file in place; wait until its size stops changing.
                const QString path = folder.filePath(name);
                qint64 size = -1;
                while (timer.elapsed() < 60000) {
                    const qint64 now = QFileInfo(path).size();
                    // Size starts at -1, so at least two readings 300 ms apart are needed, and a
                    // file that is still empty never counts as finished.
                    if (now > 0 && now == size)
                        return path;
                    size = now;
                    QThread::msleep(300);
                }
                return path;
            }
        QThread::msleep(200);
    }
    return {};
}

} // namespace cups
