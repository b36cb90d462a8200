/*
 * Adds five menu commands that alter selected objects: two for lines, two for pictures and one for
 * the layout of semio objects. Each looks up its target when it runs and returns without an undo
 * step if the target is missing or the user cancels. UpdateCommands applies matching class tests
 * to the enabled states whenever a menu opens or the selection changes. The single-object commands
 * end in Changed, whose selection callback leads back to UpdateCommands, while the layout command
 * repaints the selection and takes its snapshot itself.
 */
#include "source/creator/ui/USemioCreatorChangeCommands.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/sheets/layout/USemioSheetLayout.h"
#include "source/sheets/ui/UfrmSemioSheetLayout.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* ObjectName = "CreatorChangeCommands";
// How far Extend Line reaches beyond the last point.
constexpr double ExtendDistance = 50;

// A null object gives false, since a dynamic_cast of null is null, so the result of Single can be
// passed in unchecked.
bool IsLine(const TDrawObjLayerBase* object)
{
    return dynamic_cast<const TDrawObjLine*>(object)
        || dynamic_cast<const TDrawObjWideBezier*>(object);
}

// Null for no object and for other classes. The meta data is turned away even if it casts to a
// graphic, because its picture is the page background, which the Background tab handles.
TDrawObjGraphic* PictureObject(TDrawObjLayerBase* object)
{
    auto* graphic = dynamic_cast<TDrawObjGraphic*>(object);
    return dynamic_cast<TDrawObjectMetaData*>(object) ? nullptr : graphic;
}

// Both picture commands pass through here before SetPicture, so the size setting applies to files
// and clip art alike.
void LimitPicture(TBitmap32& picture)
{
    const int side = CreatorPictureLimit();
    LimitBitmap32Size(picture, QPoint(side, side));
}

bool ProgramLayoutDialog(
    QWidget* owner, TSemioSheetLayoutCalculations& calculations, QSize workspace)
{
    TfrmSemioSheetLayout dialog(owner);
    dialog.setWindowTitle(_("Change Layout"));
    dialog.SetWorkspace(workspace.width(), workspace.height());
    // The dialog works directly on the caller's object, which therefore has to outlive this modal
    // call.
    dialog.SetSemioSheetLayoutCalculations(&calculations);
    return ExecDialog(dialog) == QDialog::Accepted;
}

} // namespace

// One function shared by all creator windows and handed out by reference, so assigning to it
// replaces the dialog for each of them. While it is empty, ChangeLayoutSelection uses
// ProgramLayoutDialog.
TSelectionLayoutDialog& SelectionLayoutDialog()
{
    static TSelectionLayoutDialog dialog;
    return dialog;
}

TSemioCreatorChangeCommands::TSemioCreatorChangeCommands(TfrmSemioCreatorWorkSpace& window)
    : QObject(&window)
    , FWindow(window)
{
    setObjectName(QString::fromLatin1(ObjectName));
    FExtend
        = AddCommand("actExtendLine", _("Extend Line"), &TSemioCreatorChangeCommands::ExtendLine);
    FShrink
        = AddCommand("actShrinkLine", _("Shrink Line"), &TSemioCreatorChangeCommands::ShrinkLine);
    FImage = AddCommand(
        "actChangeImage", _("Change Image..."), &TSemioCreatorChangeCommands::ChangeImage);
    FClipart = AddCommand(
        "actChangeClipart", _("Change Clipart..."), &TSemioCreatorChangeCommands::ChangeClipart);
    FLayout = AddCommand("actChangeLayoutSelection", _("Change Layout Selection..."),
        &TSemioCreatorChangeCommands::ChangeLayoutSelection);
    connect(&FWindow.PopupMenu(), &QMenu::aboutToShow, this,
        &TSemioCreatorChangeCommands::UpdateCommands);
    connect(&FWindow.ActionMenu(), &QMenu::aboutToShow, this,
        &TSemioCreatorChangeCommands::UpdateCommands);
    // The callback has a single slot, so the handler already there is copied and called first;
    // overwriting it would cut off whoever set it.
    std::function<void()> previous = FWindow.OnSelectionChanged;
    FWindow.OnSelectionChanged = [this, previous] {
        if (previous)
            previous();
        UpdateCommands();
    };
    // No menu has opened and no selection has changed yet, so the first states are set by hand.
    UpdateCommands();
}

// The window owns the action and both menus share it, so one setEnabled call acts in every place.
// Adding it to the window as well lets a shortcut work while the menus are closed. The object name
// is the key by which other units find the command.
QAction* TSemioCreatorChangeCommands::AddCommand(
    const char* name, const QString& caption, void (TSemioCreatorChangeCommands::*command)())
{
    auto* action = new QAction(caption, &FWindow);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, command);
    FWindow.addAction(action);
    FWindow.PopupMenu().addAction(action);
    FWindow.ActionMenu().addAction(action);
    return action;
}

// Null for an empty or multiple selection; the callers' casts then fail and their commands do
// nothing.
TDrawObjLayerBase* TSemioCreatorChangeCommands::Single() const
{
    const std::vector<TDrawObjLayerBase*> selected = FWindow.SelectedObjects();
    return selected.size() == 1 ? selected.front() : nullptr;
}

void TSemioCreatorChangeCommands::UpdateCommands()
{
    // Outside the edit mode all five commands are off, as each condition below includes this one.
    const bool edit = FWindow.DesignMode() == dmEdit;
    TDrawObjLayerBase* single = Single();
    const bool line = edit && IsLine(single);
    const bool picture = edit && PictureObject(single);
    FExtend->setEnabled(line);
    FShrink->setEnabled(line);
    FImage->setEnabled(picture);
    FClipart->setEnabled(picture && SemioCreatorWindowServices().ChooseClipart);
    bool semios = false;
    // One semio object among others is enough, because ChangeLayoutSelection skips the rest of the
    // selection.
    for (TDrawObjLayerBase* object : FWindow.SelectedObjects())
        semios = semios || dynamic_cast<TDrawObjectsSemio*>(object);
    FLayout->setEnabled(edit && semios);
}

// The snapshot comes last, after the repaint and the callback, so the undo step holds the finished
// change.
void TSemioCreatorChangeCommands::Changed(TDrawObjLayerBase& object)
{
    object.RePaint();
    if (FWindow.OnSelectionChanged)
        FWindow.OnSelectionChanged(); // the inspector shows the new values
    FWindow.TakeSnapshot();
}

void TSemioCreatorChangeCommands::ExtendLine()
{
    TDrawObjLayerBase* object = Single();
    // The two classes are tried in turn and each gets its own Extend. If neither fits, the method
    // returns before Changed and leaves no undo step; ShrinkLine follows the same pattern.
    if (auto* line = dynamic_cast<TDrawObjLine*>(object))
        line->Extend(true, ExtendDistance);
    else if (auto* band = dynamic_cast<TDrawObjWideBezier*>(object))
        band->Extend(true, ExtendDistance);
    else
        return;
    Changed(*object);
}

void TSemioCreatorChangeCommands::ShrinkLine()
{
    TDrawObjLayerBase* object = Single();
    if (auto* line = dynamic_cast<TDrawObjLine*>(object))
        line->Shrink(false);
    else if (auto* band = dynamic_cast<TDrawObjWideBezier*>(object))
        band->Shrink(false);
    else
        return;
    Changed(*object);
}

void TSemioCreatorChangeCommands::ChangeImage()
{
    TDrawObjGraphic* graphic = PictureObject(Single());
    const auto& choose = SemioCreatorWindowServices().ChoosePictureFile;
    if (!graphic || !choose)
        return;
    // The object was found before the chooser opens and is used after it closes, so it must live
    // that long.
    const QString file = choose(&FWindow);
    if (file.isEmpty())
        return;
    bool transparent = false;
    std::unique_ptr<TBitmap32> picture
        = LoadImageFileToBitmap32(file, false, clWhite32, false, true, transparent);
    if (!picture) {
        if (const auto& show = SemioCreatorWindowServices().ShowMessage)
            show(_("The file is not a picture."));
        return;
    }
    LimitPicture(*picture);
    graphic->SetPicture(std::move(*picture));
    // Resets what ChangeClipart may have switched on for the same object: a picture from a file is
    // shown opaque, clip art transparent.
    graphic->SetTransparent(false);
    Changed(*graphic);
}

void TSemioCreatorChangeCommands::ChangeClipart()
{
    TDrawObjGraphic* graphic = PictureObject(Single());
    const auto& choose = SemioCreatorWindowServices().ChooseClipart;
    if (!graphic || !choose)
        return;
    std::optional<TBitmap32> picture = choose(&FWindow);
    // No picture, or an empty one, leaves the object as it was.
    if (!picture || picture->Empty())
        return;
    LimitPicture(*picture);
    graphic->SetPicture(std::move(*picture));
    graphic->SetTransparent(true);
    Changed(*graphic);
}

void TSemioCreatorChangeCommands::ChangeLayoutSelection()
{
    // The list points at the layout side of the selected objects themselves, so the new alignment
    // acts on them and nothing has to be copied back.
    std::vector<ILayoutDrawObject*> list;
    for (TDrawObjLayerBase* object : FWindow.SelectedObjects())
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object))
            list.push_back(&semio->LayoutObject());
    if (list.empty())
        return;
    TSemioSheetLayoutCalculations calculations;
    calculations.AddSelection(list);
    if (calculations.RowCount() < 1)
        return;
    const QSize workspace(
        FWindow.SemioPageHelper().WorkspaceSizeX(), FWindow.SemioPageHelper().WorkspaceSizeY());
    const TSelectionLayoutDialog& dialog = SelectionLayoutDialog();
    const bool ok = dialog ? dialog(&FWindow, calculations, workspace)
                           : ProgramLayoutDialog(&FWindow, calculations, workspace);
    if (!ok)
        return;
    // Reached only after OK; this step carries the alignment chosen in the dialog over to the
    // objects.
    calculations.ChangeToNewAlignment();
    for (TDrawObjLayerBase* object : FWindow.SelectedObjects())
        object->RePaint();
    // A single snapshot after the loop makes the whole rearrangement one undo step, however many
    // objects moved.
    FWindow.TakeSnapshot();
}

TSemioCreatorChangeCommands& InstallCreatorChangeCommands(TfrmSemioCreatorWorkSpace& window)
{
    if (auto* existing = window.findChild<TSemioCreatorChangeCommands*>(
            QString::fromLatin1(ObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    // The constructor passes the window as parent, so the window deletes the object and the
    // direct-child search above finds it next time.
    return *new TSemioCreatorChangeCommands(window);
}
