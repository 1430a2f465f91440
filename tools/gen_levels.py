#!/usr/bin/env python3
"""Writes the people prefabs (prefabs/people/) and the level templates (levels/level_N.json).

Run from anywhere: python3 tools/gen_levels.py [content dir]. The JSON it writes is checked in;
edit the modules under tools/levels/ and run this again rather than editing that JSON by hand. The
hand-written city pieces (prefabs/city/) are only referenced here.

tools/levels/people.py dresses the people, tools/levels/dog.py builds the dog, tools/levels/stage.py holds what every template is
built from, and each tools/levels/level_N.py stages one mission (N = level number + 1, as the
template is named).
"""
import glob
import importlib
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

from levels import dog, people  # noqa: E402
from levels.out import out  # noqa: E402

people.write_people()
dog.write_dog()
names = [os.path.basename(p)[:-3] for p in glob.glob(os.path.join(TOOLS, "levels", "level_*.py"))]
for name in sorted(names, key=lambda n: int(n.split("_")[1])):
    importlib.import_module("levels." + name)
out.finish()
