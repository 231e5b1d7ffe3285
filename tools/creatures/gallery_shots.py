#!/usr/bin/env python3
# Renders the creature gallery scenes under Xvfb and saves screenshots, to look at the models:
#
#   python3 tools/creatures/gallery_shots.py <build dir> [scene name ...]
#
# Each scene of tests/fixtures/gallery/Scenes/ named on the line (all CreatureGallery* scenes
# when none is) is stepped for a moment and shot to /tmp/gallery-creatures-<suffix>.png.

import glob
import json
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def shoot(binary, scene, out, seconds):
    commands = [{"cmd": "step", "seconds": seconds}, {"cmd": "screenshot", "path": out}, {"cmd": "quit"}]
    text = "".join(json.dumps(c) + "\n" for c in commands)
    run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", binary, "--automation",
                          "--width", "1600", "--height", "900",
                          "--assets", os.path.join(ROOT, "tests", "fixtures", "gallery"),
                          "--assets", os.path.join(ROOT, "assets"), "--scene", scene],
                         input=text, capture_output=True, text=True, timeout=180)
    for line in run.stderr.splitlines():
        if "Warning" in line or "Error" in line or "error" in line:
            print("  ", line[:300])
    print(scene, "->", out, "exit", run.returncode)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    binary = os.path.join(build, "app", "tarsuvo")
    scenes = sys.argv[2:] or sorted(os.path.basename(p).split(".")[0] for p in
                                    glob.glob(os.path.join(ROOT, "tests", "fixtures", "gallery", "Scenes",
                                                           "CreatureGallery*.scene.json")))
    for scene in scenes:
        suffix = scene[len("CreatureGallery"):].lstrip("_") or "row"
        seconds = 0.4 if "Atk" in scene else 1.6 if "Die" in scene else 1.3
        shoot(binary, scene, f"/tmp/gallery-creatures-{suffix}.png", seconds)


if __name__ == "__main__":
    main()
