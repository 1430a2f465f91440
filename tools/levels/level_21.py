from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 20, a hazy afternoon at the open car park behind Depot Road: three plotters stand
# round a black car, their plan on a laptop on its bonnet, until they send it to their leader (the
# deadline). When one of them falls the other two bolt, the man in black between the parked cars
# to the east, the fat man in orange for the gap between the car-park deck and the offices, the
# man in blue out onto the road, and a couple loading their shopping nearby flee with them.
LOT_Z = 72           # the car park's centre; it runs x -30..30, z 52..92
ROAD_Z = 40          # Depot Road, between the firing position and the car park
DECK_Z = 100         # the car-park deck and the offices north of the lot; the gap between is x -7.5..-0.2
DEADLINE = 40        # seconds until the plan is sent

DEPOT = Setting(
    roof=(25, -5, -18, 26),
    streets=street_along_x("Depot Road", ROAD_Z),
    blocks=[("building_wide", "Car Park Deck", -20, DECK_Z + 6.24, 180, ["Concrete", "Roof", "Gun_Metal", "Window"]),
            ("building_medium", "Offices", 6, DECK_Z + 6.24, 180, ["Plaster_Blue", "Slate", "Glass", "Window"]),
            ("building_tall", "Depot Tower", 26, DECK_Z + 7.28, 180, ["Brick_Dark", "Roof", "Wood", "Window"]),
            ("building_medium", "East Works", 46, 84, -90, ["Brick", "Roof", "Wood", "Window"]),
            ("building_wide", "West Sheds", -48, 80, 90, ["Brick_Soot", "Roof", "Wood", "Window"]),
            ("building_small", "Deck Back", -4, 128, 180, ["Concrete", "Roof", "Wood", "Window"]),
            ("building_medium", "South Yard", -22, 20, 0, ["Sandstone", "Roof", "Wood", "Window"]),
            ("building_small", "Roof Neighbour", 44, -8, -18, ["Plaster_Cream", "Roof", "Wood", "Window"]),
            ("building_tall", "Far West", -80, 20, 90, ["Concrete", "Roof", "Glass", "Window"])],
    look=day_look("Sky_Overcast", (0.3, 0.29, 0.27, 1)))

def lot():
    objs = [prim("Car Park Asphalt", "Cube", [0, 0.012, LOT_Z], [60, 0.02, 40], "Asphalt")]
    # Bay lines in two rows, facing each other across the middle aisle.
    for row, z in (("North", LOT_Z + 8.5), ("South", LOT_Z - 8.5)):
        for i in range(13):
            objs.append(prim("Bay Line %s %d" % (row, i + 1), "Cube", [-27 + i * 4.5, 0.025, z], [0.12, 0.01, 5], "Canvas_White"))
    objs += [prim("Ticket Machine", "Cube", [-24, 0.8, 53.2], [0.6, 1.6, 0.5], "Paint_Green", solid=True, tag="Building"),
             prim("Barrier Post", "Cube", [-18, 0.5, 51.5], [0.4, 1.0, 0.4], "Shirt_Yellow", solid=True, tag="Building"),
             prim("Barrier Arm", "Cube", [-15.2, 0.95, 51.5], [5.6, 0.1, 0.1], "Shirt_Red")]
    return objs

laptop = prim("Plot Laptop", "Cube", [-3.3, 1.42, 72.1], [0.34, 0.03, 0.24], "Gun_Metal", rot=[0, 10, 0], children=[
    prim("Screen", "Cube", [0, 5, -0.45], [1, 8, 0.1], "ATM_Screen", rot=[-70, 0, 0])])

FAT, BLACK, BLUE = "Fat Man", "Man In Black", "Man In Blue"
CH1, CH2 = "Woman With Shopping", "Man With Shopping"
people = [
    person("enemy", FAT, [-3.4, 0, 69.8], 10, clothes("Shirt_Orange", "Pants_Khaki", hair="Hair_Grey")),
    person("enemy", BLACK, [-0.9, 0, 69.9], -25, clothes("Leather_Black", "Pants_Dark", gear=[("cap", "Cap_Grey")])),
    person("enemy", BLUE, [-5.6, 0, 71.9], 95, clothes("Shirt_Blue", "Pants_Dark", "Skin_Dark")),
    person("innocent", CH1, [14.6, 0, 60.2], 0, clothes("Shirt_Pink", "Pants", hair="Hair_Blonde", gear=[("bag", "Duffel_Bag")])),
    person("innocent", CH2, [17.3, 0, 60.1], 10, clothes("Shirt_White", "Pants_Khaki", gear=[("handbag", "Leather_Brown")])),
    person("innocent", "Attendant", [-22.6, 0, 53.4], -150, clothes("Shirt_Yellow", "Pants_Dark"), {"cell_talk": True}),
]

# The couple flee side by side: his line is a second follower on her path.
couple = path("Couple Flee", "Characters/" + CH1, pts((14.6, 0, 60.2), (20, 0, 56.4), (29.4, 0, 51), (30, 0, 36), (44, KERB, 31.2), (70, KERB, 31.2)), 4.5)
couple["components"].append({"type": "SplineFollower", "fields": {
    "path": "Paths Run/Couple Flee/His Line:SplinePath", "target": "Characters/" + CH2, "speed": 4.6, "endBehaviour": "Stop"}})
couple["children"] = [{"name": "His Line", "components": [{"type": "SplinePath", "fields": {
    "points": pts((17.3, 0, 60.1), (22, 0, 57.2), (31.2, 0, 51.6), (31.8, 0, 36), (44, KERB, 32.4), (70, KERB, 32.4))}}]}]
paths = [
    path(FAT + " Run", "Characters/" + FAT, pts((-3.4, 0, 69.8), (-6.4, 0, 76), (-4.2, 0, 86), (-3.9, 0, 96), (-3.9, 0, 112), (-12, 0, 118)), 3.6),
    path(BLACK + " Run", "Characters/" + BLACK, pts((-0.9, 0, 69.9), (4, 0, 67.5), (12, 0, 68), (22, 0, 70), (32, 0, 76), (37, 0, 90), (38, 0, 112)), 4.6),
    path(BLUE + " Run", "Characters/" + BLUE, pts((-5.6, 0, 71.9), (-8.5, 0, 66), (-10, 0, 56), (-12, KERB, 48.4), (-24, KERB, 48), (-70, KERB, 48)), 5),
    couple,
]
watch = {"name": "Plot Watch", "components": [{"type": "Level21Work", "fields": {
    "Fat": "Characters/" + FAT, "Black": "Characters/" + BLACK, "Blue": "Characters/" + BLUE,
    "Ch1": "Characters/" + CH1, "Ch2": "Characters/" + CH2,
    "PathForFat": "Paths Run/" + FAT + " Run", "PathForBlack": "Paths Run/" + BLACK + " Run",
    "PathForBlue": "Paths Run/" + BLUE + " Run", "PathFor1Ch": "Paths Run/Couple Flee", "TimeToFailLevel": DEADLINE}}]}
cars = [car("Plotters Car", [-2, 0, LOT_Z + 0.6], 90, "Car_Black"), car("Shopping Car", [16, 0, 62.6], 90, "Car_White"),
        car("Parked Car 1", [-18, 0, LOT_Z + 8.5], 0, "Car_Blue"), car("Parked Car 2", [9, 0, LOT_Z + 8.5], 0, "Car_Red"),
        car("Parked Car 3", [22.5, 0, LOT_Z - 8.5], 180), car("Parked Car 4", [-13.5, 0, LOT_Z - 8.5], 180, "Car_White"),
        car("Parked Car 5", [-40, 0, ROAD_Z + 3.6], -90, "Car_Black")]
lamps = [inst("prefabs/city/street_light", "Lot Light %d" % (i + 1), [x, 0, z], 0) for i, (x, z) in enumerate([(-28, 90), (12, 90), (28, 54)])]

level(21, people, paths, lot() + [laptop] + lamps, cars, extra_root=[watch], setting=DEPOT,
      traffic=[Traffic("Depot Road Loop", DEPOT, "Depot Road", 10, [("Traffic Car", "Car_Blue", 0.15)], lane=1.5)])
