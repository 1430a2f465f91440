import math

from levels.out import write
from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 24, a bright noon on Crown Boulevard: a blackmailer in a tan jacket waits outside
# the Grand Hotel for his limousine, on the telephone to the man he is bleeding, his bodyguard in
# black beside him. The doorman stands by the red carpet, a woman and a tourist pass by. When the
# first of the two falls the other freezes where he stands and the passers-by run; the player has
# a minute before the car takes them away (the mission clock).
#
# The boulevard runs at an angle to the view: u along it, v away from the player's rooftop; the
# road is v 49..61, the kerbs v 45..49 and 61..65, the hotel's forecourt v 65..70.
TURN = 30  # the view's yaw
_c, _s = math.cos(math.radians(TURN)), math.sin(math.radians(TURN))
STREET_V = 55

def at(u, v, y=0.0):
    return [tidy(u * _c + v * _s), y, tidy(-u * _s + v * _c)]

def yaw(local):
    return local + TURN

def local_pts(*p):
    return [at(*q) for q in p]

CROWN = Setting(roof=(0, 0, TURN, ROOF_HEIGHT))

def box(name, u, v, y, scale, material, mesh="Cube", solid=False):
    o = {"name": name, "position": at(u, v, y), "rotation": [0, yaw(0), 0], "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]}
    if solid:
        o["components"].append({"type": "BoxCollider"})
    return o

def building(kind, name, u, v, facing, walls):
    return inst("prefabs/city/" + kind, name, at(u, v), yaw(facing), edits={"Model": {"components": [
        {"type": "MeshRenderer", "fields": {"materials": [walls, "Roof", "Wood", "Window"]}}]}})

def crown_boulevard():
    objs = city(CROWN)
    objs += [inst("prefabs/city/street", name, at(u, STREET_V), yaw(0)) for name, u in
             (("Crown Boulevard", 0), ("Crown Boulevard East", 100), ("Crown Boulevard West", -100))]
    # The hotel: its front at v 70, the tower behind; its neighbours along the boulevard.
    objs += [building("building_wide", "Grand Hotel", 0, 76.24, 180, "Hotel_Stone"),
             building("building_tall", "Grand Hotel Tower", 0, 94, 180, "Hotel_Stone"),
             building("building_medium", "Hotel Neighbour West", -21, 76.24, 180, "Sandstone"),
             building("building_medium", "Hotel Neighbour East", 21, 76.24, 180, "Brick"),
             building("building_wide", "Boulevard Block West", -46, 76.24, 180, "Plaster_Cream"),
             building("building_tall", "Boulevard Block East", 42, 78, 180, "Concrete"),
             # Beside the player's rooftop.
             building("building_medium", "Near Block West", -17, 2, 0, "Sandstone"),
             building("building_wide", "Near Block East", 22, 0, 0, "Plaster_Cream"),
             building("building_small", "Near Block Behind", 0, -18, 0, "Brick")]
    objs += [box("Hotel Forecourt", 0, 67.5, 0.1, [24, 0.2, 5], "Hotel_Marble", solid=True),
             box("Red Carpet", 0, 66.5, 0.205, [1.8, 0.01, 7], "Hotel_Carpet_Red"),
             box("Canopy", 0, 66.2, 3.9, [6.4, 0.16, 7.6], "Hotel_Canopy_Green"),
             box("Canopy Post West", -3, 62.7, 2, [0.12, 1.9, 0.12], "Brass", "Cylinder"),
             box("Canopy Post East", 3, 62.7, 2, [0.12, 1.9, 0.12], "Brass", "Cylinder"),
             box("Hotel Doors", 0, 69.95, 1.7, [3.2, 3, 0.1], "Window_Warm_Lit"),
             box("Hotel Sign", 0, 69.8, 6.2, [9, 1.3, 0.2], "Sign_Gold")]
    objs += [inst("prefabs/city/planter", "Hotel Planter %d" % (i + 1), at(u, 68.6, 0.2), yaw(0))
             for i, u in enumerate((-9.5, 9.5))]
    objs += [inst("prefabs/city/tree", "Boulevard Tree %d" % (i + 1), at(u, 46.5, KERB)) for i, u in enumerate((-30, -12, 14, 32))]
    objs += [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), at(u, 47.2, KERB), yaw(0))
             for i, u in enumerate((-38, -20, 22, 40))]
    return objs

BLACKMAILER, BODYGUARD = "ManWithJacket", "BodyGuard"
people = [
    person("enemy", BLACKMAILER, at(1.2, 62.2, KERB), yaw(185),
           clothes("Hotel_Jacket_Tan", "Pants_Dark", hair="Hair_Grey", gear=[("briefcase", "Leather_Brown")]),
           {"cell_talk": True}),
    person("enemy", BODYGUARD, at(3.0, 61.7, KERB), yaw(170), clothes("Shirt_Black", "Pants_Dark", "Skin_Dark", "Skin_Dark")),
    person("innocent", "Doorman", at(-2.3, 64.8, KERB), yaw(180),
           clothes("Hotel_Uniform_Red", "Pants_Dark", gear=[("cap", "Hotel_Uniform_Red")])),
    person("innocent", "Woman With Handbag", at(8.5, 62.6, KERB), yaw(-100),
           clothes("Shirt_Pink", "Pants", hair="Hair_Blonde", gear=[("handbag", "Leather_Black")])),
    person("innocent", "Tourist", at(-8.5, 62.2, KERB), yaw(150), clothes("Shirt_Yellow", "Pants_Khaki", gear=[("sunhat", "Hat_Straw")]),
           {"cell_talk": True}),
]
paths = [
    path("Doorman Run", "Characters/Doorman", local_pts(
        (-2.3, 64.8, KERB), (-6, 66.3, KERB), (-13, 66, KERB), (-18, 63.5, KERB), (-30, 63, KERB), (-48, 63, KERB)), 5),
    path("Woman Run", "Characters/Woman With Handbag", local_pts(
        (8.5, 62.6, KERB), (13, 62.5, KERB), (24, 62.8, KERB), (44, 63, KERB)), 4.5),
    path("Tourist Run", "Characters/Tourist", local_pts(
        (-8.5, 62.2, KERB), (-11, 61.6, KERB), (-24, 61.8, KERB), (-46, 62, KERB)), 5.2),
]

limo = car("Limousine", at(-4.5, 58.2), yaw(90), "Car_Black")
limo["scale"] = [1, 1, 1.5]
cars = [limo, car("Parked Car 1", at(16, 58.2), yaw(90), "Car_White"), car("Parked Car 2", at(-24, 58.2), yaw(90), "Car_Blue"),
        car("Parked Car 3", at(-12, 51.8), yaw(-90), "Car_Red")]

scripts = {"name": "Level Scripts", "components": [
    {"type": "Level25Work", "fields": {"BodyGuard": "Characters/" + BODYGUARD, "ManWithJacket": "Characters/" + BLACKMAILER}},
    {"type": "LevelTimer", "fields": {"time": 60, "TimeFlag": True}}]}

look = day_look("Hotel_Sky_Noon", (0.3, 0.3, 0.32, 1))
sun = {"name": "Noon Sun", "rotation": [58, 200, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.97, 0.9, 1], "intensity": 0.3}}]}

player_at, player_yaw = CROWN.player()
write(OUT + "/level_25.json", {"name": "Level_25", "children": [
    marker("player_position", player_at, (0, player_yaw, 0)),
    {"name": "Characters", "children": people},
    {"name": "Paths Run", "children": paths},
    {"name": "City", "children": crown_boulevard()},
    {"name": "Cars", "children": cars},
    scripts, look, sun]})
