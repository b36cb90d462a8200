/*
 * Collects the criteria for an online search and packs them into a TOXWSearchInfo on request. The
 * language box drives the rest: a change of language runs Translate, which refills the order names
 * and asks the owner to fetch tags, and the owner hands these back through SetTags. The tag cloud
 * is sized by hand to the scroll area's viewport, so new tags and viewport resizes both go through
 * RecalcTagCloudSize. FLanguageCodes and the language box must keep the same order, because a
 * position in one is used as an index into the other.
 */
#include "source/online/sharing/ui/UFrameOXWSearch.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/online/sharing/ui/IceTagCloud.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

TFrameOXWSearch::TFrameOXWSearch(const TGuoidString& databaseId, bool developer, QWidget* parent)
    : QWidget(parent)
    , FDatabaseId(databaseId)
    , FDeveloper(developer && OXWDeveloperBuild())
    , edtSearchText(new QLineEdit(this))
    , btnSearch(new QPushButton(_("Search"), this))
    , cbSearchOrder(new QComboBox(this))
    , FScroll(new QScrollArea(this))
    , FCloud(new TIceTagCloud)
    , cbLanguage(new QComboBox(this))
    , chkOnlyMine(new QCheckBox(_("Only from me"), this))
    , chkAllTags(new QCheckBox(_("All selected tags are required"), this))
    , chkAllWords(new QCheckBox(_("All words required"), this))
    , chkIgnorePrivacy(new QCheckBox(_("Ignore Privacy"), this))
    , chkIgnoreStatus(new QCheckBox(_("Ignore Status"), this))
    , btnDeselectTags(new QPushButton(_("Deselect Tags"), this))
{
    QStringList names;
    FillTranslationLanguages(names, FLanguageCodes, true);
    // A code without a matching name still gets its entry, since value(i) gives an empty string
    // past the end.
    for (int i = 0; i < FLanguageCodes.size(); ++i)
        cbLanguage->addItem(FLanguageCodes[i] + QStringLiteral(" - ") + names.value(i));
    // Some services know more languages than the program speaks: English is always there.
    if (!FLanguageCodes.contains(QStringLiteral("en"))) {
        // SetLanguage falls back to this entry, so it has to be in both the list and the box.
        FLanguageCodes.append(QStringLiteral("en"));
        cbLanguage->addItem(QStringLiteral("en - ") + _("English"));
    }
    QStringList orders;
    FillSearchOrderNames(orders);
    cbSearchOrder->addItems(orders);
    cbSearchOrder->setCurrentIndex(0);

    QFont cloudFont = FCloud->font();
    FCloud->SetBaseFont(cloudFont);
    FCloud->SetMaxFontSize(30);
    FScroll->setWidget(FCloud);
    // The scroll area must leave the cloud's size alone: RecalcTagCloudSize sets it.
    FScroll->setWidgetResizable(false);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScroll->viewport()->installEventFilter(this);
    FScroll->setMinimumHeight(160);

    chkIgnorePrivacy->setVisible(FDeveloper);
    chkIgnoreStatus->setVisible(FDeveloper);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(_("Search Text:"), this));
    top->addWidget(edtSearchText, 1);
    top->addWidget(btnSearch);
    auto* options = new QGridLayout;
    options->addWidget(cbSearchOrder, 0, 0);
    options->addWidget(cbLanguage, 0, 1);
    options->addWidget(chkOnlyMine, 1, 0);
    options->addWidget(chkAllTags, 1, 1);
    options->addWidget(chkAllWords, 2, 0);
    options->addWidget(btnDeselectTags, 2, 1);
    options->addWidget(chkIgnorePrivacy, 3, 0);
    options->addWidget(chkIgnoreStatus, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(FScroll, 1);

    connect(btnDeselectTags, &QPushButton::clicked, this, [this] { FCloud->DeSelectAll(); });
    connect(edtSearchText, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, [this] { Translate(); });
    // Comes after the connections, but FOwner is still null here, so a resulting Translate fetches
    // no tags.
    SetLanguage(QStringLiteral("en"));
}

TOXWSearchInfo TFrameOXWSearch::GetSearchInfo() const
{
    TOXWSearchInfo info;
    info.DatabaseId = chkOnlyMine->isChecked() ? FDatabaseId : EmptyGuoid;
    info.Limit = 50;
    info.LanguageCode = Language();
    info.AllWordsRequired = chkAllWords->isChecked();
    info.SearchText = edtSearchText->text();
    // The position in the box is the enum value; without a current entry (-1) the first order is
    // taken.
    info.SearchOrder = TOXWSearchOrder(std::max(0, cbSearchOrder->currentIndex()));
    info.AllTagsRequired = chkAllTags->isChecked();
    for (int i = 0; i < FCloud->GetItemsCount(); ++i)
        if (FCloud->GetItems(i).Selected)
            info.Tags->Add(std::int32_t(FCloud->GetItems(i).Data));
    // The switches are hidden outside developer mode, and their state is ignored there as well.
    info.IgnorePrivacy = FDeveloper && chkIgnorePrivacy->isChecked();
    info.IgnoreStatus = FDeveloper && chkIgnoreStatus->isChecked();
    return info;
}

void TFrameOXWSearch::SetLanguage(const QString& code)
{
    qsizetype index = FLanguageCodes.indexOf(code);
    if (index < 0)
        index = FLanguageCodes.indexOf(QStringLiteral("en"));
    // Choosing the entry that is already current emits no signal, so it fetches no tags.
    cbLanguage->setCurrentIndex(int(index));
}

QString TFrameOXWSearch::Language() const
{
    const int index = cbLanguage->currentIndex();
    return index < 0 ? QStringLiteral("en") : FLanguageCodes.value(index, QStringLiteral("en"));
}

void TFrameOXWSearch::SetTags(const TOXWTags& tags)
{
    // The selection goes with the old items; the new ones start unselected.
    FCloud->ClearItems();
    for (const TOXWTag& tag : tags)
        FCloud->AddItem(tag.Text, QString(), tag.Count, tag.Id);
    RecalcTagCloudSize();
}

void TFrameOXWSearch::Translate()
{
    // clear() loses the current position, so it is kept and restored by number, whatever the new
    // names are.
    const int order = cbSearchOrder->currentIndex();
    QStringList orders;
    FillSearchOrderNames(orders);
    cbSearchOrder->clear();
    cbSearchOrder->addItems(orders);
    cbSearchOrder->setCurrentIndex(std::max(0, order));
    if (FOwner)
        FOwner->FrameUpdate();
}

// Fits the cloud to the viewport's width and makes it at least as high as the viewport. In a
// viewport of 400 x 160, words needing 230 give 400 x 230 and a scroll bar, words needing 90 give
// 400 x 160.
void TFrameOXWSearch::RecalcTagCloudSize()
{
    const int width = FScroll->viewport()->width();
    // CalcHeight measures at the current width, so the new width has to be set first.
    FCloud->resize(width, std::max(FCloud->height(), 1));
    FCloud->resize(width, std::max(FCloud->CalcHeight(), FScroll->viewport()->height()));
    FCloud->Invalidate();
}

bool TFrameOXWSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FScroll->viewport() && event->type() == QEvent::Resize)
        RecalcTagCloudSize();
    // The event is only observed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
