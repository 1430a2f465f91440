from levels.out import write
from levels.people import clothes, wear
from levels.stage import *  # noqa: F401,F403


# Level number 9 (an afternoon avenue, looking west down it): by the metro entrance on the sunny
# side a thug in a grey cap holds an old man at gunpoint against a news kiosk. If the player
# waits too long the old man falls and the thug runs down into the metro; shot, he frees the old
# man, who hurries off. People at the bus stop, by the kiosk and across the avenue look on.

THUG, OLD_MAN = "Cap Target Grey Level 10", "Old man Level 10"
GIVE_UP = 24  # seconds the player has before the thug shoots and escapes

# The roof the player shoots from is turned to look west along the avenue.
ROOF_YAW = -90
PLAYER_AT = [-5.2, PLAYER[1], 0]

# The avenue's pieces: the streets of this mission's setting (its city is its own).
AVENUE = Setting(streets=[("Avenue", -60, 22, 0), ("Avenue West", -160, 22, 0), ("Avenue East", 40, 22, 0)])

def avenue_city():
    objs = [inst("prefabs/city/ground", "Ground", [-40, -0.1, 20], components=[
                {"type": "MeshRenderer", "fields": {"materials": ["Avenue_Paving"]}}]),
            inst("prefabs/city/rooftop", "Player Rooftop", [0, 0, 0], ROOF_YAW)]
    for name, x, z, yaw in AVENUE.streets:
        objs.append(inst("prefabs/city/street", name, [x, 0, z], yaw))
    # The sunny north side, doors to the avenue; the south side in the shade.
    for i, (kind, x, z) in enumerate([("building_small", -30, 44.5), ("building_medium", -56, 45.2),
                                      ("building_wide", -86, 45.2), ("building_tall", -110, 46),
                                      ("building_medium", -128, 45.2), ("building_tall", -66, 72),
                                      ("building_wide", -30, 66)]):
        objs.append(inst("prefabs/city/" + kind, "Avenue North %d" % (i + 1), [x, 0, z], 180))
    for i, (kind, x) in enumerate([("building_small", -24), ("building_medium", -46), ("building_tall", -74),
                                   ("building_wide", -102), ("building_small", -124)]):
        objs.append(inst("prefabs/city/" + kind, "Avenue South %d" % (i + 1), [x, 0, -1]))
    objs += [inst("prefabs/city/avenue_metro_entrance", "Metro Entrance", [-65.5, 0, 35.5]),
             inst("prefabs/city/avenue_news_kiosk", "News Kiosk", [-79, 0, 37.1]),
             inst("prefabs/city/avenue_bus_shelter", "Bus Shelter", [-88, KERB, 30.6])]
    # Plane trees line the shady kerb, and the sunny one away from the metro.
    trees = [(x, 13.4) for x in (-28, -40, -52, -64, -76, -88, -100, -112)] + [(x, 30.6) for x in (-44, -100, -112)]
    for i, (x, z) in enumerate(trees):
        objs.append(inst("prefabs/city/avenue_tree", "Avenue Tree %d" % (i + 1), [x, KERB, z]))
    return objs

# The thug's grey cap takes the place of his hair and his pistol that of his right hand, so the
# body he leaves wears them too.
CAP_AND_PISTOL = {
    "Spine/Neck/Hair": {"position": [0, 0.245, 0.05], "scale": [0.27, 0.12, 0.36]},
    "Spine/Shoulder_R/Elbow_R/Hand_R": {"position": [0, -0.33, 0.04], "scale": [0.06, 0.22, 0.13], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]}}
THUG_OUTFIT = clothes("Shirt_Black", "Pants_Dark", hair="Cap_Grey")

def thug_wear(under):
    edits = wear(THUG_OUTFIT, under)
    for part, edit in CAP_AND_PISTOL.items():
        edits[under + "/" + part] = edits.get(under + "/" + part, {}) | edit
    return edits

def thug_dead_bodies():
    bodies = []
    for pose in ("back", "front", "head"):
        name = "prefabs/people/dead/thug_grey_cap_pistol_" + pose
        write(name + ".json", {"prefab": "prefabs/people/dead_body_" + pose, "edits": thug_wear("Corpse/Model")})
        bodies.append("prefab:" + name)
    return bodies

thug = person("target", THUG, [-75.6, 0, 34.4], 0, params={"WeaponReady": True})
thug["components"].append({"type": "DamageManager", "fields": {"deadbody": thug_dead_bodies()}})
thug["edits"] = thug_wear("Model")

people = [
    thug,
    person("innocent", OLD_MAN, [-76.2, 0, 36.2], 165, clothes("Shirt_White", "Pants_Khaki", hair="Hair_Grey"), {"victim": True}),
    person("innocent", "Kiosk Vendor", [-81.8, 0, 35.4], 110, clothes("Shirt_Yellow", "Pants_Khaki"), {"Nervous": True}),
    person("innocent", "Woman At The Bus Stop", [-87.2, KERB, 30.4], 60, clothes("Shirt_Red", "Pants_Dark", hair="Hair_Blonde"), {"cell_talk": True}),
    person("innocent", "Man Across The Avenue", [-72, KERB, 14.2], 10, clothes("Shirt_White", "Pants_Khaki"), {"Talking": True}),
    person("innocent", "Woman Across The Avenue", [-71, KERB, 14.9], -150, clothes("Shirt_Blue", "Pants", "Skin_Dark"), {"Talking": True}),
]

def run(name, who, points, speed):
    """A path that sets its runner running as it starts: its follower begins by bouncing off the
    path's start, which fires his flight; at the far end it switches its own path off."""
    p = path(name, "Characters/" + who, points, speed)
    p["components"][1]["fields"] |= {
        "endBehaviour": "PingPong", "direction": "Backward",
        "onBeginning": [{"target": "Characters/" + who + ":Animator", "method": "SetTrigger", "arg": "turn_run_0"}],
        "onEnd": [{"target": "Paths Run/" + name, "method": "SetActive", "arg": False}]}
    return p

paths = [
    run("Thug Escape", THUG, pts((-75.6, 0, 34.4), (-73, 0, 34.6), (-70.5, 0, 35.2), (-68.5, 0, 35.5), (-64.3, 0, 35.5)), 5.5),
    run("Old Man Hurries Off", OLD_MAN, pts((-76.2, 0, 36.2), (-78.6, 0, 34.8), (-84, 0, 34.6), (-96, 0, 35), (-118, 0, 35.4)), 3),
]
cars = [car("Parked Car 1", [-58, 0, 18.8], 90, "Car_White"), car("Parked Car 2", [-94, 0, 18.8], 90),
        car("Parked Car 3", [-42, 0, 25.2], -90, "Car_Blue")]

scripts = {"name": "Level Scripts", "components": [
    {"type": "Level2FailDueToLostTarget", "fields": {"FailureTime": GIVE_UP, "Target": "Characters/" + THUG}}]}
look = {"name": "Afternoon Look", "components": [{"type": "SceneRenderSettings", "fields": {
    "fog": False, "ambientLight": [0.27, 0.25, 0.22, 1], "ambientIntensity": 1}}]}

# A car that comes from behind the firing position as the level starts and drives down the
# avenue past the metro, back behind the sunny side's blocks.
traffic = Traffic("Avenue Loop", AVENUE, "Avenue", 120, [("Traffic Car", "Car_Black", 0.085)], westward=True)
traffic.check_clear_of(people, paths)

write(OUT + "/level_10.json", {"name": "Level_10", "children": [
    marker("player_position", PLAYER_AT, (0, ROOF_YAW + 180, 0)),
    {"name": "Characters", "children": people},
    {"name": "Paths Run", "children": paths},
    {"name": "City", "children": avenue_city()},
    {"name": "Cars", "children": cars},
    {"name": TRAFFIC, "children": traffic.objects()},
    scripts, look]})
