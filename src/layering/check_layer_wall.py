#!/usr/bin/env python3
"""The layer wall, checked on what the compiler really included.

Every translation unit under src/ is compiled with -MD (CMake writes <object>.d beside each
object file); this reads those dependency files, so a header reached through any chain of
includes counts, whatever its name. Each header is checked against the room of the source
that included it (its folder under src/). Exits 1 naming every refusal, 2 when the build's
files are missing or the rules matched nothing they should have.

  check_layer_wall.py BUILD_DIR SOURCE_DIR
      checks every source under SOURCE_DIR/src (src/layering/ apart) built in BUILD_DIR
  check_layer_wall.py BUILD_DIR SOURCE_DIR --probe SOURCE AS
      checks one built source as if it lived at AS (a path under src/)
"""
import json
import os
import re
import shlex
import sys

# What a header is, by where the compiler found it.
BOX2D = re.compile(r"/box2d/")
SDL = re.compile(r"/SDL2/|/SDL[A-Za-z0-9_]*\.h$")
X11 = re.compile(r"/X11/")

# (what a header is, who may include it, why): a header matching the first is refused in any
# source whose room (its path under src/) does not start with one of the second.
ALLOWED = [
    ("a Box2D header", lambda h, src: BOX2D.search(h), ("platform/engine/physics/",),
     "Box2D belongs to the engine's physics room (platform/engine/physics/)"),
    ("a physics internal header", lambda h, src: h.startswith(src + "platform/engine/physics/internal/"),
     ("platform/engine/physics/",),
     "platform/engine/physics/internal/ is the physics room's own"),
    ("an SDL header", lambda h, src: SDL.search(h), ("platform/backend/",),
     "SDL belongs to the backends (platform/backend/)"),
    ("an X11 header", lambda h, src: X11.search(h), ("platform/backend/",),
     "X11 belongs to the backends (platform/backend/)"),
    ("a backend header", lambda h, src: h.startswith(src + "platform/backend/"),
     ("platform/backend/", "app/"),
     "the backends are the program's (src/app/) to pick"),
]
# (room, a room it must not include, why): dependencies that run one way.
REFUSED = [
    ("run/", "course/", "the run reaches the course through run/run_collaborators.h"),
    ("platform/ads/", "platform/gameservices/", "what the local clients share is in platform/localclient/"),
    ("platform/gameservices/", "platform/ads/", "what the local clients share is in platform/localclient/; "
     "platform/mobileservices/ hosts both clients"),
    ("platform/localclient/", "platform/ads/", "platform/localclient/ is what the clients are built on"),
    ("platform/localclient/", "platform/gameservices/", "platform/localclient/ is what the clients are built on"),
]


def translation_units(build_dir):
    """(source, dependency file) for each compile in the build's compile_commands.json."""
    path = os.path.join(build_dir, "compile_commands.json")
    try:
        with open(path) as f:
            commands = json.load(f)
    except OSError as e:
        sys.exit(f"layer wall: cannot read {path} ({e.strerror}): configure the build first")
    for c in commands:
        words = shlex.split(c["command"])
        obj = words[words.index("-o") + 1]
        yield os.path.normpath(c["file"]), os.path.join(c["directory"], obj + ".d")


def included_headers(depfile):
    """The files a dependency file (make syntax, as gcc and clang write it) names."""
    with open(depfile) as f:
        text = f.read().replace("\\\n", " ")
    deps = text.split(":", 1)[1] if ":" in text else ""
    directory = os.path.dirname(depfile)
    return [os.path.normpath(os.path.join(directory, w.replace("\\ ", " ")))
            for w in re.split(r"(?<!\\)\s+", deps) if w]


def refusals(room, headers, src):
    """What the source at `room` (its path under src/) may not include, of `headers`."""
    found = []
    for what, matches, rooms, why in ALLOWED:
        bad = [h for h in headers if matches(h, src) and not room.startswith(rooms)]
        if bad:
            found.append((what, bad, why))
    for from_room, to_room, why in REFUSED:
        if room.startswith(from_room):
            bad = [h for h in headers if h.startswith(src + to_room)]
            if bad:
                found.append((f"a {to_room} header", bad, why))
    return found


def check(units, src):
    """Checks (room, dependency file) pairs; returns the number of refusals, after naming them."""
    count = 0
    for room, depfile in units:
        try:
            headers = included_headers(depfile)
        except OSError:
            sys.exit(f"layer wall: no dependency file {depfile} for src/{room}: build the tree first")
        for what, bad, why in refusals(room, headers, src):
            count += 1
            shown = ", ".join(os.path.relpath(h, src) if h.startswith(src) else h for h in bad[:3])
            more = f" and {len(bad) - 3} more" if len(bad) > 3 else ""
            print(f"layer wall: src/{room} includes {what}: {shown}{more}: {why}")
    if count:
        print("layer wall: compile the source with -H to see the chain of includes that reaches it")
    return count


def allowed_somewhere(units, pattern):
    """Whether a header pattern matched in any unit: a rule that matches nothing checks nothing."""
    return any(pattern.search(h) for _, d in units for h in included_headers(d))


def main(argv):
    if len(argv) not in (3, 6) or (len(argv) == 6 and argv[3] != "--probe"):
        sys.exit(__doc__)
    build_dir, source_dir = argv[1], os.path.normpath(argv[2])
    src = source_dir + "/src/"
    units = {s: d for s, d in translation_units(build_dir)}
    if len(argv) == 6:
        probe = os.path.normpath(os.path.abspath(argv[4]))
        if probe not in units:
            sys.exit(f"layer wall: {probe} is not in the build's compile commands")
        return 1 if check([(argv[5].removeprefix("src/"), units[probe])], src) else 0
    checked = sorted((s[len(src):], d) for s, d in units.items()
                     if s.startswith(src) and not s.startswith(src + "layering/"))
    if not checked:
        sys.exit(f"layer wall: no source under {src} in the build's compile commands")
    refused = check(checked, src)
    physics = [(r, d) for r, d in checked if r.startswith("platform/engine/physics/")]
    backends = [(r, d) for r, d in checked if r.startswith("platform/backend/")]
    if not allowed_somewhere(physics, BOX2D) or not allowed_somewhere(backends, SDL):
        sys.exit("layer wall: no Box2D header in the physics room or no SDL header in the "
                 "backends: the patterns no longer match where the compiler finds them")
    if refused:
        return 1
    print(f"layer wall: {len(checked)} translation units hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
