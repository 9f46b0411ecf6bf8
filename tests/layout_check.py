#!/usr/bin/env python3
"""Checks that includes between the folders of src/ only run down.

Usage: layout_check.py SRC_DIR      exit 1 and one line per broken include
       layout_check.py --self-test  the checker catches each kind of break in a small tree

The rule (each src/platform/<folder>/README.md says its part):
  - platform/core includes only platform/core;
  - every other platform folder includes itself, core and the siblings listed below;
  - nothing in platform includes a game folder;
  - a game folder includes platform, itself, and game folders earlier in GAME_ORDER
    (folders of one rank may include each other, but never in a circle).
A folder that is not in the tables is an error too: a new folder says where it stands.
And the player bot (harness/bot*) sees the game only as a player does: its files include the
engine and each other, never a game folder (the game's state, its maps' components).
And the game's counters have one owner: outside src/state/ no file assigns GameManager's
diamonds, lives, points, mission or scene movement, nor saves their keys; it calls the
rules of state/game_rules.h.
"""

import os
import re
import sys
import tempfile

PLATFORM_SIBLINGS = {
    "core": set(),
    "physics": set(),
    "navigation": {"physics"},
    "animation": set(),
    "audio": set(),
    "ui": set(),
    "services": set(),
    "input": {"audio", "services", "ui"},
    "render": {"animation", "input", "physics", "services", "ui"},
}

GAME_ORDER = [
    {"state"},
    {"localization"},
    {"mission"},
    {"menus", "codes", "ads", "onfoot", "carpet"},
    {"feedback"},
    {"harness"},
    {"app"},
]
GAME_RANK = {name: rank for rank, names in enumerate(GAME_ORDER) for name in names}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
COUNTER_WRITE = re.compile(
    r'GameManager::(Diamond_Count|Life_Count|Player_Points|general_mission_number|SceneMovement)'
    r'\s*(=(?!=)|[-+*/]=|\+\+|--)'
    r'|set_int\(\s*(?:state::)?keys::(kDiamondCount|kMoney|kMaxMissionNumber)\b')


def folder_of(relative):
    """'platform/core/engine.h' -> 'platform/core'; 'menus/X.h' -> 'menus'; else None."""
    parts = relative.replace("\\", "/").split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) >= 3 else None
    return parts[0]


def known(folder):
    if folder.startswith("platform/"):
        return folder[len("platform/"):] in PLATFORM_SIBLINGS
    return folder in GAME_RANK


def allowed(source, target):
    if source == target:
        return True
    if source.startswith("platform/"):
        if not target.startswith("platform/"):
            return False
        src, dst = source[len("platform/"):], target[len("platform/"):]
        return (dst == "core" and src != "core") or dst in PLATFORM_SIBLINGS[src]
    if target.startswith("platform/"):
        return True
    return GAME_RANK[target] <= GAME_RANK[source]


def is_bot(relative):
    return relative.startswith("harness/bot")


def find_circle(edges):
    """A list of folders forming a circle in the folder graph, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(src_dir):
    problems = []
    edges = {}
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src_dir).replace(os.sep, "/")
            source = folder_of(relative)
            if source is None or not known(source):
                problems.append(f"{relative}: folder '{source or relative}' is not in "
                                "tests/layout_check.py; add it where it stands")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    w = COUNTER_WRITE.search(line)
                    if w and source != "state":
                        problems.append(f"{relative}:{number}: changes a counter of the game's "
                                        "state; call state/game_rules.h instead")
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    target = folder_of(included)
                    where = f"{relative}:{number}: includes \"{included}\""
                    if target is None:
                        problems.append(f"{where}: name the folder (\"folder/file.h\")")
                    elif not known(target):
                        problems.append(f"{where}: unknown folder '{target}'")
                    elif not allowed(source, target):
                        problems.append(f"{where}: {source} may not include {target}")
                    elif is_bot(relative) and not target.startswith("platform/") and \
                            not is_bot(included):
                        problems.append(f"{where}: the bot sees the game through its senses "
                                        "(harness/bot_senses.h), not the game's own code")
                    elif source != target:
                        edges.setdefault(source, set()).add(target)
    circle = find_circle(edges)
    if circle:
        problems.append("folders include each other in a circle: " + " -> ".join(circle))
    return problems


def self_test():
    """Each case is a tiny tree; the checker must find exactly the broken ones."""
    cases = [
        ("a clean tree", {"platform/core/a.h": "", "platform/render/b.cpp":
                          '#include "platform/core/a.h"\n#include "platform/ui/c.h"\n',
                          "platform/ui/c.h": "", "menus/m.cpp": '#include "state/s.h"\n',
                          "state/s.h": '#include "platform/ui/c.h"\n'}, False),
        ("core reaching up", {"platform/core/a.cpp": '#include "platform/ui/c.h"\n',
                              "platform/ui/c.h": ""}, True),
        ("platform including a game folder", {"platform/ui/c.cpp": '#include "menus/m.h"\n',
                                              "menus/m.h": ""}, True),
        ("an undeclared sibling", {"platform/physics/p.cpp":
                                   '#include "platform/navigation/n.h"\n',
                                   "platform/navigation/n.h": ""}, True),
        ("input deciding with render's drawing code", {"platform/input/p.cpp":
                                                        '#include "platform/render/v.h"\n',
                                                        "platform/render/v.h": ""}, True),
        ("render drawing what input decided", {"platform/render/v.cpp":
                                               '#include "platform/input/p.h"\n',
                                               "platform/input/p.h": ""}, False),
        ("a game folder reaching up the order", {"state/s.cpp": '#include "menus/m.h"\n',
                                                 "menus/m.h": ""}, True),
        ("peers in a circle", {"menus/m.h": '#include "onfoot/o.h"\n',
                               "onfoot/o.h": '#include "menus/m.h"\n'}, True),
        ("a folder nobody declared", {"extras/x.cpp": ""}, True),
        ("an include without a folder", {"menus/m.cpp": '#include "m.h"\n', "menus/m.h": ""},
         True),
        ("the bot on the engine and itself", {"harness/bot.cpp": '#include "harness/bot_x.h"\n'
                                              '#include "platform/core/a.h"\n',
                                              "harness/bot_x.h": "", "platform/core/a.h": ""},
         False),
        ("the bot reading the game state", {"harness/bot.cpp": '#include "state/s.h"\n',
                                            "state/s.h": ""}, True),
        ("the bot reaching into the harness", {"harness/bot.cpp": '#include "harness/rec.h"\n',
                                               "harness/rec.h": ""}, True),
        ("a screen spending a diamond itself", {"carpet/c.cpp":
                                                "GameManager::Diamond_Count -= 1;\n"}, True),
        ("a screen saving the diamonds itself", {"ads/a.cpp": "prefs.set_int("
                                                 "state::keys::kDiamondCount, n);\n"}, True),
        ("a screen reading the counters", {"menus/m.cpp": "if (GameManager::Life_Count == 0) "
                                           "x = GameManager::Diamond_Count;\n"}, False),
        ("the state folder keeping them", {"state/s.cpp": "GameManager::Life_Count = 3;\n"},
         False),
    ]
    wrong = []
    for title, files, broken in cases:
        with tempfile.TemporaryDirectory() as tmp:
            for relative, text in files.items():
                path = os.path.join(tmp, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            problems = check(tmp)
        if bool(problems) != broken:
            wrong.append(f"{title}: expected {'a problem' if broken else 'none'}, got {problems}")
    for line in wrong:
        print("layout_check self-test:", line)
    if not wrong:
        print(f"layout_check self-test: {len(cases)} trees judged right")
    return 1 if wrong else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    problems = check(argv[1])
    for line in problems:
        print(line)
    if problems:
        print(f"layout_check: {len(problems)} line(s) break the folder rule or the counters' "
              "owner (see the README.md of each src/platform folder, state/game_rules.h)")
        return 1
    print("layout_check: every include runs down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
