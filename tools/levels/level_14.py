from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 13, a foggy night on Bank Row: an IT guy in a grey hoodie stands at the cash
# machine in the front of the City Bank, his laptop open on its ledge, and hacks it. Unless he is
# shot within HACK_TIME seconds the machine is emptied ("ATM System is hacked."). Noticed, he shuts
# the laptop and runs for the alley beside the bank; a man waiting at the night bus stop and a couple
# chatting at the bank's west end flee as well.
HACK_TIME = 45

ROAD_Z = 56
FRONT = ROAD_Z + 10  # the north row's fronts, at the back of the north pavement
def north(kind, name, x, depth, walls):
    return (kind, name, x, FRONT + depth / 2, 180, walls)

def lit(wall):
    return [wall, "Roof", "Wood", "Window_Warm_Lit"]

BANK_ROW = Setting(
    roof=(8, 0, 4, 21),
    streets=street_along_x("Bank Row", ROAD_Z),
    blocks=[north("building_wide", "City Bank", -4, 12.48, ["Sandstone", "Slate", "Brass", "Window"]),
            north("building_medium", "Pharmacy", 19.72, 12.48, lit("Plaster_Cream")),
            north("building_tall", "Night Hotel", 33.48, 14.56, lit("Brick_Dark")),
            north("building_small", "Kebab House", -21.68, 10.4, lit("Brick")),
            north("building_tall", "Insurance Offices", -34.16, 14.56, ["Concrete", "Roof", "Wood", "Window"]),
            north("building_medium", "Tenement", -47.68, 12.48, lit("Brick_Soot")),
            ("building_medium", "South Flats", -22, 30, 0, lit("Brick_Soot")),
            ("building_small", "Laundrette", 32, 32, 0, lit("Plaster_Blue")),
            ("building_wide", "Parking Block", -30, 2, 0, None),
            ("building_small", "Back Houses", 30, -10, 0, ["Brick", "Roof", "Wood", "Window"])],
    places=[("alley", "Bank Alley", 10.98, FRONT, 180, 0),
            ("atm", "ATM", 0, FRONT - 0.36, 180, KERB),
            ("avenue_bus_shelter", "Night Bus Stop", -8, ROAD_Z - 8.6, 180, KERB)],
    look=night_look(True, density=0.012, colour="#121722ff", ambient=(0.07, 0.08, 0.11, 1)))

# The laptop lies open on the cash machine's ledge, between his hands.
laptop = {"name": "Laptop", "position": [0, KERB + 1.12, FRONT - 0.8], "rotation": [0, 180, 0], "children": [
    {"name": "Base", "scale": [0.34, 0.03, 0.24],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]},
    {"name": "Lid", "position": [0, 0.11, 0.12], "rotation": [-75, 0, 0], "scale": [0.34, 0.24, 0.02],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]},
    {"name": "Screen Glow", "position": [0, 0.11, 0.11], "rotation": [-75, 0, 0], "scale": [0.3, 0.2, 0.005],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["ATM_Screen"]}}]}]}

# Lamps along both pavements; the bank's own lamp lights the IT guy from the street, the side the
# scope sees. (A view lights eight lamps at most.)
lamps = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, z], yaw) for i, (x, z, yaw) in
         enumerate(((-26, ROAD_Z + 6.6, 180), (24, ROAD_Z + 6.6, 180), (-16, ROAD_Z - 9.4, 0), (14, ROAD_Z - 9.4, 0)))]
lamps.append(inst("prefabs/city/street_light", "ATM Lamp", [-2.6, KERB, FRONT - 4.6], 90))

it_guy = person("target", "IT Guy", [0, KERB, FRONT - 1.2], 0, clothes("Shirt_Grey", "Pants_Dark", hair="Hair"), {"Talking": True})
characters = [
    it_guy,
    person("innocent", "Night Walker", [-7, KERB, ROAD_Z - 7.6], 20, clothes("Shirt_Red", "Pants_Dark"), {"waitshift": True}),
    person("innocent", "Couple Man", [-13.2, KERB, FRONT - 2.4], 100, clothes("Shirt_White", "Pants_Khaki"), {"Talking": True}),
    person("innocent", "Couple Woman", [-12.2, KERB, FRONT - 2.6], -80, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde",
                                                                               gear=[("handbag", "Leather_Brown")]), {"Talking": True}),
]
paths = [
    # Along the bank's front and up the alley beside it, past its dumpster.
    path("IT Guy Escape", "Characters/IT Guy", pts((0, KERB, FRONT - 1.2), (6, KERB, FRONT - 2.4), (10.2, KERB, FRONT - 1.4),
                                                   (10.8, 0, FRONT + 4), (10.8, 0, FRONT + 16)), 6),
    path("Night Walker Run", "Characters/Night Walker", pts((-7, KERB, ROAD_Z - 7.6), (-2, KERB, ROAD_Z - 7.4), (20, KERB, ROAD_Z - 7.4),
                                                            (70, KERB, ROAD_Z - 7.6)), 5.5),
    path("Couple Man Run", "Characters/Couple Man", pts((-13.2, KERB, FRONT - 2.4), (-20, KERB, FRONT - 1.8), (-40, KERB, FRONT - 1.8),
                                                        (-66, KERB, FRONT - 1.8)), 5.5),
    path("Couple Woman Run", "Characters/Couple Woman", pts((-12.2, KERB, FRONT - 2.6), (-18, KERB, FRONT - 1.0), (-38, KERB, FRONT - 1.0),
                                                            (-62, KERB, FRONT - 1.0)), 5),
]
cars = [car("Parked Car 1", [-30, 0, ROAD_Z + 3], 90, "Car_Black"), car("Parked Car 2", [22, 0, ROAD_Z + 3], 90, "Car_White"),
        car("Parked Car 3", [-20, 0, ROAD_Z - 3], -90, "Car_Blue"), car("Parked Car 4", [38, 0, ROAD_Z - 3], -90)]
# The hack: the machine is emptied HACK_TIME seconds in unless he was shot.
scripts = {"name": "Level Scripts", "components": [{"type": "Working_14Lvl", "fields": {"leveltime": HACK_TIME}}]}

level(14, characters, paths, [laptop] + lamps, cars, extra_root=[scripts], setting=BANK_ROW,
      # Back behind the north row, past the alley's end.
      traffic=[Traffic("Bank Row Loop", BANK_ROW, "Bank Row", 120, [("Traffic Car", "Car_Red", 0.09)])])
