/*
 * Checks how a view turns into JSON text and UTF-16 files and back again. Setting JSON merges into
 * the existing object: fields that are present replace values, absent ones stay, and items are
 * added to those already held. Files go through the same JSON, so the tests compare AsJSon of the
 * written and the loaded view.
 */
#include "source/sheets/export/USemioView.h"

#include "platform/base/UException.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SemioView, NewViewWritesItsDefaults)
{
    TSemioView view;
    const QString json = view.AsJSon();
    const QString id = view.Id().AsString();
    EXPECT_EQ(id.size(), 32);
    // The whole text is compared, so field order counts too. The colour 4294967295 is 0xFFFFFFFF,
    // which does not fit a signed 32-bit integer.
    EXPECT_EQ(json,
        uR"({"Id":")"_s + id
            + uR"(","SemioViewItems":[],"FlowColumns":4,"FlowRows":4,"FlowSpace":10,)"
              uR"("ItemOrganization":"Fixed","BackgroundColor":4294967295})"_s);
}

TEST(SemioView, ReadingKeepsAbsentValuesAndAppendsItems)
{
    TSemioView view;
    view.SetAsJSon(
        uR"({"Id":"0123456789abcdef0123456789abcdef","SemioViewItems":[{},{}],)"
        uR"("FlowRows":7,"ItemOrganization":"FlowRtoL","BackgroundColor":4294967295})"_s);
    EXPECT_EQ(view.Id().AsString().toLower(), u"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(view.FlowRows, 7);
    EXPECT_EQ(view.FlowColumns, 4);
    EXPECT_EQ(view.ItemOrganization, poFlowRtoL);
    EXPECT_EQ(view.BackgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(view.SemioViewItems().size(), 2u);
    // Reading does not clear the list: the view's own two items are appended to the two it holds,
    // giving four. Load into a new view to get an exact copy.
    view.SetAsJSon(view.AsJSon());
    EXPECT_EQ(view.SemioViewItems().size(), 4u);

    // An unrecognised name sets poFixed and does not keep the earlier poFlowRtoL, unlike a field
    // that is absent.
    view.SetAsJSon(uR"({"ItemOrganization":"flowltor"})"_s);
    EXPECT_EQ(view.ItemOrganization, poFixed);
    // Valid JSON that is no object, broken JSON and a malformed id all reach the caller as
    // EConvertError.
    EXPECT_THROW(view.SetAsJSon(u"[1,2]"_s), EConvertError);
    EXPECT_THROW(view.SetAsJSon(u"{not json"_s), EConvertError);
    EXPECT_THROW(view.SetAsJSon(uR"({"Id":"xyz"})"_s), EConvertError);
}

TEST(SemioView, FileIsUtf16WithoutByteOrderMarkAndReadsBothForms)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"page.semioview"_s);
    TSemioView view;
    view.FlowSpace = 3;
    view.AddItem().SetDescription(u"\u00e9t\u00e9 \u05e9"_s);
    view.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // The length 4 is explicit because the expected bytes contain zeros: brace and quote, each
    // with its low byte first.
    EXPECT_TRUE(bytes.startsWith(QByteArray("{\0\"\0", 4)));

    TSemioView back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.AsJSon(), view.AsJSon());

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFE" + bytes);
    f.close();
    TSemioView withBom;
    withBom.LoadFromFile(file);
    EXPECT_EQ(withBom.AsJSon(), view.AsJSon());
}

// Whichever class a caller holds, a view document is written one way, with its page settings.
TEST(SemioView, WrittenThroughItsBaseLikeItself)
{
    QTemporaryDir dir;
    const QString direct = QDir(dir.path()).filePath(u"direct.semioview"_s);
    const QString throughBase = QDir(dir.path()).filePath(u"base.semioview"_s);
    TSemioView view;
    view.FlowSpace = 7;
    view.ItemOrganization = poFlowRtoL;
    view.AddItem().SetDescription(u"one"_s);
    view.SaveToFile(direct);
    const TSemioViewBase& base = view;
    base.SaveToFile(throughBase);
    QFile a(direct);
    QFile b(throughBase);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, b.readAll());
    EXPECT_TRUE(bytes.startsWith(QByteArray("{\0", 2)));

    TSemioView back;
    TSemioViewBase& target = back;
    // FlowSpace 7 differs from the default 10, so a base-class load that skipped the page settings
    // would show here.
    target.LoadFromFile(throughBase);
    EXPECT_EQ(back.FlowSpace, 7);
    EXPECT_EQ(back.ItemOrganization, poFlowRtoL);
    EXPECT_EQ(back.AsJSon(), view.AsJSon());
}

} // namespace
