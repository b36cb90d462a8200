/*
 * Decides whether a layout template file from outside may be merged into the list, and picks the
 * templates that go into such a file. An import runs from ImportLayoutTemplateFile through
 * CheckLayoutTemplateFile to CheckTemplate for the array entries, and the list loads the file only
 * when no entry has failed. The small Check helpers stop at the first fault by throwing
 * TTemplateFault, which CheckLayoutTemplateFile turns into an ELayoutTemplateError with the
 * entry's position. Export uses the same IsBuiltIn test as import, so the two agree on which ids
 * are reserved.
 */
#include "source/editforms/templates/ULayoutTemplateImport.h"

#include "source/db/UDB_Storage.h"
#include "source/editforms/templates/USheetWizardOptions.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/foundation/UDelphi.h"
#include "platform/i18n/Gettext.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace {

// The fault found in one template; the caller adds which template it is.
class TTemplateFault
{
public:
    explicit TTemplateFault(QString message)
        : Message(std::move(message))
    { }
    QString Message;
};

// Since this cannot return, the helpers go on after a call to it as if the tested condition held,
// without an else.
[[noreturn]] void Fault(const QString& format, std::initializer_list<Delphi::FormatArg> args)
{
    throw TTemplateFault(Delphi::Format(format, args));
}

// An absent member is a fault only when it is required. One that is present must be a string in
// either case, so a JSON null is refused too.
void CheckText(const json& o, const char* name, int maxLength, bool required)
{
    const auto it = o.find(name);
    if (it == o.end()) {
        if (required)
            Fault(_("the member \"%s\" is missing"), { QString::fromLatin1(name) });
        return;
    }
    if (!it->is_string())
        Fault(_("the member \"%s\" is no text"), { QString::fromLatin1(name) });
    // The length is counted in UTF-16 units after decoding, not in bytes of the file, and a text
    // of exactly maxLength passes.
    if (QString::fromStdString(it->get<std::string>()).size() > maxLength)
        Fault(_("the member \"%s\" is longer than %d characters"),
            { QString::fromLatin1(name), maxLength });
}

void CheckNumber(const json& o, const char* name)
{
    const auto it = o.find(name);
    if (it != o.end() && !it->is_number())
        Fault(_("the member \"%s\" is no number"), { QString::fromLatin1(name) });
}

void CheckBoolean(const json& o, const char* name)
{
    const auto it = o.find(name);
    if (it != o.end() && !it->is_boolean())
        Fault(_("the member \"%s\" is no true or false"), { QString::fromLatin1(name) });
}

// Formulas are held as texts, so a bare JSON number in one of the fields is refused. The object
// and its fields may be absent.
void CheckFormulas(const json& parent, const char* name, std::initializer_list<const char*> fields)
{
    const auto it = parent.find(name);
    if (it == parent.end())
        return;
    if (!it->is_object())
        Fault(_("the member \"%s\" is no object"), { QString::fromLatin1(name) });
    for (const char* field : fields)
        CheckText(*it, field, LayoutTemplateMaxFormulaLength, false);
}

// Null means the list is absent, which the callers skip. Otherwise the pointer reaches into o and
// is valid only as long as o is.
const json* CheckList(const json& o, const char* name, int maxCount)
{
    const auto it = o.find(name);
    if (it == o.end())
        return nullptr;
    if (!it->is_array())
        Fault(_("the member \"%s\" is no list"), { QString::fromLatin1(name) });
    if (it->size() > std::size_t(maxCount))
        Fault(_("it has more than %d entries in \"%s\""), { maxCount, QString::fromLatin1(name) });
    return &*it;
}

// Templates built into the program (fixed, dynamic and card ones) keep their ids; a file may
// not overwrite them, whether or not the user may edit the listed copy.
bool IsBuiltIn(const QString& guid)
{
    // A list of its own, apart from the one GetLayoutTemplates returns. The initialiser of filled
    // runs once, on the first call, and later calls only search.
    static TLayoutTemplates builtIn;
    static const bool filled = [] {
        builtIn.Fill();
        return true;
    }();
    (void)filled;
    return builtIn.Find(guid) || GetDynamicLayoutTemplates().Find(guid);
}

// Kinds, lengths and counts are checked on the raw JSON first, so that ReadJSON and the formula
// checks at the end meet these members only in the right kind and within their limits.
void CheckTemplate(const json& o)
{
    if (!o.is_object())
        Fault(_("it is no template object"), {});
    CheckText(o, "Guid", 38, true);
    CheckText(o, "DisplayName", LayoutTemplateMaxTextLength, true);
    CheckText(o, "Description", LayoutTemplateMaxTextLength, false);
    CheckText(o, "MoreInfo", LayoutTemplateMaxTextLength, false);
    CheckText(o, "Units", 16, false);
    CheckText(o, "Orientation", 16, false);
    for (const char* name : { "Columns", "Rows", "MargeX", "MargeY" })
        CheckNumber(o, name);
    for (const char* name : { "Original", "SemioNamesInSymbolSpace", "IgnoreBorder" })
        CheckBoolean(o, name);
    CheckFormulas(o, "TitleText", { "Left", "Top", "Height", "Alignment" });
    CheckFormulas(o, "CopyrightText", { "Left", "Top", "Height", "Alignment" });
    // No object test is needed here, because CheckFormulas has just refused either member if it is
    // no object.
    for (const char* name : { "TitleText", "CopyrightText" })
        if (const auto it = o.find(name); it != o.end())
            CheckNumber(*it, "Angle");
    // The counts are taken as double so that huge numbers in the file cannot overflow an integer
    // product; an absent count stands for 1. With the limit of 2500, 50 by 50 passes and 51 by 50,
    // which makes 2550, is refused.
    const auto count = [&](const char* name) {
        const auto it = o.find(name);
        return it != o.end() && it->is_number() ? it->get<double>() : 1.0;
    };
    if (count("Columns") * count("Rows") > LayoutTemplateMaxSlots)
        Fault(_("its columns times rows are more than %d"), { LayoutTemplateMaxSlots });
    if (const json* slots = CheckList(o, "Symbols", LayoutTemplateMaxSlots)) {
        for (const json& slot : *slots) {
            if (!slot.is_object())
                Fault(_("a slot is no object"), {});
            CheckFormulas(slot, "symbolRect", { "Left", "Top", "Width", "Height" });
            CheckFormulas(slot, "textRect", { "Left", "Top", "Width", "Height" });
        }
    }
    if (const json* frames = CheckList(o, "Frames", LayoutTemplateMaxFrames)) {
        for (const json& frame : *frames) {
            if (!frame.is_object())
                Fault(_("a frame is no object"), {});
            CheckFormulas(frame, "frame", { "Left", "Top", "Width", "Height" });
        }
    }

    // A trial template that lives only for this check. What it raises as Exception becomes a
    // TTemplateFault, so that the caller can add the template's position to the message.
    TLayoutTemplate t;
    try {
        t.ReadJSON(o);
        t.CheckFormulas();
        t.CheckOnPaper();
    } catch (const Exception& e) {
        throw TTemplateFault(e.Message());
    }
    // The id is asked from the template after ReadJSON, not from the raw text of the file.
    if (IsBuiltIn(t.Guid()))
        Fault(_("it has the id of the built-in template \"%s\""),
            { LayoutTemplateDisplayName(t.Guid()) });
}

} // namespace

void CheckLayoutTemplateFile(const QByteArray& bytes)
{
    // Tested before parsing, so that an oversized text is never turned into a JSON tree.
    if (bytes.size() > LayoutTemplateFileMaxBytes)
        throw ELayoutTemplateError(
            Delphi::Format(_("The layout template file is larger than %d MB."),
                { int(LayoutTemplateFileMaxBytes / (1024 * 1024)) }));
    json root;
    try {
        root = json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const json::exception&) {
        throw ELayoutTemplateError(_("The layout template file is no valid JSON text."));
    }
    if (!root.is_array())
        throw ELayoutTemplateError(_("The layout template file holds no list of templates."));
    if (root.size() > std::size_t(LayoutTemplateFileMaxTemplates))
        throw ELayoutTemplateError(
            Delphi::Format(_("The layout template file holds more than %d templates."),
                { LayoutTemplateFileMaxTemplates }));
    for (std::size_t i = 0; i < root.size(); ++i) {
        try {
            CheckTemplate(root[i]);
        } catch (const TTemplateFault& fault) {
            // The index counts from 0 and the message from 1, so a fault in root[0] is reported as
            // template 1. The throw ends the loop; later entries are not looked at.
            throw ELayoutTemplateError(
                Delphi::Format(_("Layout template %d of the file cannot be imported: %s."),
                    { int(i + 1), fault.Message }));
        }
    }
}

bool ImportLayoutTemplateFile(const QString& fileName, TLayoutTemplates& list, TDB_Storage* storage)
{
    if (!QFileInfo::exists(fileName))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            Delphi::Format(_("The template file \"%s\" cannot be opened"), { fileName }));
    // A file over the limit is not read: a blank array one byte over the limit makes the check
    // throw its own size message, so control does not reach readAll.
    if (file.size() > LayoutTemplateFileMaxBytes)
        CheckLayoutTemplateFile(QByteArray(LayoutTemplateFileMaxBytes + 1, ' '));
    CheckLayoutTemplateFile(file.readAll());
    file.close();
    return list.Load(fileName, storage);
}

void CollectLayoutTemplatesForExport(
    const QList<TLayoutTemplate*>& templates, TLayoutTemplates& file)
{
    for (const TLayoutTemplate* t : templates) {
        if (t->Original())
            continue;
        // The new id goes to the clone, so the template in the caller's list keeps its own. The
        // clone is then handed over to file.
        std::unique_ptr<TLayoutTemplate> copy = t->Clone();
        if (IsBuiltIn(copy->Guid()))
            copy->CreateNewGuid();
        (void)file.Add(std::move(copy));
    }
}

bool LayoutTemplateNameTaken(TDB_Storage& storage, const QString& name)
{
    return storage.LayoutTemplatesFind(name) != EmptyGuoid;
}

bool IsOpenableMoreInfoLink(const QString& link)
{
    // Strict parsing refuses malformed text instead of repairing it. An address typed without its
    // scheme has neither scheme nor host and is refused as well.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

bool IsValidLayoutFormula(const QString& formula)
{
    if (formula.trimmed().isEmpty())
        return false;
    // Only whether Parse throws counts; its result is dropped.
    try {
        (void)GetCalcExpress().Parse(formula);
        return true;
    } catch (const Exception&) {
        return false;
    }
}
