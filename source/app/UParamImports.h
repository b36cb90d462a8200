#pragma once

// The files a command line or a second start names are imported one after the other: user
// semio archives (".OXSemios") into the library, everything else as a sheet package through
// the import chooser. Nothing arrives in the sheet list without the user seeing the chooser;
// a file that is no package is passed over, a damaged one reported.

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
    // Shows a failed import; unset: the failure is passed over.
    std::function<void(const QString& message)> ShowError;
};

class TParamImports : public QObject
{
public:
    // Imports whatever the queue holds each time files arrive in it.
    TParamImports(THandOverQueue& queue, TParamImportHooks hooks, QObject* parent = nullptr);

    // One parameter of the program's own command line: queued (when it names a file) and
    // imported.
    void HandleParam(const QString& param);
    // Imports the queued files, oldest first.
    void ImportPending();

private:
    void ImportFile(const QString& fileName);

    THandOverQueue& FQueue;
    TParamImportHooks FHooks;
    bool FImporting = false;
};
