"""Output of the content generators (tools/gen_*.py).

Every generator takes one optional argument, the content folder to write into (default: the
repository's content/), so that the test run can regenerate everything elsewhere and compare.
A generated JSON file names its generator in its top-level "generator" field; a folder of generated
files that cannot hold a field (WAV, PNG) gets a manifest, generated.json, listing them with their
generator. Output must be deterministic: fixed seeds, no clocks, stable order."""
import json
import os
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANIFEST = "generated.json"


class Output:
    def __init__(self, generator_file):
        self.generator = "tools/" + os.path.basename(generator_file)
        self.root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(REPO, "content")
        self._listed = {}  # folder -> files of the manifest

    def path(self, rel):
        """The absolute path of content path `rel` ("scenes/menu.json"), its folder made."""
        p = os.path.join(self.root, *rel.split("/"))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p

    def json(self, rel, doc):
        """Writes `doc` (a JSON object) with the generator's name as its first field."""
        with open(self.path(rel), "w") as f:
            json.dump({"generator": self.generator, **doc}, f, indent=1)
            f.write("\n")

    def listed(self, rel):
        """The path to write non-JSON file `rel` to; the folder's manifest lists it."""
        folder, _, name = rel.rpartition("/")
        self._listed.setdefault(folder, []).append(name)
        return self.path(rel)

    def finish(self):
        """Writes the manifests of the files given to `listed`."""
        for folder, names in self._listed.items():
            self.json(folder + "/" + MANIFEST, {"files": sorted(names)})
