/*
 * Builds the catalogue of board sounds from fixed tables and plays its entries.
 * SemioSoundsInstance creates the program-wide catalogue on first use: FillList turns the tables
 * and the administrator's user sound files into entries, then SetDefaults gives each board event
 * its identifier. A lookup goes from GUID text through GuidToGuoid to the encoded identifier, and
 * from there by linear search to the entry. PlaySound resolves the stored file name against
 * SemioSoundsDir at the moment of playing and hands the file to the audio output. When nothing can
 * be played, the caller's callback still goes out through PostDone.
 */
#include "source/board/USemioSounds.h"

#include "source/board/UBoardAudio.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/threads/USyncQueue.h"

#include <QDir>
#include <QUuid>

namespace {

// One row of the built-in table. It holds only pointers to string literals, so the table is a
// compile-time constant. FillList turns the rows into TSemioSound objects and translates the names
// only then, into the language in use at that moment.
struct TBuiltInSound
{
    const char* Name; // category, colon, blank, name: translated as a whole
    // FillList joins this to File with a backslash, as in animals\cat.wav. It is a folder name and
    // is not translated, unlike the category word inside Name.
    const char* Category; // the folder under the sounds folder
    const char* File;
    // QUuid parses this text, so the lower-case digits in some rows make no difference. Two rows
    // with the same GUID would end up as one entry, because Add merges equal identifiers.
    const char* Guid;
};

// The catalogue's built-in sounds in list order. The identifiers are stored in sheets and
// items: never change one.
constexpr TBuiltInSound BuiltInSounds[] = {
    { N_("animals: bat chirp"), "animals", "bat_chirp.wav",
        "{649E2319-188F-4F70-BBA7-A8E4AC4B3BA4}" },
    { N_("animals: bird 1"), "animals", "bird_1.wav", "{E5B0140D-7733-46A4-B84C-B2EFA953584C}" },
    { N_("animals: bird 2"), "animals", "bird_2.wav", "{A0F0095D-39DD-451A-8A6C-A48F56F6AB9F}" },
    { N_("animals: bird 3"), "animals", "bird_3.wav", "{F4143970-592F-4AAB-BC72-FFFDD9B7D05A}" },
    { N_("animals: cat 1"), "animals", "cat.wav", "{17CC7545-F288-414F-AA13-26B9CC02029F}" },
    { N_("animals: chimpanzee"), "animals", "chimpanzee_1.wav",
        "{3FB3423C-423B-4FAD-A811-DC335D038561}" },
    { N_("animals: cow 1"), "animals", "cow.wav", "{017C1D96-D780-431D-831F-5ED6728D0EFD}" },
    { N_("animals: cow 2"), "animals", "cow_2.wav", "{43586ADA-C50A-4BCB-A0CD-AD35F114A3E1}" },
    { N_("animals: coyote"), "animals", "coyote.wav", "{F1C7BB5C-83BB-4496-8318-9D7988B2688D}" },
    { N_("animals: crickets"), "animals", "crickets_1.wav",
        "{F0BAE48B-5CBF-4A48-B5A1-4DAAD9D306C0}" },
    { N_("animals: dog"), "animals", "dog_1.wav", "{87F39E6B-AA50-4762-B551-AB20FC97450B}" },
    { N_("animals: dog bark"), "animals", "dog_bark.wav",
        "{88777646-9C96-4E6A-B9D4-F1D4A28854DD}" },
    { N_("animals: duck"), "animals", "duck_1.wav", "{E917BD1A-C43D-44B8-ADAA-530A6920A3FD}" },
    { N_("animals: elephant"), "animals", "elephant_1.wav",
        "{1D565A38-EBF6-4D35-9D8B-86E0320EA424}" },
    { N_("animals: elephant greeting"), "animals", "elephant_greeting.wav",
        "{A1E58D70-AAEB-475C-9106-AE8D7CA89B94}" },
    { N_("animals: horse"), "animals", "horse_1.wav", "{768E5583-502B-433F-8335-E7B3EFF06CB9}" },
    { N_("animals: lemur"), "animals", "lemur.wav", "{C6832C11-F3E5-425B-94D0-597CBEAC82CC}" },
    { N_("animals: lion"), "animals", "lion.wav", "{EA0707D6-E9F6-464A-ACFE-04F03F0B917D}" },
    { N_("animals: loon"), "animals", "loon.wav", "{121F9A73-2780-4842-A2F3-D194BA890305}" },
    { N_("animals: mandrill"), "animals", "mandrill.wav",
        "{33CA4318-A4EC-421E-886E-9F7B12A86944}" },
    { N_("animals: mosquito"), "animals", "mosquito_1.wav",
        "{B709E881-3459-4DC8-A5BC-E72517D71EC7}" },
    { N_("animals: owl 1"), "animals", "owl.wav", "{7DBDEEB4-3E98-4B72-89BF-2EFA252AEEB5}" },
    { N_("animals: owl 2"), "animals", "owl_2.wav", "{74632F9A-132D-4D53-BA8A-C2ECA2245432}" },
    { N_("animals: parrot"), "animals", "parrot.wav", "{D3446C8F-1554-4079-8338-6A827AC7DBAB}" },
    { N_("animals: pig"), "animals", "pig.wav", "{310FA19D-138F-40C3-B72C-57564B56F554}" },
    { N_("animals: rooster 1"), "animals", "rooster.wav",
        "{80D243AC-4230-41CF-A2C9-7C25C0BF800E}" },
    { N_("animals: rooster 2"), "animals", "rooster_2.wav",
        "{F5F463FD-23B0-49BF-AA39-8CC117999845}" },
    { N_("animals: tiger"), "animals", "tiger.wav", "{E81039EF-8071-4795-A9E1-7FF08336986C}" },
    { N_("animals: wildcat"), "animals", "wildcat.wav", "{303F4A6F-3951-47AE-89AC-86A41448A223}" },
    { N_("animals: wolf howl"), "animals", "wolf_howl.wav",
        "{4FAC4F9D-CE37-4AD0-AB6C-84C9AE865BD6}" },
    { N_("industrial: alarm"), "industrial", "alarm_3.wav",
        "{23A0A8E5-7C20-4934-B670-892053A63B7D}" },
    { N_("industrial: computer"), "industrial", "computer.wav",
        "{D5643B4D-FC37-4B2C-AB96-60A10AAD245F}" },
    { N_("industrial: electric wrench"), "industrial", "electric_wrench.wav",
        "{51985C62-FA11-4172-8388-A3E9B3C76399}" },
    { N_("industrial: jackhammer drill"), "industrial", "jackhammer_drill.wav",
        "{FE96BAA2-93D3-47C7-92F2-EC9DC7BFCE2A}" },
    { N_("industrial: laser"), "industrial", "laser_1.wav",
        "{AAB51866-0FC7-4D6A-92F4-00F7865D484A}" },
    { N_("industrial: machinery"), "industrial", "machinery.wav",
        "{479DF590-F20C-44A3-8079-F3C314EF6124}" },
    { N_("industrial: metal clang 1"), "industrial", "metal_clang.wav",
        "{2EA0C689-0C40-441C-AEDE-522E6B7F3AAA}" },
    { N_("industrial: metal clang 2"), "industrial", "metal_clang_2.wav",
        "{FE2204D1-4D49-46EB-876C-E934B5962D7A}" },
    { N_("industrial: sander"), "industrial", "sander.wav",
        "{2DAFB2AC-6E3C-474A-8B43-11DEB1B28800}" },
    { N_("instruments: claves"), "instruments", "claves.wav",
        "{C6F2DB36-9B6E-4243-B746-61F0E08F7A76}" },
    { N_("instruments: cowbell"), "instruments", "cowbell.wav",
        "{1125A177-349B-4054-888E-B17C90B56999}" },
    { N_("instruments: drum roll"), "instruments", "drum_roll_1.wav",
        "{C0D1AB10-B9B5-40c3-A3F8-EA047346BA1C}" },
    { N_("instruments: fanfare"), "instruments", "fanfare.wav",
        "{44890A89-425B-4E34-9836-0A1090542E72}" },
    { N_("instruments: jungle drum"), "instruments", "jungle_drum.wav",
        "{081DD354-586C-47FF-A632-8AB9F7685612}" },
    { N_("instruments: oriental gong 1"), "instruments", "oriental_gong.wav",
        "{730F8F01-24E9-4412-A35A-6116A728A7E5}" },
    { N_("instruments: oriental gong 2"), "instruments", "oriental_gong_2.wav",
        "{12A29F04-B9CB-4f84-A1F4-4F0A51A475DB}" },
    { N_("instruments: whistle 1"), "instruments", "whistle.wav",
        "{D0261BEA-0F9B-45A1-B39B-301145E85F9F}" },
    { N_("instruments: whistle 2"), "instruments", "whistle_2.wav",
        "{58C4F7E5-E9EF-4D07-86AD-E152040E1DB9}" },
    { N_("mechanical: alarm clock"), "mechanical", "alarm_clock.wav",
        "{B1B6822F-DF24-4863-86BB-2CBA5E4A2B2D}" },
    { N_("mechanical: camera clicks"), "mechanical", "camera_clicks.wav",
        "{AE8D43E5-3B8C-4209-8701-9EC5A2739678}" },
    { N_("mechanical: click"), "mechanical", "click.wav",
        "{3D315E6C-C04B-4FBE-93BD-6DBC849E7275}" },
    { N_("mechanical: clock"), "mechanical", "clock.wav",
        "{7E6AB066-0018-48f1-AA42-E8708187D4AB}" },
    { N_("mechanical: gunshot"), "mechanical", "gunshot.wav",
        "{A3BB24AB-43C1-4395-A77D-11B6B1BC8041}" },
    { N_("mechanical: machinery"), "mechanical", "machinery.wav",
        "{CC0A3671-5402-4BE5-942E-00815E52D733}" },
    { N_("mechanical: mechanical"), "mechanical", "mechanical_1.wav",
        "{161C2012-B57F-4865-9810-6E0438CBB18B}" },
    { N_("mechanical: morse"), "mechanical", "morse.wav",
        "{F778CDF7-7B19-47F0-A02B-BFEF8CBF946D}" },
    { N_("mechanical: typing"), "mechanical", "typing.wav",
        "{3D192A80-5ADE-4486-88F2-4EA032F2AEA4}" },
    { N_("miscellaneous: axe throw"), "miscellaneous", "axe_throw.wav",
        "{81306E45-545D-45EA-905A-3B7B84ADAC02}" },
    { N_("miscellaneous: beep"), "miscellaneous", "beep_1.wav",
        "{432ADE2A-01CE-43E9-BC7B-2D2F2538F3D1}" },
    { N_("miscellaneous: boing 1"), "miscellaneous", "boing_1.wav",
        "{A0334DD2-CB7C-477A-90E9-7BF492D5E8C9}" },
    { N_("miscellaneous: boing 2"), "miscellaneous", "boing_2.wav",
        "{C6E7A278-CE6F-41D5-B6CA-1A6813866DE6}" },
    { N_("miscellaneous: boing 3"), "miscellaneous", "boing_3.wav",
        "{BFB5FE91-BE3C-4A05-AF70-EDE958988C37}" },
    { N_("miscellaneous: bomb"), "miscellaneous", "bomb.wav",
        "{824A9FCB-B311-46B3-814A-53B2CFEA76C0}" },
    { N_("miscellaneous: can crush"), "miscellaneous", "can_crush.wav",
        "{4ABC4C18-7956-400D-98C7-559E95A942F6}" },
    { N_("miscellaneous: claps"), "miscellaneous", "claps.wav",
        "{E1DB17CA-C2FF-4AAF-8288-842B35813CC2}" },
    { N_("miscellaneous: click"), "miscellaneous", "click_1.wav",
        "{438510CB-6244-4B0C-95DD-4CA795751D5D}" },
    { N_("miscellaneous: cork pop"), "miscellaneous", "cork_pop.wav",
        "{2EE324FF-AB50-45AD-84CE-8A76B18C2678}" },
    { N_("miscellaneous: ding dong"), "miscellaneous", "ding_dong.wav",
        "{9383E32F-E038-48DF-A38D-16D1D428AE81}" },
    { N_("miscellaneous: explosion 1"), "miscellaneous", "explosion.wav",
        "{A1B653D0-3078-45E6-B796-7A80A9CF6CA9}" },
    { N_("miscellaneous: explosion 2"), "miscellaneous", "explosion_2.wav",
        "{AEBF5861-2960-479D-8F82-03C3A20795F3}" },
    { N_("miscellaneous: hit 1"), "miscellaneous", "hit.wav",
        "{3729C370-2FFD-401C-948F-73A85E784D0A}" },
    { N_("miscellaneous: hit 2"), "miscellaneous", "hit_2.wav",
        "{16304C63-A931-4883-B152-35D0D2970D09}" },
    { N_("miscellaneous: knock knock"), "miscellaneous", "knock_knock.wav",
        "{4F418296-9FF7-4654-9520-79105F06518A}" },
    { N_("miscellaneous: knocking"), "miscellaneous", "knocking.wav",
        "{D2FAFB9D-8EDC-45FE-B02A-67E40350B875}" },
    { N_("miscellaneous: missile"), "miscellaneous", "missile.wav",
        "{DD56B9CC-F457-46CE-B22E-15AFE64659FB}" },
    { N_("miscellaneous: punch"), "miscellaneous", "punch.wav",
        "{EBDBA166-0427-4341-B930-229ADBC76FA4}" },
    { N_("miscellaneous: scratch"), "miscellaneous", "scratch.wav",
        "{682EFE63-0C96-4305-995D-FFFA1C1E8B09}" },
    { N_("miscellaneous: slap 1"), "miscellaneous", "slap.wav",
        "{CC3C8C48-3E4A-4DEE-9B40-FBB38459CF13}" },
    { N_("miscellaneous: slap 2"), "miscellaneous", "slap_2.wav",
        "{2B40184E-0BD7-44F1-8370-C0306BA6BC81}" },
    { N_("miscellaneous: sonar"), "miscellaneous", "sonar.wav",
        "{07B10746-008A-4CA6-A68E-F0FF71E496A8}" },
    { N_("miscellaneous: squeaky"), "miscellaneous", "squeaky.wav",
        "{34174FF3-C84C-4393-9B20-B23B343AC4A7}" },
    { N_("miscellaneous: toilet flush 1"), "miscellaneous", "toilet_flush.wav",
        "{C474A792-1A37-41FF-A129-518A54E635CC}" },
    { N_("miscellaneous: toilet flush 2"), "miscellaneous", "toilet_flush_2.wav",
        "{3CC1D219-3187-432E-A6DA-9B5E41849B64}" },
    { N_("miscellaneous: whip 1"), "miscellaneous", "whip.wav",
        "{E7B535C4-2F9C-4ECF-B9A9-09DF20129BFA}" },
    { N_("miscellaneous: whip 2"), "miscellaneous", "whip_2.wav",
        "{0FF30513-A5F5-4323-8C86-E4DEA1455F4E}" },
    { N_("miscellaneous: zipper"), "miscellaneous", "zipper.wav",
        "{61F1BBDF-7110-4F9F-87EE-D3344943DEDF}" },
    { N_("people: blowing nose"), "people", "blowing_nose.wav",
        "{ACDA99E7-4343-4A0D-9889-21B6E86C5072}" },
    { N_("people: coughing 1"), "people", "coughing_2.wav",
        "{EF3FD111-9C69-4932-AB1C-82DDF59A9044}" },
    { N_("people: coughing 2"), "people", "coughing_3.wav",
        "{295AA9FA-288C-4EB8-9946-5813538F06E2}" },
    { N_("people: evil laugh 1"), "people", "evil_laugh.wav",
        "{6A7E0C8A-5C65-42AE-9969-1036D3E27DAC}" },
    { N_("people: evil laugh 2"), "people", "evil_laugh_2.wav",
        "{54FD13B9-E280-4328-A3C2-6FAF55E2DAFC}" },
    { N_("people: hello 1"), "people", "hello.wav", "{9A398E62-F329-4E90-A173-CACD74B33005}" },
    { N_("people: hello 2"), "people", "hello_2.wav", "{F00ACF53-DCCE-412D-AE0B-C231671DEC1A}" },
    { N_("people: oh no"), "people", "oh_no.wav", "{C5C85DA1-DA55-432C-B8E0-251F44F96709}" },
    { N_("people: shutdown"), "people", "shutdown_1.wav",
        "{FACAE2CF-9781-4F25-8271-F176BDD58FA7}" },
    { N_("people: sneezing 1"), "people", "sneezing_1.wav",
        "{191E5E76-6F04-4C04-8AA4-94FEC087B3CA}" },
    { N_("people: snore"), "people", "snore.wav", "{3FEA14F1-F36B-4AF5-9A16-542DA3556282}" },
    { N_("people: snoring 1"), "people", "snoring_1.wav",
        "{E21B536A-50B5-4265-BEF0-7B33DA5133D6}" },
    { N_("people: snoring 2"), "people", "snoring_2.wav",
        "{3C215675-EC97-487C-A8EC-9E1F3C1F7E0F}" },
    { N_("people: sorry"), "people", "sorry.wav", "{BDBA14AC-D9BA-43A2-A1D2-E0FDDB381890}" },
    { N_("people: startup"), "people", "startup.wav", "{933DE1CE-1668-4338-81F7-4313BFF4D261}" },
    { N_("people: thank you"), "people", "thank_you.wav",
        "{1E707312-7462-4EF5-B854-5796FD81539E}" },
    { N_("people: vomiting"), "people", "vomiting_1.wav",
        "{7BAFBBF1-8A32-4FC4-B58D-5C005B878A1C}" },
    { N_("people: welcome"), "people", "welcome.wav", "{0AEB9741-F511-4C07-BB7D-CA643E360E5B}" },
    { N_("people: where"), "people", "where.wav", "{309B0858-3151-4C8B-B36F-6622125BAEDA}" },
    { N_("people: witch laugh"), "people", "witch_laugh.wav",
        "{D67C90D2-BCF9-45A1-ACED-F10AED56B6A4}" },
    { N_("people: yaahooo"), "people", "yaahooo.wav", "{9326B716-B0BF-45E2-8CDD-FAC0C160D146}" },
    { N_("people: yeehaaa"), "people", "yeehaaa.wav", "{8E4A7DED-30F7-464A-ABBD-817B2F3FD26D}" },
    { N_("people: yipee"), "people", "yipee.wav", "{AC92E445-FBDC-4DFE-AE80-62475FB043F3}" },
    { N_("transportation: ambulance siren"), "transportation", "ambulance_siren.wav",
        "{C584EAA9-FC6C-4EA9-B4AD-FF6E50AF8878}" },
    { N_("transportation: boat horn"), "transportation", "boat_horn.wav",
        "{A7C4CC74-AE97-469B-A89F-D77599ACA7FC}" },
    { N_("transportation: bus horn"), "transportation", "bus_horn.wav",
        "{25BD4BAA-3CF0-4918-952D-B997804EB564}" },
    { N_("transportation: car brake"), "transportation", "car_brake.wav",
        "{C96A6C56-DEB2-4AFE-A115-2869081558D7}" },
    { N_("transportation: car horn"), "transportation", "car_horn.wav",
        "{9800B86A-EA56-44AC-940E-DA5A5ABFAD73}" },
    { N_("transportation: train 1"), "transportation", "train.wav",
        "{A117F0D9-5D48-42C8-A9F8-B48A9BE4A33A}" },
    { N_("transportation: train 2"), "transportation", "train_2.wav",
        "{79F115F7-18F3-4DF9-ADA4-1CB284FEE993}" },
    { N_("transportation: train horn"), "transportation", "train_horn.wav",
        "{F95EB8D9-CEC7-4993-A077-99F8D3059FA9}" },
    { N_("transportation: truck passby"), "transportation", "truck_passby.wav",
        "{C66A061E-2954-4DD7-9CDE-162EBFE69813}" },
};
// A row added or removed above needs the same change to the constant in the header, or the build
// stops here.
static_assert(std::size(BuiltInSounds) == BuiltInSemioSoundCount);

// Entry i belongs to user sound i and to the GUID at the same index below. The array bound makes
// the compiler refuse a sixth text, but a missing one would pass unnoticed and leave a null
// pointer.
constexpr const char* UserSoundNames[SemioBoardUserSoundsCount]
    = { N_("user sounds: Sound 1"), N_("user sounds: Sound 2"), N_("user sounds: Sound 3"),
          N_("user sounds: Sound 4"), N_("user sounds: Sound 5") };
// Same order as UserSoundNames. FillList uses one index for the name, the administrator's file and
// the pointer in FUserSound, so swapping two GUIDs would make stored identifiers play each other's
// files.
constexpr const char* UserSoundGuids[SemioBoardUserSoundsCount]
    = { "{86BBCA15-14EE-4A4C-ACFC-DAE90A71384D}", "{4C813B42-47D5-48FA-853C-28955163CC9A}",
          "{835AFA1F-43B6-4636-8362-21CA8BFF10A1}", "{270A0324-B15B-47EE-8073-A8D0B1FDF793}",
          "{72DA856B-671D-47EB-A975-3D455422C511}" };

// The default sound of each board event, in event order.
constexpr const char* DefaultSoundGuids[SemioBoardSoundsCount]
    = { "{7E6AB066-0018-48f1-AA42-E8708187D4AB}", // mechanical: clock
          "{730F8F01-24E9-4412-A35A-6116A728A7E5}", // instruments: oriental gong 1
          "{12A29F04-B9CB-4f84-A1F4-4F0A51A475DB}", // instruments: oriental gong 2
          "{C0D1AB10-B9B5-40c3-A3F8-EA047346BA1C}", // instruments: drum roll
          "{C6F2DB36-9B6E-4243-B746-61F0E08F7A76}" }; // instruments: claves

// Identifier text of the first catalogue entry, the one without a file.
constexpr const char* NoSoundGuid = "{00000000-0000-0000-0000-000000000000}";

// The encoded identifier of a GUID in registry form; false for a text that is none.
bool GuidToGuoid(const QString& text, TGuoidString& id)
{
    // Blanks around the text are tolerated. fromString reports text it cannot read by returning a
    // null identifier; there is no separate error flag.
    const QUuid uuid = QUuid::fromString(text.trimmed());
    // A null result therefore counts as failure unless the trimmed text is exactly NoSoundGuid.
    // Without this exception the "No Sound" entry could be neither added nor looked up by its
    // GUID.
    if (uuid.isNull() && text.trimmed() != QLatin1String(NoSoundGuid))
        return false;
    // id is written only on success. DefaultSemioSoundIDOf relies on that: its preset value
    // survives a text that cannot be read.
    id = TGuoidFactory::Encode(TGuid::FromQUuid(uuid));
    return true;
}

// Holds the folder given to SetSemioSoundsDir. Returning a reference lets setter and getter share
// one variable, and a static inside a function is created on the first call, so it does not depend
// on the order in which globals are initialised.
QString& SoundsDirOverride()
{
    static QString folder;
    return folder;
}

// Hands a completion callback on instead of calling it here. The Post function of the audio
// settings takes it when one is set, otherwise the sync queue does. An empty callback is dropped
// before either sees it.
void PostDone(std::function<void()> done)
{
    if (!done)
        return;
    if (const TAudioPost& post = BoardAudioSettings().Post)
        post(std::move(done));
    else
        TSyncQueue::Instance().Queue(std::move(done));
}

} // namespace

QString GetSemioBoardSoundName(TSemioBoardSounds event)
{
    return SemioBoardSoundName(int(event));
}

// ---- TSemioSound ----------------------------------------------------------------------------

TSemioSound::TSemioSound(const TGuoidString& id, const QString& name, const QString& fileName)
    : FName(name)
    , FFileName(fileName)
{
    // The identifier is inherited state, so it goes through SetID and not through the initialiser
    // list.
    SetID(id);
}

TSemioSound::~TSemioSound() = default;

QString TSemioSound::GetTableName() const
{
    return QStringLiteral("SEMIOSOUNDS_");
}

// Copies from this object into dest, not the other way round. A dest of another class gets no name
// or file, but the base class is called in either case.
void TSemioSound::AssignTo(TPersistent& dest) const
{
    if (auto* sound = dynamic_cast<TSemioSound*>(&dest)) {
        sound->FName = FName;
        sound->FFileName = FFileName;
    }
    TDBObject::AssignTo(dest);
}

// Works on the text alone and does not look at the disk. With the folder C:/app/wav,
// animals\cat.wav becomes C:/app/wav/animals/cat.wav.
QString TSemioSound::FullFileName(const QString& soundsDir) const
{
    if (FFileName.isEmpty())
        return QString();
    QString file = FFileName;
    // With the separators unified first, the tests below need to know only '/'. A network name
    // such as \\host\share becomes //host/share and so counts as absolute.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The size test has to come first because it guards both index accesses. D:\a.wav passes as a
    // drive path and is returned as D:/a.wav, without the sounds folder.
    const bool drive = file.size() >= 2 && file[1] == QLatin1Char(':') && file[0].isLetter();
    if (drive || file.startsWith(QLatin1Char('/')))
        return file;
    QString folder = soundsDir;
    // An empty folder gets no slash; otherwise animals/cat.wav would turn into /animals/cat.wav, a
    // path from the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + file;
}

bool TSemioSound::PlaySound(std::function<void()> done) const
{
    IAudioOut& out = BoardSoundOut();
    // This runs before the file name is even looked at, so playing an entry without a file, such
    // as "No Sound", still ends the sound before it.
    out.Stop();
    const QString file = FullFileName(SemioSoundsDir());
    // done is passed as a copy because it is still needed below when PlayFile returns false. On
    // true the callback is left to the audio output and PostDone is not reached.
    if (!file.isEmpty() && out.PlayFile(file, done))
        return true;
    // Reached for an empty file name as well as for a file the output refused. A caller that goes
    // on only when done runs would otherwise wait for ever on a silent entry.
    PostDone(std::move(done));
    return false;
}

// ---- TSemioSounds ---------------------------------------------------------------------------

TSemioSounds::TSemioSounds() = default;
TSemioSounds::~TSemioSounds() = default;

// Rebuilds the whole catalogue, so pointers the lookups gave out earlier die with the old entries.
// With distinct identifiers the indexes come out as 0 for "No Sound", 1 to 118 for the built-in
// sounds and 119 to 123 for the user sounds. The event defaults are not touched here; SetDefaults
// assigns them.
void TSemioSounds::FillList(const std::function<QString(int)>& userSoundFile)
{
    FItems.clear();
    // These are plain pointers into the entries just destroyed and would dangle if they were kept.
    FUserSound.fill(nullptr);
    (void)Add(QLatin1String(NoSoundGuid), _("No Sound"), QString());
    // The row for "cat 1" is stored with the file name animals\cat.wav; FullFileName turns the
    // separator round when the sound is played.
    for (const TBuiltInSound& sound : BuiltInSounds)
        (void)Add(QLatin1String(sound.Guid), _(sound.Name),
            QLatin1String(sound.Category) + QLatin1Char('\\') + QLatin1String(sound.File));
    // Without a userSoundFile function the five entries are still created, with empty file names,
    // so their identifiers can be found all the same.
    for (int i = 0; i < SemioBoardUserSoundsCount; ++i)
        (void)Add(QLatin1String(UserSoundGuids[i]), _(UserSoundNames[i]),
            userSoundFile ? userSoundFile(i) : QString());
    // These pointers survive later growth of FItems, because the vector then moves only its
    // unique_ptr objects, not the sounds they own.
    for (int i = 0; i < SemioBoardUserSoundsCount; ++i)
        FUserSound[std::size_t(i)] = GetByGUIDString(QLatin1String(UserSoundGuids[i]));
}

// Overwrites the identifier of every event, including those changed through
// SetDefaultSemioSoundID. It reads only the constant table, so it works before FillList as well as
// after it.
void TSemioSounds::SetDefaults()
{
    for (int event = 0; event < SemioBoardSoundsCount; ++event)
        FDefaultSemioSoundID[std::size_t(event)] = DefaultSemioSoundIDOf(TSemioBoardSounds(event));
}

// Keeps a second entry with the same identifier out of the catalogue. sound must not be null,
// since its identifier is read at once.
int TSemioSounds::Add(std::unique_ptr<TSemioSound> sound)
{
    int index = -1;
    if (TSemioSound* existing = GetByID(sound->ID(), index)) {
        // The existing entry keeps its file name, and the sound passed in is destroyed on return.
        // A new file for a user sound has to come through RefreshUserSoundFiles.
        existing->SetName(sound->Name());
        return index;
    }
    FItems.push_back(std::move(sound));
    return Count() - 1;
}

int TSemioSounds::Add(const QString& guid, const QString& name, const QString& fileName)
{
    TGuoidString id;
    // Text that cannot be read is refused before an object is created, and -1 cannot be mistaken
    // for an index.
    if (!GuidToGuoid(guid, id))
        return -1;
    return Add(std::make_unique<TSemioSound>(id, name, fileName));
}

TSemioSound* TSemioSounds::GetByID(const TGuoidString& id) const
{
    int index = -1;
    return GetByID(id, index);
}

// Searches linearly and returns the first match. index is set in both outcomes, to -1 when nothing
// is found, so callers need not preset it.
TSemioSound* TSemioSounds::GetByID(const TGuoidString& id, int& index) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->ID() == id) {
            index = int(i);
            return FItems[i].get();
        }
    index = -1;
    return nullptr;
}

// Text that is no GUID and a GUID that is not in the catalogue both give null; the caller cannot
// tell them apart.
TSemioSound* TSemioSounds::GetByGUIDString(const QString& guid) const
{
    TGuoidString id;
    return GuidToGuoid(guid, id) ? GetByID(id) : nullptr;
}

TGuoidString TSemioSounds::GetDefaultSemioSoundID(TSemioBoardSounds event) const
{
    // at throws std::out_of_range for a number outside the board events. That includes a negative
    // one, which the cast turns into a huge index.
    return FDefaultSemioSoundID.at(std::size_t(event));
}

// The identifier is stored without a look into the catalogue, so a later GetByID with it may find
// nothing.
void TSemioSounds::SetDefaultSemioSoundID(TSemioBoardSounds event, const TGuoidString& id)
{
    FDefaultSemioSoundID.at(std::size_t(event)) = id;
}

// Null until FillList has run. The catalogue keeps ownership, and the next FillList makes the
// pointer invalid.
TSemioSound* TSemioSounds::UserSound(TSemioBoardUserSounds sound) const
{
    return FUserSound.at(std::size_t(sound));
}

// Changes only the file names, in place, so identifiers and pointers held elsewhere stay valid. An
// unset function empties the names. Before FillList the pointers are null and nothing happens.
void TSemioSounds::RefreshUserSoundFiles(const std::function<QString(int)>& userSoundFile)
{
    for (int i = 0; i < SemioBoardUserSoundsCount; ++i)
        if (TSemioSound* sound = FUserSound[std::size_t(i)])
            sound->SetFileName(userSoundFile ? userSoundFile(i) : QString());
}

// Also the source of the values in SetDefaults. Unlike GetDefaultSemioSoundID, it does not throw
// for an event out of range but returns EmptyGuoid, which is set first and replaced only when a
// table entry was read.
TGuoidString DefaultSemioSoundIDOf(TSemioBoardSounds event)
{
    TGuoidString id = EmptyGuoid;
    if (int(event) >= 0 && int(event) < SemioBoardSoundsCount)
        (void)GuidToGuoid(QLatin1String(DefaultSoundGuids[event]), id);
    return id;
}

// SemioSoundsInstance passes this to FillList. Because a settings failure becomes an empty name,
// the catalogue is built anyway and that user sound simply has nothing to play. Exceptions of
// types unrelated to Exception still pass through.
QString AdministratorUserSoundFile(int index)
{
    try {
        return SettingsAdminInstance().GetSemioSoundUserFileName(index);
    } catch (const Exception&) {
        return QString();
    }
}

// The initialiser runs once, on the first call, and C++ makes other threads wait until it has
// finished; if it throws, the next call tries again. Names are translated and user files read at
// that one time, so later file changes arrive only through RefreshUserSoundFiles.
TSemioSounds& SemioSoundsInstance()
{
    static const std::unique_ptr<TSemioSounds> sounds = [] {
        auto made = std::make_unique<TSemioSounds>();
        made->FillList(AdministratorUserSoundFile);
        made->SetDefaults();
        return made;
    }();
    return *sounds;
}

// Takes effect with the next PlaySound, since the folder is looked up at each play and not stored
// in the entries. An empty folder brings back the one from the settings.
void SetSemioSoundsDir(const QString& folder)
{
    SoundsDirOverride() = folder;
}

QString SemioSoundsDir()
{
    if (!SoundsDirOverride().isEmpty())
        return SoundsDirOverride();
    try {
        return SettingsInstance().GetFullSoundsDir();
    } catch (const Exception&) {
        // With an empty folder FullFileName leaves a relative name as it is, for example
        // animals/cat.wav; absolute user files are not affected.
        return QString();
    }
}
