/*
 * Lets the user search clip art page by page and pick one picture. A search or a tab change
 * refills the hits in FRequest, and Rebuild brings the result label, the tabs and the list in line
 * with them. The list model then asks the downloader for thumbnails as the view paints its items,
 * while Preview and OK ask for the full picture. Finished downloads come back through OnReady into
 * ClipartReady, which matches them to the current hits by id and drops those whose hit is gone.
 * The downloader's queue is cleared before each new page, so old requests do not compete with the
 * new hits.
 */
#include "source/online/ui/UfrmOpenClipartBrowser.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/UClipartDownloader.h"
#include "source/online/UOpenClipart.h"
#include "source/symbols/UTranslator.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <vector>

namespace {

inline constexpr int HitsPerPage = 50;
inline constexpr int ThumbSize = 120;
inline constexpr int PreviewSize = 283;
// Milliseconds that OK waits for a full picture unless SetPictureWaitMs sets another time.
inline constexpr int DefaultWaitMs = 30000;

// The picture fitted into a white square, the way the list and the preview show clip art.
QPixmap FittedOnWhite(const QImage& image, int size)
{
    QPixmap square(size, size);
    square.fill(Qt::white);
    // A null image gives the plain white square, so an item whose picture has not come yet takes
    // the same space as a finished one.
    if (image.isNull())
        return square;
    // The longer side fills the square and the other is centred: a 400 x 200 picture in a square
    // of 120 becomes 120 x 60 and is drawn at (0, 30).
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return square;
}

} // namespace

// The hits of the page as list items; asking for an item's picture the first time (the view
// does so for the items it shows) requests its thumbnail.
class TClipartListModel : public QAbstractListModel
{
public:
    // Request and downloader are held by reference: the model keeps no hits of its own and reads
    // whatever page the request holds at the moment.
    TClipartListModel(TOpenClipartRequest& request, TClipartDownloader& downloader, QObject* parent)
        : QAbstractListModel(parent)
        , FRequest(request)
        , FDownloader(downloader)
    { }

    // Must follow each change of the hits: it makes the view read the rows again and forgets which
    // rows were requested, as the same row now stands for another hit.
    void Reset()
    {
        beginResetModel();
        FRequested.assign(FRequest.Cliparts().size(), false);
        endResetModel();
    }

    // Returns -1 when the id is not among the current hits, which happens when a picture arrives
    // after its page was replaced.
    [[nodiscard]] int RowOfId(int id) const
    {
        const TCliparts& hits = FRequest.Cliparts();
        for (std::size_t i = 0; i < hits.size(); ++i)
            if (hits[i]->Id == id)
                return int(i);
        return -1;
    }

    // Announces only the picture role as changed. The view then calls data() again, and the row's
    // mark in FRequested keeps that from starting another request.
    void RepaintId(int id)
    {
        const int row = RowOfId(id);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), { Qt::DecorationRole });
    }

    // A flat list has rows only under the invalid root index; an item itself reports no children.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(FRequest.Cliparts().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const TCliparts& hits = FRequest.Cliparts();
        // The row is checked against the hits as they are now, since an index made for a longer
        // page could point past the end.
        if (!index.isValid() || index.row() >= int(hits.size()))
            return {};
        TClipart& clipart = *hits[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return clipart.Title;
        case Qt::ToolTipRole:
            return clipart.Title;
        // The id behind this role lets OKClicked compare the selected item with FPreviewId.
        case Qt::UserRole:
            return clipart.Id;
        case Qt::DecorationRole:
            // The hits may be newer than the last reset while a page is being fetched.
            if (FRequested.size() < hits.size())
                FRequested.resize(hits.size(), false);
            // The view asks for the picture at each repaint. Marking the row before queueing means
            // that one reset leads to at most one thumbnail request for each row.
            if (!FRequested[std::size_t(index.row())]) {
                FRequested[std::size_t(index.row())] = true;
                clipart.ThumbNeeded = true;
                FDownloader.AddClipart(clipart);
            }
            // A white square stands in until the thumbnail is there; RepaintId then causes this
            // role to be read again.
            return FittedOnWhite(clipart.ThumbReady ? clipart.Thumb : QImage(), ThumbSize);
        default:
            return {};
        }
    }

private:
    TOpenClipartRequest& FRequest;
    TClipartDownloader& FDownloader;
    // One flag for each row, set once its thumbnail was requested. It is mutable because data() is
    // const and yet has to record the request.
    mutable std::vector<bool> FRequested;
};

// Without a downloader the process-wide one is used, and without a translation function the
// MyMemory one; passing others replaces these services for this window only.
TfrmOpenClipartBrowser::TfrmOpenClipartBrowser(
    QWidget* parent, TClipartDownloader* downloader, TTranslate translate)
    : QDialog(parent)
    , FRequest(std::make_unique<TOpenClipartRequest>())
    , FDownloader(downloader ? *downloader : ClipartDownloaderInstance())
    , FTranslate(std::move(translate))
    , edtSearch(new QLineEdit(this))
    , btnSearch(new QPushButton(_("Search"), this))
    , edtTranslate(new QLineEdit(this))
    , cbLanguage(new QComboBox(this))
    , btnTranslate(new QPushButton(_("Translate"), this))
    , lblResult(new QLabel(_("Enter a search text and press \"Search\"."), this))
    , lvCliparts(new QListView(this))
    , tbPages(new QTabBar(this))
    , lblTitle(new QLabel(this))
    , lblDescription(new QLabel(this))
    , lblImage(new QLabel(this))
    , btnOK(new QPushButton(_("OK"), this))
    , btnCancel(new QPushButton(_("Cancel"), this))
{
    setObjectName(QStringLiteral("frmOpenClipartBrowser"));
    setWindowTitle(_("Open Clipart Browser"));
    // The searches go to the site the pictures come from: they trust the same extra CA.
    FRequest->Options().CaFile = FDownloader.Options().CaFile;
    ApplyBiDiMode(*this);
    if (!FTranslate)
        FTranslate = [](const QString& text, const QString& from, const QString& to,
                         QString& result) { return TranslateTextMyMemory(text, from, to, result); };
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    edtTranslate->setObjectName(QStringLiteral("edtTranslate"));
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    btnTranslate->setObjectName(QStringLiteral("btnTranslate"));
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setTextFormat(Qt::PlainText);
    lvCliparts->setObjectName(QStringLiteral("lvCliparts"));
    lvCliparts->setViewMode(QListView::IconMode);
    lvCliparts->setResizeMode(QListView::Adjust);
    lvCliparts->setMovement(QListView::Static);
    lvCliparts->setUniformItemSizes(true);
    lvCliparts->setIconSize(QSize(ThumbSize, ThumbSize));
    // The cell leaves room for the title under the picture: 144 x 160 pixels with a thumbnail of
    // 120, or 144 x 174 in a right-to-left layout.
    lvCliparts->setGridSize(QSize(ThumbSize + 24, isRightToLeft() ? 150 + 24 : ThumbSize + 40));
    lvCliparts->setWordWrap(true);
    lvCliparts->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCliparts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbPages->setObjectName(QStringLiteral("tbPages"));
    // Rebuild shows the tabs once a search has more than one page.
    tbPages->setVisible(false);
    tbPages->setExpanding(false);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblImage->setObjectName(QStringLiteral("lblImage"));
    for (QLabel* label : { lblTitle, lblDescription }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setMaximumWidth(PreviewSize);
    }
    lblImage->setFixedSize(PreviewSize, PreviewSize);
    lblImage->setAlignment(Qt::AlignCenter);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // The model has to be set before the selection signal is connected further down, because
    // setModel gives the view a new selection model.
    FModel = new TClipartListModel(*FRequest, FDownloader, this);
    lvCliparts->setModel(FModel);

    // The program's translation languages by their English names, the current one chosen.
    const QString current = GetCurrentLanguage();
    for (const QString& code : GetInstalledLanguages("default"))
        cbLanguage->addItem(LanguageCodeToName(code), code);
    // The full code is looked up first, then its first two letters, so "de_AT" finds "de" when
    // only that is in the list. If neither is found, the -1 is raised to 0 and the first language
    // is chosen.
    int language = cbLanguage->findData(current);
    if (language < 0)
        language = cbLanguage->findData(current.left(2));
    cbLanguage->setCurrentIndex(std::max(0, language));

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnSearch);
    auto* translateRow = new QHBoxLayout;
    translateRow->addWidget(edtTranslate, 1);
    translateRow->addWidget(cbLanguage);
    translateRow->addWidget(btnTranslate);
    auto* left = new QVBoxLayout;
    left->addLayout(searchRow);
    left->addLayout(translateRow);
    left->addWidget(lblResult);
    left->addWidget(tbPages);
    left->addWidget(lvCliparts, 1);
    auto* preview = new QVBoxLayout;
    preview->addWidget(lblTitle);
    preview->addWidget(lblDescription);
    preview->addWidget(lblImage);
    preview->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    preview->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(preview);
    resize(900, 600);

    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(btnTranslate, &QPushButton::clicked, this, [this] { Translate(); });
    // Removing and adding tabs in Rebuild also emits currentChanged, with -1 once no tab is left.
    // The flag and the range check keep those signals from fetching pages; a real click on tab 0
    // asks for page 1.
    connect(tbPages, &QTabBar::currentChanged, this, [this](int tab) {
        if (!FRebuilding && tab >= 0)
            ShowPage(tab + 1);
    });
    connect(lvCliparts, &QListView::clicked, this,
        [this](const QModelIndex& index) { Preview(index.row()); });
    // Selection and preview are separate: a click previews a hit, while moving with the keys
    // changes only the selection and so only the OK button.
    connect(lvCliparts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { UpdateOK(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FWaitTimer.setSingleShot(true);
    FWaitTimer.setInterval(DefaultWaitMs);
    connect(&FWaitTimer, &QTimer::timeout, this, [this] { WaitTimedOut(); });
    // The handler captures this window, so it must be taken out again before the window is gone;
    // the destructor does that.
    FDownloader.OnReady = [this](const TClipart& ready) { ClipartReady(ready); };
    FitButtonFonts(*this);
    UpdateOK();
}

TfrmOpenClipartBrowser::~TfrmOpenClipartBrowser()
{
    // The downloader can outlive this window. The handler goes first, so that no finished download
    // calls into a window being destroyed.
    FDownloader.OnReady = nullptr;
    FDownloader.ClearQueue();
    FDownloader.ClearCache();
}

// Differs from ShowPage only in passing -1 in place of a page number. The outcome is shown in the
// window, not returned to the caller.
void TfrmOpenClipartBrowser::Search()
{
    // Requests still queued belong to the hits that are about to be replaced.
    FDownloader.ClearQueue();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = FRequest->GetPage(edtSearch->text(), HitsPerPage, -1);
    QApplication::restoreOverrideCursor();
    // Runs after a failure too, so that the window matches what the request now holds. It writes
    // lblResult itself, which is why the error text is set only afterwards.
    Rebuild();
    if (!ok)
        lblResult->setText(FRequest->LastError());
}

// Pages count from 1, as the tab labels do. The steps and their order are those of Search: clear
// the queue, fetch, rebuild, then report an error over the result text.
void TfrmOpenClipartBrowser::ShowPage(int page)
{
    FDownloader.ClearQueue();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = FRequest->GetPage(edtSearch->text(), HitsPerPage, page);
    QApplication::restoreOverrideCursor();
    Rebuild();
    if (!ok)
        lblResult->setText(FRequest->LastError());
}

void TfrmOpenClipartBrowser::Translate()
{
    const QString language = cbLanguage->currentData().toString();
    QString text = edtTranslate->text();
    // English text is searched as it is. For other languages a false return or an exception from
    // the translation leaves the typed text in place, so a search takes place either way.
    if (language != u"en") {
        QString translated;
        try {
            if (FTranslate(text, language, QStringLiteral("en"), translated))
                text = translated;
        } catch (const Exception&) {
            // Searched with the text as it was typed.
        }
    }
    // Search reads its text from this field, so the text must be there before the call; the user
    // also sees what was searched for.
    edtSearch->setText(text);
    Search();
}

void TfrmOpenClipartBrowser::Rebuild()
{
    // Stays set until the tabs and the model are done, so that the tab signals raised below do not
    // start ShowPage from within a rebuild.
    FRebuilding = true;
    const int hits = int(FRequest->Cliparts().size());
    // The first number is the total the site reports, the second the hits on this page: 120
    // results with 50 on the page read "120 Results, showing 50".
    lblResult->setText(FRequest->InfoResults() == 1
            ? Delphi::Format(_("1 result, showing %d"), { hits })
            : Delphi::Format(_("%d Results, showing %d"), { FRequest->InfoResults(), hits }));
    while (tbPages->count() > 0)
        tbPages->removeTab(0);
    for (int page = 1; page <= FRequest->InfoPages(); ++page)
        tbPages->addTab(QString::number(page));
    tbPages->setVisible(FRequest->InfoPages() > 1);
    // The current page counts from 1 and the tab index from 0, so page 3 selects tab 2. A page
    // below 1 leaves the tab choice to the tab bar.
    if (FRequest->InfoCurrentPage() >= 1)
        tbPages->setCurrentIndex(FRequest->InfoCurrentPage() - 1);
    FModel->Reset();
    FRebuilding = false;
    // Resetting the model clears the selection without a selectionChanged signal, so the OK button
    // has to be updated by hand.
    UpdateOK();
}

// The hit is looked up by id at each call instead of being kept as a pointer, because a new page
// replaces the hits. Callers must expect nullptr, both before the first preview and when the
// previewed hit is not on the current page.
TClipart* TfrmOpenClipartBrowser::Previewed() const
{
    return FPreviewId < 0 ? nullptr : FRequest->Cliparts().GetId(FPreviewId);
}

void TfrmOpenClipartBrowser::Preview(int row)
{
    const TCliparts& hits = FRequest->Cliparts();
    // A row outside the page is ignored and the present preview stays.
    if (row < 0 || row >= int(hits.size()))
        return;
    TClipart& clipart = *hits[std::size_t(row)];
    // Set before the request, since ClipartReady uses this id to tell whether an arriving picture
    // belongs in the preview.
    FPreviewId = clipart.Id;
    lblTitle->setText(clipart.Title);
    lblDescription->setText(clipart.Description);
    if (!clipart.ImageReady) {
        clipart.ImageNeeded = true;
        FDownloader.AddClipart(clipart);
    }
    // Shows the thumbnail at once if only that is there; ClipartReady calls this again when the
    // full picture comes.
    ShowPreviewPicture();
}

void TfrmOpenClipartBrowser::ShowPreviewPicture()
{
    const TClipart* clipart = Previewed();
    if (!clipart) {
        lblImage->clear();
        return;
    }
    // The ready flag alone is not enough, as the image may still be null. In that case the
    // thumbnail is tried, and without one the label is cleared.
    if (clipart->ImageReady && !clipart->Image.isNull())
        lblImage->setPixmap(FittedOnWhite(clipart->Image, PreviewSize));
    else if (clipart->ThumbReady && !clipart->Thumb.isNull())
        lblImage->setPixmap(FittedOnWhite(clipart->Thumb, PreviewSize));
    else
        lblImage->clear();
}

void TfrmOpenClipartBrowser::ClipartReady(const TClipart& ready)
{
    // The hit is searched by id in the current page and not taken from the argument, which may
    // describe a hit of an earlier page.
    TClipart* clipart = FRequest->Cliparts().GetId(ready.Id);
    if (!clipart)
        return;
    // Thumbnail and full picture can come in separate calls. Each is taken over only the first
    // time, so a later call does not replace a picture already shown.
    if (ready.ThumbReady && !clipart->ThumbReady) {
        clipart->Thumb = ready.Thumb;
        clipart->ThumbReady = true;
        FModel->RepaintId(ready.Id);
    }
    if (ready.ImageReady && !clipart->ImageReady) {
        clipart->Image = ready.Image;
        clipart->ImageReady = true;
    }
    if (clipart->Id == FPreviewId)
        ShowPreviewPicture();
    // Completes an OK that was waiting, but only for the previewed hit. The ready flag decides
    // here, even with a null image; ClipartPNG then falls back to the thumbnail.
    if (FWaitingForOk && clipart->Id == FPreviewId && clipart->ImageReady) {
        FWaitingForOk = false;
        FWaitTimer.stop();
        accept();
    }
}

// OK needs exactly one selected hit and no wait in progress, so it cannot be pressed twice for the
// same picture.
void TfrmOpenClipartBrowser::UpdateOK()
{
    const bool one = lvCliparts->selectionModel()->selectedIndexes().size() == 1;
    btnOK->setEnabled(one && !FWaitingForOk);
}

void TfrmOpenClipartBrowser::OKClicked()
{
    const QModelIndexList selected = lvCliparts->selectionModel()->selectedIndexes();
    if (selected.size() != 1)
        return;
    // A hit chosen with the keys was never clicked, so the preview may still be another one.
    // Preview makes it the current hit, because ClipartPNG and ClipartFileName report the
    // previewed hit, not the selected one.
    if (FModel->data(selected.first(), Qt::UserRole).toInt() != FPreviewId)
        Preview(selected.first().row());
    TClipart* clipart = Previewed();
    if (!clipart)
        return;
    if (clipart->ImageReady) {
        accept();
        return;
    }
    // The flag and the timer are set before the request goes out, so ClipartReady finds the wait
    // in place however soon the picture comes.
    FWaitingForOk = true;
    lblResult->setText(_("Waiting for the picture..."));
    UpdateOK();
    FWaitTimer.start();
    clipart->ImageNeeded = true;
    FDownloader.AddClipart(*clipart);
}

// Ends only the wait. The request is not withdrawn, so a picture that comes later still appears in
// the preview but no longer closes the window.
void TfrmOpenClipartBrowser::WaitTimedOut()
{
    if (!FWaitingForOk)
        return;
    FWaitingForOk = false;
    UpdateOK();
    lblResult->setText(_("The picture did not arrive. Please try again later."));
}

// The pointer leads into the hit held by the request and is no copy: use or copy the image before
// another search or page change and before the window is destroyed.
const QImage* TfrmOpenClipartBrowser::ClipartPNG() const
{
    const TClipart* clipart = Previewed();
    if (!clipart)
        return nullptr;
    if (clipart->ImageReady && !clipart->Image.isNull())
        return &clipart->Image;
    if (clipart->ThumbReady && !clipart->Thumb.isNull())
        return &clipart->Thumb;
    return nullptr;
}

QString TfrmOpenClipartBrowser::ClipartFileName() const
{
    const TClipart* clipart = Previewed();
    if (!clipart)
        return QString();
    // The id is filled in before the title, so a "%1" or "%2" inside a title is not taken for a
    // placeholder.
    QString name = MakeValidFileName(QStringLiteral("%1 %2").arg(clipart->Id).arg(clipart->Title));
    // Nothing of the site's text may steer where the file goes or what the system makes of it.
    QString bare;
    for (const QChar c : name)
        if (c.unicode() >= 32 && c != u'<' && c != u'>' && c != u'/' && c != u'\\')
            bare += c;
    // Trimmed a second time because the cut at 100 characters can leave a space at the end. With
    // ".png" the name has at most 104 characters.
    bare = bare.trimmed().left(100).trimmed();
    if (bare.isEmpty())
        bare = QString::number(clipart->Id);
    return bare + QStringLiteral(".png");
}

// Accepting and rejecting both end here. Stopping the wait keeps a picture that arrives late from
// accepting a dialog that has already been closed.
void TfrmOpenClipartBrowser::done(int result)
{
    FWaitingForOk = false;
    FWaitTimer.stop();
    FDownloader.ClearQueue();
    QDialog::done(result);
}

void TfrmOpenClipartBrowser::closeEvent(QCloseEvent* event)
{
    FDownloader.ClearQueue();
    QDialog::closeEvent(event);
}

TfrmOpenClipartBrowser& ClipartBrowserInstance()
{
    // The pointer does not own the window. It turns null when the owner destroys the browser, and
    // the next call then makes a new one under the window active at that time.
    static QPointer<TfrmOpenClipartBrowser> instance;
    if (!instance) {
        QWidget* owner = QApplication::activeWindow();
        instance = new TfrmOpenClipartBrowser(owner ? owner->window() : nullptr);
    }
    return *instance;
}
