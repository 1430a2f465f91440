"""The dog prefab (prefabs/people/dog.json): a four-legged jointed model that BodyPose drives as
it does a person's (fourLegged), an animator that knows "Run" and "Barking", and the bark, which
sounds while its audio source is on."""
from levels.out import write

# Joints, as a person's (BodyPose finds them by these paths): the pelvis is the hindquarters,
# the spine the chest reaching forward, the neck the head, shoulders and elbows the front legs,
# hips, knees and ankles the hind legs. The dog faces +Z; its back is about 0.55 m high.
PELVIS = [0, 0.5, -0.26]
JOINTS = [
    ("Spine", [0, 0.02, 0]), ("Spine/Neck", [0, 0.07, 0.56]),
    ("Spine/Shoulder_L", [-0.085, -0.03, 0.5]), ("Spine/Shoulder_R", [0.085, -0.03, 0.5]),
    ("Spine/Shoulder_L/Elbow_L", [0, -0.21, 0]), ("Spine/Shoulder_R/Elbow_R", [0, -0.21, 0]),
    ("Hip_L", [-0.085, -0.03, 0]), ("Hip_R", [0.085, -0.03, 0]),
    ("Hip_L/Knee_L", [0, -0.19, 0.05]), ("Hip_R/Knee_R", [0, -0.19, 0.05]),
    ("Hip_L/Knee_L/Ankle_L", [0, -0.16, -0.07]), ("Hip_R/Knee_R/Ankle_R", [0, -0.16, -0.07])]
FUR, DARK = "Dog_Fur", "Dog_Dark"
# (path, primitive, position, scale, rotation, material)
PARTS = [
    ("Tail", "Capsule", [0, 0.15, -0.25], [0.05, 0.16, 0.05], [-50, 0, 0], FUR),
    ("Spine/Body", "Capsule", [0, 0, 0.24], [0.25, 0.4, 0.27], [90, 0, 0], FUR),
    ("Spine/Chest", "Sphere", [0, 0.0, 0.47], [0.27, 0.31, 0.3], [0, 0, 0], FUR),
    ("Spine/Neck/Throat", "Capsule", [0, 0.0, -0.02], [0.13, 0.12, 0.13], [-35, 0, 0], FUR),
    ("Spine/Neck/Head", "Sphere", [0, 0.1, 0.05], [0.19, 0.18, 0.22], [0, 0, 0], FUR),
    ("Spine/Neck/Snout", "Cube", [0, 0.065, 0.19], [0.09, 0.08, 0.15], [0, 0, 0], FUR),
    ("Spine/Neck/Nose", "Sphere", [0, 0.09, 0.265], [0.045, 0.035, 0.03], [0, 0, 0], DARK),
    ("Spine/Neck/Ear_L", "Cube", [-0.055, 0.2, 0.02], [0.045, 0.1, 0.025], [0, 0, 15], DARK),
    ("Spine/Neck/Ear_R", "Cube", [0.055, 0.2, 0.02], [0.045, 0.1, 0.025], [0, 0, -15], DARK)]
for side in ("L", "R"):
    front, hind = "Spine/Shoulder_%s" % side, "Hip_%s" % side
    PARTS += [
        (front + "/Upper Leg_" + side, "Capsule", [0, -0.1, 0], [0.075, 0.11, 0.08], [0, 0, 0], FUR),
        (front + "/Elbow_%s/Foreleg_%s" % (side, side), "Capsule", [0, -0.12, 0], [0.06, 0.12, 0.06], [0, 0, 0], FUR),
        (front + "/Elbow_%s/Paw_%s" % (side, side), "Cube", [0, -0.245, 0.025], [0.07, 0.04, 0.09], [0, 0, 0], DARK),
        (hind + "/Thigh_" + side, "Capsule", [0, -0.08, 0.02], [0.1, 0.12, 0.11], [0, 0, 0], FUR),
        (hind + "/Knee_%s/Shank_%s" % (side, side), "Capsule", [0, -0.08, -0.035], [0.065, 0.1, 0.065], [-25, 0, 0], FUR),
        (hind + "/Knee_%s/Ankle_%s/Hock_%s" % (side, side, side), "Capsule", [0, -0.045, 0], [0.05, 0.06, 0.05], [0, 0, 0], FUR),
        (hind + "/Knee_%s/Ankle_%s/Hind Paw_%s" % (side, side, side), "Cube", [0, -0.1, 0.03], [0.07, 0.035, 0.09], [0, 0, 0], DARK)]


def model():
    root = {"name": "Model", "position": PELVIS, "children": []}
    nodes = {"": root}
    def node(path):
        return nodes[path.rpartition("/")[0]]
    for path, pos in JOINTS:
        o = {"name": path.rpartition("/")[2], "position": pos, "children": []}
        node(path)["children"].append(o)
        nodes[path] = o
    for path, prim, pos, scale, rot, material in PARTS:
        part = {"name": path.rpartition("/")[2], "position": pos, "scale": scale, "components": [
            {"type": "MeshRenderer", "fields": {"mesh": prim, "materials": [material]}}]}
        if rot != [0, 0, 0]:
            part["rotation"] = rot
        node(path)["children"].append(part)
    return root


def write_dog():
    write("prefabs/people/dog.json", {
        "name": "Dog",
        "components": [
            {"type": "Animator", "fields": {"controller": "anim/dog.json"}},
            {"type": "BodyPose", "fields": {"fourLegged": True}},
            {"type": "AudioSource", "enabled": False, "fields": {"clip": "bark", "loop": True, "playOnAwake": True}}],
        "children": [model()]})
