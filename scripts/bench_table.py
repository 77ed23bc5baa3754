#!/usr/bin/env python3
"""One table of every benchmark run by scripts/bench: operation, median, min, max and,
where a peer was measured in the same run, our median over the peer's.

Reads Google Benchmark JSON files and a peers file of lines "name<TAB>ms<TAB>ms...",
prints a Markdown table. A file NAME.server.json holds a run on the server: its operations
are named "... (server)" and show their median over the same operation's on a file."""
import json
import re
import statistics
import sys

# Our operation and the peer it is held against, as the peers file names it.
PAIRS = {
    "BM_PlaceAndRemove_Large": "sqlite3 shell: the two updates of a placement and of its removal (large)",
    "BM_PlaceAndRemove_Demo": "sqlite3 shell: the two updates of a placement and of its removal (demo)",
    "BM_PlaceAndRemove_Large (server)": "pgbench over libpq: the two updates of a placement and of its removal (large)",
    "BM_PlaceAndRemove_Demo (server)": "pgbench over libpq: the two updates of a placement and of its removal (demo)",
}
SERVER = " (server)"
# Peers measured inside a benchmark of ours report their ratio as a counter.
RATIO_COUNTERS = {"ratio_to_sqldiff": "sqldiff on the same two files"}


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


def runs(paths):
    by_name = {}
    counters = {}  # name -> counter -> values of the runs
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        engine = SERVER if path.endswith(".server.json") else ""
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" or "error_occurred" in b and b["error_occurred"]:
                continue
            # "BM_X/Demo/iterations:3/repeats:3" -> "BM_X/Demo": how it was run is not what it measures
            name = re.sub(r"/(iterations|repeats):\d+|/(real|manual)_time", "", b["run_name"]) + engine
            by_name.setdefault(name, []).append(to_ms(b["real_time"], b["time_unit"]))
            extra = {k: v for k, v in b.items()
                     if k not in ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
                                  "iterations", "real_time", "cpu_time", "time_unit", "family_index",
                                  "per_family_instance_index", "aggregate_name", "aggregate_unit")
                     and isinstance(v, (int, float))}
            for k, v in extra.items():
                counters.setdefault(name, {}).setdefault(k, []).append(v)
    return by_name, counters


def main():
    peers_path, paths = sys.argv[1], sys.argv[2:]
    ours, counters = runs(paths)
    peers = {}
    with open(peers_path, encoding="utf-8") as f:
        for line in f:
            name, *values = line.rstrip("\n").split("\t")
            peers[name] = [float(v) for v in values]

    print("| operation | median (ms) | min (ms) | max (ms) | peer | ratio | figures |")
    print("|---|---:|---:|---:|---|---:|---|")
    def row(name, times, peer="", ratio="", figures=""):
        print(f"| {name} | {statistics.median(times):.2f} | {min(times):.2f} | {max(times):.2f} | {peer} | {ratio} | {figures} |")

    for name in sorted(ours):
        peer = PAIRS.get(name, "")
        ratio = ""
        if peer in peers:
            ratio = f"{statistics.median(ours[name]) / statistics.median(peers[peer]):.2f}"
        mine = {k: statistics.median(v) for k, v in counters.get(name, {}).items()}
        for counter, who in RATIO_COUNTERS.items():
            if counter in mine:
                peer, ratio = who, f"{mine.pop(counter):.2f}"
        if name.endswith(SERVER) and name[: -len(SERVER)] in ours:
            mine["to_file"] = statistics.median(ours[name]) / statistics.median(ours[name[: -len(SERVER)]])
        figures = ", ".join(f"{k}={v:g}" for k, v in sorted(mine.items()))
        row(name, ours[name], peer, ratio, figures)
    for name, times in peers.items():
        row(name, times)


if __name__ == "__main__":
    main()
