#!/usr/bin/env python3
"""End to end: tools/server.sh with the real game as its verifier. Two players each play a
course with the bot (two data folders), seeded as a signed-in game seeds a visit, and report
the run with its replay: both are verified and both are on the board with consistent ranks. A
score the replay does not reach, another player's replay, and a report without a replay are
refused; the same replay reported twice counts once."""
import base64
import hashlib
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
game = os.path.join(build, "src/sploof")
BOARD = "CgkIq5v7sPwREAIQAA"
if "--verify" not in subprocess.run([game, "--help"], capture_output=True, text=True).stdout:
    print("this game has no --verify yet")
    sys.exit(77)
state = tempfile.mkdtemp(prefix="sploof-e2e-")
env = dict(os.environ, SPLOOF_BUILD_DIR=build, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def call(method, path, body=None, token=None):
    request = urllib.request.Request(url + path, method=method, data=None if body is None else json.dumps(body).encode())
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read())


def seed_of(player_id, counter):
    digest = hashlib.sha256(f"sploof-run-seed\n{player_id}\n{counter}".encode()).digest()
    return int.from_bytes(digest[:4], "big")


def play(player, counter):
    """The bot's run in the player's own data folder, seeded for visit `counter`: the replay's
    bytes and the score it claims."""
    data = os.path.join(state, player["id"])
    replay = os.path.join(data, f"visit-{counter}.sploofreplay")
    os.makedirs(data, exist_ok=True)
    subprocess.run([game, "--headless", "--autoplay", "--frames", "2400", "--fixed-dt", "0.0166667",
                    "--seed", str(seed_of(player["id"], counter)),
                    "--data-dir", data, "--record", replay], check=True, env=env, capture_output=True)
    verdict = json.loads(subprocess.run([game, "--replay", replay, "--verify"], env=env, capture_output=True,
                                        text=True).stdout.strip().splitlines()[-1])
    assert verdict["reproduced"], verdict
    return base64.b64encode(open(replay, "rb").read()).decode(), verdict["claimed"]


def report(player, score, replay, counter):
    return call("POST", f"/v1/leaderboards/{BOARD}/scores?wait=30",
                {"score": score, "replay": replay, "runCounter": counter}, player["token"])


def server_sh(command):
    return subprocess.run([os.path.join(root, "tools/server.sh"), command, state], env=env, check=True,
                          capture_output=True, text=True).stdout.strip().splitlines()[-1:]


try:
    url = sanitized_server.start(build, state, lambda command: (server_sh(command) or [""])[0])
    players = []
    for _ in range(2):
        status, body = call("POST", "/v1/sessions", {"deviceSecret": os.urandom(32).hex()})
        assert status == 200, body
        players.append({"id": body["playerId"], "token": body["token"], "name": body["name"]})
    a, b = players
    runs = {}
    for player in players:
        replay, score = play(player, 1)
        status, body = report(player, score, replay, 1)
        assert status == 200 and body["status"] == "accepted", (status, body)
        runs[player["id"]] = (replay, score)

    replay_a, score_a = runs[a["id"]]
    status, body = report(b, score_a, replay_a, 1)
    assert status == 422 and body["error"] == "not_your_replay", (status, body)
    status, body = report(a, score_a, replay_a, 1)
    assert status == 200 and body.get("duplicate"), (status, body)
    forged, real = play(a, 2)
    status, body = report(a, real + 50, forged, 2)
    assert status == 422 and body["error"] == "score_mismatch", (status, body)
    status, body = call("POST", f"/v1/leaderboards/{BOARD}/scores", {"score": 999}, a["token"])
    assert status == 400 and body["error"] == "replay_missing", (status, body)

    status, body = call("GET", f"/v1/leaderboards/{BOARD}/top?window=day&limit=10")
    entries = body["entries"]
    assert sorted(e["playerId"] for e in entries) == sorted([a["id"], b["id"]]), entries
    assert [e["score"] for e in entries] == sorted([score_a, runs[b["id"]][1]], reverse=True), entries
    for i, e in enumerate(entries):
        assert e["rank"] == 1 + sum(1 for o in entries if o["score"] > e["score"]), entries
    for player in players:
        status, around = call("GET", f"/v1/leaderboards/{BOARD}/around?window=all", token=player["token"])
        mine = [e for e in entries if e["playerId"] == player["id"]][0]
        assert around["player"]["rank"] == mine["rank"] and around["player"]["score"] == mine["score"], around
    print("end to end:", json.dumps(entries))
finally:
    subprocess.run([os.path.join(root, "tools/server.sh"), "stop", state], env=env, capture_output=True)
    subprocess.run([os.path.join(root, "tools/pg_cluster.sh"), "remove", state], capture_output=True)
    shutil.rmtree(state, ignore_errors=True)
