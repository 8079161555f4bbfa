#!/usr/bin/env python3
"""Writes the Calm and Rush courses from the Classic course, assets/scenes/game.json.

A course differs from Classic only in designer values: the wave's speed, the platforms' widths,
the spawner's pace, the name in the HUD ("Canvas/Course/Text"), and the progress record's key prefix (each course keeps its own record; only
Classic reports to the leaderboard). Everything else (effects, menus, sounds) comes from
game.json, so rerun this after editing game.json and commit the files it writes.

    python3 tools/make_courses.py           # writes assets/scenes/calm.json and rush.json
    python3 tools/make_courses.py --check   # exit status 1 when a written file is out of date
"""
import json
import sys
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent / "assets" / "scenes"

COURSES = {
    "calm.json": {
        "name": "Calm",
        "recordKeyPrefix": "SploofCalm",
        "waveSpeed": 0.3,
        "platformWidth": 1.35,
        "spawnWait": 1.4,
    },
    "rush.json": {
        "name": "Rush",
        "recordKeyPrefix": "SploofRush",
        "waveSpeed": 0.7,
        "platformWidth": 0.7,
        "spawnWait": 1.0,
    },
}


def components(obj):
    yield from obj.get("components", [])
    for child in obj.get("children", []):
        yield from components(child)


def widen(template, factor):
    """Scales a platform template's line and solid collider along x."""
    for component in components(template):
        if component["type"] == "LineDrawer":
            component["points"] = [[round(x * factor, 4), y] for x, y in component["points"]]
        elif component["type"] == "BoxCollider2D":
            width, height = component["size"]
            component["size"] = [round(width * factor, 4), height]


def find(objects, path):
    """The object at a path of names ("Canvas/Course/Text")."""
    obj = None
    for name in path.split("/"):
        obj = next(o for o in objects if o["name"] == name)
        objects = obj.get("children", [])
    return obj


def make_course(classic, values):
    scene = json.loads(json.dumps(classic))
    for component in find(scene["objects"], "Canvas/Course/Text")["components"]:
        if component["type"] == "TextLabel":
            component["text"] = values["name"]
    for obj in scene["objects"]:
        for component in components(obj):
            kind = component["type"]
            if kind == "GameManager":
                component["recordKeyPrefix"] = values["recordKeyPrefix"]
                component["reportsToLeaderboard"] = False
            elif kind == "WaveClimb":
                component["speed"] = values["waveSpeed"]
            elif kind == "PlatformSpawner":
                component["timeWait"] = values["spawnWait"]
    for template in scene.get("templates", {}).values():
        widen(template, values["platformWidth"])
    return json.dumps(scene, indent=1, ensure_ascii=False) + "\n"


def main(argv):
    check = "--check" in argv[1:]
    classic = json.loads((SCENES / "game.json").read_text(encoding="utf-8"))
    stale = []
    for name, values in COURSES.items():
        text = make_course(classic, values)
        path = SCENES / name
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(name)
        else:
            path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date: " + ", ".join(stale) + " (run python3 tools/make_courses.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
