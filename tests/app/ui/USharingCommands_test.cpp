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
#include "source/online/sharing/ui/UfrmOXWSearch.h"
#include "source/online/sharing/ui/UfrmOXWSelectTags.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "tests/db/SettingsTestSupport.h"
#include "tests/support/FakeSharingServices.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program reaches the sharing site at the server, trusting the test certificate.
void UseSharingSite(const LocalHttpServer& server)
{
    TProgramAddresses addresses;
    addresses.SharingSite = server.Url(QString());
    SetProgramAddresses(addresses);
    TInternetServices services;
    services.CaFile = LocalHttpServer::TestCaFile();
    SetInternetServices(services);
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
        QTimer::singleShot(100, [&offered] {
            auto* dialog = dynamic_cast<TfrmOXWSelectTags*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->TagsAvailable();
            dialog->AvailableList()->item(0)->setSelected(true);
            dialog->RightButton()->click();
            dialog->accept();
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
            for (const QTextEdit* text : dialog.findChildren<QTextEdit*>())
                shown.append(text->toPlainText());
            dialog.reject();
        }));
        bool searched = false;
        QObject user;
        QTimer::singleShot(200, &user, [&searched] {
            auto* search = dynamic_cast<TfrmOXWSearch*>(QApplication::activeModalWidget());
            if (!search)
                return;
            search->Search();
            if (search->Model()->rowCount() == 1) {
                searched = true;
                search->Results()->selectRow(0);
                search->SlideshowButton()->click();
            }
            search->reject();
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
