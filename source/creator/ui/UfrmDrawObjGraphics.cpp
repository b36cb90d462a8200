/*
 * Collects a picture and its settings for a caller that reads them back afterwards. Files, the
 * clipboard and clip art all end in SetBitmap, which limits the size, stores the picture in
 * FBitmap and repaints the view; clip art takes a detour, being saved in the photo folder and then
 * opened like any file. Adjust and EditActions work on copies and store the result only when it is
 * confirmed. Clip art and item actions depend on services from DrawObjDialogServices, and their
 * buttons are disabled without them.
 */
#include "source/creator/ui/UfrmDrawObjGraphics.h"

#include "source/creator/ui/UfrmBitmap32BackgroundPicker.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/graphics/UBitmap32Utils.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The picture fitted into the widget only when larger, without smoothing.
class TGraphicImage final : public QWidget
{
public:
    TGraphicImage(const TBitmap32& bitmap, QWidget* parent)
        : QWidget(parent)
        , FBitmap(bitmap)
    {
        setMinimumSize(300, 300);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (FBitmap.Empty())
            return;
        QSizeF size = FBitmap.Size();
        // Only larger pictures are scaled: in a 300 x 300 widget, 1024 x 512 becomes 300 x 150 and
        // starts at (0, 75), while 100 x 80 keeps its size and starts at (100, 110).
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        const QRectF target(
            QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, FBitmap.Image());
    }

private:
    // A reference to the dialog's own bitmap, not a copy, so after a change of picture a repaint
    // is enough.
    const TBitmap32& FBitmap;
};

QString PictureFilter()
{
    QStringList filter;
    filter << _("All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf;*.svg)")
           << _("GIF Image (*.gif)") << _("Portable Network Graphics (*.png)")
           << _("JPEG Image File (*.jpg)") << _("JPEG Image File (*.jpeg)") << _("Bitmaps (*.bmp)")
           << _("TIFF Images (*.tif)") << _("TIFF Images (*.tiff)") << _("Icons (*.ico)")
           << _("Enhanced Metafiles (*.emf)") << _("Metafiles (*.wmf)") << _("SVG files (*.svg)");
    // Qt separates patterns by spaces.
    for (QString& entry : filter)
        entry.replace(u';', u' ');
    return filter.join(u";;"_s);
}

} // namespace

QString ClipartTargetName(const QString& browserName)
{
    QString stem = browserName;
    // The extension is taken off in any case and added again at the end, so "Sun.PNG" does not
    // become "Sun.PNG.png".
    if (stem.endsWith(u".png"_s, Qt::CaseInsensitive))
        stem.chop(4);
    // The browser's own cleaning, applied again: nothing of the site's text may name a folder.
    QString bare;
    for (const QChar c : MakeValidFileName(stem))
        if (c.unicode() >= 32 && c != u'<' && c != u'>')
            bare += c;
    // The second trim is needed because the cut at 100 characters can leave a space at the end.
    // With the extension the name has at most 104 characters.
    bare = bare.trimmed().left(100).trimmed();
    // A name made up entirely of dropped characters or spaces would otherwise leave just ".png".
    if (bare.isEmpty())
        bare = u"clipart"_s;
    return bare + u".png"_s;
}

TfrmDrawObjGraphics::TfrmDrawObjGraphics(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmDrawObjGraphics"_s);
    setWindowTitle(_("Graphic"));
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
        setLayoutDirection(Qt::RightToLeft);
    auto* main = new QHBoxLayout(this);
    FImage = new TGraphicImage(FBitmap, this);
    FImage->setObjectName(u"imgGraphic"_s);
    main->addWidget(FImage, 1);
    auto* side = new QVBoxLayout;
    main->addLayout(side);
    // The slot's type is left open so that the same helper takes this class's methods as well as
    // accept and reject of QDialog. Each call appends to the column, so the order of calls is the
    // order on screen.
    auto button = [this, side](const QString& caption, const QString& name, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
        return b;
    };
    btnOpenPhoto = button(_("Open Photo..."), u"btnOpenPhoto"_s, &TfrmDrawObjGraphics::OpenPhoto);
    btnOpenUsedPhoto = button(
        _("Open Used Photo..."), u"btnOpenUsedPhoto"_s, &TfrmDrawObjGraphics::OpenUsedPhoto);
    btnUseClipboard = button(
        _("Use Clipboard Bitmap"), u"btnUseClipboard"_s, &TfrmDrawObjGraphics::UseClipboardBitmap);
    btnBrowseClipart = button(
        _("Browse Open Clipart"), u"btnBrowseClipart"_s, &TfrmDrawObjGraphics::BrowseOpenClipart);
    btnAdjust = button(_("Adjust..."), u"btnAdjust"_s, &TfrmDrawObjGraphics::Adjust);
    auto check = [this, side](const QString& caption, const QString& name) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        side->addWidget(box);
        return box;
    };
    chkTransparent = check(_("Transparent"), u"chkTransparent"_s);
    chkAllowResizing = check(_("Allow Resizing"), u"chkAllowResizing"_s);
    chkProportionalSizing = check(_("Proportional Sizing"), u"chkProportionalSizing"_s);
    btnActions = button(_("Actions"), u"btnActions"_s, &TfrmDrawObjGraphics::EditActions);
    side->addStretch();
    auto* ok = button(_("OK"), u"btnOk"_s, &QDialog::accept);
    ok->setDefault(true);
    (void)button(_("Cancel"), u"btnCancel"_s, &QDialog::reject);

    // A default that can be replaced from outside. Both branches return an empty string on cancel,
    // which the callers take as "change nothing".
    ChooseFile = [](QWidget* owner, bool inPhotoDir) {
        if (!inPhotoDir)
            return QFileDialog::getOpenFileName(owner, _("Open"), QString(), PictureFilter());
        QFileDialog dialog(owner, _("Open"),
            DrawObjDialogServices().PhotoDir ? DrawObjDialogServices().PhotoDir() : QString(),
            PictureFilter());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        return ExecDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
            ? dialog.selectedFiles().front()
            : QString();
    };
    PhotoDir = [] {
        const auto& dir = DrawObjDialogServices().PhotoDir;
        return dir ? dir() : QString();
    };
    // Keeps the button right while the dialog is open and another program changes the clipboard;
    // the connection ends with the dialog.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
        &TfrmDrawObjGraphics::UpdateClipboardButton);
    UpdateClipboardButton();
    resize(640, 420);
}

void TfrmDrawObjGraphics::showEvent(QShowEvent* event)
{
    const TDrawObjDialogServices& services = DrawObjDialogServices();
    // Read at every showing, so a service installed after construction still enables its button.
    btnBrowseClipart->setEnabled(bool(services.BrowseClipart));
    btnActions->setEnabled(bool(services.EditActions));
    UpdateClipboardButton();
    QDialog::showEvent(event);
}

void TfrmDrawObjGraphics::UpdateClipboardButton()
{
    // The clipboard may have no data object at all, hence the null test.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    btnUseClipboard->setEnabled(data && data->hasImage());
}

void TfrmDrawObjGraphics::SetBitmap(TBitmap32& bitmap)
{
    // This changes the caller's bitmap too: one of 2048 x 1024 comes back as 1024 x 512.
    LimitBitmap32Size(bitmap, QPoint(MaxGraphicSide, MaxGraphicSide));
    FBitmap.Assign(bitmap);
    FImage->update();
}

bool TfrmDrawObjGraphics::Transparent() const
{
    return chkTransparent->isChecked();
}
void TfrmDrawObjGraphics::SetTransparent(bool value)
{
    chkTransparent->setChecked(value);
}
bool TfrmDrawObjGraphics::AllowResizing() const
{
    return chkAllowResizing->isChecked();
}
void TfrmDrawObjGraphics::SetAllowResizing(bool value)
{
    chkAllowResizing->setChecked(value);
}
bool TfrmDrawObjGraphics::ProportionalSizing() const
{
    return chkProportionalSizing->isChecked();
}
void TfrmDrawObjGraphics::SetProportionalSizing(bool value)
{
    chkProportionalSizing->setChecked(value);
}

bool TfrmDrawObjGraphics::OpenFile(const QString& fileName)
{
    bool transparent = false;
    std::unique_ptr<TBitmap32> picture
        = LoadImageFileToBitmap32(fileName, false, clWhite32, false, ShowErrors, transparent);
    // Leaving before SetBitmap is what keeps the current picture when loading fails or gives an
    // empty one.
    if (!picture || picture->Empty())
        return false;
    SetBitmap(*picture);
    return true;
}

void TfrmDrawObjGraphics::OpenPhoto()
{
    const QString file = ChooseFile ? ChooseFile(this, false) : QString();
    if (!file.isEmpty())
        (void)OpenFile(file);
}

void TfrmDrawObjGraphics::OpenUsedPhoto()
{
    const QString file = ChooseFile ? ChooseFile(this, true) : QString();
    if (!file.isEmpty())
        (void)OpenFile(file);
}

void TfrmDrawObjGraphics::UseClipboardBitmap()
{
    // The clipboard can change between enabling the button and the click, so the image is tested
    // again here.
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return;
    // Capped like every other picture: a screenshot-sized bitmap would make the page huge.
    TBitmap32 picture;
    picture.AssignImage(image);
    SetBitmap(picture);
}

void TfrmDrawObjGraphics::BrowseOpenClipart()
{
    const auto& browse = DrawObjDialogServices().BrowseClipart;
    QString name;
    QImage png;
    // A missing service, a cancelled browser and an empty image all end here, before anything is
    // written to disk.
    if (!browse || !browse(this, name, png) || png.isNull())
        return;
    const QString dir = PhotoDir ? PhotoDir() : QString();
    // Without a photo folder there is nowhere to save the clip art, and it is loaded only from its
    // saved file.
    if (dir.isEmpty())
        return;
    const QString target = QDir(dir).filePath(ClipartTargetName(name));
    if (!QFileInfo::exists(target)) {
        (void)QDir().mkpath(dir);
        // A failed save stops here, so OpenFile is not sent after a file that could not be
        // written.
        if (!png.save(target, "PNG"))
            return;
    }
    (void)OpenFile(target);
}

void TfrmDrawObjGraphics::Adjust()
{
    // The picker works on this copy of the settings and on a copy of the picture. After OK just
    // the settings are stored and BackgroundDoReplace is set; FBitmap stays unfilled, so the
    // picture in this dialog looks the same as before.
    TBackgroundPickerValues values;
    values.Color32 = BackgroundColor32;
    values.Tolerance = BackgroundReplaceTolerance;
    values.FillPositions = BackgroundFillPositions;
    if (!ExecuteBitmap32BackgroundPicker(parentWidget(), FBitmap, values))
        return;
    BackgroundColor32 = values.Color32;
    BackgroundReplaceTolerance = values.Tolerance;
    BackgroundFillPositions = values.FillPositions;
    BackgroundDoReplace = true;
}

void TfrmDrawObjGraphics::EditActions()
{
    const auto& edit = DrawObjDialogServices().EditActions;
    // Edited as a copy, so ExtraInfoEx changes only when the service reports success.
    QString text = ExtraInfoEx;
    if (edit && edit(this, text))
        ExtraInfoEx = text;
}
