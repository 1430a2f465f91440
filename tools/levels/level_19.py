from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 18, a clear noon on Broadcast Boulevard: the man with the stolen security news,
# in a grey suit with a black briefcase, walks the north pavement from the west towards the
# outside-broadcast van parked at the kerb before the television studios. A reporter and her
# cameraman wait at the van's tail. As he reaches it he stops short, nervous, and looks about.
# Noticed earlier, he stops where he is while the people round him run.
#
# The firing position stands south-west of the boulevard and looks north-east along it.
STREET_Z = 66      # the boulevard along X; its north kerb is z 72..76, the fronts of the blocks at 76
NORTH = STREET_Z + 10
SOUTH = STREET_Z - 10
WALK_Z = 73.3      # the target's line along the north kerb
VAN_TAIL = 14      # the van's rear doors face west at this x

def north_block(kind, name, x, depth, walls):
    return (kind, name, x, NORTH + depth / 2, 180, walls)

def south_block(kind, name, x, depth, walls):
    return (kind, name, x, SOUTH - depth / 2, 0, walls)

BOULEVARD = Setting(
    roof=(-40, 0, 30, 24.6),
    streets=street_along_x("Broadcast Boulevard", STREET_Z),
    blocks=[north_block("building_wide", "Studios", 0, 12.48, ["Plaster_Blue", "Slate", "Glass", "Window"]),
            north_block("building_tall", "Press Tower", -24, 14.56, ["Concrete", "Roof", "Glass", "Window"]),
            north_block("building_medium", "Newsagent House", 20.5, 12.48, ["Sandstone", "Slate", "Wood", "Window"]),
            north_block("building_small", "Corner Cafe House", 35, 10.4, ["Plaster_Cream", "Roof", "Wood", "Window"]),
            north_block("building_tall", "Hotel", 52, 14.56, ["Brick", "Roof", "Wood", "Window"]),
            north_block("building_medium", "West Offices", -44, 12.48, ["Brick_Dark", "Slate", "Wood", "Window"]),
            # The south side stays low across the player's view; taller blocks flank it.
            south_block("building_tall", "South Tower", 46, 14.56, ["Concrete", "Roof", "Glass", "Window"]),
            south_block("building_medium", "South Offices", 64, 12.48, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            south_block("building_wide", "Depot", -74, 12.48, ["Brick", "Roof", "Wood", "Window"]),
            ("building_medium", "Neighbour", -58, -2, 30, ["Plaster_Blue", "Roof", "Wood", "Window"])],
    look=day_look("Sky_Day", (0.28, 0.28, 0.27, 1)))

# The outside-broadcast van: a white box body with a blue stripe, a cab to the east, a folded
# dish and a mast on the roof.
van = {"name": "Media Van", "position": [VAN_TAIL + 3, 0, STREET_Z + 4.3], "rotation": [0, 90, 0], "children": [
    prim("Box", "Cube", [0, 1.65, -0.6], [2.3, 2.5, 4.6], "Car_White", solid=True, tag="Building"),
    prim("Stripe", "Cube", [0, 1.3, -0.6], [2.32, 0.35, 4.62], "Shirt_Blue"),
    prim("Cab", "Cube", [0, 1.25, 2.45], [2.3, 1.7, 1.5], "Car_White", solid=True, tag="Building"),
    prim("Windscreen", "Cube", [0, 1.65, 3.2], [2.1, 0.7, 0.04], "Glass"),
    prim("Rear Doors", "Cube", [0, 1.6, -2.92], [2.1, 2.2, 0.04], "Chrome"),
    prim("Dish", "Cylinder", [0, 3.2, 0.2], [1.6, 0.08, 1.6], "Canvas_White", rot=[60, 0, 0]),
    prim("Mast", "Cylinder", [0.7, 3.7, -1.9], [0.12, 0.8, 0.12], "Gun_Metal"),
    prim("Mast Head", "Cube", [0.7, 4.55, -1.9], [0.5, 0.25, 0.25], "Gun_Metal")] + [
    prim("Wheel %d" % i, "Cylinder", [x, 0.38, z], [0.76, 0.14, 0.76], "Tyre", rot=[0, 0, 90])
    for i, (x, z) in enumerate([(-1.1, 1.9), (1.1, 1.9), (-1.1, -1.9), (1.1, -1.9)])]}
# Where he stops: the van's tail, once he walks into it. It floats clear of the pavement and the
# street, so that no solid but the people lies in its reach.
nerve_trigger = {"name": "Van Tail", "position": [VAN_TAIL - 2.6, 1.3, WALK_Z], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2, 1.1, 2.4]}},
    {"type": "Level19Script", "fields": {"Enemy_": "Characters/Real Target", "EnemyPath": "Paths Run/Real Target Walk"}}]}
coffee_cart = {"name": "Coffee Cart", "position": [-8, KERB, 75.1], "children": [
    prim("Counter", "Cube", [0, 0.5, 0], [1.6, 1.0, 0.8], "Wood", solid=True, tag="Building"),
    prim("Canopy", "Cube", [0, 2.1, 0], [1.8, 0.06, 1.1], "Awning_Red"),
    prim("Pole", "Cylinder", [0, 1.55, 0], [0.06, 0.55, 0.06], "Chrome")]}
studio_sign = prim("Studio Sign", "Cube", [0, 17, NORTH + 0.2], [14, 1.6, 0.3], "Marquee")
mast = prim("Studio Mast", "Cylinder", [6, 22, NORTH + 6], [0.3, 6, 0.3], "Gun_Metal")
lamps = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, STREET_Z + 6.4], 180)
         for i, x in enumerate((-36, -18, 4, 26, 44))]
planters = [inst("prefabs/city/planter", "Planter %d" % (i + 1), [x, KERB, 58.3], 0) for i, x in enumerate((-50, 40))]

target = person("target", "Real Target", [-30, KERB, WALK_Z], 90,
                clothes("Suit_Grey", "Pants_Dark", gear=[("briefcase", "Leather_Black")]), {"Walk": True})
# His own box at his hips, inside his body's: the trigger by the van knows him by its name. A shot
# that meets it is a body shot.
target["tag"] = "floor"
target["components"] += [
    {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3], "center": [0, 0.95, 0]}},
    {"type": "Hit_Body", "fields": {"RootObject": "Characters/Real Target", "ParticleHit": "prefab:prefabs/effects/blood"}},
    {"type": "GetParent", "fields": {"parentobj": "Characters/Real Target"}}]

people = [
    target,
    person("innocent", "Reporter", [VAN_TAIL - 0.6, KERB, 75.1], -120, clothes("Shirt_Red", "Pants_Dark", hair="Hair_Blonde"), {"Talking": True}),
    person("innocent", "Cameraman", [VAN_TAIL + 0.8, KERB, 74.8], -80, clothes("Shirt_Black", "Pants_Khaki", gear=[("cap", "Cap_Red")]), {"Talking": True}),
    person("innocent", "Coffee Vendor", [-8, KERB, 74.1], 180, clothes("Shirt_White", "Pants_Dark", "Skin_Dark"), {"Rub": True}),
    person("innocent", "Man At The Kerb", [-20, KERB, 58.6], 0, clothes("Shirt_Green", "Pants_Khaki"), {"cell_talk": True}),
    person("innocent", "Window Shopper", [30, KERB, 75], 0, clothes("Shirt_Purple", "Pants", hair="Hair")),
]
paths = [
    path("Real Target Walk", "Characters/Real Target", pts((-30, KERB, WALK_Z), (-14, KERB, WALK_Z), (VAN_TAIL - 1.5, KERB, WALK_Z)), 1.45, active=True),
    path("Reporter Run", "Characters/Reporter", pts((VAN_TAIL - 0.6, KERB, 75.1), (VAN_TAIL + 8, KERB, 74.6), (30, KERB, 73.8), (60, KERB, 73.8)), 5),
    path("Cameraman Run", "Characters/Cameraman", pts((VAN_TAIL + 0.8, KERB, 74.8), (VAN_TAIL + 9, KERB, 73.4), (40, KERB, 73), (66, KERB, 73)), 5.5),
    path("Man At The Kerb Run", "Characters/Man At The Kerb", pts((-20, KERB, 58.6), (-28, KERB, 58.2), (-48, KERB, 57.6), (-66, KERB, 57.6)), 5.5),
    path("Window Shopper Run", "Characters/Window Shopper", pts((30, KERB, 75), (36, KERB, 73.6), (56, KERB, 73.6), (80, KERB, 73.6)), 4.5),
]
cars = [car("Parked Car 1", [-26, 0, STREET_Z - 3.6], 90, "Car_Blue"), car("Parked Car 2", [22, 0, STREET_Z - 3.6], 90, "Car_Black"),
        car("Parked Car 3", [-52, 0, STREET_Z + 3.6], -90, "Car_Red")]

level(19, people, paths, [van, nerve_trigger, coffee_cart, studio_sign, mast] + lamps + planters, cars,
      setting=BOULEVARD,
      traffic=[Traffic("Boulevard Loop", BOULEVARD, "Broadcast Boulevard", 120, [("Traffic Car", "Car_White", 0.1)], lane=-1.5)])
