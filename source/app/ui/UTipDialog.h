#pragma once

// The start-up tips dialog: one tip at a time, "Next Tip" shows another (every tip once, at
// random, before any comes again), and "Show this dialog next time" decides whether the tips
// come back at the next start. Links in a tip open in the browser.

#include "source/app/UStartupTips.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

class TTipDialogForm : public QDialog
{
    Q_OBJECT
public:
    TTipDialogForm(QStringList tips, std::uint32_t seed, QWidget* parent = nullptr);

    [[nodiscard]] bool ShowNextTime() const;
    void SetShowNextTime(bool value);
    // Shows the next tip.
    void NextTip();
    [[nodiscard]] QString CurrentTip() const { return FCurrentTip; }

    QLabel* imgLogo;
    QLabel* imgLightBulb;
    QLabel* lblDidYouKnow;
    QTextBrowser* HtPanel1;
    QCheckBox* cbxShowNextTime;
    QPushButton* btnNextTip;
    QPushButton* btnClose;

private:
    QStringList Tips;
    TTipSequence FTipsToShow;
    QString FCurrentTip;
};

class TTipDialog
{
public:
    bool ShowAtStart = true;
    QStringList Tips;
    // The seed of the tip order; none: a new one each time.
    std::optional<std::uint32_t> Seed;

    // Shows the tips modally; afterwards ShowAtStart holds the box's state.
    void Execute(QWidget* parent = nullptr);
};
