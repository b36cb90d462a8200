/*
 * Edits a photo item: its picture file, the selected part, background, border and appearance.
 * Files, drops, clipboard pictures and clip art all end in OpenPictureFile, which sets the
 * cropper, the file name and the hash together; clipboard pictures and clip art are first saved as
 * PNG in the photo folder. BuildTexts turns the state of the controls into the item's two texts,
 * for the preview as well as for the result. FOXBitmapInfo is the kept picture, used when the file
 * is gone or has changed, so a caller must fill it before SetSemioTexts. On OK, accept copies the
 * file to the photo folder and renews the kept picture.
 */
#include "source/editforms/ui/UfrmSemioInfoPhoto.h"

#include "source/editforms/ui/CropImage.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/editforms/ui/UfrmSemioReplaceColorPicker.h"

#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// These are indexes into cmbBackground and have to match the order in which the constructor adds
// its entries.
constexpr int BlackBackground = 0;
constexpr int WhiteBackground = 1;

// The picture types of the open dialogs: all together, then one by one.
QStringList PictureFilters()
{
    static const char* const types[]
        = { "gif", "png", "jpg", "jpeg", "bmp", "tif", "tiff", "ico", "emf", "wmf", "svg" };
    QStringList all;
    QStringList filters;
    for (const char* type : types) {
        const QString t = QString::fromLatin1(type);
        all << u"*." + t;
        filters << Delphi::Format(_("%s files (*.%s)"), { t.toUpper(), t });
    }
    // Goes in front once the loop has gathered every pattern, so the dialog opens with all picture
    // types shown. The single entries read like "PNG files (*.png)".
    filters.prepend(Delphi::Format(_("Pictures (%s)"), { all.join(u' ') }));
    return filters;
}

// A photo item names a file of the photo folder by its bare name.
QString FullPhotoPath(const QString& stored)
{
    QString name = stored;
    // Stored names may use either separator. After this, "a.png" has no slash and gets the photo
    // folder in front, while "C:\x\a.png" is taken as a path and returned as "C:/x/a.png".
    name.replace(u'\\', u'/');
    if (name.contains(u'/'))
        return name;
    return SemioPhotoDir() + name;
}

// Takes the first local file of the dropped data and ignores the rest; fileName is left unchanged
// when there is none.
bool LocalDroppedFile(const QMimeData& data, QString& fileName)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) {
            fileName = url.toLocalFile();
            return true;
        }
    return false;
}

} // namespace

// Returns nothing when the data holds no usable picture, and throws when the picture is too large
// or cannot be decoded, so callers need a handler as well as a test.
std::optional<TBitmap32> ClipboardPicture(const QMimeData& data)
{
    // Encoded pictures are decoded here, where the size in the header is checked before any
    // pixel is made; only a picture the process itself put there arrives as pixels.
    static const char* const formats[]
        = { "image/png", "image/bmp", "image/x-bmp", "image/jpeg", "image/gif" };
    // The first format present with any bytes decides, PNG before the others. An empty entry is
    // passed over, but one that is too large throws and does not fall through to the next format.
    for (const char* format : formats) {
        const QString mime = QString::fromLatin1(format);
        if (!data.hasFormat(mime))
            continue;
        const QByteArray bytes = data.data(mime);
        if (bytes.size() > TfrmSemioInfoPhoto::MaxClipboardBytes)
            throw EImageError(_("The picture on the clipboard is too large."));
        if (bytes.isEmpty())
            continue;
        return std::move(DecodeRasterImage(bytes).Bitmap);
    }
    if (!data.hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return std::nullopt;
    // Pixels that arrive ready-made have not been through the decoder, so their size is checked
    // here before they are copied into the bitmap.
    CheckDecodeSize(image.width(), image.height());
    TBitmap32 bitmap;
    bitmap.AssignImage(image);
    return bitmap;
}

// Turns any text into a bare file name: "../a:b.png" first becomes ".._a_b.png" and then, without
// its leading dots, "_a_b.png". The result can be empty, for instance for "...", so a caller with
// a name from elsewhere has to test for that.
QString PhotoFolderFileName(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            result += u'_';
        else
            result += c;
    }
    result = result.trimmed();
    while (result.startsWith(u'.'))
        result.remove(0, 1);
    // Trimmed a second time because removing the dots can uncover a space: ". a" becomes " a" and
    // then "a".
    return result.trimmed();
}

TfrmSemioInfoPhoto::TfrmSemioInfoPhoto(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemioInfoPhoto"));
    setWindowTitle(_("Photo Semio"));
    FOXBitmapInfos.Add(std::make_unique<TOXBitmapInfo>());
    // Points at the single entry of FOXBitmapInfos, so that entry must stay in the list as long as
    // the dialog lives.
    FOXBitmapInfo = &FOXBitmapInfos.Items(0);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto* titleForm = new QFormLayout;
    left->addLayout(titleForm);
    edtTitle = AddTitleRow(*this, *titleForm);

    auto* sources = new QGridLayout;
    left->addLayout(sources);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnOpenPhoto = button("btnOpenPhoto", _("Open Photo..."));
    btnOpenUsedPhoto = button("btnOpenUsedPhoto", _("Open Used Photo..."));
    btnClipboard = button("btnClipboard", _("Use Clipboard Bitmap"));
    btnClipart = button("btnClipart", _("Browse Open Clipart"));
    sources->addWidget(btnOpenPhoto, 0, 0);
    sources->addWidget(btnOpenUsedPhoto, 0, 1);
    sources->addWidget(btnClipboard, 1, 0);
    sources->addWidget(btnClipart, 1, 1);

    auto* hint = new QLabel(
        _("Drag in the Photo to select a part of the picture to use in the Semio"), this);
    hint->setWordWrap(true);
    left->addWidget(hint);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlCropImage"));
    panel->setMinimumSize(360, 270);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FCropImage = new TCropImage(panel);
    FCropImage->SetNoFlicker(true);
    panelLayout->addWidget(FCropImage);
    left->addWidget(panel, 1);
    btnResetSelection = button("btnResetSelection", _("Reset Selection"));
    left->addWidget(btnResetSelection, 0, Qt::AlignLeft);

    auto* form = new QFormLayout;
    left->addLayout(form);
    chkMaintainAspectRatio = new QCheckBox(_("Maintain Aspect Ratio"), this);
    chkMaintainAspectRatio->setObjectName(QStringLiteral("chkMaintainAspectRatio"));
    chkMaintainAspectRatio->setChecked(true);
    form->addRow(QString(), chkMaintainAspectRatio);
    chkBorder = AddBorderRow(*this, *form);
    cmbBackground = new QComboBox(this);
    cmbBackground->setObjectName(QStringLiteral("cmbBackground"));
    cmbBackground->addItems({ _("Black"), _("White") });
    form->addRow(_("Background"), cmbBackground);
    FAppearanceControls = std::make_unique<TItemAppearanceControls>(
        *this, *form, FAppearance, TItemAppearanceControls::TOptions { true, false });

    const TItemDialogColumn column = AddItemDialogColumn(*this, *layout);
    imgPreview = column.Preview;
    btnActions = column.Actions;
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { BuildTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });

    connect(btnOpenPhoto, &QPushButton::clicked, this, [this] { OpenPhoto(); });
    connect(btnOpenUsedPhoto, &QPushButton::clicked, this, [this] { OpenUsedPhoto(); });
    connect(btnClipboard, &QPushButton::clicked, this, [this] { UseClipboardBitmap(); });
    connect(btnClipart, &QPushButton::clicked, this, [this] { BrowseClipart(); });
    connect(btnResetSelection, &QPushButton::clicked, this, [this] { ResetSelection(); });
    // The clicked and activated signals come from the user only. SetSemioTexts can therefore set
    // these controls without causing a rendering for each.
    for (QCheckBox* box : { chkMaintainAspectRatio, chkBorder })
        connect(box, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    connect(cmbBackground, &QComboBox::activated, this, [this] { UpdatePreview(); });
    FAppearanceControls->OnChanged = [this] { UpdatePreview(); };
    FAppearanceControls->OnAdjustSemio = [this] { EditReplaceColors(); };
    // The preview is rendered again when the mouse button is released, not at every step of the
    // drag.
    FCropImage->OnMouseUp = [this](QMouseEvent&) { UpdatePreview(); };
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { UpdateClipboardButton(); });
    // The service is looked up once, here; one registered while the dialog is open does not enable
    // the button.
    btnClipart->setEnabled(ItemDialogServices().BrowseClipart != nullptr);
    UpdateClipboardButton();
}

TfrmSemioInfoPhoto::~TfrmSemioInfoPhoto() = default;

QString TfrmSemioInfoPhoto::SemioTitle() const
{
    return edtTitle->text();
}

void TfrmSemioInfoPhoto::SetSemioTitle(const QString& title)
{
    edtTitle->setText(title);
}

void TfrmSemioInfoPhoto::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    // Holds UpdatePreview back until everything is loaded; a rendering in between would mix the
    // new item's values with the old ones.
    FSettingSemioText = true;
    FAppearance.Load(extraInfo, extraInfoEx);
    const TSemioPhotoText photo = TSemioSheetItem::SemioTextGetPhotoText(extraInfo);
    chkMaintainAspectRatio->setChecked(photo.KeepAspect);
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
    chkBorder->setChecked(border == pbBorder || border == pbWhiteBackgroundBorder);
    // One border value carries two choices, the frame line and the white background, so each
    // control tests the two values that include its choice. BuildTexts puts them together again.
    cmbBackground->setCurrentIndex(border == pbWhiteBackground || border == pbWhiteBackgroundBorder
            ? WhiteBackground
            : BlackBackground);
    FAppearanceControls->Show();
    LoadPicture(photo);
    FSettingSemioText = false;
    UpdatePreview();
}

// Tries the item's file first, then the kept picture, and otherwise leaves the cropper empty. With
// no kept picture and no read error, FFileName stays, so an item whose file is missing does not
// lose its reference.
void TfrmSemioInfoPhoto::LoadPicture(const TSemioPhotoText& photo)
{
    FFileName = photo.FileName;
    FHashPhoto = photo.Hash;
    FCropImage->ClearPicture();
    try {
        // An empty name must stay an empty path; with the folder put in front it would name the
        // photo folder itself, which exists.
        const QString path = FFileName.isEmpty() ? QString() : FullPhotoPath(FFileName);
        // A file that changed since the item was made is not the item's picture any more.
        const bool fileIsTheItems = !path.isEmpty() && QFileInfo::exists(path)
            && (FHashPhoto.isEmpty() || THashFile::S_HashValueAsHex(path) == FHashPhoto);
        if (fileIsTheItems) {
            bool transparent = false;
            auto bitmap
                = LoadImageFileToBitmap32(path, false, clWhite32, false, false, transparent);
            if (!bitmap)
                throw EImageError(path);
            FCropImage->SetPicture(std::move(*bitmap));
            const TRect& s = photo.Selection;
            // The selection is applied only if it has an area and does not start at a negative
            // position. A rectangle such as 0, 0, 0, 0 is skipped and the cropper stays as
            // SetPicture left it.
            if (s.Left >= 0 && s.Top >= 0 && s.Right > s.Left && s.Bottom > s.Top)
                FCropImage->SetRegionRect(s);
            return;
        }
        // The stored selection belongs to the file's pixels, so it is not applied to the kept
        // picture. The file name is cleared, and texts built from now on name no file.
        if (!FOXBitmapInfo->Bitmap().Empty()) {
            FCropImage->SetPicture(FOXBitmapInfo->Bitmap());
            FCropImage->ResetToolRect();
            FFileName.clear();
        }
    } catch (const Exception&) {
        // A picture that cannot be read leaves the dialog without one.
        FFileName.clear();
        FCropImage->ClearPicture();
    }
}

// FAppearance fills both texts first; the photo part and the border are then written into
// extraInfo, so the order matters. Nothing but FAppearance.Border is changed in the dialog, which
// lets the preview call this as often as it likes.
void TfrmSemioInfoPhoto::BuildTexts(QString& extraInfo, QString& extraInfoEx)
{
    FAppearance.Border = chkBorder->isChecked();
    FAppearance.Build(extraInfo, extraInfoEx);
    TSemioSheetItem::SemioTextSetPhoto(extraInfo, FFileName, FCropImage->RegionRect(),
        FOXBitmapInfo->ID(), FHashPhoto, chkMaintainAspectRatio->isChecked());
    // The border adds 1 and the white background 2: ticked with White gives 3, unticked with Black
    // gives 0. TSemioItemBorder has to number its values in that way, as SetSemioTexts reads both
    // choices back from them.
    const int code = (chkBorder->isChecked() ? 1 : 0)
        + (cmbBackground->currentIndex() == WhiteBackground ? 2 : 0);
    TSemioSheetItem::SemioTextSetBorder(extraInfo, TSemioItemBorder(code));
}

// Builds both texts and returns one of them, as SemioTextEx does for the other. Both read the
// state of the controls at the time of the call.
QString TfrmSemioInfoPhoto::SemioText()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    return extraInfo;
}

QString TfrmSemioInfoPhoto::SemioTextEx()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    return extraInfoEx;
}

std::unique_ptr<TBitmap32> TfrmSemioInfoPhoto::RenderPhoto(
    const QString& extraInfo, const QString& extraInfoEx, bool colorize) const
{
    // The renderer draws the file when it is there, else the kept picture; what it keeps of a
    // new rendering stays in this list of its own.
    TOXBitmapInfos kept;
    // Only a kept picture with pixels and a real ID is offered to the renderer. It gets a copy, so
    // rendering a preview cannot alter the dialog's own kept picture.
    if (!FOXBitmapInfo->Bitmap().Empty() && FOXBitmapInfo->ID() != EmptyGuoid) {
        auto copy = std::make_unique<TOXBitmapInfo>();
        copy->Assign(*FOXBitmapInfo);
        kept.Add(std::move(copy));
    }
    // The renderer gets its own copy of the text, so whatever it changes there does not reach the
    // caller.
    QString text = extraInfo;
    std::unique_ptr<TBitmap32> bitmap = CreatePhotoSemioBitmap(text, &kept, true);
    // Without colorize the result is the picture before any appearance choice, as needed for
    // choosing replacement colours and for the kept picture.
    if (colorize && bitmap) {
        TSemioRenderSettings settings;
        settings.BorderWidth = FAppearance.BorderWidth;
        settings.BorderRound = FAppearance.BorderRound;
        settings.BorderStyle = FAppearance.BorderStyle;
        settings.BorderColor32 = FAppearance.BorderColor32;
        TSemioSheetRender::ColorizeBitmap(
            SEMIONR_PHOTO, extraInfo, extraInfoEx, *bitmap, {}, settings, 0, false);
    }
    return bitmap;
}

void TfrmSemioInfoPhoto::UpdatePreview()
{
    // Nothing is lost by returning here: SetSemioTexts renders after clearing the flag, and
    // showEvent renders when the dialog appears.
    if (FSettingSemioText || !isVisible())
        return;
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    const std::unique_ptr<TBitmap32> bitmap = RenderPhoto(extraInfo, extraInfoEx, true);
    FPreview = bitmap ? bitmap->Image() : QImage();
    ShowItemPreview(*imgPreview, FPreview);
}

// When no bitmap comes back, the present picture, name and hash stay as they were and the result
// is false. On success FFileName is the path as given; the copy into the photo folder waits for
// accept.
bool TfrmSemioInfoPhoto::OpenPictureFile(const QString& fileName)
{
    bool transparent = false;
    auto bitmap = LoadImageFileToBitmap32(fileName, false, clWhite32, false, true, transparent);
    if (!bitmap)
        return false;
    FCropImage->SetPicture(std::move(*bitmap));
    FFileName = fileName;
    // The hash goes into the item's text, where LoadPicture later uses it to tell whether the file
    // is still the same picture.
    FHashPhoto = THashFile::S_HashValueAsHex(fileName);
    // Comes last because it also renders the preview, which reads the file name and hash set just
    // above.
    ResetSelection();
    return true;
}

// Returns an empty string when the user cancels, and the callers then leave the picture alone.
QString TfrmSemioInfoPhoto::OpenDialog(const QString& folder)
{
    QFileDialog dialog(this, _("Open Photo"));
    dialog.setObjectName(QStringLiteral("dlgOpenPhoto"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(PictureFilters());
    dialog.setDirectory(folder);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TfrmSemioInfoPhoto::OpenPhoto()
{
    // A new photo is looked for among the user's documents.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString fileName = OpenDialog(folder);
    if (!fileName.isEmpty())
        (void)OpenPictureFile(fileName);
}

void TfrmSemioInfoPhoto::OpenUsedPhoto()
{
    // Starts in the photo folder, or among the documents as long as that folder does not exist.
    QString folder = SemioPhotoDir();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fileName = OpenDialog(folder);
    if (!fileName.isEmpty())
        (void)OpenPictureFile(fileName);
}

// The item refers to its picture by file name, so the clipboard picture is first written to the
// photo folder as a numbered PNG and then opened like any other file. Errors thrown on the way end
// in a message and leave the dialog open.
void TfrmSemioInfoPhoto::UseClipboardBitmap()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return;
    try {
        std::optional<TBitmap32> picture = ClipboardPicture(*data);
        if (!picture)
            return;
        const QString folder = SemioPhotoDir();
        // mkpath also succeeds when the folder is already there, so this fails only if it is
        // really missing and cannot be made.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw EFileError(
                Delphi::Format(_("The photo folder \"%s\" cannot be created."), { folder }));
        // A translation names the files, but never a folder.
        const QString word = PhotoFolderFileName(_("Screenshot"));
        QString target;
        // Takes the lowest free number: with _1 and _2 present the file ends in _3.png, and a
        // number freed by deleting a file is used again.
        for (int n = 1; n <= MaxScreenshotNumber; ++n) {
            const QString candidate
                = folder + word + Delphi::Format(QStringLiteral("_%d.png"), { n });
            if (!QFileInfo::exists(candidate)) {
                target = candidate;
                break;
            }
        }
        // Still empty when every number up to MaxScreenshotNumber is taken; the loop never falls
        // back on overwriting a file.
        if (target.isEmpty())
            throw EFileError(Delphi::Format(_("The photo folder \"%s\" holds %d screenshots "
                                              "already; remove some to add another."),
                { folder, MaxScreenshotNumber }));
        WriteBytesSafely(target, EncodePng(*picture, true));
        if (QFileInfo::exists(target))
            (void)OpenPictureFile(target);
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmSemioInfoPhoto::BrowseClipart()
{
    const auto& browse = ItemDialogServices().BrowseClipart;
    if (!browse)
        return;
    QString name;
    QImage picture;
    // A cancelled choice and a null picture both end here, before the folder is touched.
    if (!browse(this, name, picture) || picture.isNull())
        return;
    try {
        // The name comes from the clip-art site: it may only name a file of the photo folder.
        const QString folder = SemioPhotoDir();
        const QString bare = PhotoFolderFileName(name);
        // A name made up of dots or spaces is empty by now, and with no name or no folder there is
        // nowhere to save the picture.
        if (folder.isEmpty() || bare.isEmpty())
            return;
        if (!QDir().mkpath(folder))
            throw EFileError(
                Delphi::Format(_("The photo folder \"%s\" cannot be created."), { folder }));
        // A file of the same name that holds another picture stays; the clip art is saved
        // beside it under a free name.
        TBitmap32 bitmap;
        bitmap.AssignImage(picture);
        (void)OpenPictureFile(SaveBytesUnderFreeName(folder, bare, EncodePng(bitmap, true)));
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

// Returns true only if the picture was opened, which dropEvent uses to accept the drop. A folder
// or data without a local file is refused silently, a file that is too large with a message.
bool TfrmSemioInfoPhoto::DropFiles(const QMimeData& data)
{
    QString fileName;
    if (!LocalDroppedFile(data, fileName))
        return false;
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    // The size is checked before the file is read, so a huge file costs no memory or time.
    if (info.size() > MaxDroppedFileBytes) {
        ShowMessageDlg(Delphi::Format(_("The file \"%s\" is larger than %d MB and is not opened."),
                           { info.fileName(), int(MaxDroppedFileBytes / (1024 * 1024)) }),
            mtWarning, { mbOK }, 0);
        return false;
    }
    return OpenPictureFile(fileName);
}

void TfrmSemioInfoPhoto::ResetSelection()
{
    // Puts the selection back to the cropper's default, repaints the cropper and then renders,
    // since the preview takes its part of the picture from RegionRect.
    FCropImage->ResetToolRect();
    FCropImage->update();
    UpdatePreview();
}

void TfrmSemioInfoPhoto::EditReplaceColors()
{
    QString extraInfo;
    QString extraInfoEx;
    BuildTexts(extraInfo, extraInfoEx);
    QString plain = extraInfo;
    // Rendered without colourising, so the colours offered for replacement are those of the
    // picture itself and not the result of earlier replacements.
    const std::unique_ptr<TBitmap32> picture = RenderPhoto(plain, extraInfoEx, false);
    if (!picture)
        return;
    if (!EditReplaceColorInfo(this, picture->Image(), extraInfo, extraInfoEx, FShowTransparency,
            QString(), QString()))
        return;
    // Loads the edited texts as if the item had just been opened, so the controls, the cropper and
    // the preview all follow. This reads the picture file again.
    SetSemioTexts(extraInfo, extraInfoEx);
}

void TfrmSemioInfoPhoto::UpdateClipboardButton()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    bool picture = false;
    if (data) {
        // Looks at the kinds of data on offer without fetching the picture, as this runs at every
        // clipboard change. Whether the picture can really be used is settled by ClipboardPicture
        // on the click.
        picture = data->hasImage();
        for (const QString& format : data->formats())
            picture = picture || format.startsWith(u"image/");
    }
    btnClipboard->setEnabled(picture);
}

void TfrmSemioInfoPhoto::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Drops are taken only while the dialog is shown; hideEvent turns them off again.
    setAcceptDrops(true);
    UpdateClipboardButton();
    // This is the first rendering after opening, because UpdatePreview does nothing while the
    // dialog is hidden.
    UpdatePreview();
}

void TfrmSemioInfoPhoto::hideEvent(QHideEvent* event)
{
    setAcceptDrops(false);
    QDialog::hideEvent(event);
}

void TfrmSemioInfoPhoto::dragEnterEvent(QDragEnterEvent* event)
{
    QString fileName;
    // Only the presence of a local file is tested while dragging; its type and size are checked at
    // the drop.
    if (event->mimeData() && LocalDroppedFile(*event->mimeData(), fileName))
        event->acceptProposedAction();
}

void TfrmSemioInfoPhoto::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && DropFiles(*event->mimeData()))
        event->acceptProposedAction();
}

void TfrmSemioInfoPhoto::accept()
{
    // Works on a copy of the name, so FFileName still points at the original file if the copying
    // throws or returns false.
    QString name = FFileName;
    bool copied = false;
    try {
        copied = CopyPhotoToPhotoDir(name);
    } catch (const Exception& e) {
        // The item keeps the file where it is; the kept picture stays as it was.
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
    // The kept picture is renewed only after a successful copy, and FFileName changes first, so
    // that the rendering below uses the file in the photo folder.
    if (copied && FCropImage->HasPicture()) {
        FFileName = name;
        QString extraInfo;
        QString extraInfoEx;
        BuildTexts(extraInfo, extraInfoEx);
        if (const std::unique_ptr<TBitmap32> picture = RenderPhoto(extraInfo, extraInfoEx, false)) {
            // Changed pixels get a new ID, so they cannot be mistaken for the earlier kept
            // picture. It is set after the rendering, and texts read once the dialog has closed
            // carry the new ID.
            FOXBitmapInfo->SetID(TGuoidFactory::NewGuoidString());
            FOXBitmapInfo->SetVersion(0);
            FOXBitmapInfo->Bitmap().Assign(*picture);
        }
    }
    // Reached after a failed copy too: the user has seen the message, and the item then keeps the
    // path it had.
    QDialog::accept();
}

bool ExecutePhotoItemDialog(QWidget* owner, TItemDialogValues& values)
{
    TfrmSemioInfoPhoto dialog(owner);
    // Has to come before SetSemioTexts, whose LoadPicture falls back on the kept picture when the
    // file cannot be used.
    if (values.KeptPicture)
        dialog.KeptPicture().Assign(*values.KeptPicture);
    dialog.SetSemioTitle(values.Title);
    dialog.SetSemioTexts(values.ExtraInfo, values.ExtraInfoEx);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Read after accept has run, so the text holds the copied file's name and the ID of the
    // renewed picture. On Cancel none of the values is changed.
    values.Title = dialog.SemioTitle();
    values.ExtraInfo = dialog.SemioText();
    values.ExtraInfoEx = dialog.SemioTextEx();
    // The caller gets a picture object of its own, since the one in the dialog is destroyed when
    // this function returns.
    values.KeptPicture = std::make_unique<TOXBitmapInfo>();
    values.KeptPicture->Assign(dialog.KeptPicture());
    return true;
}
