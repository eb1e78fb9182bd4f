#!/usr/bin/env python3
"""A small analytics collector for trying the game's sender on this machine.

Listens on 127.0.0.1 only. POST /events takes a JSON array of events signed with
"Authorization: HMAC-SHA256 <hex of HMAC-SHA256(secret, body)>" and "X-Game-Key: <key>";
a request whose signature or game key does not match is answered 401. Each event that has
not arrived before (by its session and seq) is appended to the output file, one JSON object
a line; a repeat is counted and not stored again, also across restarts of the collector.

For tests it can be told to fail the next N requests, by a POST /control/fail signed like the
events, whose body is {"count": N, "mode": M}:
    mode "503"      answer with that status (any 4xx/5xx)
    mode "garbage"  answer bytes that are no HTTP, then hang up
    mode "silent"   keep the connection open and say nothing
and GET /stats tells what it received. Neither the secret nor a request's headers are ever
printed, and what it prints of a request line shows control characters as \\xNN.

Every request gets an answer with a status that says what happened; nothing is marked as seen
before it is safely in the output file, so a batch that could not be stored is stored when it
comes again. A body that does not arrive within --read-timeout seconds is answered 408.
"""
import argparse
import hashlib
import hmac
import json
import os
import secrets
import signal
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

MAX_BODY = 1024 * 1024
SIGNATURE_SCHEME = "HMAC-SHA256 "
READ_TIMEOUT_SECONDS = 10.0


def printable(text):
    """`text` with control characters, and anything not ASCII, shown as \\xNN (or \\uNNNN)."""
    out = []
    for c in text:
        code = ord(c)
        if 0x20 <= code < 0x7F:
            out.append(c)
        elif code <= 0xFF:
            out.append("\\x%02X" % code)
        else:
            out.append("\\u%04X" % code if code <= 0xFFFF else "\\U%08X" % code)
    return "".join(out)


def header_bytes(value):
    """A header's text as the bytes that came (http.server decodes them as Latin-1)."""
    return value.encode("latin-1", "replace")


def event_line(event):
    """The line an event is stored as; ValueError when it cannot be written as UTF-8 (a lone
    surrogate such as \\ud800 in one of its strings)."""
    text = json.dumps(event, ensure_ascii=False, separators=(",", ":"))
    try:
        return (text + "\n").encode("utf-8")
    except UnicodeEncodeError as e:
        raise ValueError("an event holds text that is not Unicode") from e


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
        # A collector killed mid-write leaves a last line without its line break: the next event
        # goes on a line of its own, and the torn one stays as it is.
        self.needs_line_break = False
        if os.path.exists(out_path):
            with open(out_path, "rb") as f:
                data = f.read()
            self.needs_line_break = bool(data) and not data.endswith(b"\n")
            for line in data.split(b"\n"):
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
        # Compared as bytes: a header may hold any byte, and text with non-ASCII characters
        # cannot be compared in constant time.
        authorization, game_key = header_bytes(authorization), header_bytes(game_key)
        scheme = SIGNATURE_SCHEME.encode()
        if not authorization.startswith(scheme):
            return False
        expected = hmac.new(self.secret, body, hashlib.sha256).hexdigest().encode()
        given = authorization[len(scheme):].strip()
        return hmac.compare_digest(expected, given) and hmac.compare_digest(
            self.game_key.encode(), game_key)

    def store(self, events):
        """Appends the events not seen before; they count as seen once they are in the file.
        An OSError leaves them unseen, so the batch is stored when it comes again."""
        lines = [event_line(event) for event in events]
        stored = duplicates = 0
        with self.lock:
            fresh, keys = [], set()
            for event, line in zip(events, lines):
                key = (event["session"], event["seq"])
                if key in self.seen or key in keys:
                    duplicates += 1
                    continue
                keys.add(key)
                fresh.append(line)
            if fresh:
                with open(self.out_path, "ab") as out:
                    if self.needs_line_break:
                        out.write(b"\n")
                    out.write(b"".join(fresh))
                    out.flush()
                    os.fsync(out.fileno())
                self.needs_line_break = False
            self.seen.update(keys)
            stored = len(fresh)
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
        try:
            event_line(event)
        except ValueError:
            return False
    return True


class Handler(BaseHTTPRequestHandler):
    server_version = "analytics-collector"
    protocol_version = "HTTP/1.1"

    timeout = READ_TIMEOUT_SECONDS  # for the request line and headers; the body has its own

    def log_message(self, format, *args):
        # The request line only: never headers, so never the signature or the game key.
        sys.stderr.write("analytics-collector: %s\n" % printable(format % args))

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (ConnectionError, socket.timeout):
            self.close_connection = True
        except Exception as e:  # noqa: BLE001 - every request gets an answer
            self.log_error("internal error: %s", type(e).__name__)
            try:
                self.answer(500, {"error": "internal error"})
            except OSError:
                pass
            self.close_connection = True

    def answer(self, status, payload=None):
        body = json.dumps(payload or {}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        """The body; None when it is too large (answered 413), False when it did not arrive
        within the read timeout (answered 408). Either way the connection closes."""
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self.close_connection = True
            return None
        deadline = time.monotonic() + self.server.read_timeout
        chunks, received = [], 0
        try:
            while received < length:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise socket.timeout()
                self.connection.settimeout(left)
                chunk = self.rfile.read1(length - received)
                if not chunk:
                    break
                chunks.append(chunk)
                received += len(chunk)
        except (socket.timeout, TimeoutError):
            self.close_connection = True
            return False
        finally:
            self.connection.settimeout(self.timeout)
        if received < length:
            self.close_connection = True
            return False
        return b"".join(chunks)

    def refused_body(self, body):
        """Answers a body that read_body could not give; True when it did."""
        if body is None:
            self.answer(413, {"error": "body too large"})
            return True
        if body is False:
            self.answer(408, {"error": "the body did not arrive in time"})
            return True
        return False

    def authentic(self, body):
        return self.server.collector.signed(body, self.headers.get("Authorization", ""),
                                            self.headers.get("X-Game-Key", ""))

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
            body = self.read_body()
            if self.refused_body(body):
                return None
            if not self.authentic(body):
                return self.answer(401, {"error": "bad signature or game key"})
            try:
                order = json.loads(body)
                count = order.get("count", 1)
                mode = str(order.get("mode", "503"))
            except (ValueError, AttributeError):
                return self.answer(400, {"error": "expected {\"count\": N, \"mode\": M}"})
            if type(count) is not int:
                return self.answer(400, {"error": "count must be a whole number"})
            if mode not in ("garbage", "silent") and not (mode.isdigit() and 400 <= int(mode) <= 599):
                return self.answer(400, {"error": "mode is garbage, silent or a 4xx/5xx status"})
            with collector.lock:
                collector.fail_count = count
                collector.fail_mode = mode
            return self.answer(200, {"fail": count, "mode": mode})
        if url.path != "/events":
            return self.answer(404, {"error": "not found"})
        body = self.read_body()
        with collector.lock:
            collector.stats["requests"] += 1
        if self.refused_body(body):
            return None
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
        try:
            stored, duplicates = collector.store(events)
        except OSError as e:
            self.log_error("cannot store events: %s", e.strerror or type(e).__name__)
            return self.answer(503, {"error": "cannot store events now; send them again"})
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
    parser.add_argument("--read-timeout", type=float, default=READ_TIMEOUT_SECONDS,
                        help="seconds a request's body may take to arrive")
    args = parser.parse_args()

    secret = read_secret(args.secret_file)
    if not secret:
        parser.error("the secret file is empty")
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.read_timeout = args.read_timeout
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
