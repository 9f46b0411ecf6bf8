#!/usr/bin/env python3
# Makes the playable part of the two carpet maps, assets/scenes/GameIIScene3.json (the city)
# and GameIIScene4.json (the winter map): the course with its obstacles and finish gate, the
# respawn points, the item spots, the carpet, the level manager, the HUD, the speed slider
# and pause control, the continue panel and the menus. The scenery already in each file
# ("SceneLook", "Scenery") is kept, and so is any top-level object of a name the script does
# not write (figures placed by hand); the rest is written anew. The course is laid
# out in the tables below, one row per obstacle, so a designer can move things here and
# run the script again. It also checks that the flight line ("FlightLine") misses every
# obstacle with the carpet's box, and that every band holds an obstacle and a respawn point.
# Usage: scripts/make_carpet_courses.py
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")

NAMES = ["Coin_black_evil", "Coin_blue", "Coin_green", "Coin_pink", "Coin_red", "Coin_yellow",
         "jar_big_black", "jar_big_blue", "jar_big_green", "jar_big_pink", "jar_big_red",
         "jar_big_yellow", "jar_cup_black", "jar_cup_blue", "jar_cup_green", "jar_cup_pink",
         "jar_cup_red", "jar_cup_yellow", "jar_small_black", "jar_small_blue", "jar_small_green",
         "jar_small_pink", "jar_small_red", "jar_small_yellow", "lamp"]

# The respawn bands by whole z: [first z, last z] of bands 0..7.
BANDS = [(-1000, 49), (50, 74), (75, 99), (100, 214), (215, 264), (265, 314), (315, 354),
         (355, 1000)]

# The carpet's box (BoxCollider of the Carpet template): half sizes and centre offset.
CARPET_HALF = (1.1, 0.7, 1.7)
CARPET_CENTER_Y = 0.5

GATE_Z = 366.0

# The top-level objects this script writes (and rewrites on every run).
WRITTEN = {"SceneLook", "Scenery", "Ground", "Course", "FlightLine", "RespawnPoints",
           "Invent_Pos", "Respawn_point", "obj_theme", "obj_coin_sound", "Player",
           "Scenemanager_obj", "Carpetui_obj", "UI", "PauseMenu", "ContinuePanel",
           "AdsController", "InternetCheck"}

# Obstacles: (name, kind, centre [x, y, z], size [x, y, z], colour). Kinds only choose the
# look: "box" a block, "pillar" a cylinder, "rock" a rounded block, "tree" a pine.
CITY = [
    # band 0: a market hall in the middle of the street; fly past either side or over it.
    ("market_hall", "box", [0, 4, 32], [8, 8, 6], [0.86, 0.62, 0.42]),
    # band 1: the old gate: two piers and a lintel; under it low, over it high.
    ("old_gate_pier_w", "box", [-9, 7.5, 62], [4, 15, 3], [0.78, 0.66, 0.5]),
    ("old_gate_pier_e", "box", [9, 7.5, 62], [4, 15, 3], [0.78, 0.66, 0.5]),
    ("old_gate_lintel", "box", [0, 8.25, 62], [14, 2.5, 3], [0.72, 0.58, 0.42]),
    # band 2: two minarets standing in the street.
    ("minaret_w", "pillar", [-4.5, 7.5, 88], [3, 15, 3], [0.93, 0.88, 0.78]),
    ("minaret_e", "pillar", [5, 7.5, 92], [3, 15, 3], [0.93, 0.88, 0.78]),
    # band 3: houses jutting into the street from each side, a low arch, a clock tower.
    ("house_jut_w", "box", [-6, 6, 122], [10, 12, 8], [0.9, 0.8, 0.62]),
    ("house_jut_e", "box", [6, 6, 152], [10, 12, 8], [0.88, 0.76, 0.58]),
    ("low_arch_pier_w", "box", [-9, 3, 182], [4, 6, 2], [0.8, 0.55, 0.4]),
    ("low_arch_pier_e", "box", [9, 3, 182], [4, 6, 2], [0.8, 0.55, 0.4]),
    ("low_arch_lintel", "box", [0, 5, 182], [14, 2, 2], [0.75, 0.5, 0.36]),
    ("clock_tower", "box", [0, 7.5, 205], [3, 15, 3], [0.7, 0.6, 0.5]),
    # band 4: a wall across the street with one window in the middle; a low bazaar roof.
    ("wall_w", "box", [-7, 7.5, 235], [8, 15, 2], [0.82, 0.7, 0.52]),
    ("wall_e", "box", [7, 7.5, 235], [8, 15, 2], [0.82, 0.7, 0.52]),
    ("bazaar_roof", "box", [0, 2.5, 255], [22, 5, 6], [0.64, 0.3, 0.24]),
    # band 5: a high arch and two towers.
    ("high_arch_pier_w", "box", [-9, 6, 282], [4, 12, 3], [0.86, 0.74, 0.56]),
    ("high_arch_pier_e", "box", [9, 6, 282], [4, 12, 3], [0.86, 0.74, 0.56]),
    ("high_arch_lintel", "box", [0, 10.5, 282], [14, 3, 3], [0.8, 0.66, 0.48]),
    ("tower_w", "pillar", [-5, 7.5, 302], [3, 15, 3], [0.92, 0.86, 0.74]),
    ("tower_e", "pillar", [5, 7.5, 306], [3, 15, 3], [0.92, 0.86, 0.74]),
    # band 6: the palace front in the middle of the square.
    ("palace_front", "box", [0, 5, 332], [10, 10, 6], [0.95, 0.9, 0.8]),
    # band 7: the finish gate's posts.
    ("finish_post_w", "pillar", [-10, 8, GATE_Z], [2, 16, 2], [0.91, 0.73, 0.14]),
    ("finish_post_e", "pillar", [10, 8, GATE_Z], [2, 16, 2], [0.91, 0.73, 0.14]),
]

ICE = [0.72, 0.88, 0.97]
ROCK = [0.52, 0.52, 0.56]
PINE = [0.16, 0.42, 0.28]
WINTER = [
    ("ice_pillar_1", "pillar", [-4, 7.5, 30], [3, 15, 3], ICE),
    ("ice_pillar_2", "pillar", [4, 7.5, 40], [3, 15, 3], ICE),
    ("rock_ridge", "rock", [0, 2.5, 62], [20, 5, 5], ROCK),
    ("pine_big_1", "tree", [-3, 6, 86], [6, 12, 6], PINE),
    ("pine_big_2", "tree", [6, 6, 94], [6, 12, 6], PINE),
    ("ice_wall_w", "box", [-6.5, 7.5, 125], [9, 15, 2], ICE),
    ("ice_wall_e", "box", [6.5, 7.5, 125], [9, 15, 2], ICE),
    ("boulder_1", "rock", [-5, 3, 160], [8, 6, 8], ROCK),
    ("boulder_2", "rock", [5, 3, 185], [8, 6, 8], ROCK),
    ("ice_bridge", "box", [0, 10, 205], [20, 2, 3], ICE),
    ("ice_pillar_3", "pillar", [0, 7.5, 230], [3, 15, 3], ICE),
    ("pine_big_3", "tree", [-6, 6, 250], [6, 12, 6], PINE),
    ("rock_arch_w", "rock", [-8, 6, 280], [4, 12, 4], ROCK),
    ("rock_arch_e", "rock", [8, 6, 280], [4, 12, 4], ROCK),
    ("rock_arch_top", "rock", [0, 11, 280], [12, 3, 4], ROCK),
    ("pine_big_4", "tree", [4, 6, 300], [6, 12, 6], PINE),
    ("ice_pillar_4", "pillar", [-3, 7.5, 325], [3, 15, 3], ICE),
    ("snow_drift", "rock", [3, 2, 342], [10, 4, 6], [0.95, 0.97, 1.0]),
    ("finish_post_w", "pillar", [-10, 8, GATE_Z], [2, 16, 2], [0.8, 0.2, 0.2]),
    ("finish_post_e", "pillar", [10, 8, GATE_Z], [2, 16, 2], [0.8, 0.2, 0.2]),
]

# The flight line: (z, x, y) corners a careful player flies through; straight between them.
CITY_LINE = [(0, 0, 6), (18, 0, 6), (25, 7.5, 6), (38, 7.5, 6), (46, 0, 3), (58, 0, 3), (66, 0, 3),
             (80, 0, 6), (96, 0, 6), (112, 5, 6), (130, 5, 6), (142, -5, 6), (160, -5, 6),
             (172, 0, 1), (190, 0, 1), (198, 4, 6), (212, 4, 6), (226, 0, 6), (244, 0, 6),
             (250, 0, 9), (262, 0, 9), (272, 0, 6), (292, 0, 6), (298, 0, 6), (310, 0, 6),
             (322, 7, 6), (340, 7, 6), (352, 0, 6), (372, 0, 6)]
WINTER_LINE = [(0, 0, 6), (20, 0, 6), (36, 0, 6), (50, 0, 9), (70, 0, 9), (78, 2, 13),
             (100, 2, 13), (112, 0, 6), (138, 0, 6), (150, 4, 8), (170, 0, 8), (192, -4, 8),
             (198, -4, 5), (212, -4, 5), (222, 5, 6), (240, 3, 6), (260, 3, 6), (272, 0, 5),
             (290, 0, 5), (296, -4, 6), (312, -4, 6), (320, 3, 6), (334, 3, 6), (338, -4, 6),
             (350, -4, 6), (356, 0, 6), (372, 0, 6)]

# Item spots along the line (z of the line; the spot is on it), and respawn points (one per
# band, on the line in open air).
CITY_SPOTS = [14, 40, 70, 100, 136, 166, 195, 228, 268, 290, 318, 350]
WINTER_SPOTS = [12, 46, 74, 106, 145, 176, 216, 244, 266, 292, 318, 352]
CITY_RESPAWN = [2, 50, 76, 104, 216, 266, 316, 356]
WINTER_RESPAWN = [2, 52, 76, 104, 216, 268, 318, 357]


def line_at(line, z):
    for (z0, x0, y0), (z1, x1, y1) in zip(line, line[1:]):
        if z0 <= z <= z1:
            k = 0 if z1 == z0 else (z - z0) / (z1 - z0)
            return x0 + k * (x1 - x0), y0 + k * (y1 - y0)
    raise ValueError(f"z {z} is off the flight line")


def band_of(z):
    whole = int(z)
    for i, (lo, hi) in enumerate(BANDS):
        if lo <= whole <= hi:
            return i
    return 0


def check_course(label, obstacles, line):
    bands = {band_of(o[2][2]) for o in obstacles}
    missing = sorted(set(range(8)) - bands)
    if missing:
        sys.exit(f"{label}: no obstacle in band(s) {missing}")
    # Sweep the carpet's box along the line every 0.1 of z; a 0.15 margin stands for the
    # physics' touching distance and a player's wobble.
    margin = 0.15
    z = line[0][0]
    while z <= line[-1][0]:
        x, y = line_at(line, z)
        cy = y + CARPET_CENTER_Y
        for name, _, c, s, _ in obstacles:
            if (abs(x - c[0]) < CARPET_HALF[0] + s[0] / 2 + margin and
                    abs(cy - c[1]) < CARPET_HALF[1] + s[1] / 2 + margin and
                    abs(z - c[2]) < CARPET_HALF[2] + s[2] / 2 + margin):
                sys.exit(f"{label}: the flight line meets {name} at z {z:.1f}")
        if not 0 <= y <= 15:
            sys.exit(f"{label}: the flight line leaves the height band at z {z:.1f}")
        z += 0.1


def rect(x, y, w, h):
    return {"type": "RectTransform", "x": x, "y": y, "width": w, "height": h}


def label(text, size, align=1, color=None, rtl=False):
    out = [{"type": "Label", "text": text, "font_size": size, "align": align}]
    if color:
        out[0]["color"] = color
    if rtl:
        out.append({"type": "RtlText"})
    return out


def ui_obj(name, r, comps=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect(*r)] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def button(name, r, color, handler, target, caption_name, caption, size=30, active=True,
           rtl=True):
    return ui_obj(name, r, [
        {"type": "Image", "picture": "", "color": color},
        {"type": "Button", "on_click": [{"handler": handler, "target": target}]}],
        [ui_obj(caption_name, (0, 0, r[2], r[3]), label(caption, size, rtl=rtl))], active)


PANEL = [0.06, 0.05, 0.09, 0.85]
GOLD = [1.0, 0.84, 0.3]


def obstacle_obj(name, kind, c, s, color):
    hint = {"type": "MeshHint", "color": color, "size": s}
    if kind == "pillar":
        hint["mesh"] = "cylinder"
    elif kind == "rock":
        hint["mesh"] = "sphere"
    elif kind == "tree":
        hint["mesh"] = "cone"
    else:
        hint["mesh"] = "box"
    o = {"name": name, "tag": "CarpetObstacle", "position": c,
         "components": [{"type": "BoxCollider", "size": s}, hint]}
    if kind == "tree":
        o["children"] = [{"name": "trunk", "position": [0, -s[1] / 2 - 0.5, 0], "components": [
            {"type": "MeshHint", "mesh": "cylinder", "color": [0.36, 0.24, 0.14],
             "size": [0.8, 1.0, 0.8]}]}]
    return o


def make_obstacle(o):
    # One box the size of the object's shape, however often the script runs.
    hints = [c for c in o["components"] if c["type"] == "MeshHint"]
    o["components"] = [{"type": "BoxCollider", "size": hints[0]["size"]}] + hints
    o["tag"] = "CarpetObstacle"


def build(scene_name, obstacles, line, spots, respawn, theme, title, gate_color):
    path = os.path.join(SCENES, scene_name + ".json")
    doc = json.load(open(path))
    keep = [o for o in doc["objects"] if o.get("name") in ("SceneLook", "Scenery")]
    look, scenery = keep[0], keep[1]
    # Objects this script does not write (figures placed by hand, say) stay, after the course.
    others = [o for o in doc["objects"] if o.get("name") not in WRITTEN]
    look["components"][0]["follow"] = "Player"
    # The ground runs on past the finish gate.
    for o in scenery["children"]:
        if o["name"] in ("ground", "street", "snowfield"):
            o["position"][2] = 170
            o["components"][0]["size"][2] = 470
    if scene_name == "GameIIScene3":
        scenery["comment"] = ("Looks, except the houses along the street: they are obstacles "
                              "of the course (a box collider and the obstacle tag each).")
        for o in scenery["children"]:
            if o["name"].startswith("house_"):
                make_obstacle(o)
    else:
        scenery["comment"] = ("Looks, except the lowest boughs of the pines near the course: "
                              "they are obstacles (a box collider and the obstacle tag each).")
        for o in scenery["children"]:
            n = o["name"]
            if n.startswith("pine_") and n.endswith("_0") and abs(o["position"][0]) < 16:
                make_obstacle(o)

    # The line must miss the scenery's obstacles too.
    walls = [(o["name"], "box", o["position"], o["components"][0]["size"], None)
             for o in scenery["children"] if o.get("tag") == "CarpetObstacle"]
    check_course(scene_name, obstacles + walls, line)
    for i, z in enumerate(respawn):
        if band_of(z) != i:
            sys.exit(f"{scene_name}: respawn point {i} at z {z} is not in band {i}")

    objects = keep
    objects.append({
        "name": "Ground",
        "comment": "The floor figures walk on: the street's first 200 units, where the course "
                   "runs above their heads; the navigation mesh is built from it (a longer floor "
                   "makes the map slower to open). Not an obstacle.",
        "position": [0, -0.5, 90],
        "components": [{"type": "BoxCollider", "size": [22, 1, 200], "walkable": True}]})
    objects.append({
        "name": "Course",
        "comment": "Obstacles tagged CarpetObstacle, by respawn band (band = whole z: 0 up to 49, "
                   "1 to 74, 2 to 99, 3 to 214, 4 to 264, 5 to 314, 6 to 354, 7 from 355). Each "
                   "leaves a way through, low, high or beside it, inside heights 0 to 15.",
        "children": [obstacle_obj(*o) for o in obstacles] + [{
            "name": "FinishGate", "tag": "carpet_gate", "position": [0, 8, GATE_Z],
            "comment": "The finish: flying through it wins the mission, items or not.",
            "components": [{"type": "BoxCollider", "size": [18, 16, 2], "is_trigger": True}],
            "children": [{"name": "gate_beam", "position": [0, 8.3, 0], "components": [
                {"type": "MeshHint", "mesh": "box", "color": gate_color,
                 "size": [22, 0.6, 0.6]}]}]}]})
    objects.append({
        "name": "FlightLine",
        "comment": "A line the designers fly: the carpet's box misses every obstacle along it "
                   "(scripts/make_carpet_courses.py checks it). Nothing in the game reads it.",
        "children": [{"name": "L%02d" % i, "position": [x, y, z]}
                     for i, (z, x, y) in enumerate(line)]})
    objects.append({
        "name": "RespawnPoints",
        "comment": "Where a paid respawn puts the carpet, one per band, in open air on the line.",
        "children": [{"name": "R%d" % i, "position": [round(line_at(line, z)[0], 2),
                                                       round(line_at(line, z)[1], 2), z]}
                     for i, z in enumerate(respawn)]})
    objects.append({
        "name": "Invent_Pos",
        "comment": "Spots where items may be placed, along the flight line.",
        "children": [{"name": "I%02d" % i, "position": [round(line_at(line, z)[0], 2),
                                                         round(line_at(line, z)[1] + 0.6, 2), z]}
                     for i, z in enumerate(spots)]})
    objects.extend(others)
    objects.append({"name": "Respawn_point", "position": [0, 6, 0]})
    objects.append({"name": "obj_theme", "components": [
        {"type": "AudioSource", "clip": theme, "play_on_awake": True, "loop": True}]})
    objects.append({"name": "obj_coin_sound", "components": [
        {"type": "AudioSource", "clip": "pickup"}]})
    objects.append({
        "template": "Carpet", "name": "Player", "position": [0, 6, 0],
        "set": {
            "CarpetBehaviour": {
                "Carpetui_obj": "Carpetui_obj", "Point_txt": "txt_points",
                "RespawnPoints": ["RespawnPoints/R%d" % i for i in range(8)],
                "sliderUI": "sliderUI"},
            "Carpetinventory": {
                "inventory_panel": "inventory_panel",
                "inventory_Sprites": ["item:%d" % i for i in range(25)],
                "Default_Sprite": "slot_empty", "txt_Log": "txt_Log",
                "Scene_obj": "Scenemanager_obj", "Sound_obj": "obj_coin_sound"}}})
    objects.append({
        "name": "Scenemanager_obj",
        "components": [{
            "type": "SceneCarpetManager", "Player": "Player",
            "Player_on_Carpet": "Player/Player_on_Carpet", "Woman": "Player/Woman",
            "Carbet_obj": "Player/Carbet_obj", "Respawn_point": "Respawn_point",
            "level_panel": "level_panel", "loading_panel": "loading_panel",
            "txt_heart": "txt_heart", "txt_points": "txt_points", "txt_life": "txt_life",
            "txt_diamond": "txt_diamond",
            "inventory_objs": ["Item_" + n for n in NAMES],
            "Invent_Pos": ["Invent_Pos/I%02d" % i for i in range(len(spots))]}]})
    objects.append({
        "name": "Carpetui_obj",
        "components": [{
            "type": "Carpetui", "Panel_diamond": "Panel_diamond",
            "offervideopanel": "offervideopanel", "btnpay": "btnpay",
            "btn_consume_life": "btn_consume_life", "txt_diamond": "txt_diamond",
            "txt_life": "txt_life", "Ads_obj": "AdsController",
            "Scenemanager_obj": "Scenemanager_obj", "Player_obj": "Player",
            "loading_panel": "loading_panel",
            "txthead_diamond_query": "txthead_diamond_query", "txtwasted": "txtwasted",
            "txtbtn_pay": "txtbtn_pay", "txtbtn_loselife": "txtbtn_loselife",
            "txtbtn_morediamond": "txtbtn_morediamond", "txtbtn_endgame": "txtbtn_endgame",
            "txtwatchvide": "txtwatchvide", "txtwatch": "txtwatch", "txtback": "txtback",
            "txt_z_fixBug": "txt_z_fixBug"}]})

    hud = ui_obj("top_panel", (0, 0, 1280, 64), [{"type": "Panel", "color": PANEL}], [
        ui_obj("img_heart", (24, 14, 36, 36), [{"type": "Image", "color": [0.9, 0.2, 0.25, 1]}]),
        ui_obj("txt_heart", (68, 8, 110, 48), label("100", 32, 0)),
        ui_obj("img_points", (200, 14, 36, 36), [{"type": "Image", "picture": "item:5"}]),
        ui_obj("txt_points", (244, 8, 150, 48), label("0", 32, 0)),
        ui_obj("img_life", (420, 14, 36, 36), [{"type": "Image", "color": [0.95, 0.55, 0.75, 1]}]),
        ui_obj("txt_life", (464, 8, 80, 48), label("3", 32, 0)),
        ui_obj("img_diamond", (1080, 12, 40, 40), [{"type": "Image", "picture": "diamond"}]),
        ui_obj("txt_diamond", (1128, 8, 120, 48), label("0", 32, 0))])
    slots = [ui_obj("slot%d" % (i + 1), (14 + 86 * i, 14, 76, 76),
                    [{"type": "Image", "picture": "slot_empty"}], active=False) for i in range(8)]
    inventory = ui_obj("inventory_panel", (290, 84, 700, 104),
                       [{"type": "Panel", "color": PANEL}], slots, active=False)
    status = ui_obj("txt_Log", (340, 560, 600, 50), label("", 30, 1, GOLD))
    controls = ui_obj("Controls", (0, 0, 1280, 720), [], [
        ui_obj("joystick", (56, 446, 230, 230), [{"type": "VirtualJoystick", "dead_zone": 0.12}]),
        # Signs, not words, on the speed and pause controls: the game has no text for them,
        # and a picture reads the same in every language.
        ui_obj("speed_panel", (930, 612, 330, 92), [{"type": "Panel", "color": PANEL}], [
            ui_obj("img_speed", (14, 14, 64, 64), [{"type": "Image", "picture": "icon:speed"}]),
            ui_obj("sliderUI", (92, 28, 220, 36), [
                {"type": "Image", "picture": "", "color": [0.3, 0.5, 0.85, 1]},
                {"type": "Slider", "value": 0, "min_value": 0, "max_value": 10,
                 "whole_numbers": True,
                 "on_value_changed": [{"handler": "ShowSliderValue", "target": "Player"}]}])]),
        # Two bars while the carpet flies, a triangle while it stands (PauseMoveIcon reads the
        # carpet's is_pause every frame).
        ui_obj("btn_pause_move", (1110, 480, 150, 110), [
            {"type": "Image", "picture": "", "color": [0.78, 0.22, 0.16, 0.88]},
            {"type": "Button", "on_click": [{"handler": "ui_pause_move", "target": "Player"}]}], [
            ui_obj("img_pause_move", (30, 10, 90, 90), [
                {"type": "Image", "picture": "icon:pause"},
                {"type": "PauseMoveIcon", "Player_obj": "Player"}])])])
    level = ui_obj("level_panel", (240, 170, 800, 380), [{"type": "Panel", "color": PANEL}], [
        ui_obj("txt_level_number", (0, 30, 800, 80), label("Level 3", 60, 1, GOLD)),
        ui_obj("txt_level_title", (0, 120, 800, 70), label(title, 44, 1, [0.6, 0.85, 0.95], True)),
        ui_obj("txt_level_des", (60, 200, 680, 160), label("", 28, 1, None, True))], active=False)
    loading = ui_obj("loading_panel", (0, 0, 1280, 720),
                     [{"type": "Panel", "color": [0.04, 0.03, 0.08, 1]}], [
        ui_obj("txt_loading_title", (240, 300, 800, 100), label("Tarvosh Game", 64, 1, GOLD))])
    # The continue panel and its video offer each lie over a dim backdrop that keeps touches
    # off the game beneath (the joystick, the speed slider, the pause control and the pause
    # button); the
    # panel comes after the pause menu in the scene so it is drawn and touched first.
    offer = ui_obj("offervideopanel", (0, 0, 1280, 656),
                   [{"type": "Panel", "color": [0, 0, 0, 0.4]}], [
        # Opaque, and over the whole continue box below its title: none of the continue
        # panel's words show through the offer or half under its edge.
        ui_obj("offer_box", (290, 108, 700, 508),
               [{"type": "Panel", "color": [0.1, 0.08, 0.16, 1]}], [
            ui_obj("txtwatchvide", (30, 50, 640, 120),
                   label("watch Video to get Diamond", 34, 1, GOLD, True)),
            button("btnwatch", (150, 220, 400, 80), [0.2, 0.55, 0.3, 1], "a_Watch_video",
                   "Carpetui_obj", "txtwatch", "Watch"),
            button("btnback", (150, 330, 400, 70), [0.35, 0.35, 0.4, 1],
                   "b_close_offervideopanel", "Carpetui_obj", "txtback", "Back")])],
                   active=False)
    death = ui_obj("Panel_diamond", (0, 64, 1280, 656),
                   [{"type": "Panel", "color": [0, 0, 0, 0.45]}], [
        ui_obj("continue_box", (290, 16, 700, 600),
               [{"type": "Panel", "color": [0.08, 0.05, 0.1, 0.94]}], [
            ui_obj("txtwasted", (0, 20, 700, 70),
                   label("Player is Falling", 50, 1, [1, 0.4, 0.35], True)),
            ui_obj("txthead_diamond_query", (40, 95, 620, 80),
                   label("To Pass You Must Pay me 1 Diamond", 30, 1, None, True)),
            button("btnpay", (150, 250, 400, 70), [0.2, 0.5, 0.85, 1], "A_pay_a_diamond",
                   "Carpetui_obj", "txtbtn_pay", "Pay a Diamond"),
            button("btn_consume_life", (150, 332, 400, 70), [0.85, 0.45, 0.2, 1],
                   "B_consume_life_action", "Carpetui_obj", "txtbtn_loselife", "Try Again"),
            button("btnmorediamond", (150, 414, 400, 70), [0.2, 0.6, 0.35, 1],
                   "C_Get_More_Diamond", "Carpetui_obj", "txtbtn_morediamond",
                   "Get More Diamonds"),
            button("btnendgame", (150, 496, 400, 70), [0.55, 0.15, 0.18, 1], "D_end_game",
                   "Carpetui_obj", "txtbtn_endgame", "End Game")]),
        offer], active=False)
    objects.append(ui_obj("UI", (0, 0, 1280, 720), [], [
        hud, inventory, status, controls, level, loading]))
    objects.append({"template": "PauseMenu", "name": "PauseMenu",
                    "set": {"PauseMenuBehaviour": {"obj_theme": "obj_theme"}}})
    objects.append(ui_obj("ContinuePanel", (0, 0, 1280, 720), [], [
        death,
        # The refresher keeps the diamond counter at the top in step while a video may pay.
        {"name": "txt_z_fixBug", "components": [
            {"type": "z_fixBug", "enabled": False, "txt_diamond": "txt_diamond"}]}]))
    objects.append({"template": "AdsController", "name": "AdsController",
                    "set": {"z_Ads": {"txt_diamond": "txt_diamond", "btnpay": "btnpay"}}})
    objects.append({"template": "InternetCheck", "name": "InternetCheck"})
    doc["objects"] = objects
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")
    print(f"{path}: {len(obstacles)} course obstacles, {len(spots)} item spots")


def main():
    build("GameIIScene3", CITY, CITY_LINE, CITY_SPOTS, CITY_RESPAWN, "theme_city", "City",
          [0.91, 0.73, 0.14])
    build("GameIIScene4", WINTER, WINTER_LINE, WINTER_SPOTS, WINTER_RESPAWN, "theme_winter",
          "Winter", [0.8, 0.2, 0.2])


if __name__ == "__main__":
    main()
