#!/usr/bin/env python3
"""docs/openapi.json describes the API the server routes: the same paths with the same methods
(read from server/api.cpp's route table), and every schema it refers to is there."""
import json
import os
import re
import sys

root = sys.argv[1]
routes = {}
with open(os.path.join(root, "server", "api.cpp")) as f:
    for path, methods in re.findall(r'route\("([^"]+)", \{([^}]*)\}\)', f.read()):
        routes[path] = sorted(m.strip().strip('"').lower() for m in methods.split(","))
assert len(routes) > 10, routes
with open(os.path.join(root, "docs", "openapi.json")) as f:
    doc = json.load(f)
described = {path: sorted(m for m in item if m in ("get", "put", "post", "patch", "delete"))
             for path, item in doc["paths"].items()}
assert described == routes, {"only routed": {p: m for p, m in routes.items() if described.get(p) != m},
                             "only described": {p: m for p, m in described.items() if routes.get(p) != m}}

schemas = doc["components"]["schemas"]
refs = set(re.findall(r'"#/components/schemas/([^"]+)"', json.dumps(doc)))
assert refs <= set(schemas), refs - set(schemas)
for path, item in doc["paths"].items():
    for method, operation in item.items():
        named = {p["name"] for p in operation.get("parameters", []) if p["in"] == "path"}
        assert named == set(re.findall(r"\{(\w+)\}", path)), (method, path, named)
print(f"{len(routes)} routes described")
