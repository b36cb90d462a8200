#pragma once

// The page layouts installed with the program: each ".oxlt" file of the installed templates
// folder is a package holding one semio page, which is stored in the database as a template
// page (owned by the root user) unless the database already holds it in the same or a newer
// template version. The database knows an installed page by its id. Copies of it that earlier
// drawings left under other ids (root's template pages with its title, paper and
// orientation) are merged into it: what named a copy names the page, and the copy goes. The
// install folder is read-only to the program: nothing there is ever deleted or changed.

#include "source/foundation/UGuoid.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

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
    // The ids of the stored copies of the page under other ids (none by default).
    [[nodiscard]] virtual std::vector<TGuoidString> FindCopies(const TSheetBase& page);
    // What names the copy (the layout template of a sheet) names the stored page instead;
    // then the copy is deleted.
    virtual void MergeCopy(const TGuoidString& copy, const TSheetBase& page);
};

class TSemioSheetDBStore;

// The template pages of a database, through its sheet store (which has the page factory).
class TDBTemplatePages : public ITemplatePageStore
{
public:
    explicit TDBTemplatePages(TSemioSheetDBStore& store);
    [[nodiscard]] std::optional<TStored> Find(const TSheetBase& page) override;
    void Add(TSheetBase& page) override;
    void Update(TSheetBase& page) override;
    [[nodiscard]] std::vector<TGuoidString> FindCopies(const TSheetBase& page) override;
    void MergeCopy(const TGuoidString& copy, const TSheetBase& page) override;

private:
    TSemioSheetDBStore& FStore;
};

// Imports one template file: a package of exactly one page. forceRenew: stored over the
// database's page even when that one is as new. True when the page was stored.
bool ImportTemplateOxZip(const QString& fileName, ITemplatePageStore& store, bool forceRenew);

// Imports every ".oxlt" file of the folder and its subfolders; the number stored.
int CheckTemplates(const QString& folder, ITemplatePageStore& store, bool forceRenew);
