import math

from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 4: three terrorists on the roof across the street, two passers-by below. Kill one
# and the other two turn on the player and fire (Level5Work): his health drains until he finishes
# them.
ROOF = 12.3 * 1.6
BLK = {"prefab": "prefabs/city/building_medium", "name": "Terrorist Roof", "position": [0, 0, 80], "rotation": [0, 0, 0]}
GUN_POS = [0.22, 1.35, 0.45]
def aim_up(pos):
    """The pitch of a gun held at GUN_POS by a man at `pos` who has turned to the player."""
    eye = [PLAYER[0], PLAYER[1] + 0.9, PLAYER[2]]  # the player's marker ("PlayerCube")
    return -math.degrees(math.atan2(eye[1] - pos[1] - GUN_POS[1], math.hypot(eye[0] - pos[0], eye[2] - pos[2])))
def gunman(kind, name, pos, yaw, k, cl, params, hp=None):
    return person(kind, name, pos, yaw, cl, params, hp, children=[
        gun("Enemy Gun%d" % k, [0.28, 0.95, 0.12], [55, 0, 0]),
        marker("Gun Pos%d" % k, GUN_POS, (aim_up(pos), 0, 0))])
level(5,
    [gunman("enemy", "Terrorist Left", [-3.5, ROOF, 77.5], 170, 1, None, {"Talking": True}),
     gunman("enemy", "Terrorist Centre", [0.5, ROOF, 80], 185, 2, clothes("Shirt_Grey", "Pants_Dark"), {"villian": True}),
     gunman("enemy", "Terrorist Right", [4, ROOF, 77], 200, 3, clothes("Jacket_Brown", "Pants_Dark", "Skin_Dark"), {"Talking": True}),
     person("innocent", "Passer-by Green", [-8, KERB, 70], 90, clothes("Shirt_Green")),
     person("innocent", "Passer-by White", [9, KERB, 69.5], -90, clothes("Shirt_White", "Pants_Khaki", hair="Hair_Blonde"))],
    [path("Passer-by Green Run", "Characters/Passer-by Green", pts((-8, KERB, 70), (-20, KERB, 71), (-45, KERB, 71)), 5.5),
     path("Passer-by White Run", "Characters/Passer-by White", pts((9, KERB, 69.5), (22, KERB, 70.5), (46, KERB, 71)), 5.5)],
    [], street_cars, [BLK, {"name": "Return Fire", "components": [
        {"type": "Level5Work", "fields": {"Flag": True, "FailFlag": True}}]}],
    traffic=main_street_traffic("Car_Blue"))
