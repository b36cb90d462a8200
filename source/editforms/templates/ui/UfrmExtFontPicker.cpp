#include "source/editforms/templates/ui/UfrmExtFontPicker.h"

#include "source/drawing/UExtFonts.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/i18n/Gettext.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int FontRole = Qt::UserRole + 1;
constexpr int CharRole = Qt::UserRole + 2;

} // namespace

TfrmExtFontPicker::TfrmExtFontPicker(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExtFontPicker"));
    setWindowTitle(_("Icon Picker"));
    auto* box = new QVBoxLayout(this);
    FFilter = new QLineEdit(this);
    FFilter->setObjectName(QStringLiteral("edtFilter"));
    FFilter->setPlaceholderText(_("Search"));
    box->addWidget(FFilter);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lstGlyphs"));
    box->addWidget(FList, 1);
    FGlyph = new QLabel(this);
    FGlyph->setObjectName(QStringLiteral("lblGlyph"));
    FGlyph->setAlignment(Qt::AlignCenter);
    FGlyph->setMinimumHeight(56);
    box->addWidget(FGlyph);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FFilter, &QLineEdit::textChanged, this, &TfrmExtFontPicker::SetFilter);
    connect(FList, &QListWidget::currentRowChanged, this, &TfrmExtFontPicker::ShowChosen);
    connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* none = new QListWidgetItem(_("(none)"), FList);
    none->setData(Qt::UserRole, QString());
    TExtFonts& fonts = ExtFontRegistry();
    for (const TExtFontClass& cls : fonts.FontClasses()) {
        TExtFontBase* font = fonts.GetFont(cls);
        if (!font)
            continue;
        for (int i = 0; i < font->Count(); ++i) {
            const TExtFontChar c = font->GetChar(i);
            auto* item = new QListWidgetItem(c.Name, FList);
            item->setData(Qt::UserRole, c.Name);
            item->setData(FontRole, c.FontName);
            item->setData(CharRole, QString(QChar(c.Unicode)));
        }
    }
    FList->setCurrentRow(0);
    resize(360, 480);
}

bool TfrmExtFontPicker::Execute(QWidget* parent, QString& glyphName)
{
    TfrmExtFontPicker form(parent);
    form.SetGlyphName(glyphName);
    if (ExecDialog(form) != QDialog::Accepted)
        return false;
    glyphName = form.GlyphName();
    return true;
}

QString TfrmExtFontPicker::GlyphName() const
{
    const QListWidgetItem* item = FList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TfrmExtFontPicker::SetGlyphName(const QString& name)
{
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->data(Qt::UserRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
            FList->setCurrentRow(i);
            return;
        }
    FList->setCurrentRow(0);
}

void TfrmExtFontPicker::SetFilter(const QString& text)
{
    for (int i = 1; i < FList->count(); ++i)
        FList->item(i)->setHidden(!FList->item(i)->text().contains(text, Qt::CaseInsensitive));
}

void TfrmExtFontPicker::ShowChosen()
{
    const QListWidgetItem* item = FList->currentItem();
    if (!item || item->data(FontRole).toString().isEmpty()) {
        FGlyph->clear();
        return;
    }
    QFont font(item->data(FontRole).toString());
    font.setPixelSize(40);
    FGlyph->setFont(font);
    FGlyph->setText(item->data(CharRole).toString());
}
