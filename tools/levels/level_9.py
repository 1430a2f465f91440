import math

from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 8: two armed criminals hold two civilians on the kerb. Once one is down the other
# turns on the player and fires (Level9Work): his health drains until he finishes him.
GUN_POS = [0.22, 1.35, 0.45]
def aim_up(pos):
    """The pitch of a gun held at GUN_POS by a man at `pos` who has turned to the player."""
    eye = [PLAYER[0], PLAYER[1] + 0.9, PLAYER[2]]  # the player's marker ("PlayerCube")
    return -math.degrees(math.atan2(eye[1] - pos[1] - GUN_POS[1], math.hypot(eye[0] - pos[0], eye[2] - pos[2])))
def tough(name, pos, yaw, k, cl, scale=None):
    return person("tough_criminal", name, pos, yaw, cl, {"villian": True}, scale=scale, children=[
        gun("Enemy Gun%d" % k, [0.28, 0.95, 0.12], [55, 0, 0]),
        marker("Gun Pos%d" % k, GUN_POS, (aim_up(pos), 0, 0))])
level(9,
    [tough("Fat Criminal", [-9, KERB, 70.5], 150, 2, clothes("Shirt_Red", "Pants_Dark", hair="Hair_Grey"), [1.3, 1, 1.3]),
     tough("Black Criminal", [-5.5, KERB, 70.8], 210, 3, clothes("Shirt_Black", "Pants_Dark", "Skin_Dark")),
     person("innocent", "Civilian Woman", [-7.2, KERB, 69.2], 0, clothes("Shirt_Yellow", "Pants_Khaki", hair="Hair_Blonde"), {"victim": True}),
     person("innocent", "Civilian Man", [-8, KERB, 68.6], 20, clothes("Shirt_White"), {"Nervous": True})],
    [path("Civilian Woman Run", "Characters/Civilian Woman", pts((-7.2, KERB, 69.2), (-3, 0, 62), (10, 0, 52), (30, 0, 46)), 5),
     path("Civilian Man Run", "Characters/Civilian Man", pts((-8, KERB, 68.6), (-20, KERB, 70), (-46, KERB, 71)), 5.5)],
    [], street_cars, [{"name": "Return Fire", "components": [{"type": "Level9Work", "fields": {
        "Flag": True, "FailFlag": True,
        "Level10Enemy1": "Characters/Fat Criminal", "Level10Enemy2": "Characters/Black Criminal"}}]}],
    traffic=main_street_traffic("Car_Black"))
