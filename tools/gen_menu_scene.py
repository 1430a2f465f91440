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
def level_selection_panels():
    """The level-selection panel ("LevelSelection") and its loading screen."""
    return []


def level_selection_components():
    return [{"type": "MyLevelSelection", "fields": {}}]


def gun_models():
    """The 3D gun models behind the gun screens (the gun catalogue fills them in)."""
    return {"name": "Guns", "active": False, "children": [{"name": "Gun %d" % i} for i in range(4)]}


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
