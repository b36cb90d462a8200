#pragma once

// The files a command line or a second start names are imported one after the other: user
// semio archives (".OXSemios") into the library, sheet and page packages through the import
// chooser. Nothing arrives in the sheet list without the user seeing the chooser. A name the
// program cannot open (no such file, a folder, a named pipe, a file of another kind) is
// reported, naming the file and the reason, and so is a damaged package with what is wrong
// with it. Names that cannot be opened one after the other come in one message.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ISheetImportChooser;
class THandOverQueue;

struct TParamImportHooks
{
    std::function<void(const QString& fileName)> ImportUserSemiosFile;
    // The chooser the packages go through.
    std::function<ISheetImportChooser*()> Chooser;
    // Shows why a file was not opened or its import failed; unset: the failure is passed over.
    std::function<void(const QString& message)> ShowError;
};

class TParamImports : public QObject
{
public:
    // Imports whatever the queue holds each time files arrive in it; what it holds already is
    // imported from the event loop, once the caller has returned.
    TParamImports(THandOverQueue& queue, TParamImportHooks hooks, QObject* parent = nullptr);

    // While a hold lasts the files handed over wait in the queue: a login is open, and they
    // are for the user who logs in. Once the last hold ends they are imported from the event
    // loop, after the login's caller has listed the sheets for that user.
    class THold
    {
    public:
        explicit THold(TParamImports& imports);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TParamImports& FImports;
    };

    // One parameter of the program's own command line: queued (when it names a file) and
    // imported.
    void HandleParam(const QString& param);
    // Imports the queued files, oldest first.
    void ImportPending();

    // Why the program does not open the named file, for the user; empty for a sheet or page
    // package and a user semio archive (whose import may still fail). Control characters in
    // the name are escaped.
    [[nodiscard]] static QString WhyNotOpened(const QString& fileName);
    // How many of the files that cannot be opened one message names; the rest are counted.
    static constexpr qsizetype MaxNamedUnopened = 10;
    // A file the program does not open: its name, the reason (no such file, a folder, a
    // named pipe, another kind of file, or what is wrong with a damaged package).
    struct TUnopened
    {
        QString FileName;
        QString Reason;
        bool DamagedPackage = false;
    };
    [[nodiscard]] static std::optional<TUnopened> Unopened(const QString& fileName);
    // One message for the files: a single file's sentence (WhyNotOpened), or for several one
    // heading, then a line for each of the first MaxNamedUnopened ("name": reason.), then
    // "and N more.".
    [[nodiscard]] static QString UnopenedText(const QList<TUnopened>& files);

private:
    void ShowUnopened(const QList<TUnopened>& files);
    [[nodiscard]] static QString Sentence(const TUnopened& file);
    [[nodiscard]] static QString Line(const TUnopened& file);
    [[nodiscard]] static QString ShownName(const TUnopened& file);
    void ImportFile(const QString& fileName);

    THandOverQueue& FQueue;
    TParamImportHooks FHooks;
    bool FImporting = false;
    int FHolds = 0;
};
