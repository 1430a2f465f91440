from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 3, an afternoon on a street corner: Mr. Ashton waits outside a cafe with a black
# bag of drugs for his buyer, who wears a suit like his. Noticed, he bolts into the alley beside
# the cafe; the buyer, the waiter and the guests scatter.
FRONT = 68  # the north row's fronts, at the back of the north pavement
def north(kind, name, x, depth, walls):
    return (kind, name, x, FRONT + depth / 2, 180, walls)

CORNER = Setting(
    roof=(30, 0, -25, 22),
    streets=street_along_x("High Street", 58),
    blocks=[north("building_medium", "Cafe House", -1, 12.48, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            north("building_wide", "Corner Block", 22.72, 12.48, ["Brick_Dark", "Roof", "Wood", "Window"]),
            north("building_small", "Narrow House", -12.5, 10.4, ["Plaster_Blue", "Slate", "Wood", "Window"]),
            north("building_tall", "Office Tower", -25.3, 14.56, None),
            north("building_medium", "Old House", -45, 12.48, ["Brick", "Slate", "Wood", "Window"]),
            north("building_tall", "Hotel", 44, 14.56, ["Sandstone", "Roof", "Wood", "Window"]),
            ("building_small", "Garage", -22, 40, 0, ["Plaster_Cream", "Roof", "Wood", "Window"]),
            ("building_medium", "Flats", 58, 38, 0, ["Brick_Dark", "Slate", "Wood", "Window"]),
            ("building_wide", "Depot", 30, -20, 0, None),
            ("building_small", "Shed Block", 8, -4, 0, ["Brick", "Roof", "Wood", "Window"])],
    places=[("cafe", "Cafe", -1, FRONT, 180, KERB), ("alley", "Alley", 7.74, FRONT, 180, 0)],
    look=day_look("Sky_Afternoon", (0.27, 0.24, 0.2, 1)))

level(4,
    [person("target", "Mr Ashton", [7.8, KERB, 65.0], -80, clothes("Suit_Grey", "Pants_Dark", gear=[("bag", "Leather_Black")]), {"Talking": True}),
     person("innocent", "Buyer", [6.7, KERB, 65.3], 100, clothes("Suit_Grey", "Pants_Dark", hair="Hair_Grey"), {"Talking": True}),
     person("innocent", "Waiter", [-4.6, KERB, 66.9], 150, clothes("Shirt_White", "Pants_Dark")),
     person("innocent", "Guest In Blue", [-3.6, KERB, 64.5], 10, clothes("Shirt_Blue", "Pants_Khaki"), {"Talking": True}),
     person("innocent", "Guest In Pink", [-2.4, KERB, 64.8], -80, clothes("Shirt_Pink", "Pants", hair="Hair_Blonde", gear=[("handbag", "Leather_Brown")]), {"Talking": True}),
     person("innocent", "Passer-by", [17, KERB, 65.6], -60, clothes("Shirt_Orange", "Pants_Dark", "Skin_Dark"), {"cell_talk": True})],
    [path("Ashton Escape", "Characters/Mr Ashton", pts((7.8, KERB, 65.0), (7.7, KERB, 67.4), (7.5, 0, 72), (7.3, 0, 86)), 6),
     path("Buyer Run", "Characters/Buyer", pts((6.7, KERB, 65.3), (5, 0, 61.5), (-6, 0, 55), (-20, KERB, 50.5), (-42, KERB, 50)), 5.5),
     path("Waiter Run", "Characters/Waiter", pts((-4.6, KERB, 66.9), (-10, KERB, 67), (-30, KERB, 67), (-56, KERB, 67)), 5),
     path("Guest In Blue Run", "Characters/Guest In Blue", pts((-3.6, KERB, 64.5), (-10, KERB, 65.2), (-28, KERB, 65.8), (-50, KERB, 66)), 5.5),
     path("Guest In Pink Run", "Characters/Guest In Pink", pts((-2.4, KERB, 64.8), (-6, KERB, 64.3), (-14, 0, 58), (-30, KERB, 50.5), (-46, KERB, 50)), 5),
     path("Passer-by Run", "Characters/Passer-by", pts((17, KERB, 65.6), (30, KERB, 66), (52, KERB, 66), (76, KERB, 66)), 5.5)],
    [],
    [car("Parked Car 1", [21, 0, 61], -90, "Car_White"), car("Parked Car 2", [-30, 0, 61], -90, "Car_Blue"),
     car("Parked Car 3", [14, 0, 55], 90, "Car_Black"), car("Parked Car 4", [-40, 0, 55], 90)],
    setting=CORNER,
    # Back behind the north row and the alley's end.
    traffic=[Traffic("High Street Loop", CORNER, "High Street", 125, [("Traffic Car", "Car_Red", 0.09)])])
