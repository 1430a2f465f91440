from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 10: the drug boss strolls along the kerb to his limousine and gets in just before
# the clock runs out; the mafia's lookout camera on the lamp post by the car swings round to watch
# the kerb as the mission starts. Once he is noticed he sprints to the car.
limo = car("Limo Car", [26, 0, 66.2], 90, "Car_Black") | {
    "scale": [1.1, 1.05, 1.5],
    "children": [{"name": "Hazard Lights", "active": False, "position": [0, 0.8, 0], "components": [
        {"type": "Light", "fields": {"type": "Point", "color": [1, 0.6, 0.1, 1], "intensity": 2, "range": 6}}]}]}
# 71 m at 1.25 m/s: at the car's back door about 57 s in, a few seconds before the clock's end.
boss_walk = path("Boss Walk", "Characters/Drug Boss",
                 pts((-45, KERB, 69.2), (-20, KERB, 69.0), (10, KERB, 69.0), (23.4, KERB, 69.0), (25, 0, 67.8)), 1.25,
                 active=True)
boss_walk["components"][1]["fields"]["onEnd"] = [{"target": "Characters/Drug Boss", "method": "SetActive", "arg": False}]
lookout = {"name": "Lookout Camera", "position": [19.5, 4.6, 69.2], "rotation": [0, 180, 0], "components": [
    {"type": "RotateCaneraOf11"}], "children": [
    {"name": "Housing", "scale": [0.22, 0.2, 0.42], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Shirt_White"]}}]},
    {"name": "Lens", "position": [0, 0, 0.23], "rotation": [90, 0, 0], "scale": [0.12, 0.03, 0.12], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["Glass"]}}]}]}
level(11,
    [person("target", "Drug Boss", [-45, KERB, 69.2], 90, clothes("Shirt_White", "Pants_Dark", hair="Hair_Grey"), {"Walk": True}),
     person("innocent", "Bodyguard Look-alike", [-4, KERB, 71], 180, clothes("Shirt_Green", "Pants_Dark"), {"cell_talk": True}),
     person("innocent", "Shopper", [8, KERB, 70.8], -90, clothes("Shirt_Yellow", hair="Hair_Blonde")),
     person("innocent", "Old Man", [15, KERB, 71.2], 200, clothes("Jacket_Brown", "Pants_Khaki", hair="Hair_Grey"))],
    [boss_walk,
     path("Bodyguard Look-alike Run", "Characters/Bodyguard Look-alike", pts((-4, KERB, 71), (-20, KERB, 71.5), (-46, KERB, 71)), 5.5),
     path("Shopper Run", "Characters/Shopper", pts((8, KERB, 70.8), (6, 0, 62), (0, 0, 52), (-20, 0, 46)), 5)],
    [inst("prefabs/city/street_light", "Lookout Post", [19.5, KERB, 69.4], 180), lookout],
    # The parked cars of the street, but no other black one beside the limousine.
    [limo] + street_cars[:2] + [car("Parked Car 4", [-38, 0, 65], -90, "Car_Red")], [{"name": "Level Timer", "components": [{"type": "LevelTimer", "fields": {"time": 60, "TimeFlag": True}}]}],
    traffic=main_street_traffic("Car_White"))
