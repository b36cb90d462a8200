#pragma once

// The program's two lists of layout templates. The fixed list holds templates whose slots
// are given once (built into the program, stored in the database, loaded from a template
// file); the dynamic list holds the dynamic, card and page templates, which compute their
// slots per sheet page. A sheet names its template by GUID text; FindLayoutTemplate tries
// the fixed list first, then the dynamic list.
//
// Template files are JSON arrays of template objects (ULayoutTemplate). Importing one is all
// or nothing: every element is read and its formulas checked before the list or the database
// changes, and a template changed in the database since it was read is reported, not
// overwritten.

#include "source/sheets/layout/ULayoutTemplate.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDB_Storage;

class TLayoutTemplates
{
public:
    TLayoutTemplates() = default;
    TLayoutTemplates(const TLayoutTemplates&) = delete;
    TLayoutTemplates& operator=(const TLayoutTemplates&) = delete;

    [[nodiscard]] int TemplateCount() const { return int(FLayoutTemplates.size()); }
    // Raises EListError for an index outside the list.
    [[nodiscard]] TLayoutTemplate& GetTemplate(int index) const;

    // Appends the template and returns nullptr; a template whose GUID is listed is given back
    // unchanged. A template without owner gets the root user.
    std::unique_ptr<TLayoutTemplate> Add(std::unique_ptr<TLayoutTemplate> layoutTemplate);
    // Removes the template with that GUID text and gives it back; nullptr when not listed.
    std::unique_ptr<TLayoutTemplate> Delete(const QString& strGuid);
    void Clear() { FLayoutTemplates.clear(); }

    // GUID text compared without regard to case; braces are not accepted. -1 when none.
    [[nodiscard]] int IndexOf(const QString& strGuid) const;
    [[nodiscard]] int IndexOf(const TGuoidString& AGuoid) const;
    [[nodiscard]] TLayoutTemplate* Find(const QString& strGuid) const;

    // The built-in fixed templates.
    void Fill();
    // The built-in dynamic and card templates (the 2x2 template goes to the fixed list) and
    // the page templates stored in the database when a storage is given.
    void FillDynamic(TLayoutTemplates& fixedList, TDB_Storage* storage);
    // Fill, then every template stored for the root user: new GUIDs are appended, listed
    // templates that are not built in take the stored values. Rows that cannot be read are
    // skipped; database errors are raised.
    void Load(TDB_Storage& storage);
    // Merges a template file; false only when the file does not exist. With a storage, new
    // and changed templates are stored as well. Raises ELayoutTemplateError (naming the
    // element) for a file that cannot be read, before anything changes.
    bool Load(const QString& strFileName, TDB_Storage* storage);
    // Writes every template that is not built in, in list order, as a template file.
    void Save(const QString& strFileName) const;
    // The same as file text (indented JSON array, \u escapes outside ASCII).
    [[nodiscard]] QByteArray SaveToBytes() const;

    // Display names with their templates, sorted by name without regard to case.
    [[nodiscard]] std::vector<std::pair<QString, TLayoutTemplate*>> TemplateList() const;
    // The entries of the template drop-down: fixed and page templates (no dynamic or card
    // ones), sorted by display name.
    struct TSection
    {
        QString DisplayName;
        QString MoreInfo; // empty: no link
        QString Guid;
    };
    [[nodiscard]] std::vector<TSection> TemplateSections() const;

private:
    std::vector<std::unique_ptr<TLayoutTemplate>> FLayoutTemplates;
};

// The program-wide lists, created on first use (fixed: built-ins; dynamic: built-ins and,
// when the services give a storage, the stored page templates).
[[nodiscard]] TLayoutTemplates& GetLayoutTemplates();
[[nodiscard]] TLayoutTemplates& GetDynamicLayoutTemplates();
// Frees both lists (end of the program, tests).
void FreeLayoutTemplateLists();

// The template a sheet names: the fixed list first, then the dynamic list; nullptr when none.
[[nodiscard]] TLayoutTemplate* FindLayoutTemplate(const QString& strGuid);

// Where the dynamic list finds the stored page templates; unset: no page templates.
struct TLayoutTemplateListServices
{
    std::function<TDB_Storage*()> Storage;
};
[[nodiscard]] TLayoutTemplateListServices& LayoutTemplateListServices();
