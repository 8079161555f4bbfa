#!/usr/bin/env python3
"""TLS through the settings' certificate and key: the server answers HTTPS on its port (and not
plain HTTP there), and refuses to serve plain HTTP on an address other than loopback."""
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

server, database = sys.argv[1], sys.argv[2]
folder = tempfile.mkdtemp(prefix="sploof-tls-")
certificate, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-days", "1",
                "-keyout", key, "-out", certificate], check=True, capture_output=True)


def settings(**values):
    path = os.path.join(folder, "settings.json")
    with open(path, "w") as f:
        json.dump({"database": database, "port": 0, "verifyWorkers": 0, **values}, f)
    return path


refused = subprocess.run([server, "--settings", settings(listen="0.0.0.0")], capture_output=True, text=True, timeout=30)
assert refused.returncode == 2 and "loopback" in refused.stderr, refused.stderr

process = subprocess.Popen([server, "--settings", settings(tlsCertificate=certificate, tlsKey=key)],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
try:
    url = process.stdout.readline().strip().removeprefix("listening on ")
    assert url.startswith("https://127.0.0.1:"), url
    context = ssl.create_default_context(cafile=certificate)
    context.check_hostname = False
    with urllib.request.urlopen(url + "/healthz", context=context, timeout=10) as answer:
        assert answer.status == 200
    try:
        urllib.request.urlopen(url.replace("https://", "http://") + "/healthz", timeout=10)
        raise AssertionError("plain HTTP answered on the TLS port")
    except (urllib.error.URLError, ConnectionError, OSError) as expected:
        if isinstance(expected, urllib.error.HTTPError):
            raise
    print("TLS: fine")
finally:
    process.terminate()
    process.wait()
    shutil.rmtree(folder, ignore_errors=True)
