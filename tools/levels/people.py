"""The people prefabs (prefabs/people/): the jointed person, its dead bodies, and the kinds a
template places (target, innocent, enemy, tough criminal). Every outfit worn in a level gets its own
dead bodies (prefabs/people/dead/), so the body left behind wears what the living character wore."""
from levels.out import write

PEOPLE = "prefabs/people"


# An outfit: skin, hair, shirt, trousers, shoes, then any gear: (kind, material) pairs from GEAR.
def clothes(shirt, pants="Pants", skin="Skin", hair="Hair", gear=()):
    return [skin, hair, shirt, pants, "Shoes"] + [tuple(g) for g in gear]

SKIN, HAIR, SHIRT, PANTS, SHOES = range(5)

# Headwear and things carried take the place of a part (the hair under a cap, the hand in a
# bag's handle), so every person keeps the same parts, moving with the same joints, and the body
# left behind wears them too. Each: the part it reshapes, its primitive, position and scale.
GEAR = {
    "cap": ("Spine/Neck/Hair", "Sphere", [0, 0.245, 0.045], [0.27, 0.13, 0.35]),
    "sunhat": ("Spine/Neck/Hair", "Cylinder", [0, 0.27, 0], [0.46, 0.02, 0.46]),
    "briefcase": ("Spine/Shoulder_L/Elbow_L/Hand_L", "Cube", [0, -0.44, 0.02], [0.11, 0.32, 0.45]),
    "bag": ("Spine/Shoulder_L/Elbow_L/Hand_L", "Cube", [0, -0.42, 0.02], [0.2, 0.27, 0.42]),
    "handbag": ("Spine/Shoulder_L/Elbow_L/Hand_L", "Cube", [0, -0.38, 0], [0.09, 0.19, 0.27]),
    "sack": ("Spine/Shoulder_L/Elbow_L/Hand_L", "Sphere", [0, -0.5, 0], [0.36, 0.44, 0.32]),
    "pistol": ("Spine/Shoulder_R/Elbow_R/Hand_R", "Cube", [0, -0.34, 0.03], [0.06, 0.22, 0.13]),
}


def gear_of(outfit):
    """Part path -> (kind, material) for the gear an outfit carries."""
    return {GEAR[kind][0]: (kind, material) for kind, material in outfit[5:]}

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
    """The "Model" object: joints and parts in the standing pose, worn in `outfit` (without its
    gear). `joint_angles` turns named joints ({"Spine/Shoulder_L": [0, 0, -40]}) for a fixed pose."""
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
    """Edits that dress an instance of a person (or a dead body) in `outfit` and its gear."""
    gear = gear_of(outfit)
    edits = {}
    for path, _, _, _, slot in PARTS:
        if path in gear:
            kind, material = gear[path]
            _, prim, pos, scale = GEAR[kind]
            edits[under + "/" + path] = {"position": pos, "scale": scale, "components": [
                {"type": "MeshRenderer", "fields": {"mesh": prim, "materials": [material]}}]}
        else:
            edits[under + "/" + path] = {"components": [renderer(outfit[slot])]}
    return edits


POSES = ("back", "front", "head")  # dead-body index 2 is the head shot
written_outfits = set()


def dead_bodies(outfit):
    """The dead-body template references for an outfit, writing their prefabs once."""
    key = "-".join([m.lower() for m in (outfit[2], outfit[3], outfit[0], outfit[1])] +
                   ["%s_%s" % (kind, material.lower()) for kind, material in outfit[5:]])
    if key not in written_outfits:
        written_outfits.add(key)
        for pose in POSES:
            write(PEOPLE + "/dead/%s_%s.json" % (key, pose), {
                "prefab": "prefabs/people/dead_body_" + pose, "edits": wear(outfit, "Corpse/Model")})
    return ["prefab:prefabs/people/dead/%s_%s" % (key, pose) for pose in POSES]


def dead_bodies_with(outfit, label, name, components=(), children=()):
    """Dead bodies for an outfit that carry more than the plain ones (a bomber's blast): named
    `name`, with `components` and `children` added, written once under their own `label`."""
    key = "-".join([label] + [m.lower() for m in (outfit[2], outfit[3], outfit[0], outfit[1])] +
                   ["%s_%s" % (kind, material.lower()) for kind, material in outfit[5:]])
    if key not in written_outfits:
        written_outfits.add(key)
        for pose in POSES:
            write(PEOPLE + "/dead/%s_%s.json" % (key, pose), {
                "prefab": "prefabs/people/dead_body_" + pose, "name": name, "edits": wear(outfit, "Corpse/Model"),
                "components": list(components), "children": list(children)})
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
