#!/usr/bin/env python3
"""Writes the glyph tables of the icon fonts from the fetched font packages.

Usage: make-glyph-tables.py FONT_AWESOME_DIR WEATHER_ICONS_DIR ICOFONT_DIR OUT_DIR

- Font Awesome: one glyph per code point of the style sheet; where the sheet gives a code point
  several class names, the name in FA_NAME_CHOICES is taken. Categories from FA_CATEGORIES.
- Weather Icons: the table WEATHER below (names, code points, categories); every entry is
  checked against the package's style sheet.
- IcoFont: every glyph of the font in code-point order under the name the font's own glyph-name
  table gives it; the second glyph of a name given twice gets the name in ICO_SECOND_NAMES.
  Categories by ranges of the font's layout (ICO_CATEGORY_STARTS).

The result is one C++ include file per font (OUT_DIR/U<Font>Glyphs.inc), rows of
{name, code point, own categories}; an empty category means "no own category".
"""
import re
import struct
import sys
from collections import Counter, OrderedDict
from pathlib import Path

# ---------------------------------------------------------------------------- Font Awesome
FA_NAME_CHOICES = """
times cog repeat outdent picture-o pencil-square-o share exclamation-triangle bar-chart cogs
facebook rss users link scissors files-o floppy-o bars sort sort-desc sort-asc undo gavel
tachometer bolt clipboard mobile reply reply-all star-half-o chain-broken caret-square-o-down
caret-square-o-up caret-square-o-right eur usd inr jpy rub krw btc gittip caret-square-o-left
try university graduation-cap car taxi file-image-o file-archive-o file-audio-o file-video-o
life-ring rebel empire hacker-news weixin paper-plane paper-plane-o futbol-o ils intersex hotel
yc battery-4 battery-3 battery-2 battery-1 battery-0 hourglass-1 hourglass-2 hourglass-3
hand-grab-o hand-stop-o tv asl-interpreting deaf sign-language google-plus-official
font-awesome
handshake-o envelope-open envelope-open-o linode address-book address-book-o vcard vcard-o
user-circle user-circle-o user-o id-badge drivers-license drivers-license-o quora
free-code-camp telegram thermometer-full thermometer-three-quarters thermometer-half
thermometer-quarter thermometer-empty shower bathtub podcast window-maximize window-minimize
window-restore window-close window-close-o bandcamp grav etsy imdb ravelry eercast microchip
snowflake-o superpowers wpexplorer meetup
""".split()

# Glyphs with several categories keep the order given here.
FA_MULTI = {
    "file-o": "Text Editor;File Type", "file-text-o": "Text Editor;File Type",
    "file": "Text Editor;File Type", "file-text": "Text Editor;File Type",
    "credit-card": "Brand;Payment", "credit-card-alt": "Brand;Payment", "paypal": "Brand;Payment",
    "google-wallet": "Brand;Payment", "cc-visa": "Brand;Payment", "cc-mastercard": "Brand;Payment",
    "cc-discover": "Brand;Payment", "cc-amex": "Brand;Payment", "cc-paypal": "Brand;Payment",
    "cc-stripe": "Brand;Payment", "hand-o-right": "Hand;Directional",
    "hand-o-left": "Hand;Directional", "hand-o-up": "Hand;Directional",
    "hand-o-down": "Hand;Directional", "arrows-alt": "Video Player;Directional",
    "ambulance": "Transportation;Medical", "plus-square": "Medical;Form Control",
    "btc": "Brand;Currency", "gg": "Brand;Currency", "gg-circle": "Brand;Currency",
    "youtube-play": "Brand;Video Player",
    "wheelchair": "Transportation;Medical;Accessibility",
}
FA_CATEGORIES = {
    "Accessibility": """asl-interpreting assistive-listening-systems audio-description blind
        braille cc deaf low-vision question-circle-o sign-language tty universal-access
        volume-control-phone wheelchair-alt""",
    "Chart": "area-chart bar-chart line-chart pie-chart",
    "Currency": "eur gbp ils inr jpy krw money rub try usd",
    "Directional": """angle-double-down angle-double-left angle-double-right angle-double-up
        angle-down angle-left angle-right angle-up arrow-circle-down arrow-circle-left
        arrow-circle-o-down arrow-circle-o-left arrow-circle-o-right arrow-circle-o-up
        arrow-circle-right arrow-circle-up arrow-down arrow-left arrow-right arrow-up arrows
        arrows-h arrows-v caret-down caret-left caret-right caret-square-o-down
        caret-square-o-left caret-square-o-right caret-square-o-up caret-up chevron-circle-down
        chevron-circle-left chevron-circle-right chevron-circle-up chevron-down chevron-left
        chevron-right chevron-up exchange long-arrow-down long-arrow-left long-arrow-right
        long-arrow-up""",
    "File Type": """file-archive-o file-audio-o file-code-o file-excel-o file-image-o
        file-pdf-o file-powerpoint-o file-video-o file-word-o""",
    "Form Control": """check-square check-square-o circle circle-o dot-circle-o minus-square
        minus-square-o plus-square-o square square-o""",
    "Gender": """genderless mars mars-double mars-stroke mars-stroke-h mars-stroke-v mercury
        neuter intersex transgender-alt venus venus-double venus-mars""",
    "Hand": """hand-grab-o hand-lizard-o hand-peace-o hand-pointer-o hand-stop-o
        hand-scissors-o hand-spock-o thumbs-down thumbs-o-down thumbs-o-up thumbs-up""",
    "Medical": "h-square heart heart-o heartbeat hospital-o medkit stethoscope user-md",
    "Payment": "cc-diners-club cc-jcb",
    "Spinner": "circle-o-notch cog refresh spinner",
    "Text Editor": """align-center align-justify align-left align-right bold chain-broken
        clipboard columns files-o floppy-o font indent italic link list list-alt list-ol
        list-ul outdent paperclip paragraph repeat scissors strikethrough subscript superscript
        table text-height text-width th th-large th-list underline undo""",
    "Transportation": """bicycle bus car fighter-jet motorcycle plane rocket ship
        space-shuttle subway taxi train truck""",
    "Video Player": """backward compress eject expand fast-backward fast-forward forward pause
        pause-circle pause-circle-o play play-circle play-circle-o random step-backward
        step-forward stop stop-circle stop-circle-o""",
    "Brand": """500px adn amazon android angellist apple bandcamp behance behance-square
        bitbucket bitbucket-square black-tie bluetooth bluetooth-b buysellads chrome codepen
        codiepie connectdevelop contao css3 dashcube delicious deviantart digg dribbble dropbox
        drupal edge eercast empire envira etsy expeditedssl facebook facebook-official
        facebook-square firefox first-order flickr font-awesome fonticons fort-awesome forumbee
        foursquare free-code-camp get-pocket git git-square github github-alt github-square
        gitlab gittip glide glide-g google google-plus google-plus-official google-plus-square
        grav hacker-news houzz html5 imdb instagram internet-explorer ioxhost joomla jsfiddle
        lastfm lastfm-square leanpub linkedin linkedin-square linode linux maxcdn meanpath
        medium meetup mixcloud modx odnoklassniki odnoklassniki-square opencart openid opera
        optin-monster pagelines pied-piper pied-piper-alt pied-piper-pp pinterest pinterest-p
        pinterest-square product-hunt qq quora ravelry rebel reddit reddit-alien reddit-square
        renren safari scribd sellsy shirtsinbulk simplybuilt skyatlas
        skype slack slideshare snapchat snapchat-ghost snapchat-square soundcloud spotify
        stack-exchange stack-overflow steam steam-square stumbleupon stumbleupon-circle
        superpowers telegram tencent-weibo themeisle trello tripadvisor tumblr tumblr-square
        twitch twitter twitter-square viacoin viadeo viadeo-square vimeo vimeo-square vine vk
        weibo weixin whatsapp wikipedia-w windows wordpress wpbeginner wpexplorer wpforms xing
        xing-square yahoo yc yelp yoast youtube youtube-square""",
}
FA_EXPECTED = {"Accessibility": 15, "Brand": 174, "Chart": 4, "Currency": 13, "Directional": 49,
               "File Type": 13, "Form Control": 11, "Gender": 13, "Hand": 15, "Medical": 11,
               "Payment": 12, "Spinner": 4, "Text Editor": 38, "Transportation": 15,
               "Video Player": 21}

# --------------------------------------------------------------------------- Weather Icons
WEATHER = """
Daytime: day-sunny f00d, day-cloudy f002, day-cloudy-gusts f000, day-cloudy-windy f001,
day-fog f003, day-hail f004, day-haze f0b6, day-lightning f005, day-rain f008, day-rain-mix f006,
day-rain-wind f007, day-showers f009, day-sleet f0b2, day-sleet-storm f068, day-snow f00a,
day-snow-thunderstorm f06b, day-snow-wind f065, day-sprinkle f00b, day-storm-showers f00e,
day-sunny-overcast f00c, day-thunderstorm f010, day-windy f085, solar-eclipse f06e, hot f072,
day-cloudy-high f07d, day-light-wind f0c4
Nighttime: night-clear f02e, night-alt-cloudy f086, night-alt-cloudy-gusts f022,
night-alt-cloudy-windy f023, night-alt-hail f024, night-alt-lightning f025, night-alt-rain f028,
night-alt-rain-mix f026, night-alt-rain-wind f027, night-alt-showers f029, night-alt-sleet f0b4,
night-alt-sleet-storm f06a, night-alt-snow f02a, night-alt-snow-thunderstorm f06d,
night-alt-snow-wind f067, night-alt-sprinkle f02b, night-alt-storm-showers f02c,
night-alt-thunderstorm f02d, night-cloudy f031, night-cloudy-gusts f02f, night-cloudy-windy f030,
night-fog f04a, night-hail f032, night-lightning f033, night-partly-cloudy f083, night-rain f036,
night-rain-mix f034, night-rain-wind f035, night-showers f037, night-sleet f0b3,
night-sleet-storm f069, night-snow f038, night-snow-thunderstorm f06c, night-snow-wind f066,
night-sprinkle f039, night-storm-showers f03a, night-thunderstorm f03b, lunar-eclipse f070,
stars f077, storm-showers f01d, thunderstorm f01e, night-alt-cloudy-high f07e,
night-cloudy-high f080, night-alt-partly-cloudy f081
Neutral: cloud f041, cloudy f013, cloudy-gusts f011, cloudy-windy f012, fog f014, hail f015,
rain f019, rain-mix f017, rain-wind f018, showers f01a, sleet f0b5, snow f01b, sprinkle f01c,
storm-showers f01d, thunderstorm f01e, snow-wind f064, smog f074, smoke f062, lightning f016,
raindrops f04e, raindrop f078, dust f063, snowflake-cold f076, windy f021, strong-wind f050,
sandstorm f082, earthquake f0c6, fire f0c7, flood f07c, meteor f071, tsunami f0c5, volcano f0c8,
hurricane f073, tornado f056, small-craft-advisory f0cc, gale-warning f0cd, storm-warning f0ce,
hurricane-warning f0cf, wind-direction f0b1
Miscellaneous: alien f075, celsius f03c, fahrenheit f045, degrees f042, thermometer f055,
thermometer-exterior f053, thermometer-internal f054, cloud-down f03d, cloud-up f040,
cloud-refresh f03e, horizon f047, horizon-alt f046, sunrise f051, sunset f052, moonrise f0c9,
moonset f0ca, refresh f04c, refresh-alt f04b, umbrella f084, barometer f079, humidity f07a,
na f07b, train f0cb
Directional Arrows: direction-up f058, direction-up-right f057, direction-right f04d,
direction-down-right f088, direction-down f044, direction-down-left f043, direction-left f048,
direction-up-left f087
"""

def weather_entries():
    rows = []
    for block in re.split(r"\n(?=[A-Z])", WEATHER.strip()):
        category, items = block.split(":", 1)
        for item in items.replace("\n", " ").split(","):
            name, code = item.split()
            rows.append((name, int(code, 16), category.strip()))
    rows += [("moon-%d" % i, 0xF095 + i, "Moon Phases") for i in range(28)]
    rows += [("moon-alt-0", 0xF0EB, "Moon Phases")]
    rows += [("moon-alt-%d" % i, 0xF0D0 + i - 1, "Moon Phases") for i in range(1, 28)]
    rows += [("time-%d" % i, 0xF08A + i - 1, "Time") for i in range(1, 12)]
    rows += [("time-12", 0xF089, "Time")]
    rows += [("wind-beaufort-%d" % i, 0xF0B7 + i, "Beaufort Wind Scale") for i in range(13)]
    return rows

# ------------------------------------------------------------------------------- IcoFont
ICO_SECOND_NAMES = {"law-alt-2": "law", "exit": "logout"}
# The first glyph of each category in the font's own order; a category runs to the next start.
ICO_CATEGORY_STARTS = [
    ("angry-monster", "Abstract"), ("bat", "Animal"), ("brand-acer", "Brand"),
    ("bank-alt", "Business"), ("chart-arrows-axis", "Chart"), ("architecture-alt", "Construction"),
    ("afghani-false", "Currency"), ("android-nexus", "Device"), ("arrow-down", "Directional"),
    ("abc", "Education"), ("angry", "Emoticon"), ("file-alt", "File Type"),
    ("cycling-alt", "Fitness"), ("apple", "Food"), ("baby-backpack", "Kids & Toys"),
    ("burglar", "Law"), ("abacus-alt", "Mathematical"), ("aids", "Medical"),
    ("ui-add", "Mobile UI"), ("cassette-player", "Multimedia"), ("2checkout-alt", "Payment"),
    ("boy", "Person"), ("search-1", "Search"), ("500px", "Social"),
    ("badminton-birdie", "Sport"), ("align-center", "Text Editor"), ("air-balloon", "Transport"),
    ("5-star-hotel", "Travel"), ("breakdown", "Wheater"), ("addons", "Web Application"),
]
ICO_DOUBLE = {"social-envato": "Brand;Social", "brand-wordpress": "Brand;Social"}


# ---------------------------------------------------------------------- TrueType reading
def ttf_tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode()] = (offset, length)
    return tables


def ttf_cmap(data, tables):
    """Code point -> glyph index from the Windows Unicode subtable (format 4 or 12)."""
    offset, _ = tables["cmap"]
    count = struct.unpack(">H", data[offset + 2:offset + 4])[0]
    best = None
    for i in range(count):
        platform, encoding, sub = struct.unpack(">HHI", data[offset + 4 + 8 * i:offset + 12 + 8 * i])
        fmt = struct.unpack(">H", data[offset + sub:offset + sub + 2])[0]
        if platform == 3 and encoding in (1, 10) and (best is None or fmt == 4):
            best = (offset + sub, fmt)
    if best is None:
        sys.exit("no Unicode cmap")
    o, fmt = best
    result = {}
    if fmt == 12:
        groups = struct.unpack(">I", data[o + 12:o + 16])[0]
        for i in range(groups):
            first, last, glyph = struct.unpack(">III", data[o + 16 + 12 * i:o + 28 + 12 * i])
            for c in range(first, last + 1):
                result[c] = glyph + c - first
        return result
    if fmt != 4:
        sys.exit("unsupported cmap format %d" % fmt)
    seg2 = struct.unpack(">H", data[o + 6:o + 8])[0]
    segs = seg2 // 2
    ends = struct.unpack(">%dH" % segs, data[o + 14:o + 14 + seg2])
    st = o + 16 + seg2
    starts = struct.unpack(">%dH" % segs, data[st:st + seg2])
    deltas = struct.unpack(">%dh" % segs, data[st + seg2:st + 2 * seg2])
    ro = st + 2 * seg2
    offsets = struct.unpack(">%dH" % segs, data[ro:ro + seg2])
    for i in range(segs):
        for c in range(starts[i], ends[i] + 1):
            if c == 0xFFFF:
                continue
            if offsets[i] == 0:
                glyph = (c + deltas[i]) & 0xFFFF
            else:
                a = ro + 2 * i + offsets[i] + 2 * (c - starts[i])
                glyph = struct.unpack(">H", data[a:a + 2])[0]
                if glyph:
                    glyph = (glyph + deltas[i]) & 0xFFFF
            if glyph:
                result[c] = glyph
    return result


def ttf_glyph_names(data, tables):
    offset, length = tables["post"]
    if struct.unpack(">I", data[offset:offset + 4])[0] != 0x20000:
        sys.exit("the font has no glyph-name table (post format 2)")
    glyphs = struct.unpack(">H", data[offset + 32:offset + 34])[0]
    index = struct.unpack(">%dH" % glyphs, data[offset + 34:offset + 34 + 2 * glyphs])
    pos, names = offset + 34 + 2 * glyphs, []
    while pos < offset + length:
        size = data[pos]
        names.append(data[pos + 1:pos + 1 + size].decode("latin1"))
        pos += 1 + size
    return [names[i - 258] if i >= 258 else "" for i in index]


# ------------------------------------------------------------------------------ tables
NAME_RE = re.compile(r"^[a-z0-9-]+$")


def css_code_points(css_text, prefix):
    """Code point -> class names (without the prefix) in style-sheet order."""
    result = OrderedDict()
    for selectors, code in re.findall(r"([^{}]+)\{\s*content:\s*\"\\([0-9a-fA-F]+)\";?\s*\}", css_text):
        for name in re.findall(r"\." + re.escape(prefix) + r"([a-z0-9-]+):before", selectors):
            result.setdefault(int(code, 16), []).append(name)
    return result


def font_awesome(folder):
    css = (folder / "css" / "font-awesome.css").read_text(encoding="utf-8")
    category_of = {}
    for category, names in FA_CATEGORIES.items():
        for name in names.split():
            if name in category_of:
                sys.exit("Font Awesome: %s in two categories" % name)
            category_of[name] = category
    category_of.update(FA_MULTI)
    rows = []
    for code, names in css_code_points(css, "fa-").items():
        if len(names) > 1:
            chosen = [n for n in names if n in FA_NAME_CHOICES]
            if len(chosen) != 1:
                sys.exit("Font Awesome: no single choice among %s" % names)
            name = chosen[0]
        else:
            name = names[0]
        rows.append((name, code, category_of.get(name, "")))
    known = {r[0] for r in rows}
    missing = sorted(set(category_of) - known)
    if missing:
        sys.exit("Font Awesome: categories for unknown names %s" % missing)
    counts = Counter(c for r in rows for c in r[2].split(";") if c)
    for category, expected in FA_EXPECTED.items():
        if counts[category] != expected:
            print("note: Font Awesome %s has %d glyphs (table: %d)" % (category, counts[category], expected))
    return rows


def weather_icons(folder):
    css = (folder / "css" / "weather-icons.css").read_text(encoding="utf-8")
    sheet = css_code_points(css, "wi-")
    by_name = {n: c for c, names in sheet.items() for n in names}
    rows = weather_entries()
    # Names the style sheet knows must have its code point; the numbered moon phases are
    # named differently there, but their code points must exist.
    for name, code, _ in rows:
        if by_name.get(name, code) != code or code not in sheet:
            sys.exit("Weather Icons: %s is %s in the style sheet, not %X" % (name, by_name.get(name), code))
    return rows


def icofont(folder):
    data = (folder / "dist" / "fonts" / "icofont.ttf").read_bytes()
    tables = ttf_tables(data)
    cmap, names = ttf_cmap(data, tables), ttf_glyph_names(data, tables)
    codes = sorted(c for c in cmap if c >= 0xE000)
    starts = dict(ICO_CATEGORY_STARTS)
    rows, seen, category = [], set(), None
    for code in codes:
        name = names[cmap[code]]
        if name in starts and name not in seen:
            category = starts[name]
        if category is None:
            sys.exit("IcoFont: the first glyph %s starts no category" % name)
        if name in seen:
            if name not in ICO_SECOND_NAMES:
                sys.exit("IcoFont: %s stands twice" % name)
            name = ICO_SECOND_NAMES[name]
        seen.add(name)
        rows.append((name, code, ICO_DOUBLE.get(name, category)))
    return rows


def write(rows, path, title):
    names = Counter(r[0] for r in rows)
    for name, _, _ in rows:
        if not NAME_RE.match(name):
            sys.exit("%s: bad glyph name %r" % (title, name))
    lines = ["// %s: generated by scripts/icon-fonts/make-glyph-tables.py; do not edit." % title,
             "// name, code point, own categories (empty: none)"]
    for name, code, category in rows:
        lines.append('{"%s", 0x%04X, "%s"},' % (name, code, category))
    path.write_text("\n".join(lines) + "\n", encoding="ascii")
    print("%s: %d glyphs, U+%04X to U+%04X, %d names" % (title, len(rows), min(r[1] for r in rows),
                                                          max(r[1] for r in rows), len(names)))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    fa, wi, ico, out = (Path(a) for a in sys.argv[1:])
    write(font_awesome(fa), out / "UFontAwesomeGlyphs.inc", "Font Awesome")
    write(weather_icons(wi), out / "UFontWeatherIconsGlyphs.inc", "Weather Icons")
    write(icofont(ico), out / "UFontIcoFontGlyphs.inc", "IcoFont")


if __name__ == "__main__":
    main()
