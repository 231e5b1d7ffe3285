#!/usr/bin/python3
"""Resident memory and cold start of the real game, driven through its QA port.

    bench/memory_probe.py empty    [--binary-dir build]               the GL driver's own: an empty window
    bench/memory_probe.py play     [--window] [--seconds 60]          boot, begin, play; RSS along the way
    bench/memory_probe.py roam     [--minutes 30]                     headless roam, one sample a minute
    bench/memory_probe.py coldstart [--window] [--runs 20] [--cpus 0,1]  process start -> start screen

Memory is read from /proc/<pid>/status of the game (VmRSS now, VmHWM the peak). Play and roam
push the stick in a new direction every 20 s of game time and step the test clock, so a
run is the same run on the same seed. A window needs SDL_VIDEODRIVER=offscreen without a display
(the script sets it when DISPLAY is unset). Cold start is the wall time from starting the process
to the first answer of "views" that lists StartView, stepping 1/20 s between asks.
Every mode prints one JSON object on its last line.
"""

import argparse
import json
import math
import os
import select
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))


def status_kb(pid):
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                out[key] = int(value.split()[0])
    return out


class Game:
    def __init__(self, binary, window, seed, cpus=None, extra=()):
        self.data = tempfile.TemporaryDirectory(prefix="memprobe-")
        command = [binary, "--automation", "--seed", str(seed), "--data-dir", self.data.name, "--ads", "instant", *extra]
        if not window:
            command.insert(1, "--headless")
        if cpus:
            command = ["taskset", "-c", cpus, *command]
        env = dict(os.environ)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        if window and not env.get("DISPLAY"):
            env["SDL_VIDEODRIVER"] = "offscreen"
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0, env=env)
        self.buffer = b""
        self.restarts = 0   # revivals after the creature died (roam)
        self.levelUps = 0   # level-ups whose cards were taken (roam)

    def ask(self, command):
        self.proc.stdin.write((json.dumps(command) + "\n").encode())
        while b"\n" not in self.buffer:
            ready, _, _ = select.select([self.proc.stdout], [], [], 300)
            if not ready:
                raise RuntimeError("no answer to %s" % command)
            chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not chunk:
                raise RuntimeError("the game ended during %s" % command)
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def ok(self, command):
        answer = self.ask(command)
        if not answer.get("ok"):
            raise RuntimeError("%s refused: %s" % (command, answer.get("error")))
        return answer

    def memory(self):
        return status_kb(self.proc.pid)  # taskset runs the game in its own process

    def boot(self):
        """Steps until the start screen is up; the wall seconds since the process started."""
        for _ in range(2000):
            if "StartView" in self.ok({"cmd": "views"})["views"]:
                return time.perf_counter() - self.started
            self.ok({"cmd": "step", "seconds": 0.05})
        raise RuntimeError("the start screen never came")

    def close(self):
        if self.proc.poll() is None:
            try:
                self.ask({"cmd": "quit"})
            except RuntimeError:
                pass
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.data.cleanup()


def roam(game, seconds, sample_every, on_sample):
    """Pushes the stick round in turns and steps the clock; calls on_sample every sample_every s."""
    played = 0.0
    turn = 0
    next_sample = sample_every
    while played < seconds - 1e-9:
        if int(played) % 20 == 0:  # legs of about 60 m, turned by the golden angle: the walk covers the map
            angle = turn * 2.4
            turn += 1
            # refused while a dialog covers the stick (a level-up's cards): the walk goes on after it
            game.ask({"cmd": "joystick", "x": round(math.cos(angle), 3), "y": round(math.sin(angle), 3)})
        game.ok({"cmd": "step", "seconds": 1.0})
        played += 1.0
        # A level-up's cards stop the game until one is taken: the first card, then the summary.
        views = game.ok({"cmd": "views"})["views"]
        if "BuffView" in views:
            game.ask({"cmd": "tap", "name": "card_1"})
            game.ok({"cmd": "step", "seconds": 0.5})
        if "UpgradeView" in game.ok({"cmd": "views"})["views"]:
            game.ask({"cmd": "tap", "name": "closeBtn"})
            game.levelUps += 1
        # A creature that walked into a fight and died is revived through the lost panel's
        # video (adverts granted at once) and walks on, as a player would.
        if game.ok({"cmd": "player"})["player"]["state"] == "Die":
            for _ in range(10):
                game.ok({"cmd": "step", "seconds": 0.5})
                if game.ask({"cmd": "tap", "name": "rebornBtn"}).get("ok"):
                    game.restarts += 1
                    break
        if played + 1e-9 >= next_sample:
            on_sample(played)
            next_sample += sample_every


def binary_of(args):
    return os.path.join(args.binary_dir, "app", "tarsuvo")


def mode_empty(args):
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        env["SDL_VIDEODRIVER"] = "offscreen"
    out = subprocess.run([os.path.join(args.binary_dir, "bench", "empty_window")], env=env,
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def mode_play(args):
    game = Game(binary_of(args), args.window, args.seed, extra=args.extra)
    try:
        game.boot()
        at_start = game.memory()
        game.ok({"cmd": "begin", "kind": 0})
        game.ok({"cmd": "step", "seconds": 0.5})
        after_begin = game.memory()
        samples = []
        roam(game, args.seconds, 10.0, lambda t: samples.append([t, game.memory()["VmRSS"]]))
        end = game.memory()
        monsters = len(game.ok({"cmd": "enemies"})["enemies"])
        return {"window": args.window, "startScreenRssKb": at_start["VmRSS"], "afterBeginRssKb": after_begin["VmRSS"],
                "endRssKb": end["VmRSS"], "peakRssKb": end["VmHWM"], "monsters": monsters, "samples": samples}
    finally:
        game.close()


def mode_roam(args):
    game = Game(binary_of(args), False, args.seed, extra=args.extra)
    try:
        game.boot()
        game.ok({"cmd": "begin", "kind": 0})
        game.ok({"cmd": "step", "seconds": 0.5})
        samples = [[0, game.memory()["VmRSS"], len(game.ok({"cmd": "enemies"})["enemies"])]]

        def sample(t):
            player = game.ok({"cmd": "player"})["player"]
            samples.append([t / 60.0, game.memory()["VmRSS"], len(game.ok({"cmd": "enemies"})["enemies"]),
                            player["state"], [round(v) for v in player["position"]]])
            print("minute %.0f rss %d kB monsters %d %s %s" % tuple(samples[-1]), file=sys.stderr, flush=True)

        roam(game, args.minutes * 60.0, 60.0, sample)
        first, last = samples[1][1] if len(samples) > 1 else samples[0][1], samples[-1][1]
        return {"samples": samples, "growthPercentFromMinute1": round(100.0 * (last - first) / first, 2),
                "restarts": game.restarts, "levelUps": game.levelUps,
                "peakRssKb": game.memory()["VmHWM"]}
    finally:
        game.close()


def mode_coldstart(args):
    times = []
    for run in range(args.runs):
        game = Game(binary_of(args), args.window, args.seed + run, cpus=args.cpus, extra=args.extra)
        try:
            times.append(game.boot())
        finally:
            game.close()
    times.sort()
    return {"window": args.window, "cpus": args.cpus or "all", "runs": len(times),
            "median_s": round(statistics.median(times), 3), "worst_s": round(times[-1], 3),
            "best_s": round(times[0], 3)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["empty", "play", "roam", "coldstart"])
    parser.add_argument("--binary-dir", default=os.path.join(ROOT, "build"))
    parser.add_argument("--window", action="store_true")
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--cpus", default=None)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--game-args", default="", help="more options for the game, one string")
    args = parser.parse_args()
    args.extra = shlex.split(args.game_args)
    result = {"empty": mode_empty, "play": mode_play, "roam": mode_roam, "coldstart": mode_coldstart}[args.mode](args)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
