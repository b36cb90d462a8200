/*
 * Lists the custom titles of the current language from FSemios.CustomTranslations and edits that
 * table directly. Opening the window first stores pending titles and then runs FillList, which
 * builds one tree row for each entry and keeps the file name in column 0 as its key. Deleting and
 * importing change the table and set CustomTranslationsChanged, the mark that it differs from what
 * was stored. Exporting and mailing both pass the table through PrepareTranslationFile before
 * writing it to a file.
 */
#include "source/symbols/ui/UfrmCustomTranslations.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/UMailSender.h"
#include "source/symbols/USemios.h"
#include "source/symbols/UTranslationProject.h"
#include "source/symbols/ui/UfrmSendTranslation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns an empty string after a cancel, which the import and export methods take as "do
// nothing". Opening requires an existing file, while saving accepts a new name and completes it,
// so "titles" becomes "titles.txt".
QString ChooseFile(QWidget* parent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(_("Translation Text (*.txt)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

// FNotYetTranslatedString is translated once, here. FillList compares it with the catalogue name
// of each row, so it has to be the same text that CustomTranslationRows puts into a row without a
// name.
TfrmCustomTranslations::TfrmCustomTranslations(TSemios& semios, QWidget* parent)
    : QDialog(parent)
    , FSemios(semios)
    , FNotYetTranslatedString(_("<not yet translated>"))
    , lblCustomTranslationsInfo(new QLabel(this))
    , lvTranslations(new QTreeWidget(this))
    , pmTranslations(new QMenu(this))
{
    setObjectName(QStringLiteral("frmCustomTranslations"));
    setWindowTitle(_("Custom Translations"));
    // The callbacks get the program's own behaviour here, so a caller replaces them after
    // construction and before the window is shown.
    CatalogueName = [](const QString& fileName) { return DGettext("semionames", fileName); };
    ChooseImportFile = [this] { return ChooseFile(this, QFileDialog::AcceptOpen); };
    ChooseExportFile = [this] { return ChooseFile(this, QFileDialog::AcceptSave); };
    // The two parts are simply joined, so the application folder has to end with a separator.
    AttachmentFolder = SettingsInstance().GetAppDirTorvane(false) + QStringLiteral("Temp/");

    lblCustomTranslationsInfo->setObjectName(QStringLiteral("lblCustomTranslationsInfo"));
    lvTranslations->setObjectName(QStringLiteral("lvTranslations"));
    lvTranslations->setRootIsDecorated(false);
    lvTranslations->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvTranslations->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTranslations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The second column is headed by the name of the current language. The headers are set once,
    // while the info label gets the language name again at each FillList.
    lvTranslations->setHeaderLabels({ _("Semio Filename"),
        DGettext("languages", LanguageCodeToName(GetCurrentLanguage())), _("Translation") });
    for (int column = 0; column < 3; ++column)
        lvTranslations->header()->resizeSection(column, 250);
    lvTranslations->setContextMenuPolicy(Qt::CustomContextMenu);
    QAction* deleteAction = pmTranslations->addAction(_("Delete"));
    deleteAction->setObjectName(QStringLiteral("mniDelete"));
    connect(deleteAction, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(lvTranslations, &QWidget::customContextMenuRequested, this,
        [this, deleteAction](const QPoint& at) {
            // Whether Delete is possible is decided when the menu opens, so the selection needs no
            // handler of its own.
            deleteAction->setEnabled(!lvTranslations->selectedItems().isEmpty());
            pmTranslations->popup(lvTranslations->viewport()->mapToGlobal(at));
        });

    auto* btnImport = new QPushButton(_("Import Translations"), this);
    auto* btnExport = new QPushButton(_("Export Translations"), this);
    auto* btnSend = new QPushButton(_("Send Translations"), this);
    btnSend->setToolTip(_("Send the translations to the developer"));
    auto* btnClose = new QPushButton(_("Close"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportTranslations(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ExportTranslations(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { SendTranslations(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnImport);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnSend);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCustomTranslationsInfo);
    layout->addWidget(lvTranslations);
    layout->addLayout(buttons);
    if (QApplication::isRightToLeft())
        setLayoutDirection(Qt::RightToLeft);
    FitButtonFonts(*this);
}

// Looks up the name of the current language code and then translates that name through the
// "languages" domain.
QString TfrmCustomTranslations::LanguageName() const
{
    return DGettext("languages", LanguageCodeToName(GetCurrentLanguage()));
}

void TfrmCustomTranslations::showEvent(QShowEvent* event)
{
    // Comes before FillList, so that a title changed elsewhere but not yet stored is already in
    // the table when the rows are built. The callback is optional.
    if (StoreUnsavedCustomTranslations)
        StoreUnsavedCustomTranslations();
    FillList();
    QDialog::showEvent(event);
}

void TfrmCustomTranslations::FillList()
{
    // Repainting is off while the rows are replaced, and has to be switched on again below before
    // the method ends.
    lvTranslations->setUpdatesEnabled(false);
    lvTranslations->clear();
    bool changed = false;
    // Building the rows can alter the table itself, which is reported through changed. That has to
    // be passed on to CustomTranslationsChanged, or the alteration would not be marked for
    // storing.
    const auto rows = CustomTranslationRows(FSemios.CustomTranslations, CatalogueName, changed);
    if (changed)
        FSemios.CustomTranslationsChanged = true;
    for (const TCustomTranslationRow& row : rows) {
        auto* item
            = new QTreeWidgetItem(lvTranslations, { row.FileName, row.CatalogueName, row.Title });
        // The catalogue's name is grey; a missing one stands out in black.
        item->setForeground(
            1, row.CatalogueName == FNotYetTranslatedString ? QColor(Qt::black) : QColor(Qt::gray));
    }
    lvTranslations->setUpdatesEnabled(true);
    lblCustomTranslationsInfo->setText(Delphi::Format(
        _("There are %d custom translations for %s."), { int(rows.size()), LanguageName() }));
}

// Works on a copy of the selection, because deleting an item takes it out of the tree. The rows
// are flat, so deleting one leaves the other pointers in the list valid.
void TfrmCustomTranslations::DeleteSelected()
{
    const QList<QTreeWidgetItem*> selected = lvTranslations->selectedItems();
    for (QTreeWidgetItem* item : selected) {
        // Column 0 is the key of the table; it is copied before the item that holds it is deleted.
        const QString key = item->text(0);
        FSemios.CustomTranslations.SetValues(key, QString());
        FSemios.CustomTranslationsChanged = true;
        const int index = FSemios.IndexOfFileName(key);
        // A title can belong to a file name that FSemios does not know. Then only the table entry
        // and the row are dealt with, as there is no semio to refresh.
        if (index >= 0) {
            // Both resets come before the broadcast, so that whoever reacts to the change reads
            // the semio after its language data was reset.
            FSemios.ResetLanguage(index);
            FSemios.ResetSearchLanguage(index);
            FSemios.BroadcastSemioChange(FSemios[index].Id);
        }
        delete item;
    }
}

void TfrmCustomTranslations::ExportTranslations()
{
    const QString file = ChooseExportFile ? ChooseExportFile() : QString();
    if (file.isEmpty())
        return;
    // Works on the live table and not on a copy, giving it the file type and the current language
    // before it is saved.
    PrepareTranslationFile(FSemios.CustomTranslations, QString::fromLatin1(CustomTranslationType),
        GetCurrentLanguage());
    FSemios.CustomTranslations.SaveToFile(file);
}

void TfrmCustomTranslations::ImportTranslations()
{
    const QString file = ChooseImportFile ? ChooseImportFile() : QString();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The file is read into a table of its own before the question is asked, so answering no
    // leaves the custom translations as they were.
    const TFastKeyValuesSS imported = LoadTranslationFileFor(file, GetCurrentLanguage());
    if (!AskYesNo(_("Are you sure you want to add the translations in the selected file?")))
        return;
    // Both options are passed, so the merge is asked to take over new file names as well as titles
    // for file names already in the table.
    FSemios.CustomTranslations.Merge(imported, { moAdd, moUpdate });
    FSemios.CustomTranslationsChanged = true;
    // The merge works on the table alone; the tree and the count in the label follow only through
    // this rebuild.
    FillList();
}

// MailTranslationFile gets the folder, the file name and a callback that writes the attachment to
// the path it is given. For the language code "de" the name is "translation_de.txt". Its result is
// dropped, as nothing here depends on it.
void TfrmCustomTranslations::SendTranslations()
{
    (void)MailTranslationFile(this, AttachmentFolder,
        QStringLiteral("translation_") + GetCurrentLanguage() + QStringLiteral(".txt"),
        [this](const QString& attachment) {
            // Same preparation as for an export, so the mailed file has the form that
            // ImportTranslations reads.
            PrepareTranslationFile(FSemios.CustomTranslations,
                QString::fromLatin1(CustomTranslationType), GetCurrentLanguage());
            FSemios.CustomTranslations.SaveToFile(attachment);
        });
}
