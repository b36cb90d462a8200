#pragma once

// "New Semio Page": what a new page starts with. "Empty Page" keeps it empty; "Use Semiosheet
// Wizard" runs the new-sheet wizard on a scratch semiosheet, lays out an example sheet with the
// wizard's settings and turns its first page into the page's objects: a frame for each layout
// frame, an empty slot for each item place, the title and the copyright text. The creator
// window offers the dialog once when it opens a page that asks for it.

#include "platform/print/PaperTypes.h"
#include "source/foundation/UGuoid.h"

#include <QDialog>

#include <functional>
#include <memory>

class QFrame;
class TPageDocument;
class TSemioPage;
class TSemioSheet;
class TfrmSemioCreatorWorkSpace;

enum TPreviewType
{
    ptBlank,
    ptWizard,
    ptLayout
};

// The wizard on the scratch sheet; true on Finish. The program installs its new-sheet wizard
// in the page variant; unset, the dialog offers the empty page only.
using TInitialLayoutWizard = std::function<bool(QWidget* owner, TSemioSheet& sheet)>;
[[nodiscard]] TInitialLayoutWizard& InitialLayoutWizard();
// The sheet list's print preview: the example sheet shows itself there and is laid out there,
// on its paper. The program installs the list's; unset (no list): a page document of the
// dialog's own on A4.
struct TInitialLayoutPrintPreview
{
    // The preview's pages; nullptr while the list hides its preview.
    std::function<TPageDocument*()> Document;
    // Whether the list shows its preview, and showing or hiding it. Writing true while it is
    // shown shows the list's own sheet there again.
    std::function<bool()> Shown;
    std::function<void(bool)> SetShown;
};
[[nodiscard]] TInitialLayoutPrintPreview& InitialLayoutPrintPreview();

class TfrmSemioPageInitialLayout : public QDialog
{
    Q_OBJECT
public:
    TfrmSemioPageInitialLayout(TfrmSemioCreatorWorkSpace& window, TSemioPage& page);
    ~TfrmSemioPageInitialLayout() override;

    [[nodiscard]] TPreviewType PreviewType() const { return FPreviewType; }
    void SetPreviewType(TPreviewType value);
    [[nodiscard]] TSemioSheet& ScratchSheet() const { return *FSheet; }

    // The two choices (the panels' clicks).
    void ChooseEmptyPage();
    void ChooseWizard();

    // The scratch sheet's example: n = columns x rows items (surplus ones deleted, text items
    // "Semio %d" added); the printer takes the sheet's orientation and the example shows in
    // the list's preview. False for an empty page.
    bool BuildExampleSheet();
    // The example's first laid-out page (laid out in the list's preview, else in a document of
    // its own) becomes the page's objects; the page takes the sheet's title, copyright, paper
    // and orientation and is stored as a new record.
    void ApplyExampleToPage();

    QFrame* pnlEmptyPage = nullptr;
    QFrame* pnlWizard = nullptr;
    QFrame* pnlLayoutTemplate = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FinishPage(const TGuoidString& id);

    TfrmSemioCreatorWorkSpace& FWindow;
    TSemioPage& FPage;
    std::unique_ptr<TSemioSheet> FSheet;
    TPreviewType FPreviewType = ptBlank;
};

// The window's side: the dialog over the window's page; on OK the window takes the page's
// paper and orientation, the page is stored and an undo step taken. Cancel changes nothing.
// True on OK.
bool ShowInitialLayout(TfrmSemioCreatorWorkSpace& window);
