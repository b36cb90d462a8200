#pragma once

// The tag chooser of the sharing service: the tags that exist on the service on the left, the
// sheet's tags on the right (at most six), a box for a new tag. Entries move between the lists
// with ">>" and "<<", a double click or by dragging onto the other list; a seventh tag is
// refused by every route.

#include <QDialog>
#include <QListWidget>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPushButton;

// A list of tags that takes drops only from its partner list, and only when the dialog allows.
class TOXWTagList : public QListWidget
{
public:
    explicit TOXWTagList(QWidget* parent = nullptr);
    // Asked before a drop from source; the drop itself.
    std::function<bool(QListWidget* source)> CanDrop;
    std::function<void(QListWidget* source)> Drop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TfrmOXWSelectTags : public QDialog
{
public:
    static constexpr int MaxTags = 6;

    explicit TfrmOXWSelectTags(QWidget* parent = nullptr);

    // Opens the chooser; on OK selected holds the chosen tags.
    static bool Execute(QWidget* parent, const QStringList& available, QStringList& selected);

    [[nodiscard]] QStringList TagsAvailable() const;
    [[nodiscard]] QStringList TagsSelected() const;
    // Replace the list, then RemoveDuplicates.
    void SetTagsAvailable(const QStringList& tags);
    void SetTagsSelected(const QStringList& tags);
    // Removes from the available list every tag that is selected; sorts both lists.
    void RemoveDuplicates();

    // Moves the selected entries of one list to the end of the other (into the selection only
    // while fewer than six are there); false when nothing moved.
    bool MoveSelected(QListWidget& from, QListWidget& to);
    // Whether a drag from source may be dropped onto target.
    [[nodiscard]] bool AcceptsDrop(const QListWidget* source, const QListWidget* target) const;
    // "Add": the typed tag made valid joins the selection.
    void AddTyped();

    [[nodiscard]] TOXWTagList* AvailableList() const { return lbAvailable; }
    [[nodiscard]] TOXWTagList* SelectedList() const { return lbSelected; }
    [[nodiscard]] QLineEdit* NewTagEdit() const { return edtNewTag; }
    [[nodiscard]] QPushButton* AddButton() const { return btnAdd; }
    [[nodiscard]] QPushButton* RightButton() const { return btnRight; }
    [[nodiscard]] QPushButton* LeftButton() const { return btnLeft; }

private:
    void UpdateEnables();
    [[nodiscard]] bool Full() const;

    TOXWTagList* lbAvailable;
    TOXWTagList* lbSelected;
    QLineEdit* edtNewTag;
    QPushButton* btnAdd;
    QPushButton* btnRight;
    QPushButton* btnLeft;
};
