#!/usr/bin/env python3
"""Runs the game on mutants of a shipped scene and sorts what each run did: the mutant loaded
and played (exit 0), or it was refused with the one-line message the loader promises
("sploof: <file>: <JSON pointer>: <what was expected>", exit 1), or anything else (a crash, a
hang, another exit status, more than one line, a line over 700 characters), which fails the run.

    tools/scene_mutants.py [--count N] [--seed S] [--jobs J] [--binary build/src/sploof] [--scene FILE]

Half the mutants change the document (a value of another kind or out of range, a key dropped,
renamed or added, an object copied or nested), half change its bytes (flipped, cut, repeated)."""
import argparse
import concurrent.futures
import copy
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ODD_VALUES = [None, True, False, 0, -1, 1e308, -1e308, 1e-300, 2**63, -2**63, 0.5, "", "x" * 300, "~/", "Blob",
              "#zzzzzz", "Wall", [], [0], [1e308, 1e308], [0, 0, 0, 0], {}, {"type": "Rigidbody2D"}, {"name": ""}]
LINE = re.compile(r"^sploof: [^\n]*: /[^\n]*: [^\n]+\n$")


def nodes(value, path=()):
    yield path, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from nodes(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from nodes(v, path + (i,))


def mutate_document(document, rng):
    doc = copy.deepcopy(document)
    paths = [p for p, _ in nodes(doc) if p]
    path = rng.choice(paths)
    parent = doc
    for step in path[:-1]:
        parent = parent[step]
    key = path[-1]
    kind = rng.randrange(6)
    if kind == 0:
        parent[key] = copy.deepcopy(rng.choice(ODD_VALUES))
    elif kind == 1 and isinstance(parent, dict):
        del parent[key]
    elif kind == 1:
        parent.pop(key)
    elif kind == 2 and isinstance(parent, dict):
        parent[key + rng.choice(["x", "s", "_"])] = parent.pop(key)
    elif kind == 3:
        value = parent[key]
        parent[key] = copy.deepcopy(rng.choice([v for _, v in nodes(doc)]))
        if isinstance(parent, list):
            parent.append(value)
    elif kind == 4 and isinstance(parent[key], (int, float)) and not isinstance(parent[key], bool):
        parent[key] = parent[key] * rng.choice([-1, 0, 1e6, 1e-6, 1e300])
    else:
        parent[key] = [parent[key]] if rng.random() < 0.5 else {"name": "N", "children": [parent[key]]}
    return json.dumps(doc, indent=1)


def mutate_bytes(text, rng):
    data = bytearray(text.encode())
    for _ in range(rng.randint(1, 4)):
        at = rng.randrange(len(data))
        kind = rng.randrange(4)
        if kind == 0:
            data[at] = rng.randrange(256)
        elif kind == 1:
            del data[at:at + rng.randint(1, 40)]
        elif kind == 2:
            data[at:at] = data[at:at + rng.randint(1, 200)]
        else:
            data[at:at] = rng.choice([b"{", b"}", b"[", b"]", b",", b"\"", b"1e309", b"\\u0000", b"\xff", b"-0"])
    return bytes(data)


def run(binary, folder, index, content):
    scene = os.path.join(folder, f"mutant{index}.json")
    with open(scene, "wb") as f:
        f.write(content if isinstance(content, bytes) else content.encode())
    data = os.path.join(folder, f"data{index}")
    try:
        proc = subprocess.run([binary, "--headless", "--autoplay", "--seed", "1", "--fixed-dt", "0.0166667",
                               "--frames", "600", "--data-dir", data, "--scene", scene],
                              capture_output=True, timeout=60,
                              env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    except subprocess.TimeoutExpired:
        return "hang", scene, ""
    err = proc.stderr.decode(errors="replace")
    if proc.returncode == 0:
        outcome = "played"
    elif proc.returncode == 1 and LINE.match(err) and len(err) <= 700:
        outcome = "one line"
    else:
        outcome = f"status {proc.returncode}"
    shutil.rmtree(data, ignore_errors=True)
    if outcome in ("played", "one line"):
        os.remove(scene)
    return outcome, scene, err


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "src", "sploof"))
    parser.add_argument("--scene", default=os.path.join(ROOT, "assets", "scenes", "game.json"))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    with open(args.scene) as f:
        text = f.read()
    document = json.loads(text)
    folder = tempfile.mkdtemp(prefix="sploof-mutants-")
    # The scene's assets are found from its folder's parent: the mutants sit beside links to
    # them and to the other scenes (which buttons of a menu scene name).
    scenes = os.path.join(folder, "scenes")
    os.makedirs(scenes)
    scene_folder = os.path.dirname(os.path.abspath(args.scene))
    assets = os.path.dirname(scene_folder)
    for entry in os.listdir(assets):
        if entry != "scenes":
            os.symlink(os.path.join(assets, entry), os.path.join(folder, entry))
    for entry in os.listdir(scene_folder):
        os.symlink(os.path.join(scene_folder, entry), os.path.join(scenes, entry))
    mutants = [mutate_document(document, rng) if i % 2 == 0 else mutate_bytes(text, rng) for i in range(args.count)]
    counts = {}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for outcome, scene, err in pool.map(lambda item: run(args.binary, scenes, *item), enumerate(mutants)):
            counts[outcome] = counts.get(outcome, 0) + 1
            if outcome not in ("played", "one line"):
                failures.append((outcome, scene, err))
    for outcome, scene, err in failures[:20]:
        print(f"{outcome}: {scene}\n{err[:2000]}")
    print(f"mutants: {args.count}, " + ", ".join(f"{k}: {v}" for k, v in sorted(counts.items())))
    if not failures:
        shutil.rmtree(folder)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
