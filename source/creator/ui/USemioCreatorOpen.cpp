#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/USemioCreatorBackgroundPanel.h"
#include "source/creator/ui/USemioCreatorChangeCommands.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/creator/ui/UfrmSemioPageInitialLayout.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/ui/USemioCreatorAppearance.h"
#include "source/creator/ui/USemioCreatorCommandStates.h"
#include "source/creator/ui/USemioCreatorInspector.h"
#include "source/creator/ui/USemioCreatorObjectCommands.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UfrmManageCustomSemios.h"
#include "source/symbols/ui/USemioListCommands.h"

#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

std::function<void(QWidget&)>& Host()
{
    static std::function<void(QWidget&)> host;
    return host;
}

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

void InstallSemioCreator(std::function<void(QWidget& window)> host)
{
    Host() = std::move(host);
    SemioPageServices().CreateEditor = [](TSemioPage&) -> ISemioPageEditor* {
        TfrmSemioCreatorWorkSpace& window = NewWindow(wtSemioSheet);
        // A new page offers its initial layout once the window's idle work finds the request.
        window.OnInitialLayout = [target = &window] { (void)ShowInitialLayout(*target); };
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
        QString name;
        if (const TSemios* semios = GlobalSemios()) {
            const int index = semios->IndexOfId(nr);
            if (index >= 0)
                name = semios->GetSemio(index).Title;
        }
        (void)NewCustomSemioFromSemio(nr, name, QString());
    };
}

void UninstallSemioCreator()
{
    Host() = {};
    SemioPageServices().CreateEditor = {};
    CustomSemioCreatorServices() = {};
    SemioListSheetServices().CreateNewCustomSemio = {};
}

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

TCustomSemio& NewListEntry(const QString& name, const QString& categories)
{
    TCustomSemio& semio = CustomSemiosInstance().AddNew();
    if (!name.isEmpty())
        semio.SetSemioName(name);
    semio.SetSemioCategories(categories);
    return semio;
}

} // namespace

TfrmSemioCreatorWorkSpace& NewCustomSemio(TCustomSemio* source)
{
    TCustomSemio* semio = nullptr;
    if (source) {
        source->CheckFullLoad();
        auto copy = std::make_unique<TCustomSemio>();
        copy->Assign(*source);
        copy->SetSemioName(source->SemioName() + u" - "_s + _("(Copy)"));
        copy->SetVersion(-1);
        copy->SetUSERID(GetLoggedinUser().ID());
        copy->SetID(TGuoidFactory::NewGuoidString());
        semio = &CustomSemiosInstance().Add(std::move(copy));
    } else {
        semio = &CustomSemiosInstance().AddNew();
    }
    TfrmSemioCreatorWorkSpace& window = EditCustomSemio(*semio);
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
    s.ChoosePictureFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, _("Open Picture"), QString(),
            _("Pictures") + u" (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.wmf *.emf)"_s);
    };
    const QString drawingFilter = _("Ordanix Image Files (*.oximage)");
    s.ChooseExportFile = [drawingFilter](QWidget* owner, const QString& proposed) {
        QString file = QFileDialog::getSaveFileName(
            owner, _("Export..."), proposed + u".oximage"_s, drawingFilter);
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += u".oximage"_s;
        return file;
    };
    s.ChooseImportFile = [drawingFilter](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, _("Import..."), QString(), drawingFilter);
    };
    s.ChoosePNGFile = [](QWidget* owner, const QString& proposed) {
        QString file = QFileDialog::getSaveFileName(owner, _("Save As Semio..."),
            proposed + u".png"_s, _("Portable Network Graphics (*.png)"));
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += u".png"_s;
        return file;
    };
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
    InstallCreatorObjectDialogs();
}
