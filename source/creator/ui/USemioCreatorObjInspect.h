#pragma once

// The two-column property list of the creator: a tree of rows, the name on the left and the
// value on the right, edited in place. What a row offers is its editor type, given by the
// model in TObjInspectorBase::EditTypeRole (a plain edit, an edit with a list of proposals, a
// choice from a list only, an edit or a read-only value with a "..." button, or nothing) with
// its options in OptionsRole. A typed value reaches the model through setData, which may
// refuse it (the editor then shows the old value again); "..." asks the model through
// EllipsisClicked. The focused row's value editor opens by itself (a click, the keyboard, or
// moving the focus), Enter takes the value, Escape puts the old one back.

#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

enum class TEditorType
{
    etReadOnly,
    etEdit,
    etCombo,
    etComboList,
    etEllipsis,
    etEllipsisRO
};

class TObjInspectorBase;

// The value editors of the rows.
class TObjInspectorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TObjInspectorDelegate(TObjInspectorBase& inspector);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TObjInspectorBase& FInspector;
};

class TObjInspectorBase : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int EditTypeRole = Qt::UserRole + 1; // int(TEditorType)
    static constexpr int OptionsRole = Qt::UserRole + 2; // QStringList
    static constexpr int NameColumn = 0;
    static constexpr int ValueColumn = 1;

    explicit TObjInspectorBase(QWidget* parent = nullptr);

    // The row's "..." was pressed (the button, or Ctrl+Enter / Alt+Enter on an editable row).
    std::function<void(const QModelIndex& valueIndex)> OnEllipsis;

    // Edits the value of the focused row (when it has an editor).
    void EditFocusedRow();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TObjInspectorDelegate;
    void Ellipsis(const QModelIndex& valueIndex);
};
