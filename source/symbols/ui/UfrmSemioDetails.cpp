/*
 * Shows one semio at a time in a single shared tool window, either a catalogue entry whose title
 * can be edited or a read-only picture from outside. FCurrentIndex names the catalogue entry on
 * display, with -1 for none, and FEditable tells whether its title may be changed. A title edit
 * stays in the text field until StoreTitle writes it to the catalogue, so the methods that switch,
 * show or close the window call that first. SetSemioDetailsCatalogue has to run before
 * SemioDetailsForm creates the window.
 */
#include "source/symbols/ui/UfrmSemioDetails.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "platform/base/UAssert.h"
#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// Not owned. The window keeps a reference to this catalogue from its creation on, so the object
// must outlive the window, and setting another one affects only a window made later.
ISemioDetailsCatalogue* DetailsCatalogue = nullptr;
// A QPointer turns null by itself when the window is destroyed, so SemioDetailsForm then makes a
// new one instead of using a dead pointer.
QPointer<TfrmSemioDetails> DetailsForm;

// The file's picture fitted into the semio square on opaque white, and the file's own size.
QImage LoadSemioBitmap(const QString& fileName, QSize& fileSize)
{
    QImage result(TfrmSemioDetails::SemioBitmapSize, TfrmSemioDetails::SemioBitmapSize,
        QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The fill also provides the margins, the ground behind
    // transparent parts and the whole result when the file cannot be read.
    result.fill(Qt::white);
    QImageReader reader(fileName);
    // This size can be known even if decoding fails afterwards; after a successful read the
    // decoded picture's size replaces it.
    fileSize = reader.size();
    const QImage picture = reader.read();
    if (picture.isNull())
        return result;
    fileSize = picture.size();
    // Smaller pictures are enlarged as well. A 200 x 100 picture becomes 283 x 141 and is drawn at
    // x 0, y 71.
    const QSize fitted = picture.size().scaled(result.size(), Qt::KeepAspectRatio);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((result.width() - fitted.width()) / 2,
                                (result.height() - fitted.height()) / 2),
                          fitted),
        picture);
    return result;
}

} // namespace

int TSemiosDetailsCatalogue::IndexOfId(std::int32_t nr) const
{
    return FSemios.IndexOfId(nr);
}

std::int32_t TSemiosDetailsCatalogue::NrAt(int index) const
{
    return FSemios.GetSemio(index).Id;
}

QString TSemiosDetailsCatalogue::Title(int index) const
{
    return FSemios.GetSemio(index).Title;
}

QString TSemiosDetailsCatalogue::FileName(int index) const
{
    return FSemios.GetSemio(index).FileName;
}

QString TSemiosDetailsCatalogue::FullFileName(int index) const
{
    return FSemios.GetSemio(index).FullFileName();
}

QStringList TSemiosDetailsCatalogue::Categories(std::int32_t nr) const
{
    // The lookup takes an array of numbers, so the single number is wrapped in one; only the names
    // it fills in are used.
    QStringList names;
    (void)KeyWordsInstance().FindKeywordsWithValues(CreateIntegerArrayOf({ nr }), &names);
    return names;
}

void TSemiosDetailsCatalogue::ChangeCustomTranslationTitle(std::int32_t nr, const QString& title)
{
    FSemios.ChangeCustomTranslationTitle(nr, title);
}

TfrmSemioDetails::TfrmSemioDetails(ISemioDetailsCatalogue& catalogue, QWidget* parent)
    : QDialog(parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , FCatalogue(catalogue)
{
    setObjectName(QStringLiteral("frmSemioDetails"));
    setWindowTitle(_("Semio Details"));
    auto* layout = new QFormLayout(this);
    imgSemio = new QLabel(this);
    imgSemio->setObjectName(QStringLiteral("imgSemio"));
    imgSemio->setAlignment(Qt::AlignCenter);
    imgSemio->setMinimumSize(SemioBitmapSize / 2, SemioBitmapSize / 2);
    layout->addRow(imgSemio);
    auto readOnlyEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setBackgroundRole(QPalette::Button);
        return edit;
    };
    edtFileName = readOnlyEdit("edtFileName");
    layout->addRow(_("File Name:"), edtFileName);
    edtTitle = readOnlyEdit("edtTitle");
    lblSemioNameOrTitle = new QLabel(_("Title:"), this);
    lblSemioNameOrTitle->setObjectName(QStringLiteral("lblSemioNameOrTitle"));
    layout->addRow(lblSemioNameOrTitle, edtTitle);
    edtWidth = readOnlyEdit("edtWidth");
    layout->addRow(_("Width:"), edtWidth);
    edtHeight = readOnlyEdit("edtHeight");
    layout->addRow(_("Height:"), edtHeight);
    mmoCategories = new QPlainTextEdit(this);
    mmoCategories->setObjectName(QStringLiteral("mmoCategories"));
    mmoCategories->setReadOnly(true);
    mmoCategories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addRow(_("Categories:"), mmoCategories);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    // FEditable starts as true, so this call gets past the equality check in SetEditable and
    // really puts the window into its read-only state.
    SetEditable(false);
}

TfrmSemioDetails::~TfrmSemioDetails() = default;

// Switching editing off also forgets the current semio, after which StoreTitle has nothing to
// write. A pending edit must therefore be stored before this is called with false.
void TfrmSemioDetails::SetEditable(bool value)
{
    if (value == FEditable)
        return;
    FEditable = value;
    edtTitle->setReadOnly(!value);
    edtTitle->setBackgroundRole(value ? QPalette::Base : QPalette::Button);
    if (!value)
        FCurrentIndex = -1;
}

void TfrmSemioDetails::SetCurrentIndex(int value)
{
    if (value == FCurrentIndex)
        return;
    // Must come before the index changes: StoreTitle writes the field's text to the semio at
    // FCurrentIndex, and with the new index the old title would go to the wrong semio.
    StoreTitle();
    FCurrentIndex = value;
    SetEditable(true);
    ShowCatalogueSemio(value);
    lblSemioNameOrTitle->setText(_("Name:"));
}

void TfrmSemioDetails::StoreTitle()
{
    if (!FEditable || FCurrentIndex < 0)
        return;
    // The comparison keeps an untouched catalogue title from being stored as the user's own.
    if (edtTitle->text() != FCatalogue.Title(FCurrentIndex))
        FCatalogue.ChangeCustomTranslationTitle(FCatalogue.NrAt(FCurrentIndex), edtTitle->text());
}

void TfrmSemioDetails::ShowSemio(std::int32_t iNr)
{
    const int index = FCatalogue.IndexOfId(iNr);
    if (index >= 0)
        SetCurrentIndex(index);
}

void TfrmSemioDetails::ShowSemio(
    const QImage& Bitmap, const QString& strTitle, const QString& strFileName)
{
    // Saves the edit of the catalogue semio shown so far, before its title field is overwritten
    // below.
    StoreTitle();
    lblSemioNameOrTitle->setText(_("Title:"));
    SetPicture(Bitmap);
    edtTitle->setText(strTitle);
    edtWidth->setText(QString::number(Bitmap.width()));
    edtHeight->setText(QString::number(Bitmap.height()));
    edtFileName->setText(strFileName);
    mmoCategories->clear();
    SetEditable(false);
    // SetEditable returns early when the window is already read-only, so the index is reset here
    // too.
    FCurrentIndex = -1;
}

// Reacts only when the changed number is the one on display. Afterwards the field equals the
// catalogue's title again, so StoreTitle finds no difference to write.
void TfrmSemioDetails::ChangeEvent(std::int32_t iNr)
{
    if (FCurrentIndex >= 0 && FCatalogue.NrAt(FCurrentIndex) == iNr)
        edtTitle->setText(FCatalogue.Title(FCurrentIndex));
}

void TfrmSemioDetails::ShowCatalogueSemio(int index)
{
    edtFileName->setText(FCatalogue.FileName(index));
    edtTitle->setText(FCatalogue.Title(index));
    QSize fileSize;
    // Takes the previous picture off the label before the new file is loaded.
    SetPicture(QImage());
    SetPicture(LoadSemioBitmap(FCatalogue.FullFileName(index), fileSize));
    mmoCategories->setPlainText(FCatalogue.Categories(FCatalogue.NrAt(index)).join(u'\n'));
    // An invalid size means that neither the file's header nor its decoding gave one; the field is
    // then left empty.
    edtWidth->setText(fileSize.isValid() ? QString::number(fileSize.width()) : QString());
    edtHeight->setText(fileSize.isValid() ? QString::number(fileSize.height()) : QString());
}

void TfrmSemioDetails::SetPicture(const QImage& image)
{
    imgSemio->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void TfrmSemioDetails::showEvent(QShowEvent* event)
{
    // The next ShowSemio always fills the window.
    StoreTitle();
    // SetCurrentIndex ignores an index equal to the current one, and -1 matches no catalogue
    // entry. The title is stored first because StoreTitle does nothing once the index is -1.
    FCurrentIndex = -1;
    QDialog::showEvent(event);
}

void TfrmSemioDetails::closeEvent(QCloseEvent* event)
{
    StoreTitle();
    QDialog::closeEvent(event);
}

void SetSemioDetailsCatalogue(ISemioDetailsCatalogue* catalogue)
{
    DetailsCatalogue = catalogue;
}

// The window is made without a parent, so no Qt owner deletes it; FreeSemioDetailsForm does.
TfrmSemioDetails& SemioDetailsForm()
{
    if (!DetailsForm) {
        OX_ASSERT(
            DetailsCatalogue != nullptr, throw Exception(QStringLiteral("No semio catalogue")));
        DetailsForm = new TfrmSemioDetails(*DetailsCatalogue);
    }
    return *DetailsForm;
}

// Asks without creating the window, so it can be called before any catalogue is set.
bool SemioDetailsFormVisible()
{
    return DetailsForm && DetailsForm->isVisible();
}

// Does nothing harmful when no window exists, as deleting null is allowed. The next
// SemioDetailsForm call builds a new window on the catalogue set at that time.
void FreeSemioDetailsForm()
{
    delete DetailsForm.data();
    DetailsForm = nullptr;
}
