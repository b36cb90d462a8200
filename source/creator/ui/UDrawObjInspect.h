#pragma once

// The property inspector of the creator: the published properties of one drawing object as
// rows (inherited ones first, in declared order, minus the ones the inspector hides; nested
// objects such as the font one level deeper; a set's members as True/False rows under it),
// each shown and edited by its kind: colours by name or number or through the colour picker,
// character sets by name or number, enumerations by their display names, numbers without
// regard to the locale, fill colours as a list or through the list picker.
//
// An accepted change is written into the object, the object repaints, every row is read again
// and, when the inspector belongs to an editor (RecordId is set), the snapshot subject is
// given that id and notified once. A value equal to the current one writes nothing and asks
// for no snapshot. An object destroyed while shown leaves the inspector at once.

#include "source/creator/ui/USemioCreatorObjInspect.h"

#include "platform/graphics/Color32.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UObservers.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>
#include <vector>

class TDrawObjLayerBase;
class TPublishedObject;
struct TPropertyInfo;

enum class TItemKind
{
    ikNormal,
    ikColor,
    ikColor32,
    ikColor32Array,
    ikFontCharset,
    ikFixedPointArray,
    ikPseudoSet,
    ikSemioProperties,
    ikSemioActions
};

struct TInspectorRow
{
    QString PropName; // the property or the set member
    QString PropValue; // the value as shown
    TEditorType EditType = TEditorType::etReadOnly;
    TItemKind Kind = TItemKind::ikNormal;
    QStringList ValueOptions;
    QString ParentPropName; // set members: the set property
    TPublishedObject* ItemObject = nullptr; // the object holding the property
    const TPropertyInfo* Prop = nullptr; // set members: the set's property
    int Bit = -1; // set members: the member's bit
    int Level = 0;
    int Parent = -1;
    std::vector<int> Children;
};

// What the inspector asks of its surroundings; each unset member leaves that action undone.
struct TObjInspectorServices
{
    // One colour (with or without the opacity controls); false when cancelled.
    std::function<bool(TColor32& color, bool showOpacity)> PickColor;
    // A colour list; false when cancelled.
    std::function<bool(std::vector<TColor32>& colors)> PickColors;
    // The board actions of an object, edited on its extended extra info; false when cancelled.
    std::function<bool(QString& extraInfoEx)> EditActions;
    // The background fill of a picture object; false when cancelled.
    std::function<bool(TDrawObjLayerBase& picture)> EditBackground;
    // The id of the page or custom semio the inspector's editor edits; unset: no snapshot.
    std::function<TGuoidString()> RecordId;
};

// What every new inspector starts with: the colour pickers; the start-up adds the dialogs of
// libraries above this one (board actions, background picker). The editor sets RecordId.
[[nodiscard]] TObjInspectorServices& ObjInspectorProgramServices();

// The rows of one object as an item model (column 0 the display name, 1 the value).
class TDrawObjInspectModel : public QAbstractItemModel, private IObserver
{
    Q_OBJECT
public:
    explicit TDrawObjInspectModel(QObject* parent = nullptr);
    ~TDrawObjInspectModel() override;

    TObjInspectorServices Services;

    // Shows the object's rows (nothing when it is already shown); nullptr empties the list.
    void SetObject(TDrawObjLayerBase* object);
    [[nodiscard]] TDrawObjLayerBase* DrawObj() const noexcept { return FDrawObj; }
    // Reads every row's value again.
    void Refresh();

    [[nodiscard]] int RowCount() const noexcept { return int(FRows.size()); }
    [[nodiscard]] const TInspectorRow& Row(int row) const { return FRows.at(std::size_t(row)); }
    // The row of a property path ("BorderWidth", "Font.Charset", "Font.Style.fsBold"); -1.
    [[nodiscard]] int FindRow(const QString& path) const;
    [[nodiscard]] QModelIndex IndexOfRow(int row, int column) const;

    // Takes a typed value for a row; false when it is refused or changes nothing.
    bool ChangeValue(int row, const QString& text);
    // The row's "..." action.
    void Ellipsis(int row);

    // The colour names a signed colour row offers, and the character-set identifiers.
    [[nodiscard]] static QStringList ColorNames();
    [[nodiscard]] static QStringList CharsetNames();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Yes-or-no rows (Boolean properties, set members) show and take a check box.
    [[nodiscard]] static bool IsBooleanRow(const TInspectorRow& row);
    [[nodiscard]] static bool BooleanValue(const TInspectorRow& row);
    [[nodiscard]] static QString BooleanText(const TInspectorRow& row, bool value);

    void ObserverUpdate(ISubject& subject) override;
    void AddObjectProperties(TPublishedObject& object, int level, int parent);
    void AddRow(TInspectorRow row);
    [[nodiscard]] QString ValueText(const TInspectorRow& row) const;
    [[nodiscard]] bool WriteValue(TInspectorRow& row, QString& text);
    void Changed();
    void Watch(TDrawObjLayerBase* object);

    TDrawObjLayerBase* FDrawObj = nullptr;
    std::vector<TInspectorRow> FRows;
    std::vector<int> FTopRows;
    QStringList FFontNames;
};

// The inspector widget over the model.
class TObjInspectorDO : public TObjInspectorBase
{
    Q_OBJECT
public:
    explicit TObjInspectorDO(QWidget* parent = nullptr);

    void SetObject(TDrawObjLayerBase* object);
    [[nodiscard]] TDrawObjLayerBase* DrawObj() const noexcept { return FModel->DrawObj(); }
    void Refresh();
    [[nodiscard]] TDrawObjInspectModel& Model() noexcept { return *FModel; }

private:
    TDrawObjInspectModel* FModel;
};
