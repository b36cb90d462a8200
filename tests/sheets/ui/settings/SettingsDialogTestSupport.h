#pragma once

// A temporary database with a logged-in user, the program's settings kept in it, and helpers
// to play the settings dialogs and compare the settings rows before and after.

#include "source/db/UDB_Synchronize.h"
#include "source/db/USettingsDBUser.h"
#include "tests/db/SettingsTestSupport.h"

#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

namespace settingsdialogtest {

class TSettingsDialogTest : public ::testing::Test
{
protected:
    explicit TSettingsDialogTest(const QStringList& arguments = {});
    ~TSettingsDialogTest() override;

    // Every settings row: its key (name, user, computer) and its stored values.
    [[nodiscard]] QMap<QString, QString> Rows();
    // The stored values of the one row of a key in the user's scope ("" when there is none).
    [[nodiscard]] QString UserRow(const QString& key);
    // The settings as the next reader sees them (the user's values read again).
    TSettingsUser& FreshUser();

    settingstest::TSettingsDatabase Db;
    TOXUserInfo& Anna;
};

// The child of the dialog with this name; fails the test when there is none.
template <typename T> T& Child(QWidget& parent, const QString& name)
{
    T* child = parent.findChild<T*>(name);
    if (!child)
        throw std::runtime_error("no child " + name.toStdString());
    return *child;
}

// Clicks "OK" of the dialog.
void PressOk(QDialog& dialog);

} // namespace settingsdialogtest
