import math

from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 21, dusk on Hotel Row: after a meeting with his boss a gangster is driven back to
# the Grand Hotel. The black saloon comes round from behind the north row into the street,
# halts in front of the tobacconist's, lets him out and drives on west; he strolls along the
# pavement to the hotel's revolving door, where he is gone (the fail cube).
#
# Hotel Row runs along X at z 62 from x -150 to 50: road z 56..68, pavements 52..56 and 68..72,
# the north row's fronts at z 74. The player's rooftop stands south of it at the origin.
STREET = "Hotel Row"
FRONT = 74  # the north row's fronts

def north(kind, name, x, depth, walls):
    return (kind, name, x, FRONT + depth / 2, 0, walls)

HOTEL_X = -18
HOTEL_ROW = Setting(
    streets=[(STREET, 0, 62, 0), (STREET + " West", -100, 62, 0)],
    blocks=[north("building_tall", "Block North 1", -56, 14.56, ["Hotel_Limestone", "Roof", "Wood", "Window"]),
            north("building_medium", "Block North 2", -38.5, 12.48, ["Brick_Dark", "Roof", "Wood", "Window"]),
            north("building_wide", "Grand Hotel", HOTEL_X, 12.48, ["Hotel_Limestone", "Roof", "Brass", "Window"]),
            north("building_small", "Tobacconist", 0.5, 10.4, ["Plaster_Cream", "Roof", "Wood", "Shop_Window"]),
            north("building_medium", "Block North 5", 13.5, 12.48, ["Brick", "Roof", "Wood", "Window"]),
            # The east corner: it hides the side road the saloon comes down.
            north("building_wide", "Block North 6", 35, 12.48, ["Hotel_Limestone", "Roof", "Wood", "Window"])] +
           [(kind, "Block South %d" % (i + 1), x, z, 0, walls) for i, (kind, x, z, walls) in enumerate(
               [("building_wide", -26, 0, ["Brick_Dark", "Roof", "Wood", "Window"]),
                ("building_medium", 24, -2, ["Plaster_Cream", "Roof", "Wood", "Window"]),
                ("building_tall", -48, 30, ["Hotel_Limestone", "Roof", "Wood", "Window"]),
                ("building_small", 40, 34, ["Brick", "Roof", "Wood", "Window"]),
                ("building_medium", 2, -24, ["Brick_Dark", "Roof", "Wood", "Window"])])],
    look={"name": "Dusk Look", "components": [{"type": "SceneRenderSettings", "fields": {
        "skybox": "Hotel_Sky_Dusk", "ambientLight": [0.3, 0.26, 0.32, 1], "ambientIntensity": 1}}]})

def cube(name, pos, scale, material, rot=(0, 0, 0), mesh="Cube"):
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]}

# The hotel's entrance: a red carpet from the kerb, a canopy on brass poles, a revolving door and
# the lit name board above.
entrance = {"name": "Hotel Entrance", "position": [HOTEL_X, 0, 0], "children": [
    cube("Red Carpet", (0, 0.21, 71.5), (2.4, 0.01, 5), "Hotel_Carpet"),
    cube("Canopy", (0, 3.7, 72.2), (4.2, 0.16, 3.6), "Hotel_Carpet"),
    cube("Canopy Pole East", (1.9, 1.95, 70.6), (0.08, 3.5, 0.08), "Brass", mesh="Cylinder"),
    cube("Canopy Pole West", (-1.9, 1.95, 70.6), (0.08, 3.5, 0.08), "Brass", mesh="Cylinder"),
    cube("Revolving Door", (0, 1.4, 74), (2.4, 1.2, 2.4), "Glass", mesh="Cylinder"),
    cube("Name Board", (0, 5.2, 73.9), (9, 1, 0.2), "Marquee")]}

lamps = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, 70.6], 180) for i, x in enumerate((-44, -28, 10, 26))]

# ---- The drop-off ----

# The saloon drives in the north lane westward: from its start on the road behind the north row
# (hidden by the east corner), round past the street's east end into it, to the halt in front of
# the tobacconist's, on west off the street's far end, back east behind the north row and round
# again, past the hotel without stopping.
LANE = 3.8
STOP_X = 3.5  # where it halts, about: its rear door
DRIVE = Traffic("Drop-off Loop", HOTEL_ROW, STREET, 135, [], lane=LANE, westward=True)
CAR_START = 0.84  # share of the loop: on the road behind the north row, hidden by its east corner
DOOR = [STOP_X, 0, 67.4]  # where the gangster steps out, beside the rear door
CAR = "Cars/Drop-off Car"

def drop_off_car():
    """The saloon, hidden until it is called: its driver (the path the script switches) carries
    the car's AiCarNew and its handbrake, so switching him off halts it."""
    n = len(DRIVE.points)
    i = int(round(CAR_START * n)) % n
    (x, z), (nx, nz) = DRIVE.points[i], DRIVE.points[(i + 1) % n]
    yaw = tidy(math.degrees(math.atan2(nx - x, nz - z)))
    wheels = [CAR + "/Wheel %s:WheelCollider" % w for w in ("FL", "FR", "RL", "RR")]
    return inst("prefabs/city/traffic_car", "Drop-off Car", [tidy(x), ROAD, tidy(z)], yaw, active=False,
                components=[{"type": "AiCarNew", "enabled": False}],
                edits={"Body": {"components": [{"type": "MeshRenderer", "fields": {
                    "materials": ["Car_Black", "Glass", "Chrome", "Headlight"]}}]}},
                children=[{"name": "Driver", "active": False, "components": [
                    {"type": "AiCarNew", "fields": {
                        "pathGroup": TRAFFIC + "/" + DRIVE.name, "currentPathObj": (i + 1) % n,
                        "wheelFL": wheels[0], "wheelFR": wheels[1], "wheelRL": wheels[2], "wheelRR": wheels[3],
                        "maxSteer": 30, "distFromPath": 8, "maxTorque": 300, "topSpeed": 30}},
                    {"type": "CarHandbrake", "fields": {"wheels": wheels, "brakeTorque": 1500}}]}])

# ---- The people ----

GANGSTER = clothes("Hotel_Suit_Pinstripe", "Pants_Dark", hair="Hair", gear=[("briefcase", "Leather_Black")])
gangster = person("target", "Gangster", DOOR, 0, GANGSTER)
gangster["active"] = False  # in the car until it halts
gangster["edits"]["Body"] = {"components": [{"type": "LevelFailOnCubeTouch"}]}
characters = [
    gangster,
    person("innocent", "Doorman", [HOTEL_X + 2.6, KERB, 72.6], 200, clothes("Hotel_Livery_Red", "Pants_Dark", hair="Hair_Grey",
                                                                          gear=[("cap", "Hotel_Livery_Red")])),
    person("innocent", "Hotel Guest", [-6, KERB, 70.2], 160, clothes("Shirt_Purple", "Pants", hair="Hair_Blonde",
                                                                     gear=[("handbag", "Leather_Brown")]), {"cell_talk": True}),
    person("innocent", "Window Washer", [13, KERB, 72.9], 0, clothes("Shirt_Orange", "Pants_Khaki"), {"Rub": True}),
    person("innocent", "Bus Passenger", [-12, KERB, 54.2], 0, clothes("Shirt_Green", "Pants_Dark", "Skin_Dark"), {"waitshift": True}),
]
WALK_SPEED = 1.25
# He crosses to the pavement and strolls west to the hotel's carpet and up it to the door.
walk = path("Gangster Walk", "Characters/Gangster", pts(
    DOOR, (STOP_X - 0.6, KERB, 69.4), (0, KERB, 70.2), (-8, KERB, 70.9), (HOTEL_X + 3, KERB, 70.9),
    (HOTEL_X + 0.4, KERB, 71.2), (HOTEL_X, KERB, 72.6)), WALK_SPEED)
paths = [
    walk,
    path("Doorman Run", "Characters/Doorman", pts((HOTEL_X + 2.6, KERB, 72.6), (HOTEL_X + 6, KERB, 70.6), (-2, KERB, 70.6),
                                                   (22, KERB, 70.2), (48, KERB, 70.2)), 5),
    path("Hotel Guest Run", "Characters/Hotel Guest", pts((-6, KERB, 70.2), (-10, KERB, 69.6), (-30, KERB, 69.6),
                                                          (-60, KERB, 70)), 4.5),
    path("Bus Passenger Run", "Characters/Bus Passenger", pts((-12, KERB, 54.2), (-8, KERB, 53.6), (14, KERB, 53.6),
                                                               (40, KERB, 53.8)), 5.5),
]

# The hotel's door: reaching it, the gangster is gone.
door_cube = fail_cube([HOTEL_X, 1, 73], [2, 2, 0.6])

# Seconds: the saloon is called 2 s in and halts on its brakes some 17 s later beside the
# tobacconist's, its rear door where the gangster steps out.
TIME_TO_ENABLE_CAR = 2
TIME_TO_ENABLE_TARGET = 16.4
script = {"name": "Level Scripts", "components": [
    {"type": "Level22Work", "fields": {
        "RealTarget": "Characters/Gangster", "TargetCar": CAR, "PathForCarTarget": CAR + "/Driver",
        "PathForRealTarget": "Paths Run/Gangster Walk",
        "TimeToEnableCar": TIME_TO_ENABLE_CAR, "TimeToEnableTarget": TIME_TO_ENABLE_TARGET}},
    {"type": "SceneTally", "fields": {"TotalEnemies": 1}}]}

sun = {"name": "Low Sun", "rotation": [14, -60, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.7, 0.55, 1], "intensity": 0.4}}]}

parked = [car("Parked Car 1", [-30, 0, 58.6], 90, "Car_White"), car("Parked Car 2", [20, 0, 58.6], 90, "Car_Red"),
          car("Parked Car 3", [-52, 0, 58.6], 90, "Car_Blue")]

# Everyone but the gangster, who steps out beside the halted saloon, stands clear of its lane.
DRIVE.check_clear_of(characters[1:], paths[1:], clearance=3)
# The loop's waypoints (it carries no traffic of its own: the saloon's driver drives it).
waypoints = {"name": TRAFFIC, "children": DRIVE.objects()}
level(22, characters, paths, [entrance, door_cube] + lamps, [drop_off_car()] + parked, extra_root=[waypoints, script, sun],
      setting=HOTEL_ROW)
