"""What every level template is built from: instances of the shared prefabs, people dressed and
tagged by kind, paths, markers, the city around the firing position, and the template itself."""
from levels.out import write
from levels.people import dead_bodies, wear

OUT = "levels"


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
