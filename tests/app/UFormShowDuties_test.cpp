#include "source/app/UFormShowDuties.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FormShowDutiesTest : public ::testing::Test
{
protected:
    TFormShowHooks Hooks()
    {
        TFormShowHooks h;
        h.PortableWarningShown = [this] { return FWarningShown; };
        h.SetPortableWarningShown = [this] { FWarningShown = true; };
        h.IsDownloadPortableArasaacNeeded = [this] { return FArasaacNeeded; };
        h.ShowMessage = [this](const QString& text) { Log.append(u"message: "_s + text); };
        h.ShowStartupTips = [this] { Log.append(u"tips"_s); };
        h.CheckTemplates = [this] { Log.append(u"templates"_s); };
        h.CheckLastVersion = [this] { Log.append(u"version check"_s); };
        h.Parameters = { u"one.oxzip"_s, u"-x"_s };
        h.HandleParam = [this](const QString& p) { Log.append(u"param "_s + p); };
        h.LoadHiddenSemios = [this] { Log.append(u"hidden semios"_s); };
        h.StartUseLogging = [this] { Log.append(u"start log"_s); };
        h.TestAskForStatistics = [this] { Log.append(u"statistics"_s); };
        return h;
    }
    QStringList Log;
    bool FWarningShown = false;
    bool FArasaacNeeded = false;
};

TEST_F(FormShowDutiesTest, TheCommandLineIsHandledOnTheFirstShowOnly)
{
    TFormShowDuties duties = BuildFormShowDuties(Hooks());
    duties.Run();
    EXPECT_EQ(Log,
        (QStringList { u"tips"_s, u"version check"_s, u"param one.oxzip"_s, u"param -x"_s,
            u"hidden semios"_s, u"start log"_s, u"statistics"_s }));
    Log.clear();
    duties.Run();
    EXPECT_EQ(Log,
        (QStringList {
            u"tips"_s, u"version check"_s, u"hidden semios"_s, u"start log"_s, u"statistics"_s }));
}

TEST_F(FormShowDutiesTest, PortableRunsWarnOnceAndWaitForTheSymbolSet)
{
    TFormShowHooks hooks = Hooks();
    hooks.PortableMode = true;
    hooks.TemplateForceRenew = true;
    hooks.Parameters.clear();
    FArasaacNeeded = true;
    TFormShowDuties duties = BuildFormShowDuties(hooks);
    duties.Run();
    ASSERT_GE(Log.size(), 1);
    EXPECT_EQ(Log[0], u"message: "_s + PortableWarningText(true));
    EXPECT_TRUE(Log[0].contains(u"\"Help\" > \"Download and install Arasaac semios\""_s));
    // No version check while the symbol set is still to be downloaded.
    EXPECT_EQ(Log.mid(1),
        (QStringList {
            u"tips"_s, u"templates"_s, u"hidden semios"_s, u"start log"_s, u"statistics"_s }));
    EXPECT_TRUE(FWarningShown);
    Log.clear();
    duties.Run();
    EXPECT_FALSE(Log.join(u'|').contains(u"message"_s));
    EXPECT_FALSE(PortableWarningText(false).contains(u"Arasaac"_s));
}

TEST_F(FormShowDutiesTest, AFailingDutyIsReportedAndTheOthersStillRun)
{
    TFormShowHooks hooks = Hooks();
    hooks.CheckLastVersion = [] { throw EFileError(u"offline"_s); };
    TFormShowDuties duties = BuildFormShowDuties(hooks);
    QStringList failures;
    duties.OnError = [&](const QString& name, const std::exception& e) {
        failures.append(name + u": "_s + QString::fromUtf8(e.what()));
    };
    duties.Run();
    EXPECT_EQ(failures, QStringList { u"version check: offline"_s });
    EXPECT_TRUE(Log.contains(u"param one.oxzip"_s));
    EXPECT_TRUE(Log.contains(u"statistics"_s));
}

} // namespace
