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


def fail(message):
    """Stops with status 2: the build's files do not allow a check."""
    print(f"layer wall: {message}", file=sys.stderr)
    sys.exit(2)


def translation_units(build_dir):
    """source: (dependency file, compiler's folder) for each compile in compile_commands.json."""
    path = os.path.join(build_dir, "compile_commands.json")
    try:
        with open(path) as f:
            commands = json.load(f)
    except OSError as e:
        fail(f"cannot read {path} ({e.strerror}): configure the build first")
    for c in commands:
        words = shlex.split(c["command"])
        obj = words[words.index("-o") + 1]
        yield os.path.normpath(c["file"]), (os.path.join(c["directory"], obj + ".d"), c["directory"])


def included_headers(room, depfile, directory):
    """The files a dependency file (make syntax, as gcc and clang write it) names; relative
    names are from the compiler's folder."""
    try:
        with open(depfile) as f:
            text = f.read().replace("\\\n", " ")
    except OSError:
        fail(f"no dependency file {depfile} for src/{room}: build the tree first")
    deps = text.split(":", 1)[1] if ":" in text else ""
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
    """Checks (room, headers) pairs; returns the number of refusals, after naming them."""
    count = 0
    for room, headers in units:
        for what, bad, why in refusals(room, headers, src):
            count += 1
            shown = ", ".join(os.path.relpath(h, src) if h.startswith(src) else h for h in bad[:3])
            more = f" and {len(bad) - 3} more" if len(bad) > 3 else ""
            print(f"layer wall: src/{room} includes {what}: {shown}{more}: {why}")
    if count:
        print("layer wall: compile the source with -H to see the chain of includes that reaches it")
    return count


def matched_in(units, room, pattern):
    """Whether a header pattern matched in a room that may include it: a rule that matches
    nothing where it is allowed would check nothing where it is not."""
    return any(pattern.search(h) for r, headers in units if r.startswith(room) for h in headers)


def main(argv):
    if len(argv) not in (3, 6) or (len(argv) == 6 and argv[3] != "--probe"):
        print(__doc__, file=sys.stderr)
        return 2
    build_dir, source_dir = argv[1], os.path.normpath(argv[2])
    src = source_dir + "/src/"
    depfiles = dict(translation_units(build_dir))
    if len(argv) == 6:
        probe, room = os.path.normpath(os.path.abspath(argv[4])), argv[5].removeprefix("src/")
        if probe not in depfiles:
            fail(f"{probe} is not in the build's compile commands")
        return 1 if check([(room, included_headers(room, *depfiles[probe]))], src) else 0
    rooms = sorted((s[len(src):], d) for s, d in depfiles.items()
                   if s.startswith(src) and not s.startswith(src + "layering/"))
    if not rooms:
        fail(f"no source under {src} in the build's compile commands")
    units = [(room, included_headers(room, *d)) for room, d in rooms]
    if not (matched_in(units, "platform/engine/physics/", BOX2D)
            and matched_in(units, "platform/backend/", SDL)):
        fail("no Box2D header in the physics room or no SDL header in the backends: the patterns "
             "no longer match where the compiler finds them")
    if check(units, src):
        return 1
    print(f"layer wall: {len(units)} translation units hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
