#!/usr/bin/python3
"""Cuts the game's Noto fonts down to the characters it can show, for the browser build.

Usage: subset_fonts.py OUT_DIR TEXT_FILE...

The text files are the 17 text tables (src/localization/tables/*.cpp) and the scenes and
templates (assets/**.json): every character in them is kept, in the face that draws its
script. Besides those, each face keeps what the game makes at run time: printable ASCII and
Latin-1 (numbers, codes a player types, punctuation), and for Arabic and Urdu the
presentation forms FriBidi's shaping can produce. The glyph substitutions (joining forms,
ligatures, Devanagari conjuncts) are kept whole. The collection of CJK faces stays one
collection, in the same face order, with the same family names (the game checks them).
Needs Debian's python3-fonttools and the fonts-noto-core and fonts-noto-cjk packages.
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FONT_DIRS = ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
             "/usr/share/fonts/noto", "/usr/share/fonts/noto-cjk"]

# The game's fonts (platform/render/text.cpp) and the blocks each keeps whole.
ALWAYS = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | {0x2013, 0x2014, 0x2018, 0x2019,
                                                              0x201C, 0x201D, 0x2026, 0x2022}
FACES = {
    "NotoSans-Regular.ttf": set(range(0x100, 0x180)) | set(range(0x400, 0x460)),
    "NotoNaskhArabic-Regular.ttf": set(range(0x600, 0x700)) | set(range(0xFB50, 0xFE00))
    | set(range(0xFE70, 0xFF00)) | {0x200C, 0x200D, 0x200E, 0x200F},
    "NotoSansDevanagari-Regular.ttf": set(range(0x900, 0x980)) | {0x200C, 0x200D},
    "NotoSansCJK-Regular.ttc": set(range(0x3000, 0x3040)) | set(range(0xFF00, 0xFFF0)),
}


def find_font(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return p
    sys.exit(f"subset_fonts: {name} not found (install fonts-noto-core and fonts-noto-cjk)")


def options():
    o = subset.Options()
    o.layout_features = ["*"]
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.notdef_outline = True
    o.glyph_names = False
    o.hinting = True
    return o


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    out_dir = argv[1]
    used = set()
    for path in argv[2:]:
        with open(path, encoding="utf-8") as f:
            used |= {ord(c) for c in f.read()}
    os.makedirs(out_dir, exist_ok=True)
    for name, extra in FACES.items():
        src = find_font(name)
        wanted = used | ALWAYS | extra
        out = os.path.join(out_dir, name)
        if name.endswith(".ttc"):
            collection = TTCollection(src)
            for font in collection.fonts:
                sub = subset.Subsetter(options())
                sub.populate(unicodes=wanted)
                sub.subset(font)
            collection.save(out)
        else:
            font = TTFont(src)
            sub = subset.Subsetter(options())
            sub.populate(unicodes=wanted)
            sub.subset(font)
            font.save(out)
        print(f"subset_fonts: {name}: {os.path.getsize(src)} -> {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main(sys.argv)
