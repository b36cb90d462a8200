#pragma once

// "Textbar": the dialog of text bars, a single line of text on a coloured band that can span
// several columns. The text lives in the extra info; font, width in columns, alignment and
// background colour in the extended extra info (TextbarFont, TextbarColumns,
// TextbarAlignment, the background colour), so new text bars can take their look from the last
// one.

#include "source/foundation/UUtils.h"
#include "source/sheets/USemioSheetItem.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColorPreview;
class TTextbarCellBar;

class TfrmSemioInfoTextbar : public QDialog
{
public:
    explicit TfrmSemioInfoTextbar(QWidget* parent = nullptr);

    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    void GetSemioTexts(QString& extraInfo, QString& extraInfoEx);

    // The number of columns a click at x on a bar of that width selects (TextbarAllColumns
    // beyond the seventh cell), and the alignment a click at x selects.
    [[nodiscard]] static int ColumnsAt(int x, int width);
    [[nodiscard]] static TAlignment AlignmentAt(int x, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseFont();
    void ChooseBackground();
    void ShowFont();
    [[nodiscard]] int SelectedColumns() const;
    [[nodiscard]] TAlignment SelectedAlignment() const;

    QString FSemioText;
    QString FSemioTextEx;
    TFontData FFont;

    QLineEdit* edtText;
    QLabel* lblFont;
    QPushButton* btnFont;
    QComboBox* cbxColumns;
    TTextbarCellBar* pbColumns;
    QComboBox* cbxAlignment;
    TTextbarCellBar* pbAlignment;
    TColorPreview* cpBackground;
    QPushButton* btnActions;
};

// The number stored for "All the columns".
inline constexpr int TextbarAllColumns = 9999;

// Edits a text bar: loads both texts, shows the dialog and on OK gives the edited texts back;
// true on OK. The sheet editor then stores the extended extra info as the user's text-bar look.
bool ExecuteTextbarItemDialog(QWidget* owner, QString& extraInfo, QString& extraInfoEx);
