#include "source/sheets/UHtmlDocument.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

int Depth(const THtElement& element)
{
    int depth = 0;
    for (const THtElement* e = element.Parent(); e; e = e->Parent())
        ++depth;
    return depth;
}

} // namespace

TEST(HtmlDocument, DeepNestingIsCutAndTheTreeStaysUsable)
{
    // 100,000 nested elements: every walk of the tree (finding, text, markup, freeing) once
    // recursed as deep and ran out of stack.
    constexpr int Levels = 100000;
    QString html;
    html.reserve(Levels * 12 + 100);
    for (int i = 0; i < Levels; ++i)
        html += u"<div>"_s;
    html += u"<span id=\"deep\">x</span>"_s;
    for (int i = 0; i < Levels; ++i)
        html += u"</div>"_s;
    html += u"<p id=\"after\">y</p>"_s;

    THtDocument document(html);
    // The span lies in the deepest element kept; its text goes there with it.
    THtElement* deep = document.FindById(u"deep"_s);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(Depth(*deep), MaxHtmlDepth + 1);
    EXPECT_EQ(deep->Parent()->InnerText(), u"x"_s);
    // The end tags of the cut levels close nothing above them: what follows is at the top.
    THtElement* after = document.FindById(u"after"_s);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Parent(), &document.Root());
    EXPECT_EQ(document.Root().InnerText(), u"xy"_s);
    EXPECT_TRUE(document.Root().ToHtml().endsWith(u"<p id=\"after\">y</p>"_s));
}

TEST(HtmlDocument, NestingWithinTheCapIsKept)
{
    THtDocument document(
        u"<div id=\"a\"><div id=\"b\"><b id=\"c\">t</b></div></div><i id=\"d\"></i>"_s);
    ASSERT_NE(document.FindById(u"c"_s), nullptr);
    EXPECT_EQ(document.FindById(u"c"_s)->Parent(), document.FindById(u"b"_s));
    EXPECT_EQ(document.FindById(u"b"_s)->Parent(), document.FindById(u"a"_s));
    EXPECT_EQ(document.FindById(u"d"_s)->Parent(), &document.Root());
}
