#pragma once

// A plain icon picker over the glyphs of the registered icon fonts: a filter, the glyph names
// and the chosen glyph drawn in its font. "(none)" chooses no glyph.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

class TfrmExtFontPicker : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmExtFontPicker(QWidget* parent = nullptr);

    // Shows the picker with the glyph name preselected; on OK the name (empty: none).
    static bool Execute(QWidget* parent, QString& glyphName);

    [[nodiscard]] QString GlyphName() const;
    void SetGlyphName(const QString& name);
    void SetFilter(const QString& text);

private:
    void ShowChosen();

    QLineEdit* FFilter = nullptr;
    QListWidget* FList = nullptr;
    QLabel* FGlyph = nullptr;
};
