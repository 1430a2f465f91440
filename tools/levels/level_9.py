from levels.people import clothes
from levels.stage import *  # noqa: F401,F403


# Level number 8: two armed criminals hold two civilians on the kerb.
# Not yet here: the return-fire script Level9Work.
def tough(name, pos, yaw, k, cl, scale=None):
    return person("tough_criminal", name, pos, yaw, cl, {"villian": True}, scale=scale, children=[
        gun("Enemy Gun%d" % k, [0.28, 0.95, 0.12], [55, 0, 0]),
        marker("Gun Pos%d" % k, [0.22, 1.35, 0.45])])
level(9,
    [tough("Fat Criminal", [-9, KERB, 70.5], 150, 2, clothes("Shirt_Red", "Pants_Dark", hair="Hair_Grey"), [1.3, 1, 1.3]),
     tough("Black Criminal", [-5.5, KERB, 70.8], 210, 3, clothes("Shirt_Black", "Pants_Dark", "Skin_Dark")),
     person("innocent", "Civilian Woman", [-7.2, KERB, 69.2], 0, clothes("Shirt_Yellow", "Pants_Khaki", hair="Hair_Blonde"), {"victim": True}),
     person("innocent", "Civilian Man", [-8, KERB, 68.6], 20, clothes("Shirt_White"), {"Nervous": True})],
    [path("Civilian Woman Run", "Characters/Civilian Woman", pts((-7.2, KERB, 69.2), (-3, 0, 62), (10, 0, 52), (30, 0, 46)), 5),
     path("Civilian Man Run", "Characters/Civilian Man", pts((-8, KERB, 68.6), (-20, KERB, 70), (-46, KERB, 71)), 5.5)],
    [], street_cars)
