// The connection record: text form, defaults, kinds and the network-location check.

#include "source/db/UOXConnectionInfo.h"

#include "source/db/UDB_Interface.h"

#include <gtest/gtest.h>

namespace {

// Type, host, port, database and password all differ from what Clear gives, so one that gets lost
// on the way through the text form cannot pass for a default.
TOXConnectionInfo Sample()
{
    TOXConnectionInfo info;
    info.ID = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAw");
    info.ConnectionName = QStringLiteral("primary storage");
    info.ConnectionType = ctEmbeddedCustom;
    info.HostName = QStringLiteral("server-1");
    info.PortNumber = 3051;
    info.DatabaseName = QStringLiteral("/data/ordanix/Ordanix DB.fdb");
    info.UserName = QStringLiteral("SYSDBA");
    // Holds a colon, an equals sign and a letter beyond Latin-1, so the encoding of the password
    // must carry full Unicode and not single bytes.
    info.PassWord = QStringLiteral("pa:ss=wörd\u05D0");
    return info;
}

TEST(TOXConnectionInfo, TextFormRoundTripsEveryFieldButId)
{
    const TOXConnectionInfo original = Sample();
    const QString text = original.AsString();
    // Seven fields joined by character 8 make six separators.
    EXPECT_EQ(text.count(QChar(8)), 6);
    EXPECT_FALSE(text.contains(original.PassWord)) << "the password must not be readable";

    TOXConnectionInfo read;
    // Gives the record an empty ID and known defaults before reading, so the comparison below
    // covers every field.
    read.Clear();
    read.FromString(text);
    TOXConnectionInfo expected = original;
    expected.ID = EmptyGuoid; // not part of the text form
    EXPECT_EQ(read, expected);
}

TEST(TOXConnectionInfo, ShortTextLeavesRecordUnchangedAndBadPortGivesDefault)
{
    TOXConnectionInfo info = Sample();
    const TOXConnectionInfo before = info;
    const QChar sep(8);
    // Six fields, one short of the seven: the record is left as it was, including the fields that
    // could have been read.
    info.FromString(QStringList { "a", "Network", "h", "1", "d", "u" }.join(sep));
    EXPECT_EQ(info, before);

    // An eighth field is ignored, and an empty seventh one gives an empty password. A port that is
    // no number becomes 3050 and does not stay at the 3051 of the sample.
    info.FromString(QStringList { "a", "network", "h", "port?", "d", "u", "", "extra" }.join(sep));
    EXPECT_EQ(info.PortNumber, 3050);
    EXPECT_EQ(info.ConnectionType, ctNetwork);
    EXPECT_EQ(info.PassWord, QString());
    EXPECT_EQ(info.ID, before.ID);
}

TEST(TOXConnectionInfo, TypeTextsReadIgnoringCaseUnknownIsNetwork)
{
    const struct
    {
        const char* text;
        // A text must match a kind in full: "Embedded" alone is only the beginning of three of
        // them and reads as the network kind.
        TOXConnectionType type;
    } cases[] = { { "EmbeddedProgramDir", ctEmbeddedProgramDir },
        { "embeddedmydocuments", ctEmbeddedMyDocuments }, { "EMBEDDEDCUSTOM", ctEmbeddedCustom },
        { "Network", ctNetwork }, { "Embedded", ctNetwork }, { "", ctNetwork } };
    for (const auto& c : cases)
        EXPECT_EQ(StrToConnectionType(QString::fromLatin1(c.text)), c.type) << c.text;
    // Relies on the kinds being numbered from 0 without gaps. A new embedded kind that
    // StrToConnectionType does not know would read back as ctNetwork and fail here.
    for (int i = 0; i < ConnectionTypeCount; ++i) {
        const auto type = static_cast<TOXConnectionType>(i);
        EXPECT_EQ(StrToConnectionType(ConnectionTypeText(type)), type);
    }
}

TEST(TOXConnectionInfo, ClearGivesLocalServerDefaults)
{
    TOXConnectionInfo info = Sample();
    info.Clear();
    EXPECT_EQ(info.ID, EmptyGuoid);
    EXPECT_TRUE(info.ConnectionName.isEmpty());
    EXPECT_EQ(info.ConnectionType, ctNetwork);
    EXPECT_EQ(info.HostName, QStringLiteral("localhost"));
    EXPECT_EQ(info.PortNumber, 3050);
    EXPECT_EQ(info.DatabaseName, QStringLiteral("Ordanix"));
    EXPECT_EQ(info.UserName, QStringLiteral("SYSDBA"));
    EXPECT_EQ(info.PassWord, DefaultDatabasePassword());
    EXPECT_EQ(info.PassWord.size(), 9);
}

TEST(TOXConnectionInfo, DefaultPasswordIsASetting)
{
    // The default is shared by the whole process, so the old one is put back at the end; other
    // tests compare against it.
    const QString old = DefaultDatabasePassword();
    SetDefaultDatabasePassword(QStringLiteral("changed"));
    TOXConnectionInfo info;
    // Clear looks the default up at the moment it is called, so a change applies to records
    // cleared afterwards.
    info.Clear();
    EXPECT_EQ(info.PassWord, QStringLiteral("changed"));
    SetDefaultDatabasePassword(old);
}

TEST(TOXConnectionInfo, NetworkLocationCheck)
{
    TOXConnectionInfo info;
    info.Clear();
    info.ConnectionType = ctEmbeddedCustom;
    // With the escapes resolved this is \\server\share\ordanix.fdb, a path on another machine,
    // while Clear has left the host at localhost. That contradiction is what gets refused.
    info.DatabaseName = QStringLiteral("\\\\server\\share\\ordanix.fdb");
    EXPECT_FALSE(info.IsValidConnectionInfo());
    // Both forms of the check must agree: one returns false where the other throws.
    EXPECT_THROW(info.CheckConnectionInfo(), Exception);
    info.HostName = QStringLiteral("fileserver");
    // The same path is accepted once the host names a machine other than the local one.
    EXPECT_TRUE(info.IsValidConnectionInfo());
    info.HostName = QStringLiteral("localhost");
    info.DatabaseName = QStringLiteral("Ordanix");
    EXPECT_TRUE(info.IsValidConnectionInfo());
    // For this kind the path is not held against the host: the same network path with localhost
    // passes.
    info.ConnectionType = ctEmbeddedMyDocuments;
    info.DatabaseName = QStringLiteral("\\\\server\\share\\ordanix.fdb");
    EXPECT_TRUE(info.IsValidConnectionInfo());
}

TEST(TOXConnectionInfo, CheckMessageJoinsBothTextsWithLfCr)
{
    TOXConnectionInfo info;
    info.Clear();
    // The network kind is checked too, so the rule is not limited to custom embedded databases.
    info.ConnectionType = ctNetwork;
    info.DatabaseName = QStringLiteral("\\\\nas\\db\\x.fdb");
    try {
        info.CheckConnectionInfo();
        FAIL();
    } catch (const Exception& e) {
        // The end of the first text and the start of the second are matched together with the
        // break, so a CR LF pair in its place would fail.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("allowed.\n\rInstall")));
    }
}

TEST(TDB_Interface, NetworkConnectStringWritesPortOnlyWhenNotStandard)
{
    TOXConnectionInfo info;
    info.Clear();
    info.HostName = QStringLiteral("db.example");
    info.DatabaseName = QStringLiteral("/srv/ordanix.fdb");
    const struct
    {
        int port;
        const char* expected;
    } cases[] = { { 3050, "db.example:/srv/ordanix.fdb" }, { 0, "db.example:/srv/ordanix.fdb" },
        { 3051, "db.example/3051:/srv/ordanix.fdb" } };
    for (const auto& c : cases) {
        info.PortNumber = c.port;
        EXPECT_EQ(TDB_Interface::DatabaseConnectString(info), QString::fromLatin1(c.expected));
    }
    // Host and port 3051 are still set in the record, but an embedded database is opened by its
    // path alone.
    info.ConnectionType = ctEmbeddedCustom;
    EXPECT_EQ(TDB_Interface::DatabaseConnectString(info), QStringLiteral("/srv/ordanix.fdb"));
}

TEST(TDB_Interface, ConnectionTypeNamesAreFilledOnCreation)
{
    TOXConnectionInfo info;
    info.Clear();
    // Creating the object is the step that matters: it fills the shared list of names, which is
    // indexed by the connection type.
    TDB_Interface db(info);
    EXPECT_EQ(ConnectionTypeNames()[ctNetwork], QStringLiteral("Network Database"));
    EXPECT_EQ(
        ConnectionTypeNames()[ctEmbeddedCustom], QStringLiteral("Local Database custom location"));
}

} // namespace
