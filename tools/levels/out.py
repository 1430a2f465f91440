"""The one output of tools/gen_levels.py, shared by its modules."""
import os

from generated import Output

out = Output(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "gen_levels.py"))


def write(path, obj):
    out.json(path, obj)
