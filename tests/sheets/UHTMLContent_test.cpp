/*
 * Checks the markup produced for colour and list drop-downs: single sections, the whole drop-down
 * document and the closed combo faces. Most of it is compared as complete strings, so a changed
 * space or attribute order fails a test. Where structure matters more than spelling, the markup is
 * parsed back with THtDocument and the tree is queried. The standard sections take administrator
 * colours and history from sources set through a global call, so a test sets them before it asks
 * for the markup and the fixture takes them out afterwards. The last tests look up a colour's
 * caption in such a parsed document and write colours as CSS.
 */
#include "source/sheets/UHTMLContent.h"

#include "source/sheets/UHtmlDocument.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Sources of the standard sections for one test; restored to the settings afterwards.
class StandardSections : public ::testing::Test
{
protected:
    // gtest runs this even after a failed ASSERT has ended the test body, so one test's colours
    // cannot reach the next through the shared sources.
    void TearDown() override { SetColorSectionSources({}); }

    // Must be called before ColorCombo_HTML, since the markup is built from whatever sources are
    // set at that moment. A second call replaces the sources of the first.
    void Use(std::vector<std::pair<QString, TColor32>> admin, QStringList history)
    {
        // The lambdas keep their own copies of both lists. They are called after this function has
        // returned, when references to its parameters would dangle.
        SetColorSectionSources({ [admin] { return admin; }, [history] { return history; } });
    }

    // Looks only at direct children of the body and keeps document order, so a comparison of the
    // result checks the order of the sections as well as their presence.
    static QStringList Titles(THtDocument& document)
    {
        QStringList titles;
        for (const auto& child : document.Body().Children())
            if (child->HasClass(QStringLiteral("title")))
                titles.append(child->InnerText());
        return titles;
    }

    // The rows of the swatch grid that follows the title.
    static std::vector<int> GridRows(THtDocument& document, const QString& title)
    {
        // One number for each row block, counting its child nodes: a row of ten swatches followed
        // by a row with one gives { 10, 1 }.
        std::vector<int> rows;
        bool inGrid = false;
        for (const auto& child : document.Body().Children()) {
            if (child->HasClass(QStringLiteral("title"))) {
                // Each title decides anew whether the blocks after it count, so a grid under
                // another title is never mixed in.
                inGrid = child->InnerText() == title;
                continue;
            }
            // Line breaks and text between the rows are passed over. Another element ends the
            // grid, but only once the wanted title has been met.
            if (inGrid && child->HasClass(QStringLiteral("colors2")))
                rows.push_back(int(child->Children().size()));
            else if (inGrid && child->Tag() != u"br" && !child->IsText())
                break;
        }
        // Empty both for a title without a grid and for a title that does not exist, so a test
        // that cares about the difference has to check Titles as well.
        return rows;
    }
};

} // namespace

// The strings are compared whole, which also fixes the order of the attributes and the escaping of
// names in both attribute and text.
TEST(HtmlSections, EverySectionKindWritesItsMarkup)
{
    struct Case
    {
        // A factory lets sections of different types share one table. Each section is built for
        // its own comparison and freed right after it.
        std::function<std::unique_ptr<TColorSection>()> make;
        const char* markup;
    };
    // In the list rows an image index of -1 leaves out the image, the spacer and the imageindex
    // attribute, while 0 is a real index and gives src="0". For the automatic colour, the third
    // argument adds the "colors" class and the black swatch.
    const Case cases[] = {
        { [] { return std::make_unique<TColorSectionAuto>("Auto", "auto", true); },
            R"(<div class="colors auto closeclick" id="auto" text="Auto"><div style="background-color: #000" text="Auto"></div>Auto</div>)" },
        { [] { return std::make_unique<TColorSectionAuto>("None", "none"); },
            R"(<div class="auto closeclick" id="none" text="None">None</div>)" },
        { [] { return std::make_unique<TColorSectionTitle>("History"); },
            R"(<div class="title">History</div>)" },
        { [] { return std::make_unique<TColorSectionHR>(); }, "<hr>" },
        { [] { return std::make_unique<TColorSectionColor>("Sky", "color", "#A6CAF0"); },
            R"(<div class="colors auto" color="#A6CAF0" text="Sky"><div id="color" style="background-color: #A6CAF0" color="#A6CAF0" text="Sky"></div>Sky</div>)" },
        { [] { return std::make_unique<TColorSectionDialog>("Other Colors", "other"); },
            R"(<div class="auto" id="other" style="border: solid #eee 1px; border-radius: 3px">Other Colors</div>)" },
        { [] { return std::make_unique<TListSection>("None", "piNone", -1); },
            R"(<div class="auto closeclick item" id="piNone" text="None"><div class="left closeclick">None</div></div>)" },
        { [] { return std::make_unique<TListSection>("Negative", "piNegative", 3); },
            R"(<div class="auto closeclick item" id="piNegative" text="Negative" imageindex="3"><img id="img" class="closeclick left" src="3"><span class="closeclick left">&nbsp;&nbsp;</span><div class="left closeclick">Negative</div></div>)" },
        { [] { return std::make_unique<TListSectionMore>("Grid", "t1", 0, "about t1"); },
            R"(<div class="auto closeclick item" id="t1" text="Grid" imageindex="0" more="about t1"><img id="img" class="closeclick left" src="0"><span class="closeclick left">&nbsp;&nbsp;</span><div class="left closeclick">Grid</div><div class="right more">More information</div></div>)" },
        { [] { return std::make_unique<TListSectionButton1>("Adjust", "piReplaceColors", 4, ""); },
            R"(<div class="auto closeclick item" id="piReplaceColors" text="Adjust" imageindex="4" button1="show"><img id="img" class="closeclick left" src="4"><span class="closeclick left">&nbsp;&nbsp;</span><div class="left closeclick">Adjust</div></div>)" },
        // Names are markup-safe.
        { [] { return std::make_unique<TColorSectionAuto>("A \"<b>\" & co", "x"); },
            R"(<div class="auto closeclick" id="x" text="A &quot;&lt;b&gt;&quot; &amp; co">A &quot;&lt;b&gt;&quot; &amp; co</div>)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.make()->GetHTML(), QString::fromUtf8(c.markup));
}

// An entry is written as colour, comma, name. Without a comma the colour serves as its own
// caption, so "#000000" appears in both the color and the text attribute.
TEST(HtmlSections, ColourGridSplitsEntriesAndRowsOfTen)
{
    TColorSectionColors grid("Default Colors", "color");
    grid.Colors() << "#FFFFFF,White"
                  << "#000000";
    EXPECT_EQ(grid.GetHTML(),
        QStringLiteral(
            R"(<div class="title">Default Colors</div><div class="colors colors2">)"
            R"(<div style="background-color: #FFFFFF" id="color" color="#FFFFFF" text="White"></div>)"
            R"(<div style="background-color: #000000" id="color" color="#000000" text="#000000"></div>)"
            R"(</div><br>)"));
    // An entry's caption is split at its first comma only.
    TColorSectionColors named("N", "color");
    // Splitting at each comma would cut this into three parts and lose " dark"; the expected parts
    // are "#123456" and "Blue, dark".
    named.Colors() << "#123456,Blue, dark";
    EXPECT_TRUE(named.GetHTML().contains(QStringLiteral(R"(text="Blue, dark")")));
}

TEST(HtmlSections, DocumentWrapsThePiecesWithTheStyleSheet)
{
    TColorSections sections;
    sections.Add<TColorSectionHR>();
    sections.Add<TColorSectionTitle>("T");
    // Each section's markup is followed by a CRLF, and the sections come in the order in which
    // they were added.
    EXPECT_EQ(HTMLContentInstance().ColorCombo_HTML(sections),
        QStringLiteral(R"(<html><body style="background: white"><style>)")
            + THTMLContent::ColorSectionsCSS()
            + QStringLiteral("</style><hr>\r\n<div class=\"title\">T</div>\r\n</body></html>"));
    // Dropping empty parts keeps a line break at the end of the style sheet from counting as one
    // more rule.
    const QStringList css
        = THTMLContent::ColorSectionsCSS().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(css.size(), 12);
    EXPECT_EQ(css[0],
        QStringLiteral(".colors div {float: left; border: solid silver 1px; width: "
                       "12px; height: 12px; margin: 0px 2px;}"));
    EXPECT_EQ(css[5],
        QStringLiteral(".item:after { content: \".\"; visibility: hidden; display: "
                       "block; height: 0; clear: both; }"));
}

// The two full comparisons share one prefix, so they show that the image and the caption are the
// only parts that depend on the first two arguments.
TEST(HtmlFaces, ColourFaceWithAndWithoutImageAndCaption)
{
    // The last argument, 12 here, sets the size of the swatch box; the image rule keeps its 16
    // pixels.
    const QString style
        = QStringLiteral("<html><head><style>.colors div {float: left; border: solid silver 1px; "
                         "width: 12px; height: 12px; margin: 1px 2px 0px 2px;}\r\n"
                         ".colors img {float: left; width: 16px; height: 16px; margin: 1px 2px "
                         "0px 2px;} \r\n"
                         ".auto {color: navy; font-size: 13px; font-family: 'Arial'; padding: 1px "
                         "1px; }\r\n"
                         ".button { color: blue; } \r\n.hide {display: none; } \r\n"
                         ".button:hover { color: red; } \r\n"
                         ".right { float: right; margin-top: 1px}</style></head><body id=\"body\">"
                         "<div class=\"colors auto dropdown\" height=\"18px\"><div "
                         "id=\"background-color\" class=\"dropdown\" "
                         "style=\"background-color:#000000;\"></div>");
    const QString chevron = QStringLiteral("<span class=\"right button dropdown\"><i class=\"fa "
                                           "fa-chevron-down\"></i></span></div></body></html>");
    // Index -1 means no img element. The caption span starts out with a non-breaking space.
    EXPECT_EQ(HTMLContentInstance().ColorCombo_Combo(-1, true, 12),
        style + QStringLiteral("<span id=\"text\" class=\"auto dropdown\">&nbsp;</span>")
            + chevron);
    // With the caption off, the span with the id "text" is left out altogether, not just emptied.
    EXPECT_EQ(HTMLContentInstance().ColorCombo_Combo(7, false, 12),
        style + QStringLiteral("<img id=\"img\" class=\"dropdown\" src=\"7\">") + chevron);
    EXPECT_TRUE(HTMLContentInstance()
                    .ColorCombo_Combo(-1, false, 20)
                    .contains(QStringLiteral("width: 20px; height: 20px;")));
}

// Unlike section names, which are escaped, the two button strings go into the face as markup.
TEST(HtmlFaces, ListFaceKeepsButtonMarkupAsItIs)
{
    // The "%d" in the second button must come out unchanged, which would fail if the button text
    // were used as a format pattern.
    const QString face = HTMLContentInstance().ListCombo_Combo(
        0, 12, QStringLiteral("<i class=\"fa fa-cogs dropdown\"></i>"), QStringLiteral("50%d"));
    // The chevron and the buttons float right, so the first one written ends up furthest to the
    // right. Reordering these spans would reorder the face on screen.
    EXPECT_EQ(face,
        QStringLiteral(
            "<html><head><style>.items img {float: left; width: 12px; height: 12px; margin: 1px "
            "2px 0px 2px;}\r\n"
            ".auto {color: navy; font-size: 13px; font-family: 'Arial'; padding: 1px 1px; }\r\n"
            ".button { color: blue; margin-right: 2px; margin-left: 2px; font-size: 13px; "
            "font-family: 'Arial'; padding: 1px 1px;} \r\n"
            ".hide {display: none; } \r\n.button:hover { color: red;} \r\n"
            ".right { float: right; margin-top: 1px}\r\n.left { float: left; margin-top: 1px}"
            "</style></head><body id=\"body\" class=\"dropdown\"><div id=\"container\" "
            "class=\"items auto dropdown\"><img id=\"img\" class=\"dropdown left\" src=\"0\">"
            "<span id=\"dropdown\" class=\"right button dropdown\"><i class=\"fa fa-chevron-down "
            "dropdown\"></i></span><span id=\"button1\" class=\"right button\"><i class=\"fa "
            "fa-cogs dropdown\"></i></span><span id=\"button2\" class=\"right "
            "button\">50%d</span><span id=\"text\" class=\"auto dropdown "
            "left\">&nbsp;</span></div></body></html>"));
    // Without image and buttons only the chevron and the caption remain.
    THtDocument bare(HTMLContentInstance().ListCombo_Combo(-1, 12, {}, {}));
    // FindById gives a null pointer when no element has the id, so absence can be tested directly.
    EXPECT_EQ(bare.FindById("img"), nullptr);
    EXPECT_EQ(bare.FindById("button1"), nullptr);
    ASSERT_NE(bare.FindById("text"), nullptr);
    // The parser decodes &nbsp; to U+00A0, which is not equal to an ordinary space.
    EXPECT_EQ(bare.FindById("text")->InnerText(), QString(QChar(0xA0)));
}

TEST_F(StandardSections, OrderOfTheStandardSections)
{
    Use({ { "Brand", Color32(1, 2, 3) } }, { QStringLiteral("000000FF") });
    // The flags are combined with a bitwise or, and each one adds its own sections.
    THtDocument all(HTMLContentInstance().ColorCombo_HTML(
        Include(icsAuto) | Include(icsNone) | Include(icsGoodWrong)));
    // Only top-level ids are collected. The swatches inside a grid also carry an id, "color", but
    // they are nested deeper and so stay out of the list.
    QStringList ids;
    for (const auto& child : all.Body().Children())
        if (!child->Id().isEmpty())
            ids.append(child->Id());
    EXPECT_EQ(ids, (QStringList { "auto", "none", "good", "wrong", "other" }));
    EXPECT_EQ(Titles(all), (QStringList { "Colors List", "Default Colors", "History" }));
    // The administrator's colour keeps its name; the history entry (red, in Windows order)
    // shows as #FF0000.
    ASSERT_NE(all.FindByAttribute("text", "Brand"), nullptr);
    EXPECT_EQ(all.FindByAttribute("text", "Brand")->Attribute("color"), QStringLiteral("#010203"));
    EXPECT_EQ(GridRows(all, "History"), std::vector<int> { 1 });

    // Without flags the optional sections disappear, while "other" is still written.
    THtDocument plain(HTMLContentInstance().ColorCombo_HTML(0));
    EXPECT_EQ(plain.FindById("none"), nullptr);
    EXPECT_EQ(plain.FindById("auto"), nullptr);
    EXPECT_NE(plain.FindById("other"), nullptr);
}

TEST_F(StandardSections, DefaultColoursHaveTheTableValuesInOrder)
{
    // With both sources empty, the default colours are the only grid swatches left to count.
    Use({}, {});
    THtDocument document(HTMLContentInstance().ColorCombo_HTML(0));
    EXPECT_EQ(GridRows(document, "Default Colors"), (std::vector<int> { 10, 10 }));
    QStringList swatches;
    // The attribute is tested before the parent is read, because the root of a tree has no parent
    // to ask. The class of the parent then limits the match to swatches that lie in a grid.
    document.Root().ForEach([&](const THtElement& e) {
        if (e.HasAttribute("color") && e.Parent()->HasClass("colors2"))
            swatches.append(e.Attribute("color") + ' ' + e.Attribute("text"));
    });
    // Guards the fixed positions up to 19 that are read below.
    ASSERT_EQ(swatches.size(), 20);
    EXPECT_EQ(swatches[0], QStringLiteral("#FFFFFF White"));
    EXPECT_EQ(swatches[1], QStringLiteral("#000000 Black"));
    EXPECT_EQ(swatches[2], QStringLiteral("#FF0000 Red"));
    EXPECT_EQ(swatches[3], QStringLiteral("#007F00 Green"));
    EXPECT_EQ(swatches[5], QStringLiteral("#FF9900 Orange"));
    EXPECT_EQ(swatches[19], QStringLiteral("#808080 Dark Gray"));
}

TEST_F(StandardSections, AdministratorListAndHistoryCaps)
{
    struct Case
    {
        int adminColors;
        int history;
        // Whether the title "Colors List" is expected; an empty administrator list brings no
        // title.
        bool listTitle;
        // Expected swatches in each history row, empty when there is no history.
        std::vector<int> historyRows;
    };
    // The first row goes past the administrator limit, the second meets it exactly, the third is
    // empty on both sides, and the last fills two history rows completely.
    const Case cases[] = {
        { 15, 10, true, { 10 } },
        { 11, 11, true, { 10, 1 } },
        { 0, 0, false, {} },
        { 1, 20, true, { 10, 10 } },
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QString, TColor32>> admin;
        // The red channel takes the loop index, so the colours differ from each other and so do
        // the names C0, C1 and so on.
        for (int i = 0; i < c.adminColors; ++i)
            admin.emplace_back(QStringLiteral("C%1").arg(i), Color32(std::uint8_t(i), 0, 0));
        QStringList history;
        // Pads to eight hexadecimal digits, so entry 10 becomes "0000000a".
        for (int i = 0; i < c.history; ++i)
            history.append(QStringLiteral("%1").arg(i, 8, 16, QChar(u'0')));
        Use(admin, history);
        THtDocument document(HTMLContentInstance().ColorCombo_HTML(0));
        EXPECT_EQ(Titles(document).contains("Colors List"), c.listTitle) << c.adminColors;
        int listed = 0;
        // Counts the named entries, which carry both classes and a colour. The automatic entry has
        // the same classes but no color attribute, and the inner swatches have no class. Each true
        // condition adds one.
        document.Root().ForEach([&](const THtElement& e) {
            listed += e.HasClass("colors") && e.HasClass("auto") && e.HasAttribute("color");
        });
        // At most eleven administrator colours are listed: 15 give 11, while 1 gives 1.
        EXPECT_EQ(listed, std::min(c.adminColors, 11));
        // The history title is there even when the history is empty.
        EXPECT_TRUE(Titles(document).contains("History"));
        EXPECT_EQ(GridRows(document, "History"), c.historyRows) << c.history;
    }
}

TEST(HtmlDocument, ReadsAttributesClassesAndTextOfTheMarkup)
{
    THtDocument document(HTMLContentInstance().ColorCombo_Combo(2, true, 12));
    THtElement* swatch = document.FindById("background-color");
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->StyleProperty("background-color"), QStringLiteral("#000000"));
    // Adding and removing a class must leave the others alone: "dropdown" is there before, during
    // and after.
    swatch->AddClass("hide");
    swatch->SetStyleProperty("background", "#FF0000");
    EXPECT_TRUE(swatch->HasClass("hide"));
    EXPECT_EQ(swatch->StyleProperty("background"), QStringLiteral("#FF0000"));
    swatch->RemoveClass("hide");
    EXPECT_EQ(swatch->Classes(), QStringList { "dropdown" });
    // Attribute names are matched without regard to case, so "SRC" finds src.
    EXPECT_EQ(document.FindById("img")->Attribute("SRC"), QStringLiteral("2"));
    EXPECT_TRUE(document.StyleSheet().startsWith(".colors div"));

    // Tolerant reading: stray end tags, unclosed elements, entities and comments.
    THtDocument loose("<div id=a>x &amp; y&#65;<!-- c --></span><p class='q r'>open");
    ASSERT_NE(loose.FindById("a"), nullptr);
    // The stray </span> closes nothing, so the div stays open and the paragraph becomes its child.
    // That is why "open" belongs to its text, after the decoded ampersand and the "A" from &#65;,
    // while the comment adds nothing.
    EXPECT_EQ(loose.FindById("a")->InnerText(), QStringLiteral("x & yAopen"));
    EXPECT_TRUE(loose.Root().FindFirst([](const THtElement& e) { return e.HasClass("r"); }));
    // Serialising writes the tree back so that it reads the same.
    THtDocument again(loose.Root().ToHtml());
    // The second result is compared with the first and not with the source text, which writing the
    // tree back tidies up.
    EXPECT_EQ(again.Root().ToHtml(), loose.Root().ToHtml());
}

TEST_F(StandardSections, CaptionOfTheSelectedColour)
{
    Use({ { "Corporate", Color32(0x12, 0x34, 0x56) } }, {});
    // The caption is searched for in this parsed drop-down, so the sources have to be set before
    // it is built.
    THtDocument dropdown(HTMLContentInstance().ColorCombo_HTML(Include(icsNone)));
    struct Case
    {
        TColor32 color;
        const char* caption;
    };
    const Case cases[] = {
        { Color32(255, 0, 0), "Red" }, // a default colour: its name
        { Color32(0x12, 0x34, 0x56), "Corporate" }, // the administrator's name
        { Color32(0x12, 0x34, 0x57), "123457" }, // found nowhere: the hex digits
        { Color32(255, 0, 0, 10), "Red" }, // alpha does not matter
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectedColorCaption(&dropdown, c.color), QString::fromUtf8(c.caption));
    // Without a document no name can be found, so even red, named "Red" above, falls back to its
    // hex digits.
    EXPECT_EQ(SelectedColorCaption(nullptr, Color32(255, 0, 0)), QStringLiteral("FF0000"));
}

// Each hex channel takes two upper-case digits, so 0x0C becomes "0C". For rgba the alpha is scaled
// to the range 0 to 1: 128 of 255 is about 0.502 and is written 0.5, and zero keeps its decimal as
// "0.0".
TEST(HtmlSections, SwatchColourIsHexWhenOpaqueElseRgba)
{
    EXPECT_EQ(SelectedColorCss(Color32(0xAB, 0, 0x0C)), QStringLiteral("#AB000C"));
    EXPECT_EQ(SelectedColorCss(Color32(1, 2, 3, 128)), QStringLiteral("rgba(1,2,3,0.5)"));
    EXPECT_EQ(SelectedColorCss(Color32(1, 2, 3, 0)), QStringLiteral("rgba(1,2,3,0.0)"));
    EXPECT_EQ(SelectedColorCss(Color32(1, 2, 3, 64)), QStringLiteral("rgba(1,2,3,0.25)"));
}
