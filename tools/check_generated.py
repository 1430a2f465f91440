#!/usr/bin/env python3
"""Checks that generated content stays generated: runs every tools/gen_*.py into a temporary
folder and compares what it writes with content/, byte for byte. Fails, naming each file, when a
generated file differs from the checked-in one or is not checked in, when two generators write the
same file, and when content/ holds a file that names a generator (its "generator" field, or a
generated.json manifest listing it) which no longer writes it.

Usage: tools/check_generated.py [content dir]   (default: the repository's content/)"""
import glob
import json
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)

from generated import MANIFEST  # noqa: E402


def files_under(root):
    out = []
    for folder, _, names in os.walk(root):
        for n in names:
            out.append(os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/"))
    return sorted(out)


def claimed(content):
    """Content path -> the generator that content/ says writes it."""
    claims = {}
    for rel in files_under(content):
        if not rel.endswith(".json"):
            continue
        try:
            with open(os.path.join(content, rel)) as f:
                doc = json.load(f)
        except (OSError, ValueError):
            continue  # not ours to judge; the loaders report it
        if not isinstance(doc, dict) or not isinstance(doc.get("generator"), str):
            continue
        claims[rel] = doc["generator"]
        if os.path.basename(rel) == MANIFEST:
            folder = os.path.dirname(rel)
            for name in doc.get("files", []):
                claims[folder + "/" + name] = doc["generator"]
    return claims


def main():
    content = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(REPO, "content")
    generators = sorted(glob.glob(os.path.join(TOOLS, "gen_*.py")))
    problems = []
    written = {}  # content path -> generator
    with tempfile.TemporaryDirectory(prefix="sniper-gen-") as tmp:
        for gen in generators:
            name = "tools/" + os.path.basename(gen)
            out = os.path.join(tmp, os.path.basename(gen)[:-3])
            # From a neutral folder: a generator must not depend on where it is run from.
            run = subprocess.run([sys.executable, gen, out], cwd=tmp, capture_output=True, text=True)
            if run.returncode != 0:
                problems.append("%s failed (exit %d):\n%s" % (name, run.returncode, run.stderr.strip()))
                continue
            for rel in files_under(out):
                if rel in written:
                    problems.append("content/%s is written by both %s and %s" % (rel, written[rel], name))
                    continue
                written[rel] = name
                mine = os.path.join(content, rel)
                if not os.path.exists(mine):
                    problems.append("content/%s is not checked in: %s writes it" % (rel, name))
                    continue
                with open(os.path.join(out, rel), "rb") as a, open(mine, "rb") as b:
                    if a.read() != b.read():
                        problems.append("content/%s differs from what %s writes (run it again; edit the "
                                        "generator, not its output)" % (rel, name))
    for rel, gen in sorted(claimed(content).items()):
        if written.get(rel) != gen:
            problems.append("content/%s names %s as its generator, which does not write it" % (rel, gen))
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s) with generated content" % len(problems))
        return 1
    print("%d generated files in content/ match %d generators" % (len(written), len(generators)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
