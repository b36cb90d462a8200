#pragma once

// The category list: a window that shows the categories as a tree ("Food/Fruit" is the node
// Fruit below Food) and opens the semio browser on the selected ones. With the switch develop
// semios dragged onto a category node join that category.

#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TKeyWords;

class TfrmCategoryList : public QWidget
{
public:
    // acceptDrops: semios may be dropped onto the tree (the switch develop).
    TfrmCategoryList(TKeyWords& keyWords, bool acceptDrops, QWidget* parent = nullptr);
    ~TfrmCategoryList() override;

    void FillTree();
    // The full names of the selected nodes, in tree order, as comma text.
    [[nodiscard]] QString SelectedCategories() const;
    // "Show Selected Categories" and a double click.
    void ShowSelectedCategories();
    // The full name of a node: its parent's, "/" and its own text.
    [[nodiscard]] static QString FullName(const QTreeWidgetItem* node);

    // The open category list window, or nullptr.
    static TfrmCategoryList* GetOpenList();
    // Opens the window (or brings the open one forward).
    static TfrmCategoryList* ShowCategoryList(TKeyWords& keyWords, bool acceptDrops);

    // Replaceable for tests: shows the browser on the comma text of categories; and the tray
    // message after a drop.
    std::function<void(const QString&)> ShowCategories;
    std::function<void(const QString&)> TrayMessage;

    [[nodiscard]] QTreeWidget* Tree() const { return tvCategories; }
    // Handles a drop of the semio format's block on the node; true when it was taken.
    bool DropSemios(QTreeWidgetItem* node, const QByteArray& semioBlock);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TKeyWords& FKeyWords;
    QTreeWidget* tvCategories;
};
