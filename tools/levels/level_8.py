from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 7, an overcast morning in the park: the thief with the stolen documents waits by
# the fountain walk, his briefcase in hand, among strollers (one in the same beige coat, a woman
# with a brown handbag). Noticed, he runs across the park and the road into the alley opposite.
PARK_Z = 70  # the park's centre; its lawn runs 64 m along X and 44 m along Z
ROAD_Z = 102  # the road along the park's far side
FAR = ROAD_Z + 10  # the fronts of the blocks beyond it
SOUTH_Z = PARK_Z - 32  # the road between the firing position and the park
def far_block(kind, name, x, depth, walls):
    return (kind, name, x, FAR + depth / 2, 180, walls)

PARK = Setting(
    roof=(-20, 0, 15, 25),
    streets=street_along_x("Park Road", ROAD_Z) + street_along_x("South Road", SOUTH_Z),
    blocks=[far_block("building_wide", "Museum", -12, 12.48, ["Sandstone", "Slate", "Wood", "Window"]),
            far_block("building_medium", "Gallery", 11.74, 12.48, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            far_block("building_tall", "Bank Tower", 25.26, 14.56, ["Concrete", "Roof", "Wood", "Window"]),
            far_block("building_small", "Kiosk House", -29.7, 10.4, ["Brick", "Roof", "Wood", "Window"]),
            far_block("building_tall", "Apartments", 42, 14.56, ["Brick_Dark", "Roof", "Wood", "Window"]),
            ("building_medium", "East Lodge", 46, 72, -90, ["Plaster_Blue", "Slate", "Wood", "Window"]),
            ("building_medium", "West Lodge", -46, 68, 90, ["Brick", "Slate", "Wood", "Window"]),
            ("building_wide", "Terrace", 8, 6, 0, ["Brick_Dark", "Roof", "Wood", "Window"]),
            ("building_small", "Corner Shop", -38, 4, 0, ["Plaster_Cream", "Roof", "Wood", "Window"]),
            ("building_medium", "South House", -50, SOUTH_Z - 16.24, 0, ["Plaster_Blue", "Roof", "Wood", "Window"]),
            ("building_small", "East Corner", 50, SOUTH_Z - 15.2, 0, ["Brick", "Slate", "Wood", "Window"])],
    places=[("park", "Park", 0, PARK_Z, 0, 0), ("alley", "Alley", 3, FAR, 180, 0)],
    look=day_look("Sky_Overcast", (0.3, 0.31, 0.32, 1)))

lamps = [inst("prefabs/city/street_light", "Park Light %d" % (i + 1), [x, KERB, ROAD_Z - 7.4], 0) for i, x in enumerate((-30, -12, 22))]
level(8,
    [person("target", "Briefcase Man", [9.5, KERB, 66.4], -110, clothes("Coat_Beige", "Pants_Dark", gear=[("briefcase", "Leather_Brown")])),
     person("innocent", "Man In Beige", [-6.5, KERB, 66.6], 150, clothes("Coat_Beige", "Pants", hair="Hair_Grey"), {"cell_talk": True}),
     person("innocent", "Woman With Handbag", [12.6, KERB, 68.8], -120, clothes("Shirt_Purple", "Pants_Dark", hair="Hair_Blonde", gear=[("handbag", "Leather_Brown")]), {"Talking": True}),
     person("innocent", "Friend", [13.5, KERB, 67.9], -60, clothes("Shirt_Yellow", "Pants_Khaki", "Skin_Dark"), {"Talking": True}),
     person("innocent", "Jogger", [-24, KERB, 69], 90, clothes("Shirt_Red", "Pants_Dark"), {"Run": True}),
     person("innocent", "Old Man", [-2.5, KERB, 62.5], 170, clothes("Jacket_Brown", "Pants_Khaki", hair="Hair_Grey"))],
    [path("Briefcase Man Escape", "Characters/Briefcase Man",
          pts((9.5, KERB, 66.4), (5, KERB, 72.5), (2.6, KERB, 80), (2.4, KERB, 91), (2.6, KERB, 94), (2.9, 0, 99), (3.1, 0, 106), (3.2, KERB, 110), (3.1, 0, 118), (3.0, 0, 132)), 6),
     path("Jogger Lap", "Characters/Jogger",
          pts((-24, KERB, 69), (-8, KERB, 68.6), (-5, KERB, 72), (0, KERB, 75), (5, KERB, 72), (8, KERB, 69.4), (30, KERB, 69.5), (31, KERB, 86), (30, KERB, 93.6), (70, KERB, 94)), 3.6, active=True),
     path("Man In Beige Run", "Characters/Man In Beige", pts((-6.5, KERB, 66.6), (-4, KERB, 58), (-2.8, KERB, 50), (-4, KERB, 45.6), (-30, KERB, 45), (-38, 0, 40), (-42, KERB, 30.5), (-57, KERB, 30.5), (-60, 0, 22)), 5.5),
     path("Woman With Handbag Run", "Characters/Woman With Handbag", pts((12.6, KERB, 68.8), (22, KERB, 69.5), (29, KERB, 80), (28, KERB, 93.4), (64, KERB, 94)), 5),
     path("Friend Run", "Characters/Friend", pts((13.5, KERB, 67.9), (20, KERB, 62), (30, KERB, 52), (40, KERB, 45), (48, 0, 40), (56, KERB, 30.5), (60, 0, 22)), 5.5),
     path("Old Man Run", "Characters/Old Man", pts((-2.5, KERB, 62.5), (-1.6, KERB, 56), (-1.5, KERB, 49), (-2, KERB, 44.5), (-20, KERB, 44.5), (-24, 0, 38), (-30, KERB, 30.5), (-55, KERB, 30.5), (-58, 0, 26.5)), 3.5)],
    lamps,
    [car("Parked Car 1", [-18, 0, ROAD_Z - 3], 90, "Car_Blue"), car("Parked Car 2", [24, 0, ROAD_Z + 3], -90, "Car_White"),
     car("Parked Car 3", [-30, 0, SOUTH_Z + 3], -90, "Car_Black"), car("Parked Car 4", [20, 0, SOUTH_Z - 3], 90)],
    setting=PARK)
