/*
 * Builds the common body of the settings dialogs: a scrolling column of panels, each folding one
 * page, with helpers for labelled edits, font choice and move buttons. AddPanel wraps a page in a
 * panel and then runs its InitFrame; the group later hands SetEnables and ChangeAnchors on to the
 * pages. LayoutSettingsDialog belongs after the panels are added, since it collapses and mirrors
 * the ones it finds and takes the dialog's first size from their pages.
 */
#include "source/sheets/ui/settings/UFrameSettings.h"

#include "platform/base/UException.h"
#include "platform/i18n/BiDi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsDPIWidgets.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFrameSettings::TFrameSettings(QWidget* parent)
    : QWidget(parent)
{ }

// The direction also reaches child widgets that have set none of their own, so a page arranged by
// layouts alone needs no override.
void TFrameSettings::ChangeAnchors()
{
    setLayoutDirection(Qt::RightToLeft);
}

TCategoryPanel::TCategoryPanel(const QString& caption, TFrameSettings* page, QWidget* parent)
    : QWidget(parent)
    , FHeader(new QToolButton(this))
    , FPage(page)
{
    FHeader->setText(caption);
    FHeader->setCheckable(true);
    FHeader->setChecked(true);
    FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FHeader->setArrowType(Qt::DownArrow);
    FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FHeader->setMinimumHeight(ScaleToDpi(24));
    QFont bold = FHeader->font();
    bold.setBold(true);
    FHeader->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FHeader);
    page->setParent(this);
    layout->addWidget(page);
    // A checked header means an open page, hence the negation. Connecting after setChecked(true)
    // keeps the setup above from running SetCollapsed.
    connect(FHeader, &QToolButton::toggled, this, [this](bool open) { SetCollapsed(!open); });
}

// Asks for the page's own hidden state, not its visibility on screen, so a panel opened while its
// dialog is not showing still reads as open.
bool TCategoryPanel::Collapsed() const
{
    return FPage->isHidden();
}

// Serves both clicks and direct calls. When setChecked changes the header, toggled calls this
// method again with the same value; that inner setChecked changes nothing and emits nothing, so
// the recursion ends after one level.
void TCategoryPanel::SetCollapsed(bool value)
{
    FHeader->setChecked(!value);
    FHeader->setArrowType(value ? Qt::RightArrow : Qt::DownArrow);
    FPage->setVisible(!value);
}

TCategoryPanelGroup::TCategoryPanelGroup(QWidget* parent)
    : QWidget(parent)
    , FScroll(new QScrollArea(this))
{
    auto* content = new QWidget;
    FColumn = new QVBoxLayout(content);
    FColumn->setSpacing(2);
    // This stretch takes the spare height and so keeps the panels together at the top; it has to
    // remain the last item.
    FColumn->addStretch();
    FScroll->setWidget(content);
    FScroll->setWidgetResizable(true);
    FScroll->setMinimumWidth(ScaleToDpi(560));
    FScroll->setMinimumHeight(ScaleToDpi(420));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScroll);
}

TCategoryPanel* TCategoryPanelGroup::AddPanel(const QString& caption, TFrameSettings* page)
{
    auto* panel = new TCategoryPanel(caption, page, FScroll->widget());
    // Inserts before the closing stretch: with two panels the count is 3, so the new one goes to
    // index 2.
    FColumn->insertWidget(FColumn->count() - 1, panel);
    FPanels.push_back(panel);
    page->InitFrame();
    return panel;
}

void TCategoryPanelGroup::CollapseAll()
{
    for (TCategoryPanel* panel : FPanels)
        panel->SetCollapsed(true);
}

TCategoryPanel* TCategoryPanelGroup::PanelOf(const TFrameSettings* page) const
{
    for (TCategoryPanel* panel : FPanels)
        if (panel->Page() == page)
            return panel;
    return nullptr;
}

// Asks the pages themselves for their width, because a collapsed page is hidden and adds nothing
// to the layout's own hint.
QSize TCategoryPanelGroup::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    int widest = 0;
    for (const TCategoryPanel* panel : FPanels)
        widest = std::max(widest, panel->Page()->minimumSizeHint().width());
    if (widest == 0)
        return hint;
    // The page needs room for what surrounds it too: a 700 wide page with margins of 9 and 9, a
    // frame of 1 and a 16 wide scroll bar asks for 736.
    const QMargins column = FColumn->contentsMargins();
    widest += column.left() + column.right() + 2 * FScroll->frameWidth()
        + FScroll->verticalScrollBar()->sizeHint().width();
    // Caps the page width at nine tenths of the available screen, 1728 of 1920.
    if (const QScreen* screen = this->screen())
        widest = std::min(widest, screen->availableGeometry().width() * 9 / 10);
    hint.setWidth(std::max(hint.width(), widest));
    return hint;
}

void TCategoryPanelGroup::SetEnables()
{
    for (TCategoryPanel* panel : FPanels)
        panel->Page()->SetEnables();
}

void TCategoryPanelGroup::ChangeAnchors()
{
    for (TCategoryPanel* panel : FPanels)
        panel->Page()->ChangeAnchors();
}

QLineEdit* AddLabeledEdit(QWidget& page, QGridLayout& grid, int row, const QString& caption,
    const char* name, QLabel** label)
{
    auto* text = new QLabel(caption, &page);
    auto* edit = new QLineEdit(&page);
    edit->setObjectName(QString::fromLatin1(name));
    // The buddy link lets a mnemonic in the caption move the focus to the edit.
    text->setBuddy(edit);
    grid.addWidget(text, row, 0);
    grid.addWidget(edit, row, 1);
    if (label)
        *label = text;
    return edit;
}

bool ChooseFontData(QWidget* parent, TFontData& font)
{
    QFontDialog dialog(font.ToQFont(), parent);
    dialog.setOption(QFontDialog::ScalableFonts, true);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    font.AssignQFont(dialog.selectedFont());
    return true;
}

QToolButton* MakeMoveButton(
    QWidget* parent, const QString& name, const QString& resName, Qt::ArrowType fallback)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // A glyph that fails to load must not stop the dialog from being built, so an Exception ends
    // here and the button gets the arrow.
    try {
        SetSpeedButtonGlyphFromResource(*button, resName);
    } catch (const Exception&) {
        button->setArrowType(fallback);
    }
    return button;
}

void LayoutSettingsDialog(QDialog& dialog, TCategoryPanelGroup& panels, QWidget* below)
{
    panels.CollapseAll();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(&panels, 1);
    if (below)
        layout->addWidget(below);
    AddOkCancelButtons(dialog, *layout);
    ApplyBiDiMode(dialog);
    if (IsApplicationRightToLeft())
        panels.ChangeAnchors();
    // The first size shows the widest page whole; left to itself a window would open at most
    // two thirds of the screen wide, cutting that page's lines at the panel's edge.
    QSize size = dialog.sizeHint();
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    // The minimum size is applied last and wins over the screen limit. With 1920 by 1080
    // available, a hint of 1800 by 700 is first cut to 1728 by 700, then widened again if the
    // dialog's minimum is larger.
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
}
