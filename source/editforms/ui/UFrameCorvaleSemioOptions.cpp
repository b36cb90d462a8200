/*
 * Builds a scrolling column of category rows for one composed semio and writes the chosen values
 * back to it. Init fills FCategories and creates the rows; the controls then carry only the
 * category's place in that list, which Choose turns back into a name. List picks and arrow clicks
 * both end in Choose, which changes the semio and then calls OnChanged. Value lists are read anew
 * from the image set, so the places stored in the list entries fit only while the set keeps its
 * order.
 */
#include "source/editforms/ui/UFrameCorvaleSemioOptions.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UCorvaleSemio.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Row geometry in 96-DPI units.
constexpr int RowLeft = 16;
constexpr int RowTop = 16;
// The row in place k starts at RowTop + k * RowDistance, so the third one stands at 16 + 2 * 50 =
// 116.
constexpr int RowDistance = 50;

} // namespace

TFrameCorvaleSemioOptions::TFrameCorvaleSemioOptions(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameCorvaleSemioOptions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sbCatagories = new QScrollArea(this);
    sbCatagories->setObjectName(QStringLiteral("sbCatagories"));
    sbCatagories->setWidgetResizable(false);
    layout->addWidget(sbCatagories);
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("pnlCatagories"));
    sbCatagories->setWidget(FRows);
    setMinimumWidth(RowLeft + 207 + 40);
}

QString TFrameCorvaleSemioOptions::CategoryName(int category) const
{
    return FCategories.value(category);
}

QStringList TFrameCorvaleSemioOptions::Values(const QString& category) const
{
    // In the order the set lists its part pictures.
    QStringList values;
    // Needs a semio with an image set. Init checks both before its first call, and Choose is
    // reached only through rows that Init built.
    TCorvaleSemioImages& images = *FSemio->Owner()->CorvaleSemioImages();
    for (int i = 0; i < images.Count(); ++i) {
        const TCorvaleSemioImage& image = *images.Items(i);
        // A value may belong to several part pictures; the first one fixes its place. Pictures
        // with the values A, B, A give the list A, B.
        if (image.CatagoryName() == category && !values.contains(image.CatagoryValue()))
            values.append(image.CatagoryValue());
    }
    return values;
}

void TFrameCorvaleSemioOptions::Clear()
{
    FSemio = nullptr;
    FCategories.clear();
    // Direct children only: deeper widgets die with their parents, so a recursive list would lead
    // to pointers that are already deleted.
    for (QWidget* child : FRows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    FRows->resize(0, 0);
}

void TFrameCorvaleSemioOptions::Init(TCorvaleSemio* semio)
{
    setUpdatesEnabled(false);
    Clear();
    FSemio = semio;
    if (!semio || !semio->Owner() || !semio->Owner()->CorvaleSemioImages()) {
        setUpdatesEnabled(true);
        return;
    }
    TCorvaleSemioImages& images = *semio->Owner()->CorvaleSemioImages();
    std::unique_ptr<TFastKeyValuesV> names;
    images.ListAllOptions().GetKeysA(names);
    for (int i = 0; names && i < names->Count(); ++i)
        FCategories.append(names->GetKeyOfIndex(i).AsString());

    int row = 0;
    int width = 0;
    for (const QString& category : std::as_const(images.ShowOrder())) {
        const int n = int(FCategories.indexOf(category));
        const QStringList values = Values(category);
        // A single value leaves nothing to choose. Skipped categories still use up their number:
        // if the second of three has one value, the third gets controls numbered 2 but stands in
        // row 1, at y = 66.
        if (n < 0 || values.size() <= 1)
            continue;
        const QString suffix = QString::number(n);
        const int x = RowLeft;
        const int y = RowTop + row * RowDistance;

        auto* label = new QLabel(_(category), FRows);
        label->setObjectName(u"oLabelDescription_" + suffix);
        label->move(x, y);
        label->adjustSize();
        auto* list = new QComboBox(FRows);
        list->setObjectName(u"oComboBox_" + suffix);
        for (int v = 0; v < values.size(); ++v)
            list->addItem(_(values[v]), v);
        list->setGeometry(x + 31, y + 21, 145, 21);
        auto* previous = new QPushButton(QStringLiteral("<"), FRows);
        previous->setObjectName(u"oButtonPrevious_" + suffix);
        previous->setGeometry(x, y + 19, 25, 25);
        auto* next = new QPushButton(QStringLiteral(">"), FRows);
        next->setObjectName(u"oButtonNext_" + suffix);
        next->setGeometry(x + 182, y + 19, 25, 25);
        for (QWidget* control : std::initializer_list<QWidget*> { label, list, previous, next })
            control->setProperty("tag", n);
        QWidget::setTabOrder(list, previous);
        QWidget::setTabOrder(previous, next);

        list->setCurrentIndex(int(values.indexOf(semio->GetCatagoryValue(category))));
        // The activated signal comes from user choices only, so setting the index here or in Step
        // does not call Choose.
        connect(list, &QComboBox::activated, this,
            [this, list, n](int index) { Choose(n, list->itemData(index).toInt()); });
        connect(previous, &QPushButton::clicked, this, [this, n] { Step(n, -1); });
        connect(next, &QPushButton::clicked, this, [this, n] { Step(n, +1); });
        width = std::max(width, x + 207);
        ++row;
    }
    // The scroll area does not resize its widget, so the size is set by hand. Two rows give 16 +
    // 207 + 16 = 239 by 16 + 2 * 50 = 116.
    FRows->resize(width + RowLeft, RowTop + row * RowDistance);
    // Widgets added to a parent that is already visible stay hidden until they are shown.
    for (QWidget* child : FRows->findChildren<QWidget*>())
        child->show();
    semio->SetChanged(false);
    setUpdatesEnabled(true);
}

QComboBox* TFrameCorvaleSemioOptions::ValueList(int category) const
{
    return FRows->findChild<QComboBox*>(u"oComboBox_" + QString::number(category));
}

void TFrameCorvaleSemioOptions::Step(int category, int delta)
{
    QComboBox* list = ValueList(category);
    if (!list || list->count() == 0)
        return;
    const int count = list->count();
    // The remainder of a negative number is negative in C++, hence the second "+ count": from
    // entry 0 of 3, "<" gives (-1 + 3) % 3 = 2. A list without a selection counts as standing on
    // entry 0.
    const int index = ((std::max(list->currentIndex(), 0) + delta) % count + count) % count;
    list->setCurrentIndex(index);
    Choose(category, list->itemData(index).toInt());
}

void TFrameCorvaleSemioOptions::Choose(int category, int valueIndex)
{
    if (!FSemio)
        return;
    const QString name = CategoryName(category);
    const QStringList values = Values(name);
    if (values.size() <= 1 || valueIndex < 0 || valueIndex >= values.size())
        return;
    FSemio->ChangeCatagory(name, values[valueIndex]);
    if (OnChanged)
        OnChanged();
}
