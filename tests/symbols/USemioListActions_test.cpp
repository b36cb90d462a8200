/*
 * Checks the actions on a selection of semios: saving their files, hiding them, changing
 * favourites, categories and names, and preparing pictures for the clipboard. Most of them take
 * the catalogue or the category list and a set of semio numbers, change what applies and skip
 * numbers that they do not know. SemioListActionsTest gives its tests an empty catalogue and a
 * temporary folder, and saves and restores the process-wide catalogue context and locale folder.
 * MachineTranslateTest builds on it with a local web server that plays the translation service.
 */
#include "source/symbols/USemioListActions.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/UTranslator.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/base/UException.h"
#include "tests/symbols/SemioFixtures.h"
#include "tests/support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A file that cannot be opened reads as empty, so a comparison with real content also proves that
// the file is there.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names are relative to the folder, with forward slashes on every platform. Sorting makes the
// result independent of the order in which the file system lists them; capitals come first, so
// "Top.svg" stands before "animals/Dog big.png".
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QStringList found;
    FindFilesByMask(found, true, folder, QString(), QStringLiteral("*"));
    for (const QString& file : found)
        files.append(QDir::fromNativeSeparators(file));
    files.sort();
    return files;
}

IIntegerArrayRef Nrs(std::initializer_list<std::int32_t> values)
{
    return CreateIntegerArrayOf(values);
}

// A catalogue of a few semios with real files in a temporary folder: library semios below
// <tmp>/lib, user semios with absolute names below <tmp>/user.
class SemioListActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTmp.isValid());
        // A copy of the context, taken before the lines below write through the reference that the
        // same function returns.
        FSavedContext = SemioCatalogueContext();
        FSavedLocale = GetLocaleDirectory();
        SemioCatalogueContext().SemioDir = Path(QStringLiteral("lib"));
        SemioCatalogueContext().UserSemioDir = Path(QStringLiteral("user"));
        SemioCatalogueContext().SymbolLanguages = QStringLiteral("en");
    }
    void TearDown() override
    {
        // Later tests in the same process would otherwise look for their files in a temporary
        // folder that is gone.
        SemioCatalogueContext() = FSavedContext;
        SetLocaleDirectory(FSavedLocale);
    }

    QString Path(const QString& relative) const { return FTmp.filePath(relative); }
    // Writes bytes to <tmp>/<relative>, making its folders.
    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = Path(relative);
        // Creates the missing folders above the file, so a test can name a nested path at once.
        QDir().mkpath(QFileInfo(path).path());
        fixtures::WriteBytes(path, bytes);
        return path;
    }
    // A picture of the symbol size (loaded without scaling) with a block in the middle; an
    // opaque one is written without an alpha channel.
    QString WritePng(const QString& relative, QColor fill, QColor centre)
    {
        // The format decides whether the saved PNG has an alpha channel. Tests need both kinds,
        // because an opaque picture has to be made transparent while the other already is.
        QImage image(283, 283, fill.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        image.fill(fill);
        // The block covers pixels 100 to 182 in both directions, so the centre, pixel 141, lies
        // inside it and the corners stay in the fill colour.
        for (int y = 100; y < 183; ++y)
            for (int x = 100; x < 183; ++x)
                image.setPixelColor(x, y, centre);
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).path());
        image.save(path, "PNG");
        return path;
    }

    QTemporaryDir FTmp;
    TSemioCatalogueContext FSavedContext;
    QString FSavedLocale;
    // Googletest makes a new fixture object for each test, so the catalogue starts empty each
    // time.
    TSemios FSemios;
};

} // namespace

// ---- saving files ---------------------------------------------------------------------------

TEST_F(SemioListActionsTest, TwoCatsGiveCatAndCat1AndSavingAgainCopiesNothing)
{
    FSemios.AddSemio(1000001, QStringLiteral("Cat"),
        Write(QStringLiteral("user/a/cat.png"), "first cat"), false, 0);
    FSemios.AddSemio(1000002, QStringLiteral("Cat"),
        Write(QStringLiteral("user/b/cat.png"), "second cat"), false, 0);
    const QString out = Path(QStringLiteral("out"));

    // The first semio takes the name "Cat.png". The second finds that name in use by other bytes
    // and gets the number 1. The returned list holds the files that were written.
    const QStringList copies = SaveSemiosToFolderFiles(FSemios, Nrs({ 1000001, 1000002 }), out);
    EXPECT_EQ(copies.size(), 2);
    EXPECT_EQ(
        FilesBelow(out), QStringList({ QStringLiteral("Cat.png"), QStringLiteral("Cat_1.png") }));
    EXPECT_EQ(ReadAll(out + QStringLiteral("/Cat.png")), QByteArray("first cat"));
    EXPECT_EQ(ReadAll(out + QStringLiteral("/Cat_1.png")), QByteArray("second cat"));

    // In the reverse order, semio 1000002 passes "Cat.png", which has other bytes, and finds its
    // own bytes in "Cat_1.png". Nothing is copied, so the list is empty.
    EXPECT_TRUE(SaveSemiosToFolderFiles(FSemios, Nrs({ 1000002, 1000001 }), out).isEmpty());
    EXPECT_EQ(FilesBelow(out).size(), 2);
}

TEST_F(SemioListActionsTest, LibrarySubFoldersAreRebuiltAndTitlesCleaned)
{
    Write(QStringLiteral("lib/animals/dog.png"), "dog");
    Write(QStringLiteral("lib/top.svg"), "<svg/>");
    Write(QStringLiteral("lib/escape.png"), "up");
    // The colon and the question mark cannot stand in a file name on Windows and are taken out,
    // which turns "Dog: big?" into "Dog big".
    FSemios.AddSemio(1, QStringLiteral("Dog: big?"), QStringLiteral("animals\\dog.png"), false, 0);
    FSemios.AddSemio(2, QStringLiteral("Top"), QStringLiteral("top.svg"), false, 0);
    FSemios.AddSemio(3, QStringLiteral("Gone"), QStringLiteral("animals/gone.png"), false, 0);
    // A stored name that climbs out of the semio folder must not climb out of the target.
    FSemios.AddSemio(4, QStringLiteral("Up"), QStringLiteral("animals/../../escape.png"), false, 0);
    const QString out = Path(QStringLiteral("out"));

    std::vector<int> positions;
    // Number 3 has no file on disk and 77 is not in the catalogue; neither may stop the run.
    SaveSemiosToFolderFiles(
        FSemios, Nrs({ 1, 2, 3, 77, 4 }), out, [&](int p) { positions.push_back(p); });
    // The progress callback gets the position in the selection and not the semio number. It is
    // called for skipped entries too, so a progress bar reaches its end.
    EXPECT_EQ(positions, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(FilesBelow(out),
        QStringList({ QStringLiteral("Top.svg"), QStringLiteral("animals/Dog big.png") }));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Up.png"))));
}

TEST(SemioTargetFolder, Table)
{
    // Only a relative name without ".." gets its subfolders below the target. An absolute name,
    // with a leading slash or a drive letter, and any name with ".." in it land in the target
    // folder itself; a "." part is dropped.
    const struct
    {
        const char* stored;
        const char* expected;
    } cases[] = {
        { "cat.png", "/t" },
        { "sets\\animals\\cat.png", "/t/sets/animals" },
        { "/home/u/pics/cat.png", "/t" },
        { "C:\\pics\\cat.png", "/t" },
        { "../x/cat.png", "/t" },
        { "a/../../cat.png", "/t" },
        { "a/./b/cat.png", "/t/a/b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SemioTargetFolder(QStringLiteral("/t"), QString::fromUtf8(c.stored)),
            QString::fromUtf8(c.expected))
            << c.stored;
}

TEST_F(SemioListActionsTest, NumberedNamesNeverOverwrite)
{
    const QString source = Write(QStringLiteral("src/x.png"), "mine");
    const QString out = Path(QStringLiteral("out"));
    Write(QStringLiteral("out/Cat.png"), "other");
    // Together with "Cat.png" this fills 99 names, up to and including "Cat_98.png".
    for (int i = 1; i <= 98; ++i)
        Write(QStringLiteral("out/Cat_%1.png").arg(i), "other");
    QString target = QStringLiteral("untouched");
    // Each of the 99 names holds other bytes, so the search gives up and does not go on to
    // "Cat_99.png".
    EXPECT_EQ(SaveFileWithoutOverwrite(source, out, QStringLiteral("Cat"), &target),
        TSaveSemioFileResult::sfNoFreeName);
    // The old text must be gone, so that a caller cannot take it for the name of a saved file.
    EXPECT_TRUE(target.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Cat_99.png")));
    for (int i = 1; i <= 98; ++i)
        ASSERT_EQ(ReadAll(out + QStringLiteral("/Cat_%1.png").arg(i)), QByteArray("other"));

    // The same bytes under a numbered name end the search.
    Write(QStringLiteral("out/Cat_40.png"), "mine");
    // Leaves a free name behind the one with the same bytes. The search goes upwards from the
    // plain name and must stop at 40, before it gets to use 60.
    QFile::remove(out + QStringLiteral("/Cat_60.png"));
    EXPECT_EQ(SaveFileWithoutOverwrite(source, out, QStringLiteral("Cat"), &target),
        TSaveSemioFileResult::sfSameExists);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Cat_60.png")));
}

// ---- hiding, favourites, categories ---------------------------------------------------------

TEST_F(SemioListActionsTest, HideAndUnhideSetTheChangedFlagOnlyOnAChange)
{
    // The semios with numbers 1 to 3 sit at indexes 0 to 2, which is how GetSemio is asked for
    // them below.
    for (int nr = 1; nr <= 3; ++nr)
        FSemios.AddSemio(
            nr, QStringLiteral("s%1").arg(nr), QStringLiteral("s%1.png").arg(nr), false, 0);
    // The last argument is true to hide and false to show. All known semios are visible already
    // and 99 does not exist, so nothing changes and the flag stays down.
    EXPECT_FALSE(HideOrShowSemios(FSemios, Nrs({ 1, 2, 99 }), false));
    EXPECT_FALSE(FSemios.HiddenSemiosChanged);
    EXPECT_TRUE(HideOrShowSemios(FSemios, Nrs({ 1, 2, 99 }), true));
    EXPECT_TRUE(FSemios.HiddenSemiosChanged);
    EXPECT_TRUE(FSemios.GetSemio(0).HidePic);
    EXPECT_TRUE(FSemios.GetSemio(1).HidePic);
    EXPECT_FALSE(FSemios.GetSemio(2).HidePic);

    // The flag is lowered by hand before each step, or it would still be up from the step before
    // and prove nothing.
    FSemios.HiddenSemiosChanged = false;
    EXPECT_TRUE(HideOrShowSemios(FSemios, Nrs({ 2 }), false));
    EXPECT_FALSE(FSemios.GetSemio(1).HidePic);
    FSemios.HiddenSemiosChanged = false;
    // Only semio 1 is still hidden here, and that one is enough for a change; the second call
    // finds none.
    EXPECT_TRUE(UnhideAllSemios(FSemios));
    EXPECT_TRUE(FSemios.HiddenSemiosChanged);
    EXPECT_FALSE(FSemios.GetSemio(0).HidePic);
    FSemios.HiddenSemiosChanged = false;
    EXPECT_FALSE(UnhideAllSemios(FSemios));
    EXPECT_FALSE(FSemios.HiddenSemiosChanged);
}

TEST(SemioListFavourites, AddAndRemoveMarkTheCategoryOnlyWhenTheCountChanges)
{
    TKeyWords keyWords;
    TKeyword& favourites = keyWords.FavouritesKeyword();
    // Starts from a known state, so that only the calls below can raise the flag.
    favourites.SetChanged(false);
    const IIntegerArrayRef selection = Nrs({ 5, 3 });
    EXPECT_TRUE(AddToFavourites(keyWords, selection));
    EXPECT_TRUE(favourites.Changed());
    // The category stores its numbers in ascending order, although the selection came as 5,3.
    EXPECT_EQ(favourites.Integers()->GetAsString(), QStringLiteral("3,5"));
    // The caller's set keeps its order.
    EXPECT_EQ(selection->GetAsString(), QStringLiteral("5,3"));

    favourites.SetChanged(false);
    // Number 3 is a favourite already, so the count stays at two and the category is not marked.
    // Removing 8, which is not in it, is the same case the other way round.
    EXPECT_FALSE(AddToFavourites(keyWords, Nrs({ 3 })));
    EXPECT_FALSE(favourites.Changed());
    EXPECT_FALSE(RemoveFromFavourites(keyWords, Nrs({ 8 })));
    EXPECT_FALSE(favourites.Changed());
    EXPECT_TRUE(RemoveFromFavourites(keyWords, Nrs({ 5, 3 })));
    EXPECT_TRUE(favourites.Changed());
    // The favourites can still be asked for when they are empty, unlike an ordinary category,
    // which goes away with its last semio.
    EXPECT_EQ(keyWords.FavouritesKeyword().Integers()->GetCount(), 0);
}

TEST(SemioListCategories, SetFindAndRemove)
{
    TKeyWords keyWords;
    keyWords.AddKeyword(QStringLiteral("Food"), Nrs({ 7 }));
    // The names are split at the commas and trimmed, and the blank one between them makes no
    // category. Both named categories are created because they do not exist yet.
    AddSemiosToCategories(keyWords, QStringLiteral(" Animals , ,Pets"), Nrs({ 2, 1 }));
    ASSERT_NE(keyWords.FindKeyword(u"Animals"), nullptr);
    EXPECT_EQ(keyWords.FindValues(u"Animals")->GetAsString(), QStringLiteral("1,2"));
    EXPECT_EQ(keyWords.FindValues(u"Pets")->GetAsString(), QStringLiteral("1,2"));
    // Food, Animals and Pets; a blank category would make it four.
    EXPECT_EQ(keyWords.List().Count(), 3);

    QStringList found = CategoriesOfSemios(keyWords, Nrs({ 2 }));
    // Sorted first, so the test does not depend on the order of the categories.
    found.sort();
    EXPECT_EQ(found, QStringList({ QStringLiteral("Animals"), QStringLiteral("Pets") }));
    EXPECT_TRUE(CategoriesOfSemios(keyWords, Nrs({ 9 })).isEmpty());

    // A category name that does not exist is passed over.
    RemoveSemiosFromCategories(keyWords, QStringLiteral("Pets,Unknown"), Nrs({ 1, 2 }));
    EXPECT_EQ(keyWords.FindKeyword(u"Pets"), nullptr); // emptied, so gone
    // One of the two semios stays behind, so this category stays as well.
    RemoveSemiosFromCategories(keyWords, QStringLiteral("Animals"), Nrs({ 1 }));
    EXPECT_EQ(keyWords.FindValues(u"Animals")->GetAsString(), QStringLiteral("2"));
}

// ---- names ----------------------------------------------------------------------------------

TEST_F(SemioListActionsTest, RestoreOriginalNameRemovesTheCustomTranslation)
{
    const QString locale = Path(QStringLiteral("locale"));
    // The catalogue links a file name to a title, so the original name of semio 1 can be looked up
    // by its file. The dog has no entry here.
    fixtures::WriteCatalogue(locale, QStringLiteral("en"), { { "animals/cat.png", "cat" } });
    SetLocaleDirectory(locale);
    FSemios.AddSemio(1, QStringLiteral("cat"), QStringLiteral("animals/cat.png"), true, 0);
    FSemios.AddSemio(2, QStringLiteral("dog"), QStringLiteral("animals/dog.png"), true, 0);
    FSemios.ChangeCustomTranslationTitle(1, QStringLiteral("my kitty"));
    // The rename above raised the flag; it is lowered so that the check below sees only what the
    // restoring does.
    FSemios.CustomTranslationsChanged = false;
    ASSERT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("my kitty"));

    std::vector<std::int32_t> changed;
    RestoreOriginalNames(
        FSemios, Nrs({ 1, 2, -5, 42 }), [&](std::int32_t nr) { changed.push_back(nr); });
    // Semio 2 is reported although it had no title of its own, while the unknown numbers -5 and 42
    // are not.
    EXPECT_EQ(changed, (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("cat"));
    // The entry is removed altogether and not kept with an empty title.
    EXPECT_EQ(FSemios.CustomTranslations.IndexOfKey(QStringLiteral("animals/cat.png")), -1);
    EXPECT_TRUE(FSemios.CustomTranslationsChanged);
    EXPECT_EQ(FSemios.GetSemio(1).Title, QStringLiteral("dog"));
}

TEST_F(SemioListActionsTest, RenameStoresTheUsersTitleOnlyWhenItDiffers)
{
    FSemios.AddSemio(1, QStringLiteral("cat"), QStringLiteral("cat.png"), true, 0);
    // The same title is no change, so no custom translation is stored and nothing needs saving.
    EXPECT_FALSE(RenameSemio(FSemios, 1, QStringLiteral("cat")));
    EXPECT_FALSE(FSemios.CustomTranslationsChanged);
    // An unknown number returns false just as an unchanged title does.
    EXPECT_FALSE(RenameSemio(FSemios, 2, QStringLiteral("x")));
    EXPECT_TRUE(RenameSemio(FSemios, 1, QStringLiteral("poes")));
    EXPECT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("poes"));
    // The user's title is kept under the file name of the semio and not under its number.
    EXPECT_EQ(FSemios.GetCustomTranslation(QStringLiteral("cat.png")), QStringLiteral("poes"));
}

TEST(MachineTranslationSourceLanguages, SkipsTheCurrentLanguage)
{
    // The languages are tried in the order English, Dutch, Spanish, German, without the current
    // one. Only the part before the underscore counts, so "nl_BE" gives the same list as "nl";
    // French is not among the four and leaves them all.
    const std::pair<const char*, QStringList> cases[] = {
        { "nl", { QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("de") } },
        { "nl_BE", { QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("de") } },
        { "en", { QStringLiteral("nl"), QStringLiteral("es"), QStringLiteral("de") } },
        { "de", { QStringLiteral("en"), QStringLiteral("nl"), QStringLiteral("es") } },
        { "fr",
            { QStringLiteral("en"), QStringLiteral("nl"), QStringLiteral("es"),
                QStringLiteral("de") } },
    };
    for (const auto& [language, expected] : cases)
        EXPECT_EQ(MachineTranslationSourceLanguages(QString::fromLatin1(language)), expected)
            << language;
}

namespace {

// The Microsoft service on the local test server: answers each request with the XML body
// set for its text, and records the requests.
class MachineTranslateTest : public SemioListActionsTest
{
protected:
    void SetUp() override
    {
        // The base class has to go first: it makes the catalogue context and remembers the locale
        // folder that is replaced further down.
        SemioListActionsTest::SetUp();
        FSavedSettings = TranslatorSettings();
        FServer.Http().Get(
            "/v2/Http.svc/Translate", [this](const httplib::Request& req, httplib::Response& res) {
                // The server calls this on a thread of its own, so the answers and the recorded
                // requests are used under the lock.
                std::lock_guard lock(FMutex);
                const std::string text = req.get_param_value("text");
                FRequests.push_back(
                    text + "|" + req.get_param_value("from") + "|" + req.get_param_value("to"));
                const auto answer = FAnswers.find(text);
                // A text without a prepared answer gets status 200 with a body that is not XML.
                // The failure therefore shows only when the answer is parsed, not in the status.
                if (answer == FAnswers.end()) {
                    res.status = 200;
                    res.set_content("this is no xml <", "text/plain");
                    return;
                }
                res.set_content(answer->second, "application/xml");
            });
        FServer.Start();
        TTranslatorSettings settings;
        settings.MicrosoftUrl = FServer.Url(QStringLiteral("/"));
        // Without an application id the local plain-http server may answer.
        settings.MicrosoftAppId.clear();
        SetTranslatorSettings(settings);

        const QString locale = Path(QStringLiteral("locale"));
        // Dutch has a name for the cat, which must not be used while the program runs in Dutch.
        fixtures::WriteCatalogue(
            locale, QStringLiteral("nl"), { { "cat.png", "kat" }, { "dog.png", "hond" } });
        // There is no English catalogue, so a search for a source name that starts with English
        // has to go on to the next language.
        fixtures::WriteCatalogue(locale, QStringLiteral("es"), { { "cat.png", "gato" } });
        fixtures::WriteCatalogue(
            locale, QStringLiteral("de"), { { "cat.png", "Katze" }, { "bird.png", "Vogel" } });
        SetLocaleDirectory(locale);
        FSemios.AddSemio(1, QStringLiteral("cat"), QStringLiteral("cat.png"), true, 0);
        FSemios.AddSemio(2, QStringLiteral("dog"), QStringLiteral("dog.png"), true, 0);
        FSemios.AddSemio(3, QStringLiteral("bird"), QStringLiteral("bird.png"), true, 0);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the translator settings, then what the base
        // class changed.
        SetTranslatorSettings(FSavedSettings);
        SemioListActionsTest::TearDown();
    }

    LocalHttpServer FServer;
    TTranslatorSettings FSavedSettings;
    std::mutex FMutex;
    std::map<std::string, std::string> FAnswers;
    std::vector<std::string> FRequests;
};

} // namespace

TEST_F(MachineTranslateTest, DutchTriesEnglishSpanishGermanAndStoresTheResult)
{
    // One answer has a namespace on its element and the other has none; both must be understood.
    FAnswers["gato"]
        = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">poes</string>";
    FAnswers["Vogel"] = "<string>vogel</string>";
    std::vector<std::int32_t> changed;
    MachineTranslateSemioNames(FSemios, Nrs({ 1, 2, 3 }), QStringLiteral("nl"),
        MicrosoftMachineTranslate, [&](std::int32_t nr) { changed.push_back(nr); });
    // The cat has no English name, so its Spanish one is sent. The bird has neither, so German is
    // used. The dog is named in Dutch only, the language being translated to, and causes no
    // request.
    EXPECT_EQ(FRequests, (std::vector<std::string> { "gato|es|nl", "Vogel|de|nl" }));
    // The callback is called only for semios that got a new name, so the dog is missing.
    EXPECT_EQ(changed, (std::vector<std::int32_t> { 1, 3 }));
    EXPECT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("poes"));
    EXPECT_EQ(FSemios.GetSemio(1).Title, QStringLiteral("dog")); // only Dutch names the dog
    EXPECT_EQ(FSemios.GetSemio(2).Title, QStringLiteral("vogel"));
    EXPECT_EQ(FSemios.GetCustomTranslation(QStringLiteral("cat.png")), QStringLiteral("poes"));
    EXPECT_TRUE(FSemios.CustomTranslationsChanged);
}

TEST_F(MachineTranslateTest, AFailureEndsTheRunAndEarlierSemiosKeepTheirNames)
{
    FAnswers["gato"] = "<string>poes</string>";
    // "Vogel" gets an answer that is not XML.
    try {
        // The cat comes first and gets its name, then the bird fails. Results are stored one by
        // one and not at the end of the run, so the cat keeps its new title.
        MachineTranslateSemioNames(FSemios, Nrs({ 1, 3, 2 }), QStringLiteral("nl"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(FSemios.GetSemio(0).Title, QStringLiteral("poes"));
    // The failed semio keeps its old title and does not get an empty one.
    EXPECT_EQ(FSemios.GetSemio(2).Title, QStringLiteral("bird"));
}

TEST_F(MachineTranslateTest, EnglishStartsFromDutch)
{
    std::vector<std::string> asked;
    // A function in place of the web service records what it is asked. With "en_GB" as the current
    // language English is left out as a source, Dutch comes first, and the target passed on is the
    // plain "en".
    MachineTranslateSemioNames(FSemios, Nrs({ 2 }), QStringLiteral("en_GB"),
        [&](const QString& text, const QString& from, const QString& to) {
            asked.push_back(QString(text + u'|' + from + u'|' + to).toStdString());
            return QStringLiteral("hound");
        });
    EXPECT_EQ(asked, (std::vector<std::string> { "hond|nl|en" }));
    EXPECT_EQ(FSemios.GetSemio(1).Title, QStringLiteral("hound"));
}

// ---- clipboard and drops --------------------------------------------------------------------

TEST_F(SemioListActionsTest, TransparentPngFilesKeepOrMakeTransparency)
{
    WritePng(QStringLiteral("lib/alpha.png"), Qt::transparent, Qt::red);
    WritePng(QStringLiteral("lib/opaque.png"), Qt::white, Qt::blue);
    Write(QStringLiteral("lib/broken.png"), "not a picture");
    FSemios.AddSemio(1, QStringLiteral("a"), QStringLiteral("alpha.png"), false, 0);
    FSemios.AddSemio(2, QStringLiteral("o"), QStringLiteral("opaque.png"), false, 0);
    FSemios.AddSemio(3, QStringLiteral("b"), QStringLiteral("broken.png"), false, 0);
    QStringList errors;
    // The handler is process-wide, and the setter returns the one it replaces.
    const TPictureErrorHandler previous
        = SetPictureErrorHandler([&](const QString& message) { errors.append(message); });
    const QStringList files = MakeTransparentPngFiles(FSemios, Nrs({ 1, 3, 2 }));
    // Put back before the first assertion, because a failing ASSERT leaves the test and the
    // handler refers to the local error list.
    SetPictureErrorHandler(previous);

    // The broken picture is reported once and skipped, and the semio after it is still handled, so
    // two files remain.
    EXPECT_EQ(errors.size(), 1);
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) {
        EXPECT_TRUE(file.endsWith(QStringLiteral(".png")));
        EXPECT_TRUE(file.startsWith(GetTempDirectory()));
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel());
        // The corner is clear in both files. For the opaque picture this means that its white
        // background was made transparent, while the coloured block in the middle stays fully
        // opaque.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }

    const std::unique_ptr<QMimeData> data = CreateFileListMimeData(files);
    ASSERT_EQ(data->urls().size(), 2);
    // The clipboard data carries the files as local file addresses, in the order of the list.
    EXPECT_EQ(data->urls()[0].toLocalFile(), files[0]);
    // These files are written to the program's temporary folder and not to that of the fixture, so
    // they are deleted by hand.
    for (const QString& file : files)
        QFile::remove(file);
}

TEST(SymbolSetPackageFiles, OnlyZipFilesAnyCaseAndFolders)
{
    QTemporaryDir dir;
    const QStringList dropped
        = { QStringLiteral("/a/notes.txt"), QStringLiteral("/a/Set.ZIP"), QStringLiteral("/a/zip"),
              QStringLiteral("/a/x.zip.txt"), dir.path(), QStringLiteral("/b/y.zip") };
    // The extension must be the last part of the name, so "zip" and "x.zip.txt" drop out, while
    // "Set.ZIP" passes in capitals. The folder needs no extension, and the order of the drop is
    // kept.
    EXPECT_EQ(SymbolSetPackageFiles(dropped),
        QStringList({ QStringLiteral("/a/Set.ZIP"), dir.path(), QStringLiteral("/b/y.zip") }));
}
