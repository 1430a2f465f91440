from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 1, midday on the square before the concert hall: the man in the red cap walks out
# among the audience of a matinee, across the square and round the corner of the west block. A
# man in the same grey top walks out beside him, bareheaded.
# He turns the corner of the west block at about 52 s; the mission is lost at 50 s.
HALL_Z = 99   # the hall's centre; its podium runs along the square's far edge
SQUARE_Z = 69  # the square's centre
STREET_Z = 41

CONCERT_SQUARE = Setting(
    roof=(16, -4, -12, 28),
    streets=street_along_x("Hall Street", STREET_Z),
    blocks=[("building_wide", "West Arcade", -40, 70, 90, ["Sandstone", "Slate", "Wood", "Window"]),
            ("building_tall", "West Tower", -40, 96, 90, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            ("building_medium", "East House", 38, 62, -90, ["Brick", "Slate", "Wood", "Window"]),
            ("building_tall", "East Tower", 40, 84, -90, ["Sandstone", "Roof", "Wood", "Window"]),
            ("building_wide", "Hall Annex", 36, 110, 180, ["Plaster_Cream", "Slate", "Wood", "Window"]),
            ("building_medium", "South Corner", -36, 24, 0, ["Brick_Dark", "Roof", "Wood", "Window"]),
            ("building_small", "Ticket Office", 48, 26, 0, ["Plaster_Blue", "Slate", "Wood", "Window"]),
            ("building_wide", "Back Row", -8, -20, 0, None)],
    places=[("plaza", "Square", 0, SQUARE_Z, 0, 0), ("concert_hall", "Concert Hall", 0, HALL_Z, 180, 0)],
    look=day_look("Sky_Day", (0.26, 0.26, 0.25, 1)))

WALK = 1.5
level(2,
    [person("target", "Cap Guy", [3.5, KERB, 86.2], 200, clothes("Shirt_Grey", "Pants_Dark", gear=[("cap", "Cap_Red")]), {"Walk": True}),
     person("innocent", "Man In Grey", [6.2, KERB, 86.4], 170, clothes("Shirt_Grey", "Pants_Dark"), {"Walk": True}),
     person("innocent", "Woman In Sun Hat", [-4, KERB, 85.8], 190, clothes("Shirt_White", "Pants_Khaki", hair="Hair_Blonde", gear=[("sunhat", "Hat_Straw")]), {"Walk": True}),
     person("innocent", "Man In Red", [-1, KERB, 80], 160, clothes("Shirt_Red", "Pants_Dark", "Skin_Dark"), {"Walk": True}),
     person("innocent", "Steward", [-8.5, 0.45, 89.4], 180, clothes("Shirt_Black", "Pants_Dark")),
     person("innocent", "Fan In Blue", [8.2, KERB, 70.6], -90, clothes("Shirt_Blue", "Pants_Khaki"), {"Talking": True}),
     person("innocent", "Fan In Yellow", [7.0, KERB, 69.4], 30, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde"), {"Talking": True}),
     person("innocent", "Fan In Pink", [6.7, KERB, 71.0], 130, clothes("Shirt_Pink", "Pants_Dark", "Skin_Dark"), {"Talking": True}),
     person("innocent", "Caller", [-15, KERB, 60.5], 140, clothes("Shirt_Purple", "Pants_Khaki", hair="Hair_Grey"), {"cell_talk": True})],
    [],
    [],
    [car("Parked Car 1", [-22, 0, STREET_Z + 3], 90, "Car_Blue"), car("Parked Car 2", [18, 0, STREET_Z + 3], 90, "Car_White"),
     car("Parked Car 3", [4, 0, STREET_Z - 3], -90), car("Parked Car 4", [-40, 0, STREET_Z - 3], -90, "Car_Black")],
    extra_root=[{"name": "Lost Target Watch", "components": [
        {"type": "Level2FailDueToLostTarget", "fields": {"FailureTime": 50, "Target": "Characters/Cap Guy"}}]},
                {"name": "Target Running Path", "children": [
        path("Cap Guy Walk", "Characters/Cap Guy",
             pts((3.5, KERB, 86.2), (-6, KERB, 74), (-20, KERB, 58), (-30, KERB, 51), (-44, KERB, 50.2), (-49.5, 0, 55),
                 (-50.5, 0, 64), (-51, 0, 82)), WALK, active=True),
        path("Man In Grey Walk", "Characters/Man In Grey",
             pts((6.2, KERB, 86.4), (12, KERB, 74), (22, KERB, 58), (27, KERB, 50), (40, KERB, 49.4), (47, KERB, 50), (48, 0, 58), (48, 0, 75)), 1.4, active=True),
        path("Woman In Sun Hat Walk", "Characters/Woman In Sun Hat",
             pts((-4, KERB, 85.8), (-12, KERB, 78), (-24, KERB, 75), (-26, KERB, 64), (-26.5, KERB, 53), (-28, KERB, 49.5), (-60, KERB, 49)), 1.2, active=True),
        path("Man In Red Walk", "Characters/Man In Red",
             pts((-1, KERB, 80), (2, KERB, 64), (4, KERB, 53), (4.5, 0, 46), (7, 0, 37), (10, KERB, 32.5), (60, KERB, 32.5)), 1.3, active=True)]}],
    setting=CONCERT_SQUARE)
