#pragma once

// The tree of the main window's sheet list: sheets grouped by owner, Windows logon name (in
// group mode) and tag, kept sorted (the logged-in user first, then owners by full name; tags
// before sheets; texts in natural order).
//
// The model owns every sheet and every owner record once; a sheet with several tags stands
// under each tag as a leaf that refers to the one object. Removing or replacing a sheet takes
// away or updates every leaf that shows it, so no leaf ever outlives its sheet.

#include "source/foundation/UGuoid.h"
#include "source/online/cloud/UNimbaraTypes.h"

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TOXUserInfo;
class TSheetBase;

// Who looks at the list and how owners are found.
struct TSheetTreeContext
{
    std::function<TGuoidString()> LoggedinUserID;
    // Sheets are grouped by Windows logon name too.
    std::function<bool()> GroupMode;
    // The Windows logon name of this session (the list is filtered on it).
    std::function<QString()> WindowsLoginUser;
    // The owner's record; nullptr when there is no such user.
    std::function<std::unique_ptr<TOXUserInfo>(const TGuoidString&)> LoadUser;
    // How the sheet stands with the cloud (asked for the logged-in user's sheets only): the
    // second column's text and the first column's picture follow it. Unset: csUnknown.
    std::function<TNimbaraStatusType(const TSheetBase&)> CloudStatus;
};

// The picture of a node in the first column.
enum class TSheetTreePicture
{
    None,
    User,
    DocumentNew,
    DocumentOnDisk,
    DocumentSaved,
    CloudNotOnline,
    CloudRemoved,
    CloudDifferent,
    CloudSame
};

class TSheetTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TNodeKind
    {
        nkUser,
        nkWindowsLoginUser,
        nkTag,
        nkSheet
    };
    struct TNode
    {
        TNodeKind Kind = nkTag;
        QString Text;
        TOXUserInfo* User = nullptr;
        TSheetBase* Sheet = nullptr;
        TNode* Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;
    };
    // The role that carries a TSheetTreePicture (as int).
    static constexpr int PictureRole = Qt::UserRole + 1;
    static constexpr int ColumnCount = 2;

    explicit TSheetTreeModel(TSheetTreeContext context, QObject* parent = nullptr);
    ~TSheetTreeModel() override;

    [[nodiscard]] const TSheetTreeContext& Context() const { return FContext; }
    // What the view shows for a picture (an icon); unset: no decoration.
    void SetPictures(std::function<QVariant(TSheetTreePicture)> pictures)
    {
        FPictures = std::move(pictures);
    }

    // Frees every node, sheet and owner. BeginLoad also starts a rebuild that EndLoad ends:
    // views hear of the whole rebuild once.
    void Clear();
    void BeginLoad();
    void EndLoad();
    [[nodiscard]] bool IsLoading() const { return FLoading; }

    // The node of the owner / logon name / tag path, made when missing. An owner who is not
    // a user stands as the root; outside group mode there is no logon level; an empty tag
    // gives the logon (or owner) node.
    TNode* FindOrAddSheetGroupNode(
        const TGuoidString& userId, const QString& windowsLoginUser, const QString& tag);
    // One leaf per tag of the sheet; the model owns it.
    TSheetBase* AddSheet(std::unique_ptr<TSheetBase> sheet);
    // Takes away every leaf of the sheet and frees it.
    void RemoveSheet(TSheetBase* sheet);
    // Every leaf of the old sheet shows the new one; the old one is freed.
    void ReplaceSheet(TSheetBase* oldSheet, std::unique_ptr<TSheetBase> newSheet);

    [[nodiscard]] TSheetBase* FindSheet(const TGuoidString& id) const;
    // Every listed sheet once, in list order.
    [[nodiscard]] const std::vector<std::unique_ptr<TSheetBase>>& Sheets() const { return FSheets; }
    [[nodiscard]] TNode& Root() { return FRoot; }

    [[nodiscard]] TNode* NodeOf(const QModelIndex& index) const;
    [[nodiscard]] QModelIndex IndexOf(const TNode* node, int column = 0) const;
    // Every node in tree order (depth first, parents before children), the root left out.
    [[nodiscard]] std::vector<TNode*> NodesInOrder();
    // The indexes of every leaf of the sheet with that id.
    [[nodiscard]] QModelIndexList SheetIndexes(const TGuoidString& id);

    // Texts of the columns, and the order of two siblings (negative: a before b).
    [[nodiscard]] QString NodeText(const TNode& node, int column) const;
    [[nodiscard]] int CompareNodes(const TNode& a, const TNode& b) const;
    // By kind, and for a stored sheet by its cloud state.
    [[nodiscard]] TSheetTreePicture NodePicture(const TNode& node) const;
    // csUnknown unless the sheet is the logged-in user's and the context knows its state.
    [[nodiscard]] TNimbaraStatusType CloudStatusOf(const TSheetBase& sheet) const;

    // The owner node's id (the empty guoid for the root).
    [[nodiscard]] static TGuoidString OwnerIdOf(const TNode* node);

    // ---- QAbstractItemModel -----------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TNode* FindOrAddChild(TNode* parent, TNodeKind kind, const QString& text, TOXUserInfo* user);
    // Puts the node among the parent's children at its sorted place.
    TNode* InsertSorted(TNode* parent, std::unique_ptr<TNode> node);
    void RemoveNode(TNode* node);
    void CollectSheetNodes(TNode* node, const TSheetBase* sheet, std::vector<TNode*>& nodes);
    [[nodiscard]] bool IsLoggedinUser(const TGuoidString& id) const;
    [[nodiscard]] bool GroupMode() const;

    TSheetTreeContext FContext;
    std::function<QVariant(TSheetTreePicture)> FPictures;
    TNode FRoot;
    std::vector<std::unique_ptr<TSheetBase>> FSheets;
    std::vector<std::unique_ptr<TOXUserInfo>> FUsers;
    bool FLoading = false;
};
