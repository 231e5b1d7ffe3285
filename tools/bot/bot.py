#!/usr/bin/env python3
"""Plays one game of the built binary with the playing bot, headless, on a fresh data folder.

    tools/bot/bot.py --binary build/app/tarsuvo --seed 3 --minutes 30 --summary out.json
    tools/bot/bot.py --binary build/app/tarsuvo --seed 3 --idle 60      # the newborn left alone

Prints a JSON progress line per minute of play ({"progress": ...}) and the summary as the last
line ({"summary": ...}); --events writes every event (kinds entered, kills, devours, deaths,
cards, purchases) as JSON lines.
"""

import argparse
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from player_bot import PlayerBot  # noqa: E402
from port import GamePort  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seed", type=int, default=1, help="the game's --seed")
    parser.add_argument("--bot-seed", type=int, default=None, help="the bot's own seed (default: the game's)")
    parser.add_argument("--minutes", type=float, default=10.0, help="minutes of play (the game's clock)")
    parser.add_argument("--profile", choices=["normal", "video"], default="normal",
                        help="video: also watches the video offers (revival, all cards, genes)")
    parser.add_argument("--fps", type=int, default=30, help="the game's frame rate under the bot")
    parser.add_argument("--idle", type=float, default=None, help="stand still this many seconds instead")
    parser.add_argument("--data-dir", default=None, help="default: a fresh temporary folder, removed after")
    parser.add_argument("--events", default=None, help="write the run's events here as JSON lines")
    parser.add_argument("--summary", default=None, help="write the summary here as JSON")
    parser.add_argument("--taskset", default=None, help="pin the game to these cores (taskset -c)")
    parser.add_argument("--assets", default=None, help="an asset folder the game searches first")
    args = parser.parse_args()

    data_dir = args.data_dir or tempfile.mkdtemp(prefix="tarsuvo-bot-")
    events = open(args.events, "w", encoding="utf-8") if args.events else None
    extra = ["--assets", args.assets] if args.assets else []
    port = GamePort(args.binary, data_dir, args.seed, fps=args.fps, taskset=args.taskset, extra_args=extra)
    bot = PlayerBot(port, bot_seed=args.seed if args.bot_seed is None else args.bot_seed,
                    profile=args.profile, events=events)

    def progress(line):
        print(json.dumps({"progress": line}, ensure_ascii=False), flush=True)

    try:
        if args.idle is not None:
            summary = bot.stand_still(args.idle)
        else:
            summary = bot.play(args.minutes, progress)
        summary.update({"seed": args.seed, "botSeed": bot_seed_of(args), "profile": args.profile, "fps": args.fps})
    finally:
        port.close()
        if events:
            events.close()
        if not args.data_dir:
            shutil.rmtree(data_dir, ignore_errors=True)
    if args.summary:
        with open(args.summary, "w", encoding="utf-8") as out:
            json.dump(summary, out, ensure_ascii=False, indent=1)
    print(json.dumps({"summary": summary}, ensure_ascii=False), flush=True)


def bot_seed_of(args):
    return args.seed if args.bot_seed is None else args.bot_seed


if __name__ == "__main__":
    main()
