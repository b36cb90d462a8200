/*
 * Gives a creator window its commands on drawing objects: property dialogs, rotating, scaling,
 * border settings, favourites and actions. InstallCreatorObjectCommands adds the menu actions and
 * hooks the window's callbacks, and a double click or a new object reaches ShowObjectProperties
 * through a timer. That function runs the dialog chosen by the object's class, then refreshes the
 * inspector and records the undo step. Access to dialogs and settings for borders and favourites
 * goes through one shared set of replaceable functions, which callers test before use. Because
 * dialogs and pop-ups run while the window lives on, the code checks that an object still belongs
 * to the window before touching it again.
 */
#include "source/creator/ui/USemioCreatorObjectCommands.h"

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/USemioCreatorAddActions.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorAppearance.h"
#include "source/creator/ui/USemioCreatorInspector.h"
#include "source/creator/ui/UfrmAngle.h"
#include "source/creator/ui/UfrmBitmap32BackgroundPicker.h"
#include "source/creator/ui/UfrmDrawObjCurlyBrace.h"
#include "source/creator/ui/UfrmDrawObjGraphics.h"
#include "source/creator/ui/UfrmDrawObjIcon.h"
#include "source/creator/ui/UfrmDrawObjLine.h"
#include "source/creator/ui/UfrmDrawObjNonTextBase.h"
#include "source/creator/ui/UfrmDrawObjText.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/creator/ui/UfrmZoom.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/online/ui/UfrmOpenClipartBrowser.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioListActions.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// The set is built on the first call and shared by all windows. The reference is writable, so a
// caller can replace or clear single members, and the commands and their enabling rules see the
// change the next time they read it.
TCreatorObjectCommandServices& CreatorObjectCommandServices()
{
    static TCreatorObjectCommandServices services = [] {
        TCreatorObjectCommandServices s;
        s.EditBorder = [](QWidget* owner, TSemioBorderValues& b, bool& onlySelection) {
            return EditItemBorderSettings(
                owner, b.On, b.Width, b.Round, b.Style, b.Color, onlySelection);
        };
        // The braces build a complete value before it is assigned, so an exception from any getter
        // leaves b exactly as the caller passed it. The getters have to stand in the order of the
        // fields of TSemioBorderValues.
        s.ReadUserBorder = [](TSemioBorderValues& b) {
            try {
                TSettingsUser& user = SettingsUserInstance();
                b = { user.GetBorderOnOff(), user.GetBorderWidth(), user.GetBorderRound(),
                    user.GetBorderStyle(), user.GetBorderColor32() };
            } catch (const Exception&) { }
        };
        // An Exception ends here, so EditCreatorBorderSettings still goes on to change the semios
        // when the settings cannot be written.
        s.WriteUserBorder = [](const TSemioBorderValues& b) {
            try {
                TSettingsUser& user = SettingsUserInstance();
                user.SetBorderColor32(b.Color);
                user.SetBorderRound(b.Round);
                user.SetBorderStyle(b.Style);
                user.SetBorderWidth(b.Width);
                user.SetBorderOnOff(b.On);
            } catch (const Exception&) { }
        };
        s.AddToFavourites = [](const std::vector<int>& nrs) {
            const IIntegerArrayRef array = CreateIntegerArray();
            for (const int nr : nrs)
                array->Add(nr);
            // False means there is nothing to show anew, so the semio list windows are told to
            // refresh only after a real change.
            if (!AddToFavourites(KeyWordsInstance(), array))
                return false;
            TfrmSemioList::BroadcastRefreshFavourites();
            return true;
        };
        return s;
    }();
    return services;
}

void InstallCreatorObjectDialogs()
{
    // The functions ask for the settings and the browser when they are called, not now, so a photo
    // folder changed later is picked up.
    TDrawObjDialogServices& dialogs = DrawObjDialogServices();
    dialogs.PhotoDir = [] { return SettingsInstance().GetSemioPhotoDir(); };
    dialogs.BrowseClipart = [](QWidget*, QString& name, QImage& png) {
        TfrmOpenClipartBrowser& browser = ClipartBrowserInstance();
        // An accepted browser without a picture counts as cancelled. name and png are then left as
        // they were, since both are written only after this test.
        if (ExecDialog(browser) != QDialog::Accepted || !browser.ClipartPNG())
            return false;
        name = browser.ClipartFileName();
        png = *browser.ClipartPNG();
        return true;
    };
    // Read by the OnObjectAdded handler at each insertion, so windows set up before this call
    // follow it too.
    CreatorObjectCommandServices().PropertiesAfterInsert = true;
    ObjInspectorProgramServices().EditBackground = [](TDrawObjLayerBase& object) {
        return EditGraphicBackground(QApplication::activeWindow(), object);
    };
}

bool EditGraphicBackground(QWidget* owner, TDrawObjLayerBase& object)
{
    auto* graphic = dynamic_cast<TDrawObjGraphic*>(&object);
    // Other classes and pictures without content end here, before the picker opens.
    if (!graphic || graphic->Pic().Empty())
        return false;
    // The picker works on this set of values and the object is written only after it is confirmed,
    // so cancelling needs no restoring.
    TBackgroundPickerValues values;
    values.Color32 = graphic->BackgroundColor32();
    values.Tolerance = graphic->BackgroundReplaceTolerance();
    values.FillPositions = graphic->BackgroundFillPositions();
    if (!ExecuteBitmap32BackgroundPicker(owner, graphic->Pic(), values))
        return false;
    graphic->BeginUpdate();
    graphic->SetBackgroundColor32(values.Color32);
    graphic->SetBackgroundReplaceTolerance(values.Tolerance);
    graphic->SetBackgroundFillPositions(values.FillPositions);
    graphic->SetBackgroundDoReplace(true);
    graphic->EndUpdate();
    graphic->RePaint();
    return true;
}

namespace {

// Passing nullptr first makes the second call a change of object even when the inspector already
// shows this one, so its rows are filled from the new values.
void RefreshInspector(TfrmSemioCreatorWorkSpace& window, TDrawObjLayerBase& object)
{
    if (TObjInspectorDO* inspector = CreatorInspector(window)) {
        inspector->SetObject(nullptr);
        inspector->SetObject(&object);
    }
}

// Compares addresses and never follows the pointer, so it may be asked about an object that has
// been deleted meanwhile. Call it before using an object again after a dialog or pop-up.
bool IsDrawObjectOf(const TfrmSemioCreatorWorkSpace& window, const TDrawObjLayerBase* object)
{
    // Held in a local so that begin and end belong to the same vector.
    const std::vector<TDrawObjLayerBase*> objects = window.DrawObjects();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// The window's object of that id, or nullptr once it is gone.
TDrawObjLayerBase* DrawObjectById(const TfrmSemioCreatorWorkSpace& window, std::uint64_t id)
{
    for (TDrawObjLayerBase* object : window.DrawObjects())
        if (object->ObjectId() == id)
            return object;
    return nullptr;
}

// The single selected object (FLastDrawObj), or nullptr.
TDrawObjLayerBase* LastDrawObj(const TfrmSemioCreatorWorkSpace& window)
{
    const std::vector<TDrawObjLayerBase*> selected = window.SelectedObjects();
    return selected.size() == 1 ? selected.front() : nullptr;
}

// The editable object under a view point: the topmost visible layer (a frame stands for its
// object); never the meta data.
TDrawObjLayerBase* ObjectAt(const TfrmSemioCreatorWorkSpace& window, QPointF viewPoint)
{
    // Without a layer at the point, both casts give nullptr and the result is nullptr. A frame is
    // answered first because it lies over the object it stands for.
    TCustomLayer* layer = window.Layers().FindLayerAtPos(viewPoint);
    if (auto* frame = dynamic_cast<TDesignerLayer*>(layer))
        return frame->ChildLayer();
    auto* object = dynamic_cast<TDrawObjLayerBase*>(layer);
    if (!object || dynamic_cast<TDrawObjectMetaData*>(object))
        return nullptr;
    return object;
}

// The dialog lives only for this call, so nothing entered for one object shows up for the next.
// TDialog needs a constructor taking the window as parent.
template <typename TDialog>
bool RunDialog(TfrmSemioCreatorWorkSpace& window, TDrawObjLayerBase& object)
{
    TDialog dialog(&window);
    return ExecuteDrawObjDialog(dialog, object);
}

// The dialog is kept with the window and still holds the values of its last use, so every value
// read back after OK must also be loaded here first. Nothing is written to the object before the
// dialog is accepted.
bool ShowGraphicProperties(TfrmSemioCreatorWorkSpace& window, TDrawObjGraphic& graphic)
{
    TfrmDrawObjGraphics& dialog = CreatorGraphicDialog(window);
    TBitmap32 picture;
    picture.Assign(graphic.Pic());
    dialog.SetBitmap(picture);
    dialog.BackgroundColor32 = graphic.BackgroundColor32();
    dialog.BackgroundDoReplace = graphic.BackgroundDoReplace();
    dialog.BackgroundReplaceTolerance = graphic.BackgroundReplaceTolerance();
    dialog.BackgroundFillPositions = graphic.BackgroundFillPositions();
    dialog.SetTransparent(graphic.Transparent());
    dialog.SetAllowResizing(graphic.AllowResizing());
    dialog.SetProportionalSizing(graphic.ProportionalSizing());
    dialog.ExtraInfoEx = graphic.SemioExtraInfoEx();
    // Taken before the new picture goes in, because the old corner and size are what the new
    // picture is fitted to below.
    const QRectF before = graphic.Location();
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    graphic.BeginUpdate();
    TBitmap32 chosen;
    chosen.Assign(dialog.Bitmap());
    graphic.SetPicture(std::move(chosen));
    graphic.SetBackgroundColor32(dialog.BackgroundColor32);
    graphic.SetBackgroundDoReplace(dialog.BackgroundDoReplace);
    graphic.SetBackgroundReplaceTolerance(dialog.BackgroundReplaceTolerance);
    graphic.SetBackgroundFillPositions(dialog.BackgroundFillPositions);
    // The new picture fitted into the size the object had (placing it looks at the picture's
    // transparency, so the user's switches come after).
    const QSize size = graphic.ImageSize();
    // An empty picture has no size to scale, so it is not placed at all.
    if (!size.isEmpty()) {
        const TSemioPageHelper& helper = window.SemioPageHelper();
        // The old width and height are cut to whole numbers, 120.7 to 120. The result is placed at
        // the old top left corner with the angle kept: with a scale of 0.5, a picture of 400 x 300
        // gets a rectangle of 200 x 150.
        const double scale = GetFitScale(size, int(before.width()), int(before.height()),
            QSize(helper.WorkspaceSizeX(), helper.WorkspaceSizeY()));
        graphic.Position(QRectF(before.topLeft(), QSizeF(size) * scale), graphic.Angle());
    }
    graphic.SetTransparent(dialog.Transparent());
    graphic.SetAllowResizing(dialog.AllowResizing());
    graphic.SetProportionalSizing(dialog.ProportionalSizing());
    graphic.SetSemioExtraInfoEx(dialog.ExtraInfoEx);
    graphic.EndUpdate();
    graphic.RePaint();
    return true;
}

// Opens the dialog of the object's class; true when confirmed.
bool RunPropertiesOf(TfrmSemioCreatorWorkSpace& window, TDrawObjLayerBase& object)
{
    // ShowProperties reports nothing back that could be used here, so the object is saved to bytes
    // before and after it. Confirming the dialog without altering anything gives equal bytes and
    // therefore false, unlike the other classes, where OK alone counts.
    if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(&object)) {
        QByteArray before;
        SaveDrawObjectToStream(*semio, before);
        semio->ShowProperties();
        QByteArray after;
        SaveDrawObjectToStream(*semio, after);
        return before != after;
    }
    // The meta data can also arrive as a picture object. It has no dialog here and gives false.
    if (auto* graphic = dynamic_cast<TDrawObjGraphic*>(&object))
        return !dynamic_cast<TDrawObjectMetaData*>(graphic)
            && ShowGraphicProperties(window, *graphic);
    // The first matching cast decides the dialog, so a class must be tested before any class it
    // derives from. A new object class needs a line here, otherwise it falls through to false and
    // its properties do nothing.
    if (dynamic_cast<TDrawObjCurlyBrace*>(&object))
        return RunDialog<TfrmDrawObjCurlyBrace>(window, object);
    if (dynamic_cast<TDrawObjTextBase*>(&object))
        return RunDialog<TfrmDrawObjText>(window, object);
    if (dynamic_cast<TDrawObjLine*>(&object))
        return RunDialog<TfrmDrawObjLine>(window, object);
    if (dynamic_cast<TDrawObjNonTextBase*>(&object))
        return RunDialog<TfrmDrawObjNonTextBase>(window, object);
    if (dynamic_cast<TDrawObjIcon*>(&object))
        return RunDialog<TfrmDrawObjIcon>(window, object);
    return false;
}

// Rotate and Change Scale: the pop-up at the object's left-bottom corner; each reported value
// applied at once, one undo step at the end when the value changed.
void RunChangePopup(TfrmSemioCreatorWorkSpace& window, TDrawObjLayerBase& object, int start,
    const std::function<bool(QWidget*, QPoint, int, const TGetValueProc&)>& popup,
    const std::function<void(int value)>& apply)
{
    // Fractions are dropped towards zero before the conversion, so a left of 10.7 and a bottom of
    // 50.9 give the layer point (10, 50). That point goes to view coordinates and then to the
    // screen.
    const QRectF location = object.Location();
    const QPointF corner = window.Layers().LayerToViewport(
        QPointF(std::trunc(location.left()), std::trunc(location.bottom())));
    const QPoint screen = window.View().mapToGlobal(corner.toPoint());
    int last = start;
    (void)popup(&window, screen, start, [&](int value) {
        // The object can disappear while the pop-up is open; values reported after that are
        // ignored.
        if (!IsDrawObjectOf(window, &object))
            return;
        last = value;
        apply(value);
        object.RePaint();
        window.View().update();
        RefreshInspector(window, object);
    });
    // Only the last applied value is compared with the first. Going from 0 over 30 to 45 records
    // one step, and going from 0 to 45 and back to 0 records none.
    if (last != start && IsDrawObjectOf(window, &object))
        window.TakeSnapshot();
}

// A double click opens the properties of the object under it once the button is up again.
class TDoubleClickFilter final : public QObject
{
public:
    // The window is the parent, so the filter is destroyed with it and needs no owner elsewhere.
    TDoubleClickFilter(TfrmSemioCreatorWorkSpace& window)
        : QObject(&window)
        , FWindow(window)
    {
        window.View().installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends press, release, double click, release. The point is stored at the double click,
        // so the first release finds none and only the second one opens the dialog.
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && FWindow.DesignMode() == dmEdit)
                FPoint = mouse->position();
        } else if (event->type() == QEvent::MouseButtonRelease && FPoint) {
            const QPointF point = *FPoint;
            // Cleared at once, so that later releases do not open the dialog again.
            FPoint.reset();
            // The zero timer lets the view finish handling the release before a modal dialog
            // starts. The object is looked up when the timer fires, and with the window as context
            // the call is dropped if the window is destroyed first.
            QTimer::singleShot(0, &FWindow, [window = &FWindow, point] {
                if (TDrawObjLayerBase* object = ObjectAt(*window, point))
                    (void)ShowObjectProperties(*window, *object);
            });
        }
        // The event is only watched; the view still receives it and does its own selecting and
        // dragging.
        return false;
    }

private:
    TfrmSemioCreatorWorkSpace& FWindow;
    std::optional<QPointF> FPoint;
};

// The window owns the action, and its object name is how other code can find it. The mode is
// tested again on triggering, because the enabled state set below is computed when a menu opens or
// the selection changes and may lag behind a change of mode.
QAction* AddPopupCommand(TfrmSemioCreatorWorkSpace& window, const char* name,
    const QString& caption, std::function<void(TfrmSemioCreatorWorkSpace&)> command)
{
    auto* action = new QAction(caption, &window);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, &window, [&window, command] {
        if (window.DesignMode() != dmReadOnly)
            command(window);
    });
    window.addAction(action);
    window.PopupMenu().addAction(action);
    return action;
}

} // namespace

// The search goes by object name among the window's children, so reuse depends on the dialog
// carrying exactly this name. With another name each call would make a further dialog.
TfrmDrawObjGraphics& CreatorGraphicDialog(TfrmSemioCreatorWorkSpace& window)
{
    if (auto* dialog = window.findChild<TfrmDrawObjGraphics*>(u"frmDrawObjGraphics"_s))
        return *dialog;
    return *new TfrmDrawObjGraphics(&window);
}

// The selection is cleared while the dialog runs and the object selected again afterwards, whether
// or not anything changed. The inspector refresh and the undo step follow only a true result.
bool ShowObjectProperties(TfrmSemioCreatorWorkSpace& window, TDrawObjLayerBase& object)
{
    window.DeselectAll();
    const bool changed = RunPropertiesOf(window, object);
    // If the object went away during the dialog, it must not be refreshed or selected any more.
    if (!IsDrawObjectOf(window, &object))
        return changed;
    if (changed) {
        RefreshInspector(window, object);
        window.TakeSnapshot();
    }
    window.View().update();
    window.SelectLayer(object);
    return changed;
}

void ShowSelectionProperties(TfrmSemioCreatorWorkSpace& window)
{
    const std::vector<TDrawObjLayerBase*> selected = window.SelectedObjects();
    if (selected.empty())
        return;
    // The top layer first.
    TDrawObjLayerBase* top = selected.front();
    // A higher index lies further up. With selected layers at 2, 5 and 3 the object at 5 is taken,
    // whatever the order of selecting.
    for (TDrawObjLayerBase* object : selected)
        if (window.Layers().IndexOf(*object) > window.Layers().IndexOf(*top))
            top = object;
    (void)ShowObjectProperties(window, *top);
}

// The classes listed here must agree with those in RotateSelection: this gives the pop-up its
// start value, and that one writes the angle back.
std::optional<int> OwnAngle(const TDrawObjLayerBase& object)
{
    if (const auto* shape = dynamic_cast<const TDrawObjTextBase*>(&object))
        return shape->Angle();
    if (const auto* graphic = dynamic_cast<const TDrawObjGraphic*>(&object))
        return graphic->Angle();
    if (const auto* semio = dynamic_cast<const TDrawObjectsSemio*>(&object))
        return semio->Angle();
    if (const auto* icon = dynamic_cast<const TDrawObjIcon*>(&object))
        return icon->Angle();
    if (const auto* brace = dynamic_cast<const TDrawObjCurlyBrace*>(&object))
        return brace->Angle();
    return std::nullopt;
}

void RotateSelection(TfrmSemioCreatorWorkSpace& window)
{
    TDrawObjLayerBase* object = LastDrawObj(window);
    if (!object)
        return;
    const std::optional<int> own = OwnAngle(*object);
    // Shared, because copies of the function object must go on counting from the same last value.
    auto savedAngle = std::make_shared<int>(0);
    RunChangePopup(window, *object, own.value_or(0), ExecuteAngle, [object, savedAngle](int value) {
        if (auto* shape = dynamic_cast<TDrawObjTextBase*>(object))
            shape->SetAngle(value);
        else if (auto* graphic = dynamic_cast<TDrawObjGraphic*>(object))
            graphic->SetAngle(value);
        else if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object))
            semio->SetAngle(value);
        else if (auto* icon = dynamic_cast<TDrawObjIcon*>(object))
            icon->SetAngle(value);
        else if (auto* brace = dynamic_cast<TDrawObjCurlyBrace*>(object))
            brace->SetAngle(value);
        else {
            // No angle of its own: its points turn by the difference.
            object->Rotate(value - *savedAngle);
            *savedAngle = value;
        }
    });
}

// Only a single selected picture object can be scaled. With none or several selected the cast
// receives nullptr and the command ends.
void ScaleSelection(TfrmSemioCreatorWorkSpace& window)
{
    auto* graphic = dynamic_cast<TDrawObjGraphic*>(LastDrawObj(window));
    if (!graphic || dynamic_cast<TDrawObjectMetaData*>(graphic))
        return;
    RunChangePopup(window, *graphic, graphic->Scale(), ExecuteZoom,
        [graphic](int value) { graphic->SetScale(value); });
}

namespace {

TSemioObjects AllSemios(const TfrmSemioCreatorWorkSpace& window)
{
    TSemioObjects semios;
    for (TDrawObjLayerBase* object : window.DrawObjects())
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object))
            semios.push_back(semio);
    return semios;
}

} // namespace

// Starts from the border of the first selected semio, or from the user's settings without a
// selection. After OK the values become the user's settings first and are then given to the
// selected semios or to all of them.
void EditCreatorBorderSettings(TfrmSemioCreatorWorkSpace& window)
{
    const TCreatorObjectCommandServices& services = CreatorObjectCommandServices();
    if (!services.EditBorder)
        return;
    TSemioBorderValues user;
    if (services.ReadUserBorder)
        services.ReadUserBorder(user);
    const TSemioObjects selected = SelectedSemios(window);
    // The dialog may change this flag. It starts false without a selection, so that the border
    // then goes to all semios of the window.
    bool onlySelection = !selected.empty();
    TSemioBorderValues border = selected.empty() ? user : SemioBorderOf(*selected.front(), user);
    if (!services.EditBorder(&window, border, onlySelection))
        return;
    if (services.WriteUserBorder)
        services.WriteUserBorder(border);
    const TSemioObjects targets = onlySelection ? selected : AllSemios(window);
    // A false result ends the command without an undo step; the user settings written above stay.
    if (!SetSemioBorder(targets, border))
        return;
    window.View().update();
    window.TakeSnapshot();
    if (TObjInspectorDO* inspector = CreatorInspector(window))
        inspector->Refresh();
}

// Semios with a negative number are left out, and if none remain the favourites are not touched.
// The drawing itself does not change, so there is no undo step.
void AddSelectionToFavourites(TfrmSemioCreatorWorkSpace& window)
{
    const auto& add = CreatorObjectCommandServices().AddToFavourites;
    std::vector<int> nrs;
    for (TDrawObjectsSemio* semio : SelectedSemios(window))
        if (semio->SemioNr() >= 0)
            nrs.push_back(semio->SemioNr());
    if (add && !nrs.empty())
        (void)add(nrs);
}

void EditSelectionActions(TfrmSemioCreatorWorkSpace& window)
{
    const auto& edit = DrawObjDialogServices().EditActions;
    TDrawObjLayerBase* object = LastDrawObj(window);
    if (!edit || !object)
        return;
    // The dialog edits a copy of the text. Confirming it unchanged leaves the object, its changed
    // mark and the undo list alone.
    QString text = object->SemioExtraInfoEx();
    if (!edit(&window, text) || text == object->SemioExtraInfoEx())
        return;
    object->SetSemioExtraInfoEx(text);
    object->SetSemioChanged(true);
    window.TakeSnapshot();
}

void InstallCreatorObjectCommands(TfrmSemioCreatorWorkSpace& window)
{
    // The first action added below serves as the mark of an earlier call. Without this test a
    // second call would double the menu entries and the double click handling.
    if (window.findChild<QAction*>(u"mniPUProperties"_s))
        return;
    new TDoubleClickFilter(window);
    QMenu& popup = window.PopupMenu();
    popup.addSeparator();
    QAction* properties
        = AddPopupCommand(window, "mniPUProperties", _("Properties..."), ShowSelectionProperties);
    QAction* rotate = AddPopupCommand(window, "actRotate", _("Rotate"), RotateSelection);
    QAction* scale = AddPopupCommand(window, "actChangeScale", _("Change Scale"), ScaleSelection);
    popup.addSeparator();
    QAction* border = AddPopupCommand(
        window, "mniPUBorderSettings", _("Border Settings..."), EditCreatorBorderSettings);
    QAction* favourites = AddPopupCommand(
        window, "mniPUAddToFavourites", _("Add to favourites"), AddSelectionToFavourites);
    QAction* actions
        = AddPopupCommand(window, "mniPUActions", _("Actions..."), EditSelectionActions);
    // These are the same action objects as in the pop-up, so their enabled state is shared between
    // both menus.
    window.ActionMenu().addAction(properties);
    window.ActionMenu().addAction(rotate);
    window.ActionMenu().addAction(scale);

    auto update = [&window, properties, rotate, scale, border, favourites, actions] {
        const bool edit = window.DesignMode() != dmReadOnly;
        const std::vector<TDrawObjLayerBase*> selected = window.SelectedObjects();
        TDrawObjLayerBase* last = selected.size() == 1 ? selected.front() : nullptr;
        properties->setEnabled(edit && !selected.empty());
        rotate->setEnabled(edit && last);
        scale->setEnabled(edit && dynamic_cast<TDrawObjGraphic*>(last)
            && !dynamic_cast<TDrawObjectMetaData*>(last));
        // Needs no selection, since the command then applies to all semios.
        border->setEnabled(edit && bool(CreatorObjectCommandServices().EditBorder));
        bool semioNumber = false;
        for (TDrawObjectsSemio* semio : SelectedSemios(window))
            semioNumber = semioNumber || semio->SemioNr() >= 0;
        favourites->setEnabled(
            edit && semioNumber && bool(CreatorObjectCommandServices().AddToFavourites));
        actions->setEnabled(edit && last && bool(DrawObjDialogServices().EditActions));
    };
    QObject::connect(&popup, &QMenu::aboutToShow, &window, update);
    QObject::connect(&window.ActionMenu(), &QMenu::aboutToShow, &window, update);
    // Handlers set earlier are kept and run first. Code assigning this callback later has to chain
    // in the same way, or the enabling below no longer follows the selection.
    std::function<void()> previous = window.OnSelectionChanged;
    window.OnSelectionChanged = [previous, update] {
        if (previous)
            previous();
        update();
    };
    // Sets the first state, before any menu has opened or a selection was made.
    update();

    // An object made by an add action opens its dialog once the insertion is over.
    std::function<void(TDrawObjLayerBase&)> added = window.OnObjectAdded;
    window.OnObjectAdded = [&window, added](TDrawObjLayerBase& object) {
        if (added)
            added(object);
        if (!CreatorObjectCommandServices().PropertiesAfterInsert)
            return;
        // By id: the object may be gone (or another in its memory) when the timer fires.
        QTimer::singleShot(0, &window, [&window, id = object.ObjectId()] {
            if (TDrawObjLayerBase* made = DrawObjectById(window, id))
                (void)ShowObjectProperties(window, *made);
        });
    };
}
