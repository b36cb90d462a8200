/*
 * Builds a toolbar button from an action and a drawn picture, and wires the two together. Clicks
 * trigger the action, and the action's changes update the button's enabled state. When the step is
 * negative, an event filter on the panel moves the button at each resize, so that it stays at the
 * right edge.
 */
#include "source/creator/ui/USemioToolbarButton.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>
#include <QWidget>

#include <cmath>

namespace {

// Keeps a button at its distance from the right edge of its panel.
class TRightAnchor final : public QObject
{
public:
    TRightAnchor(QToolButton& button, int right)
        : QObject(&button)
        , FButton(button)
        , FRight(right)
    {
        // The button owns this filter, so both go together. A button made at x 740 on a panel 800
        // wide has right 60 and moves to 940 when the panel becomes 1000 wide.
        button.parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FButton.parentWidget() && event->type() == QEvent::Resize)
            FButton.move(FButton.parentWidget()->width() - FRight, FButton.y());
        return false;
    }

private:
    QToolButton& FButton;
    int FRight;
};

int Scaled(const QWidget& widget, int pixels)
{
    // At 120 dpi a side of 44 becomes 55.
    return int(std::lround(pixels * widget.logicalDpiX() / 96.0));
}

} // namespace

QToolButton* AddSemioToolbarButton(TSemioObjectClass semioClass, int semioNr, QAction* action,
    QWidget* panel, int step, int top, int& left)
{
    const int x = left;
    // Advances before the checks, so a button that cannot be made still uses up its place.
    left += step;
    if (!panel || !action)
        return nullptr;
    const QString caption = action->text().remove(u'&');
    const QImage picture = CreateSemioToolbarPicture(
        semioClass, semioNr, caption, Scaled(*panel, SemioToolbarPictureSide));
    if (picture.isNull())
        return nullptr;
    auto* button = new QToolButton(panel);
    const int side = Scaled(*panel, SemioToolbarButtonSide);
    // Not the button's default action: that would put the action's own (empty) icon back
    // whenever the action changes.
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
        [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    button->setIconSize(picture.size());
    button->setFixedSize(side, side);
    button->setToolTip(caption);
    button->setCursor(Qt::PointingHandCursor);
    button->move(x, top);
    if (step < 0)
        new TRightAnchor(*button, panel->width() - x);
    button->show();
    return button;
}
