/*
 * Checks that a stored file name with backslashes or other letter case leads to the real path on
 * disk. Files are created in a temporary folder, and the result of FindFileNoCase is compared with
 * the spelling used there.
 */
#include "source/foundation/UFileLookup.h"

#include "tests/symbols/SemioFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(FileLookupTest, StoredNamesWithBackslashesAndOtherCaseFindTheFile)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/Animals/Farm"));
    fixtures::WriteBytes(dir.path() + QStringLiteral("/Animals/Farm/Cow.png"), "x");

    struct Case
    {
        const char* Stored;
        const char* Expected; // relative to the folder; nullptr: not found
    };
    const Case cases[] = {
        { "Animals/Farm/Cow.png", "Animals/Farm/Cow.png" },
        { "animals\\farm\\COW.PNG", "Animals/Farm/Cow.png" },
        { "ANIMALS\\Farm\\cow.png", "Animals/Farm/Cow.png" },
        { "animals\\farm\\horse.png", nullptr },
    };
    for (const Case& c : cases) {
        const QString found = FindFileNoCase(dir.path(), QString::fromUtf8(c.Stored));
        // For a missing file the returned text is left open; it must just not name an existing
        // file.
        if (c.Expected)
            EXPECT_EQ(found, dir.path() + QLatin1Char('/') + QString::fromUtf8(c.Expected))
                << c.Stored;
        else
            EXPECT_FALSE(QFileInfo::exists(found)) << c.Stored;
    }
}

TEST(FileLookupTest, AbsoluteStoredNamesAreLookedUpFromTheRoot)
{
    QTemporaryDir dir;
    fixtures::WriteBytes(dir.path() + QStringLiteral("/Mine.png"), "x");
    // The base folder must play no part, because the stored name is already absolute.
    EXPECT_EQ(
        FindFileNoCase(QStringLiteral("/elsewhere"), dir.path() + QStringLiteral("/mine.PNG")),
        dir.path() + QStringLiteral("/Mine.png"));
}
