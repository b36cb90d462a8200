/*
 * Drives the template selection dialog without a person: the tests hand it links and clicks, then
 * read back its labels, example sheet and preview. A link of "id:" plus a guid selects a template,
 * while "more:" plus a guid asks to open that template's information address. Message boxes, and
 * the dialog itself when run by ExecuteLayoutTemplateSelect, are answered by a scripted runner
 * that must be in place before the call that opens them.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateSelect.h"

#include "source/editforms/templates/USheetWizardOptions.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/print/ui/PrintPreview.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

class LayoutTemplateSelectTest : public templatetest::TemplateToolsTest
{
protected:
    void TearDown() override
    {
        // The opener is static, so it outlives the form, and a test's lambda may hold references
        // to that test's locals. Clearing it here keeps a later test from calling into them.
        TfrmLayoutTemplateSelect::SetUrlOpener(nullptr);
        templatetest::TemplateToolsTest::TearDown();
    }

    // A listed template of the user's own with a "more information" link.
    TLayoutTemplate& LinkedTemplate(const QString& link)
    {
        // Cloning a listed template gives a complete layout to start from. The copy needs its own
        // guid because links and IndexOf find templates by guid.
        auto t = GetLayoutTemplates().GetTemplate(0).Clone();
        t->SetGuid(u"1D2E3F40-0000-4000-8000-00000000C0DE"_s);
        t->SetOriginal(false);
        t->SetDisplayName(u"Linked"_s);
        t->SetMoreInfo(link);
        // Taken before the move, since t must not be used afterwards. The reference stays good
        // only while the list keeps this object.
        TLayoutTemplate& listed = *t;
        (void)GetLayoutTemplates().Add(std::move(t));
        return listed;
    }
};

QString SelectedText(TfrmLayoutTemplateSelect& form)
{
    // findChild returns null for an unknown name, so the label's object name has to stay in step
    // with the form.
    return form.findChild<QLabel*>(u"lblSelected"_s)->text();
}

} // namespace

TEST_F(LayoutTemplateSelectTest, WithoutATemplateThePreviewIsOneEmptyPage)
{
    TfrmLayoutTemplateSelect form;
    form.show();
    EXPECT_EQ(SelectedText(form), u"Selected: "_s);
    EXPECT_FALSE(form.findChild<QPushButton*>(u"btnSelect"_s)->isEnabled());
    EXPECT_EQ(form.PrintPreview().TotalPages(), 1);
    EXPECT_EQ(form.ExampleSemioSheet().SemioSheetItemCount(), 0);
    form.hide();
}

TEST_F(LayoutTemplateSelectTest, ClickingATemplateSelectsAndPreviewsIt)
{
    // Index 1 has to be a template that the dialog lists, because its link is looked for in the
    // HTML below.
    const TLayoutTemplate& listed = GetLayoutTemplates().GetTemplate(1);
    TfrmLayoutTemplateSelect form;
    form.show();
    EXPECT_TRUE(form.ListHtml().contains(u"href=\"id:"_s + listed.Guid()));
    EXPECT_FALSE(form.ListHtml().contains(LayoutIdA4Semiocard))
        << "dynamic and card templates are not listed";
    form.AnchorClicked(QUrl(u"id:"_s + listed.Guid()));
    EXPECT_EQ(form.LayoutTemplateID(), listed.Guid());
    EXPECT_EQ(SelectedText(form), u"Selected: "_s + listed.DisplayName());
    EXPECT_TRUE(form.findChild<QPushButton*>(u"btnSelect"_s)->isEnabled());
    // The example sheet gets one item per symbol of the template, just enough to fill the single
    // page expected below.
    EXPECT_EQ(form.ExampleSemioSheet().SemioSheetItemCount(), listed.SymbolCount());
    EXPECT_EQ(form.PrintPreview().TotalPages(), 1);

    // A new title position redraws with the same template.
    auto* names = form.findChild<QComboBox*>(u"cbSemioNames"_s);
    names->setCurrentIndex(int(pnAboveSymbol));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // raises it itself. The enum value doubles as the combo box index.
    Q_EMIT names->activated(int(pnAboveSymbol));
    EXPECT_EQ(form.PrintSemioNames(), pnAboveSymbol);
    EXPECT_EQ(form.ExampleSemioSheet().PrintSemioNames(), pnAboveSymbol);
    EXPECT_EQ(form.LayoutTemplateID(), listed.Guid());
    form.hide();

    // A card template's id, though not listed, still shows its name.
    TfrmLayoutTemplateSelect card;
    card.SetLayoutTemplateID(LayoutIdA4Semiocard);
    card.show();
    EXPECT_EQ(SelectedText(card), u"Selected: A4 Semiocard"_s);
    card.hide();
}

TEST_F(LayoutTemplateSelectTest, MoreInformationOpensOnlyConfirmedWebAddresses)
{
    QList<QUrl> opened;
    TfrmLayoutTemplateSelect::SetUrlOpener([&](const QUrl& url) { opened.append(url); });
    const TLayoutTemplate& web = LinkedTemplate(u"https://example.org/templates"_s);
    QStringList messages;
    // Holds the object name of the button to press. The runner captures it by reference, so
    // assigning a new value steers the next message box.
    QString answer = u"Yes"_s;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        messages.append(d.findChild<QLabel*>(u"Message"_s)->text());
        // A box without a button of that name is left unpressed instead of crashing the test.
        if (auto* b = d.findChild<QPushButton*>(answer))
            b->click();
    }));
    TfrmLayoutTemplateSelect form;
    form.AnchorClicked(QUrl(u"more:"_s + web.Guid()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(u"https://example.org/templates"_s));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"https://example.org/templates"_s)) << "the user sees it";
    EXPECT_EQ(form.LayoutTemplateID(), QString()) << "the selection stays";

    answer = u"No"_s;
    // The question comes up again for the same address: an earlier Yes is not remembered, and No
    // leaves the count at 1.
    form.AnchorClicked(QUrl(u"more:"_s + web.Guid()));
    EXPECT_EQ(opened.size(), 1);

    // Reached through the list because web is a const reference. The same template now carries an
    // address that is not a web one.
    GetLayoutTemplates()
        .GetTemplate(GetLayoutTemplates().IndexOf(web.Guid()))
        .SetMoreInfo(u"file:///etc/passwd"_s);
    // The refusal is a notice with an OK button, not a Yes/No question, and the opener is not
    // called.
    answer = u"OK"_s;
    form.AnchorClicked(QUrl(u"more:"_s + web.Guid()));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(messages.last().contains(u"is no web address"_s)) << messages.last().toStdString();
}

TEST_F(LayoutTemplateSelectTest, CancelLeavesTheCallersValues)
{
    const TLayoutTemplate& listed = GetLayoutTemplates().GetTemplate(2);
    QString id = u"before"_s;
    TPrintSemioNames names = pnInBorderTop;
    TScopedDialogRunner cancel(ScriptedDialogRunner([&](QDialog& d) {
        // A template is picked before cancelling, so the test shows that a choice made inside the
        // dialog does not leak into id.
        dynamic_cast<TfrmLayoutTemplateSelect&>(d).AnchorClicked(QUrl(u"id:"_s + listed.Guid()));
        d.findChild<QPushButton*>(u"btnCancel"_s)->click();
    }));
    EXPECT_FALSE(ExecuteLayoutTemplateSelect(id, names));
    EXPECT_EQ(id, u"before"_s);
    EXPECT_EQ(names, pnInBorderTop);

    // Takes over from the cancel runner, which is still in scope, for the second call.
    TScopedDialogRunner select(ScriptedDialogRunner([&](QDialog& d) {
        dynamic_cast<TfrmLayoutTemplateSelect&>(d).AnchorClicked(QUrl(u"id:"_s + listed.Guid()));
        d.findChild<QPushButton*>(u"btnSelect"_s)->click();
    }));
    EXPECT_TRUE(ExecuteLayoutTemplateSelect(id, names));
    EXPECT_EQ(id, listed.Guid());
    // Only a template was clicked, so the title position comes back as it went in.
    EXPECT_EQ(names, pnInBorderTop);
}
