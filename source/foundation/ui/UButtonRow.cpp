/*
 * Builds the parts of message dialogs: bands, captions, and a row of four buttons of which a
 * chosen set is shown. MakeDialogButtons creates all four and links each to its dialog result, and
 * LayoutButtonRow later shows the wanted ones and places them by hand. TBandDialog repeats its
 * layout on every resize, because the positions depend on the width.
 */
#include "source/foundation/ui/UButtonRow.h"

#include "source/foundation/ui/UUtilsWindows.h"

#include "platform/i18n/Gettext.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

QList<QPushButton*> LayoutButtonRow(const TButtonRowButtons& buttons, TMemoDlgBtn set, int step,
    int rowExtra, int rowWidth, bool rightToLeft)
{
    QList<QPushButton*> row;
    // The order in each list is the order on screen, starting at the left, or at the right for
    // right-to-left layouts. All four buttons must exist, as the hidden ones are touched too.
    switch (set) {
    case mdYesNo:
        row = { buttons.Yes, buttons.No };
        break;
    case mdOK:
        row = { buttons.Ok };
        break;
    case mdOKCancel:
        row = { buttons.Ok, buttons.Cancel };
        break;
    }
    for (QPushButton* b : { buttons.Yes, buttons.No, buttons.Ok, buttons.Cancel })
        b->setVisible(row.contains(b));

    const int n = int(row.size());
    const int scaledStep = ScaleToDpi(step);
    const int width = ScaleToDpi(75);
    // Half the row's width; rowExtra takes off the gap after the last button. Unscaled, two
    // buttons with step 80 and rowExtra 5 give 155 / 2 = 77, so in a row 400 wide they start at
    // 123 and 203.
    const int h = ScaleToDpi(n * step - rowExtra) / 2;
    for (int i = 0; i < n; ++i) {
        // With the same numbers, right to left puts the first button at 197 and the second at 117.
        const int left = rightToLeft ? rowWidth / 2 + h - (i + 1) * scaledStep
                                     : rowWidth / 2 - h + i * scaledStep;
        row[i]->setGeometry(left, row[i]->y(), width, row[i]->height());
    }
    return row;
}

QString DialogApplicationTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    // A fixed name keeps the title from being blank when the application has set none.
    return name.isEmpty() ? QStringLiteral("Ordanix") : name;
}

QWidget* MakeDialogBand(
    QWidget* parent, const char* name, int height, QLabel** label, const char* labelName)
{
    auto* band = new QWidget(parent);
    band->setObjectName(QString::fromLatin1(name));
    band->setFixedHeight(ScaleToDpi(height));
    // A band without a label gets no layout, which leaves buttons placed in it by hand where they
    // were put.
    if (label != nullptr) {
        auto* layout = new QVBoxLayout(band);
        layout->setContentsMargins(0, 0, 0, 0);
        *label = new QLabel(band);
        if (labelName != nullptr)
            (*label)->setObjectName(QString::fromLatin1(labelName));
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setWordWrap(true);
        (*label)->setTextFormat(Qt::PlainText);
        layout->addWidget(*label);
    }
    return band;
}

QPushButton* MakeDialogButton(QWidget* band, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, band);
    button->setObjectName(QString::fromLatin1(name));
    // The left edge of 0 is provisional: LayoutButtonRow sets it later but keeps the top and
    // height given here.
    button->setGeometry(0, ScaleToDpi(6), ScaleToDpi(75), ScaleToDpi(25));
    return button;
}

void TBandDialog::SetTitle(const QString& title)
{
    FTitle = title;
    setWindowTitle(title);
}

void TBandDialog::SetFooter(const QString& footer)
{
    FFooter = footer;
    lblFooter->setText(footer);
}

void TBandDialog::reject()
{
    // QDialog sends Escape and the close box through reject, so both end with the same result as
    // the Cancel button.
    done(mrCancel);
}

void TBandDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutButtons();
}

TButtonRowButtons MakeDialogButtons(QDialog& dialog, QWidget* band)
{
    const TButtonRowButtons buttons { MakeDialogButton(band, "btnYes", _("Yes")),
        MakeDialogButton(band, "btnNo", _("No")), MakeDialogButton(band, "btnOk", _("Ok")),
        MakeDialogButton(band, "btnCancel", _("Cancel")) };
    // The pointer is captured by value, since the handlers outlive this function. Naming the
    // dialog as context ends the connections when it is destroyed.
    QDialog* d = &dialog;
    QObject::connect(buttons.Yes, &QPushButton::clicked, d, [d] { d->done(mrYes); });
    QObject::connect(buttons.No, &QPushButton::clicked, d, [d] { d->done(mrNo); });
    QObject::connect(buttons.Ok, &QPushButton::clicked, d, [d] { d->done(mrOk); });
    QObject::connect(buttons.Cancel, &QPushButton::clicked, d, [d] { d->done(mrCancel); });
    return buttons;
}
