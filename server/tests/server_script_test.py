#!/usr/bin/env python3
"""tools/server.sh as its users see it: start makes the state folder and prints the URL last,
the server answers there (sessions, a board, metrics, a malformed body), a second start reuses
the running server, stop ends the server and its database."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

root, build = sys.argv[1], sys.argv[2]
state = tempfile.mkdtemp(prefix="sploof-state-")
env = dict(os.environ, SPLOOF_BUILD_DIR=build)


def server_sh(*args):
    done = subprocess.run([os.path.join(root, "tools/server.sh"), *args, state], env=env, check=True,
                          capture_output=True, text=True)
    return done.stdout.strip().splitlines()


def call(method, url, body=None, token=None):
    request = urllib.request.Request(url, method=method, data=None if body is None else body.encode())
    if token:
        request.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


try:
    url = server_sh("start")[-1]
    assert url.startswith("http://127.0.0.1:"), url
    status, _ = call("GET", url + "/healthz")
    assert status == 200, status
    status, text = call("POST", url + "/v1/sessions", json.dumps({"deviceSecret": "ab" * 32}))
    assert status == 200, (status, text)
    token = json.loads(text)["token"]
    status, text = call("GET", url + "/v1/leaderboards/CgkIq5v7sPwREAIQAA/top?window=day&limit=10")
    assert status == 200 and json.loads(text)["entries"] == [], (status, text)
    status, text = call("POST", url + "/v1/leaderboards/CgkIq5v7sPwREAIQAA/scores", json.dumps({"score": 3}), token)
    assert status == 400 and json.loads(text)["error"] == "replay_missing", (status, text)
    status, text = call("POST", url + "/v1/sessions", "x" * (2 << 20))
    assert status == 413 and json.loads(text)["error"] == "too_large", (status, text)
    status, text = call("GET", url + "/metrics")
    assert status == 200 and 'sploof_http_requests_total{method="POST",route="/v1/sessions",status="200"} 1' in text, text
    assert server_sh("start")[-1] == url, "a second start reuses the running server"
    log = open(os.path.join(state, "server.log")).read()
    assert token not in log and "abab" not in log, "the log holds a secret"
    server_sh("stop")
    try:
        call("GET", url + "/healthz")
        raise AssertionError("the server still answers after stop")
    except urllib.error.URLError:
        pass
    print("server.sh: start, answers, reuse, stop: fine")
finally:
    subprocess.run([os.path.join(root, "tools/server.sh"), "stop", state], env=env, capture_output=True)
    subprocess.run([os.path.join(root, "tools/pg_cluster.sh"), "remove", state], capture_output=True)
    shutil.rmtree(state, ignore_errors=True)
