#!/usr/bin/env python3
"""Faults under load: two sploof-server processes on one PostgreSQL (fsync on), clients
reporting scores as an outbox does (each report retried with its Idempotency-Key, on either
server, until it is acknowledged), while one server process is killed with SIGKILL and started
again KILLS times and PostgreSQL is restarted (fast shutdown) once, midway. Then, once the
verification queue has drained: every acknowledged report is there and accepted, none is there
twice, no run counted twice, and every player's best score and the rank counts agree with the
accepted reports. Prints the figures; exits 1 when a check fails.

    bench/server/faults.py BUILD_DIR [KILLS]      (default 200)

The replays are judged by the tests' --verify stand-in (build/server/tests/test_verify_stand_in),
so the campaign exercises the server and the database, not the game's playback.
"""
import hashlib
import http.client
import json
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1])
kills_wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 200
server_binary = os.path.join(build, "server/sploof-server")
stand_in = os.path.join(build, "server/tests/test_verify_stand_in")
BOARD = "CgkIq5v7sPwREAIQAA"
folder = tempfile.mkdtemp(prefix="sploof-faults-")
started = []  # every server process, killed at the end whatever happens
cluster = os.path.join(folder, "db")


def pg(*args):
    lines = subprocess.run([os.path.join(root, "tools/pg_cluster.sh"), *args], check=True, capture_output=True,
                           text=True).stdout.strip().splitlines()
    return lines[-1:] or [""]


def psql(conninfo, sql):
    bindir = sorted(d for d in os.listdir("/usr/lib/postgresql"))[-1]
    out = subprocess.run([f"/usr/lib/postgresql/{bindir}/bin/psql", conninfo, "-Atqc", sql], check=True,
                         capture_output=True, text=True).stdout
    return [line.split("|") for line in out.strip().splitlines() if line]


def seed_of(player_id, counter):
    digest = hashlib.sha256(f"sploof-run-seed\n{player_id}\n{counter}".encode()).digest()
    return int.from_bytes(digest[:4], "big")


class Server:
    def __init__(self, name, settings):
        self.settings_path = os.path.join(folder, name + ".json")
        self.log = open(os.path.join(folder, name + ".log"), "a")
        with open(self.settings_path, "w") as f:
            json.dump(settings, f)
        self.port = 0
        self.process = None
        self.start()

    def start(self):
        self.process = subprocess.Popen([server_binary, "--settings", self.settings_path, "--port", str(self.port)],
                                        stdout=subprocess.PIPE, stderr=self.log, text=True)
        started.append(self.process)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            raise SystemExit(f"the server did not start (see {self.log.name})")
        self.port = int(line.strip().rsplit(":", 1)[1])

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait()


def call(port, method, path, body=None, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request(method, path, body=None if body is None else json.dumps(body),
                           headers={"Content-Type": "application/json", **(headers or {})})
        answer = connection.getresponse()
        return answer.status, json.loads(answer.read() or b"null")
    finally:
        connection.close()


def main():
    pg_restart = 0.0
    conninfo = pg("start", cluster)[0]
    admin = conninfo
    psql(admin, "CREATE DATABASE faults")
    conninfo = admin.replace("dbname=sploof", "dbname=faults")
    settings = {"listen": "127.0.0.1", "port": 0, "database": conninfo, "game": stand_in, "verifyWorkers": 2,
                "reportsPerMinute": 1000000, "verifyWaitSeconds": 0, "threads": 8, "databaseConnections": 8}
    victim, steady = Server("victim", settings), Server("steady", settings)
    servers = [victim, steady]

    players = []
    for _ in range(20):
        status, body = call(steady.port, "POST", "/v1/sessions", {"deviceSecret": os.urandom(32).hex()})
        assert status == 200, body
        players.append({"token": body["token"], "id": body["playerId"], "counter": 0})

    acknowledged = {}  # (player id, counter) -> (submission, score)
    lock = threading.Lock()
    stop = threading.Event()
    stats = {"requests": 0, "retries": 0, "refused": 0, "outages": []}

    def reporter(index):
        rng = random.Random(index)
        while not stop.is_set():
            player = players[rng.randrange(len(players))]
            with lock:
                player["counter"] += 1
                counter = player["counter"]
            score = rng.randrange(1, 500)
            verdict = {"course": "scenes/game.json", "seed": seed_of(player["id"], counter), "score": score,
                       "claimed": score, "frames": 600, "gameOvers": 1, "reproduced": True}
            import base64
            body = {"score": score, "replay": base64.b64encode(json.dumps(verdict, separators=(",", ":")).encode()).decode(),
                    "runCounter": counter}
            headers = {"Authorization": "Bearer " + player["token"], "Idempotency-Key": f"{player['id']}-{counter}"}
            failed_at = None
            attempt = 0
            while True:  # an outbox: the same report until it is acknowledged
                server = servers[(index + attempt) % 2]
                attempt += 1
                with lock:
                    stats["requests"] += 1
                try:
                    status, answer = call(server.port, "POST", f"/v1/leaderboards/{BOARD}/scores?wait=0", body, headers)
                except (OSError, http.client.HTTPException, ValueError):
                    status, answer = None, None
                if status in (200, 202):
                    with lock:
                        acknowledged[(player["id"], counter)] = (answer["submission"], score)
                        if failed_at is not None:
                            stats["outages"].append(time.monotonic() - failed_at)
                    break
                if status is not None and 400 <= status < 500 and status != 429:
                    with lock:
                        stats["refused"] += 1
                    break
                with lock:
                    stats["retries"] += 1
                failed_at = failed_at or time.monotonic()
                time.sleep(0.02)

    threads = [threading.Thread(target=reporter, args=(i,)) for i in range(6)]
    for t in threads:
        t.start()
    started = time.monotonic()
    rng = random.Random(99)
    restart_times = []
    for kill in range(kills_wanted):
        time.sleep(rng.uniform(0.02, 0.08))
        victim.kill()
        t0 = time.monotonic()
        victim.start()
        restart_times.append(time.monotonic() - t0)
        if kill == kills_wanted // 2:
            t0 = time.monotonic()
            pg("restart", cluster)
            pg_restart = time.monotonic() - t0
    load_seconds = time.monotonic() - started
    stop.set()
    for t in threads:
        t.join()

    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and psql(conninfo, "SELECT count(*) FROM verification_jobs")[0][0] != "0":
        time.sleep(0.2)
    queued = int(psql(conninfo, "SELECT count(*) FROM verification_jobs")[0][0])

    failures = []
    states = {int(i): s for i, s in psql(conninfo, "SELECT id, status FROM submissions")}
    for key, (submission, _) in acknowledged.items():
        if states.get(submission) != "accepted":
            failures.append(f"acknowledged report {key} is {states.get(submission)}")
    doubled = psql(conninfo, "SELECT player_id, run_counter FROM submissions GROUP BY 1, 2 HAVING count(*) > 1")
    if doubled:
        failures.append(f"{len(doubled)} runs stored twice")
    counters = int(psql(conninfo, "SELECT count(*) FROM used_run_counters")[0][0])
    accepted = sum(1 for s in states.values() if s == "accepted")
    if counters != accepted:
        failures.append(f"{accepted} accepted reports but {counters} runs counted")
    best = {p: int(s) for p, s in psql(conninfo, "SELECT p.public_id, b.score FROM best_scores b JOIN players p "
                                                 "ON p.id = b.player_id WHERE b.period = 'all'")}
    expected = {}
    for (player, _), (_, score) in acknowledged.items():
        expected[player] = max(expected.get(player, 0), score)
    for player, score in psql(conninfo, "SELECT p.public_id, max(s.claimed_score) FROM submissions s JOIN players p "
                                        "ON p.id = s.player_id WHERE s.status = 'accepted' GROUP BY 1"):
        expected[player] = max(expected.get(player, 0), int(score))
    if best != expected:
        failures.append("the best scores disagree with the accepted reports")
    for period, rows, counted in psql(conninfo, "SELECT b.period, count(*), (SELECT sum(players) FROM score_counts c "
                                                "WHERE c.period = b.period) FROM best_scores b GROUP BY 1"):
        if rows != counted:
            failures.append(f"{period}: {rows} best scores, the rank counts hold {counted}")
    if queued:
        failures.append(f"{queued} reports still wait for verification")

    for server in servers:
        server.stop()
    pg("remove", cluster)
    shutil.rmtree(folder, ignore_errors=True)

    outages = sorted(stats["outages"]) or [0]
    print(f"{kills_wanted} SIGKILLs of one of two server processes over {load_seconds:.1f} s of load, and one "
          f"PostgreSQL restart (-m fast, {pg_restart:.2f} s)")
    print(f"server restart to listening: median {statistics.median(restart_times) * 1000:.0f} ms")
    print(f"reports acknowledged: {len(acknowledged)} ({len(acknowledged) / load_seconds:.0f} a second), "
          f"requests {stats['requests']}, retried {stats['retries']}, refused {stats['refused']}")
    print(f"a report's wait for an acknowledgement after a failure: median {statistics.median(outages) * 1000:.0f} ms, "
          f"max {outages[-1] * 1000:.0f} ms ({len(stats['outages'])} reports waited)")
    print(f"accepted {accepted}, runs counted {counters}, acknowledged but missing or not accepted: "
          f"{sum(1 for f in failures if f.startswith('acknowledged'))}, stored twice: {len(doubled)}")
    if failures or stats["refused"]:
        print("FAILED:\n  " + "\n  ".join(failures[:20] + ([f"{stats['refused']} reports refused"] if stats["refused"] else [])))
        return 1
    print("no acknowledged score lost, none counted twice")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
        if os.path.isdir(folder):
            subprocess.run([os.path.join(root, "tools/pg_cluster.sh"), "remove", cluster], capture_output=True)
            shutil.rmtree(folder, ignore_errors=True)
