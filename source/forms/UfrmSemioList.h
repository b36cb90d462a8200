#pragma once

// The semio browser window: a name search with its filter type, the category type, pages of
// 500 thumbnails with tabs, and the result label. Control changes only raise DoRefilter; the
// search runs once the event loop is idle, so a burst of keystrokes gives one search.
//
// The window searches an ISemioSearchSource (the semio catalogue); category filters come from
// a caller-supplied provider of number sets. Thumbnails are made when an item is first shown
// and kept in a cache.

#include "source/USemioSearch.h"
#include "source/USemioSheetItem.h"
#include "source/forms/USemioListModel.h"

#include <QDialog>
#include <QListView>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

class TfrmSemioList : public QDialog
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
    // The number set of a category filter: (type, chosen category, MultiKeywords); nullptr
    // for "no filter".
    using TCategoryFilter = std::function<IIntegerArrayRef(TCategoryType, const QString&, const QString&)>;

    TfrmSemioList(const ISemioSearchSource& source, QWidget* parent = nullptr);

    void SetCategoryFilter(TCategoryFilter filter) { FCategoryFilter = std::move(filter); }

    // The chosen symbol sets (mask of set flags) and category groups (group strings). With
    // all fourteen sets there is no set filter; with neither sets nor groups nothing is found;
    // otherwise the union of the categories named in SelectedSetsString.
    [[nodiscard]] std::int32_t SelectedSets() const { return FSelectedSets; }
    void SetSelectedSets(std::int32_t value);
    [[nodiscard]] const QString& SelectedCategorySets() const { return FSelectedCategorySets; }
    void SetSelectedCategorySets(const QString& value);
    // The display names of the chosen sets and groups, comma-separated.
    [[nodiscard]] QString SelectedSetsString() const;
    // Called with both values after the user chose them in the set dialog (the settings store
    // them).
    std::function<void(std::int32_t, const QString&)> OnSelectedSetsChanged;

    // Runs a search and shows one page.
    void FillList(const QString& strFilterName, IIntegerArrayRef aKeywordNrs, TFilterType filtertype,
                  bool blnShowHidePic);
    // Builds the search from the controls and runs it.
    void Refilter();
    void SetDoRefilter(bool value);
    [[nodiscard]] bool DoRefilter() const { return FDoRefilter; }
    [[nodiscard]] int SearchCount() const { return FSearchCount; }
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

Q_SIGNALS:
    void BackGroundColorChanged(TSemioItemColorize value);
    void EditFavouritesChanged(bool value);

public:

    QLineEdit* edtSemioName = nullptr;
    QComboBox* cmbFilterType = nullptr;
    QComboBox* cmbCategoryType = nullptr;
    QComboBox* cmbCategory = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnSelectSets = nullptr;
    QLabel* lblSets = nullptr;
    QLabel* lblResult = nullptr;
    QTabBar* tabPages = nullptr;
    QListView* lvSemios = nullptr;
    TSemioListModel* Model = nullptr;

private:
    void PageChanged(int page);

    const ISemioSearchSource& FSource;
    TCategoryFilter FCategoryFilter;
    std::int32_t FSelectedSets = AllSymbolSetsMask;
    QString FSelectedCategorySets;
    int FSemioSize = 96;
    int FShowSemioPage = 0;
    QString FOldFilterName;
    IIntegerArrayRef FOldKeywordNrs;
    TFilterType FOldFilterType = ftWords;
    bool FDoRefilter = false;
    bool FFilling = false;
    int FSearchCount = 0;
    TSemioSearchResult FLastResult;
    bool FShowHiddenSemios = false;
    bool FEditFavourites = false;
    TSemioItemColorize FBackGroundColor = pcNone;
};
