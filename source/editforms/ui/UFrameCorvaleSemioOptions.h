#pragma once

// The choices of a composed semio: one row per category of its part-image set that has more
// than one value, in the set's show order: the category's name, "<", a list of its values and
// ">". Choosing a value (in the list or with the arrows, which wrap around) changes the
// composed semio and marks it changed; the owner repaints its preview from that mark.
//
// The controls of the row of category N (N: the category's place among all category names of
// the set) are named "oLabelDescription_N", "oButtonPrevious_N", "oComboBox_N" and
// "oButtonNext_N"; each list entry carries its value's place in the category's value list.

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QScrollArea;
class TCorvaleSemio;

class TFrameCorvaleSemioOptions : public QWidget
{
public:
    explicit TFrameCorvaleSemioOptions(QWidget* parent = nullptr);

    // The rows of the semio (not owned), showing its values; its changed mark is cleared.
    void Init(TCorvaleSemio* semio);
    // Forgets the semio and removes every row.
    void Clear();
    [[nodiscard]] TCorvaleSemio* Semio() const { return FSemio; }

    // The value list of category N moves by delta (-1: "<", +1: ">"), wrapping round, and the
    // value is applied.
    void Step(int category, int delta);
    // The list of category N, nullptr when it has no row.
    [[nodiscard]] QComboBox* ValueList(int category) const;

    // A value was applied.
    std::function<void()> OnChanged;

private:
    void Choose(int category, int valueIndex);
    [[nodiscard]] QString CategoryName(int category) const;
    [[nodiscard]] QStringList Values(const QString& category) const;

    TCorvaleSemio* FSemio = nullptr;
    QStringList FCategories;
    QScrollArea* sbCatagories;
    QWidget* FRows;
};
