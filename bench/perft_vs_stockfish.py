#!/usr/bin/env python3
"""Perft through the game's own rules (chess3d-cli perft: PossibleMoves with make/unmake) against
Stockfish's `go perft` on the same positions and depths, in the same run, alternating the two so
that the load of a shared machine falls on both alike. Each figure is the median of --reps runs.

Our pawns always promote to a queen, so below a position where promotions happen within the
depth our count is smaller than Stockfish's (which also counts the three underpromotions); the
counts are printed side by side and the times are compared as they are.

Prints `name: value` lines (perft_ratio_vs_stockfish is the largest of the ratios), then a table.
"""
import argparse
import shutil
import statistics
import subprocess
import sys
import time

POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6),
    ("kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5),
]


def find_stockfish():
    for name in ("stockfish", "/usr/games/stockfish"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Stockfish:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        self.send("setoption name Threads value 1")
        self.send("isready")
        self.until("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended before '%s'" % prefix)
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth):
        self.send("position fen " + fen)
        self.send("isready")
        self.until("readyok")
        start = time.perf_counter()
        self.send("go perft %d" % depth)
        lines = self.until("Nodes searched")
        elapsed = time.perf_counter() - start
        return int(lines[-1].split(":")[1]), elapsed

    def close(self):
        self.send("quit")
        self.proc.wait()


def ours(cli, fen, depth, settings=()):
    start = time.perf_counter()
    command = [cli] + [a for setting in settings for a in ("--set", setting)]
    out = subprocess.run(command + ["perft", "--fen", fen, "--depth", str(depth)], check=True,
                         capture_output=True, text=True).stdout
    elapsed = time.perf_counter() - start
    return int(out.strip().splitlines()[-1]), elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default="build/bin/chess3d-cli")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--plain", action="store_true",
                        help="also time the rules with search_fast=0 (the written scans)")
    args = parser.parse_args()

    path = find_stockfish()
    if not path:
        print("perft_vs_stockfish: stockfish not found (scripts/install-deps --bench)",
              file=sys.stderr)
        return 2
    engine = Stockfish(path)
    rows = []
    for name, fen, depth in POSITIONS:
        our_times, their_times, plain_times = [], [], []
        our_count = their_count = 0
        for _ in range(args.reps):
            our_count, t = ours(args.cli, fen, depth)
            our_times.append(t)
            their_count, t = engine.perft(fen, depth)
            their_times.append(t)
            if args.plain:
                plain_count, t = ours(args.cli, fen, depth, ["search_fast=0"])
                if plain_count != our_count:
                    print("perft_vs_stockfish: %s depth %d counts %d with search_fast=0 and %d "
                          "without" % (name, depth, plain_count, our_count), file=sys.stderr)
                    return 1
                plain_times.append(t)
        rows.append((name, depth, our_count, their_count, statistics.median(our_times),
                     statistics.median(their_times)))
        if args.plain:
            plain_s = statistics.median(plain_times)
            print("perft_%s_d%d_plain_s: %.3f" % (name, depth, plain_s))
            print("perft_%s_d%d_speedup: %.2f" % (name, depth, plain_s / rows[-1][4]))
    engine.close()

    ratios = []
    for name, depth, our_count, their_count, our_s, their_s in rows:
        ratio = our_s / their_s
        ratios.append(ratio)
        print("perft_%s_d%d_s: %.3f" % (name, depth, our_s))
        print("perft_%s_d%d_stockfish_s: %.3f" % (name, depth, their_s))
        print("perft_%s_d%d_ratio: %.2f" % (name, depth, ratio))
    print("perft_ratio_vs_stockfish: %.2f" % max(ratios))
    print()
    print("%-10s %5s %12s %12s %9s %9s %6s  %s" % ("position", "depth", "ours", "stockfish",
                                                  "ours_s", "sf_s", "ratio", "counts"))
    for (name, depth, our_count, their_count, our_s, their_s), ratio in zip(rows, ratios):
        same = "same" if our_count == their_count else "differ (queen-only promotion)"
        print("%-10s %5d %12d %12d %9.3f %9.3f %6.2f  %s" % (name, depth, our_count, their_count,
                                                           our_s, their_s, ratio, same))
    return 0


if __name__ == "__main__":
    sys.exit(main())
