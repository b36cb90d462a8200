/*
 * Opens creator windows for sheet pages and for the user's own semios, and supplies the file,
 * settings and category functions those windows call. All windows come from NewWindow, which
 * installs the command units in a fixed order. Pages get a window each, while semios share one
 * registered window that saves its content before taking the next. The functions that make a new
 * semio first add it to the global list and then load it through EditCustomSemio, so later steps
 * work on a filled window.
 */
#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/USemioCreatorBackgroundPanel.h"
#include "source/creator/ui/USemioCreatorChangeCommands.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/creator/ui/UfrmSemioPageInitialLayout.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioPage.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/ui/USemioCreatorAppearance.h"
#include "source/creator/ui/USemioCreatorCommandStates.h"
#include "source/creator/ui/USemioCreatorInspector.h"
#include "source/creator/ui/USemioCreatorObjectCommands.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UKeywordsDialogs.h"
#include "source/symbols/ui/UfrmManageCustomSemios.h"
#include "source/symbols/ui/USemioListCommands.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The chosen file with the extension when it has none. The dialog asked about replacing the
// name as typed; a file of the longer name is replaced only after asking too (No: nothing).
QString WithExtension(const QString& chosen, const QString& extension)
{
    // Any suffix counts, not just the expected one: with png, "house" becomes "house.png" while
    // "house.v2" stays as it is.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    const QString file = chosen + u'.' + extension;
    // Declining gives an empty name, which RunCreatorFileDialog passes on like a cancelled dialog.
    if (QFileInfo::exists(file)
        && !AskYesNo(Delphi::Format(_("%s already exists.\nDo you want to replace it?"),
            { QDir::toNativeSeparators(file) })))
        return {};
    return file;
}

} // namespace

QString RunCreatorFileDialog(TCreatorFileFolders& folders, const TCreatorFileDialog& request)
{
    QFileDialog dialog(request.Owner, request.Caption);
    dialog.setObjectName(request.Save ? u"SaveDialogCreator"_s : u"OpenDialogCreator"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(request.Filter);
    if (!request.Extension.isEmpty())
        dialog.setDefaultSuffix(request.Extension);
    // Folders are kept by kind, so requests with the same kind share a starting place; the
    // standard location is passed along for the first use.
    dialog.setDirectory(folders.InitialFolder(request.Kind, request.Standard));
    // Done after the folder is set, so that a bare name is taken in that folder. A proposal
    // "house" with the extension png is shown as "house.png".
    if (!request.Proposed.isEmpty())
        dialog.selectFile(request.Proposed
            + (request.Extension.isEmpty() ? QString() : u'.' + request.Extension));
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString file = dialog.selectedFiles().constFirst();
    if (request.Save && !request.Extension.isEmpty())
        file = WithExtension(file, request.Extension);
    if (file.isEmpty())
        return {};
    // Reached only with a final file name, so cancelling leaves the remembered folder alone.
    folders.Remember(request.Kind, file);
    return file;
}

namespace {

// Empty until InstallSemioCreator sets it. NewWindow then leaves a window without a host.
std::function<void(QWidget&)>& Host()
{
    static std::function<void(QWidget&)> host;
    return host;
}

// The type is set before LoadDefaults because the stored defaults differ between semio and page.
// The host comes last and so receives a window with all its commands. The window deletes itself on
// closing, so a returned reference must not be used beyond that.
TfrmSemioCreatorWorkSpace& NewWindow(TWorkspaceType type)
{
    auto* window = new TfrmSemioCreatorWorkSpace;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetWorkspaceType(type);
    window->SetDesignMode(dmEdit);
    window->LoadDefaults();
    (void)InstallCreatorEditing(*window);
    InstallCreatorInspector(*window);
    InstallCreatorAppearanceCommands(*window);
    InstallCreatorObjectCommands(*window);
    (void)InstallCreatorSemios(*window);
    (void)InstallCreatorChangeCommands(*window);
    (void)InstallCreatorBackgroundPanel(*window);
    // After every unit that adds commands: the enabling rules have the last word.
    InstallCreatorCommandStates(*window);
    if (Host())
        Host()(*window);
    return *window;
}

} // namespace

// Only registers functions; windows are made when one of them is called.
void InstallSemioCreator(std::function<void(QWidget& window)> host)
{
    Host() = std::move(host);
    SemioPageServices().CreateEditor = [](TSemioPage&) -> ISemioPageEditor* {
        TfrmSemioCreatorWorkSpace& window = NewWindow(wtSemioSheet);
        // A new page offers its initial layout once the window's idle work finds the request.
        window.OnInitialLayout = [target = &window] {
            if (ShowInitialLayout(*target))
                return;
            // Cancelled (Escape, the close box): no page is made.
            TSemioPage* page = target->SemioPage();
            if (!page)
                return;
            // Cleared before the page is dropped or the window closed, so the abandoned page goes
            // as an unmodified one.
            page->SetChanged(false);
            if (const auto& drop = SemioCreatorWindowServices().DropNewPage)
                drop(*page);
            else
                target->close();
        };
        return &window;
    };
    TCustomSemioCreatorServices& creator = CustomSemioCreatorServices();
    creator.OpenSemio = []() -> TCustomSemio* {
        TfrmSemioCreatorWorkSpace* window = SemioCreatorWindow();
        return window ? window->CustomSemio() : nullptr;
    };
    creator.SavePending = [] {
        if (TfrmSemioCreatorWorkSpace* window = SemioCreatorWindow())
            window->Save();
    };
    creator.NewCustomSemio = [](TCustomSemio* source) { (void)NewCustomSemio(source); };
    creator.EditCustomSemio = [](TCustomSemio& semio) { (void)EditCustomSemio(semio); };
    SemioListSheetServices().CreateNewCustomSemio = [](std::int32_t nr) {
        const TSemios* semios = GlobalSemios();
        if (!semios)
            return;
        if (const std::optional<TCustomSemioCopy> copy
            = CustomSemioCopyOf(*semios, KeyWordsInstance(), nr))
            (void)NewCustomSemioFromSemio(nr, copy->Name, copy->Categories);
    };
}

// Clears what InstallSemioCreator registered, including the host. Windows already open stay, and
// so do the functions set by InstallSemioCreatorDialogs.
void UninstallSemioCreator()
{
    Host() = {};
    SemioPageServices().CreateEditor = {};
    CustomSemioCreatorServices() = {};
    SemioListSheetServices().CreateNewCustomSemio = {};
}

// An existing window is saved first, because the caller is about to load something else into it.
TfrmSemioCreatorWorkSpace& CreateSemioCreatorWindow()
{
    if (TfrmSemioCreatorWorkSpace* window = SemioCreatorWindow()) {
        window->Save();
        return *window;
    }
    TfrmSemioCreatorWorkSpace& window = NewWindow(wtSemio);
    SetSemioCreatorWindow(&window);
    return window;
}

// Getting the window comes first, as it saves the semio edited before. The new one must be fully
// loaded before the window reads it, and the undo list starts last, so that the loaded drawing is
// its base state.
TfrmSemioCreatorWorkSpace& EditCustomSemio(TCustomSemio& semio)
{
    TfrmSemioCreatorWorkSpace& window = CreateSemioCreatorWindow();
    semio.CheckFullLoad();
    window.LoadFromCustomSemio(semio);
    window.show();
    window.Activate();
    window.StartSnapshot();
    return window;
}

namespace {

// An empty name keeps the one AddNew gave; the categories are set even when empty.
TCustomSemio& NewListEntry(const QString& name, const QString& categories)
{
    TCustomSemio& semio = CustomSemiosInstance().AddNew();
    if (!name.isEmpty())
        semio.SetSemioName(name);
    semio.SetSemioCategories(categories);
    return semio;
}

} // namespace

std::optional<TCustomSemioCopy> CustomSemioCopyOf(
    const TSemios& semios, const TKeyWords& keyWords, std::int32_t nr)
{
    const int index = semios.IndexOfId(nr);
    if (index < 0)
        return std::nullopt;
    const TSemio& semio = semios.GetSemio(index);
    // A semio whose picture file is gone cannot be copied and is treated like an unknown number.
    if (!QFileInfo::exists(semio.FullFileName()))
        return std::nullopt;
    QStringList categories;
    (void)keyWords.FindKeywordsWithValue(nr, &categories);
    // A title " House " gives "House - (Copy)", with the last part translated.
    return TCustomSemioCopy { semio.Title.trimmed() + u" - "_s + _("(Copy)"),
        TCustomSemio::CategoriesToString(categories) };
}

TfrmSemioCreatorWorkSpace& NewCustomSemio(TCustomSemio* source)
{
    TCustomSemio* semio = nullptr;
    if (source) {
        // Assign copies what is in memory, so the source has to be loaded in full first.
        source->CheckFullLoad();
        auto copy = std::make_unique<TCustomSemio>();
        copy->Assign(*source);
        copy->SetSemioName(source->SemioName() + u" - "_s + _("(Copy)"));
        // The copy must not pass for its source: it gets no version yet, the logged-in user as its
        // owner and an id of its own.
        copy->SetVersion(-1);
        copy->SetUSERID(GetLoggedinUser().ID());
        copy->SetID(TGuoidFactory::NewGuoidString());
        // The list takes over ownership; from here on the semio is used through the reference it
        // returns.
        semio = &CustomSemiosInstance().Add(std::move(copy));
    } else {
        semio = &CustomSemiosInstance().AddNew();
    }
    TfrmSemioCreatorWorkSpace& window = EditCustomSemio(*semio);
    // Marked only after loading, and the caption is set again after the mark.
    semio->SetChanged(true);
    window.SetCaption();
    return window;
}

TfrmSemioCreatorWorkSpace& NewCustomSemioFromSemio(
    std::int32_t nr, const QString& name, const QString& categories)
{
    TCustomSemio& semio = NewListEntry(name, categories);
    TfrmSemioCreatorWorkSpace& window = EditCustomSemio(semio);
    // The catalogue semio covers the whole workspace.
    (void)InstallCreatorSemios(window).PlaceSemioOverWorkspace(nr);
    window.SetCaption();
    return window;
}

// The picture becomes the content of the meta data layer. The snapshot follows the base state
// taken in EditCustomSemio, so inserting the picture is a step of its own.
TfrmSemioCreatorWorkSpace& NewCustomSemioFromBitmap(
    const TBitmap32& picture, const QString& name, const QString& categories)
{
    TCustomSemio& semio = NewListEntry(name, categories);
    TfrmSemioCreatorWorkSpace& window = EditCustomSemio(semio);
    TDrawObjectMetaData& meta = window.SemioPageHelper().GetDrawObjectMetaData();
    TBitmap32 background;
    background.Assign(picture);
    meta.SetPicture(std::move(background));
    meta.RePaint();
    window.TakeSnapshot();
    window.SetCaption();
    return window;
}

void InstallSemioCreatorDialogs()
{
    TSemioCreatorWindowServices& s = SemioCreatorWindowServices();
    s.ShowMessage = [](const QString& text) { ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    // The dialogs start where the user chose the last file of their kind, at first in the
    // pictures folder (pictures put into a drawing) or the documents folder (drawings, and the
    // semio pictures the user makes, which sit beside the user's other documents).
    auto folders = std::make_shared<TCreatorFileFolders>();
    s.ChoosePictureFile = [folders](QWidget* owner) {
        return RunCreatorFileDialog(*folders,
            { owner, u"pictures"_s, _("Open Picture"),
                _("Pictures") + u" (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.wmf *.emf)"_s, QString(),
                QString(), QStandardPaths::PicturesLocation, false });
    };
    const QString drawingFilter = _("Ordanix Image Files (*.oximage)");
    s.ChooseExportFile = [folders, drawingFilter](QWidget* owner, const QString& proposed) {
        return RunCreatorFileDialog(*folders,
            { owner, u"drawings"_s, _("Export..."), drawingFilter, u"oximage"_s, proposed,
                QStandardPaths::DocumentsLocation, true });
    };
    s.ChooseImportFile = [folders, drawingFilter](QWidget* owner) {
        return RunCreatorFileDialog(*folders,
            { owner, u"drawings"_s, _("Import..."), drawingFilter, u"oximage"_s, QString(),
                QStandardPaths::DocumentsLocation, false });
    };
    s.ChoosePNGFile = [folders](QWidget* owner, const QString& proposed) {
        return RunCreatorFileDialog(*folders,
            { owner, u"semiopictures"_s, _("Save As Semio..."),
                _("Portable Network Graphics (*.png)"), u"png"_s, proposed,
                QStandardPaths::DocumentsLocation, true });
    };
    // Every type other than wtSemio uses the page defaults. WriteDefaults splits in the same way,
    // and the two must stay in step.
    s.ReadDefaults = [](TWorkspaceType type) {
        TSettings& settings = SettingsInstance();
        return type == wtSemio ? settings.GetSemioCreatorDefaults()
                               : settings.GetSemioPageDefaults();
    };
    s.WriteDefaults = [](TWorkspaceType type, const QString& text) {
        TSettings& settings = SettingsInstance();
        if (type == wtSemio)
            settings.SetSemioCreatorDefaults(text);
        else
            settings.SetSemioPageDefaults(text);
    };
    s.DefaultProportionalSizing = [] { return SettingsInstance().GetDefaultProportionalSizing(); };
    s.AllowEditingPageLayouts = [] { return SettingsInstance().GetAllowEditingPageLayouts(); };
    s.ChooseCategories = [](QString& categories) { return SelectKeyword(stMulti, categories); };
    // "Save As Graphic File..." of a page, over the main window.
    SemioPageServices().ChoosePictureFile = [folders](const QString& proposed) {
        return RunCreatorFileDialog(*folders,
            { QApplication::activeWindow(), u"pagepictures"_s, _("Save As Graphic File..."),
                _("Portable Network Graphics (*.png)") + u";;"_s + _("JPEG Image File (*.jpg)")
                    + u";;"_s + _("JPEG Image File (*.jpeg)") + u";;"_s + _("Bitmaps (*.bmp)"),
                u"png"_s, proposed, QStandardPaths::PicturesLocation, true });
    };
    InstallCreatorObjectDialogs();
}
