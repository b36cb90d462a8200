/*
 * Sets up a database with a logged-in user and turns its settings table into text that tests can
 * compare. Rows reads the whole table into a map, and UserRow searches that map for one user's
 * entry. The settings object in memory is separate from the table, so a test that wants to see
 * what was really stored goes through FreshUser first.
 */
#include "tests/sheets/ui/settings/SettingsDialogTestSupport.h"

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Settings.h"
#include "source/db/USettingsDBAdmin.h"

using namespace Qt::StringLiterals;

namespace settingsdialogtest {

TSettingsDialogTest::TSettingsDialogTest(const QStringList& arguments)
    : Db(arguments)
    , Anna(Db.AddUser(u"AN"_s))
{
    Db.Login(Anna);
    // Must follow the login, so that the settings object turns to the user who has just logged in.
    static_cast<TSettingsDBUser&>(SettingsUserInstance()).LoggedinUserChanged();
}

TSettingsDialogTest::~TSettingsDialogTest() = default;

QMap<QString, QString> TSettingsDialogTest::Rows()
{
    QMap<QString, QString> rows;
    auto query = Db.DB().CreateQueryObject();
    query->SetSQL(u"SELECT SETTINGNAME_, USERS_ID_, COMPUTERS_ID_, VERSION_, MODIFIED_, "
                  "VALUESTRING_, VALUEINTEGER_, VALUEBLOB_ FROM SETTINGS_"_s);
    query->Open();
    while (!query->Eof()) {
        // The three binary key columns are joined as hex, so equal keys give equal text.
        const QString key = QString::fromLatin1(query->AsBytes(0).toHex()) + u'/'
            + QString::fromLatin1(query->AsBytes(1).toHex()) + u'/'
            + QString::fromLatin1(query->AsBytes(2).toHex());
        // A null blob and an empty one both become empty text, so Rows does not tell them apart.
        const std::optional<QByteArray> blob = query->AsBlob(7);
        rows[key] = query->AsString(3) + u'|' + query->AsString(4) + u'|' + query->AsString(5)
            + u'|' + query->AsString(6) + u'|'
            + QString::fromLatin1(blob.value_or(QByteArray()).toHex());
        query->Next();
    }
    return rows;
}

QString TSettingsDialogTest::UserRow(const QString& key)
{
    // The computer part is left out of the prefix, so a row matches whatever computer it belongs
    // to; the first one in key order wins.
    const QString prefix = QString::fromLatin1(SettingNameKey(key).ToByteArray().toHex()) + u'/'
        + QString::fromLatin1(Anna.ID().ToByteArray().toHex());
    const QMap<QString, QString> rows = Rows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.key().startsWith(prefix))
            return it.value();
    return QString();
}

TSettingsUser& TSettingsDialogTest::FreshUser()
{
    // Dropping the instance makes the next access start without values held in memory.
    SetSettingsUserInstance(nullptr);
    static_cast<TSettingsDBUser&>(SettingsUserInstance()).LoggedinUserChanged();
    return SettingsUserInstance();
}

void PressOk(QDialog& dialog)
{
    Child<QPushButton>(dialog, u"btnOk"_s).click();
}

} // namespace settingsdialogtest
