#pragma once

// The abstract base of the two kinds of printable sheet (the semiosheet and the free-layout
// semio page) and the non-owning list of sheets, with the ink-saving set, the insert and
// fill-order enumeration and the ';'-separated tag text.
//
// A sheet shown in the sheet list is usually only partly loaded (title, tags, dates, owner);
// the first read of any other property loads the rest through CheckFullLoad. Setters change
// only on a real difference and mark the sheet changed, which repaints the sheet list unless
// an update (BeginUpdate/EndUpdate) is in progress.
//
// The services a sheet needs from the rest of the program (the sheet store, the sheet list's
// repaint, reopening a sheet, the logon-user check and the package writer for file-kept
// sheets) are reached through SheetServices(), which the program fills at start-up; tests fill
// it with real parts of their own.

#include "platform/print/PaperTypes.h"
#include "source/foundation/UDBObject.h"
#include "source/foundation/UGuoid.h"
#include "source/symbols/ISemioListSheet.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

// The longest title the sheet tables store: every box that edits a sheet title holds no more,
// so that what the user typed is what is kept.
inline constexpr int SheetTitleMaxLength = 80;
// The title with a suffix (" - (Copy)") that still fits SheetTitleMaxLength: the title is
// shortened, the suffix kept.
[[nodiscard]] QString SheetTitleWithSuffix(const QString& title, const QString& suffix);

class TPageDocument;
class TSheetBase;

enum TSaveInk
{
    siBlackWhiteNegative,
    siGreyscale
};

// A set of TSaveInk.
class TSaveInks
{
public:
    constexpr TSaveInks() = default;
    constexpr TSaveInks(std::initializer_list<TSaveInk> inks)
    {
        for (TSaveInk i : inks)
            FBits |= 1u << unsigned(i);
    }
    [[nodiscard]] constexpr bool Contains(TSaveInk i) const { return (FBits >> unsigned(i)) & 1u; }
    constexpr void Include(TSaveInk i) { FBits |= 1u << unsigned(i); }
    constexpr void Exclude(TSaveInk i) { FBits &= ~(1u << unsigned(i)); }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    friend constexpr bool operator==(TSaveInks, TSaveInks) = default;

private:
    unsigned FBits = 0;
};

// "BlackWhiteNegative", "Greyscale", both joined by ',', or "" for the empty set.
[[nodiscard]] QString SaveInksToStr(TSaveInks inks);
// Pieces between ','; a piece naming neither member adds siBlackWhiteNegative.
[[nodiscard]] TSaveInks StrToSaveInks(const QString& text);

// How new semios enter a sheet, and the order in which template slots are filled. Stored by
// ordinal (0 to 9).
enum TInsertAction
{
    iaInsert,
    iaOverwrite,
    iaFillTopLeft,
    iaFillTopRight,
    iaFillBottomLeft,
    iaFillBottomRight,
    iaFillLeftTop,
    iaFillLeftBottom,
    iaFillRightTop,
    iaFillRightBottom
};
inline constexpr int InsertActionMax = iaFillRightBottom;
// "iaInsert" ... "iaFillRightBottom".
[[nodiscard]] QString InsertActionName(TInsertAction action);

// The tags of a tag text; an empty or blank text gives one empty tag.
[[nodiscard]] QStringList SplitTags(const QString& text);
// Replaces the empty tag by the translated "<no tag>" (toDisplay) or back, in place.
void ConvertNoTagText(QString& tags, bool toDisplay);

// An open editor window of a sheet, as the sheet sees it. Not owned by the sheet.
class ISheetForm
{
public:
    virtual ~ISheetForm() = default;
    // Closes the window (later, through the event loop); the window clears the sheet's Form.
    virtual void CloseForm() = 0;
    // Forgets the sheet (it is being destroyed).
    virtual void DetachSheet() = 0;
};

// The store's writes kept together (see ISheetStore::BeginWrites): Commit stores them all;
// destroyed without Commit, none of them stays stored.
class ISheetStoreWrites
{
public:
    virtual ~ISheetStoreWrites() = default;
    virtual void Commit() = 0;
};

// Where full sheet records are kept: the database, or anything else that can hold them.
class ISheetStore
{
public:
    virtual ~ISheetStore() = default;
    // Keeps the following Add and Update calls together until the result's Commit; nullptr
    // when the store writes each at once.
    [[nodiscard]] virtual std::unique_ptr<ISheetStoreWrites> BeginWrites() { return nullptr; }
    // Loads the stored text (and pictures) into the sheet; nothing for a sheet whose Version
    // is below 0. Raises when the record is gone or was changed by someone else while the
    // sheet holds unsaved changes.
    virtual void LoadFull(TSheetBase& sheet) = 0;
    // Stores a new record (Version becomes 0).
    virtual bool Add(TSheetBase& sheet) = 0;
    // Stores over the record of the sheet's Version (Version goes up by one).
    virtual bool Update(TSheetBase& sheet) = 0;
};

// An answer of a Yes/No/Cancel question.
enum class TAskAnswer
{
    Yes,
    No,
    Cancel
};

struct TSheetServices
{
    // The program's sheet store; nullptr until the database is open.
    ISheetStore* Store = nullptr;
    // Repaints the main window's sheet list.
    std::function<void()> RepaintSheetList;
    // Opens the sheet again once the current message is handled.
    std::function<void(TSheetBase&)> PostOpenSheet;
    // The logged-in user's id and whether that user is the administrator.
    std::function<TGuoidString()> LoggedinUserID;
    std::function<bool()> IsLoggedinUserAdministrator;
    // Whether the current logon may save a sheet stamped with that logon name. Unset: only
    // an empty name or the current logon name (any case).
    std::function<bool(const QString&)> AllowWindowsLoginUser;
    // The bytes of a sheet package holding the sheet; empty when the package holds no sheet.
    std::function<QByteArray(TSheetBase&)> PackSheet;

    // ---- windows and questions the UI installs ---------------------------------------------
    // Shows the print-preview window for the sheet, modally; the window renders the sheet
    // with DoReprint and keeps the printer settings' orientation up to date. Unset: nothing.
    std::function<void(TSheetBase&)> ShowPrintPreview;
    // The preview window's save dialogs, hidden window: a picture of the first page, or PDF.
    std::function<void(TSheetBase&)> SaveSheetAsFile;
    std::function<void(TSheetBase&)> SaveSheetAsPDF;
    // Asks a Yes/No/Cancel question; unset: Cancel.
    std::function<TAskAnswer(const QString& question)> AskYesNoCancel;
    // Whether the current user may keep sheets in the database; unset: yes.
    std::function<bool()> AllowDatabaseSave;
    // The current Windows-style logon name stamped on copies; unset: empty.
    std::function<QString()> SearchWindowsLoginUser;
    // The main controller: reload a sheet or close its editor once the current message is
    // handled; the sheet list: add a sheet (which the list then owns) and select one.
    std::function<void(TSheetBase&)> PostReloadSheet;
    std::function<void(TSheetBase&)> PostCloseSheet;
    std::function<void(std::unique_ptr<TSheetBase>)> AddSheet;
    std::function<void(const TGuoidString&)> SelectSheet;
    // The sheets the sheet list holds now; unset: none.
    std::function<QList<TSheetBase*>()> ListedSheets;
};

[[nodiscard]] TSheetServices& SheetServices();

// Whether two file names name the same file (also through another spelling of its path or a
// link).
[[nodiscard]] bool IsSameFile(const QString& a, const QString& b);
// The sheet of sheets, other than except, that is kept in the file; nullptr when none is. A
// file is kept by one sheet at a time: a second sheet saved there would write over the first.
[[nodiscard]] TSheetBase* SheetKeptIn(
    const QList<TSheetBase*>& sheets, const QString& fileName, const TSheetBase* except = nullptr);

// The sheet store reached by CheckFullLoad without an argument; raises when none is set.
[[nodiscard]] ISheetStore& GetSheetStore();

class TSheetBase : public TDBOwnedObject, public ISemioListSheet
{
public:
    TSheetBase();
    ~TSheetBase() override;
    TSheetBase(const TSheetBase&) = delete;
    TSheetBase& operator=(const TSheetBase&) = delete;

    // ---- answered without loading ---------------------------------------------------------
    [[nodiscard]] const QString& Title() const override { return FTitle; }
    // Trimmed; an empty result becomes " ". Marks changed. Titles are stored with at most
    // SheetTitleMaxLength characters.
    void SetTitle(const QString& value);
    // True while unsaved or never stored.
    [[nodiscard]] bool Changed() const { return FChanged || Version() == DBVersionNew; }
    void SetChanged(bool value) override;
    [[nodiscard]] ISheetForm* Form() const { return FForm; }
    void SetForm(ISheetForm* form) { FForm = form; }
    [[nodiscard]] bool FullLoad() const { return FFullLoad; }
    void SetFullLoad(bool value) { FFullLoad = value; }
    [[nodiscard]] const QString& WindowsLoginUser() const { return FWindowsLoginUser; }
    // The first 80 characters; does not mark changed.
    void SetWindowsLoginUser(const QString& value);
    [[nodiscard]] const QString& Tags() const { return FTags; }
    // The first 120 characters. Marks changed.
    void SetTags(const QString& value);
    [[nodiscard]] const QString& FileSystemLocation() const { return FFileSystemLocation; }
    void SetFileSystemLocation(const QString& value) { FFileSystemLocation = value; }

    // ---- loading the full record first -----------------------------------------------------
    [[nodiscard]] virtual TPrinterOrientation GetOrientation();
    virtual void SetOrientation(TPrinterOrientation value);
    [[nodiscard]] virtual QString GetCustomCopyright();
    virtual void SetCustomCopyright(const QString& value);
    [[nodiscard]] TSaveInks SaveInks();
    void SetSaveInks(TSaveInks value);
    // Stores the set without marking the sheet changed.
    void SilentSetSaveInks(TSaveInks value);
    [[nodiscard]] QString OXWTags();
    void SetOXWTags(const QString& value);
    [[nodiscard]] QString OXWDescription();
    void SetOXWDescription(const QString& value);
    [[nodiscard]] int OXWUploadDate();
    void SetOXWUploadDate(int value);
    // The small preview picture (a null image when there is none).
    [[nodiscard]] const QImage& PreviewPng();
    void SetPreviewPng(const QImage& image);

    // ---- operations ----------------------------------------------------------------------
    virtual void DoChanged();
    virtual void ReInitializeSemios() = 0;
    // Loads the full record through the program's sheet store, or the given one (a record never
    // stored, or kept in a file, has nothing more to load).
    virtual void CheckFullLoad();
    virtual void CheckFullLoad(ISheetStore& store);
    virtual void Save(bool blnIgnoreOwner) = 0;
    virtual void Reload();
    virtual void ResetFullLoad() { FFullLoad = false; }
    virtual void DoFavouritesAdd() = 0;
    void AddSemio(int nr, const QString& strName, const QString& strExtraInfo,
        const QString& strExtraInfoEx, bool bAtEnd, bool bDoShow) override = 0;
    void ShowForm() override = 0;
    // ---- output ------------------------------------------------------------------------
    // Renders all pages into the document (forPreview: the first page only, quick pictures).
    // A sheet kind without output renders nothing.
    virtual void Print(TPageDocument& preview, bool forPreview);
    // The preview window's reprint: clears the document and renders all pages again.
    virtual void DoReprint(TPageDocument& preview);
    // Writes all pages as a PDF file on the paper of the printer settings and the sheet's
    // orientation; no window is needed. Raises EFileError when the file cannot be written.
    virtual void CreatePDF(const QString& strFileName);
    // Sets the document to the paper and orientation the sheet's print starts from: the
    // printer settings' paper and the sheet's orientation (a layout template may then put the
    // sheet on paper of its own). The print, its preview and a page made from the sheet all
    // start from them. A kind with paper of its own (a page) sets that instead; the printer
    // settings are only read, never changed.
    virtual void SetPrintPaper(TPageDocument& document);
    // The page document CreatePDF writes: the printer settings' paper, the sheet's
    // orientation, titled "Ordanix - " and the title, all pages rendered.
    [[nodiscard]] std::unique_ptr<TPageDocument> CreatePrintDocument(bool forPreview);
    // Through the UI's preview window (SheetServices); the sheet takes over the orientation
    // chosen there.
    virtual void PrintPreview();
    virtual void SaveSheetAsFile();
    virtual void SaveSheetAsPDF();
    // Rebuilds PreviewPng: page 1 in 200 x 280 pixels (280 x 200 in landscape) on white.
    virtual void CreatePreviewBitmap();

    // The sheet's text form: a list of key=value lines.
    virtual void SaveToStrings(QStringList& slStrings) = 0;
    // The same lines as one text, each line ended by CRLF. By default SaveToStrings joined.
    virtual void SaveToText(QString& text);
    virtual void LoadFromStrings(const QStringList& slStrings) = 0;
    // The same from views of the lines (the byte form reads them so, without copying each);
    // by default they are copied into a list for LoadFromStrings.
    virtual void LoadFromLines(std::span<const QStringView> lines);

    // The byte form of the text: UTF-16LE with byte-order mark, CRLF line ends.
    void SaveToStream(QIODevice& stream);
    [[nodiscard]] QByteArray SaveToBytes();
    // Reads text with a UTF-8 or UTF-16 byte-order mark, or Windows-1252 without one, from the
    // stream's position to its end.
    void LoadFromStream(QIODevice& stream);
    void LoadFromBytes(const QByteArray& bytes);

    // Never stored, ignoring the owner, administrator, or the owner's own sheet with a logon
    // name the current logon may save.
    [[nodiscard]] bool IsAllowedToSave(bool blnIgnoreOwner) const;
    // Keeps the sheet in the package file at FileSystemLocation. The previous file is kept as
    // the ".bak" file; the new file replaces the old one only once it is completely written.
    bool SaveToFileLocation();
    [[noreturn]] void RaiseEmptyFileSystemLocationException() const;

    void BeginUpdate() { ++FUpdated; }
    void EndUpdate()
    {
        if (FUpdated > 0)
            --FUpdated;
    }
    [[nodiscard]] bool IsUpdating() const { return FUpdated > 0; }

protected:
    // The record fields, then the sheet fields into another sheet (no notification).
    void AssignTo(TPersistent& dest) const override;
    // The title as a stored text gives it: trimmed, and an empty one stays empty (the title of
    // a sheet never named), so that it is written back as it was read.
    void SetStoredTitle(const QString& value);

private:
    bool FFullLoad = false;
    ISheetForm* FForm = nullptr;
    QString FTitle;
    bool FChanged = false;
    QImage FPreviewPng;
    QString FWindowsLoginUser;
    int FUpdated = 0;
    QString FCustomCopyright;
    TPrinterOrientation FOrientation = poPortrait;
    TSaveInks FSaveInks;
    QString FTags;
    QString FFileSystemLocation;
    QString FOXWTags;
    QString FOXWDescription;
    int FOXWUploadDate = 0;
};

// Stores a sheet a command made in full (a converted or generated page) as a new record of the
// owner, with its list preview drawn: at once with database saving; a file-kept sheet has no
// file yet and stays changed until the user saves it.
void StoreNewSheet(
    TSheetBase& sheet, const TGuoidString& owner, const QString& windowsLoginUser, bool database);

// Saves many sheets as one write of the program's sheet store: Write loads, changes and saves
// a sheet (its owner's check waived), Commit stores them all. Ended without Commit (a save
// failed), the store keeps none of them and every written sheet gets back its version, owner,
// logon name, tags, modify date and changed flag. Without a store that keeps writes together
// (or without any store) each sheet is saved at once, as Save does.
class TSheetWriteBatch
{
public:
    TSheetWriteBatch();
    ~TSheetWriteBatch();
    TSheetWriteBatch(const TSheetWriteBatch&) = delete;
    TSheetWriteBatch& operator=(const TSheetWriteBatch&) = delete;

    void Write(TSheetBase& sheet, const std::function<void(TSheetBase&)>& change);
    void Commit();

private:
    struct TBefore
    {
        TSheetBase* Sheet = nullptr;
        int Version = 0;
        bool Changed = false;
        TGuoidString Owner;
        QString WindowsLoginUser;
        QString Tags;
        TDateTime ModifyDate = 0;
    };

    std::unique_ptr<ISheetStoreWrites> FWrites;
    std::vector<TBefore> FBefore;
    bool FCommitted = false;
};

// Sheets in list order; the list does not own them.
class TSheetList : public QList<TSheetBase*>
{
public:
    // Every distinct tag of the listed sheets in first-seen order (the empty tag included).
    void GetTags(QStringList& aTags) const;
    // The titles joined by ", ".
    [[nodiscard]] QString GetTitles() const;
    // Removes every entry whose class is exactly that of the given type.
    template <typename T> void RemoveClass()
    {
        removeIf([](TSheetBase* s) { return s && typeid(*s) == typeid(T); });
    }
};
