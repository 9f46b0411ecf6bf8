#!/usr/bin/env python3
# Peoples the two carpet maps with their street figures: writes the root object
# "Bystanders" into assets/scenes/GameIIScene3.json (the city) and GameIIScene4.json (the
# winter map), replacing the one already there and leaving every other object alone. Each
# walker (template CarpetWalker) gets a stretch of walkable pavement of its own, a loop of
# three waypoints and a Target; standers (CarpetStander) face the course. The figures are
# laid out in the tables below, one row each, beside the course (it runs along z at x = 0).
# Before writing, it checks that no figure, waypoint, target or pavement stands on the
# footprint of an obstacle (an object tagged "CarpetObstacle" with a box collider).
"""Place the carpet maps' bystanders.

usage: scripts/place_bystanders.py [--print city|winter] [--check] [--scenes DIR]
  (no option)     write the "Bystanders" object into both carpet scenes
  --print NAME    print that map's object as JSON (one child a line) and write nothing
  --check         write nothing; exit 1 if a scene's "Bystanders" differs from the tables
  --scenes DIR    where the scene files are (default: assets/scenes)
"""

import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")

# Walkers: (side, first z, loop length). Side -1 is left of the course (x < 0), +1 right.
# The loop runs W0 (outer edge, first z), W1 (outer edge, first z + length), W2 (inner
# edge, half way); the target is by the kerb across from W1.
# Standers: (side, z).
MAPS = {
    "city": {
        "scene": "GameIIScene3",
        "pavement": [0.72, 0.64, 0.54],
        "comment": "Street figures beside the course (scripts/place_bystanders.py): walkers on "
                   "stretches of pavement of their own (walkable, for their navigation agents) "
                   "and standers facing the street. None is a CarpetObstacle: they shout and "
                   "shake their fists at the carpet, but flying through them ends nothing.",
        "walkers": [(-1, 14, 12), (1, 40, 16), (-1, 95, 16), (1, 160, 16)],
        "standers": [(1, 72), (1, 118), (-1, 140)],
    },
    "winter": {
        "scene": "GameIIScene4",
        "pavement": [0.86, 0.88, 0.93],
        "comment": "Figures in the snow beside the course (scripts/place_bystanders.py): walkers "
                   "on trodden paths of their own (walkable, for their navigation agents) and "
                   "standers facing the course. None is a CarpetObstacle: they shout and shake "
                   "their fists at the carpet, but flying through them ends nothing.",
        "walkers": [(-1, 10, 16), (1, 44, 12), (-1, 100, 16), (1, 130, 16)],
        "standers": [(-1, 72), (1, 110), (-1, 172)],
    },
}

OUTER_X, INNER_X, TARGET_X, STANDER_X = 6.5, 3.5, 3.5, 5.5
PAVEMENT_X, PAVEMENT_WIDTH, PAVEMENT_MARGIN = 5.0, 5.0, 2.0  # margin beyond the loop's ends
CLEARANCE = 1.0  # how far every spot keeps from an obstacle's footprint


def bystanders(m):
    kids, routes, walkers = [], [], []
    for i, (s, z0, length) in enumerate(m["walkers"], 1):
        kids.append({"name": f"pavement_{i}", "position": [PAVEMENT_X * s, -0.5, z0 + length / 2],
                     "components": [
                         {"type": "BoxCollider",
                          "size": [PAVEMENT_WIDTH, 1, length + 2 * PAVEMENT_MARGIN],
                          "walkable": True},
                         {"type": "MeshHint", "mesh": "box", "color": m["pavement"],
                          "size": [PAVEMENT_WIDTH, 0.02, length + 2 * PAVEMENT_MARGIN],
                          "offset": [0, 0.535, 0]}]})
        routes.append({"name": f"route_{i}", "children": [
            {"name": "W0", "position": [OUTER_X * s, 0, z0]},
            {"name": "W1", "position": [OUTER_X * s, 0, z0 + length]},
            {"name": "W2", "position": [INNER_X * s, 0, z0 + length / 2]},
            {"name": "Target", "position": [TARGET_X * s, 0, z0 + length]}]})
        r = f"Bystanders/route_{i}/"
        walkers.append({"template": "CarpetWalker", "name": f"walker_{i}",
                        "position": [OUTER_X * s, 0, z0],
                        "set": {"man1_carpet_behaviour": {
                            "points": [r + "W0", r + "W1", r + "W2"], "Target": r + "Target"}}})
    standers = [{"template": "CarpetStander", "name": f"stander_{i}",
                 "position": [STANDER_X * s, 0, z], "rotation": [0, -90 * s, 0]}
                for i, (s, z) in enumerate(m["standers"], 1)]
    return {"name": "Bystanders", "comment": m["comment"],
            "children": kids + routes + walkers + standers}


def obstacles(objects):
    """(name, x0, x1, z0, z1) of every box collider tagged CarpetObstacle, axis-aligned."""
    out = []

    def walk(o):
        if o.get("tag") == "CarpetObstacle":
            p = o.get("position", [0, 0, 0])
            for c in o.get("components", []):
                if c.get("type") == "BoxCollider" and not c.get("is_trigger", False):
                    sx, _, sz = c.get("size", [1, 1, 1])
                    out.append((o.get("name", "?"), p[0] - sx / 2, p[0] + sx / 2,
                                p[2] - sz / 2, p[2] + sz / 2))
        for ch in o.get("children", []):
            walk(ch)

    for o in objects:
        walk(o)
    return out


def spots(group):
    """(what, x, z) of everything on the ground the figures use."""
    out = []
    for o in group["children"]:
        if "template" in o:
            out.append((o["name"], o["position"][0], o["position"][2]))
        for ch in o.get("children", []):
            out.append((o["name"] + "/" + ch["name"], ch["position"][0], ch["position"][2]))
    return out


def check(label, group, objects):
    problems = []
    for name, x0, x1, z0, z1 in obstacles(objects):
        for what, x, z in spots(group):
            if x0 - CLEARANCE <= x <= x1 + CLEARANCE and z0 - CLEARANCE <= z <= z1 + CLEARANCE:
                problems.append(f"{label}: {what} at x {x}, z {z} stands on obstacle {name}")
    return problems


def compact(group):
    lines = ["{", '  "name": "Bystanders",', '  "comment": ' + json.dumps(group["comment"]) + ",",
             '  "children": [']
    lines.append(",\n".join("    " + json.dumps(c) for c in group["children"]))
    lines += ["  ]", "}"]
    return "\n".join(lines)


def indent_of(text):
    """The indent the file is written with (the scenes are written by scripts with 1 or 2)."""
    for line in text.splitlines()[1:]:
        stripped = line.lstrip(" ")
        if stripped:
            return max(1, len(line) - len(stripped))
    return 1


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--print", choices=sorted(MAPS), dest="show")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--scenes", default=SCENES)
    args = parser.parse_args(argv)
    if args.show:
        print(compact(bystanders(MAPS[args.show])))
        return 0
    bad = 0
    for label, m in MAPS.items():
        path = os.path.join(args.scenes, m["scene"] + ".json")
        with open(path) as f:
            text = f.read()
        doc = json.loads(text)
        group = bystanders(m)
        others = [o for o in doc["objects"] if o.get("name") != "Bystanders"]
        problems = check(label, group, others)
        for p in problems:
            print(p, file=sys.stderr)
        if problems:
            return 1
        if args.check:
            now = [o for o in doc["objects"] if o.get("name") == "Bystanders"]
            if now != [group]:
                print(f"differs: {path} (run scripts/place_bystanders.py to rewrite it)")
                bad += 1
            continue
        # After the scenery, so the file still opens with its look.
        at = next((i + 1 for i, o in enumerate(others) if o.get("name") == "Scenery"), len(others))
        doc["objects"] = others[:at] + [group] + others[at:]
        with open(path, "w") as f:
            json.dump(doc, f, indent=indent_of(text))
            f.write("\n")
        print(f"{path}: {len(m['walkers'])} walkers, {len(m['standers'])} standers")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
