from levels.people import clothes, dead_bodies_with
from levels.stage import *  # noqa: F401,F403


# Level number 22, a bright afternoon at the Saturday market on Lantern Square: a suicide bomber
# in a bulky khaki vest, a bag in his hand, walks along Festival Road towards the crowd round the
# street musician; across the road his handler, in a cap, watches from beside the bus shelter,
# on the phone. Both are counted. Shot in the body the bomber's vest goes off as he falls,
# unless a head shot was scored earlier (his handler's, say); reaching the crowd (the fail cube),
# he is the target lost.
#
# Festival Road runs along X at z 50: road z 44..56, pavements 40..44 and 56..60; the square's
# paving lies north of it (z 62..98), the market stalls along its south edge.
ROAD_Z = 50
SQUARE_Z = 80

def wall(kind, name, x, z, yaw, walls):
    return (kind, name, x, z, yaw, walls)

LANTERN_SQUARE = Setting(
    streets=street_along_x("Festival Road", ROAD_Z),
    blocks=[wall("building_tall", "Block North 1", -20, 106, 0, ["Market_Terracotta", "Roof", "Wood", "Window"]),
            wall("building_wide", "Town Hall", 8, 106, 0, ["Sandstone", "Roof", "Wood", "Window"]),
            wall("building_medium", "Block North 3", 34, 106, 0, ["Market_Terracotta", "Roof", "Wood", "Window"]),
            wall("building_medium", "Block West 1", -40, 80, 90, ["Plaster_Blue", "Roof", "Wood", "Window"]),
            wall("building_small", "Block West 2", -40, 66, 90, ["Sandstone", "Roof", "Wood", "Window"]),
            wall("building_medium", "Block East 1", 42, 84, -90, ["Plaster_Blue", "Roof", "Wood", "Window"]),
            wall("building_wide", "Block South 1", -30, 22, 0, ["Market_Terracotta", "Roof", "Wood", "Window"]),
            wall("building_medium", "Block South 2", 36, 22, 0, ["Sandstone", "Roof", "Wood", "Window"]),
            wall("building_small", "Block South 3", 12, -18, 0, ["Plaster_Blue", "Roof", "Wood", "Window"])],
    places=[("plaza", "Lantern Square", 0, SQUARE_Z, 0, 0), ("fountain", "Square Fountain", -8, 88, 0, 0.2),
            ("avenue_bus_shelter", "Bus Shelter", 27, 41.8, 180, KERB)],
    look=day_look("Sky_Afternoon", (0.34, 0.33, 0.3, 1)))

def cube(name, pos, scale, material):
    return {"name": name, "position": list(pos), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [material]}}]}

def stall(name, x, z, awning, goods):
    """A market stall facing the road: a counter with its goods, and a striped awning on poles."""
    return {"name": name, "position": [x, KERB, z], "children": [
        cube("Counter", (0, 0.45, 0), (3, 0.9, 1.1), "Wood"),
        cube("Goods", (0, 0.98, 0.05), (2.6, 0.16, 0.8), goods),
        cube("Awning", (0, 2.5, -0.1), (3.4, 0.08, 1.8), awning),
        cube("Awning Stripe", (0, 2.55, -0.1), (1.1, 0.08, 1.82), "Canvas_White"),
        cube("Pole East", (1.55, 1.25, 0.7), (0.06, 2.5, 0.06), "Wood"),
        cube("Pole West", (-1.55, 1.25, 0.7), (0.06, 2.5, 0.06), "Wood")]}

stalls = [stall("Fruit Stall", -14, 64.5, "Awning_Red", "Grocer_Fruit_Orange"),
          stall("Flower Stall", 12, 64.5, "Awning_Green", "Market_Flowers"),
          stall("Bread Stall", 20, 64.5, "Awning_Red", "Market_Bread")]
# Bunting over the square's south edge.
FLAGS = ("Shirt_Yellow", "Shirt_Red", "Shirt_Blue")
bunting = {"name": "Bunting", "children": [cube("Bunting %d" % i, (x, 4.2, 62.6), (0.5, 0.5, 0.04), FLAGS[i % 3])
                                           for i, x in enumerate(range(-24, 26, 4))]}
lamps = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, 58.6], 180) for i, x in enumerate((-30, -6, 30))]

# ---- The people ----

BOMBER = clothes("Market_Vest", "Pants_Dark", "Skin_Dark", "Hair", gear=[("bag", "Duffel_Bag")])
# The blast: the dead body shows it unless a head shot was scored this mission.
blast = inst("prefabs/effects/explosion", "Blast", [0, 0.9, 0], 0, active=False)
bomber = person("enemy", "Bomber", [46, KERB, 58.2], -90, BOMBER, {"Walk": True})
health = next(c for c in bomber["components"] if c["type"] == "DamageManager")
health["fields"]["deadbody"] = dead_bodies_with(BOMBER, "bomber", "Dead Body Bomber",
                                                [{"type": "Level23BodyHitBlastOnRagdoll", "fields": {"Blast": "Blast"}}], [blast])
bomber["edits"]["Body"] = {"components": [{"type": "LevelFailOnCubeTouch"}]}

handler = person("enemy", "Handler", [31.2, KERB, 42.8], -20, clothes("Jacket_Brown", "Pants_Khaki", gear=[("cap", "Cap_Grey")]),
                 {"cell_talk": True})
characters = [
    bomber,
    handler,
    person("innocent", "Street Musician", [-2, 0.2, 76], 180, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde"), {"Talking": True}),
    person("innocent", "Listener", [-1.2, 0.2, 72.6], 10, clothes("Shirt_Pink", "Pants_Khaki", hair="Hair")),
    person("innocent", "Mother", [-4.4, 0.2, 72.9], -20, clothes("Coat_Beige", "Pants_Dark", hair="Hair_Blonde",
                                                               gear=[("handbag", "Leather_Black")])),
    person("innocent", "Fruit Seller", [-14, KERB, 63.4], 0, clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"), {"Talking": True}),
]
WALK = 1.15
# Along the north pavement from the east, past the stalls, then in among the crowd.
bomber_walk = path("Bomber Walk", "Characters/Bomber", pts(
    (46, KERB, 58.2), (30, KERB, 58.4), (16, KERB, 58.4), (7.5, KERB, 59.6), (4.5, 0.2, 63.4), (1.5, 0.2, 68.4),
    (0.2, 0.2, 70.6)), WALK, active=True)
paths = [
    bomber_walk,
    path("Handler Escape", "Characters/Handler", pts((31.2, KERB, 42.8), (36, KERB, 41.5), (60, KERB, 41.6), (85, KERB, 41.8)), 5.5),
    path("Street Musician Run", "Characters/Street Musician", pts((-2, 0.2, 76), (-6, 0.2, 80), (-22, 0.2, 84), (-26, 0.2, 96)), 5),
    path("Listener Run", "Characters/Listener", pts((-1.2, 0.2, 72.6), (6, 0.2, 76), (22, 0.2, 90), (26, 0.2, 97)), 5.5),
    path("Mother Run", "Characters/Mother", pts((-4.4, 0.2, 72.9), (-12, 0.2, 74), (-24, 0.2, 72), (-28, 0.2, 64)), 4.5),
    path("Fruit Seller Run", "Characters/Fruit Seller", pts((-14, KERB, 63.4), (-18, KERB, 61.5), (-34, KERB, 58.5), (-60, KERB, 58.5)), 4.5),
]

# The edge of the crowd: the bomber reaching it is the target lost.
crowd_cube = fail_cube([0.8, 1, 69.6], [3, 2, 0.6])

scripts = {"name": "Level Scripts", "components": [{"type": "SceneTally", "fields": {"TotalEnemies": 2}}]}
sun = {"name": "Afternoon Sun", "rotation": [42, -25, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 0.35}}]}

parked = [car("Parked Car 1", [-20, 0, 46.6], 90, "Car_White"), car("Parked Car 2", [6, 0, 46.6], 90, "Car_Red"),
          car("Parked Car 3", [-44, 0, 53.4], -90, "Car_Blue")]

level(23, characters, paths, stalls + [bunting, crowd_cube] + lamps, parked, extra_root=[scripts, sun], setting=LANTERN_SQUARE)
