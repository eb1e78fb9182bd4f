#!/usr/bin/env python3
"""The collector against requests a careless or hostile client sends, over raw sockets.

    collector_test.py COLLECTOR WORKDIR

Each request gets an answer with a status that says what happened, and nothing is lost: a
header that is not ASCII, an event that cannot be stored as UTF-8, a torn last line left by a
killed collector, control characters in a request line (shown escaped on stderr), a body that
stalls, and an unsigned order to fail.
"""
import hashlib
import hmac
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

COLLECTOR, WORK = sys.argv[1:3]
SECRET = "collector-test-secret-91d2"
GAME_KEY = "chess3d-collector-test"
READ_TIMEOUT = 1.0
failures = []


def check(held, what):
    if not held:
        failures.append(what)
        print("collector_test: FAIL: " + what, file=sys.stderr)


def start(received):
    port_file = os.path.join(WORK, "port")
    if os.path.exists(port_file):
        os.remove(port_file)
    log = open(os.path.join(WORK, "collector.log"), "wb")
    process = subprocess.Popen(
        [sys.executable, COLLECTOR, "--port", "0", "--port-file", port_file, "--out", received,
         "--secret-file", os.path.join(WORK, "secret"), "--game-key", GAME_KEY,
         "--read-timeout", str(READ_TIMEOUT)], stdout=log, stderr=log)
    for _ in range(200):
        if os.path.exists(port_file):
            return process, int(open(port_file).read())
        if process.poll() is not None:
            break
        time.sleep(0.05)
    print("collector_test: the collector did not start; see %s/collector.log" % WORK)
    sys.exit(1)


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def exchange(port, request, pause_after=None):
    """Sends raw bytes and returns the status of the answer (None when there is none)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(request)
        if pause_after is not None:
            time.sleep(pause_after)
        answer = b""
        try:
            while b"\r\n" not in answer:
                chunk = connection.recv(4096)
                if not chunk:
                    break
                answer += chunk
        except (socket.timeout, ConnectionError):
            pass
    first = answer.split(b"\r\n", 1)[0].split()
    return int(first[1]) if len(first) >= 2 and first[1].isdigit() else None


def post(path, body, authorization=None, game_key=GAME_KEY.encode(), length=None):
    if authorization is None:
        authorization = b"HMAC-SHA256 " + hmac.new(
            SECRET.encode(), body, hashlib.sha256).hexdigest().encode()
    return (b"POST " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            b"Authorization: " + authorization + b"\r\nX-Game-Key: " + game_key + b"\r\n"
            b"Content-Type: application/json\r\nContent-Length: "
            + str(len(body) if length is None else length).encode() + b"\r\n\r\n" + body)


def events(*pairs, text="MainMenu - PlayButton -  Clicked"):
    return json.dumps([{"time": "2026-12-25T10:00:00.000Z", "session": session, "seq": seq,
                        "kind": "design", "id": text} for session, seq in pairs]).encode()


def stored_lines(received):
    with open(received, "rb") as f:
        return f.read().split(b"\n")


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
with open(os.path.join(WORK, "secret"), "w") as f:
    f.write(SECRET + "\n")
RECEIVED = os.path.join(WORK, "received.ndjson")
# What a collector killed mid-write leaves: a whole line, then half of the next.
with open(RECEIVED, "wb") as f:
    f.write(b'{"session":"old","seq":1,"kind":"design","id":"a"}\n{"session":"old","se')

process, port = start(RECEIVED)
lone_surrogate = events(("s1", 1), text="W\\ud800lcome").replace(b"\\\\ud800", b"\\ud800")
cases = [
    # (what, request, expected status)
    ("a non-ASCII Authorization header", post(b"/events", events(("s0", 1)),
                                              authorization=b"HMAC-SHA256 \xe9\xff"), 401),
    ("a non-ASCII game key", post(b"/events", events(("s0", 1)), game_key=b"k\xe9y"), 401),
    ("an event with a lone surrogate", post(b"/events", lone_surrogate), 400),
    ("the same event made whole", post(b"/events", events(("s1", 1))), 200),
    ("an event after the torn line", post(b"/events", events(("s2", 1))), 200),
    ("an unsigned order to fail", post(b"/control/fail", b'{"count": 5, "mode": "503"}',
                                       authorization=b"HMAC-SHA256 00"), 401),
    ("events after the refused order", post(b"/events", events(("s3", 1))), 200),
    ("a signed order to fail once", post(b"/control/fail", b'{"count": 1, "mode": "503"}'), 200),
    ("the failure ordered", post(b"/events", events(("s4", 1))), 503),
    ("a request line with control characters",
     b"GET /\x1b[2J\x07stats\r HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404),
]
for what, request, expected in cases:
    status = exchange(port, request)
    check(status == expected, "%s: answered %s, expected %s" % (what, status, expected))

# A body that stops halfway: answered 408 after the read timeout, and the thread is free again.
began = time.monotonic()
status = exchange(port, post(b"/events", events(("s5", 1)), length=4096))
check(status == 408, "a stalled body: answered %s, expected 408" % status)
check(time.monotonic() - began < 10 * READ_TIMEOUT, "a stalled body held its thread too long")
status = exchange(port, post(b"/events", events(("s5", 1))))
check(status == 200, "the stalled event sent whole: answered %s" % status)
stop(process)

lines = stored_lines(RECEIVED)
check(lines[1] == b'{"session":"old","se', "the torn line is kept as it was: %r" % lines[1:2])
keys = []
for line in lines[2:]:
    if line:
        event = json.loads(line)
        keys.append((event["session"], event["seq"]))
check(keys == [("s1", 1), ("s2", 1), ("s3", 1), ("s5", 1)],
      "every event stored once, each on a line of its own: %s" % keys)
log = open(os.path.join(WORK, "collector.log"), "rb").read()
check(b"\x1b" not in log and b"\x07" not in log, "no raw control character on stderr")
check(b"\\x1B[2J\\x07stats\\x0D" in log, "the request line is shown escaped")
check(SECRET.encode() not in log, "the secret is never printed")

if failures:
    sys.exit(1)
print("collector_test: %d requests answered as expected" % (len(cases) + 2))
