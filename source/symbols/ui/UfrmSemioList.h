#pragma once

// The semio browser window: a name search with its filter type, the category type, pages of
// 500 thumbnails with tabs, and the result label. Control changes only raise DoRefilter; the
// search runs once the event loop is idle, so a burst of keystrokes gives one search.
//
// The window searches an ISemioSearchSource (the semio catalogue) and filters by the
// categories of a TKeyWords (the program's unless another is given). The same class is the
// favourites window (InitFavouritesMode) and the modal chooser of one semio (InitSelectMode).
// The class entry points (ShowList, SelectSemio, ...) work on the program's catalogue
// (GlobalSemios) and categories (KeyWordsInstance).

#include "source/symbols/USemioSearch.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USemioItemColorize.h"
#include "source/symbols/ui/USemioListModel.h"
#include "source/foundation/UObservers.h"

#include <QDialog>
#include <QListView>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QWidget;
class TKeyWords;
class TSemiosSearchSource;

class TfrmSemioList : public QDialog, public IObserver, public ISemioChange
{
    Q_OBJECT
public:
    // The category types of the combo, by their attached number.
    enum TCategoryType
    {
        ctNone = 0,
        ctThis = 1,
        ctAllSelected = 2,
        ctAllOfSelected = 3,
        ctOnlyThis = 4,
    };

    // A window on any search source; the categories are keyWords (the program's for nullptr).
    explicit TfrmSemioList(
        const ISemioSearchSource& source, QWidget* parent = nullptr, TKeyWords* keyWords = nullptr);
    // A window on a catalogue: it also hears of changed titles.
    explicit TfrmSemioList(
        TSemios& semios, QWidget* parent = nullptr, TKeyWords* keyWords = nullptr);
    ~TfrmSemioList() override;

    // ---- class entry points (the program's catalogue and categories) ----------------------
    // The first browser window, made when there is none; shown.
    static TfrmSemioList* ShowList();
    // One more browser window, shown.
    static TfrmSemioList* ShowListNewWindow();
    // ShowList with the categories (comma-separated display names) selected.
    static TfrmSemioList* ShowListCategories(const QString& strCommaKeywords);
    // The favourites window (one at most), shown with the favourites selected.
    static TfrmSemioList* ShowListFavourites();
    // ShowList listing exactly these numbers until the user changes a filter.
    static TfrmSemioList* ShowListIds(const IIntegerArrayRef& aSemios);
    // A modal chooser with iId marked; the picked number on OK, else iId.
    static std::int32_t SelectSemio(
        std::int32_t iId, bool blnShowFavorites, QWidget* mainForm = nullptr);
    // Every browser window except the favourites window and choosers, oldest first.
    static QList<TfrmSemioList*> GetSemioLists();
    // The favourites window, nullptr while none is open.
    static TfrmSemioList* FavouritesWindow();
    // Every browser window shows the favourites anew (queued: each runs RefreshFavourites
    // once the event loop gets to it).
    static void BroadcastRefreshFavourites();

    // ---- modes ------------------------------------------------------------------------------
    // The favourites window: no category controls.
    void InitFavouritesMode();
    // The chooser: single selection, "OK" and "Cancel", iId marked.
    void InitSelectMode(std::int32_t iId);
    [[nodiscard]] bool HideCategorySelection() const { return FHideCategorySelection; }
    [[nodiscard]] bool UseListModal() const { return FUseListModal; }
    // The semio to mark when listed; in the chooser the one picked (-1 for none).
    [[nodiscard]] std::int32_t SelectedSemioId() const { return FSelectedSemioId; }
    // The section under which the window's place is remembered.
    [[nodiscard]] const QString& FormStateSection() const { return FFormStateSection; }
    // "Stay on top" is kept for the next window of the same mode (program windows).
    void SetKeepsStayOnTop(bool value) { FKeepsStayOnTop = value; }

    // The chosen symbol sets (mask of set flags) and category groups (group strings); a change
    // raises DoRefilter. With all fourteen sets there is no set filter; with neither sets nor
    // groups nothing is found; otherwise the union of the categories named in
    // SelectedSetsString. Read from the program settings when the window is made.
    [[nodiscard]] std::int32_t SelectedSets() const { return FSelectedSets; }
    void SetSelectedSets(std::int32_t value);
    [[nodiscard]] const QString& SelectedCategorySets() const { return FSelectedCategorySets; }
    void SetSelectedCategorySets(const QString& value);
    // The display names of the chosen sets and groups, comma-separated.
    [[nodiscard]] QString SelectedSetsString() const;

    // The chosen categories of the category types 2 and 3 (display names, comma-separated);
    // shown in the label of chosen categories and as hint.
    [[nodiscard]] const QString& MultiKeywords() const { return FMultiKeywords; }
    void SetMultiKeywords(const QString& value);
    // Selects the category type 2 with these categories.
    void SelectCategories(const QString& strCommaKeywords);
    // The number of the chosen category type.
    [[nodiscard]] TCategoryType CategoryType() const;

    // Runs a search and shows one page.
    void FillList(const QString& strFilterName, IIntegerArrayRef aKeywordNrs,
        TFilterType filtertype, bool blnShowHidePic);
    // Builds the search from the controls and runs it.
    void Refilter();
    void SetDoRefilter(bool value);
    // Lists the categories again in the category combo (after categories were added or
    // removed); the chosen category stays chosen while it is still listed.
    void RefillCategoryCombo() { FillCategoryCombo(CategoryType() == ctOnlyThis); }
    [[nodiscard]] bool DoRefilter() const { return FDoRefilter; }
    // What the window does when the event loop is idle: tells every browser of changed
    // favourites, else runs a due search; in the chooser enables "OK" for one selected item.
    void IdleStep();
    // Searches again when the present filter uses the favourites, else repaints (the stars).
    void RefreshFavourites();
    [[nodiscard]] int SearchCount() const { return FSearchCount; }
    // How long one slice of a search may scan before the window takes the next events (typing
    // in between drops the search); 0 gives the smallest slices.
    void SetSearchSlice(int milliseconds) { FSearchSlice = std::max(0, milliseconds); }
    // A search is under way: its result is not shown yet.
    [[nodiscard]] bool Searching() const { return FRun != nullptr; }
    [[nodiscard]] int ShownPage() const { return FShowSemioPage; }
    [[nodiscard]] const TSemioSearchResult& LastResult() const { return FLastResult; }

    // A new number set: the selected items in selection order, or all listed items in list
    // order.
    [[nodiscard]] IIntegerArrayRef GetItemNrsAsArray(bool bSelection) const;
    // The check of "Show Hidden Semios" (the menu action is kept by the commands); a change
    // raises DoRefilter.
    [[nodiscard]] bool GetShowHiddenSemios() const { return FShowHiddenSemios; }
    void SetShowHiddenSemios(bool value);
    // Favourite stars are drawn and can be clicked.
    [[nodiscard]] bool EditFavourites() const { return FEditFavourites; }
    void SetEditFavourites(bool value);
    // The background colour of the thumbnails; pcNone draws them as they are.
    [[nodiscard]] TSemioItemColorize BackGroundColor() const { return FBackGroundColor; }
    void SetBackGroundColor(TSemioItemColorize value);
    // The side of a thumbnail in pixels; a change raises DoRefilter.
    [[nodiscard]] int SemioSize() const { return FSemioSize; }
    void SetSemioSize(int value);
    // The first listed item of the number shows the catalogue's present title.
    void ChangeEvent(std::int32_t iNr);

    // ISemioChange: a title of the catalogue changed.
    void SemioChanged(std::int32_t iId) override { ChangeEvent(iId); }
    // IObserver: custom semios changed (raises DoRefilter).
    void ObserverUpdate(ISubject& subject) override;

    // The multi-selection of categories of "Select"; true on OK. Replaceable for tests; the
    // default is the program's category dialog without set and group names.
    std::function<bool(QString& keywords)> SelectKeywordsDialog;
    // Run on every browser and favourites window the entry points make (not on choosers):
    // the program installs the pop-up menu and its commands with it.
    using TWindowSetup = std::function<void(TfrmSemioList&)>;
    static void SetWindowSetup(TWindowSetup setup);

Q_SIGNALS:
    void BackGroundColorChanged(TSemioItemColorize value);
    void EditFavouritesChanged(bool value);

public:
    QLineEdit* edtSemioName = nullptr;
    QComboBox* cmbFilterType = nullptr;
    QComboBox* cmbCategoryType = nullptr;
    QComboBox* cmbCategory = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnSelect = nullptr;
    QLabel* lblCategories = nullptr;
    QPushButton* btnSelectSets = nullptr;
    QLabel* lblSets = nullptr;
    QLabel* lblResult = nullptr;
    QToolButton* btnStayOnTop = nullptr;
    QTabBar* tabPages = nullptr;
    QListView* lvSemios = nullptr;
    TSemioListModel* Model = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The window's place keeper comes before its first showing, which then puts the window at
    // its stored place (the place of its mode: it is known only once the mode is set).
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window kept on top steps back while a modal dialog is open, so that it never covers the
    // dialog, and comes back on top after it.
    bool event(QEvent* event) override;

public:
    // Developer's Alt+click: the background picker on the semio's picture (on the thumbnails'
    // background colour); OK stores the seed points and tolerance and the thumbnails are made
    // again. Nothing for a picture with transparency or without the picker service.
    void PickBackgroundPoints(int row);

private:
    void Build();
    void PageChanged(int page);
    void ContinueSearch();
    void ShowResult(TSemioSearchResult result);
    void CategoryTypeChanged();
    void FillCategoryCombo(bool all);
    void SelectClicked();
    void SelectSetsClicked();
    void PickSelected();
    void ScheduleIdleStep();
    [[nodiscard]] bool FilterUsesFavourites() const;
    [[nodiscard]] TKeyWords& KeyWords() const;

    std::unique_ptr<TSemiosSearchSource> FOwnSource;
    const ISemioSearchSource& FSource;
    TSemios* FSemios = nullptr;
    TKeyWords* FKeyWords = nullptr;
    std::int32_t FSelectedSets = AllSymbolSetsMask;
    QString FSelectedCategorySets;
    QString FMultiKeywords;
    int FSemioSize = 96;
    int FShowSemioPage = 0;
    QString FOldFilterName;
    IIntegerArrayRef FOldKeywordNrs;
    TFilterType FOldFilterType = ftWords;
    bool FDoRefilter = false;
    bool FIdleQueued = false;
    bool FFilling = false;
    bool FShownOnce = false;
    bool FFreed = false;
    int FSearchCount = 0;
    TSemioSearchResult FLastResult;
    int FSearchSlice = 8;
    std::unique_ptr<TSemioSearchRun> FRun;
    int FRunPage = 0;
    bool FRunQueued = false;
    bool FShowHiddenSemios = false;
    bool FEditFavourites = false;
    TSemioItemColorize FBackGroundColor = pcNone;
    QString FFormStateSection = QStringLiteral("TfrmSemioList");
    bool FKeepsStayOnTop = false;
    bool FHideCategorySelection = false;
    bool FUseListModal = false;
    std::int32_t FSelectedSemioId = -1;
};
