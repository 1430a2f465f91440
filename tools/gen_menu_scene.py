#!/usr/bin/env python3
"""Writes content/scenes/menu.json, "Menu Scene": the manager object "MenuManager" with the main
menu and the level selection, the menu canvas with every panel, the gun models' group and the
camera. Run it again after changing it; the JSON is checked in (edit this, not the JSON).

UI objects are built with the helpers of menu_ui.py. Usage: tools/gen_menu_scene.py [content dir]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generated import Output

C = "MenuCanvas/"  # every panel lives under the menu canvas

from menu_ui import *  # noqa: F401,F403  (node, panel, box, label, button, slider, call, colours)

# ---- The main menu's panels and controller ----
MM = "MenuManager:MainMenu"
GOLD = "#f2c230ff"
DARK = "#101820f0"
LEVEL_PANEL = C + "LevelSelection"  # made by level_selection_panels()


def mm(method, arg=None):
    return call(MM, method, arg)


def hide(path):
    return call(path, "SetActive", False)


def layer(n, order):
    """Draws `n` (and takes the pointer) above the screens below order `order`."""
    n["components"].append({"type": "Canvas", "fields": {"sortingOrder": order, "overrideSorting": True}})
    return n


def dialog(name, size, title, children=(), order=10):
    """A modal panel: a shade over the screen and a titled frame in its middle."""
    frame = box("Frame", (0, 0), size, children=[
        label("Title", (0, size[1] / 2 - 45), (size[0] - 40, 60), title, 36, bold=True)] + list(children))
    return layer(panel(name, [frame]), order)


def arrow(name, pos, active=True, size=(56, 56)):
    return node(name, [image_c(GOLD, "ui/arrow")], pos=pos, size=size, active=active)


def coin_box(name, pos, text_name, size=(230, 60)):
    """A coin balance: a coin and the number beside it."""
    return box(name, pos, size, "#00000090", children=[
        node("Coin", [image_c(GOLD, "ui/circle")], pos=(-size[0] / 2 + 30, 0), size=(40, 40)),
        label(text_name, (25, 0), (size[0] - 70, size[1] - 10), "0", 30, GOLD, "MiddleLeft", bold=True)])


def main_panel():
    P = C + "MainPanel/"
    main = panel("MainPanel", [
        label("Title", (0, 230), (900, 110), "SNIPER MISSIONS", 72, bold=True),
        label("Subtitle", (0, 160), (900, 40), "37 missions over the city", 26, "#c8d2e0ff"),
        coin_box("CoinBox", (-470, 300), "MenuScore"),
        button("ShopButton", (-270, 300), (140, 60), "SHOP", [mm("OpenShop")], BLUE, 26),
        button("Play", (0, 20), (380, 120), "PLAY", [mm("Play")], GREEN, 56),
        button("WatchVideoBtn1", (460, 90), (300, 84), "FREE 500 COINS", [mm("RewardedVideoClick")], "#d08a1eff", 26,
               children=[label("Hint", (0, -30), (280, 24), "watch a video", 18)]),
        button("RewardGun", (460, -20), (300, 84), "FREE KM 50 RIFLE", [mm("UnlockMainMenuGun")], "#8a3fb0ff", 26,
               children=[label("Hint", (0, -30), (280, 24), "watch a video", 18)]),
        arrow("Arrowanim", (460, 165)),
        button("Settings", (-460, -260), (210, 70), "SETTINGS", [mm("OpenSettings")], GREY, 24),
        button("RateUs", (-230, -260), (210, 70), "RATE US", [mm("RateUS")], GREY, 24),
        button("MoreGames", (0, -260), (210, 70), "MORE GAMES", [mm("OpenMore")], GREY, 24),
        button("Privacy", (230, -260), (210, 70), "PRIVACY POLICY", [mm("PrivacyPolicy")], GREY, 20),
        button("Quit", (460, -260), (210, 70), "QUIT", [mm("OpenQuit")], RED, 24),
        # First-run hints over the main panel: they never take the pointer.
        box("TutorialBg", (0, -120), (560, 70), "#000000c0", active=False, children=[
            label("Text", (0, 0), (540, 60), "Tap PLAY to start your first mission", 26, GOLD)]),
        arrow("Arrowtutorial", (0, 115), active=False),
    ], color="#14202cff")
    main["components"].append({"type": "ShowBanner"})  # the top banner shows over this screen
    return main


def gun_selection_placeholder():
    """The gun screen until the gun catalogue fills it: a way on to the missions."""
    return panel("GunSelection1", [
        label("Title", (0, 200), (900, 80), "SELECT YOUR RIFLE", 56, bold=True),
        label("Info", (0, 120), (900, 40), "Your rifle and its attachments", 26, "#c8d2e0ff"),
        box("Guntutorial", (0, 30), (620, 70), "#000000c0", active=False, children=[
            label("Text", (0, 0), (600, 60), "Choose a rifle, then tap CONTINUE", 26, GOLD)]),
        box("TutorialBg_Levels", (0, -80), (620, 60), "#000000c0", active=False, children=[
            label("Text", (0, 0), (600, 50), "Next: pick your mission", 24, GOLD)]),
        button("gunupgradebtn", (-330, -230), (240, 84), "UPGRADE", [], BLUE, 30),
        button("Continue", (0, -230), (320, 96), "CONTINUE", [mm("ShowLevelSelection")], GREEN, 40),
        arrow("gunarrows", (210, -230), active=False),
    ], color="#18242eff")


def gun_upgradation_placeholder():
    """The attachment upgrade screen until its own issue fills it."""
    return panel("GunUpgradation", [
        label("Title", (0, 200), (900, 80), "UPGRADE YOUR RIFLE", 56, bold=True),
        label("Info", (0, 120), (900, 40), "Scope, muzzle, magazine and ammunition", 26, "#c8d2e0ff"),
        button("Back", (0, -230), (260, 84), "BACK", [mm("Back")], GREY, 32),
    ], color="#18242eff")


def top_bar():
    T = C + "Top_Bar/"
    bar = node("Top_Bar", [image_c("#0b1118e6", "ui/tile", raycast=True)], [
        # Everything on the left half: a banner ad takes the right half of the top when it shows.
        button("Back", (-575, 0), (110, 64), "BACK", [mm("Back")], GREY, 26),
        coin_box("CoinBox", (-400, 0), "TopBarScore", size=(200, 60)),
        button("GetCoins", (-262, 0), (56, 56), "+", [mm("GetCoinsPlus")], GREEN, 36),
        button("Top_BarButton", (-170, 0), (120, 64), "UPGRADE", [], BLUE, 20),
        arrow("Ltopbar", (-100, 0), active=False, size=(24, 24)),
        button("shopbtn", (-45, 0), (80, 64), "SHOP", [mm("OpenShop")], BLUE, 20, children=[
            node("Shop1", [image_c("#ffd84050")], anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False)]),
    ], anchor=(0, 1), anchor_max=(1, 1), size=(0, 90), pivot=(0.5, 1), pos=(0, 0), active=False)
    return layer(bar, 5)


def setting_panel():
    F = C + "SettingPanel/Frame/"

    def row(name, y, text_name):
        return [label(name + "Label", (-200, y), (160, 44), name.upper(), 28, align="MiddleLeft", bold=True),
                slider(name + "Slider", F + name + "Slider", (40, y), (280, 24), [mm(name + "SliderValueChange")]),
                label(text_name, (240, y), (100, 44), "100", 28, GOLD)]

    return dialog("SettingPanel", (640, 420), "SETTINGS",
                  row("Music", 50, "musicslidertxt") + row("Sound", -40, "soundSlidertxt") +
                  [button("Close", (0, -150), (220, 70), "CLOSE", [mm("CloseSettings")], GREY, 28)])


def quit_panel():
    return dialog("QuitPanel", (600, 320), "QUIT", [
        label("Question", (0, 20), (540, 60), "Do you really want to quit?", 28),
        button("Yes", (-130, -100), (200, 70), "YES", [mm("YesQuit")], RED, 28),
        button("No", (130, -100), (200, 70), "NO", [mm("CloseQuit")], GREEN, 28)])


def shop_panel():
    return dialog("ShopPanel", (700, 440), "COIN SHOP", [
        box("getrewardPanel", (0, 20), (620, 180), "#2a3646ff", children=[
            node("Coin", [image_c(GOLD, "ui/circle")], pos=(-240, 20), size=(80, 80)),
            label("Amount", (40, 45), (440, 50), "500 COINS", 36, GOLD, bold=True),
            label("Offer", (40, 0), (440, 36), "Watch a short video to get them", 24),
            button("Watch", (40, -55), (240, 60), "WATCH VIDEO", [mm("RewardedVideoClick")], "#d08a1eff", 24)]),
        button("Close", (0, -160), (220, 70), "CLOSE", [mm("CloseShop")], GREY, 28)])


def more_panel():
    return dialog("MorePanel", (600, 320), "MORE GAMES", [
        label("Question", (0, 20), (540, 60), "See more games from us?", 28),
        button("Yes", (-130, -100), (200, 70), "YES", [mm("MoreYes")], GREEN, 28),
        button("No", (130, -100), (200, 70), "NO", [mm("CloseMore")], GREY, 28)])


def recommend_panel():
    return dialog("RecommendPanel", (640, 320), "UPGRADE RECOMMENDED", [
        label("Text", (0, 20), (580, 70), "A better scope makes missions easier.", 26),
        button("Ok", (0, -100), (200, 70), "OK", [hide(C + "RecommendPanel")], GREEN, 28)])


def sorry_panel():
    return dialog("SorryPanel", (640, 340), "NOT ENOUGH COINS", [
        label("Text", (0, 30), (580, 60), "Get more coins to buy this.", 28),
        button("GetItNow", (-140, -100), (240, 70), "GET COINS", [mm("GetItNow")], GREEN, 28),
        button("Close", (140, -100), (200, 70), "CLOSE", [hide(C + "SorryPanel")], GREY, 28)])


def rec_panel():
    return dialog("recpannel", (640, 320), "UPGRADE FIRST", [
        label("Text", (0, 20), (580, 70), "Upgrade your scope first.", 26),
        button("Ok", (0, -100), (200, 70), "OK", [hide(C + "recpannel")], GREEN, 28)])


def noad_panel():
    return dialog("Noadpannel", (620, 300), "NO VIDEO", [
        label("Text", (0, 15), (560, 60), "No video is ready. Try again later.", 26),
        button("Close", (0, -95), (200, 70), "CLOSE", [hide(C + "Noadpannel")], GREY, 28)], order=14)


def reward_panel():
    """The first-run gift; the collect button goes away on its first press."""
    R = C + "RewardPanel/Frame/"
    # The burst flies from the gift's coin toward the top bar's balance.
    coins = [node("Coin %d" % i, [image_c(GOLD, "ui/circle")], pos=(-60 * i, 40 + 28 * i), size=(44, 44),
                  active=False) for i in range(10)]
    return dialog("RewardPanel", (640, 400), "WELCOME GIFT", [
        node("Coin", [image_c(GOLD, "ui/circle")], pos=(-150, 30), size=(90, 90)),
        label("Amount", (60, 30), (320, 80), "10000", 64, GOLD, bold=True),
        label("Text", (0, -50), (580, 40), "coins to start your career", 26),
        button("Collect", (0, -140), (240, 76), "COLLECT", [mm("RewardPanelClose"), hide(R + "Collect")], GREEN, 32),
        node("CoinAnimation", [], coins, pos=(0, 30), size=(10, 10)),
    ], order=12)


def popup(name, text):
    return layer(box(name, (0, 200), (560, 90), "#1e7a38f0", active=False, children=[
        label("Text", (0, 0), (540, 70), text, 30, bold=True)]), 16)


def audio_objects():
    return [
        {"name": "MenuAudio", "children": [
            {"name": "MusicOfMenu", "components": [
                {"type": "AudioSource", "fields": {"clip": "menu_music", "loop": True, "playOnAwake": True}}]},
            {"name": "SoundAudioSource", "components": [
                {"type": "AudioSource", "fields": {"clip": "button_click", "playOnAwake": False}}]}]},
        # Each click plays a copy of this, which removes itself when the sound is over.
        {"name": "ClickSound", "active": False, "components": [
            {"type": "AudioSource", "fields": {"clip": "button_click", "playOnAwake": True}},
            {"type": "RemoveWhenSilent"}]},
    ]


def main_menu_panels():
    """The main menu's panels under the menu canvas, in drawing order (later covers earlier)."""
    return ([main_panel(), gun_selection_placeholder(), gun_upgradation_placeholder(), top_bar(),
             setting_panel(), quit_panel(), shop_panel(), more_panel(), recommend_panel(), sorry_panel(),
             rec_panel(), reward_panel(), noad_panel(),
             popup("getRewrdPopup", "You received 500 coins!"),
             popup("getRewrdPopup1", "KM 50 unlocked and equipped!")] + audio_objects())


def main_menu_component():
    M, G, T, F = C + "MainPanel/", C + "GunSelection1/", C + "Top_Bar/", C + "SettingPanel/Frame/"
    fields = {
        "MainPanel": C + "MainPanel", "GunSelection1": C + "GunSelection1",
        "GunUpgradation": C + "GunUpgradation", "Top_Bar": C + "Top_Bar", "Top_BarButton": T + "Top_BarButton",
        "Guns": "Guns", "ClickSound": C + "ClickSound",
        "SettingPanel": C + "SettingPanel", "QuitPanel": C + "QuitPanel", "ShopPanel": C + "ShopPanel",
        "MorePanel": C + "MorePanel", "RecommendPanel": C + "RecommendPanel", "SorryPanel": C + "SorryPanel",
        "MusicOfMenu": C + "MenuAudio/MusicOfMenu:AudioSource",
        "SoundAudioSource": C + "MenuAudio/SoundAudioSource:AudioSource",
        "MusicSlider": F + "MusicSlider:Slider", "SoundSlider": F + "SoundSlider:Slider",
        "musicslidertxt": F + "musicslidertxt:Text", "soundSlidertxt": F + "soundSlidertxt:Text",
        "MenuScore": M + "CoinBox/MenuScore:Text", "TopBarScore": T + "CoinBox/TopBarScore:Text",
        "RewardPanel": C + "RewardPanel", "CoinAnimation": C + "RewardPanel/Frame/CoinAnimation",
        "getRewrdPopup": C + "getRewrdPopup", "getrewardPanel": C + "ShopPanel/Frame/getrewardPanel",
        "getRewrdPopup1": C + "getRewrdPopup1", "RewardGun": M + "RewardGun", "WatchVideoBtn1": M + "WatchVideoBtn1",
        "Noadpannel": C + "Noadpannel", "recpannel": C + "recpannel",
        "shopbtn": T + "shopbtn:Button", "Shop1": T + "shopbtn/Shop1",
        "TutorialBg": M + "TutorialBg", "TutorialBg_Levels": G + "TutorialBg_Levels", "Arrowanim": M + "Arrowanim",
        "Arrowtutorial": M + "Arrowtutorial", "Ltopbar": T + "Ltopbar", "Guntutorial": G + "Guntutorial",
        "gunupgradebtn": G + "gunupgradebtn", "gunarrows": G + "gunarrows"}
    fields["LevelSelection"] = LEVEL_PANEL
    return {"type": "MainMenu", "fields": fields}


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


LEVEL_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "levels")


def _ready(level):
    """A mission can be played once the content has its level template."""
    return os.path.exists(os.path.join(LEVEL_DIR, "level_%d.json" % (level + 1)))


def _level_button(level):
    n = level + 1
    calls = [call(MGR, "set_level_number", n), call(MGR, "LevelAnimate", n),
             call(LS + "Briefing/MissionDes:AnimatedText", "write"),
             call(LS + "Briefing/MissionDes:AnimatedText", "misson_text_set")]
    b = button("Level %d" % n, _level_cell(level), (124, 124), str(n), calls, color=BLUE, font_size=44, children=[
        label("NotReady", (0, 40), (120, 26), "NOT READY", 16, "#ffb040ff", bold=True, active=not _ready(level)),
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
        # Below the menu's top bar, which takes the top 90 units.
        button("Back", (-545, 240), (130, 52), "BACK", [call("MenuManager:MainMenu", "Back")], color=GREY),
        label("Title", (-150, 240), (560, 56), "SELECT MISSION", 40, bold=True),
        _level_list(),
        box("Briefing", (420, 40), (400, 360), children=[briefing_title, briefing, label(
            "NotReady", (0, -163), (380, 26), "This mission is not ready yet", 20, "#ffb040ff", bold=True, active=False)]),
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
        "backon": LS + "Back:Button",
        "NotReady": LS + "Briefing/NotReady"}}]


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
    {"name": "MenuManager", "components": [main_menu_component()] + level_selection_components() + [
        {"type": "EscapeButtonWork"}]},  # holds the back key's flag; nothing reacts to the key
    canvas("MenuCanvas", main_menu_panels() + level_selection_panels()),
]}

Output(__file__).json("scenes/menu.json", scene)
