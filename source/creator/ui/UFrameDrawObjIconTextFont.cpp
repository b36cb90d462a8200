#include "source/creator/ui/UFrameDrawObjIconTextFont.h"

#include "source/creator/UDrawObjIcon.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TFrameDrawObjIconTextFont::TFrameDrawObjIconTextFont(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjIconTextFont"_s);
    auto* layout = new QFormLayout(this);
    edtText = new QLineEdit(this);
    edtText->setObjectName(u"edtText"_s);
    connect(edtText, &QLineEdit::textChanged, this, [this] { ObjectChanged(); });
    layout->addRow(edtText);
    cbFont = new QFontComboBox(this);
    cbFont->setObjectName(u"cbFont"_s);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, [this] { ObjectChanged(); });
    layout->addRow(cbFont);
    edtPadding = NewNumber(u"edtPadding"_s, -MaxIconPadding, MaxIconPadding);
    layout->addRow(_("Padding"), edtPadding);
    chkStretch = new QCheckBox(_("Stretch"), this);
    chkStretch->setObjectName(u"chkStretch"_s);
    connect(chkStretch, &QCheckBox::toggled, this, [this] { ObjectChanged(); });
    layout->addRow(chkStretch);
}

void TFrameDrawObjIconTextFont::ObjectToForm(const TDrawObjLayerBase& object)
{
    const auto* icon = dynamic_cast<const TDrawObjIcon*>(&object);
    if (!icon)
        return;
    FFilling = true;
    edtText->setText(icon->Text());
    // The copyright and title lines are made by the page.
    edtText->setEnabled(!dynamic_cast<const TDrawObjTextCopyright*>(icon));
    cbFont->setCurrentFont(QFont(icon->FontName()));
    cbFont->setEditText(icon->FontName());
    edtPadding->setValue(icon->Padding());
    chkStretch->setChecked(icon->Stretch());
    FFilling = false;
}

void TFrameDrawObjIconTextFont::FormToObject(TDrawObjLayerBase& object) const
{
    auto* icon = dynamic_cast<TDrawObjIcon*>(&object);
    if (!icon)
        return;
    if (edtText->isEnabled())
        icon->SetText(edtText->text());
    icon->SetFontName(cbFont->currentText());
    icon->SetPadding(edtPadding->value());
    icon->SetStretch(chkStretch->isChecked());
}
