from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 0: Mr. Blue Shirt talks with four bystanders on the north kerb. Once an innocent
# is shot (the mission is lost) he bolts into the corner shop behind him.
escape = path("Target Escape", "Characters/Real Target",
              pts((0, KERB, 70), (2.2, KERB, 71.8), (5.2, 0, 72.6), (6.1, 0, 73.6), (6.1, 0, 75.2), (5.0, 0, 76.8)), 6)
level(1,
    [person("target", "Real Target", [0, KERB, 70], 180, params={"Talking": True}),
     person("innocent", "Bystander Green", [1.2, KERB, 70.6], -120, clothes("Shirt_Green"), {"Talking": True}),
     person("innocent", "Bystander White", [-1.3, KERB, 70.5], 125, clothes("Shirt_White", "Pants_Dark"), {"Talking": True}),
     person("innocent", "Bystander Red", [4.5, KERB, 71.2], -100, clothes("Shirt_Red", hair="Hair_Blonde")),
     person("innocent", "Bystander Yellow", [-4.8, KERB, 69.4], 80, clothes("Shirt_Yellow", "Pants_Khaki", "Skin_Dark"))],
    [escape,
     path("Bystander Green Run", "Characters/Bystander Green",
          pts((1.2, KERB, 70.6), (-6, KERB, 71.5), (-30, KERB, 71.5), (-48, KERB, 71)), 5.5),
     path("Bystander White Run", "Characters/Bystander White",
          pts((-1.3, KERB, 70.5), (-3, 0, 64), (-9, 0, 56), (-24, 0, 50), (-40, 0, 48)), 5.5)],
    [inst("prefabs/city/corner_shop", "Corner Shop", [7.2, 0, 76.1])], street_cars,
    traffic=main_street_traffic("Car_White"))
