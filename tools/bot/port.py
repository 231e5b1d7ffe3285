"""The game's QA port on pipes: one JSON command a line in, one JSON answer a line out.

    game = GamePort(binary, data_dir, seed=7, fps=30)
    game.step(0.25)               # -> {"ok": true, "gameTime": ..., "realTime": ...}
    game.ask({"cmd": "views"})    # -> the answer, ok or not
    game.close()

The port is the only way the bot touches the game, and it keeps a count and the time of every
command kind so that a run can say where its wall time went.
"""

import json
import os
import select
import subprocess
import time

ANSWER_TIMEOUT = 120.0  # seconds of wall time; only a hung game reaches it


class PortError(Exception):
    pass


class GamePort:
    def __init__(self, binary, data_dir, seed, fps=60, ads="sim", extra_args=(), taskset=None):
        command = [binary, "--headless", "--automation", "--seed", str(seed), "--data-dir", data_dir,
                   "--fps", str(fps), "--ads", ads, *extra_args]
        if taskset:
            command = ["taskset", "-c", str(taskset), *command]
        env = dict(os.environ)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        # The bot reads the Chinese captions (card names): the run is pinned to them.
        env["TARSUVO_LANG"] = "zh"
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0, env=env)
        self.buffer = b""
        self.calls = {}     # command kind -> [count, wall seconds]

    def ask(self, command):
        started = time.perf_counter()
        try:
            self.proc.stdin.write((json.dumps(command, separators=(",", ":")) + "\n").encode())
        except BrokenPipeError:
            raise PortError("the game stopped reading commands (exit %s)" % self.proc.poll())
        deadline = time.monotonic() + ANSWER_TIMEOUT
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise PortError("no answer to %s" % json.dumps(command))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
                if not chunk:
                    raise PortError("the game ended (exit %s) during %s" % (self.proc.wait(), json.dumps(command)))
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        answer = json.loads(line)
        if not isinstance(answer, dict) or "ok" not in answer:
            raise PortError("not an answer: %r" % line[:200])
        entry = self.calls.setdefault(command.get("cmd", "?"), [0, 0.0])
        entry[0] += 1
        entry[1] += time.perf_counter() - started
        return answer

    def ok(self, command):
        answer = self.ask(command)
        if not answer.get("ok"):
            raise PortError("%s refused: %s" % (json.dumps(command), answer.get("error")))
        return answer

    def step(self, seconds):
        return self.ok({"cmd": "step", "seconds": seconds})

    def tap(self, name):
        return self.ask({"cmd": "tap", "name": name}).get("ok", False)

    def close(self):
        if self.proc.poll() is None:
            try:
                self.ask({"cmd": "quit"})
            except PortError:
                pass
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
