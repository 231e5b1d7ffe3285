#!/usr/bin/env python3
"""Runs the playing bot on several seeds at once and reports the curve (scripts/balance).

    balance.py BINARY [SEEDS] [MINUTES] [--jobs N] [--out DIR] [--profile video] [--idle]

Each run plays on its own core (taken from this process's CPU affinity, so `taskset -c 2-14
scripts/balance` keeps to those cores) and its own data folder. While they play, a progress
line per seed and minute; at the end DIR/report.md (a table per seed and the medians) and the
pictures DIR/kinds.png (kind over minutes of play) and DIR/deaths.png (deaths per kind).
--idle instead starts a game on each seed and stands still for 60 s (DIR/idle.md).
"""

import argparse
import json
import os
import selectors
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from player_bot import KINDS  # noqa: E402


def run_all(args):
    cores = sorted(os.sched_getaffinity(0))
    jobs = max(1, min(args.jobs or len(cores), len(cores), args.seeds))
    seeds = list(range(args.first_seed, args.first_seed + args.seeds))
    os.makedirs(args.out, exist_ok=True)
    pending, running, done = list(seeds), {}, {}
    selector = selectors.DefaultSelector()
    free = list(cores[:jobs])
    wall0 = time.monotonic()

    def launch(seed):
        core = free.pop(0)
        command = ["taskset", "-c", str(core), sys.executable, os.path.join(HERE, "bot.py"), "--binary", args.binary,
                   "--seed", str(seed), "--fps", str(args.fps), "--profile", args.profile,
                   "--summary", os.path.join(args.out, "seed-%d.json" % seed)]
        if args.assets:
            command += ["--assets", os.path.abspath(args.assets)]
        if args.idle:
            command += ["--idle", "60"]
        else:
            command += ["--minutes", str(args.minutes), "--events", os.path.join(args.out, "seed-%d.jsonl" % seed)]
        proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=open(os.path.join(args.out, "seed-%d.err" % seed), "w"),
                                text=True, bufsize=1)
        running[seed] = (proc, core)
        selector.register(proc.stdout, selectors.EVENT_READ, seed)
        print("seed %d: started on core %d" % (seed, core), flush=True)

    while pending or running:
        while pending and free:
            launch(pending.pop(0))
        for key, _ in selector.select(timeout=5.0):
            seed = key.data
            line = key.fileobj.readline()
            if line:
                try:
                    message = json.loads(line)
                except ValueError:
                    continue
                if "progress" in message:
                    p = message["progress"]
                    print("seed %d: minute %5.1f  %-15s level %3s  kills %4d  deaths %3d  (%.0f s wall)"
                          % (seed, p["t"], p["kind"], p["level"], p["kills"], p["deaths"], time.monotonic() - wall0),
                          flush=True)
                continue
            selector.unregister(key.fileobj)
            proc, core = running.pop(seed)
            code = proc.wait()
            free.append(core)
            path = os.path.join(args.out, "seed-%d.json" % seed)
            if code == 0 and os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    done[seed] = json.load(f)
                print("seed %d: finished (%s)" % (seed, describe(done[seed], args.idle)), flush=True)
            else:
                print("seed %d: FAILED with exit %s (see seed-%d.err)" % (seed, code, seed), flush=True)
    return done, time.monotonic() - wall0


def describe(summary, idle):
    if idle:
        return "survived" if summary["survived"] else "died"
    return "%s, level %s, %.1f min in %.0f s" % (summary["finalKind"], summary["finalLevel"],
                                                 summary["playMinutes"], summary["wallSeconds"])


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def cell(v):
    if v is None:
        return "—"
    if isinstance(v, float):
        return "%.1f" % v
    return str(v)


def report(args, done, wall):
    seeds = sorted(done)
    lines = ["# Balance run", "",
             "%d seeds × %g minutes of play, profile `%s`, %d fps; %.0f s of wall time in all." %
             (len(seeds), args.minutes, args.profile, args.fps, wall), "",
             "Minutes are the game's own clock from the new game (it runs on while a screen pauses "
             "the world); \"—\" = not reached.", ""]
    head = "| | " + " | ".join("seed %d" % s for s in seeds) + " | median |"
    rule = "|---" * (len(seeds) + 2) + "|"

    def row(label, values):
        return "| %s | %s | %s |" % (label, " | ".join(cell(v) for v in values), cell(median(values) if all(
            isinstance(v, (int, float)) or v is None for v in values) else None))

    lines += ["## Minutes to reach each kind", "", head, rule]
    for kind in KINDS:
        values = [done[s]["kindEntered"].get(kind) for s in seeds]
        if any(v is not None for v in values):
            lines.append(row(kind, values))
    lines += ["", "## Deaths per kind", "", head, rule]
    for kind in KINDS:
        values = [done[s]["deathsPerKind"].get(kind, 0) for s in seeds]
        if any(values):
            lines.append(row(kind, values))
    lines.append(row("all", [len(done[s]["deaths"]) for s in seeds]))
    lines += ["", "## The run", "", head, rule]
    for label, key in [("kills", "kills"), ("devours", None), ("props eaten", "propsEaten"),
                       ("genes earned", "genesEarned"), ("genes spent", "genesSpent"),
                       ("boss areas cleared", "bossAreasCleared"), ("final level", "finalLevel"),
                       ("minutes of play", "playMinutes"), ("minutes of game time", "gameMinutes"),
                       ("wall seconds", "wallSeconds")]:
        if key is None:
            values = [sum(done[s]["devours"].values()) for s in seeds]
        else:
            values = [done[s].get(key) for s in seeds]
        lines.append(row(label, values))
    lines.append(row("play minutes per wall minute",
                     [done[s]["playMinutes"] / (done[s]["wallSeconds"] / 60.0) for s in seeds]))
    lines.append("| final kind | %s | |" % " | ".join(str(done[s]["finalKind"]) for s in seeds))
    lines += ["", "## Deaths", ""]
    for s in seeds:
        listed = done[s]["deaths"][:12]
        deaths = ", ".join("%.1f min %s (by %s)" % (d["t"], d["kind"], d.get("by")) for d in listed)
        more = len(done[s]["deaths"]) - len(listed)
        lines.append("- seed %d: %s%s" % (s, deaths or "none", " and %d more" % more if more else ""))
    lines += ["", "![kind over time](kinds.png)", "", "![deaths per kind](deaths.png)", ""]
    with open(os.path.join(args.out, "report.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    pictures(args, done)


def pictures(args, done):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(9, 5))
    for s in sorted(done):
        entered = sorted((t, KINDS.index(k)) for k, t in done[s]["kindEntered"].items() if k in KINDS)
        xs = [t for t, _ in entered] + [done[s]["playMinutes"]]
        ys = [k for _, k in entered] + [entered[-1][1] if entered else 0]
        ax.step(xs, ys, where="post", label="seed %d" % s)
        deaths = done[s]["deaths"]
        ax.plot([d["t"] for d in deaths], [KINDS.index(d["kind"]) if d["kind"] in KINDS else 0 for d in deaths],
                "x", color=ax.lines[-1].get_color())
    ax.set_yticks(range(len(KINDS)))
    ax.set_yticklabels(["%d %s" % (i, k) for i, k in enumerate(KINDS)])
    ax.set_xlabel("minutes of play")
    ax.set_title("kind over time (x: a death)")
    ax.grid(alpha=0.3)
    ax.legend(loc="lower right")
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "kinds.png"), dpi=100)
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(9, 4))
    bottom = [0] * len(KINDS)
    for s in sorted(done):
        counts = [done[s]["deathsPerKind"].get(k, 0) for k in KINDS]
        ax.bar(range(len(KINDS)), counts, bottom=bottom, label="seed %d" % s)
        bottom = [a + b for a, b in zip(bottom, counts)]
    ax.set_xticks(range(len(KINDS)))
    ax.set_xticklabels(KINDS, rotation=40, ha="right")
    ax.set_ylabel("deaths")
    ax.set_title("deaths per kind of the player's creature")
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "deaths.png"), dpi=100)
    plt.close(fig)


def idle_report(args, done):
    survived = sum(1 for s in done.values() if s["survived"])
    lines = ["# Idle newborn", "",
             "A new game on each seed, the newborn left standing for 60 s of play.", "",
             "**%d of %d survived** (target: 11 of 12)." % (survived, len(done)), "",
             "| seed | survived |", "|---|---|"]
    lines += ["| %d | %s |" % (s, "yes" if done[s]["survived"] else "no (%.1f s)" % done[s]["seconds"]) for s in sorted(done)]
    with open(os.path.join(args.out, "idle.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("idle newborn: %d of %d survived 60 s" % (survived, len(done)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("seeds", nargs="?", type=int, default=5)
    parser.add_argument("minutes", nargs="?", type=float, default=120.0)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=None, help="runs at once (default: one per core)")
    parser.add_argument("--out", default=None, help="default: build/balance (build/balance-idle with --idle)")
    parser.add_argument("--profile", choices=["normal", "video"], default="normal")
    parser.add_argument("--fps", type=int, default=30)
    parser.add_argument("--idle", action="store_true", help="the idle newborn check instead")
    parser.add_argument("--assets", default=None,
                        help="an asset folder the game searches first (a table to try, e.g. DIR/Data/GameSystemData.json)")
    args = parser.parse_args()
    if args.out is None:
        root = os.path.dirname(os.path.dirname(HERE))
        args.out = os.path.join(root, "build", "balance-idle" if args.idle else "balance")
    done, wall = run_all(args)
    if args.idle:
        idle_report(args, done)
    elif done:
        report(args, done, wall)
        print("report: %s" % os.path.join(args.out, "report.md"))
    return 0 if len(done) == args.seeds else 1


if __name__ == "__main__":
    sys.exit(main())
