/*
 * Keeps one picture as an uncoloured base and derives two others from it: the mark, which is the
 * base with the chosen colour laid on, and the preview, which is that mark blended over a
 * catalogue semio. Opening a picture, choosing a colour, changing the preview number and loading
 * settings all end in Refresh, which rebuilds both from the base. The kind given at construction
 * decides whether the good or the wrong pair of settings is read and written.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserSemioGoodWrong.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"
#include "source/symbols/USemios.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

constexpr int CustomRow = 0; // "Custom..." first, then "None", then the named colours

QLabel* ImageLabel(QWidget* parent, const QString& name, int size)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(size, size);
    // The label scales its pixmap, so a mark of 283 by 283 pixels is shown whole in a box of 141
    // by 141.
    label->setScaledContents(true);
    return label;
}

void ShowBitmap(QLabel& label, const TBitmap32& bitmap)
{
    // An empty bitmap becomes a null pixmap, which clears the label instead of leaving the last
    // picture on it.
    label.setPixmap(bitmap.Empty() ? QPixmap() : QPixmap::fromImage(bitmap.Image()));
}

// A blank picture of the mark's size.
void Blank(TBitmap32& bitmap)
{
    bitmap.SetSize(
        TFrameSettingsUserSemioGoodWrong::MarkSize, TFrameSettingsUserSemioGoodWrong::MarkSize);
    // Clearing matters even when the size stays the same: pictures are drawn on top afterwards,
    // and old pixels would show through their see-through parts.
    bitmap.Clear(clTransparent32);
}

} // namespace

TFrameSettingsUserSemioGoodWrong::TFrameSettingsUserSemioGoodWrong(
    TGoodWrongType kind, const QString& title, QWidget* parent)
    : TFrameSettings(parent)
    , FKind(kind)
    , FTitle(title)
{
    setObjectName(
        kind == gwGood ? u"FrameSettingsUserSemioGood"_s : u"FrameSettingsUserSemioWrong"_s);
    // Gives the base its size before the Refresh at the end of the constructor, so that the first
    // mark is a transparent square and not an empty bitmap.
    Blank(FBase);
    imgMark = ImageLabel(this, u"imgMark"_s, 141);
    imgPreview = ImageLabel(this, u"imgPreview"_s, 141);
    btnOpen = new QPushButton(_("Open..."), this);
    btnOpen->setObjectName(u"btnOpen"_s);
    cmbColor = new QComboBox(this);
    cmbColor->setObjectName(u"cmbColor"_s);
    ColorBoxColorsInstance().HandleControl(
        *cmbColor, TColorBoxColors::cbCustomColor | TColorBoxColors::cbIncludeNone);
    TColorBoxColors::SelectNone(*cmbColor);
    // Remembered from the start, so that the custom colour chooser has a previous row to be given.
    FLastColorRow = cmbColor->currentIndex();
    edtPreviewSemio = new QSpinBox(this);
    edtPreviewSemio->setObjectName(u"edtPreviewSemio"_s);
    const TSemios* semios = GlobalSemios();
    // Without a catalogue the range is 0 to 0 and the preview stays empty.
    edtPreviewSemio->setRange(0, semios ? semios->Count() : 0);
    // Starts at 20, or at the top of the range when that is lower. The signals are connected
    // further down, so this does not call Refresh yet.
    edtPreviewSemio->setValue(std::min(20, edtPreviewSemio->maximum()));

    auto* grid = new QGridLayout(this);
    grid->addWidget(imgMark, 0, 0, 4, 1);
    grid->addWidget(btnOpen, 0, 1);
    grid->addWidget(new QLabel(_("Colorize:"), this), 1, 1);
    grid->addWidget(cmbColor, 1, 2);
    grid->addWidget(new QLabel(_("Preview Semio"), this), 2, 1);
    grid->addWidget(edtPreviewSemio, 2, 2);
    grid->addWidget(imgPreview, 0, 3, 4, 1);
    grid->setColumnStretch(2, 1);

    connect(btnOpen, &QPushButton::clicked, this, [this] { Open(); });
    // The activated signal comes only from the user's choice, not from selecting a row in code, so
    // SetPreferedColor cannot open the custom colour chooser.
    connect(cmbColor, &QComboBox::activated, this, [this](int row) { ColorChosen(row); });
    connect(edtPreviewSemio, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    Refresh();
}

TColor TFrameSettingsUserSemioGoodWrong::PreferedColor() const
{
    const std::optional<TColor32> color = TColorBoxColors::SelectedColor(*cmbColor);
    return color ? Color32ToColor(*color) : clNone;
}

void TFrameSettingsUserSemioGoodWrong::SetPreferedColor(TColor color)
{
    // No colour has a row of its own in the box, so clNone is never converted to a TColor32.
    if (color == clNone)
        TColorBoxColors::SelectNone(*cmbColor);
    else
        TColorBoxColors::SelectColor(*cmbColor, ColorToColor32(color));
    FLastColorRow = cmbColor->currentIndex();
    Refresh();
}

void TFrameSettingsUserSemioGoodWrong::ColorChosen(int row)
{
    // Only the custom row opens the chooser. When that fails, the remembered row and the mark stay
    // as they are; otherwise the row becomes the one to remember.
    if (row == CustomRow && !TColorBoxColors::ChooseCustomColor(*cmbColor, window(), FLastColorRow))
        return;
    FLastColorRow = row;
    Refresh();
}

bool TFrameSettingsUserSemioGoodWrong::OpenFile(const QString& fileName)
{
    // False for a folder as well as for a missing file.
    if (!QFileInfo(fileName).isFile())
        return false;
    bool transparent = false;
    const std::unique_ptr<TBitmap32> picture
        = LoadImageFileToBitmap32(fileName, true, clWhite32, false, false, transparent);
    if (!picture || picture->Empty())
        return false;
    // The base is wiped only once the new picture has loaded, so every failure above leaves the
    // old one in place. A picture of 566 by 283 is then squeezed to half its width to fill the
    // square.
    Blank(FBase);
    picture->DrawTo(FBase, FBase.BoundsRect());
    Refresh();
    return true;
}

void TFrameSettingsUserSemioGoodWrong::Open()
{
    QFileDialog dialog(window(), FTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(_("Pictures (*.png *.bmp)"));
    dialog.setDirectory(QCoreApplication::applicationDirPath());
    // A file that cannot be loaded leaves the page as it was, because OpenFile changes nothing in
    // that case.
    if (ExecDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        (void)OpenFile(dialog.selectedFiles().constFirst());
}

void TFrameSettingsUserSemioGoodWrong::Refresh()
{
    // Starts from the base each time: going from red to blue colours the original picture, not the
    // red mark.
    FMark.Assign(FBase);
    const TColor color = PreferedColor();
    if (color != clNone) {
        // See-through pixels stay see-through: the silhouette colours every pixel that is not
        // white, whatever its alpha.
        FillTransparentPixels(FMark, Color32FromRaw(0x00FFFFFFu));
        ColorizeBitmap32(FMark, ColorToColor32(color), true);
    }
    ShowBitmap(*imgMark, FMark);

    const TSemios* semios = GlobalSemios();
    const int index = edtPreviewSemio->value();
    // The mark is already on show at this point; only the preview is emptied when there is no
    // semio to lay it over.
    if (!semios || index < 0 || index >= semios->Count()) {
        FPreview = TBitmap32();
        ShowBitmap(*imgPreview, FPreview);
        return;
    }
    bool transparent = false;
    std::unique_ptr<TBitmap32> semio = LoadSymbolFileBitmap32(
        semios->GetSemio(index).FullFileName(), true, clWhite32, false, false, transparent);
    Blank(FPreview);
    // Replaces the transparent ground with white, so a semio that fails to load still gives a
    // preview, with the mark on plain white.
    FPreview.Clear(clWhite32);
    if (semio && !semio->Empty())
        semio->DrawTo(FPreview, FPreview.BoundsRect());
    // Comes last so that the mark lies over the semio. Both pictures are MarkSize squares, so they
    // cover each other exactly.
    BlendBitmap32(FPreview, FMark, 128);
    ShowBitmap(*imgPreview, FPreview);
}

void TFrameSettingsUserSemioGoodWrong::SettingsToForm(TSettingsUser& settings)
{
    const TBitmap32& stored
        = FKind == gwGood ? settings.GetSemioGood32() : settings.GetSemioWrong32();
    // With nothing stored, the base stays this blank square. A stored mark of the right size is
    // copied as it is, and one of another size is stretched to fit.
    Blank(FBase);
    if (stored.Size() == FBase.Size())
        FBase.Assign(stored);
    else if (!stored.Empty())
        stored.DrawTo(FBase, FBase.BoundsRect());
    // Must follow the filling of the base, since SetPreferedColor ends in the Refresh that builds
    // the mark from it.
    SetPreferedColor(
        FKind == gwGood ? settings.GetSemioGoodColor() : settings.GetSemioWrongColor());
}

void TFrameSettingsUserSemioGoodWrong::FormToSettings(TSettingsUser& settings)
{
    // Brings the mark up to date with the base and the colour before it is stored. The coloured
    // mark is what goes into the settings, not the base.
    Refresh();
    if (FKind == gwGood) {
        settings.SetSemioGood32(FMark);
        settings.SetSemioGoodColor(PreferedColor());
    } else {
        settings.SetSemioWrong32(FMark);
        settings.SetSemioWrongColor(PreferedColor());
    }
}
