/*
 * Edits the program language, the ordered list of symbol languages and the checked search
 * languages. InitFrame collects the installed languages and must run before SettingsToForm, which
 * looks up the stored codes in those lists. The two lists of names share FNameLanguages and carry
 * the language code in each item, while the combo box relies on having the same order as
 * FLanguages. FormToSettings reads the row order and the check marks back and stores them as
 * comma-separated codes.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserLanguage.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/db/USettingsUser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Items show a translated name, so the code is kept beside it and saving does not depend on the
// display language.
constexpr int CodeRole = Qt::UserRole;

QString ItemCode(const QListWidgetItem* item)
{
    return item->data(CodeRole).toString();
}

} // namespace

TFrameSettingsUserLanguage::TFrameSettingsUserLanguage(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsUserLanguage"_s);
    auto* application = new QGroupBox(_("Application Language"), this);
    cmbLanguage = new QComboBox(application);
    cmbLanguage->setObjectName(u"cmbLanguage"_s);
    (new QVBoxLayout(application))->addWidget(cmbLanguage);

    auto* symbol = new QGroupBox(_("Symbol Language Priority"), this);
    auto* symbolNote = new QLabel(
        _("The symbol language on top of this list will be used first to get the symbol name.")
            + u'\n'
            + _("When no translation is found the next language will be used for that symbol."),
        symbol);
    symbolNote->setWordWrap(true);
    lstSymbolLanguages = new QListWidget(symbol);
    lstSymbolLanguages->setObjectName(u"lstSymbolLanguages"_s);
    btnTop = MakeMoveButton(symbol, u"btnTop"_s, u"OXPNG_GO_TOP"_s, Qt::UpArrow);
    btnUp = MakeMoveButton(symbol, u"btnUp"_s, u"OXPNG_GO_UP"_s, Qt::UpArrow);
    btnDown = MakeMoveButton(symbol, u"btnDown"_s, u"OXPNG_GO_DOWN"_s, Qt::DownArrow);
    btnBottom = MakeMoveButton(symbol, u"btnBottom"_s, u"OXPNG_GO_BOTTOM"_s, Qt::DownArrow);
    auto* moves = new QVBoxLayout;
    for (QToolButton* button : { btnTop, btnUp, btnDown, btnBottom })
        moves->addWidget(button);
    moves->addStretch();
    auto* symbolRow = new QHBoxLayout;
    symbolRow->addWidget(lstSymbolLanguages, 1);
    symbolRow->addLayout(moves);
    auto* symbolLayout = new QVBoxLayout(symbol);
    symbolLayout->addWidget(symbolNote);
    symbolLayout->addLayout(symbolRow);

    auto* search = new QGroupBox(_("Symbol Search Languages"), this);
    auto* searchNote = new QLabel(_("Check the languages that will be used when searching in the "
                                    "semiolist besides the used symbol name."),
        search);
    searchNote->setWordWrap(true);
    lstSearchLanguages = new QListWidget(search);
    lstSearchLanguages->setObjectName(u"lstSearchLanguages"_s);
    auto* searchLayout = new QVBoxLayout(search);
    searchLayout->addWidget(searchNote);
    searchLayout->addWidget(lstSearchLanguages);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(application);
    layout->addWidget(symbol);
    layout->addWidget(search);

    // Each button only works out a target row; MoveSymbolLanguage rejects the targets that do not
    // exist.
    connect(btnTop, &QToolButton::clicked, this, [this] { MoveSymbolLanguage(0); });
    connect(btnUp, &QToolButton::clicked, this,
        [this] { MoveSymbolLanguage(lstSymbolLanguages->currentRow() - 1); });
    connect(btnDown, &QToolButton::clicked, this,
        [this] { MoveSymbolLanguage(lstSymbolLanguages->currentRow() + 1); });
    connect(btnBottom, &QToolButton::clicked, this,
        [this] { MoveSymbolLanguage(lstSymbolLanguages->count() - 1); });
    connect(lstSymbolLanguages, &QListWidget::currentRowChanged, this, [this] { SetEnables(); });
    // The program's language becomes the first symbol language.
    connect(cmbLanguage, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // Works because InitFrame adds the combo entries in the order of FLanguages. activated
        // fires for user choices only, so loading the settings does not disturb the stored symbol
        // order.
        const QString code = FLanguages.at(index);
        for (int row = 0; row < lstSymbolLanguages->count(); ++row)
            if (ItemCode(lstSymbolLanguages->item(row)) == code) {
                // takeItem is evaluated first: it removes the item and hands over ownership, and
                // insertItem gives it back to the list. The loop must stop here because the rows
                // have shifted.
                lstSymbolLanguages->insertItem(0, lstSymbolLanguages->takeItem(row));
                lstSymbolLanguages->setCurrentRow(0);
                break;
            }
    });
}

void TFrameSettingsUserLanguage::InitFrame()
{
    FLanguages = GetInstalledLanguages("default");
    // Semio names come in more languages than the program's texts: every language with a name
    // catalogue, and English, in which the catalogue names every semio.
    FNameLanguages = FLanguages + GetInstalledLanguages("semionames");
    // English may already be in the list; removeDuplicates settles that. Program languages de, en
    // and name catalogues fr, de give de, en, fr after sorting.
    FNameLanguages.append(u"en"_s);
    FNameLanguages.removeDuplicates();
    FNameLanguages.sort(Qt::CaseSensitive);
    cmbLanguage->clear();
    lstSearchLanguages->clear();
    for (const QString& code : FLanguages)
        cmbLanguage->addItem(LanguageName(code), code);
    for (const QString& code : FNameLanguages) {
        auto* item = new QListWidgetItem(LanguageName(code), lstSearchLanguages);
        item->setData(CodeRole, code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Lists all the name languages in sorted order until SettingsToForm brings the stored
    // priority.
    FillSymbolLanguages(QString());
}

QString TFrameSettingsUserLanguage::LanguageName(const QString& code) const
{
    return DGettext("languages", LanguageCodeToName(code));
}

// Rebuilds the list with the stored codes first, in their order, and the remaining name languages
// after them. Unknown and repeated codes are dropped: "nl,xx,nl" with the languages de, en, nl
// gives nl, de, en. A language added later thus appears at the end without any change to the
// stored text.
void TFrameSettingsUserLanguage::FillSymbolLanguages(const QString& codes)
{
    lstSymbolLanguages->clear();
    QStringList order;
    for (const QString& code : codes.split(u',', Qt::SkipEmptyParts))
        if (FNameLanguages.contains(code) && !order.contains(code))
            order.append(code);
    for (const QString& code : FNameLanguages)
        if (!order.contains(code))
            order.append(code);
    for (const QString& code : order) {
        auto* item = new QListWidgetItem(LanguageName(code), lstSymbolLanguages);
        item->setData(CodeRole, code);
    }
    lstSymbolLanguages->setCurrentRow(order.isEmpty() ? -1 : 0);
}

void TFrameSettingsUserLanguage::SetEnables()
{
    // currentRow() is -1 when nothing is selected, which disables all four buttons. In a list of
    // three, row 2 allows only the upward moves.
    const int row = lstSymbolLanguages->currentRow();
    const int count = lstSymbolLanguages->count();
    btnTop->setEnabled(row > 0);
    btnUp->setEnabled(row > 0);
    btnDown->setEnabled(row >= 0 && row < count - 1);
    btnBottom->setEnabled(row >= 0 && row < count - 1);
}

void TFrameSettingsUserLanguage::MoveSymbolLanguage(int to)
{
    const int row = lstSymbolLanguages->currentRow();
    // The test on row is needed besides the one on the target: with nothing selected, "down" asks
    // for -1 + 1 = 0, which is a valid row.
    if (row < 0 || to < 0 || to >= lstSymbolLanguages->count() || to == row)
        return;
    // The target counts rows after the item was taken out. Moving B in A, B, C, D to 3 leaves A,
    // C, D, and inserting at 3 gives A, C, D, B.
    lstSymbolLanguages->insertItem(to, lstSymbolLanguages->takeItem(row));
    lstSymbolLanguages->setCurrentRow(to);
    // The row signal may fire while the move is half done, so the buttons are set once more for
    // the finished list.
    SetEnables();
}

void TFrameSettingsUserLanguage::SettingsToForm(TSettingsUser& settings)
{
    const QString language = settings.GetLanguage();
    int index = FLanguages.indexOf(language);
    // An exact match wins. Otherwise a five-character code falls back to its first two characters,
    // so de_AT selects de when only that is installed. If neither is found the first language is
    // selected, or none when the list is empty.
    if (index < 0 && language.size() == 5)
        index = FLanguages.indexOf(language.left(2));
    cmbLanguage->setCurrentIndex(index < 0 ? (FLanguages.isEmpty() ? -1 : 0) : index);
    FillSymbolLanguages(settings.GetSymbolLanguages());
    // A stored search code without a row in the list is not shown, and the next FormToSettings
    // drops it.
    const QStringList search = settings.GetSearchLanguages().split(u',', Qt::SkipEmptyParts);
    for (int row = 0; row < lstSearchLanguages->count(); ++row) {
        QListWidgetItem* item = lstSearchLanguages->item(row);
        item->setCheckState(search.contains(ItemCode(item)) ? Qt::Checked : Qt::Unchecked);
    }
    SetEnables();
}

void TFrameSettingsUserLanguage::FormToSettings(TSettingsUser& settings)
{
    const int index = cmbLanguage->currentIndex();
    // With no entry selected the stored language stays as it is.
    if (index >= 0)
        settings.SetLanguage(FLanguages.at(index));
    // Saves the complete order, including languages that the stored text did not name before.
    QStringList symbol;
    for (int row = 0; row < lstSymbolLanguages->count(); ++row)
        symbol.append(ItemCode(lstSymbolLanguages->item(row)));
    settings.SetSymbolLanguages(symbol.join(u','));
    QStringList search;
    for (int row = 0; row < lstSearchLanguages->count(); ++row)
        if (lstSearchLanguages->item(row)->checkState() == Qt::Checked)
            search.append(ItemCode(lstSearchLanguages->item(row)));
    settings.SetSearchLanguages(search.join(u','));
}
