#!/usr/bin/env python3
"""Runs the benchmarks of a build and prints plain and fast times side by side.

Usage: bench/ratios.py [BUILD_DIR] [--repetitions N] [--filter REGEX] [--no-whole-show]

The routine benchmarks run with their repetitions interleaved at random, so
that the plain and the fast variant of each see the same load; the figures
are medians. The whole-show program alternates plain and fast runs itself.
"""
import argparse
import json
import os
import subprocess
import sys


def run_json(command):
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


def median_times(report):
    """Median real time in microseconds of every benchmark, by run name."""
    entries = [e for e in report["benchmarks"] if e.get("aggregate_name") == "median"]
    if not entries:
        entries = [e for e in report["benchmarks"] if e.get("run_type") == "iteration"]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {e["run_name"]: e["real_time"] * scale[e["time_unit"]] for e in entries}


def routine_table(times):
    rows = []
    for name in sorted(times):
        if name.endswith("/fast:1") or name.endswith("/fast:2"):
            continue
        if name.endswith("/fast:0"):
            base = name[: -len("/fast:0")]
            plain, fast = times[name], times.get(base + "/fast:1")
            rows.append((base, plain, fast, plain / fast if fast else None))
            # Routines that gather: their fast path without the gathers too.
            sixteen = times.get(base + "/fast:2")
            if sixteen:
                rows.append((base + " (16-byte)", plain, sixteen, plain / sixteen))
        else:
            rows.append((name, times[name], None, None))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".")
    parser.add_argument("--no-whole-show", action="store_true")
    options = parser.parse_args()

    routines = os.path.join(options.build, "bench", "show_bench")
    report = run_json([routines, "--benchmark_format=json", "--benchmark_filter=" + options.filter,
                       "--benchmark_repetitions=%d" % options.repetitions,
                       "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"])
    print("%-34s %12s %12s %8s" % ("benchmark", "plain us", "fast us", "ratio"))
    for name, plain, fast, ratio in routine_table(median_times(report)):
        if fast is None:
            print("%-34s %12.1f %12s %8s" % (name, plain, "-", "-"))
        else:
            print("%-34s %12.1f %12.1f %7.1fx" % (name, plain, fast, ratio))

    if options.no_whole_show:
        return
    whole = os.path.join(options.build, "bench", "whole_show_bench")
    report = run_json([whole, "--benchmark_format=json"])
    print()
    print("%-14s %10s %10s %8s %14s %14s" % ("run", "plain ms", "fast ms", "ratio", "plain x real", "fast x real"))
    for entry in report["benchmarks"]:
        line = "%-14s %10.1f %10.1f %7.2fx" % (entry["run_name"].split("/")[0], entry["plain_ms"], entry["fast_ms"],
                                               entry["plain/fast"])
        # Show time over wall time means something for whole runs only.
        if entry["show_s"] >= 1.0:
            line += " %14.1f %14.1f" % (entry["plain_x_real_time"], entry["fast_x_real_time"])
        print(line)


if __name__ == "__main__":
    sys.exit(main())
