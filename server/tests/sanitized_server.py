"""Starting tools/server.sh's server for a test in either build: under AddressSanitizer (the
asan build, configured with SPLOOF_FUZZ or SPLOOF_SANITIZE) the game reserves terabytes of
address space, so its verification runs without the address-space cap there."""
import json
import os


def start(build, state, server_sh):
    """Starts the server in `state` through `server_sh(command)` (which returns the URL on
    start) and returns its URL."""
    url = server_sh("start")
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        cache = f.read()
    if "SPLOOF_FUZZ:BOOL=ON" in cache or "SPLOOF_SANITIZE:BOOL=ON" in cache:
        path = os.path.join(state, "settings.json")
        with open(path) as f:
            settings = json.load(f)
        settings["verifyMemoryMB"] = 0
        with open(path, "w") as f:
            json.dump(settings, f)
        server_sh("stop")
        url = server_sh("start")
    return url
