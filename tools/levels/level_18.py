from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 17, a hot midday on Fountain Square's market: Agent Kazim, in a grey suit with his
# briefcase, haggles at the fruit stall on the square's west side. The assassin in the black
# leather jacket, a pistol in his hand, has recognised him: he crosses the square from the east
# corner, past the fountain, and comes up behind him. Thirty seconds in he shoots Kazim, the market
# scatters and the assassin is lost. Shot first, he falls and Kazim and the market run for it.
#
# The square (x -30..30, z 50..100) lies north of Bazaar Road (along X at z 38); the player's
# rooftop stands south of the road at the origin.

ROAD_Z = 38
SQUARE = (0, 75)  # its centre
TIME = 30  # seconds to the assassin's shot

def plaster(*walls):
    return (walls[0], "Roof", "Wood", "Window")

BAZAAR = Setting(
    streets=street_along_x("Bazaar Road", ROAD_Z),
    blocks=[(kind, "Market Row %d" % (i + 1), x, 110, 0, plaster(walls)) for i, (kind, x, walls) in enumerate(
                [("building_medium", -38, "Bazaar_Plaster_Ochre"), ("building_small", -22, "Bazaar_Plaster_Terracotta"),
                 ("building_wide", -3, "Sandstone"), ("building_small", 16, "Bazaar_Plaster_Ochre"),
                 ("building_medium", 30, "Bazaar_Plaster_Terracotta"), ("building_tall", 50, "Sandstone")])] +
           [(kind, "West Row %d" % (i + 1), -40, z, 90, plaster(walls)) for i, (kind, z, walls) in enumerate(
                [("building_small", 60, "Sandstone"), ("building_medium", 76, "Bazaar_Plaster_Terracotta"),
                 ("building_small", 93, "Bazaar_Plaster_Ochre")])] +
           [(kind, "East Row %d" % (i + 1), 40, z, -90, plaster(walls)) for i, (kind, z, walls) in enumerate(
                [("building_medium", 58, "Bazaar_Plaster_Ochre"), ("building_small", 96, "Sandstone")])] +
           [("building_medium", "Road House West", -46, 16, 0, plaster("Bazaar_Plaster_Terracotta")),
            ("building_tall", "Road House East", 44, 12, 0, plaster("Sandstone")),
            ("building_tall", "Skyline 1", -62, 140, 0, None), ("building_tall", "Skyline 2", 14, 146, 0, None)],
    look=day_look("Bazaar_Sky_Warm", (0.42, 0.38, 0.32, 1)))

# ---- The market ----

def part(name, mesh, pos, scale, material, rot=None, solid=False):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]
    if solid:
        comps.append({"type": "BoxCollider"})
    o = {"name": name, "position": pos, "scale": scale, "components": comps}
    if rot:
        o["rotation"] = rot
    return o

def stall(name, x, z, yaw, awning, goods):
    """A market stall: a counter (solid) with its goods, four posts and a striped awning above,
    its front along local +Z."""
    kids = [part("Counter", "Cube", [0, 0.45, 0], [2.6, 0.9, 1.0], "Wood", solid=True)]
    kids += [part("Goods %d" % i, "Sphere", [-0.9 + 0.6 * i, 0.98, 0.1], [0.45, 0.2, 0.5], goods[i % len(goods)]) for i in range(4)]
    kids += [part("Post %d" % i, "Cylinder", [px, 1.2, pz], [0.07, 1.2, 0.07], "Wood") for i, (px, pz) in
             enumerate(((-1.3, 0.55), (1.3, 0.55), (-1.3, -1.9), (1.3, -1.9)))]
    kids += [part("Awning %d" % i, "Cube", [-1.05 + 0.7 * i, 2.45, -0.6], [0.7, 0.05, 3.0],
                  awning if i % 2 == 0 else "Canvas_White", [-8, 0, 0]) for i in range(4)]
    return {"name": name, "position": [x, KERB, z], "rotation": [0, yaw, 0], "children": kids}

square = [
    {"name": "Square Paving", "position": [0, 0.1, 74], "scale": [60, 0.2, 52], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Bazaar_Stone"]}}, {"type": "BoxCollider"}]},
    inst("prefabs/city/fountain", "Fountain", [SQUARE[0], KERB, SQUARE[1]]),
    stall("Fruit Stall", -16, 66, 90, "Bazaar_Awning_Saffron", ["Grocer_Fruit_Orange", "Bazaar_Spice_Red"]),
    stall("Spice Stall", -16, 80, 90, "Bazaar_Awning_Teal", ["Bazaar_Spice_Red", "Bazaar_Awning_Saffron"]),
    stall("Cloth Stall", 16, 88, -90, "Bazaar_Awning_Saffron", ["Poster_Blue", "Canvas_White"]),
    inst("prefabs/city/bench", "Bench West", [-5, KERB, 63], 180),
    inst("prefabs/city/bench", "Bench East", [9, KERB, 62], 180),
    inst("prefabs/city/planter", "Planter West", [-24, KERB, 96], 0),
    inst("prefabs/city/planter", "Planter East", [24, KERB, 58], 0),
    inst("prefabs/city/tree", "Tree North West", [-26, KERB, 54], 0),
    inst("prefabs/city/tree", "Tree North East", [27, KERB, 96], 0),
    inst("prefabs/city/shop_front", "Tea House", [8, 0, 103.7], 180),
] + [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, ROAD_Z + 7.4], 180)
     for i, x in enumerate((-40, -14, 14, 40))]

# ---- The people ----

KAZIM = [-14.2, KERB, 66]   # at the fruit stall's counter, facing it (west)
VENDOR = [-16.9, KERB, 66.3]  # behind it
ASSASSIN = [22, KERB, 86]

# He crosses from the east corner past the fountain's south side and comes up behind Kazim, the
# last steps along the stalls; he is there a moment before he shoots.
WALK = 1.4
approach = pts(ASSASSIN, (15, KERB, 80), (7, KERB, 69.5), (-2, KERB, 67.5), (-8, KERB, 66.6), (-10.6, KERB, 66.2))

characters = [
    person("target", "Assassin", ASSASSIN, 235,
           clothes("Leather_Black", "Pants_Dark", hair="Hair", gear=[("cap", "Cap_Red"), ("pistol", "Gun_Metal")]), {"Walk": True}),
    person("innocent", "Agent Kazim", KAZIM, -90, clothes("Suit_Grey", "Suit_Grey", gear=[("briefcase", "Leather_Brown")]), {"Talking": True}),
    person("innocent", "Fruit Vendor", VENDOR, 90, clothes("Shirt_Orange", "Pants_Khaki", "Skin_Dark", gear=[("sunhat", "Hat_Straw")]), {"Talking": True}),
    person("innocent", "Window Cleaner", [10, KERB, 102.6], 0, clothes("Shirt_Blue", "Pants_Dark", hair="Hair_Grey"), {"Rub": True}),
    person("innocent", "Tourist", [3.4, KERB, 80.4], 200, clothes("Shirt_Pink", "Pants_Khaki", hair="Hair_Blonde", gear=[("sunhat", "Hat_Straw")]), {"Talking": True}),
    person("innocent", "Tourist Friend", [4.2, KERB, 79.4], 20, clothes("Shirt_Green", "Pants", hair="Hair"), {"Talking": True}),
]
paths = [
    # Kazim first: the finisher sends him running from the shot that saved him.
    path("Kazim Run", "Characters/Agent Kazim", pts(KAZIM, (-12, KERB, 60), (-18, KERB, 53), (-26, KERB, 47), (-70, KERB, 46)), 5.5),
    path("Vendor Run", "Characters/Fruit Vendor", pts(VENDOR, (-19.5, KERB, 72), (-24, KERB, 86), (-30, KERB, 101), (-31, KERB, 118)), 5),
    path("Tourist Run", "Characters/Tourist", pts((3.4, KERB, 80.4), (10, KERB, 84), (22, KERB, 76), (27, KERB, 62), (32, KERB, 47),
                                                  (70, KERB, 46.5)), 5.5),
    path("Tourist Friend Run", "Characters/Tourist Friend", pts((4.2, KERB, 79.4), (11, KERB, 82.6), (22.6, KERB, 74.6), (26, KERB, 60),
                                                                (31, KERB, 46), (72, KERB, 46)), 5.2),
]

walk = {"name": "Assassin Approach", "components": [
    {"type": "SplinePath", "fields": {"points": approach}},
    {"type": "SplineFollower", "fields": {"target": "Characters/Assassin", "speed": WALK}}]}

level(18, characters, paths, square + [walk],
      [car("Parked Car 1", [-22, 0, ROAD_Z + 3.6], -90, "Car_White"), car("Parked Car 2", [31, 0, ROAD_Z - 3.6], 90, "Car_Blue")],
      setting=BAZAAR,
      traffic=[Traffic("Bazaar Road Loop", BAZAAR, "Bazaar Road", -20, [("Traffic Car", "Car_Red", 0.3)], )],
      components=[{"type": "Level18Script", "fields": {
          "RealTarget": "Characters/Assassin", "BriefCaseMan": "Characters/Agent Kazim", "Time": TIME}}])
