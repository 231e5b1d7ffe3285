"""The kill campaign behind scripts/killtest: plays the real binary through the QA port, kills
it with SIGKILL at a random moment, starts it again on the same data folder and checks that the
saved game it loads is whole and at least as new as the last one it reported written.

What "reported written" means comes from the game's {"cmd":"prefs"}: "written" is the newest
snapshot on disk, and "handedRecords" lists the saved game record of every snapshot handed to
the writer, with its sequence number. A restart must load one of the records handed at or after
the newest sequence known written (or, when none was known written, the record that run itself
loaded). The kill lands between commands, after a random real-time pause, while the writer
thread may be anywhere in its cycle: no snapshot is handed that the campaign did not see.
"""

import argparse
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

CORRUPT_KEY = "Json_GameData_Corrupt"
ANSWER_TIMEOUT = 120.0  # seconds; only a hung game reaches it


class GameError(Exception):
    pass


class Game:
    """One run of the binary with its QA port on pipes."""

    def __init__(self, binary, data_dir, seed):
        self.proc = subprocess.Popen(
            [binary, "--headless", "--automation", "--ads", "instant", "--seed", str(seed), "--data-dir", data_dir],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.buffer = b""
        self.handed = []   # (sequence, record or None), in order
        self.written = 0
        self.keys = []

    def ask(self, command):
        try:
            self.proc.stdin.write((json.dumps(command) + "\n").encode())
        except BrokenPipeError:
            raise GameError("the game stopped reading its commands (exit %s)" % self.proc.poll())
        deadline = time.monotonic() + ANSWER_TIMEOUT
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise GameError("no answer to %s" % json.dumps(command))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise GameError("the game ended (exit %s) during %s" % (self.proc.wait(), json.dumps(command)))
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        answer = json.loads(line)
        if not isinstance(answer, dict) or "ok" not in answer:
            raise GameError("not an answer: %r" % line)
        return answer

    def poll_prefs(self):
        answer = self.ask({"cmd": "prefs"})
        if not answer.get("ok"):
            raise GameError("prefs refused: %s" % answer)
        if answer.get("droppedRecords", 0):
            raise GameError("the game dropped handed records between two prefs")
        for entry in answer["handedRecords"]:
            text = entry["record"]
            self.handed.append((entry["sequence"], None if text is None else json.loads(text)))
        self.written = max(self.written, answer["written"])
        self.keys = answer["keys"]
        return answer

    def act(self, command):
        self.ask(command)
        self.poll_prefs()

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.proc.stdin.close()
        self.proc.stdout.close()

    def quit(self):
        try:
            self.ask({"cmd": "quit"})
        finally:
            self.proc.stdin.close()
            code = self.proc.wait()
            self.proc.stdout.close()
        return code


def accepted_records(previous):
    """The records a start after `previous` (a killed Game) may load."""
    newest = previous.written
    records = [record for sequence, record in previous.handed if sequence >= max(newest, 1)]
    if newest == 0:
        records.append(previous.loaded)  # nothing known written: the old file may still stand
    return records


def views(game):
    return game.ask({"cmd": "views"}).get("views", [])


def play(game, rng):
    """A random stretch of a player's game: screens through taps, steps, bites, purchases, cards."""
    for _ in range(rng.randint(0, 40)):
        open_views = views(game)
        if "StartView" not in open_views and "GameView" not in open_views and "ChoseView" not in open_views \
                and len(open_views) <= 1:
            game.act({"cmd": "step", "seconds": 0.5})   # the loading screen
        elif "StartView" in open_views:
            game.act({"cmd": "tap", "name": rng.choice(["continueBtn", "newGameBtn", "continueBtn"])})
        elif "ChoseView" in open_views:
            game.act({"cmd": "tap", "name": rng.choice(["startBtn", "startBtn", "downBtn", "buyBtn", "upBtn"])})
        elif "BuffView" in open_views:
            game.act({"cmd": "step", "seconds": 1.2})
            game.act({"cmd": "tap", "name": "card_%d" % rng.randint(1, 3)})
        elif "UpgradeView" in open_views or "AddView" in open_views:
            game.act({"cmd": "tap", "name": rng.choice(["closeBtn", "getBtn"])})
        elif "ShopView" in open_views:
            game.act({"cmd": "tap", "name": rng.choice(["atkBuy", "hpBuy", "speedBuy", "closeBtn"])})
        elif "GameView" in open_views:
            choice = rng.random()
            if choice < 0.3:
                game.act({"cmd": "tap", "name": "atkBtn"})
            elif choice < 0.45:
                game.act({"cmd": "key", "key": "a", "action": "down"})
                game.act({"cmd": "step", "seconds": 0.05})
                game.act({"cmd": "key", "key": "a", "action": "up"})
            elif choice < 0.6:
                player = game.ask({"cmd": "player"}).get("player") or {}
                here = player.get("position")
                if here:
                    game.act({"cmd": "spawn", "kind": rng.choice(["Fuzhu", "DaXie"]),
                              "x": here[0] + 1.2, "z": here[2]})
            elif choice < 0.7:
                game.act({"cmd": "tap", "name": "shopBtn"})
            elif choice < 0.8:
                game.act({"cmd": "tap", "name": "exBtn"})
            elif choice < 0.9:
                game.act({"cmd": "tap", "name": "eatBtn"})
            else:
                game.act({"cmd": "joystick", "x": rng.uniform(-1, 1), "y": rng.uniform(-1, 1)})
        game.act({"cmd": "step", "seconds": rng.choice([0.1, 0.3, 0.6, 1.0])})


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.kills = self.checked = self.losses = self.corrupt = self.errors = self.handed = 0
        self.messages = []

    def add(self, **counts):
        with self.lock:
            for name, value in counts.items():
                setattr(self, name, getattr(self, name) + value)

    def note(self, text):
        with self.lock:
            self.messages.append(text)
            print("killtest: " + text, file=sys.stderr, flush=True)


def corrupt_files(data_dir):
    return sorted(name for name in os.listdir(data_dir) if ".corrupt-" in name)


def start_and_check(binary, data_dir, rng, previous, tally, label):
    """Starts the game and checks what it loaded against the killed run before it."""
    game = Game(binary, data_dir, rng.randrange(1 << 31))
    game.loaded = game.ask({"cmd": "save"}).get("save")
    game.poll_prefs()
    if previous is not None:
        tally.add(checked=1)
        if game.loaded not in accepted_records(previous):
            tally.add(losses=1)
            tally.note("%s: lost: loaded %s; newest written was %d, handed up to %s"
                       % (label, json.dumps(game.loaded)[:200], previous.written,
                          previous.handed[-1][0] if previous.handed else 0))
    if corrupt_files(data_dir) or any(key.startswith(CORRUPT_KEY) for key in game.keys):
        tally.add(corrupt=1)
        tally.note("%s: a corrupt copy appeared: %s %s"
                   % (label, corrupt_files(data_dir), [k for k in game.keys if k.startswith(CORRUPT_KEY)]))
    return game


def worker(index, runs, args, tally, progress):
    rng = random.Random(args.seed * 1000003 + index)
    data_dir = tempfile.mkdtemp(prefix="tarsuvo-kill-%d-" % index)
    previous = None
    try:
        for run in range(runs + 1):
            label = "worker %d run %d" % (index, run)
            try:
                game = start_and_check(args.binary, data_dir, rng, previous, tally, label)
                if run == runs:
                    if game.quit() != 0:
                        tally.add(errors=1)
                        tally.note("%s: the last start did not quit cleanly" % label)
                    break
                play(game, rng)
                time.sleep(rng.uniform(0.0, 0.3))   # the writer goes on meanwhile
                game.kill()
                tally.add(kills=1, handed=len(game.handed))
                previous = game
            except (GameError, ValueError, OSError) as error:
                tally.add(errors=1)
                tally.note("%s: %s" % (label, error))
                try:
                    game.proc.kill()
                except Exception:
                    pass
                previous = None  # what was handed is unknown: start the chain again
            progress()
    finally:
        if tally.losses == 0 and tally.corrupt == 0 and not args.keep:
            shutil.rmtree(data_dir, ignore_errors=True)
        else:
            print("killtest: worker %d's data folder kept: %s" % (index, data_dir), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(prog="scripts/killtest")
    parser.add_argument("runs", nargs="?", type=int, default=50, help="kills in all (default 50)")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2, help="parallel workers")
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--keep", action="store_true", help="keep every data folder")
    args = parser.parse_args()
    if args.runs < 1 or args.jobs < 1:
        parser.error("runs and jobs must be at least 1")
    jobs = min(args.jobs, args.runs)
    print("killtest: %d kills, %d workers, seed %d" % (args.runs, jobs, args.seed), flush=True)

    tally = Tally()
    done = [0]
    started = time.monotonic()
    step = max(1, args.runs // 20)

    def progress():
        with tally.lock:
            done[0] += 1
            if done[0] % step == 0:
                print("killtest: %d/%d kills, %d checked, %d lost, %d corrupt, %.0f s"
                      % (tally.kills, args.runs, tally.checked, tally.losses, tally.corrupt,
                         time.monotonic() - started), flush=True)

    share = [args.runs // jobs + (1 if i < args.runs % jobs else 0) for i in range(jobs)]
    threads = [threading.Thread(target=worker, args=(i, share[i], args, tally, progress)) for i in range(jobs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    wall = time.monotonic() - started
    print("killtest: kills %d, records checked %d, losses %d, corrupt copies %d, errors %d, "
          "snapshots handed %d, wall %.1f s, %.2f kills/s"
          % (tally.kills, tally.checked, tally.losses, tally.corrupt, tally.errors, tally.handed, wall,
             tally.kills / wall if wall else 0), flush=True)
    return 0 if tally.losses == 0 and tally.corrupt == 0 and tally.errors == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
