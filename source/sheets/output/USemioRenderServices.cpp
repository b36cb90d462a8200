#include "source/sheets/output/USemioRenderServices.h"

#include "source/sheets/output/UUtilsSemio.h"

#include "platform/base/UException.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UFileLookup.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/symbols/UCorvaleSemio.h"

#include <QFileInfo>

namespace {

// A set name from a sheet is a bare file name: anything that could leave the folder is no set.
bool IsPlainSetName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != u"." && trimmed != u".."
        && !trimmed.contains(QLatin1Char('/')) && !trimmed.contains(QLatin1Char('\\'))
        && !trimmed.contains(QChar(0));
}

} // namespace

TCorvaleSemioSets::TCorvaleSemioSets(QString folder)
    : FFolder(std::move(folder))
{ }

TCorvaleSemioSets::~TCorvaleSemioSets() = default;

TCorvaleSemioSets::TSet* TCorvaleSemioSets::Find(const QString& setName)
{
    const auto found = FSets.find(setName);
    if (found != FSets.end())
        return found->second.get();
    std::unique_ptr<TSet> set;
    if (IsPlainSetName(setName)) {
        const QString path = FindFileNoCase(FFolder, setName.trimmed());
        if (QFileInfo::exists(path)) {
            try {
                set = std::make_unique<TSet>();
                set->Images = std::make_unique<TCorvaleSemioImages>(path);
                set->Images->Load();
                set->Semios = std::make_unique<TCorvaleSemios>(set->Images.get());
                // The first semio is the renderer's; editors add theirs behind it. Making it
                // also builds the option table, after which the part images are only read.
                (void)set->Semios->Add();
            } catch (const Exception&) {
                set.reset();
            }
        }
    }
    TSet* result = set.get();
    FSets.emplace(setName, std::move(set));
    return result;
}

bool TCorvaleSemioSets::HasSet(const QString& setName)
{
    const std::lock_guard lock(FLock);
    return Find(setName) != nullptr;
}

bool TCorvaleSemioSets::Draw(const QString& setName, const QString& composition, TBitmap32& bitmap)
{
    const std::lock_guard lock(FLock);
    TSet* set = Find(setName);
    if (!set)
        return false;
    TCorvaleSemio& semio = *set->Semios->Items(0);
    semio.BuildDefaultSemio();
    semio.SetSemioInfo(composition);
    semio.DrawTo(bitmap);
    return true;
}

std::unique_ptr<TCorvaleSemioHandle> TCorvaleSemioSets::EditSemio(const QString& setName)
{
    const std::lock_guard lock(FLock);
    QString name = setName.trimmed();
    TSet* set = Find(name);
    if (!set) {
        name = DefaultCorvaleSemioSet;
        set = Find(name);
    }
    if (!set)
        return nullptr;
    TCorvaleSemio& semio = set->Semios->Add();
    return std::make_unique<TCorvaleSemioHandle>(TPassKey(), shared_from_this(), *set, semio, name);
}

void TCorvaleSemioSets::Release(TSet& set, TCorvaleSemio& semio)
{
    const std::lock_guard lock(FLock);
    for (int i = 1; i < set.Semios->Count(); ++i)
        if (set.Semios->Items(i) == &semio) {
            set.Semios->Delete(i);
            return;
        }
}

TCorvaleSemioHandle::TCorvaleSemioHandle(TCorvaleSemioSets::TPassKey,
    std::shared_ptr<TCorvaleSemioSets> sets, TCorvaleSemioSets::TSet& set, TCorvaleSemio& semio,
    QString setName)
    : FSets(std::move(sets))
    , FSet(set)
    , FSemio(&semio)
    , FSetName(std::move(setName))
{ }

TCorvaleSemioHandle::~TCorvaleSemioHandle()
{
    FSets->Release(FSet, *FSemio);
}

TCorvaleSemioImages& TCorvaleSemioHandle::Images() const
{
    return *FSet.Images;
}

namespace {

// The mark of the logged-in user, read on the GUI thread (the settings read the database on
// first use); nullptr while nobody is logged in.
const TBitmap32* UserMark(bool good)
{
    const TBitmap32* mark = nullptr;
    TSyncQueue::Instance().Synchronize([&] {
        if (!IsLoggedinUserAssigned())
            return;
        TSettingsUser& settings = SettingsUserInstance();
        const TBitmap32& bitmap = good ? settings.GetSemioGood32() : settings.GetSemioWrong32();
        if (!bitmap.Empty())
            mark = &bitmap;
    });
    return mark;
}

// The logged-in user's insert options of the semio creator or of the word processor as
// stored, read on the GUI thread; empty (the default options) while nobody is logged in.
QString UserInsertInfoText(bool creator)
{
    QString text;
    TSyncQueue::Instance().Synchronize([&] {
        if (!IsLoggedinUserAssigned())
            return;
        TSettingsUser& settings = SettingsUserInstance();
        text = creator ? settings.GetSemioCreatorApplicationInsertInfo()
                       : settings.GetWordApplicationInsertInfo();
    });
    return text;
}

} // namespace

void InstallSemioRenderServices()
{
    TSemioRenderServices& services = SemioRenderServices();
    services.GoodMark = [] { return UserMark(true); };
    services.WrongMark = [] { return UserMark(false); };
    services.CreatorInsertInfoText = [] { return UserInsertInfoText(true); };
    services.WordInsertInfoText = [] { return UserInsertInfoText(false); };
    auto sets = std::make_shared<TCorvaleSemioSets>(SettingsInstance().GetFullCorvaleSemioDir());
    services.CorvaleSemioSets = sets;
    services.DrawCorvale
        = [sets](const QString& setName, const QString& composition, TBitmap32& bitmap) {
              return sets->Draw(setName, composition, bitmap);
          };
}
