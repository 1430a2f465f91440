import math

from levels.out import write
from levels.people import clothes, model
from levels.stage import *  # noqa: F401,F403


# Level number 16, a hazy afternoon in the freight district: a getaway car with two robbers, a
# police car on its tail, comes down Depot Lane, turns right onto Freight Road and drives west
# along it past the warehouses, towards Yard Lane and out of sight. A red ring marks its rear left
# tyre, on the side that faces the player. Shot, the tyre stops the car smoking; the door swings
# open and the robbers climb out one after the other onto the road, where they are the targets.
# If the tyre reaches the goal at the west end of the road, the car has got away.
#
# Freight Road runs along X at z 75 (road z 69..81, pavements z 65..69 and 81..85); Depot Lane
# and Yard Lane run north from it at x 30 and x -100. The player's rooftop stands at the origin,
# over the freight yard's containers.

ROAD_Z = 75
WEST_LANE = ROAD_Z + 3  # westbound, on the north half
SPEED = 5.5  # the getaway car, m/s
TYRE_SPIN = 15  # degrees a frame at 60 frames a second: 0.34 m tyres rolling at 5.5 m/s

FREIGHT = Setting(
    streets=street_along_x("Freight Road", ROAD_Z) + [("Depot Lane", 30, 131, 90), ("Yard Lane", -100, 131, 90)],
    blocks=[("building_wide", "Warehouse %d" % (i + 1), x, 97, 0, walls) for i, (x, walls) in enumerate(
                [(-136, ("Freight_Corrugated_Blue", "Roof", "Freight_Shutter", "Window")),
                 (-73, ("Concrete", "Roof", "Freight_Shutter", "Window")),
                 (-46, ("Freight_Corrugated_Blue", "Roof", "Freight_Shutter", "Window")),
                 (-19, ("Brick_Soot", "Roof", "Freight_Shutter", "Window")),
                 (5, ("Concrete", "Roof", "Freight_Shutter", "Window")),
                 (56, ("Brick_Soot", "Roof", "Freight_Shutter", "Window")),
                 (83, ("Freight_Corrugated_Blue", "Roof", "Freight_Shutter", "Window")),
                 (112, ("Concrete", "Roof", "Freight_Shutter", "Window"))])] +
           [(kind, "Skyline %d" % (i + 1), x, 150, 0, None) for i, (kind, x) in enumerate(
                [("building_tall", -70), ("building_tall", -30), ("building_medium", 8), ("building_tall", 60),
                 ("building_medium", 95)])] +
           [("building_medium", "Yard Office West", -44, 18, 0, ("Brick_Soot", "Roof", "Wood", "Window")),
            ("building_medium", "Yard Office East", 44, 16, 0, ("Concrete", "Roof", "Wood", "Window")),
            ("building_small", "Gatehouse West", -62, 46, 0, ("Freight_Corrugated_Blue", "Roof", "Wood", "Window")),
            ("building_small", "Gatehouse East", 64, 48, 0, ("Brick_Soot", "Roof", "Wood", "Window"))],
    look=day_look("Freight_Sky_Haze", (0.36, 0.35, 0.32, 1)))


# ---- The drive ----

def arc(cx, cz, r, a0, a1, steps):
    """Points on a circle round (cx, cz) from angle a0 to a1 (degrees, 0 along +X, 90 along +Z)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
             cz + r * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]

# Down Depot Lane's west lane, right onto Freight Road's north lane, west to Yard Lane, right
# into its east lane and up it.
TURN = 9
DEPOT_X = 27
YARD_X = -103 + 6  # Yard Lane's east lane, x -97
drive_xz = ([(DEPOT_X, 118), (DEPOT_X, 106), (DEPOT_X, 96)] +
            arc(DEPOT_X - TURN, WEST_LANE + TURN, TURN, 0, -90, 6) +
            [(x, WEST_LANE) for x in range(0, -80, -20)] +
            arc(YARD_X + TURN, WEST_LANE + TURN, TURN, -90, -180, 6) +
            [(YARD_X, 100), (YARD_X, 125), (YARD_X, 160)])

def dedupe(points):
    out = []
    for p in points:
        if not out or math.hypot(p[0] - out[-1][0], p[1] - out[-1][1]) > 0.5:
            out.append(p)
    return out

drive_xz = dedupe(drive_xz)

def offset_left(points, d):
    """The polyline `points` shifted `d` m to the left of the way it runs."""
    out = []
    for i, (x, z) in enumerate(points):
        (ax, az), (bx, bz) = points[max(0, i - 1)], points[min(len(points) - 1, i + 1)]
        tx, tz = bx - ax, bz - az
        n = math.hypot(tx, tz)
        out.append((x - tz / n * d, z + tx / n * d))  # left of (tx, tz) is (-tz, tx)
    return out

def length(points):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:]))

def start_ahead(points, d):
    """The polyline without its first `d` m (along its first leg)."""
    (ax, az), (bx, bz) = points[0], points[1]
    n = math.hypot(bx - ax, bz - az)
    return [(ax + (bx - ax) / n * d, az + (bz - az) / n * d)] + points[1:]

def on_road(points, y=0.0):
    return [[tidy(x), y, tidy(z)] for x, z in points]

# The robbers ride hidden beside the car's left side, where they will stand once out. Round the
# right turns they ride the outside, so they start ahead by what the turns add to their way and
# are level with the door from the first turn on.
SIDE = 1.75
robber_xz = offset_left(drive_xz, SIDE)
AHEAD = length(robber_xz) - length(drive_xz)
robber_xz = start_ahead(robber_xz, AHEAD)

def lane_follower(name, target, points):
    return {"name": name, "components": [
        {"type": "SplinePath", "fields": {"points": points}},
        {"type": "SplineFollower", "fields": {"target": target, "speed": SPEED}}]}

# The police car keeps 16 m behind.
POLICE_GAP = 16
police_xz = [(DEPOT_X, drive_xz[0][1] + POLICE_GAP)] + drive_xz
CAR_START = [DEPOT_X, 0.01, drive_xz[0][1]]
# The second stands a little behind the first, by the rear door.
robber2_xz = start_ahead(offset_left(drive_xz, SIDE), AHEAD - 1.2)
ROBBER_1_START, ROBBER_2_START = on_road([robber_xz[0], robber2_xz[0]])
drive = {"name": "Getaway Drive", "children": [
    lane_follower("Car Lane", "Cars/Getaway Car", on_road(drive_xz, 0.01)),
    lane_follower("Police Lane", "Cars/Police Car", on_road(police_xz, 0.01)),
    lane_follower("Red Hoodie Lane", "Characters/Red Hoodie", on_road(robber_xz)),
    lane_follower("Leather Jacket Lane", "Characters/Leather Jacket", on_road(robber2_xz))]}

# ---- The cars ----

def part(name, mesh, pos, scale, material, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]}
    if rot:
        o["rotation"] = rot
    return o

def tyre(name, pos, collider=False):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "models/tyre"}},
             {"type": "RotateTyre", "fields": {"axis": "x", "speed": TYRE_SPIN}}]
    if collider:
        comps.append({"type": "SphereCollider", "fields": {"radius": 0.34}})
    return {"name": name, "position": pos, "components": comps}

TYRE_Y = 0.34
REAR_LEFT = [-0.86, TYRE_Y, -1.35]

# The robbers climbing out: sitting on the sill in the open doorway, legs out on the road.
SEATED = {"Hip_L": [-85, 0, -6], "Hip_R": [-85, 0, 6], "Hip_L/Knee_L": [75, 0, 0], "Hip_R/Knee_R": [75, 0, 0],
          "Spine/Shoulder_L": [-25, 0, -8], "Spine/Shoulder_R": [-25, 0, 8]}
RED_HOODIE = clothes("Freight_Hoodie_Red", "Pants_Dark", gear=[("cap", "Cap_Grey")])
LEATHER = clothes("Leather_Black", "Pants_Khaki", hair="Hair_Blonde")

def in_doorway(name, outfit, z):
    figure = model(outfit, SEATED)
    figure["position"] = [0, 0.52, 0]
    return {"name": name, "active": False, "position": [-1.05, 0, z], "rotation": [0, -90, 0], "children": [figure]}

# A dashed red ring round the tyre the briefing asks for, out from its side wall.
ring = {"name": "Tyre Marker", "position": [REAR_LEFT[0] - 0.2, TYRE_Y, REAR_LEFT[2]], "children": [
    part("Dash %d" % k, "Cube", [0, tidy(0.5 * math.sin(math.radians(a))), tidy(0.5 * math.cos(math.radians(a)))],
         [0.03, 0.07, 0.2], "Freight_Marker_Red", [tidy(-a), 0, 0]) for k, a in enumerate(range(0, 360, 30))]}

smoke = {"prefab": "prefabs/effects/smoke", "name": "Tyre Smoke", "active": False,
         "position": [REAR_LEFT[0] - 0.1, 0.15, REAR_LEFT[2]]}

# The driver's door, hinged at its front edge; it swings out to the left.
door = {"name": "Door Hinge", "position": [-0.92, 0, 0.95], "components": [
    {"type": "TweenRotation", "enabled": False, "fields": {"from": [0, 0, 0], "to": [0, 70, 0], "duration": 0.9, "ease": "OutQuad"}}],
    "children": [part("Door", "Cube", [-0.02, 0.64, -0.55], [0.05, 0.5, 1.05], "Freight_Car_Green"),
                 part("Door Window", "Cube", [-0.03, 1.12, -0.6], [0.02, 0.36, 0.9], "Glass"),
                 part("Door Handle", "Cube", [-0.06, 0.8, -0.95], [0.03, 0.04, 0.16], "Chrome")]}

def body(paint):
    return {"name": "Body", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "models/car_body", "materials": [paint, "Glass", "Chrome", "Headlight"]}},
        {"type": "BoxCollider", "fields": {"size": [1.8, 0.55, 4.2], "center": [0, 0.62, 0]}},
        {"type": "BoxCollider", "fields": {"size": [1.6, 0.48, 2.1], "center": [0, 1.12, -0.25]}}]}

getaway_car = {"name": "Getaway Car", "position": CAR_START, "rotation": [0, 180, 0], "children": [
    body("Freight_Car_Green"),
    {"name": "Tyres", "children": [tyre("Tyre FL", [-0.86, TYRE_Y, 1.35]), tyre("Tyre FR", [0.86, TYRE_Y, 1.35]),
                                   tyre("Tyre RR", [0.86, TYRE_Y, -1.35]), tyre("RTyre", REAR_LEFT, collider=True)]},
    door, ring, smoke,
    in_doorway("Red Hoodie In Doorway", RED_HOODIE, 0.45),
    in_doorway("Leather Jacket In Doorway", LEATHER, -0.45)]}

police_car = {"name": "Police Car", "position": [DEPOT_X, 0.01, police_xz[0][1]], "rotation": [0, 180, 0], "children": [
    body("Car_White"),
    part("Light Bar", "Cube", [0, 1.41, -0.1], [1.2, 0.1, 0.28], "Freight_Police_Blue"),
    part("Door Stripe L", "Cube", [-0.91, 0.66, 0.2], [0.02, 0.14, 2.6], "Freight_Police_Blue"),
    part("Door Stripe R", "Cube", [0.91, 0.66, 0.2], [0.02, 0.14, 2.6], "Freight_Police_Blue")] +
    [tyre("Tyre " + n, [x, TYRE_Y, z]) for n, x, z in (("FL", -0.86, 1.35), ("FR", 0.86, 1.35), ("RL", -0.86, -1.35), ("RR", 0.86, -1.35))]}

# The goal: the mouth of Yard Lane. The car's tyre entering it means the car got away.
GOAL_X = -86
goal = {"name": "Getaway Goal", "position": [GOAL_X, 1, WEST_LANE], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2, 3, 7]}},
    {"type": "Level17Fail"}]}

# Lorries parked at the south kerb, out of the westbound lane.
def lorry(name, x, paint):
    return {"name": name, "position": [x, 0, ROAD_Z - 3.6], "rotation": [0, 90, 0], "children": [
        part("Cab", "Cube", [0, 1.5, 2.4], [2.3, 2.2, 1.8], paint),
        part("Windscreen", "Cube", [0, 2.0, 3.31], [2.0, 0.8, 0.04], "Glass"),
        {"name": "Box", "position": [0, 2.0, -1.2], "scale": [2.4, 3.0, 5.2], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Canvas_White"]}},
            {"type": "BoxCollider"}]},
        part("Chassis", "Cube", [0, 0.45, 0.4], [2.2, 0.3, 7.4], "Gun_Metal")] +
        [part("Wheel %d" % i, "Cylinder", [sx * 1.05, 0.5, wz], [1.0, 0.14, 1.0], "Tyre", [0, 0, 90])
         for i, (sx, wz) in enumerate(((-1, 2.4), (1, 2.4), (-1, -2.4), (1, -2.4)))]}

def stack(name, x, z, yaw, paints):
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "children": [
        inst("prefabs/city/dock_container", "Container %d" % (i + 1), [0, 2.6 * i, 0], 0,
             edits={"Body": {"components": [{"type": "MeshRenderer", "fields": {"materials": [paint]}}]}})
        for i, paint in enumerate(paints)]}

props = [goal,
         stack("Stack West", -26, 40, 90, ["Container_Rust", "Container_Teal"]),
         stack("Stack East", 24, 38, 90, ["Container_Yellow"]),
         stack("Stack Far West", -34, 52, 90, ["Container_Teal", "Container_Yellow"]),
         stack("Stack Far East", 34, 54, 0, ["Container_Rust"])] + [
    inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, ROAD_Z - 7.4], 180)
    for i, x in enumerate((-60, -20, 20, 60))]

# ---- The people ----

robbers = [
    person("tough_criminal", "Red Hoodie", ROBBER_1_START, -90, RED_HOODIE, {"Nervous": True}),
    person("tough_criminal", "Leather Jacket", ROBBER_2_START, -90, LEATHER, {"Nervous": True}),
]
for r in robbers:
    r["active"] = False
PAVE = ROAD_Z - 8  # the south pavement's middle, z 67
characters = robbers + [
    person("innocent", "Dock Worker", [-30, KERB, PAVE], 90, clothes("Freight_Overalls_Orange", "Freight_Overalls_Orange", hair="Hair_Grey"), {"Walk": True}),
    person("innocent", "Courier", [40, KERB, PAVE + 0.8], -90, clothes("Shirt_Yellow", "Pants_Dark", "Skin_Dark"), {"Walk": True}),
    person("innocent", "Clerk", [-8, KERB, PAVE - 0.6], 30, clothes("Shirt_White", "Pants_Khaki", hair="Hair"), {"cell_talk": True}),
    person("innocent", "Guard", [-6.9, KERB, PAVE - 0.2], 230, clothes("Shirt_Grey", "Pants_Dark", gear=[("cap", "Cap_Grey")]), {"Talking": True}),
]
paths = [
    path("Dock Worker Walk", "Characters/Dock Worker", pts((-30, KERB, PAVE), (-10, KERB, PAVE + 0.4), (30, KERB, PAVE + 0.4), (70, KERB, PAVE)), 1.3, active=True),
    path("Courier Walk", "Characters/Courier", pts((40, KERB, PAVE + 0.8), (15, KERB, PAVE + 1), (-25, KERB, PAVE + 1), (-70, KERB, PAVE + 0.8)), 1.45, active=True),
]

level(17, characters, paths, props, [getaway_car, police_car, drive,
                                     car("Parked Car 1", [-52, 0, ROAD_Z - 3.6], 90, "Car_Blue"),
                                     lorry("Parked Lorry", 62, "Freight_Car_Green")],
      setting=FREIGHT,
      components=[
          {"type": "Level17", "enabled": False, "fields": {
              "Smoke": "Cars/Getaway Car/Tyre Smoke", "Tyre": "Cars/Getaway Car/Tyres",
              "Target1": "Cars/Getaway Car/Red Hoodie In Doorway", "Target2": "Cars/Getaway Car/Leather Jacket In Doorway",
              "Target1_2": "Characters/Red Hoodie", "Target2_2": "Characters/Leather Jacket",
              "Door": "Cars/Getaway Car/Door Hinge", "Path": "Cars/Getaway Drive", "RedImage": "Cars/Getaway Car/Tyre Marker"}},
          {"type": "OnStartLevel17", "fields": {"Level17Enemy1": "Characters/Red Hoodie", "Level17Enemy2": "Characters/Leather Jacket"}}])
