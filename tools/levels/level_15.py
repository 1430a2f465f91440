from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 14, a clear night on the Boulevard: two carriageways with planted islands between
# them, and on the far side the street cafe where a man in a dark blue cap meets an informant in
# a straw hat across a table. The starter rifle with its stock muzzle does not reach the far
# pavement: the range cube in front of the terrace stops its shots (and the lost-target text asks
# for a muzzle upgrade) until a better muzzle takes it away. The exchange is over MEETING_TIME
# seconds in; noticed, he leaves up the alley beside the cafe and the others scatter.
MEETING_TIME = 40

NEAR_Z, FAR_Z = 50, 70  # the two carriageways; their kerbs meet in the island at z 60
FRONT = FAR_Z + 10  # the north row's fronts
def north(kind, name, x, depth, walls):
    return (kind, name, x, FRONT + depth / 2, 180, walls)

def lit(wall, roof="Slate"):
    return [wall, roof, "Wood", "Window_Warm_Lit"]

BOULEVARD = Setting(
    roof=(-10, 0, -8, 24.6),
    streets=street_along_x("Boulevard North", FAR_Z) + street_along_x("Boulevard South", NEAR_Z),
    blocks=[north("building_medium", "Cafe House", -10, 12.48, lit("Plaster_Cream")),
            north("building_tall", "Grand Hotel", -23.52, 14.56, lit("Sandstone", "Roof")),
            north("building_small", "Bookshop", -36, 10.4, lit("Plaster_Blue")),
            north("building_wide", "Embassy", -53.68, 12.48, ["Concrete", "Slate", "Wood", "Window"]),
            north("building_wide", "Arcade", 13.72, 12.48, lit("Brick_Dark")),
            north("building_medium", "Apartments", 32.44, 12.48, lit("Brick")),
            ("building_small", "Florist", -46, 34, 0, lit("Plaster_Cream", "Roof")),
            ("building_medium", "Boulevard Flats", 26, 33, 0, lit("Brick_Soot")),
            ("building_wide", "Garage Block", 20, -10, 0, None),
            ("building_small", "Back Houses", -36, -8, 0, ["Brick", "Roof", "Wood", "Window"])],
    places=[("cafe", "Street Cafe", -10, FRONT, 180, KERB), ("alley", "Cafe Alley", -1.26, FRONT, 180, 0)] +
           [("planter", "Island Planter %d" % (i + 1), x, 60, 0, KERB) for i, x in enumerate((-46, -30, 8, 24, 40))],
    look=night_look(False, colour="#0e1320ff", ambient=(0.08, 0.09, 0.13, 1)))

# The far pavement's lamps light the terrace from the road side, the side the scope sees; the
# island's lamps light the carriageways.
lamps = [inst("prefabs/city/street_light", "Terrace Lamp %d" % (i + 1), [x, KERB, FAR_Z + 6.2], 180) for i, x in enumerate((-13, -5))]
lamps += [inst("prefabs/city/street_light", "Island Lamp %d" % (i + 1), [x, KERB, 60], 0) for i, x in enumerate((-38, 16))]

agent = person("target", "Blue Hat Agent", [-8, KERB, 78], -90,
               clothes("Shirt_White", "Pants_Dark", gear=[("cap", "Cafe_Hat_Navy"), ("briefcase", "Leather_Black")]), {"Talking": True})
characters = [
    agent,
    person("innocent", "Informant", [-9.6, KERB, 78], 90, clothes("Suit_Grey", "Pants_Dark", hair="Hair_Grey", gear=[("sunhat", "Hat_Straw")]),
           {"Talking": True}),
    person("innocent", "Waiter", [-14, KERB, 78.8], 160, clothes("Shirt_Black", "Pants_Dark")),
    person("innocent", "Cafe Guest", [-12.6, KERB, 78.1], 200, clothes("Shirt_Purple", "Pants", hair="Hair_Blonde",
                                                                       gear=[("handbag", "Leather_Brown")]), {"cell_talk": True}),
    person("innocent", "Night Stroller", [-4.5, KERB, 77.2], 150, clothes("Jacket_Brown", "Pants_Khaki", "Skin_Dark"), {"waitshift": True}),
]
paths = [
    # Past the terrace's end and up the alley, clear of its dumpster and crates.
    path("Agent Escape", "Characters/Blue Hat Agent", pts((-8, KERB, 78), (-6, KERB, 78.6), (-1.3, KERB, 78.8), (-1.3, 0, 84),
                                                          (-1.3, 0, 96)), 6),
    path("Informant Run", "Characters/Informant", pts((-9.6, KERB, 78), (-11, KERB, 77.6), (-30, KERB, 77.6), (-70, KERB, 77.8)), 5.5),
    path("Waiter Run", "Characters/Waiter", pts((-14, KERB, 78.8), (-20, KERB, 78.6), (-60, KERB, 78.6)), 5),
    path("Cafe Guest Run", "Characters/Cafe Guest", pts((-12.6, KERB, 78.1), (-10.5, KERB, 77.6), (4, KERB, 77.5), (40, KERB, 77.5),
                                                        (70, KERB, 77.5)), 5),
    path("Night Stroller Run", "Characters/Night Stroller", pts((-4.5, KERB, 77.2), (2, KERB, 77.6), (30, KERB, 78), (70, KERB, 78)), 5.5),
]
cars = [car("Parked Car 1", [-30, 0, FAR_Z + 3], 90, "Car_Black"), car("Parked Car 2", [16, 0, FAR_Z + 3], 90, "Car_White"),
        car("Parked Car 3", [-20, 0, NEAR_Z - 3], -90, "Car_Blue"), car("Parked Car 4", [30, 0, NEAR_Z + 3], 90, "Car_Red")]

# The stock rifle's reach ends at the far kerb: this invisible slab along it stops its shots at
# the terrace until the muzzle's second level takes it away.
range_cube = {"name": "Range Cube", "position": [-12, 4.5, FAR_Z + 6.2], "components": [
    {"type": "BoxCollider", "fields": {"size": [60, 9, 1]}}]}
scripts = {"name": "Level Scripts", "components": [
    {"type": "OnStartLevel15", "fields": {"RangeCubeLevel15": "Range Cube"}},
    {"type": "Level2FailDueToLostTarget", "fields": {"FailureTime": MEETING_TIME, "Target": "Characters/Blue Hat Agent"}}]}

level(15, characters, paths, lamps, cars, extra_root=[range_cube, scripts], setting=BOULEVARD,
      # Along the far carriageway and back behind the north row.
      traffic=[Traffic("Boulevard Loop", BOULEVARD, "Boulevard North", 120, [("Traffic Car", "Car_Blue", 0.09)], lane=-2.5)])
