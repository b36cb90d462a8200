/*
 * Edits the fonts, header text, page offsets, background picture and opacity of a reward card
 * settings object. Execute copies the settings into the form, runs the dialog and copies them back
 * only when it was accepted. Values without an editing control of their own, the two fonts and the
 * picture, are kept in members meanwhile, and the labels only show them. The picture can come from
 * a file, a semio, the clip-art browser or an emoji; each source ends by replacing FPicture and
 * calling ShowPicture, and a failed or cancelled choice leaves the former picture in place.
 */
#include "source/board/ui/UfrmRewardCardSettings.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/i18n/Gettext.h"
#include "source/board/URewardCardPages.h"
#include "source/editforms/UEmojiOne.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/UfrmEmojiPicker.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Side of the square, in pixels, into which an emoji is drawn; being an SVG it has to be given a
// pixel size before it can serve as the background.
constexpr int EmojiPictureSize = 200;

// Without transparency in the file, the alpha byte is forced to full while the colour stays:
// 0x00336699 becomes 0xFF336699. Otherwise a picture whose alpha bytes are zero would be
// invisible. With transparent set, the alpha is left as loaded.
QImage OpaqueWhenWithoutAlpha(const TBitmap32& bitmap, bool transparent)
{
    // The loop below treats a line as QRgb values, which holds for this 32-bit format; hence the
    // conversion comes first.
    QImage image = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    if (!transparent)
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    return image;
}

QSpinBox* MoveEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    // A spin box starts with the range 0 to 99, which would turn a move to the left or up into 0.
    // Values beyond these bounds are clamped when the form is filled, and the clamped value is
    // what an accepted dialog writes back.
    edit->setRange(-1000, 1000);
    return edit;
}

} // namespace

TfrmRewardCardSettings::TfrmRewardCardSettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmRewardCardSettings"_s);
    setWindowTitle(_("Settings"));
    auto* grid = new QGridLayout(this);
    // The label and button arguments are references to the member pointers, so the call itself
    // fills in the members. The button's object name is the label's with "Select" added, as in
    // lblHeaderFontSelect.
    const auto fontRow = [this, grid](int row, const QString& caption, const QString& name,
                             QLabel*& label, QPushButton*& button) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        label = new QLabel(this);
        label->setObjectName(name);
        grid->addWidget(label, row, 1);
        button = new QPushButton(_("Select..."), this);
        button->setObjectName(name + u"Select"_s);
        grid->addWidget(button, row, 2);
    };
    fontRow(0, _("Fonttype for headertext"), u"lblHeaderFont"_s, lblHeaderFont, btnHeaderFont);
    fontRow(1, _("Fonttype for numbers"), u"lblNumberFont"_s, lblNumberFont, btnNumberFont);
    grid->addWidget(new QLabel(_("Headertext"), this), 2, 0);
    mmoHeaderText = new QPlainTextEdit(this);
    mmoHeaderText->setObjectName(u"mmoHeaderText"_s);
    grid->addWidget(mmoHeaderText, 3, 0, 1, 3);

    // Sets the two member pointers through references, like fontRow, and builds the object names
    // from the prefix: "Front" gives edtFrontRight and edtFrontBottom.
    const auto moveBox = [this](const QString& caption, QSpinBox*& right, QSpinBox*& bottom,
                             const QString& prefix) {
        auto* box = new QGroupBox(caption, this);
        auto* form = new QFormLayout(box);
        right = MoveEdit(box, u"edt"_s + prefix + u"Right"_s);
        bottom = MoveEdit(box, u"edt"_s + prefix + u"Bottom"_s);
        form->addRow(_("To right:"), right);
        form->addRow(_("To bottom:"), bottom);
        return box;
    };
    auto* moves = new QHBoxLayout;
    moves->addWidget(moveBox(_("Move Frontpage (mm)"), edtFrontRight, edtFrontBottom, u"Front"_s));
    moves->addWidget(moveBox(_("Move Backpage (mm)"), edtBackRight, edtBackBottom, u"Back"_s));
    grid->addLayout(moves, 4, 0, 1, 3);

    auto* pictureBox = new QGroupBox(_("Background image"), this);
    auto* picture = new QGridLayout(pictureBox);
    imgBackground = new QLabel(pictureBox);
    imgBackground->setObjectName(u"imgBackground"_s);
    imgBackground->setFixedSize(160, 160);
    imgBackground->setAlignment(Qt::AlignCenter);
    picture->addWidget(imgBackground, 0, 0, 5, 1);
    picture->addWidget(new QLabel(_("Opacity"), pictureBox), 0, 1);
    tbOpacity = new QSlider(Qt::Horizontal, pictureBox);
    tbOpacity->setObjectName(u"tbOpacity"_s);
    tbOpacity->setRange(0, 100);
    tbOpacity->setPageStep(10);
    tbOpacity->setTickInterval(10);
    tbOpacity->setTickPosition(QSlider::TicksBelow);
    picture->addWidget(tbOpacity, 1, 1);
    const auto pictureButton
        = [pictureBox, picture](const QString& caption, const QString& name, int row) {
              auto* button = new QPushButton(caption, pictureBox);
              button->setObjectName(name);
              picture->addWidget(button, row, 1);
              return button;
          };
    btnSelectFile = pictureButton(_("Select from file..."), u"btnSelectFile"_s, 2);
    // The clip-art browser of the item dialogs; hidden where the program has none.
    btnOpenClipart = pictureButton(_("Open Clipart..."), u"btnOpenClipart"_s, 3);
    // Tested once, when the dialog is built; SelectClipart tests the function again before calling
    // it.
    btnOpenClipart->setVisible(ItemDialogServices().BrowseClipart != nullptr);
    btnSelectSemio = pictureButton(_("Select Semio..."), u"btnSelectSemio"_s, 4);
    btnSelectEmoji = pictureButton(_("Select Emoji"), u"btnSelectEmoji"_s, 5);
    grid->addWidget(pictureBox, 5, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(_("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"btnOk"_s);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"btnCancel"_s);
    grid->addWidget(buttons, 6, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The font member is handed over by reference, so one SelectFont serves both rows and changes
    // the right one.
    connect(btnHeaderFont, &QPushButton::clicked, this,
        [this] { SelectFont(FHeaderFont, *lblHeaderFont); });
    connect(btnNumberFont, &QPushButton::clicked, this,
        [this] { SelectFont(FNumberFont, *lblNumberFont); });
    connect(tbOpacity, &QSlider::valueChanged, this, [this] { ShowPicture(); });
    connect(btnSelectFile, &QPushButton::clicked, this, [this] { SelectFile(); });
    connect(btnSelectSemio, &QPushButton::clicked, this, [this] { SelectSemio(); });
    connect(btnOpenClipart, &QPushButton::clicked, this, [this] { SelectClipart(); });
    connect(btnSelectEmoji, &QPushButton::clicked, this, [this] { SelectEmoji(); });
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

// Returns true only when the settings were changed by an accepted dialog; on false they are
// untouched, and the caller need neither store nor redraw. Storing them is left to the caller.
bool TfrmRewardCardSettings::Execute(QWidget* owner, TRewardCardSettings& settings)
{
    TfrmRewardCardSettings dialog(owner);
    dialog.SetFormValues(settings);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.GetFormValues(settings);
    return true;
}

void TfrmRewardCardSettings::SetFormValues(const TRewardCardSettings& settings)
{
    FHeaderFont = settings.HeaderFont;
    FNumberFont = settings.NumberFont;
    ShowFont(FHeaderFont, *lblHeaderFont);
    ShowFont(FNumberFont, *lblNumberFont);
    // The header lines become one text with a line break between them, and GetFormValues splits it
    // the same way.
    mmoHeaderText->setPlainText(settings.HeaderText.join(u'\n'));
    edtFrontRight->setValue(settings.FrontMoveX);
    edtFrontBottom->setValue(settings.FrontMoveY);
    edtBackRight->setValue(settings.BackMoveX);
    edtBackBottom->setValue(settings.BackMoveY);
    // The picture is set before the slider, because a change of the slider calls ShowPicture at
    // once and would otherwise draw the former picture.
    FPicture = settings.Image;
    tbOpacity->setValue(settings.Opacity);
    // Still needed after setValue, which sends no signal when the value stays the same: a new
    // slider stands at 0, so an opacity of 0 would leave the picture undrawn.
    ShowPicture();
}

void TfrmRewardCardSettings::GetFormValues(TRewardCardSettings& settings) const
{
    settings.HeaderFont = FHeaderFont;
    settings.NumberFont = FNumberFont;
    // Empty lines are kept: "A", a line break, an empty line and "B" give three entries. An empty
    // text gives one empty entry, not an empty list.
    settings.HeaderText = mmoHeaderText->toPlainText().split(u'\n');
    settings.FrontMoveX = edtFrontRight->value();
    settings.FrontMoveY = edtFrontBottom->value();
    settings.BackMoveX = edtBackRight->value();
    settings.BackMoveY = edtBackBottom->value();
    settings.Image = FPicture;
    settings.Opacity = tbOpacity->value();
}

// The label is drawn in the font it names and so serves as a sample, with a text such as "Sans,
// 12".
void TfrmRewardCardSettings::ShowFont(const TFontData& font, QLabel& label) const
{
    label.setFont(font.ToQFont());
    label.setText(font.Name + u", "_s + QString::number(font.Size));
}

void TfrmRewardCardSettings::SelectFont(TFontData& font, QLabel& label)
{
    QFontDialog dialog(font.ToQFont(), this);
    dialog.setObjectName(u"FontDialog"_s);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    // Changes the caller's font member, not the settings; those get it from GetFormValues once the
    // dialog is accepted.
    font.AssignQFont(dialog.selectedFont());
    ShowFont(font, label);
}

// Shows the picture as the opacity will make it look. The fading is done on a local bitmap and
// FPicture is not replaced by the result, as the settings take the picture and the opacity as two
// separate values.
void TfrmRewardCardSettings::ShowPicture()
{
    if (FPicture.isNull()) {
        imgBackground->setPixmap(QPixmap());
        return;
    }
    TBitmap32 faded;
    faded.AssignImage(FPicture);
    FadeBitmap(faded, tbOpacity->value());
    // The picture is fitted into the 160 by 160 label without distortion: 400 by 200 becomes 160
    // by 80, and a small one of 40 by 20 is enlarged to the same size.
    imgBackground->setPixmap(QPixmap::fromImage(faded.Image().scaled(
        imgBackground->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Returns false, with FPicture unchanged, for an empty name, a missing file, a load that raises
// and an empty bitmap. It shows no message itself, so the caller decides whether the user is told.
bool TfrmRewardCardSettings::UsePictureFile(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    bool transparent = false;
    std::unique_ptr<TBitmap32> bitmap;
    try {
        bitmap = LoadImageFileToBitmap32(
            fileName, false, clTransparentWhite32, false, false, transparent);
    } catch (const Exception&) {
        bitmap.reset();
    }
    if (!bitmap || bitmap->Empty())
        return false;
    FPicture = OpaqueWhenWithoutAlpha(*bitmap, transparent);
    ShowPicture();
    return true;
}

void TfrmRewardCardSettings::SelectFile()
{
    QFileDialog dialog(this, _("Select from file..."),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog.setObjectName(u"PictureDialog"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt takes the patterns from the parentheses, so they stay outside the translated word.
    dialog.setNameFilter(_("Pictures") + u" (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.ico)"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The user picked this file himself, so a failure is reported here, whereas SelectSemio passes
    // over it silently.
    if (!UsePictureFile(dialog.selectedFiles().constFirst()))
        ShowMessageDlg(_("The picture could not be read."), mtError, { mbOK }, 0);
}

void TfrmRewardCardSettings::SelectSemio()
{
    const std::int32_t nr = TfrmSemioList::SelectSemio(-1, false, this);
    TSemios* semios = GlobalSemios();
    // The chosen number is an id, not a position, so it is looked up first; when no semio has it
    // the index is negative and the picture stays.
    const int index = TSemios::IndexOfId(semios, nr);
    if (index >= 0)
        (void)UsePictureFile(semios->GetSemio(index).FullFileName());
}

void TfrmRewardCardSettings::SelectClipart()
{
    const auto& browse = ItemDialogServices().BrowseClipart;
    QString name;
    QImage picture;
    // The order matters: an unset function must not be called, and the picture is looked at only
    // after the browser reported a choice.
    if (!browse || !browse(this, name, picture) || picture.isNull())
        return;
    FPicture = picture.convertToFormat(QImage::Format_ARGB32);
    ShowPicture();
}

void TfrmRewardCardSettings::SelectEmoji()
{
    QString shortName;
    if (!TfrmEmojiPicker::Execute(shortName, this))
        return;
    const TEmojiOne& emojis = EmojiOneInstance();
    // The picker hands back a short name, while the drawing is fetched by index; a name that is
    // not found ends here without a change.
    const int index = emojis.IndexOfShortName(shortName);
    if (index < 0)
        return;
    try {
        // The bitmap starts out transparent, so the parts the emoji does not cover let the card
        // show through. Since FPicture is assigned only after the drawing, one that raises leaves
        // the former picture.
        TBitmap32 bitmap(EmojiPictureSize, EmojiPictureSize, clTransparentWhite32);
        RenderSvgInto(
            bitmap, emojis.GetStream(index), QRectF(0, 0, EmojiPictureSize, EmojiPictureSize));
        FPicture = bitmap.Image();
        ShowPicture();
    } catch (const Exception&) {
        // An emoji that cannot be drawn changes nothing.
    }
}
