from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 15, a clear noon on the Mall Walk, a paved shopping precinct across Mall Road from
# the player's rooftop: a dress purchase has gone wrong, and the lady in the red dress holds the
# boutique's assistant and manager at gunpoint in its doorway, cowering and pleading. Her kill
# sends the shopper and the passer-by on the precinct running, while the two in the doorway stay
# there, shaken. Noticed, she makes off west across the precinct and everyone else runs.
FRONT = 72  # the shop fronts at the back of the precinct
PRECINCT = (-80, 80, 32, FRONT)  # x and z of its paving, from Mall Road's north kerb

def north(kind, name, x, depth, walls):
    return (kind, name, x, FRONT + depth / 2, 180, walls)

def shops(wall, roof="Roof"):
    return [wall, roof, "Wood", "Window"]

MALL_WALK = Setting(
    roof=(6, 0, -4, 24.6),
    streets=street_along_x("Mall Road", 22),
    blocks=[north("building_medium", "Boutique", 0, 12.48, shops("Boutique_Stucco_Rose", "Slate")),
            north("building_small", "Shoe Shop", -11.44, 10.4, shops("Plaster_Cream")),
            north("building_tall", "Department Store", -23.92, 14.56, shops("Sandstone")),
            north("building_wide", "Galleria", -43.68, 12.48, shops("Concrete", "Slate")),
            north("building_medium", "Perfumery", -62.4, 12.48, shops("Plaster_Blue")),
            north("building_wide", "Arcade", 18.72, 12.48, shops("Brick")),
            north("building_small", "Watchmaker", 36.4, 10.4, shops("Plaster_Cream", "Slate")),
            north("building_tall", "Mall Hotel", 48.88, 14.56, shops("Brick_Dark")),
            north("building_medium", "Bakery", 62.4, 12.48, shops("Boutique_Stucco_Rose")),
            ("building_medium", "Offices", -30, 2, 0, None),
            ("building_small", "Corner House", 40, 4, 0, shops("Brick")),
            ("building_wide", "Car Park", -12, -30, 0, None),
            ("building_small", "Back Houses", 30, -24, 0, shops("Plaster_Blue"))],
    places=[("fountain", "Fountain", -18, 50, 0, KERB)] +
           [("tree", "Precinct Tree %d" % (i + 1), x, z, 0, KERB) for i, (x, z) in
            enumerate(((-34, 44), (-30, 60), (24, 44), (30, 60), (-58, 50), (54, 50)))] +
           [("bench", "Precinct Bench %d" % (i + 1), x, z, yaw, KERB) for i, (x, z, yaw) in
            enumerate(((-18, 44.6, 0), (-24, 50, 90), (14, 47, 180), (38, 52, 0)))],
    look=day_look("Boutique_Sky_Clear", (0.3, 0.29, 0.28, 1)))

x0, x1, z0, z1 = PRECINCT
paving = {"name": "Precinct Paving", "position": [(x0 + x1) / 2, KERB / 2, (z0 + z1) / 2], "scale": [x1 - x0, KERB, z1 - z0],
          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Boutique_Precinct_Stone"]}},
                         {"type": "BoxCollider"}]}
# The boutique's front: display windows, a rose awning, its door open; no broken glass.
boutique = inst("prefabs/city/shop_front", "Boutique Front", [0, KERB, FRONT], 180, edits={
    "Awning": {"components": [{"type": "MeshRenderer", "fields": {"materials": ["Boutique_Awning_Rose"]}}]},
    "Shards": {"active": False}})

DRESS = "Shirt_Red"
characters = [
    person("target", "Angry Lady", [-3.2, KERB, 68.8], 35,
           clothes(DRESS, DRESS, hair="Hair_Blonde", gear=[("pistol", "Gun_Metal"), ("handbag", "Leather_Black")]), {"aim": True}),
    person("innocent", "Passer-by", [10, KERB, 62], 200, clothes("Shirt_Green", "Pants_Khaki"), {"cell_talk": True}),
    person("innocent", "Shopper", [-14, KERB, 60], 120, clothes("Shirt_Yellow", "Pants_Khaki", hair="Hair",
                                                              gear=[("bag", "Leather_Brown")]), {"waitshift": True}),
    person("innocent", "Shop Assistant", [0.6, KERB, 71], 190, clothes("Shirt_White", "Pants_Dark", hair="Hair"), {"victim": True}),
    person("innocent", "Shop Manager", [-1.9, KERB, 71.2], 170, clothes("Suit_Grey", "Pants_Dark", hair="Hair_Grey"), {"pray": True}),
]
paths = [
    path("Lady Escape", "Characters/Angry Lady", pts((-3.2, KERB, 68.8), (-8, KERB, 66), (-30, KERB, 65), (-76, KERB, 65)), 5.5),
    path("Passer-by Run", "Characters/Passer-by", pts((10, KERB, 62), (20, KERB, 60), (40, KERB, 58), (76, KERB, 58)), 5.5),
    path("Shopper Run", "Characters/Shopper", pts((-14, KERB, 60), (-24, KERB, 58), (-44, KERB, 55), (-76, KERB, 55)), 5),
    path("Assistant Run", "Characters/Shop Assistant", pts((0.6, KERB, 71), (4, KERB, 69.5), (20, KERB, 69.4), (76, KERB, 69.4)), 5),
    path("Manager Run", "Characters/Shop Manager", pts((-1.9, KERB, 71.2), (2, KERB, 68.6), (24, KERB, 67.8), (76, KERB, 67.8)), 5.5),
]
cars = [car("Parked Car 1", [-24, 0, 25], 90, "Car_White"), car("Parked Car 2", [14, 0, 25], 90, "Car_Red"),
        car("Parked Car 3", [36, 0, 19], -90, "Car_Black"), car("Parked Car 4", [-6, 0, 19], -90, "Car_Blue")]

level(16, characters, paths, [paving, boutique], cars, setting=MALL_WALK)
