/*
 * Adds semios and pictures to a creator window, from the "New Semio" actions, the window's
 * OnAddSemio callback and drops on its view. The semio paths meet in AddSemio, which creates the
 * object, gives it its look, places it and selects it; dropped pictures go through
 * InsertGraphicFromStream. Where a new object lands depends on state shared with the window: a
 * free slot of the fill order, the insert action and the flow's next position. During a drop,
 * FSourceSheet lends a sheet's look to AddSemio and FQuiet holds back its undo steps.
 * InstallCreatorSemios keeps it to one instance per window, which the window owns.
 */
#include "source/creator/ui/USemioCreatorSemiosUI.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioToolbarButton.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UGraphicsUtils.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/symbols/USemioDragDrop.h"

#include <QAction>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One row of the kind table. The constructor and InsertNewSemio index the table with the enum
// value, so a row out of order would give a kind the wrong number and caption.
struct TKindInfo
{
    const char* Name;
    // Kept untranslated, because the table is constexpr; the constructor passes it through _()
    // when it builds the actions and buttons.
    const char* Caption;
    // Picks the toolbar's sample picture and the number a new item starts with. For the plain
    // semio kind it serves the toolbar alone, since InsertNewSemio replaces it with FLastSemioNr.
    int Nr;
};

// In the order of TNewSemioKind.
constexpr TKindInfo Kinds[NewSemioKindCount] = {
    { "actNewSemio", "Semio", 3318 },
    { "actNewSemioClock", "Clock", SEMIONR_CLOCK },
    { "actNewSemioTimeTimer", "Countdown Timer", SEMIONR_TIMETIMER },
    { "actNewSemioPhoto", "Photo", SEMIONR_PHOTO },
    { "actNewSemioText", "Text", SEMIONR_HTML },
    { "actNewSemioCorvale", "Composed Semio", SEMIONR_CORVALE },
    { "actNewSemioEmoji", "Emoji", SEMIONR_EMOJI },
    { "actNewSemioQRCode", "QR Code", SEMIONR_QRCODE },
    { "actNewSemioEmpty", "Empty Slot", SEMIONR_SPACE },
};

// InstallCreatorSemios finds the instance of a window again by this name.
constexpr const char* ObjectName = "CreatorSemios";

// The border from the user's render settings, handed to InheritItemLook. Without that service the
// struct's own defaults stay.
TItemBorderDefaults UserBorder()
{
    TItemBorderDefaults border;
    if (const auto& settings = DrawObjectsSemioServices().UserRenderSettings) {
        const TSemioRenderSettings user = settings();
        border.Width = user.BorderWidth;
        border.Round = user.BorderRound;
        border.Style = user.BorderStyle;
        border.Color = user.BorderColor32;
    }
    return border;
}

// True when the pixels all have the colour of the first one, or when there is no image. The
// constructor uses it to tell a sample that draws nothing, which would make an empty picture
// button.
bool IsBlank(const QImage& image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// Moves a box to whole pixels but keeps the QRectF type: 10.4, 20.6 with size 100 by 50 becomes
// 10, 21 with size 100 by 50.
QRectF Rounded(const QRectF& rect)
{
    return QRectF(rect.toRect());
}

// A kind button that shows its caption: never narrower than the caption needs in the font it
// is shown with, nor than a picture button. (An explicit minimum width would let a row that is
// short of room squeeze it down to that width and cut the caption at both sides.)
class TCaptionToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    [[nodiscard]] QSize sizeHint() const override
    {
        // The 0 leaves the height to the base class; just the width gets a lower bound.
        return QToolButton::sizeHint().expandedTo(QSize(SemioToolbarButtonSide, 0));
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

// One set of services for the whole program, created on the first call and handed out by reference
// so that the program can fill it in. The functions in it may be unset, so code here tests them
// before calling.
TCreatorSemioServices& CreatorSemioServices()
{
    static TCreatorSemioServices services;
    return services;
}

// The largest side of an inserted picture, in pixels. The service goes before the program
// settings, and a result of 0 or less from either gives DefaultCreatorPictureLimit.
int CreatorPictureLimit()
{
    const auto& limit = CreatorSemioServices().PictureSizeLimit;
    const int value = limit ? limit() : SettingsInstance().GetMaxPictureSize();
    return value > 0 ? value : DefaultCreatorPictureLimit;
}

TSemioCreatorSemiosUI::TSemioCreatorSemiosUI(TfrmSemioCreatorWorkSpace& window)
    : QObject(&window)
    , FWindow(window)
    , FDownloader(std::make_unique<TDownloader>())
{
    // Bounds on time and size for pictures fetched from the web; InsertGraphicFromStream applies
    // the same byte limit to their data again.
    FDownloader->Options().TotalTimeoutMs = DroppedPictureTimeoutMs;
    FDownloader->Options().MaxBodySize = MaxDroppedPictureBytes;

    // In the pop-up, "New Semio" follows "New Object".
    QMenu& popup = FWindow.PopupMenu();
    // Stays null when there is no "New Object" menu or when it is the last entry. insertMenu then
    // appends, which in the second case is still right behind "New Object".
    QAction* before = nullptr;
    const QList<QAction*> entries = popup.actions();
    for (qsizetype i = 0; i + 1 < entries.size(); ++i)
        if (entries[i]->menu() && entries[i]->menu()->objectName() == u"mniNewObject"_s)
            before = entries[i + 1];
    auto* popupMenu = new QMenu(_("New Semio"), &popup);
    popupMenu->setObjectName(u"mniNewSemio"_s);
    popup.insertMenu(before, popupMenu);
    auto* actionMenu = FWindow.ActionMenu().addMenu(_("New Semio"));
    // The panel is optional: without it, or without a layout on it, the actions and both menus are
    // still made and just the buttons are left out.
    auto* panel = FWindow.Toolbar().findChild<QWidget*>(u"pnlSemioKinds"_s);
    for (int i = 0; i < NewSemioKindCount; ++i) {
        const TKindInfo& info = Kinds[i];
        auto* action = new QAction(_(info.Caption), &FWindow);
        action->setObjectName(QString::fromLatin1(info.Name));
        // Copied into a local so that the lambda holds this kind and not the loop variable.
        const auto kind = TNewSemioKind(i);
        connect(action, &QAction::triggered, this, [this, kind] { StartNewSemio(kind); });
        FWindow.addAction(action);
        popupMenu->addAction(action);
        actionMenu->addAction(action);
        FKindActions[i] = action;
        if (!panel || !panel->layout())
            continue;
        const QImage picture = CreateSemioToolbarPicture(
            SemioToolbarClass(info.Nr), info.Nr, _(info.Caption), SemioToolbarPictureSide);
        const bool blank = IsBlank(picture);
        QToolButton* button = blank ? new TCaptionToolButton(panel) : new QToolButton(panel);
        // Goes before the icon and tooltip, because setDefaultAction copies the action's text,
        // icon and tooltip to the button and would overwrite what was set earlier.
        button->setDefaultAction(action);
        button->setIconSize(QSize(SemioToolbarPictureSide, SemioToolbarPictureSide));
        if (!blank) {
            button->setIcon(QIcon(QPixmap::fromImage(picture)));
            button->setFixedSize(SemioToolbarButtonSide, SemioToolbarButtonSide);
        } else {
            // A kind whose sample draws nothing (a photo without picture) shows its caption,
            // whole: the button is as wide as the caption needs in the font it is shown with.
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setFixedHeight(SemioToolbarButtonSide);
            // Fixed takes the size hint as it is, so the width follows the caption through
            // TCaptionToolButton::sizeHint.
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        button->setToolTip(_(info.Caption));
        button->setCursor(Qt::PointingHandCursor);
        panel->layout()->addWidget(button);
    }

    FWindow.OnAddSemio = [this](int nr, const QString& name, const QString& extraInfo,
                             const QString& extraInfoEx, const TGuoidString& sheetId) {
        // An item from the semio list or a sheet fills the next free slot, whatever the
        // insert action; without one it joins the flow.
        TDrawObjectsSemioEmpty* slot = FWindow.NextFreeEmptySemioLayer();
        (void)AddSemio(nr, name, extraInfo, extraInfoEx, sheetId, slot);
        // AddSemio has deleted the slot by now, so the pointer serves just to tell whether there
        // was one and must not be followed.
        if (slot)
            FWindow.MarkNextEmptySemio(false);
    };
    // Kept so that eventFilter can tell the view's events from those of other objects.
    FView = &FWindow.View();
    FWindow.View().setAcceptDrops(true);
    FWindow.View().installEventFilter(this);
}

TSemioCreatorSemiosUI::~TSemioCreatorSemiosUI() = default;

QAction* TSemioCreatorSemiosUI::KindAction(TNewSemioKind kind) const
{
    return FKindActions[int(kind)];
}

// ---- New Semio
// ---------------------------------------------------------------------------------

void TSemioCreatorSemiosUI::StartNewSemio(TNewSemioKind kind)
{
    // A read-only window ignores the actions and stays in its mode.
    if (FWindow.DesignMode() == dmReadOnly)
        return;
    FWindow.SetDesignMode(dmEdit);
    if (TDrawObjectsSemioEmpty* slot = FWindow.FindEmptySemioLayer(false)) {
        // A fill order with a free slot: into the slot at once.
        InsertNewSemio(kind, Rounded(slot->Location()));
        FWindow.MarkNextEmptySemio(false);
        return;
    }
    // Without a free slot the kind waits here until the user has chosen where it goes; the window
    // then calls this with the target in workspace coordinates.
    FWindow.PendingInsertProc
        = [this, kind](const QRectF& target) { InsertNewSemio(kind, target); };
    FWindow.SetDesignMode(dmInsertObject);
}

void TSemioCreatorSemiosUI::InsertNewSemio(TNewSemioKind kind, const QRectF& target)
{
    // The object the insertion goes to: the fill order's slot, else a slot at the point, or
    // any object there with "Overwrite".
    TDrawObjLayerBase* over = FWindow.FindEmptySemioLayer(false);
    // The target is in workspace coordinates but PlaceAt and ObjectAt hit-test in view
    // coordinates, so the centre is converted first.
    const QPointF centre = FWindow.Layers().LayerToViewport(target.center());
    if (!over)
        over = PlaceAt(centre);
    if (!over && FWindow.InsertAction() == iaOverwrite)
        over = ObjectAt(centre);
    // The item's dialog runs an event loop: the target is found again by its id afterwards.
    const std::uint64_t overId = over ? over->ObjectId() : 0;
    // The item's starting values: the common ones first, then the look taken over from the object
    // it replaces, then what the kind needs. The dialog may change them before AddSemio builds the
    // object from them.
    TItemDialogValues values;
    values.Nr = Kinds[int(kind)].Nr;
    values.Title = _("Title");
    values.ExtraInfo = u"0000000200"_s;
    // A QR code takes over no look. For the other kinds a target that isn't a semio, or no target,
    // reaches InheritItemLook as null, along with the user's border.
    if (kind != TNewSemioKind::QRCode)
        InheritItemLook(values.ExtraInfo, values.ExtraInfoEx,
            dynamic_cast<TDrawObjectsSemio*>(over), UserBorder());
    switch (kind) {
    case TNewSemioKind::Semio:
        // Starts at the semio chosen last time, with no title, so that the title comes from the
        // choice made in the dialog.
        values.Nr = FLastSemioNr;
        values.Title.clear();
        break;
    case TNewSemioKind::Photo:
        // Changes the first character alone, so a look written into the text just before stays:
        // 0000000200 becomes 1000000200.
        values.ExtraInfo.replace(0, 1, u'1');
        break;
    case TNewSemioKind::Clock:
        if (const auto& colors = DrawObjectsSemioServices().ClockColors) {
            // The colours live inside the text of ExtraInfoEx, so it is parsed, changed and
            // written back, which keeps its other entries.
            const IExtraInfoExPtr ex = CreateExtraInfoEx(values.ExtraInfoEx);
            ex->SetClockColors(colors());
            values.ExtraInfoEx = ex->GetAsString();
        }
        break;
    case TNewSemioKind::TimeTimer:
        TSemioSheetItem::SemioTextSetTimer(values.ExtraInfo, 15);
        if (const auto& colors = DrawObjectsSemioServices().TimeTimerColors) {
            const IExtraInfoExPtr ex = CreateExtraInfoEx(values.ExtraInfoEx);
            ex->SetTimeTimerColors(colors());
            values.ExtraInfoEx = ex->GetAsString();
        }
        break;
    case TNewSemioKind::Text:
        TSemioSheetItem::SemioTextSetText(
            values.ExtraInfo, u"<html><body><p>&nbsp;</p></body></html>"_s);
        if (const auto& font = DrawObjectsSemioServices().PrintTextFont)
            values.Font = font();
        break;
    case TNewSemioKind::Empty:
        values.Title.clear();
        break;
    default:
        break;
    }
    // An empty slot has nothing to ask for, so it is inserted without a dialog.
    if (kind != TNewSemioKind::Empty) {
        const auto& dialog = CreatorSemioServices().NewItemDialog;
        const bool ok = dialog ? dialog(&FWindow, values) : ExecuteNewItemDialog(&FWindow, values);
        // Cancelling ends here, before an object is added, the selection changes or FLastSemioNr
        // is updated.
        if (!ok)
            return;
    }
    if (kind == TNewSemioKind::Semio)
        FLastSemioNr = values.Nr;
    // The old pointer may be stale after the dialog, so it is dropped and looked up by id. Id 0
    // stands for no target; if the target has gone meanwhile, the item is placed as if there had
    // been none.
    over = nullptr;
    for (TDrawObjLayerBase* object : FWindow.DrawObjects())
        if (overId != 0 && object->ObjectId() == overId)
            over = object;
    // Sets the flow to the chosen point, which AddSemio uses when there is neither a target to
    // replace nor a band.
    FWindow.Flow().SetNext(target.topLeft().toPoint());
    // A target without area, such as a plain click at 40, 30, passes no band and the semio gets
    // its natural size there. A box of 120 by 80 at 40, 30 is passed on and filled exactly. A box
    // 120 wide and 0 high counts as empty too.
    const QRectF band = target.isEmpty() ? QRectF() : target;
    TDrawObjectsSemio& semio = AddSemio(
        values.Nr, values.Title, values.ExtraInfo, values.ExtraInfoEx, EmptyGuoid, over, band);
    // The text's font is the one its editor chose; every other kind (the clock's and the
    // timer's dialogs choose none) keeps the name font it was inserted with.
    if (kind == TNewSemioKind::Text)
        semio.Font().AssignFontData(values.Font);
    // The clock's and the timer's colours become the object's and the user's next default.
    const IExtraInfoExPtr chosen = CreateExtraInfoEx(values.ExtraInfoEx);
    const TDrawObjectsSemioServices& semioServices = DrawObjectsSemioServices();
    // Tests the object that was made, not the kind asked for: the dialog can change the number,
    // and the number decides the object's class.
    if (auto* clock = dynamic_cast<TDrawObjectsSemioClock*>(&semio)) {
        TSemioClockColors colors;
        colors.SetAsString(chosen->GetClockColors(clock->SemioClockColors().AsString()));
        clock->SetSemioClockColors(colors);
        if (semioServices.RememberClockColors)
            semioServices.RememberClockColors(colors.AsString());
    } else if (auto* timer = dynamic_cast<TDrawObjectsSemioTimeTimer*>(&semio)) {
        TSemioTimeTimerColors colors;
        colors.SetAsString(chosen->GetTimeTimerColors(timer->SemioTimeTimerColors().AsString()));
        timer->SetSemioTimeTimerColors(colors);
        if (semioServices.RememberTimeTimerColors)
            semioServices.RememberTimeTimerColors(colors.AsString());
    }
    if (values.KeptPicture && !values.KeptPicture->Bitmap().Empty())
        if (auto* photo = dynamic_cast<TDrawObjectsSemioPhoto*>(&semio)) {
            // SetPhoto takes over the bitmap it is given, so a copy is moved in and the kept
            // picture stays whole.
            TBitmap32 copy;
            copy.Assign(values.KeptPicture->Bitmap());
            photo->SetPhoto(std::move(copy));
        }
    semio.RePaint();
}

// ---- AddSemio
// ------------------------------------------------------------------------------------

TDrawObjectsSemio& TSemioCreatorSemiosUI::AddSemio(int nr, const QString& name,
    const QString& extraInfo, const QString& extraInfoEx, const TGuoidString& sheetId,
    TDrawObjLayerBase* target, const QRectF& band)
{
    (void)sheetId;
    // The steps below place the semio in one of three ways: in the box of a target it replaces, in
    // the band, or at the flow's next position. A target that is replaced wins over the band.
    FWindow.DeselectAll();
    TLayerCollection& layers = FWindow.Layers();
    TDrawObjectsSemio& semio = CreateSemioObjectForNumber(layers, nr);
    QString info = extraInfo;
    int number = nr;
    // A user's own semio becomes a photo object: its picture file is loaded, and number and extra
    // info are exchanged for those of a photo.
    if (IsUserSemioNumber(nr)) {
        const auto& file = CreatorSemioServices().UserSemioImageFile
            ? CreatorSemioServices().UserSemioImageFile
            : SemioSheetServices().UserSemioFileName;
        const QString fileName = file ? file(nr) : QString();
        bool transparent = false;
        // With no file name or an unreadable file this stays null; the object is then still added
        // as a photo, without a picture.
        std::unique_ptr<TBitmap32> picture = fileName.isEmpty()
            ? nullptr
            : LoadImageFileToBitmap32(fileName, true, clWhite32, false, false, transparent);
        info = u"2000000200"_s;
        if (picture) {
            TSemioSheetItem::SemioTextSetPhoto(info, fileName,
                TRect { 0, 0, picture->Width(), picture->Height() }, EmptyGuoid, QString(), true);
            // The cast relies on CreateSemioObjectForNumber making a photo object for a user semio
            // number. The picture's size has been written to the info above, before the bitmap is
            // moved away here.
            auto& photo = static_cast<TDrawObjectsSemioPhoto&>(semio);
            photo.SetPhoto(std::move(*picture));
        }
        number = SEMIONR_PHOTO;
    }
    auto* targetSemio = dynamic_cast<TDrawObjectsSemio*>(target);
    auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(target);
    semio.SetSemioNr(number);
    semio.SetSemioExtraInfo(info);
    semio.SetSemioExtraInfoEx(extraInfoEx);
    semio.SetText(name);
    // The order decides who wins: insert options first, then the sheet a drop comes from, then the
    // name look of the target.
    FWindow.ApplyInsertOptionsLook(semio);
    if (FSourceSheet)
        TakeSourceSheetLook(semio, *FSourceSheet);
    if (targetSemio)
        TfrmSemioCreatorWorkSpace::TakeNameLook(semio, *targetSemio);
    semio.DrawSemio();
    TFlowPlacement& flow = FWindow.Flow();
    const QSize workspace(
        FWindow.SemioPageHelper().WorkspaceSizeX(), FWindow.SemioPageHelper().WorkspaceSizeY());
    bool placeByFlow = false;
    // A slot is replaced whatever the insert action. Another target is replaced unless the action
    // is iaInsert; in that case it has lent its name look but stays where it is.
    if (target && (slot || FWindow.InsertAction() != iaInsert)) {
        // A slot keeps its turn: the new object takes its unturned box and its angle.
        const QRectF box = Rounded(slot ? UnturnedRect(*slot) : target->Location());
        semio.Position(box, slot ? slot->Angle() : 0);
        flow.SetNext(box.topLeft().toPoint());
        // The new object takes the target's place, a slot's depth among the layers too, and
        // the target goes.
        if (slot)
            semio.SetIndex(slot->Index() + 1);
        // After this target, targetSemio and slot point to a deleted object and must not be used.
        DeleteTarget(*target);
    } else if (!band.isEmpty()) {
        semio.Position(band, 0);
        flow.SetNext(band.topLeft().toPoint());
    } else {
        // The natural size scaled by one factor for both sides, which keeps the proportions: a 400
        // by 200 image with a factor of 0.5 becomes 200 by 100.
        const QSize image = semio.ImageSize();
        const double scale = FWindow.InsertFitScale(image);
        semio.Position(
            QRectF(flow.Next(), QSizeF(image.width() * scale, image.height() * scale)), 0);
        placeByFlow = true;
    }
    TSemioCreatorEditing& editing = InstallCreatorEditing(FWindow).Editing();
    editing.HookObjectEvents(semio);
    semio.RePaint();
    // Runs after Position, because the flow needs the object's size to place it.
    if (placeByFlow)
        flow.Place(semio, workspace, FWindow.SemioPageHelper().GetDrawObjectMetaData().GridSize());
    FWindow.SelectLayer(semio);
    FWindow.SemioPageHelper().UpdateCopyrightObject(nullptr);
    // Inside Drop the count is above 0 and Drop takes one snapshot at its end; otherwise the new
    // semio is an undo step of its own.
    if (FQuiet == 0)
        FWindow.TakeSnapshot();
    return semio;
}

// Gives a semio dropped from a sheet the look it has there, by its class; kinds not listed keep
// what AddSemio set. AddSemio calls it before the target's name look, which may therefore replace
// the font.
void TSemioCreatorSemiosUI::TakeSourceSheetLook(TDrawObjectsSemio& semio, TSemioSheet& sheet)
{
    // Text objects include the HTML ones.
    if (dynamic_cast<TDrawObjectsSemioText*>(&semio)
        || dynamic_cast<TDrawObjectsSemioEmpty*>(&semio)) {
        semio.Font().AssignFontData(sheet.PrintSemioTextFont());
    } else if (auto* clock = dynamic_cast<TDrawObjectsSemioClock*>(&semio)) {
        clock->SetSemioClockColors(sheet.SemioClockColors());
    } else if (auto* timer = dynamic_cast<TDrawObjectsSemioTimeTimer*>(&semio)) {
        timer->SetSemioTimeTimerColors(sheet.SemioTimeTimerColors());
    } else if (auto* photo = dynamic_cast<TDrawObjectsSemioPhoto*>(&semio)) {
        // The sheet's kept picture of the photo; without one the photo draws from its text.
        TRect selection {};
        TGuoidString bitmapId;
        QString hash;
        bool keepAspect = true;
        (void)TSemioSheetItem::SemioTextGetPhoto(
            photo->SemioExtraInfo(), selection, bitmapId, hash, keepAspect);
        // Negative when the sheet keeps no bitmap under the photo's id.
        const int found = sheet.OXBitmapInfos().IndexOfID(bitmapId);
        if (found >= 0) {
            TBitmap32 copy;
            copy.Assign(sheet.OXBitmapInfos().Items(found).Bitmap());
            photo->SetPhoto(std::move(copy));
        }
    }
}

// Lays one catalogue semio, without border or name, over the whole workspace. AddSemio first
// places it by the flow at its scaled natural size; the later Position call stretches it from 0, 0
// to the workspace size.
TDrawObjectsSemio& TSemioCreatorSemiosUI::PlaceSemioOverWorkspace(int nr)
{
    QString extraInfo = u"0000000200"_s;
    TSemioSheetItem::SemioTextSetBorder(extraInfo, false);
    TDrawObjectsSemio& semio = AddSemio(nr, QString(), extraInfo, QString(), EmptyGuoid);
    semio.SetPrintSemioNames(pnNone);
    semio.DrawSemio();
    semio.Position(QRectF(0, 0, FWindow.SemioPageHelper().WorkspaceSizeX(),
                       FWindow.SemioPageHelper().WorkspaceSizeY()),
        0);
    semio.RePaint();
    FWindow.TakeSnapshot();
    return semio;
}

// Removes an object that is being replaced. The selection goes first when the object has a
// designer, so that no designer is left on a deleted layer. The caller's reference is invalid
// afterwards.
void TSemioCreatorSemiosUI::DeleteTarget(TDrawObjLayerBase& target)
{
    if (target.Designer())
        FWindow.DeselectAll();
    TLayerCollection& layers = FWindow.Layers();
    layers.Delete(layers.IndexOf(target));
}

// ---- drops
// ---------------------------------------------------------------------------------------

TDrawObjLayerBase* TSemioCreatorSemiosUI::ObjectAt(const QPointF& viewPoint) const
{
    // The lowest drawing object hit there; the meta data never counts.
    TLayerCollection& layers = FWindow.Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        auto* object = dynamic_cast<TDrawObjLayerBase*>(&layers.Items(i));
        if (!object || dynamic_cast<TDrawObjectMetaData*>(object) || !object->Visible())
            continue;
        if (object->HitTest(viewPoint))
            return object;
    }
    return nullptr;
}

// The topmost visible empty slot at the point: the search runs from the top layer down, the
// opposite way to ObjectAt.
TDrawObjectsSemioEmpty* TSemioCreatorSemiosUI::PlaceAt(const QPointF& viewPoint) const
{
    TLayerCollection& layers = FWindow.Layers();
    for (int i = layers.Count() - 1; i >= 0; --i)
        if (auto* place = dynamic_cast<TDrawObjectsSemioEmpty*>(&layers.Items(i));
            place && place->Visible() && place->HitTest(viewPoint))
            return place;
    return nullptr;
}

// Turns a point of the view into workspace coordinates, snaps it as the editing code does and
// rounds it to whole pixels.
QPointF TSemioCreatorSemiosUI::DropPoint(const QPointF& viewPoint) const
{
    const QPointF workspace = FWindow.Layers().ViewportToLayer(viewPoint);
    TSemioCreatorEditing& editing = InstallCreatorEditing(FWindow).Editing();
    const TFixedPoint snapped = editing.SnapPoint(FixedPoint(workspace));
    return QPointF(std::round(FixedToFloat(snapped.X)), std::round(FixedToFloat(snapped.Y)));
}

// Drops are taken in edit mode alone, so not in a read-only window or while an insertion waits for
// its place.
bool TSemioCreatorSemiosUI::CanDrop(const QMimeData* data) const
{
    return FWindow.DesignMode() == dmEdit && CanDropSemioData(data);
}

bool TSemioCreatorSemiosUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FView)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events derive from QDropEvent in Qt, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (!CanDrop(drag->mimeData()))
            return false;
        // Alt is shown as a link action while dragging. On the drop it makes a single semio
        // replace the semio under the pointer even when the insert action isn't iaOverwrite.
        const bool alt = drag->modifiers() & Qt::AltModifier;
        drag->setDropAction(alt ? Qt::LinkAction : Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!CanDrop(drop->mimeData()))
            return false;
        const bool alt = drop->modifiers() & Qt::AltModifier;
        drop->setDropAction(alt ? Qt::LinkAction : Qt::CopyAction);
        drop->accept();
        (void)Drop(drop->mimeData(), drop->position(), alt);
        return true;
    }
    default:
        return false;
    }
}

// Reads what was dropped and hands it on: semios come before files, and the HTML is looked at when
// there are neither. Returns whether something was inserted, or true for a web picture whose
// download has been started.
bool TSemioCreatorSemiosUI::Drop(const QMimeData* data, const QPointF& viewPoint, bool alt)
{
    TDropSemioTarget dropped;
    if (!dropped.ReadMimeData(data))
        return false;
    // The whole drop is one undo step.
    ++FQuiet;
    // Lowers the count on every way out, the early return for web pictures included.
    const auto quiet = qScopeGuard([this] { --FQuiet; });
    bool any = false;
    if (dropped.Semios().isEmpty() && dropped.Files().isEmpty()) {
        const TDroppedImageSource source = DroppedImageSource(dropped.HTML());
        if (source.Data) {
            any = InsertGraphicFromStream(*source.Data, viewPoint, true);
        } else if (!source.WebURL.isEmpty()) {
            // Inserted when it arrives; a window closed meanwhile takes its downloader along.
            const QPointer<TSemioCreatorSemiosUI> self(this);
            FDownloader->OnReady = [self, viewPoint] {
                if (!self)
                    return;
                if (self->InsertGraphicFromStream(self->FDownloader->Stream(), viewPoint, true))
                    self->FWindow.TakeSnapshot();
                Q_EMIT self->WebPictureDownloaded();
            };
            FDownloader->SetURL(source.WebURL);
            // A picture that is ready straight away is inserted here.
            if (FDownloader->Ready() && FDownloader->URL() == source.WebURL)
                FDownloader->OnReady();
            // Skips the snapshot below, as the picture may not be there yet; the callback takes
            // one when it has inserted it.
            return true;
        }
    } else if (!dropped.Semios().isEmpty()) {
        any = DropSemios(dropped.Semios(), dropped.SemioSheetID(), viewPoint, alt);
    } else {
        // Just a lone file may replace the graphic under the pointer. With several, each would hit
        // the one inserted before it at the same point and replace it.
        const bool single = dropped.Files().size() == 1;
        for (const QString& file : dropped.Files()) {
            const QFileInfo info(file);
            // A folder, an oversized file or one that can't be opened is passed over, and the
            // remaining files are still inserted.
            if (!info.isFile() || info.size() > MaxDroppedPictureBytes)
                continue;
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            // The call stands left of the || so that it runs for each file; the other way round,
            // the first success would skip the rest.
            any = InsertGraphicFromStream(in.readAll(), viewPoint, single) || any;
        }
    }
    FWindow.TakeSnapshot();
    return any;
}

bool TSemioCreatorSemiosUI::DropSemios(
    const QStringList& lines, const TGuoidString& sheetId, const QPointF& viewPoint, bool alt)
{
    struct TLine
    {
        int Nr = 0;
        QString Name, ExtraInfo, ExtraInfoEx, Raw;
    };
    std::vector<TLine> items;
    for (const QString& line : lines) {
        TLine item;
        item.Raw = line;
        // Lines that can't be decoded are dropped; if none is left, the drop fails without
        // changing the workspace.
        if (DecodeSemioDragItem(line, item.Nr, item.Name, item.ExtraInfo, item.ExtraInfoEx))
            items.push_back(item);
    }
    if (items.empty())
        return false;
    const QPointF at = DropPoint(viewPoint);
    // The first semio placed by the flow starts at the snapped drop point, and the others follow
    // from there.
    FWindow.Flow().SetNext(at.toPoint());
    // The sheet the semios come from lends its look: as pictures they are drawn as that sheet
    // draws them; as semios they take its text font, clock and timer colours and photos.
    const auto& findSheet = CreatorSemioServices().FindSemioSheet;
    FSourceSheet = findSheet && sheetId != EmptyGuoid ? findSheet(sheetId) : nullptr;
    // The sheet is borrowed for this drop only; left set, it would go on lending its look to
    // semios added later.
    const auto noSource = qScopeGuard([this] { FSourceSheet = nullptr; });
    if (SettingsInstance().GetSemioInsertMode() == TSemioInsertMode::piAsBitmap) {
        TSemioRenderSettings settings;
        if (const auto& user = DrawObjectsSemioServices().UserRenderSettings)
            settings = user();
        bool any = false;
        for (const TLine& item : items) {
            // From a known sheet the raw line is drawn with that sheet's settings, otherwise with
            // the user's.
            const QByteArray picture = FSourceSheet
                ? TSemioSheetRender::LoadStreamSemioFromString(*FSourceSheet, item.Raw)
                : TSemioSheetRender::LoadStreamSemioFromString(item.Raw, settings);
            any = InsertGraphicFromStream(picture, viewPoint, items.size() == 1) || any;
        }
        return any;
    }
    FWindow.DeselectAll();
    TDrawObjLayerBase* target = FWindow.FindEmptySemioLayer(false);
    // One semio dropped on a free place takes it.
    if (!target && items.size() == 1)
        target = PlaceAt(viewPoint);
    // Reached when there is neither a fill-order slot nor an empty slot under the pointer.
    if (!target && items.size() == 1 && (alt || FWindow.InsertAction() == iaOverwrite)) {
        TDrawObjLayerBase* hit = ObjectAt(viewPoint);
        if (auto* restyle = dynamic_cast<TDrawObjectsSemio*>(hit)) {
            const TLine& item = items.front();
            (void)ReplaceSemio(
                item.Nr, item.Name, item.ExtraInfo, item.ExtraInfoEx, sheetId, *restyle);
            return true;
        }
        target = hit;
    }
    for (const TLine& item : items) {
        (void)AddSemio(item.Nr, item.Name, item.ExtraInfo, item.ExtraInfoEx, sheetId, target);
        // The target used has been replaced, so the next semio asks for the next free slot; with
        // none left, the rest follow the flow.
        target = FWindow.FindEmptySemioLayer(false);
    }
    FWindow.MarkNextEmptySemio(false);
    return true;
}

TDrawObjectsSemio& TSemioCreatorSemiosUI::ReplaceSemio(int nr, const QString& name,
    QString extraInfo, QString extraInfoEx, const TGuoidString& sheetId, TDrawObjectsSemio& target)
{
    // The new item takes the look, the place and the size of the one it replaces.
    InheritItemLook(extraInfo, extraInfoEx, &target, UserBorder());
    const QRectF box = Rounded(target.Location());
    const int angle = target.Angle();
    const TColor32 fill = target.GetFillColor();
    const bool slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&target) != nullptr;
    // AddSemio handles a slot itself: it takes over box, angle and depth and deletes the slot.
    if (slot)
        return AddSemio(nr, name, extraInfo, extraInfoEx, sheetId, &target);
    // Font, name position, box, angle and fill are read before DeleteTarget, since the target is
    // gone after it.
    const TFontData font = target.Font().ToFontData();
    const TPrintSemioNames names = target.PrintSemioNames();
    DeleteTarget(target);
    TDrawObjectsSemio& semio = AddSemio(nr, name, extraInfo, extraInfoEx, sheetId, nullptr, box);
    semio.Font().AssignFontData(font);
    semio.SetPrintSemioNames(names);
    semio.SetFillColor(fill);
    // AddSemio has put the semio into the box unturned; this gives it back the angle of the old
    // one.
    semio.Position(box, angle);
    semio.RePaint();
    return semio;
}

bool TSemioCreatorSemiosUI::InsertGraphicFromStream(
    const QByteArray& bytes, const QPointF& viewPoint, bool replace)
{
    // Each check up to the decoding returns before the workspace is touched, so unusable data
    // changes neither the selection nor the objects.
    if (bytes.isEmpty() || bytes.size() > MaxDroppedPictureBytes)
        return false;
    QBuffer stream;
    stream.setData(bytes);
    if (!stream.open(QIODevice::ReadOnly))
        return false;
    TGraphicClass graphicClass {};
    if (!DetectStreamGraphicClass(stream, graphicClass))
        return false;
    TBitmap32 picture;
    if (!LoadGraphicToBitmap32(stream, picture) || picture.Empty())
        return false;
    // Scales down a picture too large for a square of this side before an object takes it over.
    const int limit = CreatorPictureLimit();
    LimitBitmap32Size(picture, QPoint(limit, limit));

    FWindow.DeselectAll();
    TLayerCollection& layers = FWindow.Layers();
    const QSize workspace(
        FWindow.SemioPageHelper().WorkspaceSizeX(), FWindow.SemioPageHelper().WorkspaceSizeY());
    const double grid = FWindow.SemioPageHelper().GetDrawObjectMetaData().GridSize();
    TDrawObjLayerBase* hit = replace ? ObjectAt(viewPoint) : nullptr;
    TDrawObjGraphic* graphic = nullptr;
    if (auto* existing = dynamic_cast<TDrawObjGraphic*>(hit);
        existing && !dynamic_cast<TDrawObjectMetaData*>(existing)) {
        // The graphic under the pointer stays the same object and just gets a new picture, so its
        // other settings remain.
        existing->SetPicture(std::move(picture));
        FWindow.Flow().SetNext(existing->Location().topLeft().toPoint());
        graphic = existing;
    } else {
        TDrawObjLayerBase* target = FWindow.FindEmptySemioLayer(false);
        // A free slot of the fill order goes before the object under the pointer.
        if (!target)
            target = hit;
        auto& added = layers.Add<TDrawObjGraphic>();
        const auto& proportional = SemioCreatorWindowServices().DefaultProportionalSizing;
        added.SetProportionalSizing(proportional ? proportional() : true);
        added.SetFillColor(TColor32 { 0xFFFF0000u });
        added.SetTransparent(false);
        added.SetAllowResizing(true);
        // Read before the picture is moved into the object, as the fit scale below needs it.
        const QSize size = picture.Size();
        added.SetPicture(std::move(picture));
        if (target) {
            added.Position(Rounded(target->Location()), 0);
            DeleteTarget(*target);
        } else {
            const QPointF at = DropPoint(viewPoint);
            const double scale = FWindow.InsertFitScale(size);
            added.Position(QRectF(at, QSizeF(size.width() * scale, size.height() * scale)), 0);
            FWindow.Flow().SetNext(at.toPoint());
            FWindow.Flow().Place(added, workspace, grid);
        }
        InstallCreatorEditing(FWindow).Editing().HookObjectEvents(added);
        graphic = &added;
    }
    graphic->RePaint();
    graphic->BringToFront();
    FWindow.SelectLayer(*graphic);
    // Marks the change without taking a snapshot; the undo step is left to Drop and to the
    // download callback.
    FWindow.MarkChanged();
    return true;
}

// Gives a window its semio part, and on later calls returns the one it has, so menus, buttons and
// the event filter aren't set up twice. The constructor makes the window its parent, which deletes
// it along with the window.
TSemioCreatorSemiosUI& InstallCreatorSemios(TfrmSemioCreatorWorkSpace& window)
{
    if (auto* existing = window.findChild<TSemioCreatorSemiosUI*>(
            QString::fromLatin1(ObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    auto* semios = new TSemioCreatorSemiosUI(window);
    semios->setObjectName(QString::fromLatin1(ObjectName));
    return *semios;
}
