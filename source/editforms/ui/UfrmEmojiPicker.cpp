/*
 * Lets the user pick one emoji from a catalogue by category button, search text and a grid of
 * pictures. Execute builds the dialog, SetEmoji makes the passed name the selection and opens its
 * category, and SetCategory and the search box both lead to Rebuild, which gives the list model
 * the matching catalogue indexes. The model draws a picture when the view asks for it and keeps
 * it. FSelectedEmoji holds the choice, which filtering the list does not change.
 */
#include "source/editforms/ui/UfrmEmojiPicker.h"

#include "source/editforms/UEmojiOne.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int EmojiSize = 48;
// Grid pictures are drawn at 64 pixels and shown at EmojiSize, so they are scaled down, not up.
constexpr int RenderSize = 64;
constexpr int CategoryBarHeight = 40;
constexpr int SelectedSize = 64;

// The emoji's SVG on white; a picture that does not load stays white.
QPixmap RenderEmoji(const QByteArray& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    return QPixmap::fromImage(image);
}

} // namespace

// The listed emoji as catalogue indexes; pictures are drawn when the view first asks for them.
class TEmojiListModel : public QAbstractListModel
{
public:
    TEmojiListModel(TEmojiOne& catalogue, QObject* parent)
        : QAbstractListModel(parent)
        , FCatalogue(catalogue)
    { }

    // The reset makes the view drop its old rows. FPictures survives it, since its keys are
    // catalogue indexes and not rows, so returning to a category does not draw its pictures again.
    void SetIndexes(std::vector<int> indexes)
    {
        beginResetModel();
        FIndexes = std::move(indexes);
        endResetModel();
    }
    [[nodiscard]] const std::vector<int>& Indexes() const { return FIndexes; }
    [[nodiscard]] int Rendered() const { return int(FPictures.size()); }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(FIndexes.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(FIndexes.size()))
            return {};
        const int emoji = FIndexes[std::size_t(index.row())];
        switch (role) {
        case Qt::DecorationRole: {
            auto found = FPictures.find(emoji);
            if (found == FPictures.end())
                found
                    = FPictures.insert(emoji, RenderEmoji(FCatalogue.GetStream(emoji), RenderSize));
            return QIcon(*found);
        }
        case Qt::ToolTipRole:
            // Tool tips take markup: names are shown as the plain text they are.
            return FCatalogue.GetItem(emoji).ShortName.toHtmlEscaped();
        // The unescaped name, which the click handlers pass on to SetEmoji.
        case Qt::UserRole:
            return FCatalogue.GetItem(emoji).ShortName;
        default:
            return {};
        }
    }

private:
    TEmojiOne& FCatalogue;
    std::vector<int> FIndexes;
    // Mutable because data is const yet fills it. Nothing is removed, so it grows to at most one
    // picture per catalogue emoji while the model lives.
    mutable QHash<int, QPixmap> FPictures;
};

TfrmEmojiPicker::TfrmEmojiPicker(TEmojiOne& catalogue, QWidget* parent)
    : QDialog(parent)
    , FCatalogue(catalogue)
{
    setObjectName(QStringLiteral("frmEmojiPicker"));
    setWindowTitle(_("Emoji Picker"));
    setMinimumSize(550, 540);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(_("Enter emoji name"));
    edtSearch->setClearButtonEnabled(true);
    layout->addWidget(edtSearch);

    pnlCategories = new QWidget(this);
    pnlCategories->setObjectName(QStringLiteral("pnlCategories"));
    pnlCategories->setFixedHeight(CategoryBarHeight);
    layout->addWidget(pnlCategories);
    const int buttonSize = CategoryBarHeight - 8;
    for (const TEmojiCategory& category : FCatalogue.Categories()) {
        auto* button = new QToolButton(pnlCategories);
        button->setObjectName(QStringLiteral("btnCategory_") + category.Name);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(buttonSize, buttonSize);
        button->setIconSize(QSize(buttonSize - 4, buttonSize - 4));
        button->setIcon(
            QIcon(RenderEmoji(FCatalogue.GetCategoryStream(category.Name), RenderSize)));
        button->setToolTip(_(category.Name.toUtf8().constData()).toHtmlEscaped());
        // Just the vertical place counts here; PlaceCategoryButtons sets the horizontal one once
        // the bar has its width.
        button->move(0, 2);
        const QString name = category.Name;
        connect(button, &QToolButton::clicked, this, [this, name] { SetCategory(name); });
        // Kept in the order of Categories(), as SetCategory pairs buttons and categories by
        // position.
        FCategoryButtons.push_back(button);
    }

    lvEmoji = new QListView(this);
    lvEmoji->setObjectName(QStringLiteral("lvEmoji"));
    lvEmoji->setViewMode(QListView::IconMode);
    lvEmoji->setResizeMode(QListView::Adjust);
    lvEmoji->setMovement(QListView::Static);
    lvEmoji->setUniformItemSizes(true);
    lvEmoji->setIconSize(QSize(EmojiSize, EmojiSize));
    lvEmoji->setGridSize(QSize(EmojiSize + 8, EmojiSize + 8));
    lvEmoji->setSpacing(2);
    lvEmoji->setStyleSheet(QStringLiteral("QListView { background: white; }"));
    FModel = new TEmojiListModel(FCatalogue, this);
    lvEmoji->setModel(FModel);
    layout->addWidget(lvEmoji, 1);

    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    imgSelected = new QLabel(this);
    imgSelected->setObjectName(QStringLiteral("imgSelected"));
    imgSelected->setFixedSize(SelectedSize, SelectedSize);
    bottom->addWidget(imgSelected);
    lblSelected = new QLabel(this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    lblSelected->setTextFormat(Qt::PlainText);
    bottom->addWidget(lblSelected, 1);
    AddOkCancelButtons(*this, *bottom);

    connect(edtSearch, &QLineEdit::textChanged, this, [this] { Rebuild(); });
    connect(lvEmoji, &QListView::clicked, this,
        [this](const QModelIndex& index) { SetEmoji(index.data(Qt::UserRole).toString()); });
    connect(lvEmoji, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        SetEmoji(index.data(Qt::UserRole).toString());
        accept();
    });
}

TfrmEmojiPicker::~TfrmEmojiPicker() = default;

void TfrmEmojiPicker::SetEmoji(const QString& shortName)
{
    // An unknown name falls back to the first emoji, and FSelectedEmoji takes the name found, not
    // the one passed. With an empty catalogue, index 0 is still handed to GetItem and GetStream,
    // so both must accept it.
    int index = FCatalogue.IndexOfShortName(shortName);
    if (index < 0)
        index = 0;
    const TEmoji emoji = FCatalogue.GetItem(index);
    FSelectedEmoji = emoji.ShortName;
    // Without a catalogue there is nothing to pick: the picker says so and only cancels.
    lblSelected->setText(FCatalogue.Count() == 0 ? _("No emoji are installed.") : emoji.ShortName);
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("btnOk")))
        ok->setEnabled(!FSelectedEmoji.isEmpty());
    imgSelected->setPixmap(RenderEmoji(FCatalogue.GetStream(index), SelectedSize));
    SetCategory(emoji.Category);
}

void TfrmEmojiPicker::SetCategory(const QString& category)
{
    const auto& categories = FCatalogue.Categories();
    // The buttons are set before the early return because a click on the current category has just
    // released its button, which must go down again.
    for (std::size_t i = 0; i < categories.size() && i < FCategoryButtons.size(); ++i)
        FCategoryButtons[i]->setChecked(categories[i].Name == category);
    // Picking an emoji in the grid normally ends here, as its category is already open, and the
    // list is spared a reset under the user's click.
    if (category == FSelectedCategory)
        return;
    FSelectedCategory = category;
    Rebuild();
}

void TfrmEmojiPicker::Rebuild()
{
    // The search works within the selected category. The typed text is lowered but ShortName is
    // compared as stored, so matching relies on lower-case names: "SMILE" finds ":slight_smile:"
    // when its category is open.
    const QString filter = edtSearch->text().toLower();
    std::vector<int> indexes;
    const TEmojis& emojis = FCatalogue.Emojis();
    for (std::size_t i = 0; i < emojis.size(); ++i) {
        const TEmoji& emoji = emojis[i];
        if (emoji.Category == FSelectedCategory
            && (filter.isEmpty() || emoji.ShortName.contains(filter)))
            indexes.push_back(int(i));
    }
    FModel->SetIndexes(std::move(indexes));
}

QStringList TfrmEmojiPicker::ListedEmoji() const
{
    QStringList names;
    for (const int index : FModel->Indexes())
        names << FCatalogue.GetItem(index).ShortName;
    return names;
}

int TfrmEmojiPicker::RenderedPictures() const
{
    return FModel->Rendered();
}

void TfrmEmojiPicker::PlaceCategoryButtons()
{
    // Without buttons the slot width below would be a division by zero.
    if (FCategoryButtons.empty())
        return;
    // Each button is centred in an equal slot. A bar 528 wide with 8 buttons of 32 gives slots of
    // 66, so the first button starts at 17 and the second at 83; right to left, the first is
    // mirrored to 528 - 17 - 32 = 479.
    const int slot = pnlCategories->width() / int(FCategoryButtons.size());
    for (std::size_t i = 0; i < FCategoryButtons.size(); ++i) {
        QToolButton* button = FCategoryButtons[i];
        int left = int(i) * slot + (slot - button->width()) / 2;
        if (layoutDirection() == Qt::RightToLeft)
            left = pnlCategories->width() - left - button->width();
        button->move(left, 2);
    }
}

// The constructor left the buttons at x 0, so they are spread out here, after the base class has
// handled the event.
void TfrmEmojiPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PlaceCategoryButtons();
}

// The category buttons are in no layout, so a change of width has to place them again.
void TfrmEmojiPicker::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceCategoryButtons();
}

bool TfrmEmojiPicker::Execute(QString& shortName, QWidget* owner)
{
    return Execute(EmojiOneInstance(), shortName, owner);
}

bool TfrmEmojiPicker::Execute(TEmojiOne& catalogue, QString& shortName, QWidget* owner)
{
    TfrmEmojiPicker picker(catalogue, owner);
    // The list stays empty until SetEmoji has opened a category, so this must run before the
    // dialog is shown.
    picker.SetEmoji(shortName);
    if (ExecDialog(picker) != QDialog::Accepted)
        return false;
    // Reached after OK alone; a cancelled picker leaves shortName as it was.
    shortName = picker.Emoji();
    return true;
}
