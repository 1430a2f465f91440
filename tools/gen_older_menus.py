#!/usr/bin/env python3
"""Writes the two older level screens: content/scenes/soldier_missions.json ("Soldier Missions",
the 50 soldier missions in five chapters with the sound switch and store links) and
content/scenes/level_buttons.json ("Level Buttons", 22 level buttons with their lock, current and
cleared marks). Run it again after changing it; the JSON is checked in (edit this, not the JSON).

UI objects are built with the helpers of menu_ui.py; layouts are for the 1280x720 reference
resolution, positions relative to the centre of their parent. Usage: tools/gen_older_menus.py
[content dir]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from menu_ui import *  # noqa: F401,F403  (canvas, panel, box, label, button, call, node, colours)
from generated import Output

out = Output(__file__)

GOLD = "#e0a526ff"
DARK = "#10161fe6"

CHAPTERS = 5
PER_CHAPTER = 10
MISSIONS = CHAPTERS * PER_CHAPTER
LEVELS = 22


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [{"type": "Camera"}]}


def title(name, text, y=290):
    return label(name, (0, y), (900, 80), text, font_size=52, color=GOLD, bold=True)


# ---- "Soldier Missions" ----
SM = "SoldierManager:levelSelection"
SC = "SoldierCanvas/"


def soldier_main_panel():
    return panel("MainPanel", [
        title("Title", "SOLDIER MISSIONS", 250),
        label("Subtitle", (0, 180), (800, 44), "50 missions behind enemy lines", font_size=28),
        button("Play", (0, 50), (360, 100), "PLAY", [call(SM, "Play")], font_size=44),
        button("RateUs", (-250, -110), (220, 76), "RATE US", [call(SM, "RateUs")], color=BLUE),
        button("More", (0, -110), (220, 76), "MORE", [call(SM, "MoreDev")], color=BLUE),
        button("Quit", (250, -110), (220, 76), "QUIT", [call(SM, "Quit")], color=RED),
        # One icon shows at a time; pressing it switches the sound the other way.
        button("SoundOn", (560, 290), (140, 70), "SOUND", [call(SM, "SoundOf")], color=GREEN, font_size=26),
        button("SoundOff", (560, 290), (140, 70), "MUTED", [call(SM, "SoundOnn")], color=GREY, font_size=26,
               active=False),
    ], color=DARK, active=True)


def soldier_mission_panel():
    chapters = []
    for k in range(CHAPTERS):
        first = k * PER_CHAPTER + 1
        chapters.append(button("Chapter %d" % (k + 1), (-480 + 240 * k, 0), (210, 200),
                               "CHAPTER %d" % (k + 1), [call(SM, "MissionLevel", k)], font_size=26, children=[
            label("Missions", (0, -60), (190, 36), "%d - %d" % (first, first + PER_CHAPTER - 1), font_size=24),
        ]))
    return panel("MissionPanel", [
        title("Title", "SELECT CHAPTER"),
        box("Frame", (0, 0), (1220, 280), children=chapters),
        button("Back", (-520, -290), (180, 70), "BACK", [call(SM, "BackMain")], color=GREY),
    ], color=DARK)


def mission_panel(k):
    buttons = []
    for j in range(PER_CHAPTER):
        n = k * PER_CHAPTER + j + 1
        row, col = divmod(j, 5)
        buttons.append(button("Mission %d" % n, (-420 + 210 * col, 85 - 170 * row), (180, 140), str(n),
                              [call(SM, "setlevel", n)], font_size=48))
    return node("Chapter %d" % (k + 1), [], [
        title("Title", "CHAPTER %d" % (k + 1)),
        box("Frame", (0, 0), (1100, 380), children=buttons),
    ], active=False, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))


def soldier_levelsel_panel():
    return panel("LevelSelPanel", [mission_panel(k) for k in range(CHAPTERS)] + [
        button("Back", (-520, -290), (180, 70), "BACK", [call(SM, "BackMission")], color=GREY),
    ], color=DARK)


def soldier_loading_panel():
    return panel("LoadingPanel", [
        box("Frame", (0, 0), (560, 200), children=[
            label("Text", (0, 20), (500, 80), "LOADING...", font_size=48, bold=True),
            label("Hint", (0, -50), (500, 40), "Get ready, soldier", font_size=26),
        ]),
    ], color="#000000f0")


def soldier_manager():
    mission_button = lambda n: "%sLevelSelPanel/Chapter %d/Frame/Mission %d:Button" % (SC, (n - 1) // PER_CHAPTER + 1, n)
    return {"name": "SoldierManager", "components": [{"type": "levelSelection", "fields": {
        "main": SC + "MainPanel",
        "mission": SC + "MissionPanel",
        "levelsel": SC + "LevelSelPanel",
        "SoundOn": SC + "MainPanel/SoundOn",
        "SoundOff": SC + "MainPanel/SoundOff",
        "loding": SC + "LoadingPanel",
        "b": [mission_button(n) for n in range(1, MISSIONS + 1)],
        "mis": [SC + "MissionPanel/Frame/Chapter %d:Button" % (k + 1) for k in range(CHAPTERS)],
        "level": [SC + "LevelSelPanel/Chapter %d" % (k + 1) for k in range(CHAPTERS)],
    }}]}


def soldier_scene():
    return {"name": "Soldier Missions", "objects": [
        camera(),
        soldier_manager(),
        canvas("SoldierCanvas", [soldier_main_panel(), soldier_mission_panel(), soldier_levelsel_panel(),
                                 soldier_loading_panel()]),
    ]}


# ---- "Level Buttons" ----
LM = "LevelManager:unlock_level"
LC = "LevelCanvas/Frame/"
COLUMNS = 6


def level_button(i):
    """Level i's button with its marks over it; the lock is the button's sibling, drawn on top, so
    it takes the pointer and a locked level cannot be pressed."""
    row, col = divmod(i, COLUMNS)
    n = i + 1
    return node("Level %d" % n, [], [
        button("Button", (0, 0), (150, 110), str(n),
               [call(LM, "set_level_name", "Level %d" % n), call(LM, "set_level_number", i)],
               color=BLUE, font_size=44),
        node("Current", [image_c(GOLD, "ui/rounded")], pos=(0, -44), size=(110, 20), active=False, children=[
            label("Text", (0, 0), (110, 20), "NEXT", font_size=16, color="#000000ff", bold=True)]),
        node("Cleared", [image_c(GREEN, "ui/rounded")], pos=(0, -44), size=(110, 20), active=False, children=[
            label("Text", (0, 0), (110, 20), "CLEARED", font_size=16, bold=True)]),
        node("Lock", [image_c("#000000c8", "ui/rounded", raycast=True)], size=(150, 110), active=False),
        label("Locked", (0, -44), (140, 24), "LOCKED", font_size=18, color="#c8c8c8ff", bold=True, active=False),
    ], pos=(-450 + 180 * col, 165 - 135 * row), size=(150, 110))


def level_manager():
    def marks(name):
        return [LC + "Level %d/%s" % (i + 1, name) for i in range(LEVELS)]
    return {"name": "LevelManager", "components": [{"type": "unlock_level", "fields": {
        "lock_btn": marks("Lock"), "current_btn": marks("Current"),
        "cleared_btn": marks("Cleared"), "locked_btn": marks("Locked"),
    }}]}


def levels_scene():
    return {"name": "Level Buttons", "objects": [
        camera(),
        level_manager(),
        canvas("LevelCanvas", [
            node("Background", [image_c(DARK, "ui/tile")], anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
            title("Title", "SELECT LEVEL", 315),
            box("Frame", (0, -30), (1160, 600), children=[level_button(i) for i in range(LEVELS)]),
        ]),
    ]}


def write(name, scene):
    out.json("scenes/" + name, scene)


write("soldier_missions.json", soldier_scene())
write("level_buttons.json", levels_scene())
