#pragma once

// The formatting toolbar of the rich-text and HTML text dialogs, bound to a text editor:
// clipboard and undo, bold, italic, underline, strike-out, alignment, bullet and numbered
// lists, super- and subscript, font name and size, text and background colour. A change goes
// to the selection when text is selected, otherwise to the format the next typed text takes.
// The buttons follow the format at the caret.

#include <QIcon>
#include <QString>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>

class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QSpinBox;
class QTextEdit;
class QToolButton;

// A toolbar glyph of the program's resources; an empty icon when it is missing.
[[nodiscard]] QIcon ToolbarGlyph(const char* resName);

class TRichTextToolbar : public QWidget
{
public:
    TRichTextToolbar(QTextEdit& editor, QWidget* parent);

    // Shows the format at the caret (called on every cursor move).
    void ShowCaretFormat();
    // Adds a flat button with a glyph and hint in front of the others (file commands).
    QToolButton* AddButton(const char* name, const char* glyph, const QString& hint, int position);

    // While set, the toolbar's handlers change nothing (the dialog loads text).
    bool FUpdating = false;
    // After every change of the format at the caret.
    std::function<void()> OnFormatChanged;

private:
    void Apply(const QTextCharFormat& format);
    void SetAlignment(Qt::Alignment alignment);
    void SetList(QToolButton* button, int style);
    void UpdateEnabling();
    QToolButton* NewButton(
        const char* name, const char* glyph, const QString& hint, bool checkable);

    QTextEdit& FEditor;
    QHBoxLayout* FRow;
    QToolButton* btnEditCut;
    QToolButton* btnEditCopy;
    QToolButton* btnEditPaste;
    QToolButton* btnEditUndo;
    QToolButton* btnFontBold;
    QToolButton* btnFontItalic;
    QToolButton* btnFontUnderline;
    QToolButton* btnFontStrike;
    QToolButton* btnAlignLeft;
    QToolButton* btnAlignCenter;
    QToolButton* btnAlignRight;
    QToolButton* btnFormatListUnordered;
    QToolButton* btnFormatListOrdered;
    QToolButton* btnFormatSuperScript;
    QToolButton* btnFormatSubscript;
    QFontComboBox* FontName;
    QSpinBox* FontSize;
    QComboBox* cmbColor;
    QComboBox* cmbBackColor;
};
