#!/usr/bin/env python3
"""Two minutes of a real game played by the bot through taps, twice on the same seeds.

    short_run_test.py BINARY

Passes when the creature ends both runs alive, having killed, devoured and levelled up, and
when the two runs are the same game: every count and minute of their summaries is equal.
"""

import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SEED, MINUTES = 1, 2


def run(binary):
    out = subprocess.run([sys.executable, os.path.join(HERE, "bot.py"), "--binary", binary, "--seed", str(SEED),
                          "--minutes", str(MINUTES)], check=True, capture_output=True, text=True, timeout=900)
    summary = json.loads(out.stdout.strip().splitlines()[-1])["summary"]
    # What the wall clock says differs from run to run; the game does not.
    summary.pop("wallSeconds")
    summary.pop("port")
    return summary


def main():
    binary = sys.argv[1]
    first, second = run(binary), run(binary)
    failures = []
    if not first["alive"]:
        failures.append("the creature is dead at the end: %s" % first["deaths"])
    if first["playMinutes"] < MINUTES:
        failures.append("played %.2f minutes, not %d" % (first["playMinutes"], MINUTES))
    if first["exGained"] <= 0 or not first["levelUps"]:
        failures.append("no experience or level gained (%s, %s)" % (first["exGained"], first["levelUps"]))
    if first["kills"] < 1 or not first["devours"]:
        failures.append("nothing killed and devoured (%s kills, %s)" % (first["kills"], first["devours"]))
    if first != second:
        differ = sorted(k for k in set(first) | set(second) if first.get(k) != second.get(k))
        failures.append("the same seeds played two different games; they differ in %s:\n  %s\n  %s" % (
            differ, {k: first.get(k) for k in differ}, {k: second.get(k) for k in differ}))
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("a %d-minute game: %s, level %s, %d kills, %d devours, %s experience; both runs alike" % (
            MINUTES, first["finalKind"], first["finalLevel"], first["kills"], sum(first["devours"].values()),
            first["exGained"]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
