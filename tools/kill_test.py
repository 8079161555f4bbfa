#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of a real bot run and checks the player's data
after every kill: prefs.json parses, its progress record passes its check, and its games count
is not behind what the log showed (a game over whose write was still in flight may be missing;
the count cycles back after an advert, as the game manager does).

    tools/kill_test.py [--kills N] [--binary build/src/sploof] [--seed S]

Each run starts from the files the previous run left, so the record keeps growing."""
import argparse
import hashlib
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SALT = "A sentence of forty-four characters for kill"  # a salt of the test's own
assert len(SALT) == 44

def digest(score, games, walls):
    return hashlib.sha256(f"s{score}g{games}w{walls} {SALT}".encode()).hexdigest()

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "src", "sploof"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=1.5, help="longest run before the kill, in seconds")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="sploof-kill-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    data = os.path.join(work, "data")
    log = os.path.join(work, "run.log")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SPLOOF_RECORD_SALT=SALT)
    torn = lost = regressed = in_flight = games_seen = 0
    existed = False
    last = None  # the games count the file held after the previous kill
    for kill in range(args.kills):
        # Real time, not a fixed step: the bot plays as fast as the machine lets it.
        proc = subprocess.Popen([args.binary, "--headless", "--autoplay", "--fixed-dt", "0.0166667",
                                 "--seed", str(rng.randrange(1 << 31)), "--data-dir", data, "--log", log],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, args.max_delay))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        if proc.returncode != -signal.SIGKILL:
            sys.exit(f"kill {kill}: the game ended by itself with status {proc.returncode}")
        with open(log, errors="replace") as f:
            counts = [int(m.group(1)) for m in re.finditer(r"^Game Count: (\d+)$", f.read(), re.M)]
        games_seen += len(counts)
        path = os.path.join(data, "prefs.json")
        if not os.path.exists(path):
            if existed:
                lost += 1
                print(f"kill {kill}: prefs.json vanished")
            continue
        existed = True
        try:
            with open(path) as f:
                prefs = json.load(f)
        except (ValueError, UnicodeDecodeError):
            torn += 1
            print(f"kill {kill}: prefs.json does not parse")
            continue
        record = [prefs.get(k) for k in ("Sploof.highScore", "Sploof.gameCount", "Sploof.wallCollisions")]
        if None in record or prefs.get("Sploof.GameString") != digest(*record):
            lost += 1
            print(f"kill {kill}: the record fails its check: {prefs}")
            continue
        count = record[1]
        # What the file may hold: the last logged count, or the one before it while the last
        # write was in flight (the previous kill's value when this run logged only one).
        history = ([last] if last is not None else []) + counts
        if history and count != history[-1]:
            if len(history) >= 2 and count == history[-2]:
                in_flight += 1
            else:
                regressed += 1
                print(f"kill {kill}: the file holds games count {count}, the log {history[-3:]}")
        last = count
    shutil.rmtree(work)
    print(f"kills: {args.kills}, game overs logged: {games_seen}, torn: {torn}, lost: {lost}, "
          f"regressed: {regressed}, last game over still being written: {in_flight}")
    sys.exit(1 if torn or lost or regressed or not existed else 0)

if __name__ == "__main__":
    main()
