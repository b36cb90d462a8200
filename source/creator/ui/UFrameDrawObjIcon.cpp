/*
 * Edits the glyph, the padding and the stretching of an icon object. The glyph is held by name in
 * FGlyphName, because the button shows only the character that the name stands for. ObjectToForm
 * and PickGlyph both set it through SetGlyphName, and FormToObject writes the name back. Objects
 * that are not a TDrawObjIcon are ignored in both directions.
 */
#include "source/creator/ui/UFrameDrawObjIcon.h"

#include "source/creator/UDrawObjIcon.h"
#include "source/drawing/UExtFonts.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIcon>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFrameDrawObjIcon::TFrameDrawObjIcon(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjIcon"_s);
    auto* layout = new QFormLayout(this);
    btnGlyph = new QToolButton(this);
    btnGlyph->setObjectName(u"btnGlyph"_s);
    btnGlyph->setMinimumSize(64, 48);
    // The caret of a drop-down, blue, red while the pointer is over the button.
    TExtFonts& registry = ExtFontRegistry();
    const int normal = registry.GetImageList32Index(u"fa-caret-down"_s, clBlue);
    const int hot = registry.GetImageList32Index(u"fa-caret-down"_s, clRed);
    const std::vector<QImage>& images = registry.ImageList32();
    // A negative index or one past the end of the list leaves the button without the caret instead
    // of reading outside the images.
    if (normal >= 0 && hot >= 0 && std::max(normal, hot) < int(images.size())) {
        QIcon caret;
        caret.addPixmap(QPixmap::fromImage(images[std::size_t(normal)]), QIcon::Normal);
        caret.addPixmap(QPixmap::fromImage(images[std::size_t(hot)]), QIcon::Active);
        btnGlyph->setIcon(caret);
        btnGlyph->setIconSize(QSize(16, 16));
        btnGlyph->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // Decided once, here: the picker service has to be set before the frame is built, or the
    // button stays disabled.
    btnGlyph->setEnabled(bool(DrawObjDialogServices().PickIcon));
    connect(btnGlyph, &QToolButton::clicked, this, &TFrameDrawObjIcon::PickGlyph);
    layout->addRow(btnGlyph);
    edtPadding = NewNumber(u"edtPadding"_s, -MaxIconPadding, MaxIconPadding);
    layout->addRow(_("Padding"), edtPadding);
    chkStretch = NewCheck(u"chkStretch"_s, _("Stretch"));
    layout->addRow(chkStretch);
}

void TFrameDrawObjIcon::SetGlyphName(const QString& name)
{
    // The name is kept even when no glyph is found for it, so FormToObject gives the object back
    // the name it had.
    FGlyphName = name;
    TExtFonts& registry = ExtFontRegistry();
    const char16_t unicode = registry.GetUnicodeOfName(name);
    // A code of 0 stands for a name without a glyph; the font of the button is then left alone.
    if (unicode == 0) {
        btnGlyph->setText(QString());
        return;
    }
    QFont font(registry.GetFontNameOfName(name));
    font.setPixelSize(28);
    btnGlyph->setFont(font);
    btnGlyph->setText(QString(QChar(unicode)));
}

void TFrameDrawObjIcon::PickGlyph()
{
    const auto& pick = DrawObjDialogServices().PickIcon;
    // The picker gets a copy to start from, so a refused choice cannot alter FGlyphName.
    QString name = FGlyphName;
    if (!pick || !pick(window(), name))
        return;
    SetGlyphName(name);
    // SetGlyphName reports nothing, as ObjectToForm uses it too; a choice by the user is therefore
    // reported here.
    ObjectChanged();
}

void TFrameDrawObjIcon::ObjectToForm(const TDrawObjLayerBase& object)
{
    const auto* icon = dynamic_cast<const TDrawObjIcon*>(&object);
    // Leaves before FFilling is raised, with the controls still showing the previous icon.
    if (!icon)
        return;
    FFilling = true;
    SetGlyphName(icon->Text());
    edtPadding->setValue(icon->Padding());
    chkStretch->setChecked(icon->Stretch());
    FFilling = false;
}

void TFrameDrawObjIcon::FormToObject(TDrawObjLayerBase& object) const
{
    auto* icon = dynamic_cast<TDrawObjIcon*>(&object);
    if (!icon)
        return;
    icon->SetText(FGlyphName);
    icon->SetPadding(edtPadding->value());
    icon->SetStretch(chkStretch->isChecked());
}
