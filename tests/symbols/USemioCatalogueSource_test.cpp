#include "source/symbols/USemioCatalogueSource.h"

#include "source/symbols/USemios.h"

#include <gtest/gtest.h>

TEST(SemiosSearchSource, SearchesTheCatalogueEntries)
{
    TSemios semios;
    (void)semios.AddSemio(5, QStringLiteral("dog"), QStringLiteral("animals\\dog.png"), false, 0);
    (void)semios.AddSemio(2, QStringLiteral("cat"), QStringLiteral("animals\\cat.png"), false, 0);
    (void)semios.AddSemio(9, QStringLiteral("hidden dog"), QStringLiteral("animals\\dog2.png"), false, 0);
    semios.GetSemio(semios.IndexOfId(9)).HidePic = true;

    TSemiosSearchSource source(semios);
    ASSERT_EQ(source.Count(), 3);
    const int dog = source.IndexOfId(5);
    ASSERT_GE(dog, 0);
    EXPECT_EQ(source.Entry(dog).Nr, 5);
    EXPECT_EQ(source.Entry(dog).Title, QStringLiteral("dog"));
    EXPECT_EQ(source.IndexOfId(77), -1);

    TSemioSearchRequest request;
    request.FilterName = QStringLiteral("dog");
    request.FilterType = ftWholeWordsOnly;
    const TSemioSearchResult result = RunSemioSearch(source, request);
    EXPECT_EQ(result.Found, 1);
    EXPECT_EQ(result.HiddenCount, 1);
}
