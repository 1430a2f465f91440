#!/usr/bin/env python3
"""Pictures of every mission through the scope, and the README's contact sheet of them.

For each level template (content/levels/level_N.json) the game's autopilot plays the mission
headless and, at its first shot, writes the view through the scope at the highest zoom step
(`--scope-shot`) to docs/missions/level_N.png. The table between the "missions" markers of
README.md is then written again: thumbnail, mission number and briefing line.

    python3 tools/mission_pictures.py [SNIPER]

SNIPER is the game binary (default build/release/app/sniper; build it first).
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN, END = "<!-- missions: begin -->", "<!-- missions: end -->"
# The saved progress a mission is played with, where a fresh one cannot win it: mission 7's
# killer is out of the stock muzzle's reach, mission 15's man at the cafe out of the first muzzle's.
SAVED = {7: {"GunMuzzle1": 1}, 15: {"GunMuzzle1": 2}}


def missions():
    found = []
    for path in glob.glob(os.path.join(ROOT, "content", "levels", "level_*.json")):
        m = re.fullmatch(r"level_([1-9][0-9]?)\.json", os.path.basename(path))
        if m:
            found.append(int(m.group(1)))
    return sorted(found)


def saved_progress(sniper, folder, prefs):
    """Writes `prefs` (key -> int) into the saved progress in `folder`, through a scenario."""
    scn = os.path.join(folder, "prefs.scn")
    with open(scn, "w") as f:
        f.write("".join("pref int %s %d\n" % kv for kv in sorted(prefs.items())))
    run = subprocess.run([sniper, "--headless", "--save-dir", folder, "--scenario", scn],
                         cwd=ROOT, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("cannot write the saved progress %s\n%s%s" % (prefs, run.stdout, run.stderr))


def picture(sniper, mission):
    """Writes the picture of `mission` (level number + 1); returns its briefing line."""
    png = os.path.join("docs", "missions", "level_%d.png" % mission)
    command = [sniper, "--headless", "--autoplay", str(mission - 1), "--scope-shot", png]
    with tempfile.TemporaryDirectory(prefix="sniper-pictures-") as folder:
        if mission in SAVED:
            saved_progress(sniper, folder, SAVED[mission])
            command += ["--save-dir", folder]
        run = subprocess.run(command, cwd=ROOT, capture_output=True, text=True)
    said = re.search(r"^scope shot .*: mission %d: (.*)$" % mission, run.stdout, re.M)
    if run.returncode not in (0, 1) or not said:
        sys.exit("mission %d: no picture (exit code %d)\n%s" % (mission, run.returncode, run.stderr))
    outcome = "won" if run.returncode == 0 else "not won"
    print("%s: mission %d, %s" % (png, mission, outcome))
    return " ".join(re.sub(r"<[^>]*>", "", said.group(1)).split())


def main():
    sniper = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "sniper"))
    if not os.access(sniper, os.X_OK):
        sys.exit("no game binary at %s: build it first (cmake --build --preset release)" % sniper)
    os.makedirs(os.path.join(ROOT, "docs", "missions"), exist_ok=True)
    rows = ["| Mission | Through the scope | Briefing |", "|---|---|---|"]
    for mission in missions():
        briefing = picture(sniper, mission).replace("|", "\\|")
        png = "docs/missions/level_%d.png" % mission
        rows.append('| %d | <a href="%s"><img src="%s" width="320" alt="Mission %d through the scope"></a> | %s |'
                    % (mission, png, png, mission, briefing))
    readme = os.path.join(ROOT, "README.md")
    text = open(readme, encoding="utf-8").read()
    if BEGIN not in text or END not in text:
        sys.exit("README.md has no %s ... %s markers" % (BEGIN, END))
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(readme, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + "\n".join(rows) + "\n" + END + tail)


if __name__ == "__main__":
    main()
