#pragma once

// The free-layout semio page: a sheet whose content is a set of drawing objects placed freely
// on a paper-sized workspace, kept as one stream in the drawing-object store format (PageMem),
// with the page rendered as a PNG picture (PrintPNG) for printing, export and the sheet list's
// preview. A page whose TemplateVersion is not 0 is a layout template: a semiosheet's items
// are poured into its empty slots (USemioPageHelper.h).
//
// The page travels (database, synchronisation, packages, undo) as its text form, key=value
// lines in a fixed order ending with "PAGEREADY=TRUE":
//
//     PageTitle=...            CustomCopyright=...     TemplateVersion=0
//     Orientation=0            PaperType=8             Tags=...
//     OXWTags=...              OXWDescription=<base64> OXWUploadDate=0
//     ID=<22 characters>       USERID=<22 characters>
//     PageInfo=<PageMem through the six-bit codec>
//     PrintPNG=<the PNG file through the six-bit codec>   (only with the picture)
//     PAGEREADY=TRUE
//
// Reading takes a line by the first key it begins with (case counts), ignores other lines and
// stops at the end marker. One-line values never carry line breaks (they become blanks when
// written); a paper type outside the paper table is read as A4 and reported in ReadWarnings().
//
// While the page's editor (the creator window) is open it holds the live objects: everything
// that reads the page's content (save, copy, text form, print, preview, snapshots) first has
// the editor write itself into the page. The editor is reached through ISemioPageEditor and
// made through SemioPageServices().CreateEditor, which the creator window installs.

#include "source/foundation/USnapshot.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/USheetList.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TSemioPage;

// The page's editor window (the creator window) as the page sees it. Not owned by the page:
// the window clears the page's Form when it closes.
class ISemioPageEditor : public ISheetForm
{
public:
    // Writes the window's objects, title, orientation, paper type and template version into
    // the page; with the rendered picture when includePreview.
    virtual void SaveToPage(TSemioPage& page, bool includePreview) = 0;
    // Shows the page's objects (after the window opened, and after an undo step).
    virtual void LoadFromPage(TSemioPage& page) = 0;
    [[nodiscard]] virtual QString GetCustomCopyright() const = 0;
    virtual void SetCustomCopyright(const QString& text) = 0;
    // The page's title or Changed flag moved.
    virtual void SetCaption() = 0;
    // Renders the semio objects again.
    virtual void ReInitializeSemios() = 0;
    // Adds a semio or sheet item as a semio object: into the empty slot the insert action
    // picks, or at the next place of the flow.
    virtual void AddSemio(int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx, const TGuoidString& sheetId)
        = 0;
    // The paper of the window (the print preview hands the printer's choice back).
    virtual void SetPaperType(TPaperType value) = 0;
    virtual void SetPrinterOrientation(TPrinterOrientation value) = 0;
    // Shows the window and starts its undo history.
    virtual void ShowAndStart() = 0;
    // Makes it the active child window.
    virtual void Activate() = 0;
};

struct TSemioPageServices
{
    // Makes the editor window of a page (a child of the main window); nullptr: none.
    std::function<ISemioPageEditor*(TSemioPage&)> CreateEditor;
    // The save dialog of "Save As Graphic File...": the chosen file, empty when cancelled.
    std::function<QString(const QString& proposedFileName)> ChoosePictureFile;
};
[[nodiscard]] TSemioPageServices& SemioPageServices();

// The paper type a page takes when it names none or one outside the paper table.
inline constexpr int SemioPageDefaultPaperType = pA4;

class TSemioPage : public TSheetBase, public IStoredSemioPage
{
public:
    // Paper A4, template version 0, no objects and no picture.
    TSemioPage();
    // Frees an open editor window.
    ~TSemioPage() override;

    [[nodiscard]] QString GetTableName() const override; // "SEMIOPAGES_"

    // ---- the stored view (IStoredSemioPage) -----------------------------------------------
    TSheetBase& Sheet() override { return *this; }
    // Known without loading the full record (the sheet list reads them).
    [[nodiscard]] TPrinterOrientation StoredOrientation() const override { return FOrientation; }
    void SetStoredOrientation(TPrinterOrientation value) override { SetOrientation(value); }
    [[nodiscard]] int PaperType() const override { return FPaperType; }
    // A value outside the paper table becomes A4 and is noted in ReadWarnings(); a change
    // marks the page changed.
    void SetPaperType(int value) override;
    [[nodiscard]] int TemplateVersion() const override { return FTemplateVersion; }
    void SetTemplateVersion(int value) override; // a change marks the page changed
    // The drawing objects in the store format (read after loading the full record). Setting
    // replaces them and does not mark the page changed.
    [[nodiscard]] QByteArray PageMem() override;
    void SetPageMem(const QByteArray& value) override;
    // The drawing as the page holds it: with Blocks, Text is in an undo step's form, its
    // reference lines "  *<n>" standing for the n-th of Blocks (ExpandPictureReferences);
    // without, it is in the store format. PageMem writes the blocks in when it is first read.
    // Setting it does not mark the page changed.
    struct THeldDrawing
    {
        QByteArray Text;
        std::vector<QByteArray> Blocks;
    };
    [[nodiscard]] THeldDrawing HeldDrawing() const { return { FPageMem, FPageMemBlocks }; }
    void SetHeldDrawing(THeldDrawing drawing);
    // The rendered page; a null picture when there is none.
    [[nodiscard]] QImage PrintPNG() override;
    // The kept file when it is a PNG file (else PrintPNG encoded, empty without a picture).
    [[nodiscard]] QByteArray PrintPNGFile() override;
    void SetPrintPNG(const QImage& value) override;
    // The same as the bytes of a PNG file (what is stored and written); empty when none.
    [[nodiscard]] QByteArray PrintPNGData();
    void SetPrintPNGData(const QByteArray& png);
    // The same with the picture it holds, when the caller has it already: the picture is not
    // read back from the bytes until the page's preview was made from it (a page just made).
    void SetPrintPNGData(const QByteArray& png, const QImage& picture);

    // ---- sheet properties ------------------------------------------------------------------
    [[nodiscard]] TPrinterOrientation GetOrientation() override { return FOrientation; }
    void SetOrientation(TPrinterOrientation value) override; // a change marks the page changed
    // Taken from (and given to) the open editor first.
    [[nodiscard]] QString GetCustomCopyright() override;
    void SetCustomCopyright(const QString& value) override;
    // Set by the new-page command: the editor offers the initial layout when it opens.
    [[nodiscard]] bool RequestInitialLayout() const { return FRequestInitialLayout; }
    void SetRequestInitialLayout(bool value) { FRequestInitialLayout = value; }
    // What the last read of the text form or the store corrected (paper types outside the
    // table); empty when nothing.
    [[nodiscard]] const QStringList& ReadWarnings() const { return FReadWarnings; }

    // ---- the editor ------------------------------------------------------------------------
    [[nodiscard]] ISemioPageEditor* Editor() const;
    // Has the open editor write its objects into the page (with the picture when asked).
    // Nothing without an editor, or while an EditorFlushed guard is alive.
    void FlushEditor(bool includePreview);
    // Opens the editor (one per page) and activates it.
    void ShowForm() override;
    void DoChanged() override;
    void ReInitializeSemios() override;
    // Through the editor, which opens first; the at-end and show flags do not apply to pages.
    void AddSemio(int nr, const QString& strName, const QString& strExtraInfo,
        const QString& strExtraInfoEx, bool bAtEnd, bool bDoShow) override;

    // ---- loading and saving ----------------------------------------------------------------
    // Stores the page: a new record, or over the stored one when the user may; another user's
    // page is kept as a copy after asking (Cancel: EAbort, No: the page is reloaded and stays
    // changed). Without database saving the page goes to its package file, or a copy does when
    // it came from the database. A page not fully loaded raises Exception.
    void Save(bool blnIgnoreOwner) override;
    // The text form; with the picture unless includePreview is false.
    void SaveToStrings(QStringList& slStrings) override { SaveToStrings(slStrings, true); }
    void SaveToStrings(QStringList& slStrings, bool includePreview);
    void LoadFromStrings(const QStringList& slStrings) override
    {
        LoadFromStrings(slStrings, true);
    }
    void LoadFromStrings(const QStringList& slStrings, bool includePreview);

    // ---- output ------------------------------------------------------------------------------
    // The picture centred on one page of the document, shrunk to fit (never enlarged).
    void Print(TPageDocument& preview, bool forPreview) override;
    // Prints again on the document's paper: what the user chose in the preview's page setup
    // becomes the page's paper and orientation.
    void DoReprint(TPageDocument& preview) override;
    // The page's own paper (a custom one: the printer settings') and orientation.
    void SetPrintPaper(TPageDocument& document) override;
    void CreatePDF(const QString& strFileName) override;
    // The preview window on the page's paper and orientation; the page takes over what the
    // user chose there. The printer settings stay as the user left them.
    void PrintPreview() override;
    // Writes the page's picture (drawn from its objects, else the kept one) into a file the
    // user chooses: PNG, JPEG or BMP by the file's extension. Raises Exception when the page
    // has no picture at all.
    void SaveSheetAsFile() override;
    void SaveSheetAsPDF() override;
    // The picture fitted into 280 x 280; an empty picture keeps the old preview.
    void CreatePreviewBitmap() override;
    // Adds the library semios of the page's semio objects to the favourites.
    void DoFavouritesAdd() override;

protected:
    // The sheet fields; into a page also the picture, the objects, paper type, orientation and
    // template version (the source's editor writes itself into the source first).
    void AssignTo(TPersistent& dest) const override;

private:
    friend class TEditorFlushed;
    void SaveAsCopy(bool databaseSave);

    // Writes the blocks of a drawing held with references into it.
    void ExpandPageMem();

    QByteArray FPageMem;
    std::vector<QByteArray> FPageMemBlocks;
    QByteArray FPrintPNG;
    // FPrintPNG's picture when it was handed in with it; null: read from FPrintPNG.
    QImage FPrintPicture;
    int FPaperType = SemioPageDefaultPaperType;
    int FTemplateVersion = 0;
    TPrinterOrientation FOrientation = poPortrait;
    bool FRequestInitialLayout = false;
    QStringList FReadWarnings;
    int FFlushSuppressed = 0;
};

// While alive, the page's editor does not write itself into the page (it has just done so):
// a save from the editor stores what the editor wrote without a second rendering.
class TEditorFlushed
{
public:
    explicit TEditorFlushed(TSemioPage& page);
    ~TEditorFlushed();
    TEditorFlushed(const TEditorFlushed&) = delete;
    TEditorFlushed& operator=(const TEditorFlushed&) = delete;

private:
    TSemioPage& FPage;
};

// The page class for the sheet store and the packages.
[[nodiscard]] TSemioPageFactory SemioPageFactory();

// An undo step of a page open in its editor: the page's text form without the picture.
class TSnapshotSemioPage : public TSnapshot
{
public:
    // The editor writes itself into the page (without picture) first.
    explicit TSnapshotSemioPage(TSemioPage& page);
    [[nodiscard]] QString GetAsString() const override { return FAsString; }
    void SetAsString(const QString& text) override { FAsString = text; }
    // Reads the kept text back into the page (without picture); the editor shows it again.
    void RestoreSnapshot(TSemioPage& page) const;

private:
    QString FAsString;
};
