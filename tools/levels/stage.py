"""What every level template is built from: instances of the shared prefabs, people dressed and
tagged by kind, paths, markers, the city around the firing position, and the template itself."""
import math

from levels.out import write
from levels.people import dead_bodies, wear

OUT = "levels"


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

def fail_cube(pos, size, rot=None):
    """A trigger the level's watcher fails the mission on when the one it watches touches it."""
    cube = {"name": "Fail Cube", "position": pos}
    if rot is not None:
        cube["rotation"] = rot
    return cube | {"components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}}]}

def gun(name, pos, rot):
    return inst("prefabs/city/enemy_gun", name, pos, 0) | {"rotation": rot}

def car(name, pos, yaw, body=None):
    o = inst("prefabs/city/car", name, pos, yaw)
    if body:
        o["components"] = [{"type": "MeshRenderer", "fields": {"materials": [body, "Glass", "Chrome", "Headlight", "Tyre"]}}]
    return o

class Setting:
    """Where a mission plays. The firing position stands on a rooftop (`roof`: x, z, yaw, height
    of its roof) and looks out along the roof's yaw; `streets` are (name, x, z, yaw) pieces of the
    street prefab; `blocks` (prefab, name, x, z, yaw, walls) buildings, where `walls` recolours the
    building model (wall, roof, door, window) or None keeps the prefab's; `places` further prefab
    instances (a cafe, a park) as (prefab, name, x, z, yaw, y); `look` the sky, fog and ambient
    light the level brings (or None)."""

    def __init__(self, roof=(0, 0, 0, 24.6), streets=(), blocks=(), places=(), look=None):
        self.roof, self.streets, self.blocks, self.places, self.look = roof, streets, blocks, places, look

    def player(self):
        """The firing position: behind the front parapet, one metre above the roof."""
        x, z, yaw, height = self.roof
        a = math.radians(yaw)
        return [tidy(x + 5.2 * math.sin(a)), tidy(height + 1.0), tidy(z + 5.2 * math.cos(a))], yaw + 180


def tidy(v):
    """A coordinate rounded to the millimetre, whole numbers written as integers."""
    v = round(v, 3)
    return int(v) if v == int(v) else v


ROOF_HEIGHT = 24.6  # the rooftop prefab's roof

def recolour(walls):
    return [{"type": "MeshRenderer", "fields": {"materials": list(walls)}}]

def city(setting):
    """Ground, the player's rooftop, the streets, the blocks and the places of `setting`."""
    x, z, yaw, height = setting.roof
    roof = inst("prefabs/city/rooftop", "Player Rooftop", [x, 0, z], yaw)
    if height != ROOF_HEIGHT:
        roof["scale"] = [1, round(height / ROOF_HEIGHT, 4), 1]
    objs = [inst("prefabs/city/ground", "Ground", [0, -0.1, 40]), roof]
    for name, sx, sz, syaw in setting.streets:
        objs.append(inst("prefabs/city/street", name, [sx, 0, sz], syaw))
    for kind, name, bx, bz, byaw, walls in setting.blocks:
        o = inst("prefabs/city/" + kind, name, [bx, 0, bz], byaw)
        if walls:
            o["edits"] = {"Model": {"components": recolour(walls)}}
        objs.append(o)
    for prefab, name, px, pz, pyaw, py in setting.places:
        objs.append(inst("prefabs/city/" + prefab, name, [px, py, pz], pyaw))
    return objs

def street_along_x(name, z):
    """A street along X at `z`, in three pieces: 300 m from x -150 to 150."""
    return [(name, 0, z, 0), (name + " East", 100, z, 0), (name + " West", -100, z, 0)]

# The street of the first missions: a street along X at z 62 in front of the rooftop at the
# origin, a row of blocks beyond it and more around the rooftop.
MAIN_STREET = Setting(
    streets=street_along_x("Main Street", 62),
    blocks=[(kind, "Block North %d" % (i + 1), x, 86, 0, None) for i, (kind, x) in enumerate(
                [("building_tall", -58), ("building_medium", -36), ("building_wide", -10),
                 ("building_small", 16), ("building_tall", 34), ("building_medium", 58)])] +
           [(kind, "Block South %d" % (i + 1), x, z, 0, None) for i, (kind, x, z) in enumerate(
                [("building_medium", -24, 2), ("building_tall", 26, -4), ("building_small", -12, -22),
                 ("building_wide", 14, -26), ("building_medium", -52, 36), ("building_small", 52, 38)])])

def day_look(sky, ambient):
    """A day level's own sky and ambient light (no fog)."""
    return {"name": "Day Look", "components": [{"type": "SceneRenderSettings", "fields": {
        "skybox": sky, "ambientLight": list(ambient), "ambientIntensity": 1}}]}

def night_look(fog, density=0.014, colour="#10141cff", ambient=(0.07, 0.08, 0.12, 1)):
    """A night level's own look, applied when its content is made: dark fog and a dim ambient
    (the level set-up swaps in the night sky and, on fog levels, turns the fog on)."""
    return {"name": "Night Look", "components": [{"type": "SceneRenderSettings", "fields": {
        "fog": fog, "fogColor": colour, "fogMode": "ExponentialSquared", "fogDensity": density,
        "ambientLight": list(ambient), "ambientIntensity": 1}}]}


# The firing position of the missions on the main street.
PLAYER = MAIN_STREET.player()[0]


# ---- Traffic: self-driving cars on closed loops of waypoints ----

TRAFFIC = "Traffic"  # the template's child that holds the loops and their cars
ROAD = 0.01  # the streets' asphalt
WAYPOINT_GAP = 10  # at most this far apart on the straights
CORNER_STEP = 22.5  # degrees of a corner between waypoints

def rounded_loop(corners, radius):
    """Waypoints (x, z) round the rectangle whose corners are given in driving order, each
    corner an arc of `radius`."""
    out = []
    n = len(corners)
    for i in range(n):
        (ax, az), (bx, bz), (cx, cz) = corners[i], corners[(i + 1) % n], corners[(i + 2) % n]
        length = math.hypot(bx - ax, bz - az)
        dx, dz = (bx - ax) / length, (bz - az) / length  # along this side
        ex, ez = (cx - bx) / math.hypot(cx - bx, cz - bz), (cz - bz) / math.hypot(cx - bx, cz - bz)  # the next
        straight = length - 2 * radius
        steps = max(1, math.ceil(straight / WAYPOINT_GAP))
        for k in range(steps):
            d = radius + straight * k / steps
            out.append((ax + dx * d, az + dz * d))
        # The corner at b: from b - r*d to b + r*e round the centre b - r*d + r*e.
        ox, oz = bx - radius * dx + radius * ex, bz - radius * dz + radius * ez
        for k in range(int(90 / CORNER_STEP)):
            t = math.radians(CORNER_STEP * k)
            out.append((ox - radius * ex * math.cos(t) + radius * dx * math.sin(t),
                        oz - radius * ez * math.cos(t) + radius * dz * math.sin(t)))
    return out

def street_span(setting, street):
    """(z, west end, east end) of the street along X made of `setting`'s pieces named `street`."""
    pieces = [(x, z) for name, x, z, yaw in setting.streets if name.startswith(street) and yaw % 180 == 0]
    assert pieces, "no street %r along X in the setting" % street
    zs = {z for _, z in pieces}
    assert len(zs) == 1, "the pieces of %r are not in one line" % street
    return zs.pop(), min(x for x, _ in pieces) - 50, max(x for x, _ in pieces) + 50

class Traffic:
    """Cars that drive one loop: east along `street` of the setting (west if `westward`; offset
    `lane` from its centre line, clear of the cars parked in its lanes), off its far end onto open
    ground, back along z `back` (behind a row of blocks, out of the player's sight) and in again
    at the end it started from. `cars` are (name, paint, where it starts: the share of the loop
    from the street's near end). `overshoot` is how far past the street's ends the loop turns, on
    open ground clear of the kerbs; `back` may lie on either side of the street.
    The template holds the loop's waypoints and its cars under TRAFFIC."""

    def __init__(self, name, setting, street, back, cars, lane=0, overshoot=15, radius=12, westward=False):
        z, west, east = street_span(setting, street)
        lz = z + lane
        x0, x1 = west - overshoot, east + overshoot
        if westward:
            x0, x1 = x1, x0
        corners = [(x0, lz), (x1, lz), (x1, back), (x0, back)]
        self.name, self.cars = name, cars
        self.points = rounded_loop(corners, radius)

    def objects(self):
        """The loop's waypoints and its cars."""
        group = TRAFFIC + "/" + self.name
        objs = [{"name": self.name, "children": [
            {"name": "Waypoint %d" % i, "position": [tidy(x), ROAD, tidy(z)]} for i, (x, z) in enumerate(self.points)]}]
        n = len(self.points)
        for name, paint, share in self.cars:
            i = int(round(share * n)) % n
            (x, z), (nx, nz) = self.points[i], self.points[(i + 1) % n]
            yaw = tidy(math.degrees(math.atan2(nx - x, nz - z)))
            objs.append(inst("prefabs/city/traffic_car", name, [tidy(x), ROAD, tidy(z)], yaw,
                             components=[{"type": "AiCarNew", "fields": {"pathGroup": group, "currentPathObj": (i + 1) % n}}],
                             edits={"Body": {"components": [{"type": "MeshRenderer", "fields": {
                                 "materials": [paint, "Glass", "Chrome", "Headlight"]}}]}}))
        return objs

    def check_clear_of(self, people, paths, clearance=4):
        """Fails the build if the loop passes within `clearance` m of where someone stands or of
        a path under way from the start."""
        spots = [(p["name"], p["position"]) for p in people]
        for pth in paths:
            if pth.get("active"):
                spots += [(pth["name"], q) for q in pth["components"][0]["fields"]["points"]]
        n = len(self.points)
        for who, (px, _, pz) in spots:
            for i in range(n):
                (ax, az), (bx, bz) = self.points[i], self.points[(i + 1) % n]
                vx, vz = bx - ax, bz - az
                t = max(0, min(1, ((px - ax) * vx + (pz - az) * vz) / (vx * vx + vz * vz)))
                d = math.hypot(ax + vx * t - px, az + vz * t - pz)
                assert d >= clearance, "%s: %s is %.1f m from the loop" % (self.name, who, d)


def level(n, characters, paths, props, cars, extra_root=(), setting=MAIN_STREET, traffic=(), components=()):
    """The template of mission `n`; `components` go on its root, where the rifle and the level's
    start scripts find them by the template's name."""
    at, yaw = setting.player()
    for loop in traffic:
        loop.check_clear_of(characters, paths)
    root = {"name": "Level_%d" % n, "children": [
        marker("player_position", at, (0, yaw, 0)),
        {"name": "Characters", "children": characters},
        {"name": "Paths Run", "children": paths},
        {"name": "City", "children": city(setting)},
        {"name": "Cars", "children": cars},
    ] + ([{"name": "Props", "children": props}] if props else []) +
        ([{"name": TRAFFIC, "children": [o for loop in traffic for o in loop.objects()]}] if traffic else []) +
        list(extra_root) + ([setting.look] if setting.look else [])}
    if components:
        root["components"] = list(components)
    write(OUT + "/level_%d.json" % n, root)

def pts(*p):
    return [list(x) for x in p]

# A car on the main street west of the firing position as the level starts: it passes in front
# of it some 10 s in and comes round again about every 95 s, back behind the north row of blocks.
# (A second car on the loop would cost the one-minute mission some 12 ms more of its 60.)
def main_street_traffic(paint):
    return [Traffic("Main Street Loop", MAIN_STREET, "Main Street", 150, [("Traffic Car", paint, 0.09)])]

street_cars = [car("Parked Car 1", [-16, 0, 59], 90), car("Parked Car 2", [13, 0, 65], -90, "Car_Blue"),
               car("Parked Car 3", [30, 0, 59], 90, "Car_White"), car("Parked Car 4", [-38, 0, 65], -90, "Car_Black")]


def prim(name, mesh, pos, scale, material, rot=None, solid=False, tag=None, children=None):
    """A piece of a prop: one primitive mesh in one material, solid (a box the rifle and the
    runners meet) when asked."""
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]}
    if rot:
        o["rotation"] = list(rot)
    if solid:
        o["components"].append({"type": "BoxCollider"})
    if tag:
        o["tag"] = tag
    if children:
        o["children"] = children
    return o
