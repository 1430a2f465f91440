#!/usr/bin/env python3
"""Writes content/scenes/gameplay.json, the mission scene: the state controller and tally on
"GameManager", the level list and its content object, the player's rig with the rifles' HUD
references, the HUD, the touch controls, the result panels with their payouts, the older result
screens and the level set-up, with every button bound. Run it again after changing it; the JSON
is checked in (edit this, not the JSON). Usage: tools/gen_gameplay_scene.py [content dir]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generated import Output

# Level numbers whose template exists (content/levels/level_N.json is the template of level N - 1).
LEVEL_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "levels")
LEVEL_TEMPLATES = {n for n in range(37) if os.path.exists(os.path.join(LEVEL_DIR, "level_%d.json" % (n + 1)))}
P = "CanvasOfPanel/"
H = "HUD/"
def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None: c["arg"] = arg
    return c
def button(path, *calls):
    return {path: {"components": [{"type": "Button", "fields": {"onClick": list(calls)}}]}}

levels = []
for n in range(37):
    levels.append({"name": "Level %d" % (n + 1), "components": [{"type": "Com_GP_lvl", "fields": {
        "CompainCurrentlvlPrefeb": ("levels/level_%d" % (n + 1)) if n in LEVEL_TEMPLATES else ""}}]})

gs = "GameManager:GameStat"
pm = "PauseMenu:pause_game"  # the pause menu and in-mission navigation
panels_edits = {}
for e in [
    button("PausePanel/Resume", call(pm, "resume_game")),
    button("PausePanel/Restart", call(pm, "restart_level")),
    button("PausePanel/Home", call(pm, "load_home")),
    button("CompletePanel/Home", call(pm, "load_home")),
    button("FailPanel/Home", call(pm, "FailHome")),
    button("PausePanelforOpenAd/Resume", call(gs, "ResumeFun")),
    button("CompletePanel/Next", call(gs, "NextButton")),
    button("CompletePanel/Restart", call(gs, "RestartFun")),
    button("FailPanel/Restart", call(gs, "RestartFun")),
    button("FailPanel/Skip", call(gs, "NextButton")),
    button("ShopPanel/Close", call(gs, "ShopCloseInGame")),
    button("CompletePanel/DoubleReward", call(P + "CompletePanel:CompleteMissionAnimatedScore", "DoubleYourRewardclick")),
    button("FailPanel/HintButton", call(P + "FailPanel:HintOnLevelFail", "OpenHint")),
]:
    panels_edits.update(e)

# The result panels' payouts. Level rewards rise from 500 (level number 0) to 5000 (36).
LEVEL_REWARDS = [500 + 125 * n for n in range(37)]
CP = P + "CompletePanel/"
FP = P + "FailPanel/"
panels_edits["CompletePanel"] = {"components": [{"type": "CompleteMissionAnimatedScore", "fields": {
    "MissionRewardText": CP + "Reward/Value:Text", "EnemiesKilledReward": CP + "EnemyKills/Value:Text",
    "HeadshotText": CP + "Headshots/Value:Text", "TotalText": CP + "Total/Value:Text",
    "LevelRewards": LEVEL_REWARDS, "CounterScr": "GameManager:EnemyCounter",
    "AccomplishedText": CP + "AccomplishedText", "Glow": CP + "Glow", "rewardGrantedPopup": CP + "RewardGranted",
    "NextButton": CP + "Next:Button", "RestartButton": CP + "Restart:Button", "homeBtn": CP + "Home:Button",
    "rewardBtn": CP + "DoubleReward:Button"}}]}
panels_edits["FailPanel"] = {"components": [
    {"type": "FailedMission", "fields": {
        "MissionRewardText": FP + "Reward/Value:Text", "HeadshotText": FP + "Headshots/Value:Text",
        "TotalText": FP + "Total/Value:Text"}},
    {"type": "HintOnLevelFail", "fields": {"HintButton": FP + "HintButton"}}]}  # links: the settings'

# The older result flow and its screens.
O = "OlderResults/"
older_edits = {}
for e in [
    button("complete_canvas/Next", call(gs, "NextButton")),
    button("complete_canvas/Restart", call(gs, "RestartFun")),
    button("failed_canvas/Next", call(gs, "NextButton")),
    button("failed_canvas/Restart", call(gs, "RestartFun")),
    button("rateus_panel/Later", call(O + "rateus_panel", "SetActive", False)),
]:
    older_edits.update(e)

hud_edits = {}
hud_edits.update(button("ZoomButton", call("HUD:MyZoomScript", "ZoomscopeActive")))
hud_edits.update(button("PauseButton", call(pm, "pause")))
hud_edits["ZoomBar/ScrollReactMain/ZoomScrollbar"] = {"components": [{"type": "Scrollbar", "fields": {
    "onValueChanged": [call("HUD:MyZoomScript", "onvaluechange")]}}]}
hud_edits["FireButton"] = {"active": False}
hud_edits["StealthButton"] = {"active": False}

# The rifles' references into the HUD, panels and touch controls.
rifle_edits = {}
for i in range(5):
    rifle_edits["FPSCamera/GunView/Rifle %d" % i] = {"components": [{"type": "Gun", "fields": {
        "CrosshairImg": H + "Crosshair:Image", "slide": H + "ZoomSlider:Slider", "MyScope": H + "Scope",
        "StealthButton": "CFCanvas/StealthButton", "FireButton": "CFCanvas/FireButton", "Slider": H + "ZoomSlider",
        "PausePannel": P + "PausePanel", "CFCanvas": "CFCanvas",
        "BulletsImage": [H + "Bullets/Bullet %d" % k for k in range(6)], "HeadshotImage": H + "HeadshotImage"}}]}

# ---- The pause menu with its rate-us panel and loading screens ----
def pause_menu_objects():
    # The menu itself is the panels' PausePanel (GameStat keeps PausePanelforOpenAd for the
    # app-open pause); the rate-us panel, loading screens and out-of-ammo line are our own.
    M = "PauseMenu/"
    R = M + "RateUsPanel/"
    edits = {}
    for i in range(5):
        edits.update(button("RateUsPanel/Star %d" % (i + 1), call(pm, "rate_us_count", i + 1)))
    edits.update(button("RateUsPanel/Yes", call(pm, "YesRate")))
    edits.update(button("RateUsPanel/No", call(pm, "close_rate_us_panel")))
    edits.update(button("RateUsPanel/Later", call(pm, "close_rate_us_panel")))
    edits.update(button("RateUsPanel/RateUs", call(pm, "Rate")))
    return [{"name": "PauseMenu", "prefab": "prefabs/hud/pause_menu", "edits": edits, "components": [
        {"type": "pause_game", "fields": {
            "touch_canvas": "CFCanvas", "pause_canvas": P + "PausePanel",
            "loading_canvas": M + "LoadingCanvas", "LoadingPanel": M + "LoadingPanel",
            "action_Camera": "Player/FPSCamera/Main Camera", "top_bar": P + "TopBar", "shop": P + "ShopPanel",
            "out_of_ammo": M + "OutOfAmmo:Text", "coins_text": P + "CoinsText", "bullets_text": H + "AmmoText",
            "white_stars": [R + "Star %d/White Star" % (i + 1) for i in range(5)],
            "yes_btn": R + "Yes", "no_btn": R + "No", "later_btn": R + "Later", "rate_us_btn": R + "RateUs",
            "rateus_panel": M + "RateUsPanel", "rate_us_txt": R + "RateText:Text",
            "gun": "Player/FPSCamera/GunView/Rifle 0:Gun", "gun2": "Player/FPSCamera/GunView/Rifle 1:Gun",
            "gun3": "Player/FPSCamera/GunView/Rifle 2:Gun",
            "loading_text": M + "LoadingPanel/LoadingText:Text", "fillbar": M + "LoadingPanel/FillBar:Image",
            "isloading": False}}]}]


# ---- The mission briefing typewriter and the target line ----
# The target line of each level number, shown by ShowingTargerText under the briefing box.
TARGET_LINES = [
    "Target: the man in the blue jacket",
    "Target: the guy wearing a cap",
    "Target: the drug boss in the blue shirt",
    "Target: Mr. Ashton with the briefcase",
    "Targets: the terrorists on the rooftop",
    "Target: the hostage taker",
    "Target: the killer in the green shirt",
    "Target: the man with the briefcase",
    "Targets: the men with the guns",
    "Target: the thug near the old man",
    "Target: the mafia boss in the car",
    "Target: Steve, the car thief",
    "Targets: the three robbers",
    "Target: the hacker at the ATM",
    "Target: the man in the blue hat",
    "Target: the angry lady at the shop",
    "Targets: the car's tyre and its crew",
    "Target: the assassin after Agent Kazim",
    "Target: the man walking to the media van",
    "Target: the street thug",
    "Targets: the three plotters",
    "Target: the gangster leaving the car",
    "Targets: the bomber and his handler",
    "Targets: the four gangsters by the basketball court",
    "Targets: the blackmailer and his bodyguard",
    "Targets: the two smugglers",
    "Targets: the three assassins on the rooftop",
    "Targets: the gangsters fighting the cops",
    "Targets: the four bandits and their boss",
    "Targets: the escaping inmates",
    "Target: the helicopter",
    "Target: the criminal holding a gun",
    "Target: the man picking up the bag",
    "Targets: the robbers escaping the building",
    "Targets: John and his gang",
    "Targets: the bombers at the government building",
    "Targets: the gangsters harassing the women",
]
assert len(TARGET_LINES) == 37


def briefing_objects():
    B = "Briefing/"
    return [{"name": "Briefing", "prefab": "prefabs/hud/briefing", "edits": {
        "BriefingBox": {"components": [{"type": "AnimatedText3", "fields": {
            "TextArea": B + "BriefingBox/BriefingText:Text"}}]},
        "Target Text": {"components": [{"type": "ShowingTargerText", "fields": {
            "TargetText": B + "Target Text:Text", "Texts": TARGET_LINES}}]},
    }}]


# ---- The target intro, the hand, the tutorial and the stealth meter ----
def tutorial_objects():
    T = "TutorialCanvas/"
    O = T + "ObjectOfTutorial/"
    # Target pictures by level number (shown by the intro levels).
    pictures = ["ui/silhouette"] * 37
    shared = {"HandAnimationCamera": "HandIntro/HandAnimationCamera", "HandModel": "HandIntro/Hand",
              "GunViewCamera": "Player/FPSCamera/GunView", "ZoomSlider": H + "ZoomSlider:Slider",
              "ImagesOfTarget": pictures}
    intro = dict(shared, TargetImage=T + "TargetImageBg/TargetImage:Image", TargetImage2=T + "TargetImageBg/TargetImage2",
                 TargetText="Briefing/Target Text", SliderButton=T + "SlideHint", pauseBtn=H + "PauseButton",
                 MainPause=H + "PauseButton")
    hand = dict(shared, SlideCircle=T + "SlideHint/SlideCircle", BlackShade=T + "BlackShade", TapAnywhere=T + "TapAnywhere",
                TargetImage=T + "TargetImageBg/TargetImage", SlideButton=T + "SlideHint/SlideButton:Button")
    tutorial = {"ObjectOfTutorial": T + "ObjectOfTutorial", "RotationObject": O + "RotationObject",
                "Slider": H + "ZoomBar", "StealthButton": "CFCanvas/StealthButton", "FireButton": "CFCanvas/FireButton",
                "Hand": O + "Hand", "slidezoom": O + "slidezoom", "StealthText": O + "StealthText",
                "stealthbtn": T + "StealthHint", "StealthArrow": O + "StealthArrow", "ZoomImage": H + "Scope",
                "StealthCircle": T + "StealthCircle:Image", "FireArrow": O + "FireArrow", "black1": T + "black1",
                "Pausebtn": H + "PauseButton"}
    return [
        {"name": "HandIntro", "prefab": "prefabs/hud/hand_intro", "position": [0, -500, 0]},
        {"name": "TutorialCanvas", "prefab": "prefabs/hud/tutorial",
         "edits": button("SlideHint/SlideButton", call("TutorialCanvas:HandAnimationScript", "SetTimeScaleOne")),
         "components": [
             {"type": "ShowImageOfTarget", "fields": intro},
             {"type": "HandAnimationScript", "enabled": False, "fields": hand},
             {"type": "TutorialLevel", "enabled": False, "fields": tutorial}]},
    ]


# ---- Hooks that ride on the objects above ----
def add_components(edits, path, *components):
    edits.setdefault(path, {}).setdefault("components", []).extend(components)


add_components(panels_edits, "PausePanel", {"type": "PauseAdsFunctiona"})  # the rectangle while paused
# A vertical swipe over the zoom bar steps its content; a touch on "Slider" restores time.
add_components(hud_edits, "ZoomBar/ScrollReactMain", {"type": "SwipeDetector", "fields": {
    "detectSwipeOnlyAfterRelease": True, "handleMovement": H + "ZoomBar/ScrollReactMain/Content:HandleMovement"}})
add_components(hud_edits, "ZoomBar/ScrollReactMain/Content", {"type": "HandleMovement"})
add_components(hud_edits, "ZoomSlider", {"type": "SetTimeScaleToOneOnSlider"})


scene = {"name": "Gameplay", "objects": [
    {"name": "GameManager", "components": [
        {"type": "GameStat", "fields": {
            "PausePanel": P + "PausePanel", "PausePanelforOpenAd": P + "PausePanelforOpenAd",
            "CompletePanel": P + "CompletePanel", "FailPanel": P + "FailPanel", "ShopPanel": P + "ShopPanel",
            "RateUsPanel": "PauseMenu/RateUsPanel", "topbarImage": H + "Top Bar Image", "TopBar": P + "TopBar",
            "CanvasOfPanel": "CanvasOfPanel", "CFCanvas": "CFCanvas",
            "FailReason": P + "FailPanel/FailReason:Text", "CompleteText": P + "CompletePanel/CompleteText:Text",
            "GunView": "Player/FPSCamera/GunView", "Scope": H + "Scope", "StealthButton": "CFCanvas/StealthButton",
            "CoinRow": P + "CompletePanel/CoinRow", "Timer": H + "Timer", "timeText": H + "Timer/TimeText:Text",
            "WarningImage": H + "WarningImage", "PowerOuter": H + "PowerOuter", "PowerInner": H + "PowerOuter/PowerInner",
            "SliderZoom": H + "ZoomSlider:Slider", "gpnoads": H + "NoAdsNotice"}},
        # The count that stays for the levels without one of their own (each has one target).
        {"type": "EnemyCounter", "fields": {"TotalEnemies": 1}},
        {"type": "AudioSource", "enabled": False, "fields": {"clip": "coins", "playOnAwake": True}},
    ]},
    # The AI director, switched on when the player gives himself away.
    {"name": "Levels", "components": [{"type": "LevelAIScript", "enabled": False, "fields": {
        "WarningImage": H + "SpottedWarning", "CrackImage": H + "CrackImage", "FireButton": "CFCanvas/FireButton"}}]},
    {"name": "Level List", "components": [{"type": "Com_GPScriptable"}], "children": levels},
    {"name": "Level Content", "components": [{"type": "OnSelectedLevel", "fields": {"Levels": "Level List:Com_GPScriptable"}}]},
    {"name": "Player", "tag": "Player", "prefab": "prefabs/player/rig", "edits": rifle_edits, "components": [
        {"type": "FPSInputController", "fields": {"s": H + "ZoomSlider:Slider", "FireButton": "CFCanvas/FireButton"}}]},
    {"name": "HUD", "prefab": "prefabs/hud/hud", "edits": hud_edits, "components": [
        {"type": "MyZoomScript", "fields": {
            "MyGuns": ["Player/FPSCamera/GunView/Rifle %d" % i for i in range(5)],
            "Gun": "Player/FPSCamera/GunView/Rifle 0",
            "ZoomSlider": H + "ZoomSlider:Slider", "ZoomScrollRect": H + "ZoomBar/ScrollReactMain/ZoomScrollbar:Scrollbar",
            "ScrollReactMain": H + "ZoomBar/ScrollReactMain:ScrollRect", "GunView": "Player/FPSCamera/GunView",
            "ZoomImage": H + "ZoomImage", "PauseBtn": H + "PauseButton", "FireButton": "CFCanvas/FireButton",
            "zoombtn": H + "ZoomButton:Button", "Scr1": "HUD:CameraZoominEffect", "ScopeTick": "HUD:AudioSource",
            "fpscontroller": "Player:FPSInputController"}},
        {"type": "AudioSource", "fields": {"clip": "scope_tick", "playOnAwake": False, "volume": 0.5}},
        {"type": "CameraZoominEffect", "enabled": False, "fields": {
            "MyGuns": ["Player/FPSCamera/GunView/Rifle %d" % i for i in range(5)], "MyScope": H + "Scope"}},
    ]},
    {"name": "CFCanvas", "prefab": "prefabs/ui/touch_controls"},
    {"name": "CanvasOfPanel", "prefab": "prefabs/hud/panels", "edits": panels_edits},
    {"name": "OlderResults", "prefab": "prefabs/hud/older_results", "edits": older_edits, "components": [
        {"type": "level_failed_complete", "fields": {
            "failed_canvas": O + "failed_canvas", "complete_canvas": O + "complete_canvas", "top_bar": O + "top_bar",
            "coins_text": O + "complete_canvas/Coins/Value:Text", "bar_text": O + "top_bar/CoinsText:Text",
            "headshot": O + "complete_canvas/Headshot/Value:Text", "bodyshot": O + "complete_canvas/Bodyshot/Value:Text",
            "total": O + "complete_canvas/Total/Value:Text", "failed_text": O + "failed_canvas/FailedText:Text",
            "slide": H + "ZoomSlider:Slider", "rateus_panel": O + "rateus_panel",
            "action_Camera": "Player/FPSCamera/Main Camera", "touch": "CFCanvas:Canvas"}}]},
    {"name": "level_loading", "components": [{"type": "level_loading", "fields": {
        "player": "Player", "Night": "Night", "whiteScreen": H + "WhiteScreen:Image",
        "touch_canvas": "CFCanvas", "action_Camera": "Player/FPSCamera/Main Camera",
        "coins": P + "CoinsText:Text", "ammos": H + "AmmoText:Text",
        "ammo_white": [H + "Bullets/Bullet %d" % i for i in range(6)],
        "FireButton": "CFCanvas/FireButton", "MyScope": H + "Scope", "ZoomSlider": H + "ZoomSlider:Slider",
        "ReloadSound": H + "ReloadSound"}}]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
] + pause_menu_objects() + briefing_objects() + tutorial_objects()}
scene["objects"].append({"name": "Analytics", "components": [{"type": "AnalyticScript"}]})  # the mission's start
Output(__file__).json("scenes/gameplay.json", scene)
