#pragma once

// The page layouts installed with the program: each ".oxlt" file of the installed templates
// folder is a package holding one semio page, which is stored in the database as a template
// page (owned by the root user) unless the database already holds it in the same or a newer
// template version. The install folder is read-only to the program: nothing there is ever
// deleted or changed.

#include <QString>

#include <functional>
#include <optional>

class TSheetBase;

// The template pages of the database.
class ITemplatePageStore
{
public:
    virtual ~ITemplatePageStore() = default;
    // The stored page's version and template version; std::nullopt when there is none.
    struct TStored
    {
        int Version = 0;
        int TemplateVersion = 0;
    };
    [[nodiscard]] virtual std::optional<TStored> Find(const TSheetBase& page) = 0;
    virtual void Add(TSheetBase& page) = 0;
    // Over the stored record of the page's Version.
    virtual void Update(TSheetBase& page) = 0;
};

// Imports one template file: a package of exactly one page. forceRenew: stored over the
// database's page even when that one is as new. True when the page was stored.
bool ImportTemplateOxZip(const QString& fileName, ITemplatePageStore& store, bool forceRenew);

// Imports every ".oxlt" file of the folder and its subfolders; the number stored.
int CheckTemplates(const QString& folder, ITemplatePageStore& store, bool forceRenew);
