// Sharing sheets against the local stand-in of the sharing site (package, page pictures and
// the QR-code sheet, cancelling, removal) and mailing them, to a capturing sender and to the
// test run's mail server. Nothing the commands write for the transfer may stay behind.

#include "source/app/USemioSheetsGUI.h"

#include "source/app/USheetListCore.h"
#include "source/app/USheetSharing.h"
#include "source/db/USettingsDBUser.h"
#include "source/online/UMailSender.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "platform/print/PageDocument.h"
#include "tests/app/SheetListTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/support/FakeSharingServices.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/SmtpTestService.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sheetlisttest::MakeSheet;

namespace {

// Given to both the fake site and the client configuration, so the two ends agree. A test that
// changes only one of them makes the exchange fail.
inline const std::string Signature = "0123456789ABCDEF0123456789ABCDEF";

// Fixed, so that a test can build the addresses it expects with CreateURL and compare them with
// those the command produced.
TGuoidString DatabaseId()
{
    return TGuoidString::FromRaw("DBID0123456789abcdefgh");
}

// The entries of the temporary folder the commands might leave.
QSet<QString> TemporaryEntries()
{
    // Only names that start with "ordanix-" count, hidden ones included. A set is returned so that
    // two snapshots can be subtracted whatever order the folder lists them in.
    const QStringList names
        = QDir(QDir::tempPath()).entryList({ u"ordanix-*"_s }, QDir::AllEntries | QDir::Hidden);
    return QSet<QString>(names.begin(), names.end());
}

// The fixture answers every dialog of the command itself and records what it was asked. A test
// arranges the fields, runs one command of the controller and then reads the recorded lists. The
// transfer itself is real: it goes over TLS to a server in this process.
class SheetSharingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A temporary folder of this test alone: other test programs running at the same
        // time leave their own entries in the shared one.
        ASSERT_TRUE(PrivateTemp.isValid());
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. TearDown needs that difference to restore the environment exactly.
        SavedTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(PrivateTemp.path()));
        sheettest::ResetServices();
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        // Every sheet prints as many pages as it has items (at least one).
        SemioSheetServices().Output
            = [](TSemioSheet& sheet, TPageDocument& document, bool, TLayoutTemplate*) {
                  // The number of items therefore sets the number of page pictures: two items give
                  // two pages, and a sheet without items still gives one.
                  const int pages = std::max(1, sheet.SemioSheetItemCount());
                  for (int i = 0; i < pages; ++i) {
                      QPainter& painter = document.BeginPage();
                      painter.fillRect(QRectF(10, 10, 100, 100), Qt::darkGreen);
                      document.EndPage();
                  }
              };
        // Started before the configuration is filled, because BaseUrl is taken from the running
        // server.
        Server.Start();
        TOXWConfig config;
        config.BaseUrl = Server.Url(QString());
        config.Signature = QString::fromStdString(Signature);
        config.ProgramVersion = u"1.2.3.4"_s;
        // The server's certificate comes from the test authority (TTls::TestCa), so the client has
        // to be told to accept that authority.
        config.CaFile = LocalHttpServer::TestCaFile();
        SetOXWConfig(config);

        // The list comes first because the controller keeps working on it by reference. TearDown
        // takes them down in the opposite order.
        list = std::make_unique<TSheetListCore>(owners.Context());
        TSemioSheetsGUIEnvironment env;
        env.OnlineDatabaseId = [] { return DatabaseId(); };
        env.ShareDialog = [this](TShareChoice& choice) {
            // Recorded before the answers are filled in, so dialogs holds what the user would see
            // on opening, not what was chosen. The append also comes before the comparison: with
            // cancelAfter 1 the first call sees size 1 and is cancelled, the second sees 2 and
            // goes on.
            dialogs.append(choice);
            if (dialogs.size() <= cancelAfter)
                return false;
            choice.QRCodes = qrCodes;
            choice.Creator = u"Zora"_s;
            choice.Tags = u"routine,school"_s;
            return true;
        };
        env.AskYesNo = [this](const QString& question) {
            questions.append(question);
            return true;
        };
        env.ShowMessage = [this](const QString& text) {
            // The text is stored first, then the folder is compared with the snapshot. The count
            // adds up over all messages of a test, so one zero at the end covers each of them.
            messages.append(text);
            // Nothing of the command waits in the temporary folder while the user reads.
            leftWhileTelling += int((TemporaryEntries() - before).size());
        };
        env.MailDialog = [this](const QString& name, TMailMessage& message) {
            // The name offered by the command is kept and also becomes the subject. Bcc stays
            // empty unless the test sets copy.
            mailDialogs.append(name);
            message.From = u"zora@example.org"_s;
            message.To = u"anna@example.org"_s;
            message.Subject = name;
            message.Message = u"Here it is"_s;
            message.Bcc = copy;
            return true;
        };
        // Takes the place of the real sender. Whether an attachment exists has to be asked here,
        // during the call: the command removes its files afterwards, and the recorded message
        // holds only their paths.
        env.SendMail = [this](const TMailMessage& message) {
            mails.append(message);
            for (const QString& file : message.Attachments)
                attachedExisted.append(QFileInfo::exists(file));
            return true;
        };
        // The callbacks in env hold this fixture's address, so the controller must not outlive it.
        // TearDown destroys the controller explicitly.
        controller = std::make_unique<TSemioSheetsGUIHelper>(*list, std::move(env));
        list->SetController(controller.get());
        // Taken last, so that nothing the set-up itself creates is counted against the command.
        before = TemporaryEntries();
    }
    void TearDown() override
    {
        // Has to run first: TMPDIR must still name the private folder, and the controller must
        // still be alive. A file removed only by the controller's destructor would count as left
        // behind.
        EXPECT_EQ(TemporaryEntries() - before, QSet<QString>()) << "files left behind";
        // The list lets go of the controller before it is destroyed, and the controller goes
        // before the list it refers to. Another order would leave one of them with a dangling
        // pointer for a while.
        list->SetController(nullptr);
        controller.reset();
        list.reset();
        SetOXWConfig({});
        SetSettingsUserInstance(nullptr);
        sheettest::ResetServices();
        if (SavedTmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", SavedTmpDir);
    }

    // A fully loaded sheet of the logged-in user with n items, listed and selected with the
    // sheets added before.
    TSemioSheet& AddSelected(const QString& title, int items)
    {
        // Owned by the logged-in user and marked as never stored. A test that needs a stored sheet
        // changes the version and the changed flag afterwards.
        auto sheet = MakeSheet(title, owners.Me);
        sheet->SetVersion(DBVersionNew);
        sheet->SetFullLoad(true);
        for (int i = 0; i < items; ++i)
            sheet->AddSemio(100 + i, u"item"_s, QString(), QString(), true, false);
        // Taken before the move. Only the ownership passes to the list, the object stays where it
        // is, so the reference remains good as long as the list keeps the sheet.
        TSemioSheet& added = *sheet;
        list->AddSheet(std::move(sheet));
        // A sheet has one leaf for each place it is shown in, and all of them are selected. The
        // Select flag adds to the selection instead of replacing it, so two calls leave two sheets
        // selected.
        for (const QModelIndex& leaf : list->Model().SheetIndexes(added.ID()))
            list->SelectionModel().select(
                leaf, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return added;
    }
    QList<TSheetBase*> Listed()
    {
        // The pointers are borrowed: the list owns the sheets, and the result must not be used
        // after a sheet is removed.
        QList<TSheetBase*> sheets;
        list->FillSheetList(sheets, false, false);
        return sheets;
    }

    // Declared first and so destroyed last, after the server, the list and the controller. The
    // folder is deleted only when nothing of the fixture can still use it.
    QTemporaryDir PrivateTemp;
    QByteArray SavedTmpDir;
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    // Built on Server and therefore declared after it. Swapping the two would hand over a server
    // that is not constructed yet.
    FakeSharingSite Fake { Server, Signature };
    sheetlisttest::TOwners owners;
    std::unique_ptr<TSheetListCore> list;
    std::unique_ptr<TSemioSheetsGUIHelper> controller;
    QList<TShareChoice> dialogs;
    qsizetype cancelAfter = 0; // the first n dialogs are cancelled
    bool qrCodes = true;
    QStringList questions;
    QStringList messages;
    QStringList mailDialogs;
    QString copy;
    QList<TMailMessage> mails;
    // One entry for each attachment in the order of sending, over all mails of the test.
    QList<bool> attachedExisted;
    QSet<QString> before;
    int leftWhileTelling = 0;
};

// The parts of a list item that the test compares, copied out so that the item itself can be
// released.
struct TQRItem
{
    int Nr;
    QString Name;
    QString Address;
    quint32 Colour;
};

} // namespace

TEST_F(SheetSharingTest, AOnePageSheetWithQRCodesGivesTheItemsInTheTablesOrder)
{
    TSemioSheet& sheet = AddSelected(u"Morning"_s, 1);
    controller->DoOrdanixComUpload();

    // The opening state is checked here: QRCodes is still false although the fixture answers true
    // a moment later.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].Title, u"Morning"_s);
    EXPECT_FALSE(dialogs[0].QRCodes);
    EXPECT_EQ(dialogs[0].Privacy, ppPublic);
    EXPECT_FALSE(dialogs[0].PreviewImage.isEmpty());
    // The site got the package and the one page picture, with the dialog's choices.
    const std::vector<FakeSharingSite::TSheet> shared = Fake.Sheets();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].Title, "Morning");
    EXPECT_EQ(shared[0].Creator, "Zora");
    EXPECT_FALSE(shared[0].Package.empty());
    EXPECT_EQ(shared[0].Pages.size(), 1u);
    // The choices are also written back into the shared sheet, not only sent to the site.
    EXPECT_EQ(sheet.OXWTags(), u"routine,school"_s);
    EXPECT_GT(sheet.OXWUploadDate(), 0);
    EXPECT_EQ(messages, (QStringList { u"Selected semiosheets have been shared."_s }));

    // The QR-code sheet is the new sheet of the list.
    TSemioSheet* codes = nullptr;
    // The new sheet is found by elimination: it is the listed one that is not the shared one. If
    // none was added, or it is of another class, codes stays null and the assertion below ends the
    // test.
    for (TSheetBase* listed : Listed())
        if (listed != &sheet)
            codes = dynamic_cast<TSemioSheet*>(listed);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->Title(), u"QR-Codes of Morning"_s);
    EXPECT_TRUE(codes->PrintTitle());
    EXPECT_FALSE(codes->PrintTitleAllPages());
    EXPECT_EQ(codes->ColumnCount(), 2);
    EXPECT_EQ(codes->RowCount(), 3);
    QList<TQRItem> items;
    for (int i = 0; i < codes->SemioSheetItemCount(); ++i) {
        const std::unique_ptr<TSemioSheetItem> item = codes->GetSemioSheetItem(i);
        TColor32 colour {};
        // The call returns the address and fills colour through its second parameter, so it has to
        // be finished before colour is read for the table.
        const QString address
            = TSemioSheetItem::SemioTextGetQRCodeSemioInfo(item->GetExtraInfo(), colour);
        items.append({ item->nr, item->Name, address, Raw(colour) });
    }
    // The last argument selects what the address leads to: 0 the slideshow, -1 the package, and 1,
    // used in the table below, the first page picture.
    const QString slideshow = TOrdanixComOnline::CreateURL(DatabaseId(), sheet.ID(), 0);
    const QString package = TOrdanixComOnline::CreateURL(DatabaseId(), sheet.ID(), -1);
    // Four code items followed by two text items, which fill the 2 columns and 3 rows. This must
    // be an assertion, because the lines below index up to 5.
    ASSERT_EQ(items.size(), 6);
    const TQRItem expected[] = {
        { -9, u"Morning.oxzip"_s, package, 0xFF800080 },
        { -9, u"Morning"_s, slideshow, 0xFF008000 },
        // The short-link service is off: the blue code carries the same address.
        { -9, u"Morning"_s, slideshow, 0xFF0000FF },
        { -9, u"Morning(png)"_s, TOrdanixComOnline::CreateURL(DatabaseId(), sheet.ID(), 1),
            0xFF000000 },
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].Nr, expected[i].Nr);
        EXPECT_EQ(items[i].Name, expected[i].Name);
        EXPECT_EQ(items[i].Address, expected[i].Address);
        EXPECT_EQ(items[i].Colour, expected[i].Colour);
    }
    EXPECT_EQ(items[4].Nr, -3);
    EXPECT_EQ(items[4].Name, u"Shared slideshows"_s);
    // A text item lists title, colon, line break, address and an empty line, so that the addresses
    // can also be copied as text.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(codes->GetSemioSheetItem(4)->GetExtraInfo()),
        u"Morning:\r\n"_s + slideshow + u"\r\n\r\n"_s);
    EXPECT_EQ(items[5].Name, u"Shared semiosheets"_s);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(codes->GetSemioSheetItem(5)->GetExtraInfo()),
        u"Morning.oxzip:\r\n"_s + package + u"\r\n\r\n"_s);
}

TEST_F(SheetSharingTest, SeveralPagesAreLabelledByNumberAndTheOptionCarriesOver)
{
    AddSelected(u"Week"_s, 2);
    AddSelected(u"Day"_s, 1);
    qrCodes = false;
    controller->DoOrdanixComUpload();
    ASSERT_EQ(dialogs.size(), 2);
    // The second dialog starts with what the first one chose.
    EXPECT_EQ(dialogs[1].Creator, u"Zora"_s);
    const std::vector<FakeSharingSite::TSheet> shared = Fake.Sheets();
    ASSERT_EQ(shared.size(), 2u);
    std::size_t pages = 0;
    // Added up over both sheets, so the test does not depend on the order in which they arrive: 2
    // pages and 1 page make 3.
    for (const auto& s : shared)
        pages += s.Pages.size();
    EXPECT_EQ(pages, 3u);
    // No QR codes asked for: no new sheet.
    EXPECT_EQ(Listed().size(), 2);
}

// Sharing writes its data (tags, description, the date) into the sheet. A sheet that had
// nothing to save keeps that data stored and is not left changed; a sheet with unsaved edits
// stays changed, its edits are not stored behind the user's back.
TEST_F(SheetSharingTest, ASheetThatWasOnlySharedIsNotLeftChanged)
{
    // Accepts updates only and notes their titles. Update raises the version as a successful save
    // would, and Add refuses, so a sheet stored as a new one would not show up in Updated.
    struct TCountingStore : ISheetStore
    {
        void LoadFull(TSheetBase&) override { }
        bool Add(TSheetBase&) override { return false; }
        bool Update(TSheetBase& sheet) override
        {
            Updated.append(sheet.Title());
            sheet.SetVersion(sheet.Version() + 1);
            return true;
        }
        QStringList Updated;
    } store;
    SheetServices().Store = &store;
    TSemioSheet& stored = AddSelected(u"Morning"_s, 1);
    // Undoes the "never stored" mark of AddSelected: a stored version and no unsaved edits. The
    // second sheet differs from it in having edits.
    stored.SetVersion(3);
    stored.SetChanged(false);
    TSemioSheet& edited = AddSelected(u"Evening"_s, 1);
    edited.SetVersion(5);
    edited.SetChanged(true);
    qrCodes = false;
    controller->DoOrdanixComUpload();
    ASSERT_EQ(Fake.Sheets().size(), 2u);
    EXPECT_GT(stored.OXWUploadDate(), 0);
    EXPECT_EQ(stored.OXWTags(), u"routine,school"_s);
    EXPECT_FALSE(stored.Changed());
    EXPECT_TRUE(edited.Changed());
    // Exactly one save, for the sheet without edits. The edited sheet was shared as well but is
    // missing here, which shows that its edits were not written.
    EXPECT_EQ(store.Updated, QStringList { u"Morning"_s });
    // The store is a local of this body and is gone before TearDown runs, so the global pointer is
    // cleared here.
    SheetServices().Store = nullptr;
}

TEST_F(SheetSharingTest, CancellingTheFirstOfTwoSharesNothing)
{
    AddSelected(u"Morning"_s, 1);
    AddSelected(u"Evening"_s, 1);
    cancelAfter = 1;
    controller->DoOrdanixComUpload();
    // One dialog, not two: cancelling ends the whole command instead of skipping to the next
    // sheet.
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(Fake.Sheets().empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Listed().size(), 2);
}

TEST_F(SheetSharingTest, AFailingUploadEndsTheCommandAndLeavesNoFile)
{
    AddSelected(u"Morning"_s, 1);
    Fake.FailNext(FakeSharingSite::TFailure::HttpError, 10);
    // The error leaves the command as an exception and no success message is shown. That no file
    // stays behind is checked by TearDown.
    EXPECT_THROW(controller->DoOrdanixComUpload(), Exception);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SheetSharingTest, RemovingAsksFirstAndNamesTheSite)
{
    TSemioSheet& sheet = AddSelected(u"Morning"_s, 1);
    qrCodes = false;
    controller->DoOrdanixComUpload();
    ASSERT_EQ(Fake.Sheets().size(), 1u);
    controller->DoOrdanixComDeleteSheets();
    ASSERT_EQ(questions.size(), 1);
    // The question has to name the host the configuration points to, which here is the local
    // server.
    EXPECT_TRUE(questions[0].contains(u"127.0.0.1"_s)) << questions[0].toStdString();
    const std::vector<std::string> commands = Fake.Commands();
    // Only the last command is looked at, since the upload before it has left its own commands in
    // the list.
    EXPECT_EQ(commands.back(), "removesheet");
    EXPECT_EQ(messages.back(),
        u"The selected semiosheets are removed, earlier generated QR-Codes will no longer work."_s);
    (void)sheet;
    controller->DoOrdanixComDeleteAllSheets();
    EXPECT_EQ(Fake.Commands().back(), "removedatabaseid");
}

TEST_F(SheetSharingTest, MailsCarryTheSheetNamedAfterItsTitle)
{
    AddSelected(u"Morning: <plan>/1"_s, 1);
    controller->DoSendSheetByEmailAsPDF();
    ASSERT_EQ(mails.size(), 1);
    ASSERT_EQ(mails[0].Attachments.size(), 1);
    // The characters a file name cannot hold everywhere are dropped, not replaced: "Morning:
    // <plan>/1" loses the colon, the angle brackets and the slash and becomes "Morning plan1".
    EXPECT_EQ(mailDialogs, (QStringList { u"Morning plan1.pdf"_s }));
    EXPECT_EQ(QFileInfo(mails[0].Attachments[0]).fileName(), u"Morning plan1.pdf"_s);
    EXPECT_TRUE(attachedExisted.value(0));
    EXPECT_EQ(messages.back(), u"The semio sheet has been send."_s);
    // Written into a folder only this user reads.
    EXPECT_NE(QDir::cleanPath(QFileInfo(mails[0].Attachments[0]).path()),
        QDir::cleanPath(QDir::tempPath()));

    AddSelected(u"Evening"_s, 1);
    controller->DoSheetSendEmail();
    ASSERT_EQ(mails.size(), 2);
    // "Morning..." is still selected, so this package holds two sheets and gets a general name.
    // With a single sheet the package is named after its title.
    EXPECT_EQ(QFileInfo(mails[1].Attachments.value(0)).fileName(), u"Semiosheets.oxzip"_s);
    EXPECT_TRUE(attachedExisted.value(1));
    EXPECT_EQ(leftWhileTelling, 0);
    // The PDF mail is for exactly one sheet.
    controller->DoSendSheetByEmailAsPDF();
    // Two sheets are selected at this point, so the count stays at 2: the command sent nothing.
    EXPECT_EQ(mails.size(), 2);
}

// A sheet whose print needs another paper than the one chosen (a template larger than it) is
// mailed as a PDF only after the user is told so, as the print preview tells it; a sheet that
// prints on the chosen paper is mailed without a word more.
TEST_F(SheetSharingTest, APdfMailTellsFirstWhatThePreviewWouldSayAboveThePages)
{
    const QString notice = u"The layout template \"Go Talk 32 Express\" is 355 x 168 mm, larger "
                           "than the paper chosen: it is printed at its own size on A3 paper."_s;
    // Replaces the fixture's output for this test. The notice is captured by value because the
    // function is kept in the global services.
    SemioSheetServices().Output
        = [notice](TSemioSheet& sheet, TPageDocument& document, bool, TLayoutTemplate*) {
              if (sheet.Title() == u"Talker")
                  document.AddNotice(notice);
              (void)document.BeginPage();
              document.EndPage();
          };
    AddSelected(u"Talker"_s, 1);
    controller->DoSendSheetByEmailAsPDF();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(attachedExisted.value(0));
    // Joining the messages checks their number and their order in one comparison: first the
    // notice, then the confirmation.
    EXPECT_EQ(messages.join(u" | "_s).toStdString(),
        QString(notice + u" | The semio sheet has been send."_s).toStdString());
    EXPECT_EQ(mailDialogs.size(), 1);

    // Without this both sheets would be selected, and the PDF command sends nothing for more than
    // one.
    list->SelectionModel().clearSelection();
    messages.clear();
    AddSelected(u"Morning"_s, 1);
    controller->DoSendSheetByEmailAsPDF();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(messages.join(u" | "_s).toStdString(), "The semio sheet has been send.");
}

TEST_F(SheetSharingTest, ASheetMailReachesTheMailServerWithoutABlindCopyHeader)
{
    const std::optional<TSmtpService> service = FindSmtpService();
    if (!service) {
        // A missing server is a failure only where the test run demands one; elsewhere the test is
        // skipped.
        if (SmtpServiceRequired())
            FAIL() << "the mail server of the test run is missing";
        GTEST_SKIP() << "no mail server (scripts/test-services/smtp-start.sh)";
    }
    // With the capturing callback removed, the command uses the sender installed below.
    controller->Environment().SendMail = nullptr;
    TInternetServices services = InternetServices();
    services.CaFile = service->CaFile;
    SetInternetServices(services);
    // The settings function refers to the local service, so the sender must be taken out again
    // before this body ends.
    SetMailSender(MailSenderFromSettings([&] {
        return TMailSettings { false, service->Host, service->StartTlsPort, service->User,
            service->Password };
    }));
    copy = u"info@ordanix.org"_s;
    AddSelected(u"Morning"_s, 1);
    // The server may hold mails of earlier tests or runs. The count beforehand is where the new
    // mails begin.
    const std::size_t sent = SavedMailsTo(*service, copy).size();
    controller->DoSendSheetByEmailAsPDF();
    controller->DoSheetSendEmail();
    // Reset before the assertions, since a failing ASSERT leaves the function at once and would
    // keep the sender installed.
    SetMailSender({});
    SetInternetServices({});
    const std::vector<TSavedMail> saved = SavedMailsTo(*service, copy);
    ASSERT_EQ(saved.size(), sent + 2);
    EXPECT_TRUE(saved[sent].Raw.contains("filename=\"Morning.pdf\""));
    EXPECT_TRUE(saved[sent + 1].Raw.contains("filename=\"Morning.oxzip\""));
    for (std::size_t i = sent; i < saved.size(); ++i) {
        // The line break in front limits the match to the start of a line, where a header stands.
        EXPECT_FALSE(saved[i].Raw.contains("\nBcc:")) << i;
        EXPECT_FALSE(saved[i].Raw.contains("info@ordanix.org")) << i;
        // The ticked copy went to the envelope only.
        EXPECT_TRUE(saved[i].To.contains(u"info@ordanix.org"_s)) << i;
    }
    EXPECT_EQ(messages.size(), 2);
}

TEST(SheetSharingTitles, TitlesWithBlanksCommasOrQuotesAreQuoted)
{
    EXPECT_EQ(TSheetSharing::TitlesText({}), QString());
    EXPECT_EQ(TSheetSharing::TitlesText({ u"Day"_s }), u"Day"_s);
    // Quotes inside a title are doubled and the whole is wrapped: say "hi" becomes "say ""hi""". A
    // title such as Day, with none of these characters, stays bare.
    EXPECT_EQ(TSheetSharing::TitlesText({ u"My day"_s, u"a,b"_s, u"say \"hi\""_s }),
        u"\"My day\",\"a,b\",\"say \"\"hi\"\"\""_s);
}
