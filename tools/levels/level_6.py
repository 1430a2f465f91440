from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 5, a foggy night outside a jeweller's: three robbers are leaving with the loot. The
# one in the red cap holds a woman at gunpoint in the shop's doorway, one loads a sack into the
# getaway car, the driver waits by its open door. A shot at an innocent sends the hostage taker
# running into the alley beside the shop.
ROAD_Z = 50
FRONT = ROAD_Z + 10  # the north row's fronts
def north(kind, name, x, depth, walls):
    return (kind, name, x, FRONT + depth / 2, 180, walls)

JEWELLER = Setting(
    roof=(-6, 0, 10, 19.5),
    streets=street_along_x("Bond Street", ROAD_Z),
    blocks=[north("building_medium", "Jeweller's", 4, 12.48, ["Brick_Dark", "Slate", "Wood", "Window"]),
            north("building_wide", "Warehouse", 27.72, 12.48, ["Plaster_Blue", "Slate", "Wood", "Window"]),
            north("building_tall", "Office Block", -9.52, 14.56, ["Concrete", "Roof", "Wood", "Window"]),
            north("building_small", "Pawn Shop", -22.2, 10.4, ["Brick", "Roof", "Wood", "Window"]),
            north("building_tall", "Hotel", 48, 14.56, ["Brick_Dark", "Roof", "Wood", "Window"]),
            north("building_medium", "Bar", -36, 12.48, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            ("building_medium", "South Flats West", -36, 32, 0, ["Brick", "Slate", "Wood", "Window"]),
            ("building_small", "South Flats East", 32, 34, 0, ["Plaster_Blue", "Roof", "Wood", "Window"]),
            ("building_wide", "Car Park", 16, -6, 0, None),
            ("building_small", "Shed Block", -22, -8, 0, ["Brick_Dark", "Roof", "Wood", "Window"])],
    places=[("shop_front", "Shop Front", 4, FRONT, 180, KERB), ("alley", "Alley", 12.74, FRONT, 180, 0)],
    look=night_look(True, density=0.009, colour="#161c28ff", ambient=(0.08, 0.09, 0.13, 1)))

def robber(name, pos, yaw, cl, params):
    return person("enemy", name, pos, yaw, cl, params, children=[gun("Gun", [0.28, 0.95, 0.12], [55, 0, 0])])

getaway = car("Getaway Car", [9, 0, ROAD_Z + 3], 90, "Car_Black") | {"children": [
    {"name": "Hazard Lights", "position": [0, 0.9, 0], "components": [
        {"type": "Light", "fields": {"type": "Point", "color": [1, 0.6, 0.1, 1], "intensity": 1.6, "range": 7}}]},
    {"name": "Headlights", "position": [0, 0.7, 2.3], "components": [
        {"type": "Light", "fields": {"type": "Spot", "color": [1, 0.95, 0.8, 1], "intensity": 2.5, "range": 16, "spotAngle": 60}}]}]}
lamps = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, z], yaw)
         for i, (x, z, yaw) in enumerate(((-14, ROAD_Z + 6.6, 180), (20, ROAD_Z + 6.6, 180), (-7, ROAD_Z - 6.6, 0), (-30, ROAD_Z - 6.6, 0), (8, ROAD_Z - 6.6, 0)))]
level(6,
    [robber("Cap Target", [4, KERB, 58.6], 195, clothes("Shirt_Black", "Pants_Dark", gear=[("cap", "Cap_Red")]), {"villian": True}),
     person("innocent", "Hostage", [4.6, KERB, 58.2], 200, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde"), {"victim": True}),
     robber("Robber With Sack", [10.6, KERB, 56.9], 160, clothes("Shirt_Grey", "Pants_Dark", gear=[("sack", "Sack")]), {"Nervous": True}),
     robber("Getaway Driver", [7.6, 0, 49.6], 210, clothes("Jacket_Brown", "Pants_Dark", "Skin_Dark"), {"villian": True}),
     person("innocent", "Shopkeeper", [0.6, KERB, 59.3], 170, clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"), {"Hands Up": True}),
     person("innocent", "Witness", [-8, KERB, 42.4], 20, clothes("Shirt_White", "Pants_Khaki"), {"cell_talk": True}),
     person("innocent", "Late Walker", [-16, KERB, 57.6], 120, clothes("Shirt_Green", "Pants_Dark"), {"Drunk": True})],
    [path("Cap Target Escape", "Characters/Cap Target", pts((4, KERB, 58.6), (6.5, KERB, 58.3), (10, KERB, 58.6), (12.7, KERB, 59.6), (12.8, 0, 63), (12.7, 0, 76)), 6)],
    lamps, [getaway, car("Parked Car 1", [-20, 0, ROAD_Z - 3], -90, "Car_White"), car("Parked Car 2", [30, 0, ROAD_Z + 3], 90, "Car_Red")],
    setting=JEWELLER)
