#pragma once

// The program's own clipboard and drag format for semios, and the drop target that reads it.
//
// Semios travel between the program's windows (semio browser, category list, sheet editors,
// semio creator, free pages) under the format "Ordanix_Semio". Its bytes are laid out like a
// Windows file-drop list whose strings are text lines instead of file names:
//
//   offset 0   uint32 LE  offset of the first string (20)
//   offset 4   int32  LE  drop point x (0)
//   offset 8   int32  LE  drop point y (0)
//   offset 12  uint32 LE  non-client flag (0)
//   offset 16  uint32 LE  wide-character flag (1)
//   offset 20  the strings, each UTF-16LE followed by one NUL character, then one more NUL.
//
// The first string is the header line "SenderName=SenderHandle=SheetID", every further string
// one item line "Nr<8>Name<8>Base64(UTF-8 ExtraInfo)<8>ExtraInfoEx".
//
// The sender handle identifies the sending list: a process-unique token (NewSemioSenderToken)
// rather than a window handle, so a receiver can tell a drag inside itself from one coming
// from another window.
//
// Drop targets accept the semio format, plain file lists (QMimeData::urls) and HTML text
// ("text/html"); the program only reads HTML, it never offers it.

#include "source/foundation/UGuoid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QMimeData;

// The MIME names under which the formats travel.
inline constexpr const char* SemioMimeType = "Ordanix_Semio";
inline constexpr const char* HtmlMimeType = "text/html";

// The sender names the windows put in the header.
inline constexpr const char* SemioSenderSheet = "TfrmSemioSheet";
inline constexpr const char* SemioSenderList = "TfrmSemioList";

using TSemioSenderHandle = std::uint64_t;

// A new sender token, never 0 and never repeated within the process.
[[nodiscard]] TSemioSenderHandle NewSemioSenderToken();

// ---- line routines --------------------------------------------------------------------------

// "Nr<8>Trim(Name)<8>Base64(UTF-8 of Trim(ExtraInfo))<8>ExtraInfoEx"; ExtraInfoEx is written
// untrimmed, the Base64 field is empty when there is no extra information.
void EncodeSemioDragItem(int Nr, const QString& Name, const QString& ExtraInfo,
    const QString& ExtraInfoEx, QString& Line);
// Splits at every character 8. The outputs are cleared first. Fewer than three fields give
// false. Nr is the first field as decimal (-1 when unreadable); the result is Nr != -1.
// The fourth field, when present, is ExtraInfoEx, trimmed.
[[nodiscard]] bool DecodeSemioDragItem(
    const QString& Line, int& Nr, QString& Name, QString& ExtraInfo, QString& ExtraInfoEx);

// "Trim(SenderName)=SenderHandle=Trim(SheetID)".
void EncodeSemioDragHeader(const QString& SenderName, TSemioSenderHandle SenderHandle,
    const TGuoidString& SheetID, QString& Line);
// Exactly three '='-separated fields; true when the handle is not 0 and the name not empty.
[[nodiscard]] bool DecodeSemioDragHeader(const QString& Line, QString& SenderName,
    TSemioSenderHandle& SenderHandle, TGuoidString& SheetID);

// ---- the byte form --------------------------------------------------------------------------

// The drop-list block holding the given strings.
[[nodiscard]] QByteArray EncodeSemioDropList(const QStringList& Strings);
// The strings of a drop-list block. A block that is too short, whose first-string offset lies
// outside it, or whose strings are not terminated gives what could be read up to that point
// (nothing for a broken header). A block without the wide flag holds Windows-1252 strings.
[[nodiscard]] QStringList DecodeSemioDropList(const QByteArray& Block);

// ---- data formats ---------------------------------------------------------------------------

// The semio data of one drag or clipboard transfer.
class TSemioDataFormat
{
public:
    TSemioDataFormat() { Clear(); }

    QStringList Semios; // item lines
    TGuoidString SemioSheetID; // the sheet the items come from, EmptyGuoid when none
    TSemioSenderHandle SenderHandle = 0;
    QString SenderName;

    // No lines, the empty identifier, handle 0, empty name.
    void Clear();
    // Reads the block: the first string must be a valid header, only then the further strings
    // are taken as item lines. True when there is at least one item line.
    bool Assign(const QByteArray& Block);
    // The block: header line, then every item line.
    [[nodiscard]] QByteArray AssignTo() const;
    // Puts the block into the mime data under SemioMimeType.
    void AssignTo(QMimeData& Data) const;
    [[nodiscard]] bool HasData() const { return !Semios.isEmpty(); }
    [[nodiscard]] bool NeedsData() const { return Semios.isEmpty(); }
};

// The HTML text of a drop.
class THTMLDataFormat
{
public:
    QString HTML;
    void Clear() { HTML.clear(); }
    // Takes the "text/html" data of the mime data; true when it is not empty.
    bool Assign(const QMimeData& Data);
    [[nodiscard]] bool HasData() const { return !HTML.isEmpty(); }
    [[nodiscard]] bool NeedsData() const { return HTML.isEmpty(); }
};

// What a drop or a paste carries: semio lines, local files and HTML, read from the mime data
// of the drop event or the clipboard. Receivers decide which of them they use.
class TDropSemioTarget
{
public:
    // Clears every format, then reads each one present in the data. True when any has data.
    bool ReadMimeData(const QMimeData* Data);

    [[nodiscard]] const QStringList& Semios() const { return FSemioFormat.Semios; }
    [[nodiscard]] const QStringList& Files() const { return FFiles; }
    [[nodiscard]] const QString& SenderName() const { return FSemioFormat.SenderName; }
    [[nodiscard]] TSemioSenderHandle SenderHandle() const { return FSemioFormat.SenderHandle; }
    [[nodiscard]] const TGuoidString& SemioSheetID() const { return FSemioFormat.SemioSheetID; }
    [[nodiscard]] const QString& HTML() const { return FHTMLFormat.HTML; }

private:
    TSemioDataFormat FSemioFormat;
    QStringList FFiles;
    THTMLDataFormat FHTMLFormat;
};

// True when the mime data offers one of the formats a semio drop target reads.
[[nodiscard]] bool CanDropSemioData(const QMimeData* Data);
