#pragma once

// The memo dialog: a header line, a long text in a scrolling box, a footer line and one of
// three button sets. Shown through ShowMemoDlg (UUtilsForms.h).
//
// Rich text files are shown as their plain text for now; the box never interprets markup.

#include "source/utils/UButtonRow.h"
#include "source/utils/UUtilsForms.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class TfrmMemoDlg : public QDialog
{
public:
    explicit TfrmMemoDlg(QWidget* parent = nullptr);

    [[nodiscard]] QString Title() const { return FTitle; }
    void SetTitle(const QString& title);
    [[nodiscard]] QString Header() const { return FHeader; }
    void SetHeader(const QString& header);
    [[nodiscard]] QString Footer() const { return FFooter; }
    void SetFooter(const QString& footer);
    [[nodiscard]] TMemoDlgBtn Buttons() const { return FButtons; }
    void SetButtons(TMemoDlgBtn buttons);
    [[nodiscard]] bool Messagereadonly() const { return FMessagereadonly; }
    void SetMessagereadonly(bool readOnly);

    // The lines of the text box.
    [[nodiscard]] QString MessageText() const;
    void SetMessageText(const QString& text);
    // Shows the file's text; false (nothing changed) when it cannot be read.
    bool LoadMessageFromFile(const QString& fileName);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayoutButtons();

    QString FHeader;
    QString FTitle;
    QString FFooter;
    TMemoDlgBtn FButtons = mdOK;
    bool FMessagereadonly = false;

    QWidget* pnlHeaderMessage = nullptr;
    QLabel* lblHeader = nullptr;
    QTextEdit* mmoMessage = nullptr;
    QWidget* pnlFooterMessage = nullptr;
    QLabel* lblFooter = nullptr;
    QWidget* pnlButtons = nullptr;
    TButtonRowButtons FButtonRow{};
};
