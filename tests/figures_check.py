#!/usr/bin/env python3
"""Checks the committed figures (assets/figures/, made by scripts/make_figures) against what
the game reads from them, without Blender:

  - the manifest names files that exist, every file is in it, each figure controller has a
    file for each template that uses it, and each name in a "for" list is an object the
    templates or scenes hold;
  - each file is a well-formed glb with one skin; every vertex has at most four joints, its
    weights sum to one and its joints are the skin's; a person has 1,500-5,000 triangles;
  - each clip of the figure's controller (the carpet's: Fly) is an animation of that name and
    length, a looping clip ends on the pose it starts with, some joint moves in it, and only
    rotations (and the root joint's translation) are keyed;
  - all files together stay under 3 MB.

    figures_check.py [ASSETS_DIR]     checks the assets (default: the repository's)
    figures_check.py --self-test      shows each check catching a small broken file
"""

import json
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_TOTAL_BYTES = 3 * 1024 * 1024
PERSON_TRIANGLES = (1500, 5000)
CARPET_MAX_TRIANGLES = 5000
UI_CONTROLLERS = {"option_panel", "pause_panel"}  # panels, drawn as panels
# A figure without a controller is the flying carpet's rug, which has one clip of its own.
UNCONTROLLED_CLIPS = [{"name": "Fly", "length": 2.0, "loop": True}]
COMPONENTS = {5120: ("b", 1, 127.0), 5121: ("B", 1, 255.0), 5122: ("h", 2, 32767.0),
              5123: ("H", 2, 65535.0), 5125: ("I", 4, None), 5126: ("f", 4, None)}
WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class Glb:
    def __init__(self, data):
        if len(data) < 20:
            raise ValueError("shorter than a glb header")
        magic, version, length = struct.unpack_from("<III", data, 0)
        if magic != 0x46546C67 or version != 2:
            raise ValueError("not a glTF 2.0 binary")
        if length != len(data):
            raise ValueError("its header says %d bytes, the file has %d" % (length, len(data)))
        jlen, jtype = struct.unpack_from("<II", data, 12)
        if jtype != 0x4E4F534A or 20 + jlen > len(data):
            raise ValueError("no JSON chunk")
        self.doc = json.loads(data[20:20 + jlen].decode("utf-8"))
        off = 20 + jlen
        self.bin = b""
        if off + 8 <= len(data):
            blen, btype = struct.unpack_from("<II", data, off)
            if btype != 0x004E4942 or off + 8 + blen > len(data):
                raise ValueError("a damaged binary chunk")
            self.bin = data[off + 8:off + 8 + blen]

    def values(self, index):
        acc = self.doc["accessors"][index]
        view = self.doc["bufferViews"][acc["bufferView"]]
        fmt, size, scale = COMPONENTS[acc["componentType"]]
        width = WIDTHS[acc["type"]]
        stride = view.get("byteStride", size * width)
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        end = start + stride * (acc["count"] - 1) + size * width if acc["count"] else start
        if end > view.get("byteOffset", 0) + view["byteLength"] or end > len(self.bin):
            raise ValueError("accessor %d reaches outside its buffer" % index)
        out = []
        for i in range(acc["count"]):
            row = struct.unpack_from("<%d%s" % (width, fmt), self.bin, start + i * stride)
            if acc.get("normalized") and scale:
                row = tuple(max(v / scale, -1.0) for v in row)
            out.append(row)
        return out


def controller_clips(assets, name):
    with open(os.path.join(assets, "animators", name + ".json"), encoding="utf-8") as f:
        data = json.load(f)
    if "base" not in data:
        return [dict(c) for c in data.get("clips", [])]
    clips = controller_clips(assets, data["base"])
    for own in data.get("clips", []):
        for c in clips:
            if c["name"] == own["replaces"]:
                c["name"] = own.get("name", c["name"])
                c["length"] = own.get("length", c["length"])
                c["loop"] = own.get("loop", c.get("loop", False))
    return clips


def object_names(node, out):
    if isinstance(node, dict):
        if "name" in node and ("components" in node or "children" in node):
            out.add(node["name"])
        for v in node.values():
            object_names(v, out)
    elif isinstance(node, list):
        for v in node:
            object_names(v, out)
    return out


def check_file(glb, clips, person):
    """The problems of one figure file, as lines."""
    errors = []
    doc = glb.doc
    skins = doc.get("skins", [])
    if len(skins) != 1:
        return ["has %d skins, not one" % len(skins)]
    joints = skins[0]["joints"]
    tris = 0
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            a = prim["attributes"]
            if "JOINTS_1" in a or "WEIGHTS_1" in a:
                errors.append("a vertex has more than four joints")
            if "JOINTS_0" not in a or "WEIGHTS_0" not in a:
                errors.append("a mesh is not skinned")
                continue
            for j, w in zip(glb.values(a["JOINTS_0"]), glb.values(a["WEIGHTS_0"])):
                if abs(sum(w) - 1.0) > 0.01:
                    errors.append("a vertex's weights sum to %.3f" % sum(w))
                    break
                if any(wi > 0 and ji >= len(joints) for ji, wi in zip(j, w)):
                    errors.append("a vertex names joint %d of %d" % (max(j), len(joints)))
                    break
            count = doc["accessors"][prim["indices"]]["count"] if "indices" in prim else \
                doc["accessors"][a["POSITION"]]["count"]
            tris += count // 3
    low, high = PERSON_TRIANGLES if person else (1, CARPET_MAX_TRIANGLES)
    if not low <= tris <= high:
        errors.append("has %d triangles, not %d-%d" % (tris, low, high))
    root = joints[0]
    anims = {a.get("name"): a for a in doc.get("animations", [])}
    for clip in clips:
        anim = anims.get(clip["name"])
        if anim is None:
            errors.append("has no animation %r" % clip["name"])
            continue
        length = 0.0
        moves = False
        for ch in anim["channels"]:
            path = ch["target"]["path"]
            node = ch["target"].get("node")
            if path not in ("rotation", "translation") or (path == "translation" and node != root):
                errors.append("%r keys the %s of node %s" % (clip["name"], path, node))
                continue
            if node not in joints:
                errors.append("%r moves node %s, not a joint" % (clip["name"], node))
                continue
            s = anim["samplers"][ch["sampler"]]
            times = [t[0] for t in glb.values(s["input"])]
            length = max(length, times[-1])
            vals = glb.values(s["output"])
            moves = moves or any(max(abs(a - b) for a, b in zip(v, vals[0])) > 1e-3 for v in vals)
            if clip.get("loop"):
                first, last = vals[0], vals[-1]
                same = max(abs(a - b) for a, b in zip(first, last)) < 2e-3
                if path == "rotation" and not same:
                    same = max(abs(a + b) for a, b in zip(first, last)) < 2e-3  # -q is the same turn
                if not same:
                    errors.append("%r loops but its last key is not its first" % clip["name"])
        if not moves:
            errors.append("%r does not move: every key of every joint is the same" % clip["name"])
        if abs(length - clip["length"]) > 1e-3:
            errors.append("%r lasts %.3f s, not %.3f s" % (clip["name"], length, clip["length"]))
    extra = set(anims) - {c["name"] for c in clips}
    if extra and clips:
        errors.append("has animations no clip names: %s" % ", ".join(sorted(extra)))
    return errors


def check_assets(assets):
    errors = []
    folder = os.path.join(assets, "figures")
    with open(os.path.join(folder, "figures.json"), encoding="utf-8") as f:
        manifest = json.load(f)["figures"]
    names = set()
    figures_drawn = []
    for sub in ("templates", "scenes"):
        for fn in sorted(os.listdir(os.path.join(assets, sub))):
            if not fn.endswith(".json"):
                continue
            with open(os.path.join(assets, sub, fn), encoding="utf-8") as f:
                data = json.load(f)
            object_names(data, names)
            if sub == "templates":
                names.add(fn[:-5])
            stack = [data]
            while stack:
                o = stack.pop()
                if isinstance(o, dict):
                    comps = o.get("components") if isinstance(o.get("components"), list) else []
                    for c in comps:
                        if isinstance(c, dict) and c.get("type") == "Animator":
                            # A figure: drawn for its template's stem or its own name.
                            stem = fn[:-5] if sub == "templates" else None
                            figures_drawn.append((c["controller"], stem, o.get("name"), "%s/%s" % (sub, fn)))
                    stack.extend(o.values())
                elif isinstance(o, list):
                    stack.extend(o)
    listed = set()
    total = 0
    covered = {}
    for entry in manifest:
        fn = entry["file"]
        listed.add(fn)
        path = os.path.join(folder, fn)
        if not os.path.exists(path):
            errors.append("figures.json names %s, which is not there" % fn)
            continue
        total += os.path.getsize(path)
        for n in entry["for"]:
            if n not in names:
                errors.append("%s is for %r, which no template or scene holds" % (fn, n))
        controller = entry["controller"]
        covered.setdefault(controller, set()).update(entry["for"] or ["*"])
        clips = controller_clips(assets, controller) if controller else UNCONTROLLED_CLIPS
        try:
            with open(path, "rb") as f:
                glb = Glb(f.read())
            errors += ["%s %s" % (fn, e) for e in check_file(glb, clips, bool(controller))]
        except (ValueError, KeyError, IndexError, struct.error) as e:
            errors.append("%s: %s" % (fn, e))
    for fn in sorted(os.listdir(folder)):
        if fn.endswith(".glb") and fn not in listed:
            errors.append("%s is not in figures.json" % fn)
    for controller, stem, name, where in figures_drawn:
        if controller in UI_CONTROLLERS:
            continue
        have = covered.get(controller, set())
        if "*" not in have and stem not in have and name not in have:
            errors.append("no figure for %s in %s (controller %s)" % (name, where, controller))
    for fn in sorted(os.listdir(os.path.join(assets, "animators"))):
        c = fn[:-5]
        if fn.endswith(".json") and c not in UI_CONTROLLERS and c not in covered:
            errors.append("no figure for the controller %s" % c)
    if total >= MAX_TOTAL_BYTES:
        errors.append("the figures take %d bytes, more than %d" % (total, MAX_TOTAL_BYTES))
    return errors, total


# -- self test: a small figure written here, then broken one way at a time -----------------

def tiny_glb(mutate=None):
    """A three-joint figure of two triangles with one looping clip "Idle" of 2 s."""
    doc = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 3]}],
           "nodes": [{"name": "root", "children": [1]}, {"name": "hips", "children": [2], "translation": [0, 1, 0]},
                     {"name": "head", "translation": [0, 0.5, 0]}, {"name": "body", "mesh": 0, "skin": 0}],
           "skins": [{"joints": [0, 1, 2]}],
           "animations": [{"name": "Idle", "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}],
                           "samplers": [{"input": 5, "output": 6, "interpolation": "LINEAR"}]}]}
    rows = {"pos": [(0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 0)], "idx": [0, 1, 2, 1, 3, 2],
            "joints": [(0, 1, 0, 0)] * 4, "weights": [(0.5, 0.5, 0, 0)] * 4,
            "times": [0.0, 1.0, 2.0], "rot": [(0, 0, 0, 1), (0, 0.1, 0, 0.995), (0, 0, 0, 1)]}
    if mutate:
        mutate(doc, rows)
    parts = [("pos", "VEC3", 5126, "f"), ("pos", "VEC3", 5126, "f"), ("joints", "VEC4", 5121, "B"),
             ("weights", "VEC4", 5126, "f"), ("idx", "SCALAR", 5123, "H"), ("times", "SCALAR", 5126, "f"),
             ("rot", "VEC4", 5126, "f")]
    binary = bytearray()
    doc["accessors"], doc["bufferViews"] = [], []
    for key, type_, comp, fmt in parts:
        flat = [x for r in rows[key] for x in (r if isinstance(r, tuple) else (r,))]
        raw = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        while len(binary) % 4:
            binary.append(0)
        doc["bufferViews"].append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(raw)})
        binary.extend(raw)
        doc["accessors"].append({"bufferView": len(doc["bufferViews"]) - 1, "componentType": comp,
                                 "count": len(rows[key]), "type": type_})
    doc["meshes"] = doc.get("meshes") or [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "JOINTS_0": 2,
                                                                          "WEIGHTS_0": 3}, "indices": 4}]}]
    if mutate:
        mutate(doc, None)
    doc["buffers"] = [{"byteLength": len(binary)}]
    js = json.dumps(doc).encode()
    js += b" " * (-len(js) % 4)
    binary += b"\0" * (-len(binary) % 4)
    out = struct.pack("<III", 0x46546C67, 2, 28 + len(js) + len(binary))
    return out + struct.pack("<II", len(js), 0x4E4F534A) + js + struct.pack("<II", len(binary), 0x004E4942) + binary


def self_test():
    clips = [{"name": "Idle", "length": 2.0, "loop": True}]

    def rows(change):
        return lambda doc, r: change(r) if r is not None else None

    def json_(change):
        return lambda doc, r: change(doc) if r is None else None

    cases = [
        ("a sound figure", None, None),
        ("weights not summing to one", rows(lambda r: r.update(weights=[(0.5, 0.2, 0, 0)] * 4)), "weights sum"),
        ("a fifth joint", json_(lambda d: d["meshes"][0]["primitives"][0]["attributes"].update(JOINTS_1=2, WEIGHTS_1=3)),
         "more than four joints"),
        ("a joint past the skin's", rows(lambda r: r.update(joints=[(0, 7, 0, 0)] * 4)), "names joint 7"),
        ("a clip too short", rows(lambda r: r.update(times=[0.0, 0.5, 1.5])), "lasts 1.500 s"),
        ("a loop that does not close", rows(lambda r: r.update(rot=[(0, 0, 0, 1), (0, 0.1, 0, 0.995), (0, 0.2, 0, 0.98)])),
         "last key is not its first"),
        ("a clip standing still", rows(lambda r: r.update(rot=[(0, 0, 0, 1)] * 3)), "does not move"),
        ("a scale key", json_(lambda d: d["animations"][0]["channels"][0]["target"].update(path="scale")), "keys the scale"),
        ("a clip named wrong", json_(lambda d: d["animations"][0].update(name="idle")), "no animation 'Idle'"),
        ("a truncated accessor", json_(lambda d: d["accessors"][6].update(count=30)), "outside its buffer"),
    ]
    failed = 0
    for what, mutate, expect in cases:
        try:
            errors = check_file(Glb(tiny_glb(mutate)), clips, person=False)
        except ValueError as e:
            errors = [str(e)]
        caught = any(expect in e for e in errors) if expect else not errors
        if not caught:
            failed += 1
            print("self-test: %s: expected %r, got %s" % (what, expect, errors or "no error"))
    for what, data, expect in [("wrong magic", b"glTF" + tiny_glb()[4:], "not a glTF 2.0 binary"),
                               ("cut short", tiny_glb()[:-8], "header says")]:
        data = data if what != "wrong magic" else b"GLTF" + tiny_glb()[4:]
        try:
            Glb(data)
            err = ""
        except ValueError as e:
            err = str(e)
        if expect not in err:
            failed += 1
            print("self-test: %s: expected %r, got %r" % (what, expect, err))
    print("self-test: %s" % ("every broken figure caught" if not failed else "%d cases missed" % failed))
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    assets = argv[1] if len(argv) > 1 else os.path.join(ROOT, "assets")
    errors, total = check_assets(assets)
    for e in errors:
        print("figures: " + e)
    if not errors:
        print("figures: all files match what the game reads (%d bytes together)" % total)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
