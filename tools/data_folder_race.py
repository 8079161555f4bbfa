#!/usr/bin/env python3
"""Races programs on one data folder and checks that no file ever goes back or tears.

    tools/data_folder_race.py games [--pairs 20]     # two games at once on one folder
    tools/data_folder_race.py savegame [--rounds 40] # 8 sploof-savegame writes at once

games: each pair starts a game that plays in real time for a few seconds and, half a second
later, a second one on the same folder (every other pair, the other way round: the quick one
first). The folder's lock lets one write at a time: the second says so and exits 1, or waits
its turn. After each pair prefs.json must pass its check and neither its high score nor the
leaderboard's best score may be lower than after the pair before.

savegame: each round starts 8 `sploof-savegame write` at once; each must succeed, and after
the round the saved game must show a record that passes its check, holding one of the 8
records, with no temporary file and no data file its metadata does not name.

Exit status 1 when any check fails. Builds are taken from build/src (--build DIR)."""
import argparse
import hashlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SALT = "A sentence of forty-four characters for race"
assert len(SALT) == 44
BOARD = "CgkIq5v7sPwREAIQAA"


def digest(score, games, walls):
    return hashlib.sha256(f"s{score}g{games}w{walls} {SALT}".encode()).hexdigest()


def read_json(path):
    with open(path) as f:
        return json.load(f)


def games(args, build, work, env):
    data = os.path.join(work, "data")
    game = os.path.join(build, "sploof")
    course = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "game.json")
    rng = random.Random(args.seed)
    high = best = 0
    failures = refused = waited = 0
    for pair in range(args.pairs):
        slow = [game, "--headless", "--autoplay", "--scene", course, "--frames", "360", "--seed",
                str(rng.randrange(1 << 31)), "--data-dir", data]
        quick = [game, "--headless", "--autoplay", "--scene", course, "--fixed-dt", "0.0166667", "--frames", "36000",
                 "--seed", str(rng.randrange(1 << 31)), "--data-dir", data]
        order = (slow, quick) if pair % 2 == 0 else (quick, slow)
        first = subprocess.Popen(order[0], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(0.5)
        second = subprocess.Popen(order[1], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        outcomes = [(p.wait(), p.stderr.read()) for p in (first, second)]
        for status, err in outcomes:
            if status == 1 and "one game at a time can use a folder" in err and err.count("\n") == 1:
                refused += 1
            elif status != 0:
                failures += 1
                print(f"pair {pair}: a game ended with status {status}: {err.strip()}")
        if all(status == 0 for status, _ in outcomes):
            waited += 1
        prefs_file = os.path.join(data, "prefs.json")
        if not os.path.exists(prefs_file) and high == 0:
            continue  # no game has written its record yet
        prefs = read_json(prefs_file)
        record = [prefs.get(k) for k in ("Sploof.highScore", "Sploof.gameCount", "Sploof.wallCollisions")]
        if None in record or prefs.get("Sploof.GameString") != digest(*record):
            failures += 1
            print(f"pair {pair}: the record fails its check: {prefs}")
        boards_file = os.path.join(data, "services", "leaderboards.json")
        entries = read_json(boards_file).get(BOARD, []) if os.path.exists(boards_file) else []
        board = max((e["score"] for e in entries if e.get("playerId") == "local-player"), default=0)
        if record[0] < high or board < best:
            failures += 1
            print(f"pair {pair}: went back: high score {high} -> {record[0]}, leaderboard {best} -> {board}")
        high, best = max(high, record[0] or 0), max(best, board)
    print(f"pairs: {args.pairs}, second game refused: {refused}, both ran in turn: {waited}, "
          f"high score at the end: {high}, leaderboard best: {best}, failures: {failures}")
    return failures == 0


def savegame(args, build, work, env):
    data = os.path.join(work, "data")
    tool = os.path.join(build, "sploof-savegame")
    folder = os.path.join(data, "services", "saved_games")
    failures = 0
    seconds = []
    writers = 8
    for round_ in range(args.rounds):
        records = [(round_ * 100 + w, w, round_) for w in range(writers)]
        started = time.monotonic()
        procs = [subprocess.Popen([tool, "--data-dir", data, "write", *map(str, r)], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for r in records]
        for p in procs:
            out, err = p.communicate()
            seconds.append(time.monotonic() - started)
            if p.returncode != 0:
                failures += 1
                print(f"round {round_}: a write failed ({p.returncode}): {err.strip()}")
        show = subprocess.run([tool, "--data-dir", data, "show"], env=env, capture_output=True, text=True)
        try:
            shown = json.loads(show.stdout)
        except ValueError:
            shown = {}
        if show.returncode != 0 or not shown.get("checkPasses") or \
                (shown["highScore"], shown["wallCollisions"], shown["gameCount"]) not in records:
            failures += 1
            print(f"round {round_}: the saved game is torn: {show.stdout.strip()} {show.stderr.strip()}")
        meta = read_json(os.path.join(folder, "My_Saved_Game.json"))
        named = {f"My_Saved_Game.{v}.bin" for v in meta["versions"]}
        for name in os.listdir(folder):
            if name.endswith(".json"):
                continue
            if ".tmp" in name or (name.endswith(".bin") and name not in named):
                failures += 1
                print(f"round {round_}: a file left over: {name}")
    seconds.sort()
    p99 = seconds[min(len(seconds) - 1, int(len(seconds) * 0.99))]
    print(f"rounds: {args.rounds} x {writers} writes at once, failures: {failures}, "
          f"a write's wall time from the round's start: median {statistics.median(seconds) * 1000:.0f} ms, "
          f"p99 {p99 * 1000:.0f} ms")
    return failures == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("race", choices=["games", "savegame"])
    parser.add_argument("--pairs", type=int, default=20)
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "src"))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="sploof-race-")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SPLOOF_RECORD_SALT=SALT)
    try:
        ok = (games if args.race == "games" else savegame)(args, args.build, work, env)
    finally:
        shutil.rmtree(work)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
