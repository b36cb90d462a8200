#pragma once

// The creator's commands on the object last clicked or on the selection that change an
// object's substance: a line or wide Bezier made longer or shorter, a picture object's picture
// replaced from a file or from the clip-art browser, and the selected semio objects arranged
// anew by the layout dialog ("Change Layout"). In the window's pop-up and "Action" menus;
// each takes an undo step. One per window, owned by it.

#include <QObject>
#include <QSize>

#include <functional>

class QAction;
class QWidget;
class TDrawObjLayerBase;
class TSemioSheetLayoutCalculations;
class TfrmSemioCreatorWorkSpace;

// The layout dialog of a selection: shows the calculations for a workspace of that size and
// leaves the chosen alignments in them; true on OK (unset: the program's "Change Layout"
// dialog).
using TSelectionLayoutDialog = std::function<bool(
    QWidget* owner, TSemioSheetLayoutCalculations& calculations, QSize workspace)>;
[[nodiscard]] TSelectionLayoutDialog& SelectionLayoutDialog();

class TSemioCreatorChangeCommands : public QObject
{
    Q_OBJECT
public:
    explicit TSemioCreatorChangeCommands(TfrmSemioCreatorWorkSpace& window);

    // Each acts on the one selected object (nothing for none, several or another class).
    void ExtendLine();
    void ShrinkLine();
    void ChangeImage();
    void ChangeClipart();
    // The selected semio objects; nothing without any.
    void ChangeLayoutSelection();
    // The commands' enabled states follow the selection.
    void UpdateCommands();

private:
    QAction* AddCommand(
        const char* name, const QString& caption, void (TSemioCreatorChangeCommands::*command)());
    [[nodiscard]] TDrawObjLayerBase* Single() const;
    void Changed(TDrawObjLayerBase& object);

    TfrmSemioCreatorWorkSpace& FWindow;
    QAction* FExtend = nullptr;
    QAction* FShrink = nullptr;
    QAction* FImage = nullptr;
    QAction* FClipart = nullptr;
    QAction* FLayout = nullptr;
};

// Gives a creator window these commands (once; later calls return the same one).
TSemioCreatorChangeCommands& InstallCreatorChangeCommands(TfrmSemioCreatorWorkSpace& window);
