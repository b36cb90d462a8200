#pragma once

// The online search window: the criteria page, and the results page with a list of the found
// sheets (previews decoded only for the rows the list shows), their details, "Download" (into
// the program's import chooser) and "Show Slideshow". The pop-up menu of the list deletes
// this database's shared sheets or changes their privacy; in developer mode it also sends the
// descriptions of this database's sheets again, and a developer build in developer mode may
// act on other databases' sheets too.
//
// Every text of the service is shown as plain text.

#include "source/online/sharing/UOXWClasses.h"
#include "source/online/sharing/ui/UFrameOXWSearch.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;

// The found sheets as rows: title (a deleted sheet's marked), creator, e-mail, upload date,
// downloads, state ("Deleted", "Mine"), privacy. The title column carries the preview as its
// picture, decoded when the view first asks for it.
class TOXWResultsModel : public QAbstractTableModel
{
public:
    TOXWResultsModel(const TGuoidString& databaseId, QObject* parent = nullptr);

    void SetSheets(TOXWSemiosheetList* sheets);
    [[nodiscard]] TOXWSemiosheet* Sheet(int row) const;
    // Rows changed (privacy, deleted).
    void RowsChanged();
    [[nodiscard]] bool IsMine(const TOXWSemiosheet& sheet) const;
    // Previews decoded so far (tests).
    [[nodiscard]] int DecodedPreviews() const { return int(FPreviews.size()); }
    // The preview picture; a null image when there is none or it does not decode.
    [[nodiscard]] QImage Preview(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TGuoidString FDatabaseId;
    TOXWSemiosheetList* FSheets = nullptr;
    mutable QHash<const TOXWSemiosheet*, QImage> FPreviews;
};

// What the window needs of the program.
struct TOXWSearchHooks
{
    // Imports a downloaded package (the import chooser), with the title the site lists its
    // sheet under; unset: the download is refused.
    std::function<void(const QString& packageFile, const QString& title)> ImportPackage;
    // Opens an address in the web browser.
    std::function<void(const QString& url)> OpenUrl;
    // A question (true: yes) and a message; unset: yes, and the message is dropped.
    std::function<bool(const QString& question)> Confirm;
    std::function<void(const QString& message)> ShowMessage;
};

class TfrmOXWSearch : public QDialog, public IFrameUpdate
{
public:
    TfrmOXWSearch(const TGuoidString& databaseId, bool developer, TOXWSearchHooks hooks,
        QWidget* parent = nullptr);
    ~TfrmOXWSearch() override;

    void SetLanguage(const QString& code);
    // Fetches the tags of the frame's language.
    void FrameUpdate() override;
    // Runs the search of the frame's criteria and shows the results page.
    void Search();
    // The selected rows' actions.
    void DownloadSelected();
    void ShowSlideshow();
    void DeleteSelected();
    void SetPrivacyOfSelected(TOXWSemiosheetPrivacy privacy);
    // Developer mode, this database's rows: sends each selected row's description, title,
    // tags and privacy again (without a package); withDialog shows the share dialog for each
    // row first ("Upload"; Cancel skips the row), without it sends them as they are ("Upload
    // Selected"). A row the service refuses is reported and the others go on.
    void UploadSelected(bool withDialog);
    // Whether every selected row is this database's.
    [[nodiscard]] bool AllSelectedMine() const;
    // The menu as it is about to show (visible and enabled items).
    void UpdateMenu();

    [[nodiscard]] TFrameOXWSearch* Frame() const { return FFrame; }
    [[nodiscard]] QTableView* Results() const { return FResults; }
    [[nodiscard]] TOXWResultsModel* Model() const { return FModel; }
    [[nodiscard]] QLabel* Info() const { return lblInfo; }
    [[nodiscard]] QLabel* DetailTitle() const { return lblTitle; }
    [[nodiscard]] QLabel* DetailPreview() const { return lblPreview; }
    [[nodiscard]] QPlainTextEdit* DetailDescription() const { return mmoDescription; }
    [[nodiscard]] QPushButton* DownloadButton() const { return btnDownload; }
    [[nodiscard]] QPushButton* SlideshowButton() const { return btnSlideshow; }
    [[nodiscard]] QTabWidget* Pages() const { return FPages; }
    [[nodiscard]] QMenu* PopupMenu() const { return FMenu; }
    [[nodiscard]] QAction* DeleteAction() const { return actDelete; }
    [[nodiscard]] QAction* PrivacyAction() const { return actPrivacy; }
    [[nodiscard]] QAction* UploadAction() const { return actUpload; }
    [[nodiscard]] QAction* UploadSelectedAction() const { return actUploadSelected; }
    [[nodiscard]] const TOXWSemiosheetList& Sheets() const { return FSheets; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] std::vector<int> SelectedRows() const;
    // The title column shows the found titles in full, within bounds.
    void SizeTitleColumn();
    void ShowDetails();
    void UpdateButtons();
    // The client for a row: this database's, or (developer) the row's own database's.
    [[nodiscard]] std::unique_ptr<TOrdanixComOnline> ClientFor(const TOXWSemiosheet& sheet) const;
    void Tell(const QString& message) const;
    void Tell(const Exception& failure) const;
    // The share dialog filled from the row; on "Share" the row takes its values.
    bool EditUpload(TOXWSemiosheet& sheet, const QStringList& existingTags);

    TGuoidString FDatabaseId;
    // Developer mode (the program's switch), and whether it may act for other databases
    // (developer mode in a developer build).
    bool FDeveloper;
    bool FActForOthers;
    TOXWSearchHooks FHooks;
    std::unique_ptr<TOrdanixComOnline> FClient;
    TOXWSemiosheetList FSheets;
    int FTotalCount = 0;
    TFrameOXWSearch* FFrame;
    QTabWidget* FPages;
    QWidget* FResultsPage;
    QTableView* FResults;
    TOXWResultsModel* FModel;
    QLabel* lblInfo;
    QLabel* lblTitle;
    QLabel* lblCreator;
    QLabel* lblEmail;
    QLabel* lblDate;
    QLabel* lblDownloads;
    QLabel* lblTags;
    QLabel* lblPreview;
    QPlainTextEdit* mmoDescription;
    QPushButton* btnDownload;
    QPushButton* btnSlideshow;
    QMenu* FMenu;
    QAction* actUpload;
    QAction* actUploadSelected;
    QAction* actDelete;
    QAction* actPrivacy;
};
