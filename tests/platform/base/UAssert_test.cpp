#include "platform/base/UAssert.h"
#include "platform/base/UException.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

int ClampIndex(int index)
{
    OX_ASSERT(index >= 0, return 0);
    return index;
}

} // namespace

TEST(Assert, FailedCheckIsReportedAndRecovers)
{
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = ClampIndex(-3), "index >= 0");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ClampIndex(4), 4);
}

TEST(Exception, KeepsUserTextAndUtf8)
{
    const Exception e(QStringLiteral("Ünïcode ✓"));
    EXPECT_EQ(e.Message(), QStringLiteral("Ünïcode ✓"));
    EXPECT_STREQ(e.what(), "Ünïcode ✓");
}
