import math

from levels.out import write
from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 12, a bright morning on Market Street: three masked robbers run out of the corner
# grocery with the loot. Two make for the getaway van waiting at the east end, the third for the
# alley in the west; reaching the van's hold or the alley (the fail cubes) is the loot gone. A
# shot at a bystander turns them back into the shop. Across the street lies a small park, below
# the player's rooftop.
#
# The street runs at an angle to the view: u along it (east-north-east), v across it (north, the
# shop's side); the road is v -6..6, the kerbs v 6..10 and -10..-6, the shop pavement v 10..16.
TURN = -20  # the street's yaw
CENTRE = (0, 62)
_c, _s = math.cos(math.radians(-TURN)), math.sin(math.radians(-TURN))

def at(u, v, y=0.0):
    return [round(CENTRE[0] + u * _c - v * _s, 3), y, round(CENTRE[1] + u * _s + v * _c, 3)]

def yaw(local):
    return local + TURN

def street_pts(*p):
    return [at(*q) for q in p]

def building(kind, name, u, depth, walls, facing=180):
    """A block on the north side (its front at v 16), or on the south side with facing 0."""
    v = 16 + depth / 2 if facing == 180 else -(16 + depth / 2)
    return inst("prefabs/city/" + kind, name, at(u, v), yaw(facing), edits={"Model": {"components": [
        {"type": "MeshRenderer", "fields": {"materials": [walls, "Roof", "Wood", "Window"]}}]}})

def slab(name, u0, u1, v0, v1, top, material):
    u, v = (u0 + u1) / 2, (v0 + v1) / 2
    return {"name": name, "position": at(u, v, top / 2), "rotation": [0, yaw(0), 0], "scale": [u1 - u0, top, v1 - v0],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [material]}},
                           {"type": "BoxCollider"}]}

def tree(name, u, v):
    return {"name": name, "position": at(u, v, 0.3), "children": [
        {"name": "Trunk", "position": [0, 1.4, 0], "scale": [0.35, 1.4, 0.35],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Wood"]}}]},
        {"name": "Canopy", "position": [0, 4, 0], "scale": [3.8, 3.2, 3.8],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "materials": ["Grocer_Leaves"]}}]}]}

def bench(name, u, v, facing):
    return {"name": name, "position": at(u, v, 0.3), "rotation": [0, yaw(facing), 0], "children": [
        {"name": "Seat", "position": [0, 0.45, 0], "scale": [1.8, 0.08, 0.5],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Wood"]}}]},
        {"name": "Backrest", "position": [0, 0.8, -0.22], "scale": [1.8, 0.45, 0.06],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Wood"]}}]}]}

def market_street():
    objs = [inst("prefabs/city/ground", "Ground", [0, -0.1, 40]),
            inst("prefabs/city/rooftop", "Player Rooftop", [0, 0, 0])]
    for name, u in (("Market Street", 0), ("Market Street East", 100), ("Market Street West", -100)):
        objs.append(inst("prefabs/city/street", name, at(u, 0), yaw(0)))
    objs += [slab("Shop Pavement", -80, 80, 10, 16, 0.2, "Grocer_Plaza_Tiles"),
             slab("Alley Paving", -42, -30, 16, 42, 0.2, "Sidewalk"),
             slab("Park Lawn", -70, 60, -46, -10, 0.3, "Grocer_Leaves"),
             inst("prefabs/city/corner_grocery_front", "Corner Grocery", at(0, 16), yaw(180)),
             inst("prefabs/city/getaway_van_open", "Getaway Van", at(40, 3), yaw(90))]
    # The north row, the alley between u -42 and -30; the shop itself is 16 wide.
    north = [("building_tall", -66, 14.56, "Concrete"), ("building_medium", -48.3, 12.48, "Grocer_Stucco_Blue"),
             ("building_small", -24.8, 10.4, "Brick"), ("building_small", -14.0, 10.4, "Grocer_Stucco_Cream"),
             ("building_wide", 21, 12.48, "Grocer_Stucco_Blue"), ("building_medium", 40, 12.48, "Brick"),
             ("building_tall", 58, 14.56, "Grocer_Stucco_Cream")]
    for i, (kind, u, depth, walls) in enumerate(north):
        objs.append(building(kind, "Block North %d" % (i + 1), u, depth, walls))
    # Behind the alley, and the blocks flanking the park.
    objs += [inst("prefabs/city/building_wide", "Block Behind Alley", at(-44, 50), yaw(180)),
             inst("prefabs/city/building_tall", "Block Far North", at(12, 58), yaw(180)),
             building("building_medium", "Block Park East", 64, 12.48, "Grocer_Stucco_Cream", facing=0),
             building("building_tall", "Block Park West", -86, 14.56, "Brick", facing=0)]
    objs += [tree("Park Tree %d" % (i + 1), u, v) for i, (u, v) in
             enumerate([(-40, -16), (-26, -30), (-10, -16), (6, -30), (22, -16), (36, -28), (-52, -34)])]
    objs += [bench("Park Bench %d" % (i + 1), u, v, f) for i, (u, v, f) in
             enumerate([(-18, -13.5, 180), (14, -13.5, 180), (0, -24, 0)])]
    objs.append({"name": "Fountain", "position": at(-4, -36, 0.3), "children": [
        {"name": "Basin", "position": [0, 0.3, 0], "scale": [6, 0.3, 6],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Concrete"]}}]},
        {"name": "Water", "position": [0, 0.55, 0], "scale": [5.4, 0.02, 5.4],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Window"]}}]},
        {"name": "Spout", "position": [0, 1.2, 0], "scale": [0.5, 0.9, 0.5],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Concrete"]}}]}]})
    objs.append({"name": "Bus Stop", "position": at(14, -9.2, KERB), "rotation": [0, yaw(0), 0], "children": [
        {"name": "Shelter Roof", "position": [0, 2.5, 0], "scale": [3.6, 0.1, 1.5],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Grocer_Awning_Green"]}}]},
        {"name": "Shelter Back", "position": [0, 1.3, -0.65], "scale": [3.4, 2.2, 0.05],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Glass"]}}]}]})
    objs += [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), at(u, -7, KERB), yaw(0))
             for i, u in enumerate((-44, -16, 22, 56))]
    return objs

# The robbers carry the loot before them; their masks and gloves are one black knit.
def loot(name, prim, scale, material, extra=()):
    return [{"name": name, "position": [0, 1.02, 0.42], "scale": scale,
             "components": [{"type": "MeshRenderer", "fields": {"mesh": prim, "materials": [material]}}]}] + list(extra)

def robber(name, start, outfit, carried):
    o = person("enemy", name, at(*start), yaw(180), outfit, {"box_jog": True}, children=carried)
    o["edits"]["Body"] = {"components": [{"type": "LevelFailOnCubeTouch"}]}
    return o

sack = loot("Loot Sack", "Sphere", [0.56, 0.62, 0.44], "Grocer_Loot_Sack", [
    {"name": "Sack Neck", "position": [0, 1.36, 0.42], "scale": [0.14, 0.08, 0.14],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Grocer_Loot_Sack"]}}]}])
cash = loot("Cash Bag", "Capsule", [0.34, 0.36, 0.34], "Grocer_Cash_Bag", [
    {"name": "Banknotes", "position": [0.05, 1.28, 0.42], "rotation": [0, 0, 20], "scale": [0.16, 0.08, 0.02],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Shirt_Green"]}}]}])
cash[0]["rotation"] = [0, 0, 90]
crate = loot("Loot Crate", "Cube", [0.56, 0.38, 0.4], "Wood", [
    {"name": "Bottles", "position": [0, 1.26, 0.42], "scale": [0.46, 0.14, 0.3],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Grocer_Fruit_Orange"]}}]}])

pram = [{"name": "Pram", "position": [0, 0, 0.75], "children": [
    {"name": "Pram Body", "position": [0, 0.7, 0], "scale": [0.5, 0.35, 0.75],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Shirt_Blue"]}}]},
    {"name": "Pram Hood", "position": [0, 0.95, 0.22], "scale": [0.5, 0.3, 0.3],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "materials": ["Shirt_Blue"]}}]},
    {"name": "Pram Handle", "position": [0, 0.95, -0.42], "scale": [0.46, 0.03, 0.03],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Chrome"]}}]}] + [
    {"name": "Pram Wheel %d" % i, "position": [x, 0.17, z], "rotation": [0, 0, 90], "scale": [0.3, 0.03, 0.3],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Tyre"]}}]}
    for i, (x, z) in enumerate([(-0.24, 0.25), (0.24, 0.25), (-0.24, -0.25), (0.24, -0.25)])]}]

MASK = "Grocer_Balaclava"
characters = [
    robber("Sack Robber", (1.5, 13.5, KERB), clothes("Shirt_Black", "Pants_Dark", MASK, MASK), sack),
    robber("Cash Robber", (-1.8, 14.2, KERB), clothes("Shirt_Grey", "Pants_Dark", MASK, MASK), cash),
    robber("Crate Robber", (0.2, 15.0, KERB), clothes("Jacket_Brown", "Pants_Dark", MASK, MASK), crate),
    person("innocent", "Beared", at(2.4, 15.3, KERB), yaw(200), clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"),
           {"Nervous": True}),
    person("innocent", "Civilian_Mother", at(-11, 14.4, KERB), yaw(100), clothes("Shirt_Red", "Pants_Khaki", hair="Hair_Blonde"),
           {"victim": True}, children=pram),
    person("innocent", "Blue Shirt2", at(14, -8.2, KERB), yaw(0), clothes("Shirt_Blue", "Pants_Khaki"), {"cell_talk": True}),
    person("innocent", "Female With Coat", at(19, 14.2, KERB), yaw(235), clothes("Grocer_Coat_Camel", "Pants_Dark", hair="Hair"),
           {"Nervous": True}),
]
H = 0.65  # the van's hold floor
paths = [
    path("Sack Robber Escape", "Characters/Sack Robber", street_pts(
        (1.5, 13.5, KERB), (8, 12, KERB), (15, 10.5, KERB), (20, 7.5, KERB), (25, 5, 0), (32, 3.3, 0), (36.3, 3.1, 0),
        (38.2, 3.2, H), (39.6, 3.3, H)), 1.8, active=True),
    path("Cash Robber Escape", "Characters/Cash Robber", street_pts(
        (-1.8, 14.2, KERB), (-6, 12.3, KERB), (-18, 12.2, KERB), (-30, 12.8, KERB), (-35.5, 15.5, KERB), (-36, 19, KERB),
        (-36, 29, KERB), (-41, 34.5, KERB), (-58, 35, KERB)), 1.9, active=True),
    path("Crate Robber Escape", "Characters/Crate Robber", street_pts(
        (0.2, 15.0, KERB), (2.5, 11.5, KERB), (6.5, 7.5, KERB), (11, 1, 0), (20, -2.4, 0), (30, -0.8, 0), (35.6, 2.2, 0),
        (38.2, 2.7, H), (40.2, 2.7, H)), 1.75, active=True),
    path("Beared Run", "Characters/Beared", street_pts(
        (2.4, 15.3, KERB), (0.6, 16.6, KERB), (0, 19.5, KERB), (-3, 21.5, KERB)), 4),
    path("Civilian_Mother Run", "Characters/Civilian_Mother", street_pts(
        (-11, 14.4, KERB), (-17, 12.5, KERB), (-22, 8, KERB), (-24, 0, 0), (-24.5, -8, KERB), (-34, -20, 0.3), (-44, -22, 0.3)), 4.5),
    path("Blue Shirt2 Run", "Characters/Blue Shirt2", street_pts(
        (14, -8.2, KERB), (12, -14, 0.3), (3, -22, 0.3), (-14, -40, 0.3)), 5.5),
    path("Female With Coat Run", "Characters/Female With Coat", street_pts(
        (19, 14.2, KERB), (27, 13.2, KERB), (46, 13.2, KERB), (66, 13.5, KERB)), 5),
]

def cube_at(u, v, facing, size):
    return fail_cube(at(u, v, 1), size, [0, yaw(facing), 0])
# Child 0: the van's hold, just inside its open doors; child 1: the alley's mouth.
fail_cubes = {"name": "Fail Cubes", "children": [cube_at(38.4, 3, 90, [1.6, 2, 1.2]), cube_at(-36, 20, 0, [10, 2, 1.5])]}

cars = [car("Parked Car 1", at(-30, -4.6), yaw(270)), car("Parked Car 2", at(-5, -4.6), yaw(270), "Car_Blue"),
        car("Parked Car 3", at(52, -4.6), yaw(270), "Car_White"), car("Parked Car 4", at(-52, 4.6), yaw(90), "Car_Black")]

morning = {"name": "Morning Look", "components": [{"type": "SceneRenderSettings", "fields": {
    "skybox": "Grocer_Sky_Morning", "ambientLight": [0.25, 0.27, 0.3, 1], "ambientIntensity": 1}}]}
sun = {"name": "Morning Sun", "rotation": [37, -39, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.95, 0.85, 1], "intensity": 0.35}}]}

write(OUT + "/level_13.json", {"name": "Level_13", "children": [
    marker("player_position", PLAYER, (0, 180, 0)),
    {"name": "Characters", "children": characters},
    {"name": "Paths Run", "children": paths},
    {"name": "City", "children": market_street()},
    {"name": "Cars", "children": cars},
    fail_cubes, morning, sun]})
