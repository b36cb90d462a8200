#!/usr/bin/env python3
"""Writes the shipped OpenMoji symbol library in the program's own formats.

  build_catalogue.py jobs OPENMOJI_DIR PNG_DIR JOBS_FILE
      the SVG-to-PNG job list (colour and black pictures)
  build_catalogue.py catalogue OPENMOJI_DIR CLDR_DIR BIN_DIR PO_DIR LANGUAGES
      SemioList.txt, Categories.txt and semionames .po files (one per language) from the
      rendered pictures; the .po files are compiled by the calling script.
  build_catalogue.py emoji OPENMOJI_DIR ARCHIVE
      the emoji archive: openmoji.json and the colour SVG of every emoji as <hexcode>.svg

Numbers: colour pictures from 0 in the package's order, black pictures from 100000 in the same
order. Stored file names are relative to the semio folder (png/ beside the program).
"""

import json
import os
import sys

SUB = "OpenMoji"
BLACK_OFFSET = 100000


def elf_hash(data):
    h = 0
    for b in data:
        h = ((h << 4) + b) & 0xFFFFFFFF
        g = h & 0xF0000000
        h ^= (g >> 24) ^ g
    return h


def entries(openmoji_dir):
    with open(os.path.join(openmoji_dir, "data", "openmoji.json"), encoding="utf-8") as f:
        data = json.load(f)
    data.sort(key=lambda e: (int(e.get("order") or 0), e["hexcode"]))
    for number, e in enumerate(data):
        if "/" in e["hexcode"] or ".." in e["hexcode"]:
            continue
        yield number, e


def stored_name(kind, hexcode):
    return "%s\\%s\\%s.png" % (SUB, kind, hexcode)


def jobs(openmoji_dir, png_dir, jobs_file):
    with open(jobs_file, "w", encoding="utf-8") as out:
        for _, e in entries(openmoji_dir):
            for kind in ("color", "black"):
                svg = os.path.join(openmoji_dir, kind, "svg", e["hexcode"] + ".svg")
                if os.path.exists(svg):
                    png = os.path.join(png_dir, SUB, kind, e["hexcode"] + ".png")
                    out.write("%s\t%s\n" % (svg, png))


def po_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def nice(raw):
    text = raw.replace("-", " ").strip()
    return text[:1].upper() + text[1:]


def ranged(numbers):
    numbers = sorted(set(numbers))
    parts = []
    i = 0
    while i < len(numbers):
        j = i
        while j + 1 < len(numbers) and numbers[j + 1] == numbers[j] + 1:
            j += 1
        parts.append(str(numbers[i]) if i == j else "%d-%d" % (numbers[i], numbers[j]))
        i = j + 1
    return ",".join(parts)


def load_cldr(cldr_dir, language):
    path = os.path.join(cldr_dir, "annotations", language, "annotations.json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        data = json.load(f)["annotations"]["annotations"]
    names = {}
    for key, value in data.items():
        tts = value.get("tts") or value.get("default") or []
        if tts:
            names[key] = tts[0]
    return names


def cldr_name(names, e):
    for key in (e["emoji"], e["emoji"].replace("\ufe0f", "")):
        if key in names:
            return names[key]
    base = e.get("skintone_base_emoji") or ""
    tones = [t.strip() for t in str(e.get("skintone") or "").split(",") if t.strip()]
    if base:
        base_name = names.get(base) or names.get(base.replace("\ufe0f", ""))
        tone_names = []
        for tone in tones:
            tone_char = chr(0x1F3FA + int(tone)) if tone.isdigit() else ""
            if tone_char in names:
                tone_names.append(names[tone_char])
        if base_name:
            return base_name + (": " + ", ".join(tone_names) if tone_names else "")
    return ""


def catalogue(openmoji_dir, cldr_dir, bin_dir, po_dir, languages):
    png_dir = os.path.join(bin_dir, "png")
    lines = ["[HEADER]", "version=17.0.0.0", "[SEMIOS]"]
    categories = {}
    titles = {}  # stored name -> entry
    for number, e in entries(openmoji_dir):
        for kind, offset in (("color", 0), ("black", BLACK_OFFSET)):
            png = os.path.join(png_dir, SUB, kind, e["hexcode"] + ".png")
            if not os.path.exists(png):
                continue
            with open(png, "rb") as f:
                h = elf_hash(f.read())
            name = stored_name(kind, e["hexcode"])
            lines.append("%08X=%d=%s" % (h, number + offset, name))
            titles[name] = e
            for raw in (e.get("group"), e.get("subgroups")):
                if raw:
                    categories.setdefault(nice(raw), []).append(number + offset)
            categories.setdefault("OpenMoji", []).append(number + offset)

    def write_lines(path, rows):
        with open(path, "w", encoding="utf-8-sig", newline="") as f:
            for row in rows:
                f.write(row + "\r\n")

    write_lines(os.path.join(bin_dir, "SemioList.txt"), lines)
    write_lines(os.path.join(bin_dir, "Categories.txt"),
                ["%s=%s" % (k, ranged(v)) for k, v in sorted(categories.items(), key=lambda kv: kv[0].lower())])

    os.makedirs(po_dir, exist_ok=True)
    counts = {}
    for language in languages:
        names = {} if language == "en" else load_cldr(cldr_dir, language)
        count = 0
        with open(os.path.join(po_dir, language + ".po"), "w", encoding="utf-8") as f:
            f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
                    '"Language: %s\\n"\n\n' % language)
            for name, e in titles.items():
                title = e.get("annotation", "") if language == "en" else cldr_name(names, e)
                if not title:
                    continue
                f.write('msgid "%s"\nmsgstr "%s"\n\n' % (po_escape(name), po_escape(title)))
                count += 1
        counts[language] = count
    print("semios: %d" % (len(lines) - 3))
    for language in languages:
        print("names %s: %d" % (language, counts[language]))


EMOJI_LICENCE = (
    "OpenMoji - the open-source emoji and icon project. https://openmoji.org\n"
    "License: CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/)\n"
    "The emoji in this archive are the OpenMoji colour SVG files.\n"
)


def emoji_archive(openmoji_dir, archive):
    import zipfile
    svg_dir = os.path.join(openmoji_dir, "color", "svg")
    tmp = archive + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(os.path.join(openmoji_dir, "data", "openmoji.json"), "openmoji.json")
        # The archive credits its makers itself: the program's about box reads this entry.
        z.writestr("LICENSE.txt", EMOJI_LICENCE)
        for name in sorted(os.listdir(svg_dir)):
            if name.endswith(".svg"):
                z.write(os.path.join(svg_dir, name), name)
    os.replace(tmp, archive)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "jobs":
        jobs(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 7 and sys.argv[1] == "catalogue":
        catalogue(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6].split(","))
    elif len(sys.argv) == 4 and sys.argv[1] == "emoji":
        emoji_archive(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
