#pragma once

// The memo dialog: a header line, a long text in a scrolling box, a footer line and one of
// three button sets. Shown through ShowMemoDlg (UUtilsForms.h).
//
// Files ending in .rtf are shown formatted (bold, italic, colours...); any other text is
// shown as it is, the box never interprets markup.

#include "source/foundation/ui/UButtonRow.h"
#include "source/foundation/ui/UUtilsForms.h"

class QTextEdit;

class TfrmMemoDlg : public TBandDialog
{
public:
    explicit TfrmMemoDlg(QWidget* parent = nullptr);

    void SetHeader(const QString& header);
    void SetButtons(TMemoDlgBtn buttons);
    [[nodiscard]] bool Messagereadonly() const { return FMessagereadonly; }
    void SetMessagereadonly(bool readOnly);

    // The lines of the text box.
    [[nodiscard]] QString MessageText() const;
    void SetMessageText(const QString& text);
    // Shows the file's text; false (nothing changed) when it cannot be read.
    bool LoadMessageFromFile(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void LayoutButtons() override;

private:
    bool FMessagereadonly = false;
    QTextEdit* mmoMessage = nullptr;
};
