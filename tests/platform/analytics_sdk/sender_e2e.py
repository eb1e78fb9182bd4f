#!/usr/bin/env python3
"""End to end: chess3d-cli sends its analytics queue to the collector on loopback.

    sender_e2e.py CHESS3D_CLI COLLECTOR WORKDIR

1. With the collector up, a run delivers all its events.
2. A run starts while the collector is down; the collector comes back on the same port once the
   run has tried to send and tried again, and the run, retrying with its back-off, delivers everything (one error for the
   outage, the retries only as news).
3. A run with the wrong secret is refused (401) and keeps its events; the collector stores none.
4. The collector answers 503 once: the next run delivers its own events and the backlog of the
   refused run. Then it answers garbage once: the run after retries and delivers too.
In the end the collector holds every line of the game's queue file exactly once, equal to the
line the game wrote, and it never saw a repeat of a delivered event.
"""
import hashlib
import hmac
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import urllib.request

CLI, COLLECTOR, WORK = sys.argv[1:4]
GAME_KEY = "chess3d-e2e"


def fail(message):
    print("sender_e2e: FAIL: " + message, file=sys.stderr)
    sys.exit(1)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
SECRET_FILE = os.path.join(WORK, "secret")
with open(SECRET_FILE, "w") as f:
    f.write("e2e-shared-secret-4f1c\n")
SECRET = "e2e-shared-secret-4f1c"
RECEIVED = os.path.join(WORK, "received.ndjson")
DATA = os.path.join(WORK, "data")
QUEUE = os.path.join(DATA, "analytics", "events.ndjson")
collector = None


def start_collector(port=0):
    global collector
    port_file = os.path.join(WORK, "port")
    if os.path.exists(port_file):
        os.remove(port_file)
    log = open(os.path.join(WORK, "collector.log"), "a")
    collector = subprocess.Popen(
        [sys.executable, COLLECTOR, "--port", str(port), "--port-file", port_file,
         "--out", RECEIVED, "--secret-file", SECRET_FILE, "--game-key", GAME_KEY],
        stdout=log, stderr=log)
    for _ in range(200):
        if os.path.exists(port_file):
            return int(open(port_file).read())
        if collector.poll() is not None:
            fail("the collector exited at start; see %s/collector.log" % WORK)
        time.sleep(0.05)
    fail("the collector never said its port")


def stop_collector():
    collector.send_signal(signal.SIGTERM)
    try:
        collector.wait(10)
    except subprocess.TimeoutExpired:
        collector.kill()
        collector.wait()


def control(port, path, order=None):
    """GET /stats, or POST an order to /control/..., signed as the events are."""
    body = json.dumps(order).encode() if order is not None else None
    headers = {}
    if body is not None:
        headers = {"Authorization": "HMAC-SHA256 "
                   + hmac.new(SECRET.encode(), body, hashlib.sha256).hexdigest(),
                   "X-Game-Key": GAME_KEY, "Content-Type": "application/json"}
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=body,
                                     headers=headers)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read())


def game(name, port, script, secret=SECRET, background=False):
    path = os.path.join(WORK, name + ".scenario")
    with open(path, "w") as f:
        f.write(script)
    command = [CLI, "run", path, "--set", "data_dir=" + DATA,
               "--set", "analytics_endpoint=http://127.0.0.1:%d/events" % port,
               "--set", "analytics_secret=" + secret, "--set", "analytics_game_key=" + GAME_KEY]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
    if background:
        return process
    return finish(name, process)


def down_until_retried(port, attempts=2, seconds=60):
    """Stands in for the collector while it is down: listens on its port and drops every
    connection at once, until the run has tried `attempts` times (its first send and a retry)."""
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(8)
    server.settimeout(0.2)
    tried = []

    def drop():
        deadline = time.time() + seconds
        while len(tried) < attempts and time.time() < deadline:
            try:
                connection, _ = server.accept()
            except socket.timeout:
                continue
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            connection.close()
            tried.append(1)
        server.close()

    dropper = threading.Thread(target=drop, daemon=True)
    dropper.start()
    return lambda: (dropper.join(), len(tried) >= attempts)[1]


def finish(name, process):
    output, _ = process.communicate(timeout=120)
    with open(os.path.join(WORK, name + ".log"), "w") as f:
        f.write(output)
    if process.returncode != 0:
        fail("%s exited with %d:\n%s" % (name, process.returncode, output))
    for secret in (SECRET, GAME_KEY):
        if secret in output:
            fail("%s logged a secret setting:\n%s" % (name, output))
    found = re.findall(r"^analytics: sent (\d+), pending (\d+)$", output, re.M)
    if not found:
        fail("%s printed no 'analytics: sent N, pending M':\n%s" % (name, output))
    sent, pending = map(int, found[-1])
    return sent, pending, output


CLICKS = """frames 1
click StartButton
click PlayButton
frames 1
key escape
click ResumeButton
"""

# 1. Collector up: everything arrives.
port = start_collector()
sent, pending, _ = game("up", port, CLICKS + "analytics flush 30\n")
if (sent, pending) != (4, 0):
    fail("with the collector up: sent %d, pending %d; expected 4, 0" % (sent, pending))
if control(port, "/stats")["stored"] != 4:
    fail("the collector stored %s events, not 4" % control(port, "/stats"))

# 2. Down at the start of the run, back on the same port once the run has tried twice.
stop_collector()
retried = down_until_retried(port)
process = game("down-and-back", port, CLICKS + "analytics flush 60\n", background=True)
if not retried():
    fail("the run never tried again while the collector was down")
start_collector(port)
sent, pending, output = finish("down-and-back", process)
if (sent, pending) != (4, 0):
    fail("across the outage: sent %d, pending %d; expected 4, 0\n%s" % (sent, pending, output))
errors = re.findall(r"^error: analytics: sending \d+ events failed", output, re.M)
retries = re.findall(r"^info: analytics: sending \d+ events failed", output, re.M)
if len(errors) != 1 or not retries:
    fail("expected one error for the outage and its retries as news:\n" + output)
if "info: analytics: the collector takes events again" not in output:
    fail("the run did not tell that the collector takes events again:\n" + output)

# 3. A wrong secret: refused, kept.
sent, pending, output = game("wrong-secret", port, CLICKS + "analytics flush 2\n",
                             secret="not-the-secret")
if sent != 0 or pending != 4:
    fail("with a wrong secret: sent %d, pending %d; expected 0, 4\n%s" % (sent, pending, output))
stats = control(port, "/stats")
if stats["refused"] < 1 or stats["stored"] != 4:
    fail("the collector should refuse the wrong signature and store nothing new: %s" % stats)

# 4. One 503: the next run delivers its own events and the backlog. One garbage answer: retried.
control(port, "/control/fail", {"count": 1, "mode": "503"})
sent, pending, output = game("backlog", port, CLICKS + "analytics flush 30\n")
if (sent, pending) != (8, 0):
    fail("the backlog: sent %d, pending %d; expected 8, 0\n%s" % (sent, pending, output))
control(port, "/control/fail", {"count": 1, "mode": "garbage"})
sent, pending, output = game("garbage", port, CLICKS + "analytics flush 30\n")
if (sent, pending) != (4, 0) or "error: analytics: sending 4 events failed" not in output:
    fail("after a garbage answer: sent %d, pending %d; expected 4, 0 and one error\n%s"
         % (sent, pending, output))
stats = control(port, "/stats")
stop_collector()

# Every line of the queue arrived exactly once, as written; no delivered event came again.
with open(QUEUE, encoding="utf-8") as f:
    queued = [json.loads(line) for line in f if line.strip()]
with open(RECEIVED, encoding="utf-8") as f:
    received = [json.loads(line) for line in f if line.strip()]
key = lambda e: (e["session"], e["seq"])
if len(queued) != 20:
    fail("the queue holds %d events, not the 20 of five runs" % len(queued))
if len({key(e) for e in received}) != len(received):
    fail("the collector stored an event twice")
if sorted(received, key=key) != sorted(queued, key=key):
    fail("the collector's events differ from the queue's")
if stats["duplicates"] != 0:
    fail("the game sent %d delivered events again" % stats["duplicates"])
print("sender_e2e: passed (%d events in %d runs, %d requests)" % (len(received), 5,
                                                                 stats["requests"]))
