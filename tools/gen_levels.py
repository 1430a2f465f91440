#!/usr/bin/env python3
"""Writes the people prefabs (prefabs/people/) and the level templates (levels/level_N.json).

Run from anywhere: python3 tools/gen_levels.py [content dir]. The JSON it writes is checked in;
edit this file and run it again rather than editing that JSON by hand. The hand-written city pieces
(prefabs/city/) are only referenced here.

Every outfit worn in a level gets its own dead bodies (prefabs/people/dead/), so the body left
behind wears what the living character wore.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generated import Output

out = Output(__file__)
OUT = "levels"
PEOPLE = "prefabs/people"


def write(path, obj):
    out.json(path, obj)


# --- People -------------------------------------------------------------------------------------
# An outfit: skin, hair, shirt, trousers, shoes.
def clothes(shirt, pants="Pants", skin="Skin", hair="Hair"):
    return [skin, hair, shirt, pants, "Shoes"]

SKIN, HAIR, SHIRT, PANTS, SHOES = range(5)

# The jointed model under "Model": the pelvis, the spine with the neck and shoulders, elbows,
# hips, knees and ankles. BodyPose turns the joints by the animator's state; a part hangs from its joint
# so that turning the joint swings it. Each part: (path, primitive, position, scale, outfit slot).
# The head's centre stays at 1.63 above the feet, where the "Head" collider is.
PELVIS_HEIGHT = 0.92
JOINTS = [  # (path, local position)
    ("Spine", [0, 0.04, 0]), ("Spine/Neck", [0, 0.52, 0]),
    ("Spine/Shoulder_L", [-0.27, 0.46, 0]), ("Spine/Shoulder_R", [0.27, 0.46, 0]),
    ("Spine/Shoulder_L/Elbow_L", [0, -0.29, 0]), ("Spine/Shoulder_R/Elbow_R", [0, -0.29, 0]),
    ("Hip_L", [-0.1, -0.06, 0]), ("Hip_R", [0.1, -0.06, 0]),
    ("Hip_L/Knee_L", [0, -0.42, 0]), ("Hip_R/Knee_R", [0, -0.42, 0]),
    ("Hip_L/Knee_L/Ankle_L", [0, -0.37, 0]), ("Hip_R/Knee_R/Ankle_R", [0, -0.37, 0])]
PARTS = [
    ("Hips", "Cube", [0, -0.04, 0], [0.38, 0.16, 0.21], PANTS),
    ("Spine/Torso", "Cube", [0, 0.25, 0], [0.42, 0.52, 0.22], SHIRT),
    ("Spine/Neck/Face", "Sphere", [0, 0.15, 0], [0.24, 0.29, 0.25], SKIN),
    ("Spine/Neck/Hair", "Sphere", [0, 0.22, -0.02], [0.25, 0.18, 0.26], HAIR)]
for side, x in (("L", -1), ("R", 1)):
    arm, leg = "Spine/Shoulder_%s" % side, "Hip_%s" % side
    PARTS += [
        (arm + "/Upper Arm_" + side, "Capsule", [0, -0.15, 0], [0.11, 0.16, 0.11], SHIRT),
        (arm + "/Elbow_%s/Forearm_%s" % (side, side), "Capsule", [0, -0.13, 0], [0.1, 0.145, 0.1], SHIRT),
        (arm + "/Elbow_%s/Hand_%s" % (side, side), "Sphere", [0, -0.3, 0], [0.09, 0.1, 0.09], SKIN),
        (leg + "/Thigh_" + side, "Capsule", [0, -0.21, 0], [0.15, 0.22, 0.15], PANTS),
        (leg + "/Knee_%s/Shin_%s" % (side, side), "Capsule", [0, -0.19, 0], [0.13, 0.2, 0.13], PANTS),
        (leg + "/Knee_%s/Ankle_%s/Foot_%s" % (side, side, side), "Cube", [0, -0.03, 0.05], [0.12, 0.08, 0.26], SHOES)]


def renderer(material):
    return {"type": "MeshRenderer", "fields": {"materials": [material]}}


def model(outfit, joint_angles=None):
    """The "Model" object: joints and parts in the standing pose, worn in `outfit`.
    `joint_angles` turns named joints ({"Spine/Shoulder_L": [0, 0, -40]}) for a fixed pose."""
    joint_angles = joint_angles or {}
    root = {"name": "Model", "position": [0, PELVIS_HEIGHT, 0], "children": []}
    nodes = {"": root}
    def node(path):
        return nodes[path.rpartition("/")[0]]
    for path, pos in JOINTS:
        o = {"name": path.rpartition("/")[2], "position": pos, "children": []}
        if path in joint_angles:
            o["rotation"] = joint_angles[path]
        node(path)["children"].append(o)
        nodes[path] = o
    for path, prim, pos, scale, slot in PARTS:
        node(path)["children"].append({"name": path.rpartition("/")[2], "position": pos, "scale": scale, "components": [
            {"type": "MeshRenderer", "fields": {"mesh": prim, "materials": [outfit[slot]]}}]})
    return root


def wear(outfit, under="Model"):
    """Edits that dress an instance of a person (or a dead body) in `outfit`."""
    return {under + "/" + path: {"components": [renderer(outfit[slot])]} for path, _, _, _, slot in PARTS}


POSES = ("back", "front", "head")  # dead-body index 2 is the head shot
written_outfits = set()


def dead_bodies(outfit):
    """The dead-body template references for an outfit, writing their prefabs once."""
    key = "-".join(m.lower() for m in (outfit[2], outfit[3], outfit[0], outfit[1]))
    if key not in written_outfits:
        written_outfits.add(key)
        for pose in POSES:
            write(PEOPLE + "/dead/%s_%s.json" % (key, pose), {
                "prefab": "prefabs/people/dead_body_" + pose, "edits": wear(outfit, "Corpse/Model")})
    return ["prefab:prefabs/people/dead/%s_%s" % (key, pose) for pose in POSES]


def zone(kind):
    return [{"type": kind, "fields": {"RootObject": ".", "ParticleHit": "prefab:prefabs/effects/blood"}},
            {"type": "GetParent", "fields": {"parentobj": "."}}]


def write_people():
    base = clothes("Shirt_White", "Pants_Khaki")
    write(PEOPLE + "/person.json", {
        "name": "Person",
        "components": [
            {"type": "Animator", "fields": {"controller": "anim/person.json"}},
            {"type": "DamageManager", "fields": {"hp": 100, "Score": 10, "deadbody": dead_bodies(base)}},
            {"type": "BodyPose"},
            {"type": "Effects", "fields": {"Bloodeffect": "prefab:prefabs/effects/blood"}}],
        "children": [
            model(base),
            {"name": "Body", "tag": "floor1", "components": [
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.74, 0], "radius": 0.24, "height": 1.48}}] + zone("Hit_Body")},
            {"name": "Head", "tag": "floor1", "position": [0, 1.63, 0], "components": [
                {"type": "SphereCollider", "fields": {"radius": 0.14}}] + zone("Hit_Head")}]})

    # Dead-body poses: the same jointed model lying still. The root takes the living pose;
    # "Corpse" has no namesake on the living character, so it keeps lying down. OnBlood holds the
    # body's fade-out material and its blood, if it has any.
    def pose(name, rot, pos, angles, extra=None):
        kids = [{"name": "Corpse", "position": pos, "rotation": rot, "children": [model(base, angles)]}]
        blood = {"tranparentObject": ["Dissolve"], "dissolveMaterial": "Dissolve"}
        if extra:
            kids.append(extra)
            blood["blood"] = extra["name"]
        write(PEOPLE + "/dead_body_%s.json" % name, {"name": "Dead Body", "components": [
            {"type": "OnBlood", "fields": blood}], "children": kids})
    on_back = {"Spine/Shoulder_L": [0, 0, -50], "Spine/Shoulder_R": [0, 0, 35], "Spine/Shoulder_R/Elbow_R": [-40, 0, 0],
               "Hip_L": [0, 0, -8], "Hip_R": [-15, 0, 6], "Hip_R/Knee_R": [25, 0, 0], "Spine/Neck": [0, 25, 0]}
    on_front = {"Spine/Shoulder_L": [-150, 0, -20], "Spine/Shoulder_R": [0, 0, 20], "Spine/Shoulder_L/Elbow_L": [-60, 0, 0],
                "Hip_L": [-20, 0, -6], "Hip_L/Knee_L": [40, 0, 0], "Hip_R": [0, 0, 8], "Spine/Neck": [0, -70, 0]}
    pose("back", [-90, 0, 0], [0, 0.12, 0.2], on_back)
    pose("front", [90, 20, 0], [0, 0.12, -0.2], on_front)
    pose("head", [-90, 0, 0], [0, 0.12, 0.2], {"Spine/Shoulder_L": [0, 0, -75], "Spine/Shoulder_R": [0, 0, 70], "Hip_L": [0, 0, -10], "Hip_R": [0, 0, 10]},
         {"name": "Blood Pool", "position": [0, 0.02, -1.45], "scale": [0.9, 0.02, 0.9],
          "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Blood"]}}]})

    def variant(name, head, body, outfit, hp=None):
        health = {"deadbody": dead_bodies(outfit)}
        if hp is not None:
            health["hp"] = hp
        write(PEOPLE + "/" + name.lower().replace(" ", "_") + ".json", {
            "prefab": "prefabs/people/person", "name": name,
            "components": [{"type": "DamageManager", "fields": health}],
            "edits": {"Head": {"tag": head}, "Body": {"tag": body}} | wear(outfit)})
    variant("Target", "Head", "floor", clothes("Shirt_Blue", "Pants_Dark"))
    variant("Innocent", "floor1", "floor1", clothes("Shirt_Green"))
    variant("Enemy", "Head1", "Criminal", clothes("Shirt_Black", "Pants_Dark"))
    variant("Tough Criminal", "Head1", "Criminal", clothes("Jacket_Brown", "Pants_Dark", hair="Hair_Grey"), hp=200)


# --- Levels -------------------------------------------------------------------------------------
PLAYER = [0, 25.6, 5.2]
KERB = 0.2

def inst(prefab, name, pos, yaw=0, **kw):
    o = {"prefab": prefab, "name": name, "position": pos, "rotation": [0, yaw, 0]}
    o.update(kw)
    return o

# Targets and enemies count towards the mission's tally; each carries the watcher that lowers it.
# An innocent's death by any cause fails the mission through its own watcher.
COUNTED = ("target", "enemy", "tough_criminal")

def person(kind, name, pos, yaw, clothes=None, params=None, hp=None, children=None, scale=None):
    o = inst("prefabs/people/" + kind, name, pos, yaw)
    comps = []
    if params: comps.append({"type": "Animator", "fields": {"parameters": params}})
    health = {}
    if hp is not None: health["hp"] = hp
    if clothes: health["deadbody"] = dead_bodies(clothes)
    if health: comps.append({"type": "DamageManager", "fields": health})
    if kind in COUNTED: comps.append({"type": "DecreaseCounter"})
    if kind == "innocent": comps.append({"type": "FailDueToInnocentKill"})
    if comps: o["components"] = comps
    if clothes: o["edits"] = wear(clothes)
    if children: o["children"] = children
    if scale: o["scale"] = scale
    return o

def path(name, target, points, speed, active=False):
    f = {"target": target, "speed": speed, "endBehaviour": "Stop"}
    return {"name": name, "active": active, "components": [
        {"type": "SplinePath", "fields": {"points": points}},
        {"type": "SplineFollower", "fields": f}]}

def marker(name, pos, rot=(0, 0, 0)):
    return {"name": name, "position": pos, "rotation": list(rot)}

def gun(name, pos, rot):
    return inst("prefabs/city/enemy_gun", name, pos, 0) | {"rotation": rot}

def car(name, pos, yaw, body=None):
    o = inst("prefabs/city/car", name, pos, yaw)
    if body:
        o["components"] = [{"type": "MeshRenderer", "fields": {"materials": [body, "Glass", "Chrome", "Headlight", "Tyre"]}}]
    return o

def city():
    """Ground, the player's rooftop at the origin, a street along X at z 62 and buildings around."""
    objs = [
        inst("prefabs/city/ground", "Ground", [0, -0.1, 40]),
        inst("prefabs/city/rooftop", "Player Rooftop", [0, 0, 0]),
        inst("prefabs/city/street", "Main Street", [0, 0, 62]),
        inst("prefabs/city/street", "Main Street East", [100, 0, 62]),
        inst("prefabs/city/street", "Main Street West", [-100, 0, 62]),
    ]
    north = [("building_tall", -58), ("building_medium", -36), ("building_wide", -10),
             ("building_small", 16), ("building_tall", 34), ("building_medium", 58)]
    for i, (kind, x) in enumerate(north):
        objs.append(inst("prefabs/city/" + kind, "Block North %d" % (i + 1), [x, 0, 86]))
    for i, (kind, x, z) in enumerate([("building_medium", -24, 2), ("building_tall", 26, -4),
                                      ("building_small", -12, -22), ("building_wide", 14, -26),
                                      ("building_medium", -52, 36), ("building_small", 52, 38)]):
        objs.append(inst("prefabs/city/" + kind, "Block South %d" % (i + 1), [x, 0, z]))
    return objs

def night_look(fog):
    """A night level's own look, applied when its content is made: dark fog and a dim ambient
    (the level set-up swaps in the night sky and, on fog levels, turns the fog on)."""
    return {"name": "Night Look", "components": [{"type": "SceneRenderSettings", "fields": {
        "fog": fog, "fogColor": "#10141cff", "fogMode": "ExponentialSquared", "fogDensity": 0.014,
        "ambientLight": [0.07, 0.08, 0.12, 1], "ambientIntensity": 1}}]}


def level(n, characters, paths, props, cars, extra_root=()):
    root = {"name": "Level_%d" % n, "children": [
        marker("player_position", PLAYER, (0, 180, 0)),
        {"name": "Characters", "children": characters},
        {"name": "Paths Run", "children": paths},
        {"name": "City", "children": city()},
        {"name": "Cars", "children": cars},
    ] + ([{"name": "Props", "children": props}] if props else []) + list(extra_root)}
    write(OUT + "/level_%d.json" % n, root)

def pts(*p):
    return [list(x) for x in p]

street_cars = [car("Parked Car 1", [-16, 0, 59], 90), car("Parked Car 2", [13, 0, 65], -90, "Car_Blue"),
               car("Parked Car 3", [30, 0, 59], 90, "Car_White"), car("Parked Car 4", [-38, 0, 65], -90, "Car_Black")]

write_people()

# Level number 0: Mr. Blue Shirt talks with four bystanders on the north kerb.
level(1,
    [person("target", "Real Target", [0, KERB, 70], 180, params={"Talking": True}),
     person("innocent", "Bystander Green", [1.2, KERB, 70.6], -120, clothes("Shirt_Green"), {"Talking": True}),
     person("innocent", "Bystander White", [-1.3, KERB, 70.5], 125, clothes("Shirt_White", "Pants_Dark"), {"Talking": True}),
     person("innocent", "Bystander Red", [4.5, KERB, 71.2], -100, clothes("Shirt_Red", hair="Hair_Blonde")),
     person("innocent", "Bystander Yellow", [-4.8, KERB, 69.4], 80, clothes("Shirt_Yellow", "Pants_Khaki", "Skin_Dark"))],
    [path("Target Escape", "Characters/Real Target",
          pts((0, KERB, 70), (8, KERB, 71.5), (28, KERB, 71.5), (42, KERB, 72), (45, 0, 80), (45, 0, 100)), 6),
     path("Bystander Green Run", "Characters/Bystander Green",
          pts((1.2, KERB, 70.6), (-6, KERB, 71.5), (-30, KERB, 71.5), (-48, KERB, 71)), 5.5),
     path("Bystander White Run", "Characters/Bystander White",
          pts((-1.3, KERB, 70.5), (-3, 0, 64), (-9, 0, 56), (-24, 0, 50), (-40, 0, 48)), 5.5)],
    [], street_cars)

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

# Level number 8: two armed criminals hold two civilians on the kerb.
# Not yet here: the return-fire script Level9Work.
def tough(name, pos, yaw, k, cl, scale=None):
    return person("tough_criminal", name, pos, yaw, cl, {"villian": True}, scale=scale, children=[
        gun("Enemy Gun%d" % k, [0.28, 0.95, 0.12], [55, 0, 0]),
        marker("Gun Pos%d" % k, [0.22, 1.35, 0.45])])
level(9,
    [tough("Fat Criminal", [-9, KERB, 70.5], 150, 2, clothes("Shirt_Red", "Pants_Dark", hair="Hair_Grey"), [1.3, 1, 1.3]),
     tough("Black Criminal", [-5.5, KERB, 70.8], 210, 3, clothes("Shirt_Black", "Pants_Dark", "Skin_Dark")),
     person("innocent", "Civilian Woman", [-7.2, KERB, 69.2], 0, clothes("Shirt_Yellow", "Pants_Khaki", hair="Hair_Blonde"), {"victim": True}),
     person("innocent", "Civilian Man", [-8, KERB, 68.6], 20, clothes("Shirt_White"), {"Nervous": True})],
    [path("Civilian Woman Run", "Characters/Civilian Woman", pts((-7.2, KERB, 69.2), (-3, 0, 62), (10, 0, 52), (30, 0, 46)), 5),
     path("Civilian Man Run", "Characters/Civilian Man", pts((-8, KERB, 68.6), (-20, KERB, 70), (-46, KERB, 71)), 5.5)],
    [], street_cars)

# Level number 10: the drug boss walks along the kerb to his limousine; a clock runs.
limo = car("Limo Car", [26, 0, 66.2], 90, "Car_Black") | {
    "scale": [1.1, 1.05, 1.5],
    "children": [{"name": "Hazard Lights", "active": False, "position": [0, 0.8, 0], "components": [
        {"type": "Light", "fields": {"type": "Point", "color": [1, 0.6, 0.1, 1], "intensity": 2, "range": 6}}]}]}
level(11,
    [person("target", "Drug Boss", [-30, KERB, 70.5], 90, clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"), {"Walk": True}),
     person("innocent", "Bodyguard Look-alike", [-4, KERB, 71], 180, clothes("Shirt_Green", "Pants_Dark"), {"cell_talk": True}),
     person("innocent", "Shopper", [8, KERB, 70], -90, clothes("Shirt_Yellow", hair="Hair_Blonde")),
     person("innocent", "Old Man", [15, KERB, 71.2], 200, clothes("Jacket_Brown", "Pants_Khaki", hair="Hair_Grey"))],
    [path("Boss Walk", "Characters/Drug Boss", pts((-30, KERB, 70.5), (-10, KERB, 70.5), (12, KERB, 69.5), (22, KERB, 69)), 1.4, active=True),
     path("Bodyguard Look-alike Run", "Characters/Bodyguard Look-alike", pts((-4, KERB, 71), (-20, KERB, 71.5), (-46, KERB, 71)), 5.5),
     path("Shopper Run", "Characters/Shopper", pts((8, KERB, 70), (6, 0, 62), (0, 0, 52), (-20, 0, 46)), 5)],
    [], [limo] + street_cars[:2] + street_cars[3:], [{"name": "Level Timer", "components": [{"type": "LevelTimer", "fields": {"time": 60, "TimeFlag": True}}]}])

# Level number 13 (night): the IT guy hacks the cash machine with his laptop.
lights = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, 68.6], 180) for i, x in enumerate((-24, -6, 12, 30))]
level(14,
    [person("target", "IT Guy", [-10, 0, 78.6], 0, clothes("Shirt_Grey", "Pants_Dark")),
     person("innocent", "Night Walker", [6, KERB, 70.2], -90, clothes("Shirt_Red", "Pants_Dark")),
     person("innocent", "Couple Man", [-22, KERB, 70.6], 100, clothes("Shirt_White", "Pants_Khaki"), {"Talking": True}),
     person("innocent", "Couple Woman", [-21, KERB, 70.9], -80, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde"), {"Talking": True})],
    [path("IT Guy Escape", "Characters/IT Guy", pts((-10, 0, 78.6), (-14, KERB, 72), (-28, KERB, 71.5), (-47, 0, 76), (-47, 0, 100)), 6),
     path("Night Walker Run", "Characters/Night Walker", pts((6, KERB, 70.2), (20, KERB, 71), (46, KERB, 71.5)), 5.5),
     path("Couple Man Run", "Characters/Couple Man", pts((-22, KERB, 70.6), (-24, 0, 62), (-22, 0, 52), (-6, 0, 46)), 5.5),
     path("Couple Woman Run", "Characters/Couple Woman", pts((-21, KERB, 70.9), (-30, KERB, 71.8), (-47, 0, 76), (-47, 0, 98)), 5)],
    [inst("prefabs/city/atm", "ATM", [-10, 0, 79.4], 180),
     {"name": "Laptop", "position": [-10, 1.12, 78.95], "rotation": [0, 180, 0], "scale": [0.34, 0.03, 0.24],
      "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]}] + lights,
    street_cars, extra_root=[night_look(fog=True)])
