#include "source/editforms/templates/ui/UfrmExtFontPicker.h"

#include "source/drawing/UExtFonts.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/i18n/Gettext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct TGlyph
{
    QString FontName;
    QChar Char;
};

// The face and character of a prefixed glyph name; an empty face for an unknown name.
TGlyph GlyphOf(const QString& name)
{
    TExtFonts& fonts = ExtFontRegistry();
    const char16_t unicode = fonts.GetUnicodeOfName(name);
    if (unicode == 0)
        return {};
    return { fonts.GetFontNameOfName(name), QChar(unicode) };
}

QElapsedTimer& SteadyClock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

TIconGrid::TIconGrid(TfrmExtFontPicker& picker)
    : QWidget(&picker)
    , FPicker(picker)
{
    setObjectName(u"pbIcons"_s);
    setMouseTracking(true);
    setMinimumSize(TfrmExtFontPicker::Columns * 24, 8 * 24);
}

int TIconGrid::ButtonSize() const
{
    return std::max(1, width() / TfrmExtFontPicker::Columns);
}

void TIconGrid::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int size = ButtonSize();
    const int first = (FPicker.ScrollRow() - 1) * TfrmExtFontPicker::Columns;
    const QStringList& icons = FPicker.FVisible;
    QFont font;
    font.setPixelSize(std::max(1, size / 3 * 2));
    for (int i = first; i < icons.size(); ++i) {
        const int cell = i - first;
        const QRect box((cell % TfrmExtFontPicker::Columns) * size,
            (cell / TfrmExtFontPicker::Columns) * size, size, size);
        if (box.top() >= height())
            break;
        const TGlyph glyph = GlyphOf(icons[i]);
        font.setFamily(glyph.FontName);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QString(glyph.Char));
        const QRect frame = box.adjusted(0, 0, -1, -2);
        if (icons[i] == FPicker.FIconText) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(frame.adjusted(-1, -1, 1, 1));
            painter.drawRect(frame.adjusted(-2, -2, 2, 2));
        }
        if (i == FFocused) {
            painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
            painter.drawRect(frame.adjusted(-1, -1, 1, 1));
        }
    }
}

void TIconGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int index = FPicker.IndexAt(event->position().toPoint());
    if (index != FFocused) {
        FFocused = index;
        update();
    }
}

void TIconGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int index = FPicker.IndexAt(event->position().toPoint());
        if (index >= 0)
            FPicker.ClickGlyph(index);
    }
}

void TIconGrid::leaveEvent(QEvent* event)
{
    FFocused = -1;
    update();
    QWidget::leaveEvent(event);
}

bool TIconGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = FPicker.HintOf(FPicker.IndexAt(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(event);
}

TfrmExtFontPicker::TfrmExtFontPicker(QWidget* parent)
    : QDialog(parent)
    , Clock([] { return SteadyClock().elapsed(); })
{
    setObjectName(u"frmExtFontPicker"_s);
    setWindowTitle(_("Icon Picker"));
    FSelected = new QLabel(this);
    FSelected->setObjectName(u"lblSelected"_s);
    FSelected->setAlignment(Qt::AlignCenter);
    FSelected->setMinimumHeight(64);
    FCategory = new QComboBox(this);
    FCategory->setObjectName(u"cmbCategory"_s);
    FGrid = new TIconGrid(*this);
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setObjectName(u"sbIcons"_s);
    FScrollBar->setRange(1, 1);
    FScrollBar->setValue(1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"OK"_s);
    ok->setDefault(true);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(u"Cancel"_s);

    auto* grid = new QHBoxLayout;
    grid->addWidget(FGrid, 1);
    grid->addWidget(FScrollBar);
    auto* box = new QVBoxLayout(this);
    box->addWidget(FSelected);
    box->addWidget(FCategory);
    box->addLayout(grid, 1);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FScrollBar, &QScrollBar::valueChanged, FGrid, qOverload<>(&QWidget::update));

    // "All" first, then the categories by their shown names; the empty category is none.
    QStringList raw;
    ExtFontRegistry().AddCategories(raw);
    raw.removeAll(QString());
    raw.removeDuplicates();
    std::sort(raw.begin(), raw.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(_(a), _(b)) < 0;
    });
    FRawCategories = raw;
    FCategory->addItem(_("All"), QString());
    for (const QString& category : FRawCategories)
        FCategory->addItem(_(category), category);
    FCategory->setCurrentIndex(0);
    connect(FCategory, &QComboBox::currentIndexChanged, this, [this] { FillVisible(); });
    FillVisible();
    resize(Columns * 32 + 40, 480);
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

void TfrmExtFontPicker::SetGlyphName(const QString& name)
{
    FIconText = name;
    ShowSelected();
    FGrid->update();
}

QStringList TfrmExtFontPicker::Categories() const
{
    QStringList items;
    for (int i = 0; i < FCategory->count(); ++i)
        items.append(FCategory->itemText(i));
    return items;
}

void TfrmExtFontPicker::SelectCategory(const QString& text)
{
    FCategory->setCurrentIndex(std::max(0, FCategory->findText(text)));
}

int TfrmExtFontPicker::ScrollRows() const
{
    return FScrollBar->maximum();
}

int TfrmExtFontPicker::ScrollRow() const
{
    return FScrollBar->value();
}

void TfrmExtFontPicker::SetScrollRow(int row)
{
    FScrollBar->setValue(row);
}

void TfrmExtFontPicker::FillVisible()
{
    FVisible.clear();
    const QString category = FCategory->currentData().toString();
    const QString tag = u';' + category + u';';
    TExtFonts& fonts = ExtFontRegistry();
    for (const TExtFontClass& cls : fonts.FontClasses()) {
        TExtFontBase* font = fonts.GetFont(cls);
        if (!font)
            continue;
        for (int i = 0; i < font->Count(); ++i) {
            const TExtFontChar c = font->GetChar(i);
            if (category.isEmpty() || c.Category.contains(tag))
                FVisible.append(c.Name);
        }
    }
    FScrollBar->setRange(1, std::max(1, int((FVisible.size() - 1) / Columns + 1)));
    FScrollBar->setValue(1);
    FGrid->update();
}

void TfrmExtFontPicker::showEvent(QShowEvent* event)
{
    ShowSelected();
    QDialog::showEvent(event);
}

void TfrmExtFontPicker::ShowSelected()
{
    const TGlyph glyph = FVisible.contains(FIconText) ? GlyphOf(FIconText) : TGlyph {};
    if (glyph.FontName.isEmpty()) {
        FSelected->clear();
        return;
    }
    QFont font(glyph.FontName);
    font.setPixelSize(48);
    FSelected->setFont(font);
    FSelected->setText(QString(glyph.Char));
}

QString TfrmExtFontPicker::SelectedGlyphText() const
{
    return FSelected->text();
}

int TfrmExtFontPicker::IndexAt(QPoint gridPoint) const
{
    const int size = FGrid->ButtonSize();
    if (gridPoint.x() < 0 || gridPoint.y() < 0 || gridPoint.x() >= size * Columns)
        return -1;
    const int index
        = (gridPoint.y() / size) * Columns + (ScrollRow() - 1) * Columns + gridPoint.x() / size;
    return index < FVisible.size() ? index : -1;
}

QString TfrmExtFontPicker::HintOf(int index) const
{
    if (index < 0 || index >= FVisible.size())
        return {};
    const TGlyph glyph = GlyphOf(FVisible[index]);
    if (glyph.FontName.isEmpty())
        return {};
    const QString nice = ExtFontRegistry().GetNiceNameOfUnicode(glyph.Char.unicode());
    return u"<table><tr><td style=\"font-family:'%1'; font-size:50pt\">&#%2;</td>"
           "<td style=\"vertical-align:middle; font-family:Tahoma; font-size:18pt\">%3</td>"
           "</tr></table>"_s.arg(glyph.FontName)
               .arg(glyph.Char.unicode())
               .arg(nice.toHtmlEscaped());
}

void TfrmExtFontPicker::ClickGlyph(int index)
{
    if (index < 0 || index >= FVisible.size())
        return;
    const qint64 now = Clock();
    const bool second = index == FLastClicked && now - FLastClickTime <= DoubleClickMs;
    FLastClicked = index;
    FLastClickTime = now;
    SetGlyphName(FVisible[index]);
    if (second)
        accept();
}
