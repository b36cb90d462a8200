#include "source/foundation/UDBObject.h"

#include "source/foundation/UGuoidFactory.h"

#include <gtest/gtest.h>

namespace {

class TSound : public TDBOwnedObject
{
public:
    QString GetTableName() const override { return QStringLiteral("SOUNDS_"); }
    QString Title;

protected:
    void AssignTo(TPersistent& dest) const override
    {
        TDBOwnedObject::AssignTo(dest);
        if (auto* sound = dynamic_cast<TSound*>(&dest))
            sound->Title = Title;
    }
};

class TSetting : public TDBObject
{
public:
    QString GetTableName() const override { return QStringLiteral("SETTINGS_"); }
};

class TNoTable : public TDBObject
{
};

class TOther : public TPersistent
{
public:
    int Value = 7;
};

} // namespace

TEST(DBObject, NewRecordIsNotStored)
{
    const TSound sound;
    EXPECT_EQ(sound.Version(), -1);
    EXPECT_EQ(sound.ID(), EmptyGuoid);
    EXPECT_EQ(sound.USERID(), EmptyGuoid);
    EXPECT_EQ(sound.ModifyDate(), 0.0);
    EXPECT_EQ(sound.CreationDate(), 0.0);
    EXPECT_EQ(sound.GetTableName(), QStringLiteral("SOUNDS_"));
}

TEST(DBObject, AssignCopiesWhatBothClassesKnow)
{
    TSound source;
    source.SetID(TGuoidFactory::NewGuoidString());
    source.SetVersion(4);
    source.SetModifyDate(45000.5);
    source.SetCreationDate(44000.25);
    source.SetUSERID(RootGuoid);
    source.Title = QStringLiteral("Bell");

    TSound copy;
    copy.Assign(source);
    EXPECT_EQ(copy.ID(), source.ID());
    EXPECT_EQ(copy.Version(), 4);
    EXPECT_EQ(copy.USERID(), RootGuoid);
    EXPECT_EQ(copy.Title, QStringLiteral("Bell"));

    // A class that shares only the base gets the four base fields.
    TSetting setting;
    setting.Assign(source);
    EXPECT_EQ(setting.ID(), source.ID());
    EXPECT_EQ(setting.Version(), 4);
    EXPECT_EQ(setting.ModifyDate(), 45000.5);
    EXPECT_EQ(setting.CreationDate(), 44000.25);

    // And the other way: the owner stays as it was.
    TSound target;
    target.SetUSERID(RootGuoid);
    target.Title = QStringLiteral("kept");
    setting.SetVersion(9);
    target.Assign(setting);
    EXPECT_EQ(target.Version(), 9);
    EXPECT_EQ(target.USERID(), RootGuoid);
    EXPECT_EQ(target.Title, QStringLiteral("kept"));
}

TEST(DBObject, AssignToAStrangerRaisesAndLeavesItAlone)
{
    TSound source;
    TOther other;
    try {
        other.Assign(source);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot assign a ")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TSound")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TOther")));
    }
    EXPECT_EQ(other.Value, 7);
    EXPECT_THROW(source.Assign(other), EConvertError);
}

TEST(DBObject, TableNameMustBeOverridden)
{
    const TNoTable record;
    EXPECT_THROW((void)record.GetTableName(), EAbstractError);
}
