#!/usr/bin/env python3
"""Writes the people's animator controllers (content/anim/: person.json, shooter.json,
civilian.json, dog.json, display_gun.json). Run it after changing the tables; the output is checked
in. Usage: tools/gen_anim_controllers.py [content dir]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generated import Output

out = Output(__file__)
FADE = 0.2


def cond(p, v=True):
    return {"parameter": p, "equals": v}


def write(name, doc):
    out.json("anim/" + name, doc)


def priority_machine(comment, default, strong, trigger_states, ordinary, extra_params=()):
    """strong: [(param, state, length, loop)] taken from any state, highest first, and final.
    trigger_states: [(trigger, state, length)] taken from any state below the strong ones; a second
    trigger restarts the state, which is final too.
    ordinary: [(param, state, length, loop)] highest first: a state is entered while its bool is
    true and no higher one is; it is left for a higher one at once, and for a lower one or the
    default state once its own bool is false."""
    params = [{"name": p, "type": "bool"} for p, *_ in strong + ordinary]
    params += [{"name": t, "type": "trigger"} for t, *_ in trigger_states]
    params += list(extra_params)
    states = [{"name": default, "length": 2}]
    seen = {default}
    for p, s, length, loop in strong + ordinary:
        if s not in seen:
            states.append({"name": s, "length": length, "loop": loop})
            seen.add(s)
    for t, s, length in trigger_states:
        states.append({"name": s, "length": length})
    transitions = []
    for p, s, *_ in strong:
        transitions.append({"from": "*", "to": s, "duration": 0.1, "conditions": [cond(p)]})
    for t, s, _ in trigger_states:
        transitions.append({"from": "*", "to": s, "duration": FADE, "canTransitionToSelf": True,
                            "conditions": [{"parameter": t}]})
    for i, (p, s, *_) in enumerate(ordinary):
        # Into s from the default state and from every lower state whose bool is still true.
        transitions.append({"from": default, "to": s, "duration": FADE, "conditions": [cond(p)]})
        for q, r, *_ in ordinary[i + 1:]:
            transitions.append({"from": r, "to": s, "duration": FADE, "conditions": [cond(p)]})
        # Out of s once its bool is false: to the highest other state that is on, else the default.
        for q, r, *_ in ordinary:
            if r != s:
                transitions.append({"from": s, "to": r, "duration": FADE, "conditions": [cond(p, False), cond(q)]})
        transitions.append({"from": s, "to": default, "duration": FADE, "conditions": [cond(p, False)]})
    return {"comment": comment, "parameters": params, "states": states, "defaultState": default,
            "transitions": transitions}


# The people of the sniper missions: targets, criminals, bystanders, hostages.
write("person.json", priority_machine(
    "People of the sniper missions; see README.md.",
    "Idle",
    strong=[("Die", "Die", 2, False), ("Death", "Death", 2, False), ("boom", "boom", 1, False),
            ("Hands Up", "Hands Up", 1.5, True)],
    trigger_states=[("turn_run_0", "turn_run", 0.8)],
    ordinary=[("Drunk", "Drunk", 1.5, True), ("Shoot", "Shoot", 1, True),
              ("Firing Rifle", "Firing Rifle", 1, True), ("draw_gun", "draw_gun", 1, False),
              ("Run", "Run", 0.8, True), ("Rifle Run", "Rifle Run", 0.8, True),
              ("hostage_run", "hostage_run", 0.8, True), ("Crouch Walk", "Crouch Walk", 1.2, True),
              ("Entering Car", "Entering Car", 2, False), ("Laptop Close", "Laptop Close", 1.5, False),
              ("Nervous", "Nervous", 2, True), ("Pick", "Pick", 1.5, False), ("Rub", "Rub", 2, True),
              ("shaking_hands_done", "shaking_hands_done", 1.5, False), ("hand_shake", "hand_shake", 2, True),
              ("waitshift", "waitshift", 2, True), ("rope_climb", "rope_climb", 1.5, True),
              ("box_jog", "box_jog", 0.9, True), ("Walk", "Walk", 1.1, True), ("walk", "walk", 1.1, True),
              ("Talking", "Talking", 3, True), ("talk", "talk", 3, True), ("cell_talk", "cell_talk", 3, True),
              ("WeaponReady", "WeaponReady", 1, True), ("aim", "aim", 1, True), ("pray", "pray", 2, True),
              ("villian", "villian", 2, True), ("victim", "victim", 2, True)]))

# Patrolling shooters: walk by default, stand at waypoints, fire close, run after the player.
w, f, r, i = "Walk", "Fire", "Run", "Idle"
chase_far = [cond(w, False), cond(f, False), cond(i, False)]
write("shooter.json", {
    "comment": "Patrolling shooters; see README.md.",
    "parameters": [{"name": w, "type": "bool", "default": True}, {"name": f, "type": "bool"},
                   {"name": r, "type": "bool"}, {"name": i, "type": "bool"}],
    "states": [{"name": w, "length": 1.1}, {"name": i, "length": 2}, {"name": f, "length": 1},
               {"name": r, "length": 0.8}],
    "defaultState": w,
    "transitions": [
        {"from": w, "to": f, "duration": FADE, "conditions": [cond(f)]},
        {"from": w, "to": i, "duration": FADE, "conditions": [cond(i)]},
        {"from": w, "to": r, "duration": FADE, "conditions": [cond(r)]},
        {"from": w, "to": r, "duration": FADE, "conditions": chase_far},
        {"from": i, "to": f, "duration": FADE, "conditions": [cond(f)]},
        {"from": i, "to": r, "duration": FADE, "conditions": [cond(r)]},
        {"from": i, "to": w, "duration": FADE, "conditions": [cond(i, False), cond(w)]},
        {"from": i, "to": r, "duration": FADE, "conditions": chase_far},
        {"from": f, "to": i, "duration": FADE, "conditions": [cond(f, False), cond(i)]},
        {"from": f, "to": w, "duration": FADE, "conditions": [cond(f, False), cond(w)]},
        {"from": f, "to": r, "duration": FADE, "conditions": [cond(f, False)]},
        # The chase leaves Fire alone while the state is Run: a stride ends before it fires.
        {"from": r, "to": f, "duration": FADE, "exitTime": 1, "conditions": [cond(f)]},
        {"from": r, "to": i, "duration": FADE, "conditions": [cond(i), cond(f, False)]},
        {"from": r, "to": w, "duration": FADE, "conditions": [cond(w), cond(r, False), cond(f, False)]},
    ]})

# Walking civilians: startled ("Run"), fleeing ("RunT"), standing ("Idle"); walk otherwise.
write("civilian.json", priority_machine(
    "Walking civilians; see README.md.",
    "Walk", strong=[], trigger_states=[],
    ordinary=[("Run", "Run", 1, False), ("RunT", "RunT", 0.8, True), ("Fire", "Fire", 1, True),
              ("Idle", "Idle", 2, True)]))

write("dog.json", priority_machine(
    "The dog; see README.md.",
    "Idle", strong=[], trigger_states=[],
    ordinary=[("Barking", "Barking", 1, True), ("Run", "Run", 0.6, True)]))

write("display_gun.json", priority_machine(
    "Self-firing display gun; see README.md.",
    "Idle", strong=[], trigger_states=[], ordinary=[("Fire", "Fire", 0.5, False)]))
