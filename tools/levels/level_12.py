from levels.out import write
from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 11, late afternoon on Dealer Row: Steve walks out of the car dealer's showroom
# with the keys of the yellow sports coupe parked at the kerb, opens its door, gets in and drives
# off up the street. The rest of the lot goes about its business.
#
# Dealer Row runs north (along +Z) at x 16: road x 10..22, sidewalks x 6..10 and 22..26; the lot
# and its showroom stand east of it, the player's rooftop south-west of it all.

def building(kind, name, pos, yaw, walls):
    return inst("prefabs/city/" + kind, name, pos, yaw, edits={"Model": {"components": [
        {"type": "MeshRenderer", "fields": {"materials": [walls, "Roof", "Wood", "Window"]}}]}})

def tree(name, x, z):
    return {"name": name, "position": [x, KERB, z], "children": [
        {"name": "Trunk", "position": [0, 1.6, 0], "scale": [0.3, 1.6, 0.3],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Wood"]}}]},
        {"name": "Canopy", "position": [0, 4.2, 0], "scale": [3.2, 2.8, 3.2],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "materials": ["Dealer_Leaves"]}}]}]}

def dealer_row():
    objs = [inst("prefabs/city/ground", "Ground", [0, -0.1, 60]),
            inst("prefabs/city/rooftop", "Player Rooftop", [0, 0, 0]),
            inst("prefabs/city/street", "Dealer Row South", [16, 0, 50], 90),
            inst("prefabs/city/street", "Dealer Row North", [16, 0, 150], 90),
            inst("prefabs/city/dealer_row_lot", "Dealer Lot", [43, 0, 78])]
    west = [("building_small", 22, "Dealer_Stucco_Sand"), ("building_medium", 40, "Brick"),
            ("building_wide", 65, "Concrete"), ("building_tall", 92, "Dealer_Stucco_Sand"),
            ("building_medium", 114, "Brick"), ("building_tall", 134, "Concrete"),
            ("building_wide", 160, "Dealer_Stucco_Sand")]
    for i, (kind, z, walls) in enumerate(west):
        objs.append(building(kind, "Block West %d" % (i + 1), [-3, 0, z], 90, walls))
    east = [("building_small", [48, 0, 28], "Brick"), ("building_medium", [70, 0, 42], "Concrete"),
            ("building_tall", [72, 0, 68], "Dealer_Stucco_Sand"), ("building_wide", [70, 0, 100], "Brick"),
            ("building_medium", [34, 0, 122], "Dealer_Stucco_Sand"), ("building_tall", [34, 0, 142], "Brick"),
            ("building_wide", [38, 0, 170], "Concrete")]
    for i, (kind, pos, walls) in enumerate(east):
        objs.append(building(kind, "Block East %d" % (i + 1), pos, -90, walls))
    objs += [tree("Tree %d" % (i + 1), 8, z) for i, z in enumerate((30, 50, 72, 96, 118, 140))]
    objs += [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [23, KERB, z], -90)
             for i, z in enumerate((34, 58, 104, 128))]
    # The bus stop across from the lot's south end.
    objs.append({"name": "Bus Stop", "position": [24.9, KERB, 44], "children": [
        {"name": "Shelter Roof", "position": [0, 2.5, 0], "scale": [1.6, 0.1, 3.6],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Chrome"]}}]},
        {"name": "Shelter Back", "position": [0.7, 1.3, 0], "scale": [0.05, 2.2, 3.4],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Glass"]}}]},
        {"name": "Bench", "position": [0.35, 0.45, 0], "scale": [0.5, 0.08, 2.6],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Wood"]}}]}]})
    return objs

# The coupe parks at the east kerb facing north; its driver's door is on the street side.
COUPE = [20.6, 0, 66]
SEAT = [-0.4, -0.3, -0.2]  # Steve's root in the driver's seat, from the coupe's
DOOR = [19.0, 0, 65.3]     # where he stands to open the door
# He walks out of the showroom, across the lot, round the coupe's bonnet to its door.
steve_walk = pts((45.6, KERB, 88), (38, KERB, 81), (30, KERB, 73), (26.5, KERB, 70.5), (23.8, KERB, 69.6),
                 (22.1, 0, 69.3), (19.5, 0, 69.1), (18.5, 0, 67.8), DOOR)
WALK_SPEED = 1.35
# Once the door has shut the coupe pulls out into the lane, gathering speed, and drives on up
# Dealer Row; Steve rides in the seat.
PULL_OUT = [19.2, 0, 76]
PULL_OUT_TIME = 2.24  # from rest to the drive's speed over the 10 m
DRIVE_SPEED = 9
drive = pts(PULL_OUT, (19, 0, 100), (19, 0, 185))

def seat(p):
    return [round(p[0] + SEAT[0], 3), round(p[1] + SEAT[1], 3), round(p[2] + SEAT[2], 3)]

into_seat = pts(DOOR, (19.7, -0.15, 65.55), seat(COUPE))
# Seconds from the start to the door opening: his walk takes about 27.7 s.
STEVE_AT_DOOR = 27.8
DRIVE_OFF = 5.0  # after the door opens: it is shutting (from 4.5 s on, for 0.9 s)

keys = [{"name": "Car Keys", "position": [0.38, 0.8, 0.1], "children": [
    {"name": "Key Fob", "scale": [0.075, 0.12, 0.04],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Dealer_Coupe_Yellow"]}}]},
    {"name": "Key Blade", "position": [0, -0.085, 0], "scale": [0.015, 0.07, 0.01],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Chrome"]}}]},
    {"name": "Key Ring", "position": [0, 0.07, 0], "scale": [0.045, 0.01, 0.045],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Chrome"]}}]}]}]
# Switched on with the door: he slides into the seat. Once the door has shut the front wheels turn
# out, the coupe pulls out with him gathering speed, straightens up and drives on.
def tween(kind, target, start, end, duration, delay=0, ease="Linear", then=()):
    fields = {"target": target, "from": start, "to": end, "duration": duration, "delay": delay, "ease": ease}
    if kind == "TweenPosition":
        fields["worldSpace"] = True
    if then:
        fields["onFinished"] = list(then)
    return {"type": kind, "fields": fields}
def switch_on(path):
    return {"target": path, "method": "SetActive", "arg": True}
AXLE = "Cars/Sports Car/Front Axle"
getaway = {"name": "Getaway", "active": False, "components": [
    {"type": "SplineFollower", "fields": {"path": "Cars/Coupe Seat Path:SplinePath", "target": "Characters/Steve",
                                          "speed": 0.6, "deactivateWhenStopped": True}},
    tween("TweenRotation", AXLE, [0, 0, 0], [0, -16, 0], 0.35, DRIVE_OFF, then=[switch_on("Characters/Steve/Getaway/Pull Out")])],
    "children": [{"name": "Pull Out", "active": False, "components": [
        tween("TweenPosition", "Cars/Sports Car", COUPE, PULL_OUT, PULL_OUT_TIME, ease="InQuad",
              then=[switch_on("Cars/Coupe Drive")]),
        tween("TweenPosition", "Characters/Steve", seat(COUPE), seat(PULL_OUT), PULL_OUT_TIME, ease="InQuad"),
        tween("TweenRotation", AXLE, [0, -16, 0], [0, 0, 0], 0.6, 1.3)]}]}

bucket = [{"name": "Bucket", "position": [0.5, 0.2, 0.2], "scale": [0.3, 0.18, 0.3],
           "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Shirt_Blue"]}}]}]

steve = person("target", "Steve", [45.6, KERB, 88], 225, clothes("Dealer_Jacket_Burgundy", "Pants_Dark", hair="Hair"),
               {"Walk": True}, children=keys + [getaway])
characters = [
    steve,
    person("innocent", "Salesman", [34.2, KERB, 94.6], 60, clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"), {"Talking": True}),
    person("innocent", "Customer", [35.4, KERB, 95.4], 240, clothes("Shirt_Green", "Pants_Khaki", hair="Hair_Blonde"), {"Talking": True}),
    person("innocent", "Car Washer", [42, KERB, 64.6], 180, clothes("Shirt_Blue", "Pants_Dark", "Skin_Dark"), {"Rub": True},
           children=bucket),
    person("innocent", "Commuter", [23.4, KERB, 44.6], -90, clothes("Shirt_Red", "Pants", hair="Hair_Blonde"), {"waitshift": True}),
]
paths = [
    path("Steve Walk", "Characters/Steve", steve_walk, WALK_SPEED, active=True),
    path("Salesman Run", "Characters/Salesman", pts((34.2, KERB, 94.6), (38, KERB, 95.2), (43, KERB, 92), (45.5, KERB, 88.2), (48.5, KERB, 88),
                                                     (51.5, KERB, 89.5)), 5),
    path("Customer Run", "Characters/Customer", pts((35.4, KERB, 95.4), (30.5, KERB, 95.3), (26, KERB, 97), (24, KERB, 101), (24, KERB, 120),
                                                     (24, KERB, 150)), 5.5),
    path("Car Washer Run", "Characters/Car Washer", pts((42, KERB, 64.6), (50, KERB, 61), (58.5, KERB, 68), (58.5, KERB, 90),
                                                         (58.5, KERB, 99)), 5),
    path("Commuter Run", "Characters/Commuter", pts((23.4, KERB, 44.6), (23.8, KERB, 34), (24, KERB, 14), (30, KERB, 8)), 5.5),
]
# Steve's walk ends at the door: the path switches itself off there, so the seat path alone moves him.
paths[0]["components"][1]["fields"]["deactivateWhenStopped"] = True

coupe = inst("prefabs/city/coupe_swing_door", "Sports Car", COUPE, 0)
getaway_paths = [
    {"name": "Coupe Seat Path", "components": [{"type": "SplinePath", "fields": {"points": into_seat}}]},
    {"name": "Coupe Drive", "active": False, "children": [
        {"name": "Coupe Lane", "components": [
            {"type": "SplinePath", "fields": {"points": drive}},
            {"type": "SplineFollower", "fields": {"target": "Cars/Sports Car", "speed": DRIVE_SPEED}}]},
        {"name": "Seat Lane", "components": [
            {"type": "SplinePath", "fields": {"points": [seat(p) for p in drive]}},
            {"type": "SplineFollower", "fields": {"target": "Characters/Steve", "speed": DRIVE_SPEED}}]}]}]
cars = [coupe] + getaway_paths + [
    car("Parked Car 1", [11.4, 0, 58], 180), car("Parked Car 2", [11.4, 0, 88], 180, "Car_Blue"),
    car("Parked Car 3", [11.4, 0, 120], 180, "Car_White"), car("Parked Car 4", [20.6, 0, 52], 0, "Car_Black")]

evening = {"name": "Evening Look", "components": [{"type": "SceneRenderSettings", "fields": {
    "skybox": "Dealer_Sky_Golden", "ambientLight": [0.3, 0.25, 0.2, 1], "ambientIntensity": 1}}]}
low_sun = {"name": "Low Sun", "rotation": [16, 75, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.62, 0.32, 1], "intensity": 0.45}}]}
watch = {"name": "Getaway Watch", "components": [{"type": "Level12FailDueToLostTarget", "fields": {
    "Door": "Cars/Sports Car/Door Hinge", "CarPath": "Characters/Steve/Getaway", "Target": "Characters/Steve",
    "Level12Time": STEVE_AT_DOOR}}]}

write(OUT + "/level_12.json", {"name": "Level_12", "children": [
    marker("player_position", PLAYER, (0, 203, 0)),  # turned to face the lot
    {"name": "Characters", "children": characters},
    {"name": "Paths Run", "children": paths},
    {"name": "City", "children": dealer_row()},
    {"name": "Cars", "children": cars},
    evening, low_sun, watch]})
