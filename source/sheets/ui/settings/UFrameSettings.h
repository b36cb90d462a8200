#pragma once

// What every settings page has in common, and the column of collapsible panels the settings
// dialogs show their pages in.
//
// A page (TFrameSettings) is a widget a dialog creates once; the dialog calls InitFrame after
// creating it, shows values on it (the page's own SettingsToForm overloads), writes them back
// (FormToSettings) when the user confirms, and calls SetEnables whenever the input may have
// changed. Pages never write settings by themselves: the dialogs work on copies and the caller
// decides whether to take a copy over.

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class TFrameSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameSettings(QWidget* parent = nullptr);

    // Fills lists and pictures once after creation.
    virtual void InitFrame() { }
    // Enables and disables controls from the current input.
    virtual void SetEnables() { }
    // Right-to-left layouts: the page's layout mirrors itself; a page with controls placed by
    // hand moves them here.
    virtual void ChangeAnchors();
};

// One panel: a bold header that opens and closes the page below it.
class TCategoryPanel : public QWidget
{
    Q_OBJECT
public:
    TCategoryPanel(const QString& caption, TFrameSettings* page, QWidget* parent);

    [[nodiscard]] TFrameSettings* Page() const { return FPage; }
    [[nodiscard]] QToolButton* Header() const { return FHeader; }
    [[nodiscard]] bool Collapsed() const;
    void SetCollapsed(bool value);

private:
    QToolButton* FHeader;
    TFrameSettings* FPage;
};

// The column of panels inside a scroll area.
class TCategoryPanelGroup : public QWidget
{
    Q_OBJECT
public:
    explicit TCategoryPanelGroup(QWidget* parent = nullptr);

    // Adds a panel at the end for the page (the group takes the page over) and initialises the
    // page.
    TCategoryPanel* AddPanel(const QString& caption, TFrameSettings* page);
    void CollapseAll();
    [[nodiscard]] const std::vector<TCategoryPanel*>& Panels() const { return FPanels; }
    // The panel of the page, or nullptr.
    [[nodiscard]] TCategoryPanel* PanelOf(const TFrameSettings* page) const;
    // Every page's SetEnables, ChangeAnchors.
    void SetEnables();
    void ChangeAnchors();
    // Wide enough to show the widest page whole when it is opened, also while every panel is
    // closed (as a dialog first shows), within the screen's width.
    [[nodiscard]] QSize sizeHint() const override;

private:
    QScrollArea* FScroll;
    QVBoxLayout* FColumn;
    std::vector<TCategoryPanel*> FPanels;
};

struct TFontData;

// A small button that moves a list entry: its picture from the program's glyphs, or Qt's
// arrow when the glyph is missing (up: Qt::UpArrow, ...).
QToolButton* MakeMoveButton(
    QWidget* parent, const QString& name, const QString& resName, Qt::ArrowType fallback);

// Opens the font dialog on the font; true when the user chose one (it is then in font; colour
// and character set stay).
bool ChooseFontData(QWidget* parent, TFontData& font);

class QDialog;

// Lays a settings dialog out: the collapsed panels, the widget below them (may be nullptr),
// OK and Cancel; mirrors it for right-to-left languages.
void LayoutSettingsDialog(QDialog& dialog, TCategoryPanelGroup& panels, QWidget* below = nullptr);

// A line edit with a label in a page's grid; named for tests.
QLineEdit* AddLabeledEdit(QWidget& page, class QGridLayout& grid, int row, const QString& caption,
    const char* name, QLabel** label = nullptr);
