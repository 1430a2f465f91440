#!/usr/bin/env python3
"""Writes content/scenes/menu.json, "Menu Scene": the manager object "MenuManager" with the main
menu and the level selection, the menu canvas with every panel, the gun models' group and the
camera. Run it again after changing it; the JSON is checked in (edit this, not the JSON).

UI objects are built with the small helpers below. References in fields are scene paths
("MenuCanvas/MainPanel/Play:Button"); each builder takes the path of its parent so it can hand
out the paths of what it makes."""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "menu.json")
C = "MenuCanvas/"  # every panel lives under the menu canvas

# ---- UI builders ----
WHITE = "#ffffffff"
GREEN = "#2e9e48ff"
BLUE = "#2a6fb0ff"
RED = "#b03a2aff"
GREY = "#5a6270ff"
FRAME = "#1c2430f2"
SHADE = "#000000b4"


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pivot=None):
    f = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "sizeDelta": list(size)}
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def node(name, components=(), children=(), pos=None, active=True, anchor=(0.5, 0.5), anchor_max=None,
         size=(100, 100), pivot=None):
    n = {"name": name}
    if pos is not None:
        n["position"] = [pos[0], pos[1], 0]
    if not active:
        n["active"] = False
    n["components"] = [rect(anchor, anchor_max, size, pivot)] + list(components)
    if children:
        n["children"] = list(children)
    return n


def image_c(color, sprite="ui/rounded", raycast=False, **extra):
    f = {"color": color, "raycastTarget": raycast, "sprite": sprite}
    f.update(extra)
    return {"type": "Image", "fields": f}


def text_c(text, font_size=28, color=WHITE, align="MiddleCenter", bold=False, rich=False):
    f = {"text": text, "fontSize": font_size, "color": color, "alignment": align, "raycastTarget": False,
         "horizontalOverflow": "Wrap", "supportRichText": rich}
    if bold:
        f["fontStyle"] = "Bold"
    return {"type": "Text", "fields": f}


def panel(name, children=(), color=SHADE, active=False):
    """A full-screen panel; its shade takes the pointer so nothing below it can be pressed."""
    return node(name, [image_c(color, "ui/tile", raycast=True)], children, active=active,
                anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))


def box(name, pos, size, color=FRAME, children=(), sprite="ui/rounded", active=True):
    return node(name, [image_c(color, sprite)], children, pos=pos, size=size, active=active)


def label(name, pos, size, text, font_size=28, color=WHITE, align="MiddleCenter", bold=False, active=True):
    return node(name, [text_c(text, font_size, color, align, bold)], pos=pos, size=size, active=active)


def button(name, pos, size, text, calls=(), color=GREEN, font_size=28, active=True, children=()):
    kids = [node("Text", [text_c(text, font_size, bold=True)], anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))]
    return node(name, [image_c(color, raycast=True), {"type": "Button", "fields": {"onClick": list(calls)}}],
                kids + list(children), pos=pos, size=size, active=active)


def slider(name, path, pos, size, calls=(), value=1.0):
    """A 0..1 slider; `path` is its own scene path."""
    return node(name, [image_c("#00000080", "ui/tile"), {"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 1, "value": value, "direction": "LeftToRight",
        "fillRect": path + "/Fill:RectTransform", "handleRect": path + "/Handle:RectTransform",
        "onValueChanged": list(calls)}}], [
        node("Fill", [image_c("#80ff80c0", "ui/tile")], anchor=(0, 0), anchor_max=(0, 1), size=(0, 0)),
        node("Handle", [image_c(WHITE, "ui/circle", raycast=True)], anchor=(0, 0.5), size=(size[1] + 12, size[1] + 12)),
    ], pos=pos, size=size)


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
    {"name": "MenuCanvas", "components": [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "Canvas", "fields": {"sortingOrder": 0}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                                            "matchWidthOrHeight": 0.5}}],
     "children": main_menu_panels() + level_selection_panels()},
]}

with open(OUT, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
