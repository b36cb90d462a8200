/*
 * Tests how template packages in an installation folder reach a page store. The fixture writes
 * real package files into a temporary folder with TSemioExportImport; CheckTemplates or
 * ImportTemplateOxZip then reads them and calls Add or Update on a fake store held in memory. That
 * store keeps versions by page id, so later passes over the folder act on what earlier ones left,
 * and its log shows which pages came, in which order and with which version.
 */
#include "source/sheets/package/UTemplateImport.h"

#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTextFiles.h"
#include "source/sheets/package/USemioExportImport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// A page whose text form carries its title, id and template version.
class TTemplatePage : public sheettest::TTestPage
{
public:
    void SaveToStrings(QStringList& lines) override
    {
        lines = { u"PageTitle="_s + Title(), u"PageID="_s + ID().ToString(),
            u"TemplateVersion="_s + QString::number(FTemplateVersion) };
    }
    // Each mid() offset is the length of its prefix, 10, 7 and 16 characters, so prefix and offset
    // have to change together. A version that is not a number becomes 0.
    void LoadFromStrings(const QStringList& lines) override
    {
        for (const QString& line : lines) {
            if (line.startsWith(u"PageTitle="_s))
                SetStoredTitle(line.mid(10));
            else if (line.startsWith(u"PageID="_s))
                SetID(TGuoidString::FromString(line.mid(7)));
            else if (line.startsWith(u"TemplateVersion="_s))
                FTemplateVersion = line.mid(16).toInt();
        }
    }
};

class TFakeTemplateStore : public ITemplatePageStore
{
public:
    std::optional<TStored> Find(const TSheetBase& page) override
    {
        const auto it = Pages.find(page.ID());
        return it == Pages.end() ? std::nullopt : std::optional<TStored>(it->second);
    }
    void Add(TSheetBase& page) override { Store(page, u"add"_s, 0); }
    void Update(TSheetBase& page) override { Store(page, u"update"_s, page.Version() + 1); }
    // Logs the version the page arrives with, then stores the new one. In the first test Week
    // arrives with -1 and is stored as 0, its first update logs v0 and stores 1, and the next logs
    // v1.
    void Store(TSheetBase& page, const QString& how, int version)
    {
        auto& p = dynamic_cast<IStoredSemioPage&>(page);
        Log.append(how + u' ' + page.Title() + u" v"_s + QString::number(page.Version()));
        EXPECT_EQ(page.USERID(), RootGuoid);
        EXPECT_TRUE(page.WindowsLoginUser().isEmpty());
        Pages[page.ID()] = { version, p.TemplateVersion() };
    }
    std::map<TGuoidString, TStored> Pages;
    QStringList Log;
};

class TemplateImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        ASSERT_TRUE(FTemp.isValid());
        SetSheetPackagePageFactory([] { return std::make_unique<TTemplatePage>(); });
        FInstalled = FTemp.filePath(u"initial/templates"_s);
        QDir().mkpath(FInstalled + u"/more"_s);
        // The lambda reads FTemp through this, so it may be called only while the fixture lives.
        SemioSheetServices().PhotoDir = [this] { return FTemp.filePath(u"photos/"_s); };
    }
    void TearDown() override
    {
        SetSheetPackagePageFactory({});
        sheettest::ResetServices();
    }
    // The id is kept by title: writing Week again with version 3 gives a package with the same
    // page id, which the store then knows as an update and not as a new page.
    void WriteTemplate(const QString& file, const QString& title, int templateVersion)
    {
        TTemplatePage page;
        page.SetTitle(title);
        page.SetID(
            FIds.count(title) ? FIds[title] : (FIds[title] = TGuoidFactory::NewGuoidString()));
        page.FTemplateVersion = templateVersion;
        TSemioExportImport package(FTemp.path());
        package.Add(page);
        // Add gives the copy a new id; an installed template keeps the one it was made with.
        package.GetSheet(0).SetID(FIds[title]);
        package.Save(file, false);
    }
    // Collects names, not contents, so rewriting week.oxlt during the test leaves the list equal.
    QStringList InstalledFiles() const
    {
        QStringList files;
        for (const QString& sub : { QString(), u"/more"_s })
            for (const QString& f : QDir(FInstalled + sub).entryList(QDir::Files))
                files.append(f);
        return files;
    }

    QTemporaryDir FTemp;
    QString FInstalled;
    std::map<QString, TGuoidString> FIds;
};

TEST_F(TemplateImportTest, InstalledPagesAreStoredOnceAndRenewedOnlyWhenNewer)
{
    WriteTemplate(FInstalled + u"/week.oxlt"_s, u"Week"_s, 2);
    WriteTemplate(FInstalled + u"/more/day.oxlt"_s, u"Day"_s, 1);
    // This one holds a proper page too, yet it never reaches the store, as its name does not end
    // in .oxlt.
    WriteTemplate(FInstalled + u"/old.oxzip"_s, u"Old"_s, 1);
    WriteFileAtomically(FInstalled + u"/broken.oxlt"_s, "not a zip");
    const QStringList before = InstalledFiles();

    TFakeTemplateStore store;
    // The count covers pages added or updated. The broken package adds nothing to it and does not
    // stop the others.
    EXPECT_EQ(CheckTemplates(FInstalled, store, false), 2);
    EXPECT_EQ(store.Log, (QStringList { u"add Day v-1"_s, u"add Week v-1"_s }));
    store.Log.clear();
    EXPECT_EQ(CheckTemplates(FInstalled, store, false), 0);

    // A newer template version replaces the stored page over its stored version.
    WriteTemplate(FInstalled + u"/week.oxlt"_s, u"Week"_s, 3);
    EXPECT_EQ(CheckTemplates(FInstalled, store, false), 1);
    EXPECT_EQ(store.Log, QStringList { u"update Week v0"_s });
    store.Log.clear();
    // With true as the last argument, templates of an unchanged version are stored again as well:
    // Day is still at 1 and Week at 3.
    EXPECT_EQ(CheckTemplates(FInstalled, store, true), 2);
    EXPECT_EQ(store.Log, (QStringList { u"update Day v0"_s, u"update Week v1"_s }));

    // The install folder is only read.
    EXPECT_EQ(InstalledFiles(), before);
}

TEST_F(TemplateImportTest, OnlyAPackageOfOnePageIsATemplate)
{
    TFakeTemplateStore store;
    TSemioExportImport two(FTemp.path());
    TTemplatePage a;
    a.SetTitle(u"A"_s);
    TTemplatePage b;
    b.SetTitle(u"B"_s);
    two.Add(a);
    two.Add(b);
    two.Save(FInstalled + u"/two.oxlt"_s, false);
    TSemioExportImport sheetOnly(FTemp.path());
    TSemioSheet sheet;
    sheet.SetTitle(u"Sheet"_s);
    sheetOnly.Add(sheet);
    sheetOnly.Save(FInstalled + u"/sheet.oxlt"_s, false);
    // Both files are valid packages, but one holds two pages and the other a sheet that is no
    // page. Neither call reaches the store.
    EXPECT_FALSE(ImportTemplateOxZip(FInstalled + u"/two.oxlt"_s, store, true));
    EXPECT_FALSE(ImportTemplateOxZip(FInstalled + u"/sheet.oxlt"_s, store, true));
    EXPECT_TRUE(store.Log.isEmpty());
}

} // namespace
