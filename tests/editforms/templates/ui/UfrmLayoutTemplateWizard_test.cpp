/*
 * Takes the layout template wizard through its steps and checks the template it builds, along with
 * the example sheet and preview made from it. The tests move it by step links, buttons and
 * setters, and compare edit boxes with the template's own values to see that both stay in step. A
 * scripted runner answers the closing question, and a callback stands in for the page setup
 * dialog.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateWizard.h"

#include "source/sheets/USemioSheet.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/print/ui/PrintPreview.h"
#include "tests/editforms/templates/ui/TemplateToolsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

class LayoutTemplateWizardTest : public templatetest::TemplateToolsTest
{
protected:
    QString Text(const char* name)
    {
        // Gives the text as shown, so the expectations cover number formatting as well as the
        // value.
        return Wizard.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }

    // Built with the fixture, which googletest makes anew for each test and before SetUp runs, so
    // no step or unit carries over between tests.
    TfrmLayoutTemplateWizard Wizard;
};

} // namespace

TEST_F(LayoutTemplateWizardTest, ClickingPreviewPassesEveryStepAndBuildsTheTemplate)
{
    auto start = std::make_unique<TLayoutTemplate>();
    // The guid is compared after the last step: the wizard has to keep the identity of the
    // template it was given.
    start->CreateNewGuid();
    Wizard.SetLayoutTemplate(*start);
    Wizard.show();
    EXPECT_EQ(Wizard.CurrentStep(), TfrmLayoutTemplateWizard::wsWelcome);
    EXPECT_FALSE(Wizard.findChild<QPushButton*>(u"btnPrevious"_s)->isEnabled());
    // Emitting the signal stands in for a click on the link. It jumps from the first step to the
    // last, yet the steps between must be passed too, as the template depends on them.
    Wizard.findChild<QLabel*>(u"lblStep9"_s)->linkActivated(u"9"_s);
    EXPECT_EQ(Wizard.CurrentStep(), TfrmLayoutTemplateWizard::wsFinish);
    EXPECT_TRUE(Wizard.findChild<QLabel*>(u"lblStep2"_s)->font().underline())
        << "the page-layout step was passed";
    EXPECT_EQ(Wizard.findChild<QPushButton*>(u"btnNext"_s)->text(), u"Finish"_s);
    const TLayoutTemplate& t = Wizard.LayoutTemplate();
    EXPECT_EQ(t.Guid(), start->Guid());
    EXPECT_EQ(t.DisplayName(), u"A4 Portrait matrix (3x3) 50mm x 50mm - (160.5x183)"_s);
    // The pitch of 52 is the 50 mm width plus a gap of 2, so the three columns start at 2, 54 and
    // 106 mm.
    EXPECT_EQ(t.GetSymbolRect(0).FLeft, u"2.00 + ColCur * 52.00"_s);
    EXPECT_EQ(t.Units(), tuMM);
    EXPECT_EQ(t.MargeX(), 10);
    // Three rows of three symbols give 9 items, and counting yellow runs across the page then
    // finds the 3 columns.
    EXPECT_EQ(Wizard.ExampleSemioSheet().SemioSheetItemCount(), 9);
    EXPECT_EQ(Wizard.PrintPreview().TotalPages(), 1);
    EXPECT_EQ(templatetest::YellowRuns(Wizard.PrintPreview().CurrentPageImage(), false), 3);

    Wizard.findChild<QPushButton*>(u"btnNext"_s)->click();
    EXPECT_EQ(Wizard.result(), int(QDialog::Accepted));
}

TEST_F(LayoutTemplateWizardTest, InchesReplaceEverySizeAndTheMargins)
{
    Wizard.show();
    EXPECT_EQ(Text("edtWidth"), u"50"_s);
    // The inch sizes are round values of their own, not conversions: 50 mm would be about 1.97
    // inches, but the box shows 2.
    Wizard.SetUnits(tuInch);
    EXPECT_EQ(Text("edtWidth"), u"2"_s);
    EXPECT_EQ(Text("edtHeight"), u"2"_s);
    EXPECT_EQ(Text("edtDistanceX"), u"0.1"_s);
    EXPECT_EQ(Text("edtCopyrightHeight"), u"0.1"_s);
    EXPECT_EQ(Wizard.LayoutTemplate().MargeX(), 0.5);
    // Page setup margins count in thousandths of an inch, so 0.5 becomes 500.
    EXPECT_EQ(Wizard.PageSetup().Margins[0], 500);
    Wizard.SetCurrentStep(TfrmLayoutTemplateWizard::wsSymbolSize);
    EXPECT_EQ(Wizard.LayoutTemplate().Units(), tuInch);
    EXPECT_EQ(Wizard.LayoutTemplate().MargeY(), 0.5);

    // The page setup's margins become the template's.
    Wizard.SetPageSetupRunner([](QWidget*, TPageSetup& setup) {
        // Index 0 feeds MargeX, so 750 becomes 0.75. The label shows that and the 250 at index 1
        // as "0.75, 0.25".
        setup.Margins = { 750, 250, 750, 250 };
        setup.Orientation = poLandscape;
        // Returning true stands for a page setup closed with OK.
        return true;
    });
    Wizard.SetCurrentStep(TfrmLayoutTemplateWizard::wsPageLayout);
    Wizard.SelectPageLayout();
    EXPECT_EQ(Wizard.LayoutTemplate().MargeX(), 0.75);
    EXPECT_EQ(Wizard.findChild<QLabel*>(u"lblPaperMarges"_s)->text(), u"0.75, 0.25"_s);
    EXPECT_EQ(Wizard.findChild<QLabel*>(u"lblPaperOrientation"_s)->text(), u"Landscape"_s);
    Wizard.hide();
}

TEST_F(LayoutTemplateWizardTest, CancelAsksFirst)
{
    QStringList answers { u"No"_s, u"Yes"_s };
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>(u"Message"_s)->text(),
            u"Are you sure you want to close this wizard?"_s);
        // Each question uses up one answer and takeFirst needs a list that is not empty, so the
        // wizard may ask no more than twice.
        d.findChild<QPushButton*>(answers.takeFirst())->click();
    }));
    Wizard.show();
    // reject only asks at first. The No keeps the wizard open, and the Yes to the second call
    // closes it.
    Wizard.reject();
    EXPECT_TRUE(Wizard.isVisible());
    Wizard.reject();
    EXPECT_FALSE(Wizard.isVisible());
    EXPECT_EQ(Wizard.result(), int(QDialog::Rejected));
}
