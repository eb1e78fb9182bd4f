#!/usr/bin/env python3
"""A small analytics collector for trying the game's sender on this machine.

Listens on 127.0.0.1 only. POST /events takes a JSON array of events signed with
"Authorization: HMAC-SHA256 <hex of HMAC-SHA256(secret, body)>" and "X-Game-Key: <key>";
a request whose signature or game key does not match is answered 401. Each event that has
not arrived before (by its session and seq) is appended to the output file, one JSON object
a line; a repeat is counted and not stored again, also across restarts of the collector.

For tests it can be told to fail the next N requests:
    POST /control/fail?count=N&mode=503     answer with that status (any 4xx/5xx)
    POST /control/fail?count=N&mode=garbage answer bytes that are no HTTP, then hang up
    POST /control/fail?count=N&mode=silent  keep the connection open and say nothing
and GET /stats tells what it received. Neither the secret nor a request's headers are ever
printed.
"""
import argparse
import hashlib
import hmac
import json
import os
import secrets
import signal
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

MAX_BODY = 1024 * 1024
SIGNATURE_SCHEME = "HMAC-SHA256 "


class Collector:
    def __init__(self, out_path, secret, game_key):
        self.out_path = out_path
        self.secret = secret.encode()
        self.game_key = game_key
        self.lock = threading.Lock()
        self.seen = set()
        self.stats = {"requests": 0, "stored": 0, "duplicates": 0, "refused": 0, "failed": 0,
                      "malformed": 0}
        self.fail_count = 0
        self.fail_mode = "503"
        if os.path.exists(out_path):
            with open(out_path, encoding="utf-8") as f:
                for line in f:
                    try:
                        event = json.loads(line)
                        self.seen.add((event["session"], event["seq"]))
                    except (ValueError, KeyError, TypeError):
                        pass

    def take_failure(self):
        with self.lock:
            if self.fail_count <= 0:
                return None
            self.fail_count -= 1
            self.stats["failed"] += 1
            return self.fail_mode

    def signed(self, body, authorization, game_key):
        if not authorization.startswith(SIGNATURE_SCHEME):
            return False
        expected = hmac.new(self.secret, body, hashlib.sha256).hexdigest()
        given = authorization[len(SIGNATURE_SCHEME):].strip()
        return hmac.compare_digest(expected, given) and hmac.compare_digest(
            self.game_key.encode(), game_key.encode())

    def store(self, events):
        stored = duplicates = 0
        with self.lock, open(self.out_path, "a", encoding="utf-8") as out:
            for event in events:
                key = (event["session"], event["seq"])
                if key in self.seen:
                    duplicates += 1
                    continue
                self.seen.add(key)
                out.write(json.dumps(event, ensure_ascii=False, separators=(",", ":")) + "\n")
                stored += 1
            out.flush()
            os.fsync(out.fileno())
            self.stats["stored"] += stored
            self.stats["duplicates"] += duplicates
        return stored, duplicates


def well_formed(events):
    if not isinstance(events, list):
        return False
    for event in events:
        if not isinstance(event, dict):
            return False
        if not isinstance(event.get("session"), str) or type(event.get("seq")) is not int:
            return False
    return True


class Handler(BaseHTTPRequestHandler):
    server_version = "analytics-collector"
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        # The request line only: never headers, so never the signature or the game key.
        sys.stderr.write("analytics-collector: %s\n" % (format % args))

    def answer(self, status, payload=None):
        body = json.dumps(payload or {}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            return None
        return self.rfile.read(length)

    def do_OPTIONS(self):
        # The browser build's fetch asks first whether it may send its headers.
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "POST")
        self.send_header("Access-Control-Allow-Headers", "Content-Type, Authorization, X-Game-Key")
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        collector = self.server.collector
        if urlsplit(self.path).path != "/stats":
            return self.answer(404, {"error": "not found"})
        with collector.lock:
            stats = dict(collector.stats)
        self.answer(200, stats)

    def do_POST(self):
        collector = self.server.collector
        url = urlsplit(self.path)
        if url.path == "/control/fail":
            query = parse_qs(url.query)
            try:
                count = int(query.get("count", ["1"])[0])
            except ValueError:
                return self.answer(400, {"error": "count must be a number"})
            mode = query.get("mode", ["503"])[0]
            if mode not in ("garbage", "silent") and not (mode.isdigit() and 400 <= int(mode) <= 599):
                return self.answer(400, {"error": "mode is garbage, silent or a 4xx/5xx status"})
            self.read_body()
            with collector.lock:
                collector.fail_count = count
                collector.fail_mode = mode
            return self.answer(200, {"fail": count, "mode": mode})
        if url.path != "/events":
            return self.answer(404, {"error": "not found"})
        body = self.read_body()
        with collector.lock:
            collector.stats["requests"] += 1
        if body is None:
            return self.answer(413, {"error": "body too large"})
        failure = collector.take_failure()
        if failure == "garbage":
            self.wfile.write(b"\x00\x01 this is no HTTP answer\r\n\r\n")
            self.close_connection = True
            return
        if failure == "silent":
            time.sleep(30)
            self.close_connection = True
            return
        if failure:
            return self.answer(int(failure), {"error": "told to fail"})
        if not collector.signed(body, self.headers.get("Authorization", ""),
                                self.headers.get("X-Game-Key", "")):
            with collector.lock:
                collector.stats["refused"] += 1
            return self.answer(401, {"error": "bad signature or game key"})
        try:
            events = json.loads(body)
        except ValueError:
            events = None
        if not well_formed(events):
            with collector.lock:
                collector.stats["malformed"] += 1
            return self.answer(400, {"error": "not a JSON array of events"})
        stored, duplicates = collector.store(events)
        self.answer(200, {"stored": stored, "duplicates": duplicates})


def read_secret(path):
    """The secret in `path`; a new random one is written there (readable by its owner only)
    when the file does not exist yet."""
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write(secrets.token_hex(32) + "\n")
    with open(path, encoding="utf-8") as f:
        return f.read().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--out", default="analytics-received.ndjson",
                        help="the file the events are appended to")
    parser.add_argument("--secret-file", required=True,
                        help="the shared secret (made with a random one when missing)")
    parser.add_argument("--game-key", default="chess3d-local")
    parser.add_argument("--fail", type=int, default=0, help="fail the first N requests")
    parser.add_argument("--fail-mode", default="503")
    args = parser.parse_args()

    secret = read_secret(args.secret_file)
    if not secret:
        parser.error("the secret file is empty")
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.collector = Collector(args.out, secret, args.game_key)
    server.collector.fail_count = args.fail
    server.collector.fail_mode = args.fail_mode
    port = server.server_address[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write("%d\n" % port)
        os.replace(temporary, args.port_file)

    endpoint = "http://127.0.0.1:%d/events" % port
    print("analytics-collector: listening on %s, appending to %s" % (endpoint, args.out))
    print("Point the game at it (the secret stays in its file):")
    print("  CHESS3D_ANALYTICS_ENDPOINT=%s CHESS3D_ANALYTICS_GAME_KEY=%s "
          "CHESS3D_ANALYTICS_SECRET=\"$(cat %s)\" build/bin/chess3d"
          % (endpoint, args.game_key, args.secret_file))
    print("  or --set analytics_endpoint=%s --set analytics_game_key=%s "
          "--set analytics_secret=\"$(cat %s)\"" % (endpoint, args.game_key, args.secret_file))
    sys.stdout.flush()

    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
