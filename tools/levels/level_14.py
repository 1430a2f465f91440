from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 13 (night): the IT guy hacks the cash machine with his laptop.
lights = [inst("prefabs/city/street_light", "Street Light %d" % (i + 1), [x, KERB, 68.6], 180) for i, x in enumerate((-24, -6, 12, 30))]
# The bank's own lamp by the cash machine lights the IT guy from the street, the side the scope sees.
lights.append(inst("prefabs/city/street_light", "ATM Lamp", [-12.6, KERB, 75.2], 90))
level(14,
    [person("target", "IT Guy", [-10, 0, 78.6], 0, clothes("Shirt_Grey", "Pants_Dark")),
     person("innocent", "Night Walker", [6, KERB, 70.2], -90, clothes("Shirt_Red", "Pants_Dark")),
     person("innocent", "Couple Man", [-22, KERB, 70.6], 100, clothes("Shirt_White", "Pants_Khaki"), {"Talking": True}),
     person("innocent", "Couple Woman", [-21, KERB, 70.9], -80, clothes("Shirt_Yellow", "Pants", hair="Hair_Blonde"), {"Talking": True})],
    [path("IT Guy Escape", "Characters/IT Guy", pts((-10, 0, 78.6), (-14, KERB, 72), (-28, KERB, 71.5), (-47, 0, 76), (-47, 0, 100)), 6),
     path("Night Walker Run", "Characters/Night Walker", pts((6, KERB, 70.2), (20, KERB, 71), (46, KERB, 71.5)), 5.5),
     path("Couple Man Run", "Characters/Couple Man", pts((-22, KERB, 70.6), (-24, 0, 62), (-22, 0, 52), (-6, 0, 46)), 5.5),
     path("Couple Woman Run", "Characters/Couple Woman", pts((-21, KERB, 70.9), (-30, KERB, 71.8), (-47, 0, 76), (-47, 0, 98)), 5)],
    [inst("prefabs/city/atm", "ATM", [-10, 0, 79.4], 180),
     {"name": "Laptop", "position": [-10, 1.12, 78.95], "rotation": [0, 180, 0], "scale": [0.34, 0.03, 0.24],
      "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Gun_Metal"]}}]}] + lights,
    street_cars, extra_root=[night_look(fog=True)],
    traffic=main_street_traffic("Car_Red"))
