/*
 * Holds the reward card options as an object, writes them as key=value text and reads them back,
 * and moves that text and the picture to and from the user's store. SaveToStream nests its
 * encodings: the header lines are joined, turned into bytes and six-bit coded, then the whole text
 * is turned into bytes again; LoadFromStream undoes this from the outside in. Loading only
 * overwrites what it finds, so the constructor's values act as the defaults. One shared object is
 * built on first request and lives until it is freed.
 */
#include "source/board/URewardCardSettings.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/i18n/Gettext.h"
#include "source/board/URewardCardInfo.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsStrings.h"

#include <QHash>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t Tab = u'\t';
constexpr char16_t Quote = u'"';

TFontData VerdanaFont(int size)
{
    TFontData font;
    font.Name = u"Verdana"_s;
    font.Size = size;
    font.Color = 0;
    font.Style = 0;
    return font;
}

std::unique_ptr<TRewardCardSettings>& Instance()
{
    static std::unique_ptr<TRewardCardSettings> instance;
    return instance;
}

} // namespace

QString HeaderLinesToText(const QStringList& lines)
{
    // A lone empty line would join to an empty text, just as no lines at all do; the pair of
    // quotes keeps the two apart.
    if (lines.size() == 1 && lines.front().isEmpty())
        return QString(2, QChar(Quote));
    QStringList parts;
    parts.reserve(lines.size());
    // An unquoted TAB inside a line would split it in two on reading. Empty lines among others
    // need no quotes: A, empty, B becomes A TAB TAB B.
    for (const QString& line : lines)
        parts.append(
            line.contains(Tab) || line.contains(Quote) ? Delphi::QuotedStr(line, Quote) : line);
    return parts.join(Tab);
}

QStringList TextToHeaderLines(const QString& text)
{
    return Delphi::SetDelimitedText(text, Tab, Quote, true);
}

QByteArray EncodeSingleByteText(const QString& text)
{
    const QByteArray single = Delphi::ToWindows1252(text);
    // Converting back and comparing finds characters the code page could not hold, since they do
    // not return as they were.
    if (Delphi::FromWindows1252(single) == text)
        return single;
    return EncodeTextBytes(text, TTextEncoding::Utf8Bom);
}

QString DecodeSingleByteText(QByteArrayView bytes)
{
    return DecodeTextBytes(bytes, TNoBomEncoding::Ansi);
}

QByteArray RewardCardImageToBytes(const QImage& image)
{
    // A null picture becomes empty bytes, which RewardCardImageFromBytes turns back into a null
    // picture.
    if (image.isNull())
        return {};
    TBitmap32 bitmap;
    bitmap.AssignImage(image);
    return EncodePng(bitmap, true);
}

QImage RewardCardImageFromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    try {
        TDecodedImage decoded = DecodeRasterImage(bytes);
        return decoded.Bitmap.TakeImage();
    } catch (const Exception&) {
        return {};
    }
}

TRewardCardSettings::TRewardCardSettings()
    : HeaderFont(VerdanaFont(12))
    , NumberFont(VerdanaFont(20))
    , HeaderText { _("Reward Card"), _("Schoolname"), QString(), _("Name:"), QString(),
        u"____________"_s }
{ }

QByteArray TRewardCardSettings::SaveToStream() const
{
    QStringList lines;
    lines << u"HeaderFont="_s + FontToString(HeaderFont);
    lines << u"NumberFont="_s + FontToString(NumberFont);
    lines << u"HeaderText="_s
            + QString::fromLatin1(
                EncodeSixBitText(EncodeSingleByteText(HeaderLinesToText(HeaderText))));
    lines << u"FrontMoveX="_s + QString::number(FrontMoveX);
    lines << u"FrontMoveY="_s + QString::number(FrontMoveY);
    lines << u"BackMoveX="_s + QString::number(BackMoveX);
    lines << u"BackMoveY="_s + QString::number(BackMoveY);
    lines << u"Opacity="_s + QString::number(Opacity);
    lines << u"CardIndex="_s + QString::number(CardIndex);
    return EncodeSingleByteText(JoinTextLines(lines));
}

void TRewardCardSettings::LoadFromStream(const QByteArray& bytes)
{
    QHash<QString, QString> values;
    for (const QString& line : SplitTextLines(DecodeSingleByteText(bytes))) {
        const qsizetype eq = line.indexOf(u'=');
        // Only the first '=' splits, so a value may hold more of them. Lines without a key are
        // skipped, and of duplicate keys the first one wins.
        if (eq > 0 && !values.contains(line.left(eq)))
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    const auto font = [&values](const QString& key, TFontData& target) {
        const QString text = values.value(key);
        if (!text.isEmpty())
            StringToFont(text, target);
    };
    font(u"HeaderFont"_s, HeaderFont);
    font(u"NumberFont"_s, NumberFont);
    // Unlike an empty font value, an empty header value is still decoded and replaces the default
    // lines.
    if (const auto header = values.constFind(u"HeaderText"_s); header != values.cend())
        HeaderText
            = TextToHeaderLines(DecodeSingleByteText(DecodeSixBitText(header.value().toLatin1())));
    const auto integer = [&values](const QString& key, int& target) {
        int value = 0;
        if (Delphi::TryStrToInt(values.value(key), value))
            target = value;
    };
    integer(u"FrontMoveX"_s, FrontMoveX);
    integer(u"FrontMoveY"_s, FrontMoveY);
    integer(u"BackMoveX"_s, BackMoveX);
    integer(u"BackMoveY"_s, BackMoveY);
    integer(u"Opacity"_s, Opacity);
    integer(u"CardIndex"_s, CardIndex);
    // The limits are applied after all values are read: an opacity of 250 becomes 100 and a move
    // of -5000 becomes -1000.
    Opacity = std::clamp(Opacity, 0, 100);
    FrontMoveX = std::clamp(FrontMoveX, -1000, 1000);
    FrontMoveY = std::clamp(FrontMoveY, -1000, 1000);
    BackMoveX = std::clamp(BackMoveX, -1000, 1000);
    BackMoveY = std::clamp(BackMoveY, -1000, 1000);
    // -1 is let through because it means no layout. An index that the check would change becomes
    // -1, not the index the check proposes.
    if (CardIndex != -1 && ValidRewardCardIndex(CardIndex) != CardIndex)
        CardIndex = -1;
}

void TRewardCardSettings::Load(TSettingsUser& user)
{
    const QByteArray image = user.GetRewardCardImage();
    if (!image.isEmpty())
        Image = RewardCardImageFromBytes(image);
    const QByteArray text = user.GetRewardCardSettings();
    if (!text.isEmpty())
        LoadFromStream(text);
}

void TRewardCardSettings::Save(TSettingsUser& user) const
{
    // Both parts are written each time; without a picture, empty bytes are handed over in place of
    // the earlier one.
    user.SetRewardCardSettings(SaveToStream());
    user.SetRewardCardImage(RewardCardImageToBytes(Image));
}

TRewardCardSettings& RewardCardSettingsInstance()
{
    std::unique_ptr<TRewardCardSettings>& instance = Instance();
    if (!instance) {
        // The object is stored before it is loaded, so a failed load is not tried again on the
        // next call.
        instance = std::make_unique<TRewardCardSettings>();
        try {
            instance->Load(SettingsUserInstance());
        } catch (const Exception&) {
            // Settings that cannot be read leave the defaults.
        }
    }
    return *instance;
}

// References handed out earlier dangle after this, and changes not yet saved are lost.
void FreeRewardCardSettingsInstance()
{
    Instance().reset();
}
