// The sharing service in the running program: the settings page's tag chooser and links and
// the rights' sharing host, against the stand-in of the sharing site.

#include "source/app/ui/USharingCommands.h"

#include "source/app/UMainCommands.h"
#include "source/app/ui/UShellOpen.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/foundation/ui/UDialogRunner.h"

#include "source/app/UStartupServices.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/online/sharing/ui/UFrameOXWSearch.h"
#include "source/online/sharing/ui/UfrmOXWSearch.h"
#include "source/online/sharing/ui/UfrmOXWSelectTags.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "tests/db/SettingsTestSupport.h"
#include "tests/app/ui/SharingTestSupport.h"
#include "tests/support/FakeSharingServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "source/foundation/ui/UUtilsForms.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using sharingtest::UseSharingSite;

// Acts on the dialog of type T once it is the active modal window: a slow answer of the site
// may put its waiting window up first. The timer belongs to context.
template <class T> void WhenModal(QObject& context, std::function<void(T&)> act)
{
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            act(*dialog);
        }
    });
    poll->start(50);
}

TEST(SharingServicesRunTest, TheSettingsPageGetsTheServicesTagsAndTheSheetsLinks)
{
    settingstest::TSettingsDatabase database;
    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeSharingSite site(server, TProgramAddresses().SharingSignature.toStdString());
    site.AddTag({ 0, "en", "animals", 3 });
    site.AddTag({ 0, "en", "farm", 1 });
    site.AddTag({ 0, "de", "Tiere", 1 });
    server.Start();
    UseSharingSite(server);
    {
        TSharingServicesRun run;
        TSettingsDialogServices& settings = SettingsDialogServices();
        ASSERT_TRUE(settings.SelectOnlineTags);
        ASSERT_TRUE(settings.OnlineLinks);

        TSemioSheet sheet;
        QString slideshow;
        QString exportFile;
        settings.OnlineLinks(sheet, slideshow, exportFile);
        EXPECT_EQ(slideshow, TOrdanixComOnline::CreateURL(GetOnlineDatabaseID(), sheet.ID(), 0));
        EXPECT_TRUE(slideshow.startsWith(server.Url(u"/qrcode/qr?db="_s)));
        EXPECT_TRUE(exportFile.endsWith(u"&p=-1"_s));

        // The chooser offers the service's tags of the language; OK takes the selection.
        QStringList offered;
        QObject user;
        WhenModal<TfrmOXWSelectTags>(user, [&offered](TfrmOXWSelectTags& dialog) {
            offered = dialog.TagsAvailable();
            dialog.AvailableList()->item(0)->setSelected(true);
            dialog.RightButton()->click();
            dialog.accept();
        });
        QString tags = u"school"_s;
        EXPECT_TRUE(settings.SelectOnlineTags(nullptr, tags));
        EXPECT_EQ(offered, (QStringList { u"animals"_s, u"farm"_s }));
        EXPECT_EQ(tags, u"school,animals"_s); // moved entries join the end
        EXPECT_TRUE(GetUserRightDescription(urOrdanixComShare).endsWith(u"127.0.0.1"_s));
    }
    EXPECT_FALSE(SettingsDialogServices().SelectOnlineTags);
    EXPECT_FALSE(SettingsDialogServices().OnlineLinks);
    SetInternetServices({});
    SetProgramAddresses({});
}

// A sharing site that is slow to answer leaves the program working: the search waits beside
// the window thread behind a window with Cancel, and Cancel ends it before the site answers,
// without a message.
TEST(SharingServicesRunTest, ASlowSiteLeavesTheProgramWorkingAndCancelEndsTheWait)
{
    settingstest::TSettingsDatabase database;
    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeSharingSite site(server, TProgramAddresses().SharingSignature.toStdString());
    server.Start();
    UseSharingSite(server);
    {
        TSharingServicesRun run;
        constexpr int SlowMs = 8000;
        TOXWConfig config = OXWConfig();
        config.ReadTimeoutMs = 4 * SlowMs;
        SetOXWConfig(config);

        QStringList messages;
        TOXWSearchHooks hooks;
        hooks.ShowMessage = [&messages](const QString& text) { messages.append(text); };
        TfrmOXWSearch window(GetOnlineDatabaseID(), false, hooks);
        window.show();
        QApplication::processEvents();
        site.ClearRequests();
        site.SetSlowMs(SlowMs);
        site.FailNext(FakeSharingSite::TFailure::Slow);

        // The window thread's own timer, and the user who presses Cancel after a while.
        int ticks = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
        clock.start(20);
        int ticksWhenShown = -1;
        QTimer::singleShot(1000, &window, [&ticksWhenShown, &ticks] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == u"WaitForm"_s && widget->isVisible())
                    if (auto* cancel = widget->findChild<QPushButton*>(u"btnCancel"_s)) {
                        ticksWhenShown = ticks;
                        cancel->click();
                    }
        });
        QElapsedTimer waited;
        waited.start();
        window.Frame()->SearchButton()->click();
        const qint64 elapsed = waited.elapsed();

        // A window thread that stood still behind the search would neither tick nor press Cancel
        // before the site answered; how often it ticks depends on the machine's load.
        EXPECT_GT(ticksWhenShown, 0) << "the window thread stood still";
        EXPECT_LT(elapsed, SlowMs / 2) << "Cancel did not end the wait";
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u" | "_s).toStdString();
        EXPECT_EQ(site.RequestCount(), 1);
        EXPECT_TRUE(window.Sheets().empty());
    }
    SetInternetServices({});
    SetProgramAddresses({});
}

// Show Slideshow in the search window when no web browser can be started: the address is shown
// for the user to copy.
TEST(SharingServicesRunTest, TheSlideshowAddressIsShownWhenNoBrowserStarts)
{
    settingstest::TSettingsDatabase database;
    LocalHttpServer server(LocalHttpServer::TTls::TestCa);
    FakeSharingSite site(server, TProgramAddresses().SharingSignature.toStdString());
    FakeSharingSite::TSheet shared;
    shared.DatabaseId = "Othercdefghijklmnopqrs";
    shared.SheetId = "Sheet1qqqqqqqqqqqqqqqq";
    shared.Title = "Farm animals";
    shared.UploadDate = 45000;
    shared.PreviewImage = FakeSharingSite::PreviewPng(1);
    shared.Package = "PK package";
    site.AddSheet(shared);
    server.Start();
    UseSharingSite(server);
    QStringList opened;
    const TAddressOpener previous = SetAddressOpener([&opened](const QString& address) {
        opened.append(address);
        return false; // no browser
    });
    {
        TSharingServicesRun run;
        TMainWindowServices commands;
        run.InstallCommands(commands);
        ASSERT_TRUE(commands.Commands[TMainCommand::FileOXWSearch]);

        QStringList shown;
        TScopedDialogRunner runner(ScriptedDialogRunner([&shown](QDialog& dialog) {
            // The address is the message's last line.
            if (const auto* message = dynamic_cast<TMessageForm*>(&dialog))
                shown.append(message->WholeMessage().section(u'\n', -1));
            dialog.reject();
        }));
        bool searched = false;
        QObject user;
        WhenModal<TfrmOXWSearch>(user, [&searched](TfrmOXWSearch& search) {
            search.Search();
            if (search.Model()->rowCount() == 1) {
                searched = true;
                search.Results()->selectRow(0);
                search.SlideshowButton()->click();
            }
            search.reject();
        });
        commands.Commands[TMainCommand::FileOXWSearch]();

        ASSERT_TRUE(searched);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.front().startsWith(server.Url(u"/qrcode/qr?db="_s)));
        EXPECT_EQ(shown, QStringList { opened.front() });
    }
    (void)SetAddressOpener(previous);
    SetInternetServices({});
    SetProgramAddresses({});
}

} // namespace
