/*
 * Fills and drives the toolbar's layout template list, fill order list and layout button for the
 * sheet editor. A user's pick runs through ChooseLayoutTemplate or ChooseFillOrder, which put a
 * snapshot on either side of the change and then ask for a new preview. The setters below them
 * also serve callers that pass byUser as false, and then the template or fill order is shown
 * without being written to the sheet. Resolving a template yields FControls, which decides what
 * the toolbar shows and how many columns the editor has.
 */
#include "source/sheets/ui/USemioSheetLayoutControls.h"

#include "source/sheets/UHTMLContent.h"
#include "source/sheets/UHtmlDocument.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"
#include "source/db/USettings.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// The built-in dynamic and card templates, offered after the sheet's own layout.
struct TBuiltInTemplate
{
    // Kept untranslated here, because the table is constant; FillLayoutTemplateList translates it
    // each time the list is built.
    const char* Caption;
    const char* Id;
};
constexpr TBuiltInTemplate BuiltInTemplates[] = {
    { N_("A4 Portrait Dynamic"), "A112F25F-68B2-4206-9DBC-6111BC7E64DA" },
    { N_("A4 Landscape Dynamic"), "AC9291F5-43DF-4467-BE72-25C670859FA7" },
    { N_("A4 Semiocard"), "39259D4C-7A25-4FF0-B3EA-212C46DB8C4E" },
    { N_("Letter Portrait Dynamic"), "918ED410-7A49-4DD2-8C3E-740C33F0F936" },
    { N_("Letter Landscape Dynamic"), "0323EE61-F8DB-4B24-B946-A027A40BB3A9" },
    { N_("Letter Semiocard"), "5C99FCE4-BF71-433B-82E3-FF0F86797D4E" },
};

// Without an installed Defaults service the user counts as advanced.
bool ExpertModeAdvanced()
{
    const TSemioSheetServices& services = SemioSheetServices();
    return services.Defaults ? services.Defaults().ExpertModeAdvanced : true;
}

// A setting that can't be read counts as not allowed, so the exception doesn't interrupt a
// template change halfway.
bool AllowEditingPageLayouts()
{
    try {
        return SettingsInstance().GetAllowEditingPageLayouts();
    } catch (const Exception&) {
        return false;
    }
}

void AddTemplateSections(TColorSections& sections, const TLayoutTemplates& list)
{
    // The -1 stands for an entry without a picture, as in FillInsertActionList.
    for (const TLayoutTemplates::TSection& entry : list.TemplateSections()) {
        if (entry.MoreInfo.isEmpty())
            sections.Add<TListSection>(entry.DisplayName, entry.Guid, -1);
        else
            sections.Add<TListSectionMore>(entry.DisplayName, entry.Guid, -1, entry.MoreInfo);
    }
}

// Shows text on a drop-down's face without selecting an entry.
void ShowFaceText(THtDropdownList& list, const QString& text)
{
    // If the face has no element with the id "text", only the tooltip carries the message.
    if (THtElement* caption = list.Document().FindById(QStringLiteral("text")))
        caption->SetInnerText(text);
    list.setToolTip(text);
    list.Rebuild();
}

} // namespace

TSemioSheetLayoutControls::TSemioSheetLayoutControls(TfrmSemioSheet& editor, QBoxLayout& row)
    : QObject(&editor)
    , FEditor(editor)
{
    setObjectName(QStringLiteral("SemioSheetLayoutControls"));
    QWidget* parent = &editor.Toolbar();
    Label1 = new QLabel(_("Layout Template:"), parent);
    Label1->setObjectName(QStringLiteral("Label1"));
    ddlLayoutTemplates = new THtDropdownList(parent);
    ddlLayoutTemplates->setObjectName(QStringLiteral("ddlLayoutTemplates"));
    ddlLayoutTemplates->setMinimumWidth(260);
    ddlLayoutTemplates->SetDropdownWidth(320);
    ddlLayoutTemplates->SetHtml(
        HTMLContentInstance().ListCombo_Combo(-1, 12, QString(), QString()));
    pnlInsertAction = new THtDropdownList(parent);
    pnlInsertAction->setObjectName(QStringLiteral("pnlInsertAction"));
    pnlInsertAction->setMinimumWidth(170);
    pnlInsertAction->SetDropdownWidth(220);
    btnChangeLayout = new QPushButton(_("Change Layout"), parent);
    btnChangeLayout->setObjectName(QStringLiteral("btnChangeLayout"));
    row.addWidget(Label1);
    row.addWidget(ddlLayoutTemplates);
    row.addWidget(pnlInsertAction);
    row.addWidget(btnChangeLayout);

    FillLayoutTemplateList();
    FillInsertActionList();
    // The handlers are attached after both lists are filled. They pass byUser as true further
    // down, so they are meant for real picks only.
    ddlLayoutTemplates->FOnIdSelected = [this](const QString& id) { ChooseLayoutTemplate(id); };
    ddlLayoutTemplates->FOnMoreSelected = [](const QString&, const QString& more) {
        // QUrl gives the scheme in lower case, so an address starting with "HTTPS:" passes the
        // test too.
        const QUrl url(more);
        // Only web addresses are opened.
        if (url.scheme() == u"http" || url.scheme() == u"https")
            QDesktopServices::openUrl(url);
    };
    pnlInsertAction->FOnIdSelected = [this](const QString& name) { ChooseFillOrder(name); };
    connect(btnChangeLayout, &QPushButton::clicked, this, [this] { FEditor.ChangeLayout(); });
    // No template has been resolved yet, so this applies the initial values of FControls.
    ApplyControls();
}

// Replaces the entries only. RefreshLayoutTemplates sets the shown template again afterwards.
void TSemioSheetLayoutControls::FillLayoutTemplateList()
{
    TColorSections sections;
    sections.Add<TListSection>(
        _("Default Ordanix (dynamic sizes)"), QString::fromLatin1(DefaultLayoutTemplateId), -1);
    sections.Add<TColorSectionHR>();
    for (const TBuiltInTemplate& entry : BuiltInTemplates)
        sections.Add<TListSection>(_(entry.Caption), QString::fromLatin1(entry.Id), -1);
    sections.Add<TColorSectionHR>();
    AddTemplateSections(sections, GetDynamicLayoutTemplates());
    sections.Add<TColorSectionHR>();
    AddTemplateSections(sections, GetLayoutTemplates());
    ddlLayoutTemplates->SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(sections));
}

void TSemioSheetLayoutControls::FillInsertActionList()
{
    ResetPngImageList(FFillOrderImages, 32, PrimaryScreenDpi());
    TColorSections sections;
    for (const auto& [order, glyph] : FillOrders()) {
        int image = -1;
        try {
            image = AddResourceToPngImageList(FFillOrderImages, glyph, true);
        } catch (const Exception&) {
            // A missing glyph leaves the entry without a picture.
        }
        // All entries share one caption, so the picture tells them apart. The id is the order's
        // name, which SetInsertActionId turns back into the order through FillOrderFromName.
        sections.Add<TListSection>(_("Fill order"), InsertActionName(order), image);
    }
    pnlInsertAction->SetImages(&FFillOrderImages);
    pnlInsertAction->SetHtml(HTMLContentInstance().ListCombo_Combo(0, 12, QString(), QString()));
    pnlInsertAction->SetDropdownHTML(HTMLContentInstance().ColorCombo_HTML(sections));
}

void TSemioSheetLayoutControls::SetLayoutTemplate(const QString& id, bool byUser)
{
    TSemioSheet* sheet = FEditor.SemioSheet();
    // An empty id is resolved every time; otherwise it would equal a cleared FLayoutTemplate and
    // be skipped.
    if (id.isEmpty() || id != FLayoutTemplate) {
        const TLayoutTemplateChoice choice = ResolveLayoutTemplate(id);
        FKnown = choice.Known;
        // An unknown id is kept as it came, so it isn't silently replaced by another template's
        // id.
        FLayoutTemplate = choice.Known ? choice.Id : id;
        if (byUser && sheet) {
            // Only a user's choice of a dynamic template brings its default values into the sheet;
            // showing or refreshing a template must not overwrite the sheet's own. The template id
            // is set after them, so the chosen id has the last word.
            if (auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(choice.Template)) {
                int line = 0;
                sheet->ReadPropertiesFromStrings(dynamic->DefaultSheetValues(), line);
            }
            sheet->SetLayoutTemplate(FLayoutTemplate);
        }
        if (FKnown)
            ddlLayoutTemplates->SelectId(FLayoutTemplate);
        else
            ShowFaceText(*ddlLayoutTemplates, _("Unknown layout template"));
        FControls = LayoutControlsFor(choice, ExpertModeAdvanced(), AllowEditingPageLayouts());
        ApplyControls();
    }
    // Runs even when the id is unchanged, since the sheet's column count may differ. A positive
    // FControls.Columns wins: 3 gives three columns on a sheet with 5, while 0 keeps the 5.
    if (sheet)
        FEditor.CreateAndDestroyColumns(
            FControls.Columns > 0 ? FControls.Columns : sheet->ColumnCount(), false);
}

void TSemioSheetLayoutControls::SetInsertActionId(const QString& name, bool byUser)
{
    // The starting value is never used: an unknown name returns before anything is shown or
    // stored.
    TInsertAction action = iaFillTopLeft;
    if (!FillOrderFromName(name, action))
        return;
    FInsertActionId = name;
    pnlInsertAction->SelectId(name);
    if (byUser)
        if (TSemioSheet* sheet = FEditor.SemioSheet())
            sheet->SetLayoutTemplateFillOrder(action);
}

void TSemioSheetLayoutControls::ChooseLayoutTemplate(const QString& id)
{
    FEditor.TakeSnapshot();
    SetLayoutTemplate(id, true);
    // The template's default values may have changed sheet properties, so the form is reloaded
    // before the second snapshot.
    FEditor.SemioSheetToForm();
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

// Needs no reload of the form, unlike ChooseLayoutTemplate, because SetInsertActionId already
// updates the drop-down.
void TSemioSheetLayoutControls::ChooseFillOrder(const QString& name)
{
    FEditor.TakeSnapshot();
    SetInsertActionId(name, true);
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

void TSemioSheetLayoutControls::RefreshLayoutTemplates()
{
    FillLayoutTemplateList();
    const QString shown = FLayoutTemplate;
    // Clearing the id first makes SetLayoutTemplate resolve it again instead of taking it as
    // unchanged. A template that is no longer found then shows as unknown, while the sheet keeps
    // its id. The copy is needed because the field is emptied.
    FLayoutTemplate.clear();
    SetLayoutTemplate(shown, false);
}

void TSemioSheetLayoutControls::ApplyControls()
{
    // The editor gets the same FControls, so its own controls and the ones here follow one
    // template.
    FEditor.ApplyLayoutControls(FControls);
    pnlInsertAction->setVisible(FControls.InsertAction);
    btnChangeLayout->setVisible(FControls.ChangeLayout);
    btnChangeLayout->setEnabled(FControls.ChangeLayoutEnabled);
}
