#!/usr/bin/env python3
"""Writes content/scenes/menu.json, "Menu Scene": the manager object "MenuManager" with the main
menu and the level selection, the menu canvas with every panel, the gun models' group and the
camera. Run it again after changing it; the JSON is checked in (edit this, not the JSON).

UI objects are built with the helpers of menu_ui.py."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "menu.json")
C = "MenuCanvas/"  # every panel lives under the menu canvas

from menu_ui import *  # noqa: F401,F403  (node, panel, box, label, button, slider, call, colours)

# ---- The main menu's panels and controller ----
def main_menu_panels():
    """The main menu's panels under the menu canvas, in drawing order (later covers earlier)."""
    return []


def main_menu_component():
    return {"type": "MainMenu", "fields": {}}


# ---- The level selection ----
LEVELS = 37
LEVEL_REWARDS = [500 + 125 * n for n in range(LEVELS)]  # what the gameplay scene pays per level
LS = C + "LevelSelection/"
MGR = "MenuManager:MyLevelSelection"
GOLD = "#f2c230ff"
# The mission list scrolls to one page per stop: missions 1-15 at 0, 16-30 at 712, 31-37 at 1235.
PAGE_TOPS = [0, 712, 1235]
PAGE_SIZE = 15
COLUMNS = 5
CELL = 150  # grid pitch, both ways
VIEW = (760, 480)  # a page is three rows: it fills the viewport at its stop and ends before the next page
LIST = LS + "LevelFrame/Viewport/ScrollBarOfLevel/"


def _frame(name, size, color=GOLD, width=6, active=True):
    """A hollow frame: four bars around a rectangle of `size`."""
    w, h = size
    bars = [box("Top", (0, (h - width) / 2), (w, width), color, sprite="ui/tile"),
            box("Bottom", (0, -(h - width) / 2), (w, width), color, sprite="ui/tile"),
            box("Left", (-(w - width) / 2, 0), (width, h), color, sprite="ui/tile"),
            box("Right", ((w - width) / 2, 0), (width, h), color, sprite="ui/tile")]
    return node(name, children=bars, size=size, active=active)


def _from_top(n):
    """Anchors `n` to the top centre of its parent: the list's content grows downwards."""
    f = n["components"][0]["fields"]
    f["anchorMin"] = f["anchorMax"] = [0.5, 1]
    return n


def _level_cell(level):
    """Where mission `level` (0-based) sits in the list's content, which hangs from the top."""
    page, slot = divmod(level, PAGE_SIZE)
    row, col = divmod(slot, COLUMNS)
    return ((col - (COLUMNS - 1) / 2) * CELL, -(PAGE_TOPS[page] + 90 + row * CELL))


def _level_button(level):
    n = level + 1
    calls = [call(MGR, "set_level_number", n), call(MGR, "LevelAnimate", n),
             call(LS + "Briefing/MissionDes:AnimatedText", "write"),
             call(LS + "Briefing/MissionDes:AnimatedText", "misson_text_set")]
    b = button("Level %d" % n, _level_cell(level), (124, 124), str(n), calls, color=BLUE, font_size=44, children=[
        node("Lock", [image_c("#000000b0")], [label("Text", (0, -34), (120, 30), "LOCKED", 18, "#c8c8c8ff", bold=True)],
             anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
        _frame("Highlight", (136, 136), active=False)])
    b["components"][2]["fields"]["interactable"] = False  # unlocked at start
    return _from_top(b)


def _page_header(page):
    first = page * PAGE_SIZE + 1
    last = min(first + PAGE_SIZE - 1, LEVELS)
    return _from_top(label("Page %d" % (page + 1), (0, -(PAGE_TOPS[page] - 40)), (700, 40), "MISSIONS %d - %d" % (first, last),
                           26, GOLD, bold=True))


def _level_list():
    content_h = PAGE_TOPS[-1] + VIEW[1]
    content = node("ScrollBarOfLevel", children=[_page_header(p) for p in (1, 2)] + [_level_button(i) for i in range(LEVELS)],
                   anchor=(0.5, 1), size=(VIEW[0], content_h), pivot=(0.5, 1), pos=(0, 0))
    viewport = node("Viewport", [image_c("#0a0f16ff", "ui/tile", raycast=True), {"type": "Mask", "fields": {"showMaskGraphic": True}},
                                 {"type": "ScrollRect", "fields": {"content": LIST[:-1] + ":RectTransform", "horizontal": False,
                                                                   "vertical": True, "movementType": "Clamped"}}],
                    [content], size=VIEW)
    return box("LevelFrame", (-210, -40), (VIEW[0] + 40, VIEW[1] + 40), children=[viewport])


def _attachment_tiles():
    tiles = []
    for i, part in enumerate(["Scope", "Muzzle", "Magazine", "Ammo"]):
        tiles.append(box(part, (-225 + 150 * i, -55), (140, 50), GREY, children=[
            label("Text", (0, 0), (132, 46), part.upper(), 20, bold=True),
            _frame("Highlighted" + part, (140, 50), width=4, active=False)]))
    return tiles


def _recommendation():
    return panel("RecommendationPanel", [box("Frame", (0, 0), (640, 360), children=[
        label("Title", (0, 130), (580, 50), "UPGRADE RECOMMENDED", 34, GOLD, bold=True),
        label("RecText", (0, 40), (580, 100), "", 28),
        *_attachment_tiles(),
        button("Upgrade", (-120, -135), (200, 56), "UPGRADE", [call(MGR, "GoToUpgrade"), call(MGR, "RecClose")]),
        button("Close", (120, -135), (200, 56), "CLOSE", [call(MGR, "RecClose")], color=RED)])])


def level_selection_panels():
    """The level-selection panel ("LevelSelection") and its loading screen."""
    briefing_title = label("MissionTitle", (0, 145), (360, 44), "MISSION  1", 32, GOLD, bold=True)
    briefing_title["tag"] = "mission_text"
    briefing = node("MissionDes", [text_c("", 24, align="UpperLeft"), {"type": "AnimatedText", "fields": {
        "TextArea": LS + "Briefing/MissionDes:Text"}}], pos=(0, -25), size=(360, 250))
    selection = panel("LevelSelection", [
        button("Back", (-545, 250), (130, 52), "BACK", [call("MenuManager:MainMenu", "Back")], color=GREY),
        label("Title", (-150, 250), (560, 56), "SELECT MISSION", 40, bold=True),
        _level_list(),
        box("Briefing", (420, 40), (400, 360), children=[briefing_title, briefing]),
        box("Reward", (420, -185), (400, 70), children=[
            label("Caption", (-90, 0), (200, 56), "REWARD", 28, bold=True),
            label("Value", (95, 0), (170, 56), str(LEVEL_REWARDS[0]), 32, GOLD, bold=True)]),
        button("Play", (420, -265), (260, 64), "PLAY", [call(MGR, "gameplay"), call(MGR, "WaitforAd")], font_size=34),
        _recommendation(),
    ], color="#121a24ff")
    selection["components"].append({"type": "LevelSelcManager", "fields": {"BackBack": LS + "Back:Button"}})

    fill = node("fillbar", [image_c(GREEN, "ui/tile", type="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0)],
                size=(792, 28))
    loading = panel("LoadingPanel", [
        label("Title", (0, 80), (600, 60), "LOADING MISSION", 40, bold=True),
        box("Bar", (0, 0), (800, 36), "#00000000", children=[fill], sprite="ui/tile"),
        label("loading_text", (0, -60), (200, 50), "00", 32, GOLD, bold=True),
    ], color="#0b0f16ff")
    return [selection, loading]


def level_selection_components():
    lv = [LIST + "Level %d" % (i + 1) for i in range(LEVELS)]
    rec = LS + "RecommendationPanel/Frame/"
    return [{"type": "MyLevelSelection", "fields": {
        "Levels": lv,
        "LockedLevels": [p + "/Lock" for p in lv],
        "LevelButtonsToBeAnimate": [p + "/Highlight" for p in lv],
        "LevelRewards": LEVEL_REWARDS,
        "LevelRewardstxt": LS + "Reward/Value:Text",
        "ScrollBarOfLevel": LIST[:-1] + ":Transform",
        "MissionDes": LS + "Briefing/MissionDes",
        "LoadingPanel": C + "LoadingPanel",
        "fillbar": C + "LoadingPanel/Bar/fillbar:Image",
        "loading_text": C + "LoadingPanel/loading_text:Text",
        "RecommendationPanel": LS + "RecommendationPanel",
        "RecText": rec + "RecText:Text",
        "HighlightedScope": rec + "Scope/HighlightedScope",
        "HighlightedMuzzle": rec + "Muzzle/HighlightedMuzzle",
        "HighlightedMagazine": rec + "Magazine/HighlightedMagazine",
        "HighlightedAmmo": rec + "Ammo/HighlightedAmmo",
        "Guns": "Guns",
        "backon": LS + "Back:Button"}}]


def gun_models():
    """The 3D gun models behind the gun screens: placeholder rifles until the gun catalogue."""
    guns = []
    for i in range(4):
        guns.append({"name": "Gun %d" % i, "active": i == 0,
                     "position": [0, 1, -8], "rotation": [0, 90, 0], "components": [
                         {"type": "BoxCollider", "fields": {"size": [0.12, 0.2, 1.1]}}], "children": [
                         {"name": "Stock", "position": [0, 0, -0.35], "scale": [0.08, 0.14, 0.4],
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]},
                         {"name": "Barrel", "position": [0, 0.03, 0.2], "scale": [0.04, 0.04, 0.7],
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Chrome"]}}]},
                         {"name": "Scope", "position": [0, 0.11, -0.05], "scale": [0.05, 0.05, 0.3],
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]}]})
    guns[0]["tag"] = "GUN"  # the camera's rest target
    return {"name": "Guns", "active": False, "children": guns}


scene = {"name": "Menu Scene", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [
        {"type": "Camera"}, {"type": "MyCameraFollow", "fields": {"offset": [0.05, 0.13, -0.6]}}]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
    gun_models(),
    {"name": "MenuManager", "components": [main_menu_component()] + level_selection_components()},
    canvas("MenuCanvas", main_menu_panels() + level_selection_panels()),
]}

with open(OUT, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
