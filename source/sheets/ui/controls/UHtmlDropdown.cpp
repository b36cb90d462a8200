/*
 * Draws small HTML documents as trees of Qt labels and builds dropdown boxes from them, each with
 * a face in the dialog and a popup holding the entries. Widgets are made from the document in one
 * pass, so a changed element shows only after Rebuild. A click on a piece goes through
 * ClickElement to OnElementClick. On the face it opens the popup or goes to the owner; in the
 * popup it runs through DoDropdownElementClick, where the list and colour boxes update their face
 * before the owner's handler is called. A flag passed by reference along that path decides whether
 * the popup closes.
 */
#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/sheets/UHTMLContent.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// For this long after the popup closed, DropDown does nothing: the click on the face that closed
// the popup would otherwise open it again.
constexpr int ReopenDelayMs = 200;
constexpr int FaceHeight = 26;
constexpr int SwatchSize = 12;
constexpr int MinCaptionWidth = 80;

// Milliseconds since the first call. The timer is started once and shared by all boxes, so their
// times can be compared.
std::int64_t SteadyTicks()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// The colour of a CSS value: "#RGB", "#RRGGBB" or "rgba(r,g,b,a)"; invalid when none.
QColor CssColor(const QString& value)
{
    // The first three groups are whole numbers, the fourth is the optional alpha. Percentages do
    // not match and fall through to QColor below.
    static const QRegularExpression rgba(
        QStringLiteral(R"(^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([0-9.]+)\s*)?\)$)"));
    const QString text = value.trimmed();
    const QRegularExpressionMatch match = rgba.match(text);
    if (match.hasMatch()) {
        // QColor turns invalid on a channel above 255, so the channels are cut first:
        // "rgba(300,0,0,1)" gives 255,0,0.
        QColor color(std::clamp(match.captured(1).toInt(), 0, 255),
            std::clamp(match.captured(2).toInt(), 0, 255),
            std::clamp(match.captured(3).toInt(), 0, 255));
        // Without a fourth value the colour stays opaque.
        if (!match.captured(4).isEmpty())
            color.setAlphaF(std::clamp(match.captured(4).toFloat(), 0.0f, 1.0f));
        return color;
    }
    // Colour names such as "red" are accepted here too. Text that is no colour gives an invalid
    // QColor, which the callers test for.
    return QColor::fromString(text);
}

// A filled "background" wins even when it holds more than a colour and so reads as invalid;
// "background-color" is looked at only when "background" is empty.
QColor BackgroundOf(const THtElement& element)
{
    const QString background = element.StyleProperty(QStringLiteral("background"));
    return CssColor(background.isEmpty() ? element.StyleProperty(QStringLiteral("background-color"))
                                         : background);
}

// Text nodes do not count, so an element holding only text is treated as a leaf.
bool HasElementChildren(const THtElement& element)
{
    return std::any_of(element.Children().begin(), element.Children().end(),
        [](const auto& child) { return !child->IsText(); });
}

// The glyph of an icon element ("fa fa-chevron-down").
QString IconText(const THtElement& element)
{
    if (element.HasClass(QStringLiteral("fa-chevron-down")))
        return QStringLiteral("\u25BE");
    if (element.HasClass(QStringLiteral("fa-cogs")) || element.HasClass(QStringLiteral("fa-cog")))
        return QStringLiteral("\u2699");
    // An unknown icon still gets an empty square, so there is something to see and click.
    return QStringLiteral("\u25A1");
}

bool IsIcon(const THtElement& element)
{
    return element.Tag() == u"i" && element.HasClass(QStringLiteral("fa"));
}

} // namespace

// One drawn piece of a document: a row holding other pieces, or a leaf (text, swatch, image,
// icon). A click reports the piece's element; icons report the element around them.
class THtPiece : public QLabel
{
public:
    // The piece keeps references to the view and the element and owns neither.
    THtPiece(THtView& view, THtElement& element, QWidget* parent)
        : QLabel(parent)
        , FView(view)
        , FElement(element)
    {
        // QLabel would otherwise guess the format and could read text containing tags as rich
        // text.
        setTextFormat(Qt::PlainText);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that took the press, even when the mouse has left it.
        // The test on the rectangle lets the user cancel a click by dragging off the piece.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        event->accept();
        FView.ClickElement(FElement);
    }
    // Accepting the press keeps it from passing to the piece around this one, so the innermost
    // piece gets the release and reports the click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    THtView& FView;
    THtElement& FElement;
};

// The monitor holding the form's top left corner is preferred, then one that the form overlaps,
// then the primary work area. The loops do not stop at a match, so the last match in the list
// wins.
QRect FitOnMonitor(const QRect& form, const QList<QRect>& monitors, const QRect& primaryWorkArea)
{
    QRect area;
    for (const QRect& monitor : monitors)
        if (monitor.contains(form.topLeft()))
            area = monitor;
    if (area.isNull())
        for (const QRect& monitor : monitors)
            if (monitor.intersects(form))
                area = monitor;
    if (area.isNull())
        area = primaryWorkArea;
    // The size is cut to the monitor first, so that a form wider than its monitor starts at
    // the monitor's left edge instead of off screen.
    const int width = std::min(form.width(), area.width());
    const int height = std::min(form.height(), area.height());
    // The form is moved only as far as needed. At 900,700 with size 200 x 100 on a 1024 x 768
    // monitor at 0,0 it ends at 824,668. Left plus width is used because QRect::right() is one
    // pixel less.
    int left = form.left();
    int top = form.top();
    if (left < area.left())
        left = area.left();
    else if (left + width > area.left() + area.width())
        left = area.left() + area.width() - width;
    if (top < area.top())
        top = area.top();
    else if (top + height > area.top() + area.height())
        top = area.top() + area.height() - height;
    return { left, top, width, height };
}

// ---- THtView --------------------------------------------------------------------------------

THtView::THtView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The pieces refer to elements of the document, so replacing the document must be followed by a
// rebuild at once.
void THtView::SetHtml(const QString& html)
{
    FDocument.SetHtml(html);
    Rebuild();
}

void THtView::Rebuild()
{
    // WidgetOf must not find widgets of the old content, so the list is emptied before the new
    // pieces are added.
    FPieces.clear();
    // A click handler may rebuild the view whose piece is still handling the click: the old
    // pieces go once the event is done.
    if (FContent) {
        // The deletion comes later, so the old content is hidden and taken out of the layout now;
        // otherwise old and new would share the view until then.
        FContent->hide();
        layout()->removeWidget(FContent);
        FContent->deleteLater();
    }
    FContent = new QWidget(this);
    auto* layout = new QVBoxLayout(FContent);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    BuildChildren(FDocument.Root(), FContent, layout);
    // Keeps the rows together at the top when the view is higher than its content.
    layout->addStretch(1);
    this->layout()->addWidget(FContent);
    FContent->setStyleSheet(QStringLiteral("background: white"));
    updateGeometry();
}

// The element's own piece is recorded before the labels of its text, which are listed under the
// same element, so the first match is the box around them. An element that was not drawn gives
// null.
QWidget* THtView::WidgetOf(const THtElement* element) const
{
    for (const auto& [shown, widget] : FPieces)
        if (shown == element)
            return widget;
    return nullptr;
}

// An icon passes the click on by one level only. A chevron directly inside an element of class
// "dropdown" therefore opens the popup, but one nested deeper reports the element between them.
void THtView::ClickElement(THtElement& element)
{
    THtElement* target = &element;
    if (IsIcon(element) && element.Parent())
        target = element.Parent();
    if (OnElementClick)
        OnElementClick(*target);
}

QWidget* THtView::MakePiece(THtElement& element, QWidget* parent)
{
    auto* piece = new THtPiece(*this, element, parent);
    FPieces.append({ &element, piece });
    // A hidden element still gets its piece, so WidgetOf finds it and it can be measured. The
    // class is read while building, so changing it needs a Rebuild.
    if (element.HasClass(QStringLiteral("hide")))
        piece->hide();
    return piece;
}

// Lays out the block level: each drawn element becomes a row below the previous one, and
// BuildInline fills the row from left to right.
void THtView::BuildChildren(THtElement& element, QWidget* parent, QLayout* layout)
{
    for (const auto& childPtr : element.Children()) {
        THtElement& child = *childPtr;
        const QString& tag = child.Tag();
        if (child.IsText()) {
            // White space between block tags would otherwise make empty rows. BuildInline drops
            // only empty text, because a space between inline pieces is visible.
            if (child.InnerText().trimmed().isEmpty())
                continue;
            // The label is made for the element around the text, so that a click reports that
            // element and not the text node.
            auto* label = static_cast<QLabel*>(MakePiece(element, parent));
            label->setText(child.InnerText());
            layout->addWidget(label);
            continue;
        }
        if (tag == u"style" || tag == u"script" || tag == u"head" || tag == u"title"
            || tag == u"br")
            continue;
        // These get no row of their own; their children join the current layout, and WidgetOf
        // finds no box for them.
        if (tag == u"html" || tag == u"body") {
            BuildChildren(child, parent, layout);
            continue;
        }
        // The line is no piece: it is not recorded and reports no click.
        if (tag == u"hr") {
            auto* line = new QFrame(parent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
            continue;
        }
        auto* row = static_cast<THtPiece*>(MakePiece(child, parent));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(2, 1, 2, 1);
        rowLayout->setSpacing(2);
        // Collects the pieces of class "right". The stretch added after the normal pieces pushes
        // this layout to the right edge of the row.
        auto* rightRow = new QHBoxLayout;
        rightRow->setSpacing(2);
        if (child.HasClass(QStringLiteral("title"))) {
            row->setStyleSheet(
                QStringLiteral("background: #dde7ee; color: navy; font-family: Arial;"));
        } else if (child.HasClass(QStringLiteral("auto")))
            row->setStyleSheet(QStringLiteral("color: navy; font-family: Arial;"));
        // Only the presence of a border counts; its width and colour are not used.
        const QString border = child.StyleProperty(QStringLiteral("border"));
        if (!border.isEmpty())
            row->setFrameShape(QFrame::StyledPanel);
        if (HasElementChildren(child) || !BackgroundOf(child).isValid())
            BuildInline(child, row, rowLayout, rightRow);
        rowLayout->addStretch(1);
        rowLayout->addLayout(rightRow);
        layout->addWidget(row);
    }
}

// Fills a row and calls itself for nested elements. The order of the cases matters: an image or
// icon is recognised before the tests for a swatch, a container and plain text.
void THtView::BuildInline(
    THtElement& element, QWidget* parent, QHBoxLayout* row, QHBoxLayout* rightRow)
{
    for (const auto& childPtr : element.Children()) {
        THtElement& child = *childPtr;
        if (child.IsText()) {
            if (child.InnerText().isEmpty())
                continue;
            auto* label = static_cast<QLabel*>(MakePiece(element, parent));
            label->setText(child.InnerText());
            row->addWidget(label);
            continue;
        }
        if (child.Tag() == u"br" || child.Tag() == u"style")
            continue;
        QHBoxLayout* target = child.HasClass(QStringLiteral("right")) ? rightRow : row;
        auto* piece = static_cast<THtPiece*>(MakePiece(child, parent));
        if (child.Tag() == u"img") {
            bool ok = false;
            // The source is an index into the image list, not a path: "12" shows image 12. With no
            // list, or an index that is no number or out of range, the piece stays empty but keeps
            // its 16 x 16 pixels.
            const int index = child.Attribute(QStringLiteral("src")).toInt(&ok);
            if (ok && FImages && index >= 0 && index < FImages->Count())
                piece->setPixmap(QPixmap::fromImage(FImages->Image(index)));
            piece->setFixedSize(16, 16);
            piece->setScaledContents(true);
        } else if (IsIcon(child)) {
            piece->setText(IconText(child));
            piece->setStyleSheet(QStringLiteral("color: blue;"));
        } else if (!HasElementChildren(child) && child.InnerText().isEmpty()
            && BackgroundOf(child).isValid()) {
            // An element with a background but no content is a colour swatch. The two extra pixels
            // hold its border, one on each side, which makes 14 x 14.
            const QColor color = BackgroundOf(child);
            piece->setFixedSize(SwatchSize + 2, SwatchSize + 2);
            piece->setStyleSheet(
                QStringLiteral("background: rgba(%1,%2,%3,%4); border: 1px solid silver;")
                    .arg(color.red())
                    .arg(color.green())
                    .arg(color.blue())
                    .arg(color.alpha()));
            piece->setToolTip(child.Attribute(QStringLiteral("text")));
        } else if (HasElementChildren(child)) {
            auto* inner = new QHBoxLayout(piece);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->setSpacing(2);
            // There is no stretch at this level, so pieces of class "right" simply come after the
            // others.
            auto* innerRight = new QHBoxLayout;
            BuildInline(child, piece, inner, innerRight);
            inner->addLayout(innerRight);
        } else {
            piece->setText(child.InnerText());
            if (child.HasClass(QStringLiteral("more")))
                piece->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
            // Only widths in pixels count: "120px" fixes the piece at 120, while "50%" leaves its
            // natural width. The width set by FitCaption takes effect here.
            const QString width = child.StyleProperty(QStringLiteral("width"));
            if (width.endsWith(QStringLiteral("px")))
                piece->setFixedWidth(width.chopped(2).toInt());
        }
        target->addWidget(piece);
    }
}

// ---- TDropDownForm --------------------------------------------------------------------------

TDropDownForm::TDropDownForm(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::Box);
    // Lets the popup take font and palette from its parent although it is a window of its own.
    setAttribute(Qt::WA_WindowPropagation);
}

// The form must have its final size before this call, since the position is worked out from
// size().
void TDropDownForm::ShowDropdown(QWidget*, QPoint popupPosition)
{
    QList<QRect> monitors;
    for (QScreen* screen : QGuiApplication::screens())
        monitors.append(screen->geometry());
    const QRect primary = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->availableGeometry()
        : QRect(0, 0, 1024, 768);
    setGeometry(FitOnMonitor(QRect(popupPosition, size()), monitors, primary));
    show();
}

// A popup can close by itself, for instance on a click outside it. Hooking the hide event catches
// that as well as a call of hide().
void TDropDownForm::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    DoCloseUp();
}

void TDropDownForm::DoCloseUp()
{
    if (FOnCloseUp)
        FOnCloseUp();
}

// ---- THtmlDropdownForm ----------------------------------------------------------------------

THtmlDropdownForm::THtmlDropdownForm(QWidget* parent)
    : TDropDownForm(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    FScroll = new QScrollArea(this);
    // The view follows the width of the scroll area; with the horizontal bar off, wider content is
    // cut.
    FScroll->setWidgetResizable(true);
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FView = new THtView;
    FView->setObjectName(QStringLiteral("HtPanel"));
    FScroll->setWidget(FView);
    layout->addWidget(FScroll);
    FView->OnElementClick = [this](THtElement& element) {
        if (!FOnDropdownFormElementClick)
            return;
        // The class gives the starting value and the handler may change it either way. The popup
        // is still open while the handler runs. Without a handler nothing happens, not even for
        // "closeclick".
        bool close = element.HasClass(QStringLiteral("closeclick"));
        FOnDropdownFormElementClick(element, close);
        if (close)
            hide();
    };
}

// The popup may not have been shown yet, so the style is applied first to measure with the right
// fonts. The width matters only when the layout's height depends on it.
int THtmlDropdownForm::GetContentHeight(int width)
{
    FView->ensurePolished();
    if (FView->hasHeightForWidth())
        return FView->heightForWidth(width);
    return FView->sizeHint().height();
}

void THtmlDropdownForm::ShowDropdown(QWidget* ownerForm, QPoint popupPosition)
{
    TDropDownForm::ShowDropdown(ownerForm, popupPosition);
    FView->setFocus();
}

// ---- THtDropdown ----------------------------------------------------------------------------

THtDropdown::THtDropdown(QWidget* parent)
    : THtView(parent)
    , FDropdown(new THtmlDropdownForm(this))
    , FTicks(SteadyTicks)
{
    // A new box counts as just closed, so it does not open during its first 200 ms.
    FCloseTime = FTicks();
    setFixedHeight(FaceHeight);
    setCursor(Qt::PointingHandCursor);
    FDropdown->FOnCloseUp = [this] { DoCloseUp(); };
    FDropdown->FOnDropdownFormElementClick
        = [this](THtElement& element, bool& close) { DoDropdownElementClick(element, close); };
    // Only the reported element's own class is tested, not those around it; every other click on
    // the face goes to the owner.
    OnElementClick = [this](THtElement& element) {
        if (element.HasClass(QStringLiteral("dropdown")))
            DropDown();
        else if (FOnFaceElementClick)
            FOnFaceElementClick(element);
    };
}

void THtDropdown::SetTickSource(std::function<std::int64_t()> ticks)
{
    FTicks = std::move(ticks);
    // Puts the last closing just far enough back for the box to open at once: at tick 5000 it
    // becomes 4800, and a difference of 200 is no longer below the delay.
    FCloseTime = FTicks() - ReopenDelayMs;
}

void THtDropdown::SetDropdownHTML(const QString& html)
{
    FDropdownHTML = html;
    // The images must be handed over first, because SetHtml builds the pieces at once and looks
    // the images up while doing so.
    FDropdown->HtPanel().SetImages(Images());
    FDropdown->HtPanel().SetHtml(html);
}

void THtDropdown::DropDown()
{
    if (FDropdown->isVisible() || std::llabs(FTicks() - FCloseTime) < ReopenDelayMs)
        return;
    const int width = std::max(FDropdownWidth, this->width());
    // The frame on both sides plus the layout's margin of one pixel on each side; a frame width of
    // 1 gives 4. The content is measured without it, and it is added back to the height.
    const int frame = 2 * FDropdown->frameWidth() + 2;
    int height = FDropdown->GetContentHeight(width - frame) + frame;
    // A limit of -1 means none. With a limit of 300, content of 450 gives a popup 300 high that
    // scrolls.
    if (FMaxDropdownHeight != -1) {
        FDropdown->ScrollArea().setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        height = std::min(height, FMaxDropdownHeight);
    } else
        FDropdown->ScrollArea().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FDropdown->resize(width, height);
    FDropdown->ShowDropdown(window(), mapToGlobal(rect().bottomLeft()));
}

// Takes the same path as a mouse click on the entry, and works while the popup is closed.
void THtDropdown::ClickDropdownElement(THtElement& element)
{
    FDropdown->HtPanel().ClickElement(element);
}

void THtDropdown::DoCloseUp()
{
    FCloseTime = FTicks();
}

void THtDropdown::CloseDropdown()
{
    FDropdown->hide();
}

// The subclasses call this last, so the owner's handler sees the new selection and has the final
// say on closing.
void THtDropdown::DoDropdownElementClick(THtElement& element, bool& closeDropdown)
{
    if (FOnDropdownElementClick)
        FOnDropdownElementClick(element, closeDropdown);
}

// ---- THtDropdownList ------------------------------------------------------------------------

THtDropdownList::THtDropdownList(QWidget* parent)
    : THtDropdown(parent)
{ }

// Copies the entry's text, image and buttons to the face. An unknown id changes nothing, and no
// handler is called from here.
void THtDropdownList::SelectId(const QString& strId)
{
    THtElement* entry = DropdownDocument().FindById(strId);
    if (!entry)
        return;
    const QString text = entry->Attribute(QStringLiteral("text"));
    const QString imageIndex = entry->Attribute(QStringLiteral("imageindex"));
    THtDocument& face = Document();
    if (THtElement* img = face.FindById(QStringLiteral("img"))) {
        if (imageIndex.isEmpty())
            img->AddClass(QStringLiteral("hide"));
        else {
            img->RemoveClass(QStringLiteral("hide"));
            img->SetAttribute(QStringLiteral("src"), imageIndex);
        }
    }
    for (const char* name : { "button1", "button2" }) {
        THtElement* button = face.FindById(QString::fromLatin1(name));
        if (!button)
            continue;
        // A button appears only when the entry says exactly "show"; a missing attribute hides it.
        if (entry->Attribute(QString::fromLatin1(name)) == u"show")
            button->RemoveClass(QStringLiteral("hide"));
        else
            button->AddClass(QStringLiteral("hide"));
    }
    FCaptionText = text;
    FCaptionShown = face.FindById(QStringLiteral("text")) != nullptr;
    // FitCaption measures the pieces of the last build, so it runs before Rebuild, which then
    // draws the new text and width.
    FitCaption();
    setToolTip(text);
    Rebuild();
}

// Example: a face 200 wide whose container is not laid out yet has 190 to give. Neighbours of 36
// leave the caption 154; neighbours of 130 would leave 60, so it gets the minimum of 80.
void THtDropdownList::FitCaption()
{
    THtDocument& face = Document();
    THtElement* caption = face.FindById(QStringLiteral("text"));
    if (!caption)
        return;
    // The caption takes the room the other visible pieces of the face leave.
    int used = 0;
    int inner = width() - 10;
    // After a resize the container may still have its old width. If it differs from the face by
    // more than 12 pixels, the estimate above is kept.
    if (THtElement* container = face.FindById(QStringLiteral("container"))) {
        // The container's own room, once it is laid out at the face's present width.
        if (QWidget* shown = WidgetOf(container);
            shown && shown->width() > 0 && std::abs(shown->width() - width()) <= 12)
            inner = shown->contentsRect().width() - 2;
        // Only direct children with an id take room here; plain text, the caption itself and
        // hidden elements are passed over.
        for (const auto& child : container->Children()) {
            if (child->IsText() || child->Id().isEmpty() || child->Id() == u"text"
                || child->HasClass(QStringLiteral("hide")))
                continue;
            if (QWidget* shown = WidgetOf(child.get()))
                used += shown->sizeHint().width();
        }
    }
    caption->SetInnerText(FCaptionText);
    caption->SetStyleProperty(QStringLiteral("width"),
        QStringLiteral("%1px").arg(std::max(MinCaptionWidth, inner - used)));
}

// The caption depends on the width alone, so a change of height causes no rebuild.
void THtDropdownList::resizeEvent(QResizeEvent* event)
{
    THtDropdown::resizeEvent(event);
    if (!FCaptionShown || event->size().width() == event->oldSize().width())
        return;
    FitCaption();
    Rebuild();
}

void THtDropdownList::DoDropdownElementClick(THtElement& element, bool& closeDropdown)
{
    // A click may land on a piece inside an entry, so the search climbs to the nearest element
    // with an id. It stops below a parent without a tag.
    THtElement* entry = &element;
    while (entry->Id().isEmpty() && entry->Parent() && !entry->Parent()->Tag().isEmpty())
        entry = entry->Parent();
    // The clicked element must itself have the class "more", while the id and the "more" attribute
    // come from the entry around it. The selection on the face does not change.
    if (element.HasClass(QStringLiteral("more")) && FOnMoreSelected) {
        FOnMoreSelected(entry->Id(), entry->Attribute(QStringLiteral("more")));
        closeDropdown = true;
    } else if (!entry->Id().isEmpty()) {
        const QString id = entry->Id();
        // The face shows the new entry before the owner hears of it. The closing flag is left
        // alone, so "closeclick" or the owner's handler decides.
        SelectId(id);
        if (FOnIdSelected)
            FOnIdSelected(id);
    }
    THtDropdown::DoDropdownElementClick(element, closeDropdown);
}

// ---- THtDropdownColor -----------------------------------------------------------------------

THtDropdownColor::THtDropdownColor(QWidget* parent)
    : THtDropdown(parent)
{ }

void THtDropdownColor::SetSelectedColor(TColor32 value)
{
    if (value != FSelectedColor || FNoneSelected || FGoodSelected || FWrongSelected) {
        // A real colour ends the none, good and wrong states, and the swatch that SelectNamed hid
        // is shown again below.
        FNoneSelected = FGoodSelected = FWrongSelected = false;
        FSelectedColor = value;
    }
    THtDocument& dropdown = DropdownDocument();
    const QString caption = SelectedColorCaption(dropdown.IsEmpty() ? nullptr : &dropdown, value);
    THtDocument& face = Document();
    if (THtElement* swatch = face.FindById(QStringLiteral("background-color"))) {
        swatch->RemoveClass(QStringLiteral("hide"));
        swatch->SetStyleProperty(QStringLiteral("background"), SelectedColorCss(value));
    }
    if (THtElement* text = face.FindById(QStringLiteral("text")))
        text->SetInnerText(caption);
    Rebuild();
}

// FSelectedColor is kept, so the colour picker later starts from the last real colour. If the
// popup has no such entry, the caption keeps its old text.
void THtDropdownColor::SelectNamed(const QString& id, bool none, bool good, bool wrong)
{
    FNoneSelected = none;
    FGoodSelected = good;
    FWrongSelected = wrong;
    THtDocument& face = Document();
    if (THtElement* swatch = face.FindById(QStringLiteral("background-color")))
        swatch->AddClass(QStringLiteral("hide"));
    THtElement* entry = DropdownDocument().FindById(id);
    if (THtElement* text = face.FindById(QStringLiteral("text")); text && entry)
        text->SetInnerText(entry->Attribute(QStringLiteral("text")));
    Rebuild();
}

void THtDropdownColor::SelectNone()
{
    SelectNamed(QStringLiteral("none"), true, false, false);
    // A box that offers no "none" entry still says that there is no colour, rather than
    // showing the code of the colour that stands for none.
    if (!DropdownDocument().FindById(QStringLiteral("none"))) {
        if (THtElement* text = Document().FindById(QStringLiteral("text")))
            text->SetInnerText(_("None"));
        // SelectNamed has already rebuilt the face with the old caption, so a second rebuild is
        // needed.
        Rebuild();
    }
}

void THtDropdownColor::SelectGood()
{
    SelectNamed(QStringLiteral("good"), false, true, false);
}

void THtDropdownColor::SelectWrong()
{
    SelectNamed(QStringLiteral("wrong"), false, false, true);
}

void THtDropdownColor::DoDropdownElementClick(THtElement& element, bool& closeDropdown)
{
    // Id and colour are read from the clicked element itself; unlike in the list, there is no
    // climb to an entry around it.
    const QString id = element.Id();
    const QString color = element.Attribute(QStringLiteral("color"));
    if (id == u"none")
        SelectNone();
    else if (id == u"good")
        SelectGood();
    else if (id == u"wrong")
        SelectWrong();
    else if (!color.isEmpty()) {
        // An entry's alpha is not passed on: "rgba(255,0,0,0.5)" selects 255,0,0. A colour that
        // cannot be read changes nothing, but the popup still closes.
        const QColor css = CssColor(color);
        if (css.isValid())
            SetSelectedColor(Color32(
                std::uint8_t(css.red()), std::uint8_t(css.green()), std::uint8_t(css.blue())));
        closeDropdown = true;
    } else if (id == u"other") {
        closeDropdown = true;
        // The popup is closed before the picker opens, as an open popup would hold the mouse and
        // keyboard.
        CloseDropdown();
        // The top byte is set to FF on the way in and out, so 0x00FF0000 becomes 0xFFFF0000. When
        // Execute returns false the selection stays as it was, yet the owner's handler below still
        // runs.
        TColor32 picked = Color32FromRaw(Raw(FSelectedColor) | 0xFF000000u);
        if (TfrmColor32Picker::Execute(window(), picked, false, false))
            SetSelectedColor(Color32FromRaw(Raw(picked) | 0xFF000000u));
    }
    THtDropdown::DoDropdownElementClick(element, closeDropdown);
}
