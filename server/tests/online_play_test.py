#!/usr/bin/env python3
"""Two games play against a real sploof-server on a PostgreSQL of its own (tools/server.sh).
Each signs in, its bot's scores are verified from their replays, and both players stand on the
board with consistent ranks; a forged report is refused. Then the server is down while a third
player's game plays: its reports wait in the outbox, and once the server is back every one of
them arrives, and none twice."""
import base64
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

import sanitized_server

root, build = sys.argv[1], sys.argv[2]
game = os.path.join(build, "src", "sploof")
scratch = tempfile.mkdtemp(prefix="sploof-online-")
state = os.path.join(scratch, "server")
env = dict(os.environ, SPLOOF_BUILD_DIR=build, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
board = "CgkIq5v7sPwREAIQAA"
course = os.path.join(root, "assets", "scenes", "game.json")


def server_sh(command):
    done = subprocess.run([os.path.join(root, "tools/server.sh"), command, state], env=env, check=True,
                          capture_output=True, text=True)
    return done.stdout.strip().splitlines()[-1] if done.stdout.strip() else ""


def call(method, url, body=None, token=None):
    request = urllib.request.Request(url, method=method, data=None if body is None else json.dumps(body).encode())
    if token:
        request.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status, json.loads(answer.read().decode() or "null")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read().decode() or "null")


def play(data, *args, timeout=120):
    os.makedirs(data, exist_ok=True)
    command = [game, "--headless", "--data-dir", data, "--services", url, *args]
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    assert done.returncode == 0, (command, done.returncode, done.stderr)


def log_lines(path, text):
    with open(path) as log:
        return [line for line in log if text in line]


def outbox(data):
    with open(os.path.join(data, "services", "outbox.json")) as f:
        return json.load(f)["reports"]


def sign_in(data):
    with open(os.path.join(data, "services", "device_secret")) as f:
        status, answer = call("POST", url + "/v1/sessions", {"deviceSecret": f.read().strip()})
    assert status == 200, answer
    return answer


def submissions(player_id):
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    query = ("SELECT count(*) FROM submissions s JOIN players p ON p.id = s.player_id "
             f"WHERE p.public_id = '{player_id}'")
    with open(os.path.join(state, "settings.json")) as f:
        database = json.load(f)["database"]
    done = subprocess.run([psql, database, "-Atc", query], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return int(done.stdout.strip())


def first_sign_in(data, log):
    """Short launches in real time until one has signed in: a device that never signed in plays
    visits that count for nobody."""
    for _ in range(10):
        play(data, "--frames", "90", "--log", log)
        if log_lines(log, "signed in as"):
            return
    raise AssertionError("the game never signed in: " + open(log).read())


def drain(data, log):
    """A short launch in real time that signs in and sends what waits."""
    play(data, "--scene", course, "--frames", "300", "--log", log)
    assert outbox(data) == [], outbox(data)


try:
    url = sanitized_server.start(build, state, server_sh)
    players = {}
    # Two players, each on a data folder of its own, their bots seeded apart. A first short
    # launch signs each device in, so that its bot's very first course visit counts for it.
    for seed, name in ((1, "a"), (2, "b")):
        data = os.path.join(scratch, name)
        first_sign_in(data, os.path.join(scratch, name + "-first.log"))
        play(data, "--autoplay", "--seed", str(seed), "--fixed-dt", "0.0166667", "--frames", "9000",
             "--log", os.path.join(scratch, name + ".log"))
        drain(data, os.path.join(scratch, name + "-drain.log"))
        players[name] = sign_in(data)
        queued = log_lines(os.path.join(scratch, name + ".log"), "waits to be sent")
        assert queued, "the bot's run reported no score"

    status, top = call("GET", url + f"/v1/leaderboards/{board}/top?window=all&limit=10")
    assert status == 200, top
    entries = top["entries"]
    ids = [entry["playerId"] for entry in entries]
    for name, player in players.items():
        assert player["playerId"] in ids, (name, entries)
    scores = [entry["score"] for entry in entries]
    assert scores == sorted(scores, reverse=True), entries
    for entry in entries:
        assert entry["rank"] == 1 + sum(1 for s in scores if s > entry["score"]), entries
    # Each player's own view agrees with the board.
    for name, player in players.items():
        status, around = call("GET", url + f"/v1/leaderboards/{board}/around?window=all&count=0",
                              token=player["token"])
        assert status == 200 and around["player"]["playerId"] == player["playerId"], around
        assert around["player"]["rank"] == next(e["rank"] for e in entries if e["playerId"] == player["playerId"])

    # A forged report: a's newest replay, claiming more than it reaches; and one with no replay.
    with open(os.path.join(scratch, "a", "replays", "last-00.sploofreplay"), "rb") as f:
        replay = base64.b64encode(f.read()).decode()
    status, answer = call("POST", url + f"/v1/leaderboards/{board}/scores", {"score": 100000, "replay": replay},
                          players["a"]["token"])
    assert 400 <= status < 500, (status, answer)
    status, answer = call("POST", url + f"/v1/leaderboards/{board}/scores", {"score": 5}, players["a"]["token"])
    assert status == 400 and answer["error"] == "replay_missing", (status, answer)

    # An outage: a new player's device signs in once, then the server is down while its bot
    # plays. The visits still count for the player (the device knows whom it signed in as), the
    # reports wait in the outbox, and once the server is back each arrives exactly once.
    data = os.path.join(scratch, "c")
    log = os.path.join(scratch, "c.log")
    first_sign_in(data, os.path.join(scratch, "c-first.log"))
    server_sh("stop")
    play(data, "--autoplay", "--seed", "3", "--fixed-dt", "0.0166667", "--frames", "9000", "--log", log)
    assert log_lines(log, "sign-in waits"), "the game never saw the server down"
    assert outbox(data), "nothing waited while the server was down"
    assert server_sh("start") == url, "the server came back on another address"
    drain(data, os.path.join(scratch, "c-drain.log"))
    queued = log_lines(log, "waits to be sent")
    assert queued, "no score was reported during the outage run"
    player = sign_in(data)
    counted = submissions(player["playerId"])
    assert counted == len(queued), (counted, queued)
    status, around = call("GET", url + f"/v1/leaderboards/{board}/around?window=all&count=0", token=player["token"])
    assert status == 200 and around["player"] is not None, around
    print("two players ranked, a forged report refused, an outage's reports each arrived once")
except BaseException:
    # What a failure needs to be understood: each game's network lines and the server's log.
    for path in sorted(glob.glob(os.path.join(scratch, "*.log"))) + [os.path.join(state, "server.log")]:
        if os.path.exists(path):
            lines = [line for line in open(path, errors="replace") if "server.log" in path or "services" in line]
            print(f"--- {path}, its end:\n" + "".join(lines[-40:]), file=sys.stderr)
    raise
finally:
    subprocess.run([os.path.join(root, "tools/server.sh"), "stop", state], env=env, capture_output=True)
    # The cluster may live in a folder of its own outside the state folder (pg_cluster.sh).
    subprocess.run([os.path.join(root, "tools/pg_cluster.sh"), "remove", state], capture_output=True)
    shutil.rmtree(scratch, ignore_errors=True)
