from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 10: the drug boss walks along the kerb to his limousine; a clock runs.
limo = car("Limo Car", [26, 0, 66.2], 90, "Car_Black") | {
    "scale": [1.1, 1.05, 1.5],
    "children": [{"name": "Hazard Lights", "active": False, "position": [0, 0.8, 0], "components": [
        {"type": "Light", "fields": {"type": "Point", "color": [1, 0.6, 0.1, 1], "intensity": 2, "range": 6}}]}]}
level(11,
    [person("target", "Drug Boss", [-30, KERB, 70.5], 90, clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"), {"Walk": True}),
     person("innocent", "Bodyguard Look-alike", [-4, KERB, 71], 180, clothes("Shirt_Green", "Pants_Dark"), {"cell_talk": True}),
     person("innocent", "Shopper", [8, KERB, 70], -90, clothes("Shirt_Yellow", hair="Hair_Blonde")),
     person("innocent", "Old Man", [15, KERB, 71.2], 200, clothes("Jacket_Brown", "Pants_Khaki", hair="Hair_Grey"))],
    [path("Boss Walk", "Characters/Drug Boss", pts((-30, KERB, 70.5), (-10, KERB, 70.5), (12, KERB, 69.5), (22, KERB, 69)), 1.4, active=True),
     path("Bodyguard Look-alike Run", "Characters/Bodyguard Look-alike", pts((-4, KERB, 71), (-20, KERB, 71.5), (-46, KERB, 71)), 5.5),
     path("Shopper Run", "Characters/Shopper", pts((8, KERB, 70), (6, 0, 62), (0, 0, 52), (-20, 0, 46)), 5)],
    [], [limo] + street_cars[:2] + street_cars[3:], [{"name": "Level Timer", "components": [{"type": "LevelTimer", "fields": {"time": 60, "TimeFlag": True}}]}])
