#pragma once

// Semio objects entering the creator window: the "New Semio" kinds (each opens its item's
// dialog and inserts the result where the user points, or into the next free slot of a fill
// order; the program setting SemioInsertMode decides whether dropped semios come as semio
// objects or as pictures), AddSemio for the page model, a semio placed over the whole workspace,
// and drops on the view: semios of the program's own drag format, picture files, and pictures
// dragged from a web browser ("data:" URLs decoded at once, web addresses downloaded in the
// background and inserted when they arrive). Every picture that enters is limited to the picture
// size setting. One per window, owned by it.

#include "source/creator/USemioCreatorSemios.h"
#include "source/db/USettings.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/foundation/UGuoid.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>

class QAction;
class QMimeData;
class TDownloader;
class TDrawObjGraphic;
class TDrawObjLayerBase;
class TDrawObjectsSemio;
class TDrawObjectsSemioEmpty;
class TSemioSheet;
class TfrmSemioCreatorWorkSpace;

// The longest side a picture keeps when it enters the creator (unset setting: this).
inline constexpr int DefaultCreatorPictureLimit = DefaultMaxPictureSize;

// What the semio insertion needs of the program; unset members do the default named.
struct TCreatorSemioServices
{
    // The dialog of a new item (unset: ExecuteNewItemDialog).
    std::function<bool(QWidget* owner, TItemDialogValues& values)> NewItemDialog;
    // The picture file of a user semio (unset: the sheets' UserSemioFileName; empty: none).
    std::function<QString(int nr)> UserSemioImageFile;
    // The longest side of an entering picture (unset: the program setting `MaxPictureSize`).
    std::function<int()> PictureSizeLimit;
    // The semiosheet of the sheet list with that id, the source of dropped semios (unset or
    // nullptr: none; other sheet kinds are no source).
    std::function<TSemioSheet*(const TGuoidString& id)> FindSemioSheet;
};
[[nodiscard]] TCreatorSemioServices& CreatorSemioServices();
// The longest side an entering picture keeps (the service, else the program setting; a value
// that is no size: DefaultCreatorPictureLimit).
[[nodiscard]] int CreatorPictureLimit();

// The "New Semio" kinds.
enum class TNewSemioKind
{
    Semio,
    Clock,
    TimeTimer,
    Photo,
    Text,
    Corvale,
    Emoji,
    QRCode,
    Empty
};
inline constexpr int NewSemioKindCount = 9;

class TSemioCreatorSemiosUI : public QObject
{
    Q_OBJECT
public:
    explicit TSemioCreatorSemiosUI(TfrmSemioCreatorWorkSpace& window);
    ~TSemioCreatorSemiosUI() override;

    // The action of a kind ("actNewSemio", "actNewSemioClock", ...).
    [[nodiscard]] QAction* KindAction(TNewSemioKind kind) const;
    // The kind's procedure becomes the pending insertion (at once into the next free slot of a
    // fill order); nothing in the read-only mode.
    void StartNewSemio(TNewSemioKind kind);
    // The kind's dialog and, on OK, its item at the target (workspace pixels; empty: a point).
    void InsertNewSemio(TNewSemioKind kind, const QRectF& target);

    // A semio object for the item: over target when it is an empty slot (or the insert action
    // is not "Insert": then target goes), else over the band, else at the next place of the
    // flow. Selected, with an undo step.
    TDrawObjectsSemio& AddSemio(int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx, const TGuoidString& sheetId,
        TDrawObjLayerBase* target = nullptr, const QRectF& band = {});
    // The semio over the whole workspace without border and names.
    TDrawObjectsSemio& PlaceSemioOverWorkspace(int nr);

    // ---- drops (view pixels)
    [[nodiscard]] bool CanDrop(const QMimeData* data) const;
    // True when something was inserted or a download was started.
    bool Drop(const QMimeData* data, const QPointF& viewPoint, bool alt);
    // A picture from bytes: into the picture object under the point when replace is allowed,
    // else a new picture object at the point (or over the fill-order slot). False for bytes
    // that are no picture.
    bool InsertGraphicFromStream(const QByteArray& bytes, const QPointF& viewPoint, bool replace);
    // The background downloader of web pictures (time-out and size cap set).
    [[nodiscard]] TDownloader& Downloader() { return *FDownloader; }

Q_SIGNALS:
    // The download of a dropped web picture has ended, after its picture (if any) was
    // inserted.
    void WebPictureDownloaded();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] TDrawObjLayerBase* ObjectAt(const QPointF& viewPoint) const;
    // The free place at the point, whatever lies over or under it (a template's frames).
    [[nodiscard]] TDrawObjectsSemioEmpty* PlaceAt(const QPointF& viewPoint) const;
    [[nodiscard]] QPointF DropPoint(const QPointF& viewPoint) const;
    bool DropSemios(
        const QStringList& lines, const TGuoidString& sheetId, const QPointF& viewPoint, bool alt);
    TDrawObjectsSemio& ReplaceSemio(int nr, const QString& name, QString extraInfo,
        QString extraInfoEx, const TGuoidString& sheetId, TDrawObjectsSemio& target);
    void DeleteTarget(TDrawObjLayerBase& target);
    // A semio dropped from a sheet takes the sheet's text font, clock or timer colours, or its
    // kept photo.
    static void TakeSourceSheetLook(TDrawObjectsSemio& semio, TSemioSheet& sheet);

    TfrmSemioCreatorWorkSpace& FWindow;
    // The window's view (compared before the window is touched: events can arrive while the
    // window is being destroyed).
    QObject* FView = nullptr;
    std::unique_ptr<TDownloader> FDownloader;
    QAction* FKindActions[NewSemioKindCount] {};
    int FLastSemioNr = 3318;
    // Inside a drop: one undo step at its end instead of one per object.
    int FQuiet = 0;
    // Inside a drop of semios from a sheet: that sheet.
    TSemioSheet* FSourceSheet = nullptr;
};

// Gives a creator window its semio insertion (once; later calls return the same one).
TSemioCreatorSemiosUI& InstallCreatorSemios(TfrmSemioCreatorWorkSpace& window);
