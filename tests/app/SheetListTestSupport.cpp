#include "tests/app/SheetListTestSupport.h"

#include "source/db/UOXUserInfo.h"
#include "source/foundation/UGuoidFactory.h"

using namespace Qt::Literals::StringLiterals;

namespace sheetlisttest {

std::unique_ptr<TSemioSheet> MakeSheet(const QString& title, const TGuoidString& owner,
    const QString& tags, const QString& logon, int* destroyed)
{
    std::unique_ptr<TSemioSheet> sheet
        = destroyed ? std::make_unique<TTracedSheet>(destroyed) : std::make_unique<TSemioSheet>();
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetVersion(0);
    sheet->SetTitle(title);
    sheet->SetUSERID(owner);
    sheet->SetTags(tags);
    sheet->SetWindowsLoginUser(logon);
    sheet->SetChanged(false);
    return sheet;
}

TOwners::TOwners()
    : Me(TGuoidFactory::NewGuoidString())
    , Other(TGuoidFactory::NewGuoidString())
{
    Names[Me] = u"Zora Zwart"_s;
    Names[Other] = u"Anna Bakker"_s;
}

TSheetTreeContext TOwners::Context()
{
    TSheetTreeContext c;
    c.LoggedinUserID = [this] { return Me; };
    c.GroupMode = [this] { return GroupMode; };
    c.WindowsLoginUser = [this] { return Logon; };
    c.LoadUser = [this](const TGuoidString& id) {
        if (!Names.contains(id))
            return std::unique_ptr<TOXUserInfo>();
        auto user = std::make_unique<TOXUserInfo>();
        user->SetID(id);
        user->SetFullname(Names.value(id));
        return user;
    };
    return c;
}

} // namespace sheetlisttest
