from levels.out import write
from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 6 (night, fog): across a canal, the serial killer in the green shirt creeps out of
# an alley between the warehouses towards a woman on the phone at the far railing. He is out of
# the starter rifle's reach: the range cube in front of the far quay stops its shots until the
# muzzle is upgraded, and when he reaches her the target is lost. A couple at the near railing
# and a man outside the pub are within reach.

KILLER_TIME = 36  # seconds from the start until he is upon her

def lit(wall):
    """Edits of a building instance: walls of `wall`, windows lit from inside."""
    return {"Model": {"components": [{"type": "MeshRenderer", "fields": {
        "materials": [wall, "Roof", "Wood", "Window_Warm_Lit"]}}]}}

def canal_city():
    objs = [inst("prefabs/city/ground", "Ground", [0, -0.1, 40], components=[
                {"type": "MeshRenderer", "fields": {"materials": ["Quay_Stone"]}}]),
            inst("prefabs/city/rooftop", "Player Rooftop", [0, 0, 0])]
    for name, x in (("Quay Street", 0), ("Quay Street East", 100), ("Quay Street West", -100)):
        objs.append(inst("prefabs/city/street", name, [x, 0, 46]))
    for name, x in (("Canal", 0), ("Canal East", 100), ("Canal West", -100)):
        objs.append(inst("prefabs/city/canal", name, [x, 0, 74]))
    objs.append(inst("prefabs/city/canal_footbridge", "Footbridge", [-36, 0, 74]))
    # Warehouses along the far quay, their doors to the water; a few windows still lit.
    for i, (kind, x, wall) in enumerate([("building_medium", -38, "Brick_Soot"), ("building_wide", -7, "Brick"),
                                         ("building_medium", 16, "Brick_Soot"), ("building_tall", 35, "Concrete"),
                                         ("building_small", 54, "Brick")]):
        o = inst("prefabs/city/" + kind, "Warehouse %d" % (i + 1), [x, 0, 111], 180)
        if i % 2 == 0:
            o["edits"] = lit(wall)
        objs.append(o)
    # The player's side of Quay Street, with the pub.
    for i, (kind, x, z) in enumerate([("building_medium", -22, 20), ("building_tall", -44, 12), ("building_wide", 46, 16),
                                      ("building_medium", -18, -18), ("building_small", 16, -20)]):
        objs.append(inst("prefabs/city/" + kind, "Quay Block %d" % (i + 1), [x, 0, z]))
    objs.append(inst("prefabs/city/building_small", "The Lock Pub", [20, 0, 27], edits=lit("Brick")))
    objs.append({"name": "Pub Sign", "position": [22.2, 3.1, 32.6], "scale": [1.6, 0.7, 0.08], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Wood"]}}]})
    objs.append({"name": "Pub Door Light", "position": [20, 2.7, 33.2], "components": [
        {"type": "Light", "fields": {"type": "Point", "color": [1, 0.7, 0.4, 1], "intensity": 2, "range": 8}}]})
    # Lanterns on the far quay: a row along the railing, and four that light the killer's way
    # from the alley to her on the side the player sees. (A view lights eight lamps at most.)
    for i, x in enumerate((-40, -28, -16, 18, 30, 42)):
        objs.append(inst("prefabs/city/canal_lantern", "Railing Lantern %d" % (i + 1), [x, 0, 85.3],
                         edits={"Light": {"active": False}}))
    for i, (x, z) in enumerate(((9.8, 104.1), (8, 98), (2.6, 92.2), (5.8, 85.6))):
        objs.append(inst("prefabs/city/canal_lantern", "Lit Lantern %d" % (i + 1), [x, 0, z]))
    for i, x in enumerate((-11, 15)):
        objs.append(inst("prefabs/city/street_light", "Quay Lamp %d" % (i + 1), [x, KERB, 54.6]))
    return objs

killer = person("target", "Green Shirt Killer", [7.6, 0, 116], 180, clothes("Shirt_Green", "Pants_Dark"), {"Crouch Walk": True})
people = [
    killer,
    person("innocent", "Woman On The Phone", [3, 0, 86.9], 180, clothes("Shirt_White", "Pants_Dark", hair="Hair_Blonde"), {"cell_talk": True}),
    person("innocent", "Man At The Railing", [-8, 0, 61.6], 75, clothes("Shirt_Grey", "Pants_Dark"), {"Talking": True}),
    person("innocent", "Woman At The Railing", [-6.8, 0, 61.9], -105, clothes("Shirt_Red", "Pants")),
    person("innocent", "Man Outside The Pub", [18.4, 0, 34.4], 200, clothes("Jacket_Brown", "Pants_Khaki", "Skin_Dark"), {"waitshift": True}),
]
paths = [
    # Down the alley and across the quay; at the end he is a step behind her.
    path("Killer Stalk", "Characters/Green Shirt Killer", pts((7.6, 0, 116), (7.6, 0, 104), (5.2, 0, 95), (3.6, 0, 88.6)), 0.8, active=True),
    path("Woman Flees", "Characters/Woman On The Phone", pts((3, 0, 86.9), (-6, 0, 88), (-20, 0, 89), (-46, 0, 90)), 4.5),
    path("Railing Man Runs", "Characters/Man At The Railing", pts((-8, 0, 61.6), (-18, 0, 60.6), (-40, 0, 60.2), (-60, 0, 60)), 5),
    path("Railing Woman Runs", "Characters/Woman At The Railing", pts((-6.8, 0, 61.9), (4, 0, 60.6), (24, 0, 60.2), (50, 0, 60)), 4.8),
    path("Pub Man Runs", "Characters/Man Outside The Pub", pts((18.4, 0, 34.4), (8, 0, 34.8), (-8, 0, 34.6), (-34, 0, 34)), 5),
]
cars = [car("Parked Car 1", [-24, 0, 42.6], 90, "Car_Black"), car("Parked Car 2", [6, 0, 49.4], -90, "Car_White"),
        car("Parked Car 3", [34, 0, 42.6], 90, "Car_Blue")]

# The starter rifle's reach ends at the far quay: this invisible slab over the water stops its
# shots at the killer and the woman until a muzzle upgrade takes it away.
range_cube = {"name": "Range Cube", "position": [12, 4.5, 84.6], "components": [
    {"type": "BoxCollider", "fields": {"size": [68, 9, 1]}}]}
scripts = {"name": "Level Scripts", "components": [
    {"type": "OnStartLevel7", "fields": {"RangeCubeLevel7": "Range Cube"}},
    {"type": "Level2FailDueToLostTarget", "fields": {"FailureTime": KILLER_TIME, "Target": "Characters/Green Shirt Killer"}}]}
look = {"name": "Night Look", "components": [{"type": "SceneRenderSettings", "fields": {
    "fog": True, "fogColor": "#1a212cff", "fogMode": "ExponentialSquared", "fogDensity": 0.0085,
    "ambientLight": [0.08, 0.09, 0.12, 1], "ambientIntensity": 1}}]}

write(OUT + "/level_7.json", {"name": "Level_7", "children": [
    marker("player_position", PLAYER, (0, 180, 0)),
    {"name": "Characters", "children": people},
    {"name": "Paths Run", "children": paths},
    {"name": "City", "children": canal_city()},
    {"name": "Cars", "children": cars},
    range_cube, scripts, look]})
