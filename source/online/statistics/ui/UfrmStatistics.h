#pragma once

// The statistics dialog: the counts of a database (or, for the maker, of many), the users,
// countries, languages and starts in one list and the symbol sets, item kinds and semios in
// another; a click on a column header sorts that list. For sending it lists the files that
// go and offers "Send", saving to a folder and "Do not Send"; for internal use only "Close".

#include "source/online/statistics/UOwnerData.h"
#include "source/online/statistics/UStatisticsExport.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <set>

class QLabel;
class QPushButton;
class QTableView;

// A TOwnerData as a table; header rows (the given groups, or even groups) are bold and show no
// count when asked.
class TOwnerDataModel : public QAbstractTableModel
{
public:
    TOwnerDataModel(TOwnerData& table, QStringList headers, std::function<bool(int group)> isHeader,
        bool countOnHeaders, QObject* parent = nullptr);

    void Reset();
    void SortBy(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TOwnerData& FTable;
    QStringList FHeaders;
    std::function<bool(int group)> FIsHeader;
    bool FCountOnHeaders;
};

class TfrmStatistics : public QDialog
{
public:
    // The save button's result.
    static constexpr int SaveResult = 14;
    // "Send" closes with this result.
    static constexpr int SendResult = QDialog::Accepted;

    explicit TfrmStatistics(QWidget* parent = nullptr, TStatisticsLookups lookups = {});
    ~TfrmStatistics() override;

    void SetInternalUse(bool internalUse);
    void FillSemioUse(const TStatistics& statistics);
    // The files that go, shown to the user before sending.
    void SetSentFiles(const QStringList& files);

    // Writes the report pages (HTML button); opens the current page through this hook.
    std::function<void(const QString& file)> OpenFile;
    // Where the HTML button writes (the statistics folder for internal use); empty: a new
    // private folder.
    QString HtmlFolder;

    [[nodiscard]] QTableView* UserList() const { return FUsers; }
    [[nodiscard]] QTableView* SemioList() const { return FSemios; }
    [[nodiscard]] TOwnerDataModel* UserModel() const { return FUserModel; }
    [[nodiscard]] TOwnerDataModel* SemioModel() const { return FSemioModel; }
    [[nodiscard]] QPushButton* SendButton() const { return btnSend; }
    [[nodiscard]] QPushButton* SaveButton() const { return btnSave; }
    [[nodiscard]] QPushButton* CloseButton() const { return btnClose; }
    [[nodiscard]] QPushButton* HtmlButton() const { return btnHtml; }
    [[nodiscard]] QLabel* Files() const { return lblFiles; }
    [[nodiscard]] QLabel* UsersCount() const { return lblUsers; }
    [[nodiscard]] QLabel* SheetsCount() const { return lblSheets; }
    [[nodiscard]] QLabel* DatabaseName() const { return lblDatabase; }

    void ShowHtml();

private:
    TStatisticsLookups FLookups;
    const TStatistics* FStatistics = nullptr;
    bool FInternalUse = false;
    TOwnerData FUserTable;
    TOwnerData FSemioTable;
    TOwnerDataModel* FUserModel;
    TOwnerDataModel* FSemioModel;
    QTableView* FUsers;
    QTableView* FSemios;
    QLabel* lblUsers;
    QLabel* lblSheets;
    QLabel* lblDatabase;
    QLabel* lblFirst;
    QLabel* lblLast;
    QLabel* lblStarts;
    QLabel* lblFiles;
    QPushButton* btnSave;
    QPushButton* btnHtml;
    QPushButton* btnSend;
    QPushButton* btnClose;
};
