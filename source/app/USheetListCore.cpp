#include "source/app/USheetListCore.h"

#include "source/online/cloud/UNimbaraStatus.h"

#include "source/app/USemioSheetsGUI.h"

#include "platform/base/UException.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetList.h"

#include <QSet>

#include <algorithm>

using TNode = TSheetTreeModel::TNode;

TSheetTreeContext ProgramSheetTreeContext()
{
    TSheetTreeContext c;
    c.LoggedinUserID
        = [] { return IsLoggedinUserAssigned() ? GetLoggedinUser().ID() : EmptyGuoid; };
    c.GroupMode = [] {
        const TWindowsLoginUserType type = WindowsLoginUserInstance().WindowsLoginUserType();
        return type == wlWindowsUserName || type == wlEnvironmentVar;
    };
    c.WindowsLoginUser = [] { return WindowsLoginUserInstance().GetWindowsLoginUser(); };
    c.LoadUser = [](const TGuoidString& id) {
        std::unique_ptr<TOXUserInfo> user;
        if (id == EmptyGuoid || !IsDB_InterfaceAssigned()
            || !GetDB_Interface().UsersGetById(id, user))
            return std::unique_ptr<TOXUserInfo>();
        return user;
    };
    // The state of the last fetch (csUnknown until one brought both lists).
    c.CloudStatus = [](const TSheetBase& sheet) {
        return NimbaraStatusInstance().GetStatus(sheet.ID(), sheet.Version());
    };
    return c;
}

TSheetListCore::TSheetListCore(TSheetTreeContext context)
    : FModel(std::make_unique<TSheetTreeModel>(std::move(context)))
    , FSelection(std::make_unique<QItemSelectionModel>(FModel.get()))
{ }

TSheetListCore::~TSheetListCore()
{
    // The selection refers to the model: it goes first.
    FSelection.reset();
    FModel.reset();
}

TGuoidString TSheetListCore::LoggedinUserID() const
{
    const auto& hook = FModel->Context().LoggedinUserID;
    return hook ? hook() : EmptyGuoid;
}

QString TSheetListCore::ListWindowsLoginUser() const
{
    const auto& hook = SheetServices().SearchWindowsLoginUser;
    return hook ? hook() : QString();
}

std::vector<TNode*> TSheetListCore::SelectedNodes()
{
    std::vector<TNode*> selected;
    const QModelIndexList rows = FSelection->selectedRows(0);
    if (rows.isEmpty())
        return selected;
    QSet<const TNode*> marked;
    for (const QModelIndex& index : rows)
        marked.insert(FModel->NodeOf(index));
    for (TNode* node : FModel->NodesInOrder())
        if (marked.contains(node))
            selected.push_back(node);
    return selected;
}

void TSheetListCore::SelectRow(const QModelIndex& index)
{
    FSelection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

bool TSheetListCore::FindNext(const QString& text, bool fromSelection)
{
    if (text.isEmpty())
        return false;
    const std::vector<TNode*> nodes = FModel->NodesInOrder();
    if (nodes.empty())
        return false;
    std::size_t start = 0;
    if (fromSelection) {
        const std::vector<TNode*> selected = SelectedNodes();
        if (!selected.empty()) {
            const auto at = std::find(nodes.begin(), nodes.end(), selected.front());
            start = std::size_t(at - nodes.begin()) + 1;
            if (start >= nodes.size())
                start = 0;
        }
    }
    FSelection->clearSelection();
    for (std::size_t i = start; i < nodes.size(); ++i) {
        TNode* node = nodes[i];
        if (node->Kind != TSheetTreeModel::nkSheet || PosNoCase(text, node->Sheet->Title()) == 0)
            continue;
        const QModelIndex index = FModel->IndexOf(node);
        ScrollTo(index);
        SelectRow(index);
        SetPreviewSheet(node->Sheet);
        return true;
    }
    return false;
}

void TSheetListCore::SetPreviewSheet(TSheetBase* sheet)
{
    if (sheet == FPreviewSheet)
        return;
    FPreviewSheet = sheet;
    RenderPreview(sheet);
}

void TSheetListCore::RestorePrintPreview(bool show)
{
    if (show && GetShowPrintPreview())
        RenderPreview(FPreviewSheet);
    else
        SetShowPrintPreview(show);
}

void TSheetListCore::PreviewFirstSelected()
{
    for (TNode* node : SelectedNodes())
        if (node->Kind == TSheetTreeModel::nkSheet) {
            SetPreviewSheet(node->Sheet);
            return;
        }
}

// ---- ISemioSheetsGUI ------------------------------------------------------------------------

void TSheetListCore::FillSheetList(QList<TSheetBase*>& list, bool onlySelected, bool onlyOwn)
{
    list.clear();
    const TGuoidString me = LoggedinUserID();
    QSet<const TSheetBase*> added;
    const std::vector<TNode*> nodes = onlySelected ? SelectedNodes() : FModel->NodesInOrder();
    for (TNode* node : nodes) {
        if (node->Kind != TSheetTreeModel::nkSheet || added.contains(node->Sheet))
            continue;
        if (onlyOwn && node->Sheet->USERID() != me)
            continue;
        added.insert(node->Sheet);
        list.append(node->Sheet);
    }
}

void TSheetListCore::FillTagList(QStringList& list, bool onlySelected)
{
    list.clear();
    for (TNode* node : onlySelected ? SelectedNodes() : FModel->NodesInOrder())
        if (node->Kind == TSheetTreeModel::nkTag)
            list.append(node->Text);
}

void TSheetListCore::FillUserList(QList<TOXUserInfo*>& list, bool onlySelected)
{
    list.clear();
    for (TNode* node : onlySelected ? SelectedNodes() : FModel->NodesInOrder())
        if (node->Kind == TSheetTreeModel::nkUser && node->User)
            list.append(node->User);
}

TSheetBase* TSheetListCore::FindSheet(const TGuoidString& id)
{
    return FModel->FindSheet(id);
}

void TSheetListCore::ReloadSheet(TSheetBase*& sheet)
{
    if (!sheet)
        return;
    TSemioSheetDBStore* store = FController ? FController->Environment().Store : nullptr;
    if (!store)
        return;
    // Semiosheets and semio pages are read again from their own tables.
    std::unique_ptr<TSheetBase> fresh;
    if (dynamic_cast<TSemioSheet*>(sheet))
        fresh = store->GetById(sheet->ID());
    else
        fresh = store->GetPageById(sheet->ID());
    if (!fresh)
        return;
    TSheetBase* replacement = fresh.get();
    const bool previewed = FPreviewSheet == sheet;
    ForgetSheet(sheet);
    FModel->ReplaceSheet(sheet, std::move(fresh));
    sheet = replacement;
    if (previewed)
        SetPreviewSheet(replacement);
    UpdateView();
}

void TSheetListCore::SelectSheet(const TGuoidString& id)
{
    const QModelIndexList indexes = FModel->SheetIndexes(id);
    if (indexes.isEmpty())
        return;
    FSelection->clearSelection();
    for (const QModelIndex& index : indexes) {
        ScrollTo(index);
        SelectRow(index);
    }
    if (GetShowPrintPreview()) {
        SetPreviewSheet(nullptr);
        SetPreviewSheet(FModel->FindSheet(id));
    }
}

void TSheetListCore::ForgetSheet(TSheetBase* sheet)
{
    if (FPreviewSheet == sheet)
        SetPreviewSheet(nullptr);
    if (FController && FController->PrintSemioSheet() == sheet)
        FController->SetPrintSemioSheet(nullptr);
}

void TSheetListCore::LoadBegin()
{
    SetPreviewSheet(nullptr);
    if (FController)
        FController->SetPrintSemioSheet(nullptr);
    FSelection->clear();
    FModel->BeginLoad();
    (void)FModel->FindOrAddSheetGroupNode(LoggedinUserID(), ListWindowsLoginUser(), QString());
    ListBegins();
}

void TSheetListCore::AddSheet(std::unique_ptr<TSheetBase> sheet)
{
    (void)FModel->AddSheet(std::move(sheet));
}

void TSheetListCore::RemoveSheet(TSheetBase* sheet)
{
    ForgetSheet(sheet);
    FModel->RemoveSheet(sheet);
}

void TSheetListCore::LoadEnd()
{
    FModel->EndLoad();
    ExpandSheetGroup(LoggedinUserID(), ListWindowsLoginUser(), QString());
}

void TSheetListCore::ExpandSheetGroup(
    const TGuoidString& userId, const QString& windowsLoginUser, const QString& tag)
{
    for (TNode* node = FModel->FindOrAddSheetGroupNode(userId, windowsLoginUser, tag);
         node && node != &FModel->Root(); node = node->Parent)
        ExpandIndex(FModel->IndexOf(node));
}

void TSheetListCore::RepaintList()
{
    UpdateView();
}

TSelectionCounts TSheetListCore::GetSelectionCounts()
{
    const TGuoidString me = LoggedinUserID();
    std::vector<TSelectedNode> nodes;
    for (TNode* node : SelectedNodes()) {
        TSelectedNode n;
        switch (node->Kind) {
        case TSheetTreeModel::nkUser:
            n.Kind = node->User ? TSelectedNode::User : TSelectedNode::Empty;
            break;
        case TSheetTreeModel::nkWindowsLoginUser:
            n.Kind = TSelectedNode::Empty;
            break;
        case TSheetTreeModel::nkTag:
            n.Kind = TSelectedNode::Tag;
            n.Own = TSheetTreeModel::OwnerIdOf(node) == me;
            break;
        case TSheetTreeModel::nkSheet:
            n.Kind = dynamic_cast<TSemioSheet*>(node->Sheet) ? TSelectedNode::SemioSheet
                                                             : TSelectedNode::Page;
            n.Own = node->Sheet->USERID() == me;
            n.MaySave = node->Sheet->IsAllowedToSave(false);
            break;
        }
        nodes.push_back(n);
    }
    return CountSelection(nodes);
}

void TSheetListCore::SelectPrintSheet(bool& canSave, bool& canReload)
{
    canSave = false;
    canReload = false;
    TSheetBase* print = FController ? FController->GetCurrentSemioSheet() : nullptr;
    const auto test = [&](TSheetBase& sheet) {
        if (!sheet.Changed())
            return;
        canSave = true;
        if (sheet.Version() != DBVersionNew && sheet.Form())
            canReload = true;
    };
    if (TreeHasFocus() || !print) {
        QList<TSheetBase*> selected;
        FillSheetList(selected, true, false);
        print = selected.size() == 1 ? selected.front() : nullptr;
        for (TSheetBase* sheet : selected)
            test(*sheet);
    } else {
        test(*print);
    }
    if (FController)
        FController->SetPrintSemioSheet(print);
}
