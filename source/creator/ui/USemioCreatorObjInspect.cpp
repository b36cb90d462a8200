#include "source/creator/ui/USemioCreatorObjInspect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

TEditorType EditTypeOf(const QModelIndex& index)
{
    return TEditorType(index.data(TObjInspectorBase::EditTypeRole).toInt());
}

// A value with a "..." button beside it.
class TEllipsisEditor : public QWidget
{
public:
    TEllipsisEditor(QWidget* parent, bool readOnly)
        : QWidget(parent)
        , Edit(new QLineEdit(this))
        , Button(new QToolButton(this))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Edit->setReadOnly(readOnly);
        Edit->setFrame(false);
        Button->setText(QStringLiteral("..."));
        Button->setObjectName(QStringLiteral("Ellipsis"));
        Button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(Edit, 1);
        layout->addWidget(Button);
        setFocusProxy(Edit);
    }

    QLineEdit* Edit;
    QToolButton* Button;
};

} // namespace

TObjInspectorDelegate::TObjInspectorDelegate(TObjInspectorBase& inspector)
    : QStyledItemDelegate(&inspector)
    , FInspector(inspector)
{ }

QWidget* TObjInspectorDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    (void)option;
    switch (EditTypeOf(index)) {
    case TEditorType::etReadOnly:
        return nullptr;
    case TEditorType::etEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    case TEditorType::etCombo:
    case TEditorType::etComboList: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(EditTypeOf(index) == TEditorType::etCombo);
        combo->addItems(index.data(TObjInspectorBase::OptionsRole).toStringList());
        // A choice from the opened list is taken at once.
        connect(combo, &QComboBox::activated, this,
            [this, combo] { Q_EMIT const_cast<TObjInspectorDelegate*>(this)->commitData(combo); });
        return combo;
    }
    case TEditorType::etEllipsis:
    case TEditorType::etEllipsisRO: {
        auto* editor = new TEllipsisEditor(parent, EditTypeOf(index) == TEditorType::etEllipsisRO);
        const QPersistentModelIndex target(index);
        auto* self = const_cast<TObjInspectorDelegate*>(this);
        editor->Edit->installEventFilter(self);
        connect(editor->Button, &QToolButton::clicked, self, [self, editor, target] {
            Q_EMIT self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            QTimer::singleShot(0, &self->FInspector, [self, target] {
                if (target.isValid())
                    self->FInspector.Ellipsis(target);
            });
        });
        return editor;
    }
    }
    return nullptr;
}

bool TObjInspectorDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Ctrl+Enter or Alt+Enter in an editable "..." row presses the button.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            if (auto* ellipsis
                = dynamic_cast<TEllipsisEditor*>(object ? object->parent() : nullptr);
                ellipsis && object == ellipsis->Edit && !ellipsis->Edit->isReadOnly()) {
                ellipsis->Button->click();
                return true;
            }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void TObjInspectorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int found = combo->findText(value, Qt::MatchFixedString);
        if (combo->isEditable())
            combo->setEditText(value);
        combo->setCurrentIndex(found);
        if (combo->isEditable())
            combo->setEditText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(value);
        edit->selectAll();
    } else if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
        ellipsis->Edit->setText(value);
        ellipsis->Edit->selectAll();
    }
}

void TObjInspectorDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        text = edit->text();
    else if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
        if (ellipsis->Edit->isReadOnly())
            return;
        text = ellipsis->Edit->text();
    } else
        return;
    if (text == index.data(Qt::EditRole).toString())
        return;
    if (!model->setData(index, text, Qt::EditRole))
        setEditorData(editor, index); // refused: the old value again
}

void TObjInspectorDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    (void)index;
    editor->setGeometry(option.rect);
}

TObjInspectorBase::TObjInspectorBase(QWidget* parent)
    : QTreeView(parent)
{
    setItemDelegate(new TObjInspectorDelegate(*this));
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
        | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setIndentation(12);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
}

void TObjInspectorBase::EditFocusedRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex value = current.siblingAtColumn(ValueColumn);
    if (EditTypeOf(value) != TEditorType::etReadOnly)
        edit(value);
}

void TObjInspectorBase::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // The name column only shows; the focus goes on to the value.
    if (current.isValid() && current.column() != ValueColumn) {
        const QModelIndex value = current.siblingAtColumn(ValueColumn);
        QTimer::singleShot(0, this, [this, value = QPersistentModelIndex(value)] {
            if (value.isValid() && currentIndex().row() == value.row()
                && currentIndex().parent() == value.parent())
                setCurrentIndex(value);
        });
    }
}

void TObjInspectorBase::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QModelIndex value = currentIndex().siblingAtColumn(ValueColumn);
        if (EditTypeOf(value) == TEditorType::etEllipsis) {
            Ellipsis(value);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void TObjInspectorBase::Ellipsis(const QModelIndex& valueIndex)
{
    if (OnEllipsis)
        OnEllipsis(valueIndex);
}
