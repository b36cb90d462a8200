#pragma once

// The files a command line or a second start names are imported one after the other: user
// semio archives (".OXSemios") into the library, sheet and page packages through the import
// chooser. Nothing arrives in the sheet list without the user seeing the chooser. A name the
// program cannot open (no such file, a folder, a file of another kind) is reported, naming the
// file and the reason, and so is a damaged package. Names that cannot be opened one after the
// other come in one message.

#include <QObject>
#include <QString>

#include <functional>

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
    // One message for the reasons (WhyNotOpened) of several files: the first MaxNamedUnopened,
    // then "and N more.".
    [[nodiscard]] static QString UnopenedText(const QStringList& reasons);

private:
    void ShowUnopened(const QStringList& reasons);
    void ImportFile(const QString& fileName);

    THandOverQueue& FQueue;
    TParamImportHooks FHooks;
    bool FImporting = false;
};
