from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 4: three terrorists on the roof across the street, two passers-by below.
# Not yet here: the return-fire script Level5Work (the terrorists shoot back, the player's health).
ROOF = 12.3 * 1.6
BLK = {"prefab": "prefabs/city/building_medium", "name": "Terrorist Roof", "position": [0, 0, 80], "rotation": [0, 0, 0]}
def gunman(kind, name, pos, yaw, k, cl, params, hp=None):
    return person(kind, name, pos, yaw, cl, params, hp, children=[
        gun("Enemy Gun%d" % k, [0.28, 0.95, 0.12], [55, 0, 0]),
        marker("Gun Pos%d" % k, [0.22, 1.35, 0.45])])
level(5,
    [gunman("enemy", "Terrorist Left", [-3.5, ROOF, 77.5], 170, 1, None, {"Talking": True}),
     gunman("enemy", "Terrorist Centre", [0.5, ROOF, 80], 185, 2, clothes("Shirt_Grey", "Pants_Dark"), {"villian": True}),
     gunman("enemy", "Terrorist Right", [4, ROOF, 77], 200, 3, clothes("Jacket_Brown", "Pants_Dark", "Skin_Dark"), {"Talking": True}),
     person("innocent", "Passer-by Green", [-8, KERB, 70], 90, clothes("Shirt_Green")),
     person("innocent", "Passer-by White", [9, KERB, 69.5], -90, clothes("Shirt_White", "Pants_Khaki", hair="Hair_Blonde"))],
    [path("Passer-by Green Run", "Characters/Passer-by Green", pts((-8, KERB, 70), (-20, KERB, 71), (-45, KERB, 71)), 5.5),
     path("Passer-by White Run", "Characters/Passer-by White", pts((9, KERB, 69.5), (22, KERB, 70.5), (46, KERB, 71)), 5.5)],
    [], street_cars, [BLK])
