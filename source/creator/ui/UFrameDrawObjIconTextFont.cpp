/*
 * Edits the text, font, padding and stretching of the objects derived from TDrawObjIcon that show
 * text. ObjectToForm fills the controls under FFilling and disables the text box for lines whose
 * text is not the user's; FormToObject reads that enabled state to decide whether the text may be
 * written. The font list draws its names through a delegate of its own.
 */
#include "source/creator/ui/UFrameDrawObjIconTextFont.h"

#include "source/creator/UDrawObjIcon.h"

#include "source/foundation/ui/UUtilsWindows.h"

#include "platform/i18n/Gettext.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// Each font's name twice: centred in the font itself, and at the left in the list's own font.
class TFontNameDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const QString name = index.data().toString();
        const bool selected = option.state & QStyle::State_Selected;
        // The painter is shared with the rest of the list, so the pen and the font set here are
        // undone by the restore below.
        painter->save();
        painter->fillRect(
            option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = option.rect.adjusted(4, 0, -4, 0);
        painter->setFont(option.font);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
        QFont own(name);
        // The font's pixel size follows the row: a height of 20 gives 14. The floor of 6 keeps it
        // positive in very low rows, as Qt requires.
        own.setPixelSize(std::max(option.rect.height() - 6, 6));
        painter->setFont(own);
        painter->drawText(text, Qt::AlignCenter, name);
        painter->restore();
    }
    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is replaced, with 20 passed through ScaleToDpi; the width still comes
        // from the measured text.
        return { QStyledItemDelegate::sizeHint(option, index).width(), ScaleToDpi(20) };
    }
};

} // namespace

TFrameDrawObjIconTextFont::TFrameDrawObjIconTextFont(QWidget* parent)
    : TFrameDrawObj(parent)
{
    setObjectName(u"FrameDrawObjIconTextFont"_s);
    auto* layout = new QFormLayout(this);
    edtText = new QLineEdit(this);
    edtText->setObjectName(u"edtText"_s);
    // textChanged is also emitted when the program sets the text, so filling the box has to happen
    // under FFilling.
    connect(edtText, &QLineEdit::textChanged, this, [this] { ObjectChanged(); });
    layout->addRow(edtText);
    cbFont = new QFontComboBox(this);
    cbFont->setObjectName(u"cbFont"_s);
    cbFont->setItemDelegate(new TFontNameDelegate(cbFont));
    connect(cbFont, &QFontComboBox::currentFontChanged, this, [this] { ObjectChanged(); });
    layout->addRow(cbFont);
    edtPadding = NewNumber(u"edtPadding"_s, -MaxIconPadding, MaxIconPadding);
    layout->addRow(_("Padding"), edtPadding);
    chkStretch = NewCheck(u"chkStretch"_s, _("Stretch"));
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
    // Has to follow setCurrentFont, which may change the shown text. It puts the object's own font
    // name back, so a font that is not installed keeps its name when FormToObject reads
    // currentText.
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
    // A line made by the page keeps its text, while its font, padding and stretching are still
    // written.
    if (edtText->isEnabled())
        icon->SetText(edtText->text());
    icon->SetFontName(cbFont->currentText());
    icon->SetPadding(edtPadding->value());
    icon->SetStretch(chkStretch->isChecked());
}
