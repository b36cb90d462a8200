/*
 * Steps through the semio catalogue and edits one translation at a time, in a project held by
 * FEditor; the window adds the present index and the widgets. SetCurrentIndex is the centre: it
 * stores the text of the item being left and then shows the new one, and the buttons, the index
 * field and the loops over untranslated items all pass through it. Typed text reaches the project
 * only through StoreEdit, so methods that read or save the project call it first. Methods that
 * change the project underneath set FCurrentIndex to -1 before showing an item again, so that the
 * old text is not stored over the new. Questions, file choices and machine translation go through
 * replaceable function members.
 */
#include "source/symbols/ui/UfrmTranslateSemionames.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/UTranslationLogic.h"
#include "source/symbols/UTranslator.h"
#include "source/symbols/ui/UfrmSendTranslation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {

// Side in pixels of both the preview label and the square the picture is loaded into, so the
// pixmap fits the label without scaling.
constexpr int PictureSize = 200;

// Gives an empty string on cancel, which the callers take as no choice. Saving may name a new
// file, opening asks for an existing one. The default suffix turns a typed "french" into
// "french.txt".
QString ChooseProjectFile(QWidget* parent, const QString& caption, bool save)
{
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(_("Translation Text (*.txt)"));
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The results 1 and 2 stand for the two ways to start. Cancel uses 0, the value of
// QDialog::Rejected, so Escape and closing the dialog end in the same default branch.
TTranslationStart AskTranslationStart(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmTranslateSemionamesStart"));
    dialog.setWindowTitle(_("Translate Semionames"));
    auto* btnNew = MakeButton(&dialog, _("Start New Translation Project"), "btnNew");
    auto* btnLoad = MakeButton(&dialog, _("Load Translation Project"), "btnLoad");
    auto* btnCancel = MakeButton(&dialog, _("Cancel"), "btnCancel");
    QObject::connect(btnNew, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(btnLoad, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
    QObject::connect(btnCancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(btnNew);
    layout->addWidget(btnLoad);
    layout->addWidget(btnCancel);
    ApplyBiDiMode(dialog);
    FitButtonFonts(dialog);
    switch (ExecDialog(dialog)) {
    case 1:
        return TTranslationStart::NewProject;
    case 2:
        return TTranslationStart::LoadProject;
    default:
        return TTranslationStart::Cancel;
    }
}

// Only builds the window and gives the function members their defaults. The project is started by
// the first showing, so a caller can still replace those members and set the file paths after
// construction. The language codes, the entries of the reference combo and the names offered by
// ChooseLanguage share one order.
TfrmTranslateSemionames::TfrmTranslateSemionames(TTranslationEditorContext context,
    const QStringList& languages, bool developer, QWidget* parent)
    : QDialog(parent)
    , FEditor(std::move(context))
    , FLanguageCodes(languages)
    , cmbReference(new QComboBox(this))
    , Image1(new QLabel(this))
    , lblErrorPreviewImage(new QLabel(this))
    , lblSemioname(new QLabel(this))
    , edtReference(new QLineEdit(this))
    , edtTranslation(new QLineEdit(this))
    , edtIndex(new QLineEdit(this))
    , btnFirst(MakeButton(this, QStringLiteral("|<<"), "btnFirst"))
    , btnPrevious(MakeButton(this, QStringLiteral("<<"), "btnPrevious"))
    , btnNext(MakeButton(this, QStringLiteral(">>"), "btnNext"))
    , btnLast(MakeButton(this, QStringLiteral(">>|"), "btnLast"))
    , lblTotal(new QLabel(this))
    , lblTotalTranslated(new QLabel(this))
    , Label3(new QLabel(this))
    , lbSymbolSets(new QListWidget(this))
    , chkFilenameIsDutch(new QCheckBox(_("Filename is Dutch"), this))
    , chkUseNewTranslation(
          new QCheckBox(_("Use new translation instead of current po translation"), this))
    , rgCleanup(new QButtonGroup(this))
    , btnCreatePoFile(MakeButton(this, _("Create Po File"), "btnCreatePoFile"))
{
    setObjectName(QStringLiteral("frmTranslateSemionames"));
    setWindowTitle(_("Translate Semionames"));
    ChooseStart = [this] { return AskTranslationStart(this); };
    // Finds the code by position, as the names are listed in the order of FLanguageCodes: the
    // third name belongs to the third code. Empty on cancel or for a text that is not in the list,
    // which StartProject treats as no language.
    ChooseLanguage = [this] {
        QStringList names;
        for (const QString& code : std::as_const(FLanguageCodes))
            names << LanguageName(code);
        QString chosen;
        if (ShowListBoxDlg(_("Start Translation Project"), _("Select language you want to create"),
                QString(), mdOKCancel, stSingle, names, QStringLiteral("LanguageSelection"), chosen)
                != mrOk
            || names.indexOf(chosen) < 0)
            return QString();
        return FLanguageCodes.at(names.indexOf(chosen));
    };
    ChooseSaveFile
        = [this](const QString& caption) { return ChooseProjectFile(this, caption, true); };
    ChooseOpenFile
        = [this](const QString& caption) { return ChooseProjectFile(this, caption, false); };
    Message = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    Ask = [](const QString& question) { return AskYesNo(question); };
    // On success result holds the translation. On failure the callers show the same string as the
    // error text, so an implementation put in its place should fill it in both cases.
    MachineTranslate = [](bool microsoft, const QString& text, const QString& from,
                           const QString& to, QString& result) {
        return microsoft ? TranslateTextMicrosoft(text, from, to, result)
                         : TranslateTextMyMemory(text, from, to, result);
    };
    // Gives the text as typed; CreateTranslationSchedule checks it, and the empty string of a
    // cancelled dialog fails there as not being a number.
    AskBatchSize = [this] {
        QInputDialog dialog(this);
        dialog.setWindowTitle(_("Create Translation Batch"));
        dialog.setLabelText(_("Number of semios for each batch"));
        dialog.setTextValue(QStringLiteral("500"));
        return ExecDialog(dialog) == QDialog::Accepted ? dialog.textValue() : QString();
    };
    LocaleDir = GetLocaleDirectory();

    cmbReference->setObjectName(QStringLiteral("cmbReference"));
    for (const QString& code : std::as_const(FLanguageCodes))
        cmbReference->addItem(LanguageName(code), code);
    // English is the preferred reference; without it the index is -1 and the first language is
    // taken.
    const int english = FLanguageCodes.lastIndexOf(QStringLiteral("en"));
    cmbReference->setCurrentIndex(english >= 0 ? english : 0);
    // The signal is connected only below, so the first choice has to be passed on by hand.
    FEditor.SetReferenceLanguage(cmbReference->currentData().toString());
    connect(cmbReference, &QComboBox::currentIndexChanged, this, [this] {
        FEditor.SetReferenceLanguage(cmbReference->currentData().toString());
        // Shows the same item again to renew the reference text; the typed translation is stored
        // on the way.
        SetCurrentIndex(FCurrentIndex);
    });

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(PictureSize, PictureSize);
    Image1->setAlignment(Qt::AlignCenter);
    lblErrorPreviewImage->setObjectName(QStringLiteral("lblErrorPreviewImage"));
    lblErrorPreviewImage->setWordWrap(true);
    lblErrorPreviewImage->hide();
    lblSemioname->setObjectName(QStringLiteral("lblSemioname"));
    edtReference->setObjectName(QStringLiteral("edtReference"));
    edtReference->setReadOnly(true);
    edtTranslation->setObjectName(QStringLiteral("edtTranslation"));
    edtIndex->setObjectName(QStringLiteral("edtIndex"));
    // textEdited comes from typing only, not from setText, so the number written by
    // SetCurrentIndex does not come back here. Text that is not a number is ignored, and a number
    // outside the catalogue leaves the shown item as it is.
    connect(edtIndex, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int index = text.trimmed().toInt(&ok);
        if (ok && !FInSetCurrentIndex) {
            SetCurrentIndex(index);
            // SetCurrentIndex moves the focus to the translation. Without taking it back only one
            // digit could be typed: entering 120 passes through the items 1, 12 and 120.
            edtIndex->setFocus();
        }
    });

    TSymbolSetList sets;
    FillSymbolSetList(sets, false, false, false);
    for (const TSymbolSetListEntry& entry : sets) {
        auto* item = new QListWidgetItem(entry.Name, lbSymbolSets);
        // The number serves as a bit of the mask that SelectedSets builds and SetSelectedSets
        // reads.
        item->setData(Qt::UserRole, entry.Number);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lbSymbolSets->setObjectName(QStringLiteral("lbSymbolSets"));

    auto* radios = new QGroupBox(_("Cleanup on save"), this);
    auto* radioLayout = new QVBoxLayout(radios);
    const QString cleanups[]
        = { _("Do nothing"), _("Add po translations"), _("Remove po translations") };
    // The position becomes the button id, which Cleanup casts to TCleanupOnSave, so the order of
    // the texts has to follow the values of that enum.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(cleanups[i], radios);
        rgCleanup->addButton(radio, i);
        radioLayout->addWidget(radio);
    }
    // Possible only after the loop, since SetCleanup looks up the button by its id.
    SetCleanup(cosRemovePoTranslations);

    auto* btnNextUntranslated = MakeButton(this, _("Next Untranslated"), "btnNextUntranslated");
    auto* btnNextTranslated = MakeButton(this, _("Next Translated"), "btnNextTranslated");
    auto* btnMyMemory = MakeButton(this, _("MyMemory Translate Reference"), "btnMyMemory");
    auto* btnBing = MakeButton(this, _("Bing Translate Reference"), "btnBing");
    auto* btnReload = MakeButton(this, _("Reload"), "btnReload");
    auto* btnSave = MakeButton(this, _("Save"), "btnSave");
    auto* btnSend = MakeButton(this, _("Send"), "btnSend");
    auto* btnClose = MakeButton(this, _("Close"), "btnClose");
    auto* btnBingDutch = MakeButton(this, _("Bing Translate Dutch Semioname"), "btnBingDutch");
    auto* btnMerge = MakeButton(this, _("Merge"), "btnMerge");
    auto* btnLookup = MakeButton(this, _("Lookup Translations"), "btnLookup");
    auto* btnArasaac = MakeButton(this, _("Get Arasaac file"), "btnArasaac");
    auto* btnSign = MakeButton(this, _("Arasaac Sign Language file"), "btnSign");
    // The doubled ampersand shows as a single one; a lone "&" would mark a shortcut letter.
    auto* btnArasaacBW = MakeButton(this, _("Arasaac B&&W file"), "btnArasaacBW");
    auto* btnBingAll = MakeButton(this, _("Bing Translate All"), "btnBingAll");
    auto* btnSchedule = MakeButton(this, _("Create Translation Schedule"), "btnSchedule");
    auto* btnDump = MakeButton(this, _("Create MyMemory dump"), "btnDump");
    connect(btnFirst, &QPushButton::clicked, this, [this] { First(); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { Previous(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnLast, &QPushButton::clicked, this, [this] { Last(); });
    connect(btnNextUntranslated, &QPushButton::clicked, this, [this] { NextUntranslated(); });
    connect(btnNextTranslated, &QPushButton::clicked, this, [this] { NextTranslated(); });
    connect(btnMyMemory, &QPushButton::clicked, this, [this] { TranslateReference(false); });
    connect(btnBing, &QPushButton::clicked, this, [this] { TranslateReference(true); });
    connect(btnReload, &QPushButton::clicked, this, [this] { Reload(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { Send(); });
    // Connected to close and not to reject, so that closeEvent gets to ask about saving.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnBingDutch, &QPushButton::clicked, this, [this] { TranslateDutchFileName(); });
    connect(btnMerge, &QPushButton::clicked, this, [this] { Merge(); });
    connect(btnLookup, &QPushButton::clicked, this, [this] { LookupTranslations(); });
    // The three word list buttons differ only in the pattern, that is the folder and extension of
    // the pictures concerned.
    connect(btnArasaac, &QPushButton::clicked, this,
        [this] { ApplyWordList(QStringLiteral("ARASAAC Symbol Set\\%d.png")); });
    connect(btnSign, &QPushButton::clicked, this,
        [this] { ApplyWordList(QStringLiteral("Sign Language Spanish\\%d.jpg")); });
    connect(btnArasaacBW, &QPushButton::clicked, this,
        [this] { ApplyWordList(QStringLiteral("Arasaac Symbol Set BW\\%d.png")); });
    connect(btnCreatePoFile, &QPushButton::clicked, this, [this] { CreatePoFile(); });
    connect(btnBingAll, &QPushButton::clicked, this, [this] { TranslateAll(); });
    connect(btnSchedule, &QPushButton::clicked, this, [this] { CreateTranslationSchedule(); });
    connect(btnDump, &QPushButton::clicked, this, [this] { CreateMyMemoryDump(); });

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(btnFirst);
    navigation->addWidget(btnPrevious);
    navigation->addWidget(edtIndex);
    navigation->addWidget(btnNext);
    navigation->addWidget(btnLast);
    auto* main = new QGridLayout;
    main->addWidget(new QLabel(_("Reference Language"), this), 0, 0);
    main->addWidget(cmbReference, 0, 1);
    main->addWidget(Image1, 1, 0, 1, 2, Qt::AlignCenter);
    main->addWidget(lblErrorPreviewImage, 2, 0, 1, 2);
    main->addWidget(lblSemioname, 3, 0, 1, 2);
    main->addWidget(new QLabel(_("Reference"), this), 4, 0);
    main->addWidget(edtReference, 4, 1);
    main->addWidget(new QLabel(_("Translation"), this), 5, 0);
    main->addWidget(edtTranslation, 5, 1);
    main->addLayout(navigation, 6, 0, 1, 2);
    auto* nextButtons = new QHBoxLayout;
    nextButtons->addWidget(btnNextUntranslated);
    nextButtons->addWidget(btnNextTranslated);
    main->addLayout(nextButtons, 7, 0, 1, 2);
    auto* machine = new QHBoxLayout;
    machine->addWidget(btnMyMemory);
    machine->addWidget(btnBing);
    main->addLayout(machine, 8, 0, 1, 2);
    main->addWidget(lblTotal, 9, 0, 1, 2);
    main->addWidget(lblTotalTranslated, 10, 0, 1, 2);
    main->addWidget(Label3, 11, 0, 1, 2);
    main->addWidget(lbSymbolSets, 12, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReload);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSend);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    main->addLayout(buttons, 13, 0, 1, 2);
    auto* developerMain = new QHBoxLayout;
    developerMain->addWidget(btnBingDutch);
    developerMain->addWidget(btnMerge);
    developerMain->addWidget(btnLookup);
    main->addLayout(developerMain, 14, 0, 1, 2);

    // Adding the widgets to the layout of this panel makes them its children, so hiding the panel
    // hides them all. The three developer buttons in the main column have to be hidden one by one.
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("pnlDeveloper"));
    auto* toolLayout = new QVBoxLayout(tools);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { chkFilenameIsDutch, btnArasaac, btnSign, btnArasaacBW,
            btnCreatePoFile, chkUseNewTranslation, radios, btnBingAll, btnSchedule, btnDump })
        toolLayout->addWidget(widget);
    toolLayout->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addWidget(tools);
    // Without the switch develop the maker's tools are left out of view.
    for (QWidget* widget :
        std::initializer_list<QWidget*> { tools, btnBingDutch, btnMerge, btnLookup })
        widget->setVisible(developer);

    // Comes last, when all the buttons exist.
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

// Goes from the code to a name and then looks that name up in the text domain "languages", so the
// lists show it in the program's language.
QString TfrmTranslateSemionames::LanguageName(const QString& code) const
{
    return DGettext("languages", LanguageCodeToName(code));
}

TCleanupOnSave TfrmTranslateSemionames::Cleanup() const
{
    // checkedId is -1 while no radio button is checked; that is raised to 0, the id of "Do
    // nothing".
    return TCleanupOnSave(std::max(0, rgCleanup->checkedId()));
}

// Takes only values that have a radio button, the ids 0 to 2; for another one the group has no
// button to check.
void TfrmTranslateSemionames::SetCleanup(TCleanupOnSave cleanup)
{
    rgCleanup->button(int(cleanup))->setChecked(true);
}

// Joins the numbers of the ticked entries into one mask: ticked entries with the numbers 1 and 4
// give 5, no tick gives 0.
std::int32_t TfrmTranslateSemionames::SelectedSets() const
{
    std::int32_t mask = 0;
    for (int i = 0; i < lbSymbolSets->count(); ++i)
        if (lbSymbolSets->item(i)->checkState() == Qt::Checked)
            mask |= lbSymbolSets->item(i)->data(Qt::UserRole).toInt();
    return mask;
}

// Ticks the entries whose number shares a bit with value and unticks the others: 5 ticks the
// entries 1 and 4 and unticks 2. A bit without an entry is dropped, so SelectedSets can give back
// less than was set.
void TfrmTranslateSemionames::SetSelectedSets(std::int32_t value)
{
    for (int i = 0; i < lbSymbolSets->count(); ++i)
        lbSymbolSets->item(i)->setCheckState(
            (lbSymbolSets->item(i)->data(Qt::UserRole).toInt() & value) > 0 ? Qt::Checked
                                                                            : Qt::Unchecked);
}

void TfrmTranslateSemionames::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FStarted)
        return;
    // Set before the project is started, because the dialogs of StartProject run their own event
    // loop and a show event arriving meanwhile would start a second project.
    FStarted = true;
    // Queued because the window is still being shown; it closes once control is back in the event
    // loop. While no target language is known, closeEvent asks nothing.
    if (!StartProject())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// False tells showEvent to close the window: the catalogue is empty, the user cancelled, the file
// could not be loaded or there is no target language. A cancelled language or file choice only
// leaves the switch and is judged by the language check after it.
bool TfrmTranslateSemionames::StartProject()
{
    if (FEditor.Count() == 0)
        return false;
    switch (ChooseStart ? ChooseStart() : TTranslationStart::Cancel) {
    case TTranslationStart::Cancel:
        return false;
    case TTranslationStart::NewProject: {
        const QString code = ChooseLanguage ? ChooseLanguage() : QString();
        if (code.isEmpty())
            break;
        const QString file
            = ChooseSaveFile ? ChooseSaveFile(_("Start Translation Project")) : QString();
        if (!file.isEmpty())
            FEditor.NewProject(file, code);
        break;
    }
    case TTranslationStart::LoadProject: {
        const QString file
            = ChooseOpenFile ? ChooseOpenFile(_("Load Translation Project")) : QString();
        if (file.isEmpty())
            break;
        if (!FEditor.LoadTranslation(file)) {
            Message(_("File not found."));
            return false;
        }
        break;
    }
    }
    // One check for several ways to get here without a language: no language chosen, no file
    // chosen, or a project file that names none.
    if (FEditor.TargetLanguage().isEmpty()) {
        Message(_("No language selected, or selected file did not contain language"));
        return false;
    }
    UpdateCaption();
    // Looks at the folder CreatePoFile will write to, which depends on the target language and so
    // is known only now.
    btnCreatePoFile->setEnabled(CanWriteToFolder(
        QFileInfo(GetPoFileName(LocaleDir, FEditor.TargetLanguage())).absolutePath()));
    // With -1 StoreEdit does nothing, so what stands in the translation field is not stored into
    // the project just opened.
    FCurrentIndex = -1;
    SetCurrentIndex(0);
    return true;
}

void TfrmTranslateSemionames::UpdateCaption()
{
    setWindowTitle(Delphi::Format(
        _("Translate Semionames %s"), { LanguageCodeToName(FEditor.TargetLanguage()) }));
}

// Brings the typed text into the project; until then it exists in the field only. A read-only
// field is skipped, so a text that is merely shown does not become a translation of the project.
// This is why the translating methods make the field writable before they set a result.
void TfrmTranslateSemionames::StoreEdit()
{
    if (FCurrentIndex >= 0 && !edtTranslation->isReadOnly())
        FEditor.StoreTranslation(FCurrentIndex, edtTranslation->text());
}

// Ends with either the picture or the error label visible, never both. The index has to lie within
// the catalogue; SetCurrentIndex checks that before the call.
void TfrmTranslateSemionames::ShowPicture(int index)
{
    const QString file = FEditor.Semios()[index].FullFileName();
    Image1->clear();
    lblErrorPreviewImage->hide();
    if (!QFileInfo::exists(file)) {
        Image1->hide();
        lblErrorPreviewImage->setText(Delphi::Format(
            _("File %s not found. Please use the update function to check if all images are "
              "available on this system."),
            { file }));
        lblErrorPreviewImage->show();
        return;
    }
    // The file exists here, so an empty result means it could not be read, and the message advises
    // to delete it and fetch it again.
    const auto bitmap = LoadImageFileToSquareBitmap32(file, PictureSize, false);
    if (!bitmap) {
        Image1->hide();
        lblErrorPreviewImage->setText(
            Delphi::Format(_("File %s could not be loaded. The file might be corrupted, delete it "
                             "and use the update function to get it again."),
                { file })
            + u'\r' + Delphi::Format(_("Error Message: %s"), { _("The picture cannot be read.") }));
        lblErrorPreviewImage->show();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(bitmap->Image()));
    // Needed since an earlier item without a picture may have hidden the label.
    Image1->show();
}

// Leaves one item and shows another. A value outside the catalogue still stores the typed text but
// keeps the present item; -1 while no item is shown just hides the picture area. Calling it with
// the present index stores the text and reads it back, which serves as a refresh.
void TfrmTranslateSemionames::SetCurrentIndex(int value)
{
    FInSetCurrentIndex = true;
    // Resets the flag on every way out, also when storing or loading throws.
    const auto done = qScopeGuard([this] { FInSetCurrentIndex = false; });
    // Has to come before FCurrentIndex changes, since the text is stored under that index; later
    // it would land on the new item.
    StoreEdit();
    if (value >= 0 && value < FEditor.Count()) {
        FCurrentIndex = value;
        // The totals are read after storing, so the text just left is already counted.
        Label3->setText(Delphi::Format(_("Total Semios that are translated in po file: %d"),
            { FEditor.TranslatedAlreadyInPoFile() }));
        lblTotalTranslated->setText(Delphi::Format(
            _("Total Semios translated in this project: %d"), { FEditor.TranslatedInProject() }));
        lblTotal->setText(Delphi::Format(
            _("Total Semios that needs translation in po file: %d"), { FEditor.Translatable() }));
        // With 10 semios index 0 disables the two buttons to the left, index 9 the two to the
        // right, and the others leave all four enabled.
        btnFirst->setEnabled(value > 0);
        btnPrevious->setEnabled(value > 0);
        btnNext->setEnabled(value < FEditor.Count() - 1);
        btnLast->setEnabled(value < FEditor.Count() - 1);
        lblSemioname->setText(FEditor.FileNameOf(value));
        edtReference->setText(FEditor.ReferenceOf(value));
        const TShownTranslation shown = FEditor.TranslationOf(value);
        edtTranslation->setText(shown.Text);
        // Set for each item, because StoreEdit decides by this state whether the text is stored
        // when the item is left.
        edtTranslation->setReadOnly(shown.ReadOnly);
        edtTranslation->setBackgroundRole(shown.ReadOnly ? QPalette::Button : QPalette::Base);
        edtIndex->setText(QString::number(value));
        ShowPicture(value);
        edtTranslation->setFocus();
    } else if (value == -1 && FCurrentIndex < 0) {
        Image1->hide();
        lblErrorPreviewImage->hide();
    }
}

void TfrmTranslateSemionames::First()
{
    SetCurrentIndex(0);
}

void TfrmTranslateSemionames::Previous()
{
    // Also does nothing while no item is shown, as the index is then -1.
    if (FCurrentIndex > 0)
        SetCurrentIndex(FCurrentIndex - 1);
}

// At the last item a message appears and nothing moves, so the typed text stays in the field until
// a later step stores it.
void TfrmTranslateSemionames::Next()
{
    if (FCurrentIndex + 1 < FEditor.Count())
        SetCurrentIndex(FCurrentIndex + 1);
    else
        Message(_("Reached last translatable semio"));
}

void TfrmTranslateSemionames::Last()
{
    SetCurrentIndex(FEditor.LastCatalogueIndex());
}

// The text is stored first, so the search sees the present state of the project. The ticked symbol
// sets go along as a mask. A negative answer means there is no further item; the index then stays
// the same, which LookupTranslations and TranslateAll take as their sign to stop.
void TfrmTranslateSemionames::NextUntranslated()
{
    StoreEdit();
    const int next = FEditor.NextUntranslated(FCurrentIndex, SelectedSets());
    if (next >= 0)
        SetCurrentIndex(next);
}

// The counterpart of NextUntranslated, with the same storing first and the same standing still
// when nothing is found.
void TfrmTranslateSemionames::NextTranslated()
{
    StoreEdit();
    const int next = FEditor.NextTranslated(FCurrentIndex, SelectedSets());
    if (next >= 0)
        SetCurrentIndex(next);
}

// Puts the translation into the field only; it reaches the project with the next StoreEdit. A
// failure is thrown with the text of the service and leaves the field unchanged.
void TfrmTranslateSemionames::TranslateReference(bool microsoft)
{
    if (FCurrentIndex < 0 || !MachineTranslate)
        return;
    const auto wait = CreateWaitCursor();
    // The services get two-letter codes: "pt_BR" becomes "pt". The reference language is cut in
    // the same way.
    const QString to = FEditor.TargetLanguage().left(2);
    QString text = edtReference->text();
    QString from = FEditor.ReferenceLanguage().left(2);
    // Without a reference text the file name serves as the source and is taken as Dutch: a file
    // "huis.png" is sent as "huis" from "nl".
    if (text.isEmpty()) {
        text = QFileInfo(StoredNameToPath(FEditor.FileNameOf(FCurrentIndex))).completeBaseName();
        from = QStringLiteral("nl");
    }
    QString result;
    if (!MachineTranslate(microsoft, text, from, to, result))
        throw Exception(result);
    // StoreEdit skips a read-only field, so without this the result would be lost on leaving the
    // item.
    edtTranslation->setReadOnly(false);
    edtTranslation->setText(result);
}

void TfrmTranslateSemionames::Reload()
{
    if (!Ask(_("Are you sure you want to reload the translation project?")))
        return;
    // Comes before loading, so that the text still in the field, which belongs to the state being
    // dropped, is not stored into the reloaded project.
    FCurrentIndex = -1;
    if (!FEditor.LoadTranslation(FEditor.FileName())) {
        Message(_("File not found."));
        return;
    }
    SetCurrentIndex(0);
}

// When writing fails with an Exception the user may choose another file, and the method calls
// itself with it. That repeats until a file is written, which gives true, or the choice is
// cancelled, which gives false.
bool TfrmTranslateSemionames::SaveTranslation(const QString& fileName)
{
    const auto wait = CreateWaitCursor();
    // Outside the try and before writing, so the file includes the text that is still being
    // edited.
    StoreEdit();
    try {
        FEditor.SaveTranslation(fileName, Cleanup());
        return true;
    } catch (const Exception&) {
        const QString other
            = ChooseSaveFile ? ChooseSaveFile(_("Save Translation Project")) : QString();
        if (other.isEmpty())
            return false;
        return SaveTranslation(other);
    }
}

void TfrmTranslateSemionames::Save()
{
    // No message on false, as the user has then just cancelled the file choice.
    if (SaveTranslation(FEditor.FileName()))
        Message(Delphi::Format(_("Saved to \"%s\""), { FEditor.FileName() }));
}

// Sends a copy of the project under a name made from the target language, such as
// "translation_fr.txt". When SendProject is set it takes over completely and gets that name.
// Otherwise MailTranslationFile asks the user and calls the lambda to write the copy only after
// Send was pressed.
void TfrmTranslateSemionames::Send()
{
    StoreEdit();
    const QString name
        = QStringLiteral("translation_") + FEditor.TargetLanguage() + QStringLiteral(".txt");
    if (SendProject) {
        SendProject(name);
        return;
    }
    (void)MailTranslationFile(this,
        SettingsInstance().GetAppDirTorvane(false) + QStringLiteral("Temp/"), name,
        [this](const QString& path) { FEditor.SaveCopy(path, Cleanup()); });
}

// Without a target language no project was started, so there is nothing to save and no question.
// The event is passed on in every case, so the window closes whatever the answer.
void TfrmTranslateSemionames::closeEvent(QCloseEvent* event)
{
    if (!FEditor.TargetLanguage().isEmpty() && Ask(_("Do you want to save changes?")))
        (void)SaveTranslation(FEditor.FileName());
    QDialog::closeEvent(event);
}

void TfrmTranslateSemionames::Merge()
{
    // Merging fills the untranslated parts, so a text typed just now has to be in the project
    // first to count as translated.
    StoreEdit();
    const QString file = ChooseOpenFile ? ChooseOpenFile(_("Merge")) : QString();
    if (file.isEmpty())
        return;
    const auto wait = CreateWaitCursor();
    if (!QFileInfo::exists(file)) {
        Message(_("File not found."));
        return;
    }
    if (!Ask(_("Are you sure you want to copy all translations of this selected file to "
               "untranslated parts in the current translation project?")))
        return;
    (void)FEditor.MergeTranslation(file);
    const int index = FCurrentIndex;
    // Shows the same item anew without storing: the field still holds the text from before the
    // merge, which would otherwise replace a merged translation.
    FCurrentIndex = -1;
    SetCurrentIndex(index);
}

// Goes from one untranslated item to the next and fills each from the project's lookup of its
// reference text. The text set in one round is stored by NextUntranslated in the following round;
// the last call, which finds no further item, still stores the last one.
void TfrmTranslateSemionames::LookupTranslations()
{
    if (edtReference->text().isEmpty())
        return;
    const auto wait = CreateWaitCursor();
    while (true) {
        // NextUntranslated returns nothing, so an unchanged index is the only sign that no item is
        // left.
        const int before = FCurrentIndex;
        NextUntranslated();
        if (FCurrentIndex == before)
            break;
        edtTranslation->setText(FEditor.LookupTranslation(edtReference->text()));
    }
}

// The same loop as in LookupTranslations, but with one request to Microsoft's service for each
// item. A failed request throws out of the loop; the items before it are already stored, as each
// was stored on moving to the next.
void TfrmTranslateSemionames::TranslateAll()
{
    while (true) {
        const int before = FCurrentIndex;
        NextUntranslated();
        if (FCurrentIndex == before)
            break;
        TranslateReference(true);
    }
}

// With the box ticked and a target language other than Dutch the file name is translated from
// Dutch; otherwise it is taken over as it is. For a target such as "nl_BE" the name is thus copied
// even with the box ticked. A failed translation shows a message here instead of throwing, and the
// field stays unchanged.
void TfrmTranslateSemionames::TranslateDutchFileName()
{
    if (FCurrentIndex < 0)
        return;
    const auto wait = CreateWaitCursor();
    const QString text = FEditor.FileNameText(FCurrentIndex);
    if (chkFilenameIsDutch->isChecked()
        && !FEditor.TargetLanguage().startsWith(QStringLiteral("nl"))) {
        QString result;
        if (MachineTranslate
            && MachineTranslate(
                true, text, QStringLiteral("nl"), FEditor.TargetLanguage().left(2), result)) {
            edtTranslation->setReadOnly(false);
            edtTranslation->setText(result);
        } else {
            Message(result);
        }
        return;
    }
    edtTranslation->setReadOnly(false);
    edtTranslation->setText(text);
}

void TfrmTranslateSemionames::ApplyWordList(const QString& pattern)
{
    StoreEdit();
    const int index = FCurrentIndex;
    // Made before the file is asked for, so the item is shown again on every way out, also after a
    // cancel or an exception. Going through -1 keeps the old field text from being stored over
    // what the word list brought in; the text typed before was stored at the start.
    const auto again = qScopeGuard([this, index] {
        FCurrentIndex = -1;
        SetCurrentIndex(index);
    });
    const QString file = ChooseOpenFile ? ChooseOpenFile(_("Open")) : QString();
    if (file.isEmpty())
        return;
    const auto wait = CreateWaitCursor();
    (void)FEditor.ApplyWordList(ReadTextFileLines(file), pattern);
}

// Writes the po file of the target language into the locale folder, the place StartProject tested
// when it enabled the button. A refused overwrite leaves the existing file as it was.
void TfrmTranslateSemionames::CreatePoFile()
{
    const auto wait = CreateWaitCursor();
    StoreEdit();
    // The content is complete before the old file is removed, so an exception while making it does
    // not cost the old file.
    const QStringList lines = FEditor.PoFileLines(chkUseNewTranslation->isChecked());
    const QString file = GetPoFileName(LocaleDir, FEditor.TargetLanguage());
    if (QFileInfo::exists(file)) {
        if (!Ask(Delphi::Format(_("Are you sure you want to overwrite \"%s\""), { file })))
            return;
        QFile::remove(file);
    }
    // A language without a po file so far may have no folder yet; mkpath also makes missing
    // parents and accepts a folder that exists.
    QDir().mkpath(QFileInfo(file).absolutePath());
    WritePoLines(file, lines);
}

// The batches come from the catalogue and the ticked symbol sets, not from the translations of the
// project.
void TfrmTranslateSemionames::CreateTranslationSchedule()
{
    const QString answer = AskBatchSize ? AskBatchSize() : QString();
    bool ok = false;
    const int size = answer.trimmed().toInt(&ok);
    // Catches a cancelled question as well as wrong input: "", "abc", "0" and "-5" all end here,
    // while " 250 " is trimmed and accepted.
    if (!ok || size <= 0)
        return;
    const auto wait = CreateWaitCursor();
    const QStringList lines
        = TTranslationLogic::CreateBatch(size, SelectedSets(), FEditor.Semios());
    WriteTextFileLines(BatchFile, lines, TTextEncoding::Utf8Bom);
}

void TfrmTranslateSemionames::CreateMyMemoryDump()
{
    const auto wait = CreateWaitCursor();
    const TTranslationEditorContext& context = FEditor.Context();
    // SetIds may be left unset in the context; the dump then gets an empty list of numbers.
    const std::vector<std::int32_t> numbers = context.SetIds
        ? context.SetIds(TTranslationDump::DumpedSets)
        : std::vector<std::int32_t>();
    TTranslationDump::MyMemory(DumpFile, FEditor.Semios(), numbers, context.CatalogueName, SiteUrl);
}

// Gathers what the editor needs from the program, runs the window modally and returns when it is
// closed. Without a catalogue, or with an empty one, nothing opens.
void ShowTranslateSemionamesWindow(QWidget* parent)
{
    TSemios* semios = GlobalSemios();
    if (!semios || semios->Count() == 0)
        return;
    TTranslationEditorContext context;
    context.Semios = semios;
    // Keeps one translator for each language. The map is held by a shared pointer because a
    // std::function may be copied, and all copies should use the same map.
    auto names = std::make_shared<std::map<QString, std::function<QString(const QString&)>>>();
    context.CatalogueName = [names](const QString& language, const QString& fileName) {
        // Looking up a new language inserts an empty function, which tests as false and is then
        // filled: the first call for "fr" makes the translator, later ones reuse it.
        auto& translate = (*names)[language];
        if (!translate)
            translate = SemioNameTranslator(language);
        return translate(fileName);
    };
    context.SetIds = [](std::int32_t mask) {
        std::vector<std::int32_t> ids;
        const IIntegerArrayRef numbers = TSymbolSets::Instance().CreateSelectedSetsIds(mask);
        // The test of numbers in the loop condition turns a null list into an empty result.
        for (int i = 0; numbers && i < numbers->GetCount(); ++i)
            ids.push_back(numbers->GetItem(i));
        return ids;
    };
    QString version;
    if (GetFileVersionString(QCoreApplication::applicationFilePath(), version))
        context.ProgramVersion = version;
    // The context is moved into the window, so it must be filled completely before this and not
    // used after it.
    TfrmTranslateSemionames form(std::move(context), GetInstalledLanguages("semionames"),
        SettingsInstance().IsDeveloper(), parent);
    // Both paths are set before the dialog runs, since the schedule and dump buttons write to
    // them.
    form.BatchFile
        = SettingsInstance().GetAppDirTorvane(false) + QStringLiteral("Temp/batches.txt");
    form.DumpFile
        = SettingsInstance().GetAppDirTorvane(false) + QStringLiteral("Temp/MyMemory.json");
    (void)ExecDialog(form);
    // Only after the window has closed, because SetIds works on this instance while it is open.
    TSymbolSets::ClearInstance();
}
