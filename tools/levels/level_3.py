from levels.people import clothes
from levels.stage import *  # noqa: F401,F403
from levels.stage import OUT, write


# Level number 2, on the docks: three men plan where to sell their drugs by a stack of crates on
# the quay, the boss in the blue shirt. A dog trots out from the containers with a bag on its
# back, drops it by them and barks; the boss walks over, picks the bag up (only from then on is he
# the target: before, he is an innocent) and carries it to the van parked by the containers.
# Reaching the van loses him.
BOSS = "Drug Boss"
BOSS_AT = [1.0, 0, 69.4]
# The boss walks 4.5 s to the bag before he stops to pick it up (Level3Work), at 1.2 m/s.
BAG_AT = [-4.3, 0, 68.6]
WALK = 1.2
# His box: the whole body, head included while he bends forward to the bag, so that from the
# moment he is the target a shot at him meets the box before his innocent hit zones.
BOX = {"size": [0.8, 1.95, 1.3], "center": [0, 0.97, 0.28]}


def zone(owner):
    return [{"type": "Hit_Body", "fields": {"RootObject": owner, "ParticleHit": "prefab:prefabs/effects/blood"}},
            {"type": "GetParent", "fields": {"parentobj": owner}}]


def bag(name, pos, active, rot=(0, 0, 0)):
    return {"name": name, "active": active, "position": pos, "rotation": list(rot), "children": [
        {"name": "Duffel", "scale": [0.5, 0.26, 0.28], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Duffel_Bag"]}}]},
        {"name": "Handle", "position": [0, 0.15, 0], "scale": [0.3, 0.05, 0.04], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Container_Ribs"]}}]}]}


boss = person("innocent", BOSS, BOSS_AT, 200, clothes("Shirt_Blue", "Pants_Dark", hair="Hair_Grey"), {"Talking": True})
boss["components"] += [
    {"type": "DecreaseCounter", "enabled": False},
    {"type": "BoxCollider", "enabled": False, "fields": BOX}] + zone("Characters/" + BOSS)
# The bag at his right side once he has it.
boss["children"] = [bag("Bag In Hand", [0.36, 0.5, 0.06], False)]

characters = [
    boss,
    person("innocent", "Dealer Red", [2.6, 0, 71.5], -125, clothes("Shirt_Red", "Pants_Khaki"), {"talk": True}),
    person("innocent", "Dealer Jacket", [-0.6, 0, 71.7], 135, clothes("Jacket_Brown", "Pants_Dark", "Skin_Dark"), {"Talking": True}),
    person("innocent", "Dock Worker", [17, 0, 78], -100, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde"), {"cell_talk": True}),
]

# Paths Run: 0 the boss's walk (to the bag, a pause, on to the van), 1-3 the others' flight.
boss_walk = path("Boss Walk", "Characters/" + BOSS,
                 pts(BOSS_AT, (-1.3, 0, 68.7), BAG_AT, (-8.5, 0, 68.3), (-13, 0, 67.4), (-17.6, 0, 67.3)), WALK)
paths = [
    boss_walk,
    path("Dealer Red Run", "Characters/Dealer Red", pts((2.6, 0, 71.5), (8, 0, 72), (16, 0, 70), (30, 0, 64)), 5.5),
    path("Dealer Jacket Run", "Characters/Dealer Jacket", pts((-0.6, 0, 71.7), (-6, 0, 74), (-14, 0, 80), (-22, 0, 84.5), (-40, 0, 85)), 5.5),
    path("Dock Worker Run", "Characters/Dock Worker", pts((17, 0, 78), (20, 0, 72), (24, 0, 60), (40, 0, 52)), 5),
]

# The dog: its walk switches itself off at the end (Level3Work watches for that), turns round
# and, once the barking is over and the walk is switched on again, trots back the way it came.
DOG_ROUTE = pts((-38, 0, 84.6), (-25, 0, 84.4), (-17, 0, 78.5), (-10, 0, 71.8), (-5.6, 0, 69.6))
dog = inst("prefabs/people/dog", "Dog", [0, 0, 0], 0, components=[
    {"type": "TweenRotation", "enabled": True, "fields": {"from": [0, 0, 0], "to": [0, 180, 0], "duration": 0.4,
                                                         "delay": 3.6, "playOnEnable": False}}],
    children=[bag("Bag On Back", [0, 0.66, -0.02], True, (0, 90, 0))])
dog_carrier = {"name": "Dog Carrier", "position": DOG_ROUTE[0], "children": [dog]}
dog_path = {"name": "Dog Path", "components": [
    {"type": "SplinePath", "fields": {"points": DOG_ROUTE}},
    {"type": "SplineFollower", "fields": {
        "target": "Dog Run/Dog Carrier", "speed": 3.6, "endBehaviour": "Stop", "deactivateWhenStopped": True,
        "onEnd": [{"target": "Dog Run/Dog Path:SplineFollower", "method": "Reverse"},
                  {"target": "Dog Run/Dog Carrier/Dog:TweenRotation", "method": "PlayForward"}]}}]}

script = {"name": "Bag Handover", "components": [{"type": "Level3Work", "fields": {
    "Dog": "Dog Run/Dog Carrier/Dog", "DogPath": "Dog Run/Dog Path", "DogsBag": "Dog Run/Dog Carrier/Dog/Bag On Back",
    "RealBag": "Props/Dropped Bag", "RealBag2": "Characters/%s/Bag In Hand" % BOSS,
    "RealTarget": "Characters/" + BOSS, "RealTargetPath": "Paths Run/Boss Walk"}}]}

van = car("Dealers Van", [-19.5, 0, 64.6], 90, "Car_White") | {"scale": [1.15, 1.5, 1.25]}
props = [
    bag("Dropped Bag", [BAG_AT[0] - 0.1, 0.13, BAG_AT[2] + 0.45], False, (0, 20, 0)),
    {"name": "Crates", "tag": "Building", "position": [1.0, 0.45, 71.0], "scale": [1.3, 0.9, 1.1], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Wood"]}}, {"type": "BoxCollider"}]},
    {"name": "Crate Top", "tag": "Building", "position": [1.2, 1.15, 71.1], "rotation": [0, 25, 0], "scale": [0.7, 0.5, 0.7],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Wood"]}}, {"type": "BoxCollider"}]},
    # He is gone once he reaches the van's side door.
    fail_cube([-17.6, 1, 66.9], [1.4, 2, 1.4]),
]
boss["components"].append({"type": "LevelFailOnCubeTouch"})


def container(name, x, z, yaw=0, y=0, paint="Container_Rust"):
    o = inst("prefabs/city/dock_container", name, [x, y, z], yaw)
    if paint != "Container_Rust":
        o["edits"] = {"Body": {"components": [{"type": "MeshRenderer", "fields": {"materials": [paint]}}]}}
    return o


def cube(name, pos, scale, material, rot=(0, 0, 0)):
    return {"name": name, "position": pos, "rotation": list(rot), "scale": scale, "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [material]}}]}


# The docks: a concrete yard in front of the player's rooftop, the quay edge and the harbour
# beyond, stacks of containers left and right, a gantry crane on the quay, and the far shore's
# warehouses across the water.
QUAY = 90
dock = [
    inst("prefabs/city/ground", "Yard", [0, -0.1, 40], components=[
        {"type": "MeshRenderer", "fields": {"materials": ["Concrete"]}}]),
    inst("prefabs/city/rooftop", "Player Rooftop", [0, 0, 0]),
    cube("Harbour Water", [0, 0.03, QUAY + 90], [420, 0.02, 180], "Harbour_Water"),
    cube("Quay Edge", [0, 0.2, QUAY], [420, 0.4, 0.7], "Concrete"),
    cube("Yellow Line", [0, 0.012, QUAY - 3], [420, 0.02, 0.25], "Crane_Yellow"),
    inst("prefabs/city/dock_crane", "Dock Crane", [12, 0, QUAY + 1]),
]
for i, (x, z, yaw, y, paint) in enumerate([
        (-30, 72, 0, 0, "Container_Rust"), (-27.4, 72, 0, 0, "Container_Teal"), (-30, 72, 0, 2.6, "Container_Yellow"),
        (-34, 78, 90, 0, "Container_Teal"), (-34, 78, 90, 2.6, "Container_Rust"), (-24.8, 72, 0, 0, "Container_Yellow"),
        (-42, 72, 0, 0, "Container_Teal"), (-44.5, 72, 0, 0, "Container_Rust"), (-44.5, 72, 0, 2.6, "Container_Teal"),
        (26, 70, 0, 0, "Container_Teal"), (28.5, 70, 0, 0, "Container_Rust"), (28.5, 70, 0, 2.6, "Container_Yellow"),
        (31, 70, 0, 0, "Container_Yellow"), (28, 80, 90, 0, "Container_Rust"), (34, 80, 90, 0, "Container_Teal"),
        (34, 80, 90, 2.6, "Container_Rust")]):
    dock.append(container("Container %d" % (i + 1), x, z, yaw, y, paint))
for i, x in enumerate((-30, -10, 10, 30)):
    dock.append(inst("prefabs/city/street_light", "Quay Lamp %d" % (i + 1), [x, 0, QUAY - 1.5], 180))
# The far shore.
for i, (kind, x) in enumerate([("building_wide", -60), ("building_tall", -28), ("building_medium", 2),
                               ("building_wide", 34), ("building_tall", 70)]):
    dock.append(inst("prefabs/city/" + kind, "Far Shore %d" % (i + 1), [x, 0, 230]))
# Around the firing position.
for i, (kind, x, z) in enumerate([("building_medium", -24, 2), ("building_tall", 26, -4), ("building_small", -12, -22),
                                  ("building_wide", 40, 36), ("building_medium", -50, 34)]):
    dock.append(inst("prefabs/city/" + kind, "Warehouse %d" % (i + 1), [x, 0, z]))

root = {"name": "Level_3", "children": [
    marker("player_position", PLAYER, (0, 180, 0)),
    {"name": "Characters", "children": characters},
    {"name": "Paths Run", "children": paths},
    {"name": "Dog Run", "children": [dog_carrier, dog_path]},
    {"name": "City", "children": dock},
    {"name": "Cars", "children": [van, car("Forklift Pickup", [20, 0, 62], 30, "Car_Blue")]},
    {"name": "Props", "children": props},
    script,
]}
write(OUT + "/level_3.json", root)
