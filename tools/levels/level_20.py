from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 19, dusk on Grocer Row, a street of shops that runs straight away from the firing
# position: the street thug in a red cap has smashed the window of the corner grocery and walks
# off up the east pavement with a sack of its goods, past his sport bike, towards the alley
# between the blocks, where he is gone (the fail cube at its mouth). The grocer wrings his hands
# in his doorway; a man and a woman across the street look on. A bystander shot, everyone runs.
ROW_X = 0          # the street along Z; its east pavement is x 6..10, the blocks' fronts at 10
EAST, WEST = ROW_X + 10, ROW_X - 10
CROSS_Z = 18       # the cross street along X in front of the firing position
WALK_X = 7.8       # the thug's line up the east pavement
ALLEY_Z = 94.5     # the alley's centre line, between the east blocks at z 91.2 and 97.8

def east_block(kind, name, z, depth, walls, yaw=-90):
    return (kind, name, EAST + depth / 2, z, yaw, walls)

def west_block(kind, name, z, depth, walls, yaw=90):
    return (kind, name, WEST - depth / 2, z, yaw, walls)

GROCER_ROW = Setting(
    roof=(0, 0, 0, 24.6),
    streets=[("Grocer Row", ROW_X, 78, 90)] + street_along_x("Lamp Lane", CROSS_Z),
    blocks=[east_block("building_small", "Laundry", 40, 10.4, ["Plaster_Cream", "Roof", "Wood", "Window"]),
            east_block("building_medium", "Grocery House", 56.5, 12.48, ["Brick", "Slate", "Wood", "Window"]),
            east_block("building_tall", "East Flats", 71, 14.56, ["Brick_Dark", "Roof", "Wood", "Window"]),
            east_block("building_medium", "Pawn Shop House", 85, 12.48, ["Plaster_Blue", "Slate", "Wood", "Window"]),
            ("building_wide", "Warehouse", EAST + 6.24, 110.3, -90, ["Brick_Soot", "Roof", "Wood", "Window"]),
            ("building_small", "Alley End", 31, ALLEY_Z, -90, ["Brick", "Roof", "Wood", "Window"]),
            west_block("building_medium", "West House 1", 40, 12.48, ["Sandstone", "Slate", "Wood", "Window"]),
            west_block("building_tall", "West Flats", 56, 14.56, ["Concrete", "Roof", "Wood", "Window"]),
            ("building_wide", "Bakery Block", WEST - 6.24, 76, 90, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            west_block("building_small", "West House 2", 94, 10.4, ["Brick", "Roof", "Wood", "Window"]),
            west_block("building_tall", "West Tower", 110, 14.56, ["Brick_Dark", "Roof", "Wood", "Window"]),
            ("building_tall", "Terminus", ROW_X, 140, 180, ["Concrete", "Roof", "Wood", "Window"]),
            ("building_medium", "Roof Neighbour", -16, -2, 0, ["Brick", "Roof", "Wood", "Window"]),
            ("building_small", "Roof Neighbour East", 16, -1, 0, ["Plaster_Blue", "Roof", "Wood", "Window"])],
    places=[("shop_front", "Corner Grocery", EAST, 58, -90, KERB)],
    look=day_look("Sky_Dusk", (0.24, 0.21, 0.22, 1)))

# His sport bike on its stand at the kerb; shot, he leaves it to tip over on its side.
def wheel(name, z):
    return prim(name, "Cylinder", [0, 0.34, z], [0.68, 0.08, 0.68], "Tyre", rot=[0, 0, 90])
bike = {"name": "SportBike", "position": [6.7, KERB, 77], "components": [
    {"type": "TweenRotation", "enabled": False, "fields": {"from": [0, 0, 0], "to": [0, 0, 78], "duration": 0.9, "ease": "InQuad"}}],
    "children": [wheel("Front Wheel", 0.72), wheel("Rear Wheel", -0.7),
                 prim("Tank", "Cube", [0, 0.78, 0.2], [0.3, 0.3, 0.8], "Car_Red"),
                 prim("Seat", "Cube", [0, 0.84, -0.42], [0.28, 0.1, 0.6], "Leather_Black"),
                 prim("Fairing", "Cube", [0, 0.9, 0.66], [0.34, 0.32, 0.2], "Car_Red", rot=[-25, 0, 0]),
                 prim("Handlebar", "Cube", [0, 1.02, 0.56], [0.62, 0.04, 0.04], "Chrome"),
                 prim("Engine", "Cube", [0, 0.46, 0], [0.26, 0.26, 0.5], "Gun_Metal")]}
alley_cube = fail_cube([EAST + 2.5, 1, ALLEY_Z], [1.5, 2, 5])
lamps = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, z], yaw)
         for i, (x, z, yaw) in enumerate([(-6.4, 52, 90), (-6.4, 88, 90), (6.4, 66, -90), (6.4, 100, -90)])]

thug = person("target", "Real Target", [WALK_X, KERB, 60], 0,
              clothes("Shirt_Black", "Pants_Dark", gear=[("cap", "Cap_Red"), ("sack", "Sack")]), {"Walk": True})
thug["edits"]["Body"] = {"components": [{"type": "LevelFailOnCubeTouch"}]}
# The finisher sets the first four of "Characters" off on the first four paths once the thug
# is shot, so he comes after them: carried on along his walk he would be missed.
people = [
    person("innocent", "Man Across The Street", [-8, KERB, 66], 90, clothes("Shirt_White", "Pants_Khaki"), {"Talking": True}),
    person("innocent", "Woman Across The Street", [-7.6, KERB, 67.2], 120, clothes("Shirt_Pink", "Pants_Dark", "Skin_Dark", "Hair_Blonde"), {"Talking": True}),
    person("innocent", "Grocer", [9.0, KERB, 57.2], -90, clothes("Shirt_Yellow", "Pants_Dark", hair="Hair_Grey"), {"Rub": True}),
    person("innocent", "Paper Boy", [-7.4, KERB, 90], 160, clothes("Shirt_Green", "Pants", gear=[("bag", "Canvas_White")])),
    thug,
]
paths = [
    path("Man Across The Street Run", "Characters/Man Across The Street", pts((-8, KERB, 66), (-7.6, KERB, 52), (-8, KERB, 30), (-30, KERB, 26)), 5.5),
    path("Woman Across The Street Run", "Characters/Woman Across The Street", pts((-7.6, KERB, 67.2), (-7.4, KERB, 80), (-7.6, KERB, 104), (-8, KERB, 126)), 5),
    # The grocer steps back into his doorway.
    path("Grocer Back In", "Characters/Grocer", pts((9.0, KERB, 57.2), (9.4, KERB, 57.8)), 0.5),
    path("Paper Boy Run", "Characters/Paper Boy", pts((-7.4, KERB, 90), (-7.8, KERB, 100), (-8, KERB, 112), (-7.6, KERB, 126)), 6),
    path("Thug Walk", "Characters/Real Target", pts(
        (WALK_X, KERB, 60), (WALK_X, KERB, 88), (8.2, KERB, ALLEY_Z - 1), (11, 0, ALLEY_Z), (20, 0, ALLEY_Z)), 1.5, active=True),
]
cars = [car("Parked Car 1", [-3.6, 0, 60], 0, "Car_Blue"), car("Parked Car 2", [-3.6, 0, 86], 0, "Car_White"),
        car("Parked Car 3", [3.6, 0, 44], 180, "Car_Black")]

level(20, people, paths, [bike, alley_cube] + lamps, cars, setting=GROCER_ROW,
      traffic=[Traffic("Lamp Lane Loop", GROCER_ROW, "Lamp Lane", -40, [("Traffic Car", "Car_Red", 0.12)], lane=-3)])
