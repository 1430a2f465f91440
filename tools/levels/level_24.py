from levels.out import write
from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 23, a hazy afternoon on the Eastfield estate: four gangsters, Cap, Green, Grey and
# Red, hang about at the near side of the estate's basketball court while a kid shoots hoops at
# the far end. Once the first of them falls the others turn nervous, and three seconds later
# they scatter: Green sprints for the alley between the north blocks, Grey and Red crouch off
# behind the court towards the gap in the south blocks. Through either (the fail cubes) they
# are gone. Cap stays.
#
# The player's rooftop looks east (+X) across Estate Road (along Z at x 30) to the court.

ROAD_X = 30
ESTATE = Setting(roof=(0, 0, 90, ROOF_HEIGHT),
                 streets=[("Estate Road", ROAD_X, 0, 90), ("Estate Road North", ROAD_X, 100, 90),
                          ("Estate Road South", ROAD_X, -100, 90)])


def box(name, pos, scale, material, mesh="Cube", yaw=0, solid=False, tag=None):
    o = {"name": name, "position": pos, "rotation": [0, yaw, 0], "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]}
    if solid:
        o["components"].append({"type": "BoxCollider"})
    if tag:
        o["tag"] = tag
    return o

def building(kind, name, pos, yaw, walls):
    return inst("prefabs/city/" + kind, name, pos, yaw, edits={"Model": {"components": [
        {"type": "MeshRenderer", "fields": {"materials": [walls, "Roof", "Wood", "Window"]}}]}})

# The court: 28 m long along Z, 15 m wide, its centre at x 66; white lines and a hoop at each end.
COURT = (66, 0)

def hoop(name, z, facing):
    """A hoop at the end of the court at `z`; `facing` +1 or -1, towards the court's centre."""
    x = COURT[0]
    return {"name": name, "position": [x, 0, z], "children": [
        box("Post", [0, 1.6, -0.6 * facing], [0.16, 3.2, 0.16], "Gun_Metal", "Cylinder"),
        box("Arm", [0, 3.1, -0.25 * facing], [0.1, 0.1, 0.8], "Gun_Metal"),
        box("Backboard", [0, 3.3, 0.15 * facing], [1.8, 1.05, 0.05], "Canvas_White"),
        box("Rim", [0, 3.05, 0.45 * facing], [0.46, 0.02, 0.46], "Court_Rim_Orange", "Cylinder")]}

def court():
    x, z = COURT
    objs = [box("Court Surface", [x, 0.01, z], [15, 0.02, 28], "Court_Acrylic_Blue"),
            box("Court Key North", [x, 0.015, z + 10.5], [4.9, 0.02, 5.8], "Court_Acrylic_Red"),
            box("Court Key South", [x, 0.015, z - 10.5], [4.9, 0.02, 5.8], "Court_Acrylic_Red")]
    lines = [("Line West", [x - 7.4, z], [0.1, 28]), ("Line East", [x + 7.4, z], [0.1, 28]),
             ("Line North", [x, z + 13.95], [15, 0.1]), ("Line South", [x, z - 13.95], [15, 0.1]),
             ("Half Court", [x, z], [15, 0.1])]
    objs += [box(n, [px, 0.025, pz], [sx, 0.01, sz], "Canvas_White") for n, (px, pz), (sx, sz) in lines]
    objs.append(box("Centre Circle", [x, 0.024, z], [3.6, 0.01, 3.6], "Canvas_White", "Cylinder"))
    objs += [hoop("Hoop North", z + 13, -1), hoop("Hoop South", z - 13, 1)]
    # A low wall at the court's far side, sprayed over; the estate's benches by it.
    objs.append(box("Graffiti Wall", [x + 9.5, 1.1, z], [0.4, 2.2, 22], "Court_Graffiti", solid=True, tag="Building"))
    objs += [inst("prefabs/city/bench", "Court Bench %d" % (i + 1), [x + 8.6, 0, bz], -90) for i, bz in enumerate((-6, 6))]
    return objs

def estate():
    objs = city(ESTATE)
    # The alley north (x 50 to 64) and the gap south (x 46 to 60) are the ways out of the estate.
    blocks = [("building_medium", "Estate Block North West", [44, 0, 44], 90, "Court_Brick_Yellow"),
              ("building_wide", "Estate Block North East", [70, 0, 46], 90, "Brick_Dark"),
              ("building_medium", "Estate Block South West", [40, 0, -46], 90, "Brick_Dark"),
              ("building_wide", "Estate Block South East", [66, 0, -48], 90, "Court_Brick_Yellow"),
              ("building_tall", "Estate Tower North", [104, 0, 22], -90, "Concrete"),
              ("building_tall", "Estate Tower South", [104, 0, -24], -90, "Court_Brick_Yellow"),
              ("building_wide", "Estate Block East", [96, 0, 0], -90, "Brick"),
              ("building_wide", "Estate Block Far North", [78, 0, 78], 180, "Concrete"),
              # Across the road, by the player's rooftop.
              ("building_medium", "Corner Block North", [2, 0, 24], 90, "Brick"),
              ("building_small", "Corner Block South", [4, 0, -22], 90, "Concrete"),
              ("building_wide", "Row Behind", [-20, 0, 0], 90, "Brick_Dark")]
    objs += [building(*b) for b in blocks]
    objs += court()
    objs += [inst("prefabs/city/tree", "Estate Tree %d" % (i + 1), [x, 0, z]) for i, (x, z) in
             enumerate([(42, 18), (42, -18), (44, 30), (80, 16), (80, -16), (40, -30)])]
    objs += [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [ROAD_X - 7, KERB, z], 90)
             for i, z in enumerate((-36, -12, 12, 36))]
    return objs

def gangster(name, pos, yaw, outfit):
    o = person("enemy", name, pos, yaw, outfit, {"Talking": True})
    o["edits"]["Body"] = {"components": [{"type": "LevelFailOnCubeTouch"}]}
    return o

people = [
    gangster("Cap", [54, 0, 1.5], 100, clothes("Shirt_White", "Pants_Dark", gear=[("cap", "Leather_Black")])),
    gangster("Green", [55.6, 0, 4.2], 200, clothes("Shirt_Green", "Pants_Dark")),
    gangster("Grey", [56.2, 0, -1.2], -20, clothes("Shirt_Grey", "Pants_Khaki", "Skin_Dark")),
    gangster("Red", [54.6, 0, -3.8], -10, clothes("Shirt_Red", "Pants_Dark", hair="Hair_Blonde")),
    person("innocent", "Kid With Ball", [66, 0, 9.5], 0, clothes("Shirt_Yellow", "Pants_Khaki"),
           children=[box("Ball", [0.3, 1.05, 0.35], [0.24, 0.24, 0.24], "Court_Rim_Orange", "Sphere")]),
]

paths = [
    # Green sprints north for the alley between the north blocks.
    path("PathForGreen", "Characters/Green", pts((55.6, 0, 4.2), (54, 0, 12), (54.5, 0, 22), (57, 0, 31), (57, 0, 42), (57, 0, 58)), 5.5),
    # Grey and Red crouch south round the court for the gap in the south blocks.
    path("PathForGrey", "Characters/Grey", pts((56.2, 0, -1.2), (55, 0, -9), (54, 0, -19), (53, 0, -29), (53, 0, -40), (53, 0, -56)), 1.8),
    path("PathForRed", "Characters/Red", pts((54.6, 0, -3.8), (49, 0, -10), (47.5, 0, -20), (50, 0, -30), (52, 0, -40), (52, 0, -56)), 1.7),
]

# Child 0: the alley's mouth; child 1: the gap in the south blocks.
fail_cubes = {"name": "Fail Cubes", "children": [fail_cube([57, 1, 37], [12, 2, 1.5]), fail_cube([53, 1, -37], [12, 2, 1.5])]}

cars = [car("Parked Car 1", [ROAD_X + 3, 0, -14], 180, "Car_White"), car("Parked Car 2", [ROAD_X + 3, 0, 20], 180),
        car("Parked Car 3", [ROAD_X - 3, 0, -30], 0, "Car_Blue"), car("Parked Car 4", [ROAD_X + 3, 0, 44], 180, "Car_Red")]

scripts = {"name": "Level Scripts", "components": [{"type": "Level24Work", "fields": {
    "Cap": "Characters/Cap", "Green": "Characters/Green", "Grey": "Characters/Grey", "Red": "Characters/Red",
    "PathForGreen": "Paths Run/PathForGreen", "PathForGrey": "Paths Run/PathForGrey", "PathForRed": "Paths Run/PathForRed"}}]}

look = day_look("Court_Sky_Haze", (0.3, 0.28, 0.25, 1))
sun = {"name": "Afternoon Sun", "rotation": [32, -70, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.88, 0.7, 1], "intensity": 0.3}}]}

at, yaw = ESTATE.player()
write(OUT + "/level_24.json", {"name": "Level_24", "children": [
    marker("player_position", at, (0, yaw, 0)),
    {"name": "Characters", "children": people},
    {"name": "Paths Run", "children": paths},
    {"name": "City", "children": estate()},
    {"name": "Cars", "children": cars},
    fail_cubes, scripts, look, sun]})
