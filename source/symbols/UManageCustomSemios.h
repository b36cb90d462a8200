#pragma once

// What the custom semio manager does besides showing its window: the exchange file that moves
// custom semios between databases (".oxsemio"), the delete right over a selection, and the
// import of an exchange file into this database with conflicts decided by the caller.
//
// The exchange file is an INI file: section "_global_" holds "Count", and one section
// "_SemioInfo_<i>" per semio holds its name, categories, page and picture (six-bit text),
// owner, identifier, hash, version and both dates (days since 30 December 1899 with "." as
// decimal separator). It is written as UTF-8 with a byte-order mark, so names in every script
// survive the trip.

#include "source/foundation/UGuoid.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCustomSemio;
class TCustomSemios;
class TDB_Storage;
class TSyncRecord;

inline constexpr char CustomSemioFileExtension[] = ".oxsemio";

// Writes the semios (their blobs are read first) to the file, replacing it. Raises EFileError
// when the file cannot be written.
void WriteCustomSemioFile(const QString& fileName, const std::vector<TCustomSemio*>& semios);

// Reads the semios of an exchange file. Sections that are damaged (no page, no picture,
// unreadable six-bit text) are passed over one by one. Raises EFileError when the file cannot
// be read at all.
[[nodiscard]] std::vector<std::unique_ptr<TCustomSemio>> ReadCustomSemioFile(
    const QString& fileName);

// May these semios be deleted by this user? At least one semio, and either the administrator
// or the owner of every one of them.
[[nodiscard]] bool CanDeleteCustomSemios(
    const std::vector<const TCustomSemio*>& semios, const TGuoidString& userId, bool administrator);

// The record of a custom semio as the synchronisation's conflict dialog shows it.
[[nodiscard]] std::unique_ptr<TSyncRecord> CustomSemioSyncRecord(TCustomSemio& semio);

// Decides a conflict between an existing semio (first) and an imported one (second); the
// answer is a TSyncDecision: sdKeepDestination takes the import, anything else keeps what
// exists.
using TCustomSemioConflict
    = std::function<int(const TSyncRecord& existing, const TSyncRecord& imported)>;

struct TCustomSemioImportResult
{
    int Stored = 0;
    // The error that ended the import early (a database error); empty when it ran through.
    QString Error;
    // The user cancelled a question while storing: the import ended there.
    bool Cancelled = false;
};

// Imports semios read from an exchange file, in file order, into the list and the database:
// a semio whose page equals the existing one of the same identifier is passed over; another
// existing one is overwritten only when decide takes the import; a new one is added. An owner
// who is not one of userIds becomes loggedInUser. Semios stored before an error stay stored.
[[nodiscard]] TCustomSemioImportResult ImportCustomSemios(
    std::vector<std::unique_ptr<TCustomSemio>> semios, TDB_Storage& storage, TCustomSemios& list,
    const std::vector<TGuoidString>& userIds, const TGuoidString& loggedInUser,
    const TCustomSemioConflict& decide);
