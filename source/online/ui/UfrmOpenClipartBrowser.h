#pragma once

// The clip-art browser: searches the clip-art site (a search text, or a text translated into
// English first), shows the hits of a page as thumbnails with tabs for the other pages,
// previews a chosen hit in full size and hands it to the dialog that asked for it.
//
// Thumbnails are fetched only for the items the list shows, full pictures only on a click or
// on OK, all through the process-wide TClipartDownloader, whose cache lives as long as this
// window. OK waits for the full picture without blocking: the window stays usable, Cancel
// ends the wait, and a picture that does not come within the wait time is reported.
// Texts of the site are shown as plain text.

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabBar;
class TClipart;
class TClipartDownloader;
class TClipartListModel;
class TOpenClipartRequest;

class TfrmOpenClipartBrowser : public QDialog
{
public:
    // text, from language, to language, out translation; true on success.
    using TTranslate
        = std::function<bool(const QString&, const QString&, const QString&, QString&)>;

    explicit TfrmOpenClipartBrowser(QWidget* parent = nullptr,
        TClipartDownloader* downloader = nullptr, TTranslate translate = {});
    ~TfrmOpenClipartBrowser() override;

    // The previewed clip art's full picture when it arrived, else its thumbnail when that did,
    // else nullptr.
    [[nodiscard]] const QImage* ClipartPNG() const;
    // "<id> <title>" as a bare file name ending in ".png"; empty when nothing is previewed.
    [[nodiscard]] QString ClipartFileName() const;

    // The search, as the "Search" button runs it; the page tab index + 1 as a tab runs it.
    void Search();
    void ShowPage(int page);
    // Previews the hit in that row of the list.
    void Preview(int row);
    [[nodiscard]] int PreviewId() const { return FPreviewId; }
    [[nodiscard]] bool WaitingForPicture() const { return FWaitingForOk; }
    // How long OK waits for a full picture.
    void SetPictureWaitMs(int ms) { FWaitTimer.setInterval(ms); }

    [[nodiscard]] QLineEdit* SearchEdit() const { return edtSearch; }
    [[nodiscard]] QLineEdit* TranslateEdit() const { return edtTranslate; }
    [[nodiscard]] QComboBox* LanguageBox() const { return cbLanguage; }
    [[nodiscard]] QLabel* ResultLabel() const { return lblResult; }
    [[nodiscard]] QListView* List() const { return lvCliparts; }
    [[nodiscard]] QTabBar* Pages() const { return tbPages; }
    [[nodiscard]] QLabel* TitleLabel() const { return lblTitle; }
    [[nodiscard]] QLabel* DescriptionLabel() const { return lblDescription; }
    [[nodiscard]] QLabel* ImageLabel() const { return lblImage; }
    [[nodiscard]] QPushButton* OKButton() const { return btnOK; }
    [[nodiscard]] TOpenClipartRequest& Request() { return *FRequest; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Translate();
    void Rebuild();
    void ClipartReady(const TClipart& ready);
    void OKClicked();
    void WaitTimedOut();
    void UpdateOK();
    void ShowPreviewPicture();
    [[nodiscard]] TClipart* Previewed() const;

    std::unique_ptr<TOpenClipartRequest> FRequest;
    TClipartDownloader& FDownloader;
    TTranslate FTranslate;
    TClipartListModel* FModel = nullptr;
    int FPreviewId = -1;
    bool FRebuilding = false;
    bool FWaitingForOk = false;
    QTimer FWaitTimer;
    QLineEdit* edtSearch;
    QPushButton* btnSearch;
    QLineEdit* edtTranslate;
    QComboBox* cbLanguage;
    QPushButton* btnTranslate;
    QLabel* lblResult;
    QListView* lvCliparts;
    QTabBar* tbPages;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QLabel* lblImage;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// The program's one browser, made on first use (owned by the active window's top level).
[[nodiscard]] TfrmOpenClipartBrowser& ClipartBrowserInstance();
