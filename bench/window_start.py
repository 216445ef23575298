#!/usr/bin/env python3
"""Times the window's start: from the program's start to its first frame, and the memory it holds.

Usage: bench/window_start.py [BUILD_DIR] [--runs R] [--display :N]

Each run starts `afterglow --frame-log LOG` in a window (on --display, else on
$DISPLAY), watches the log every millisecond, and takes the wall-clock time
at which its first line appears: the first frame presented. It then reads
the peak resident memory (VmHWM) of the program's process and of each process
it started (the show's, in a window run), and ends the run. Prints each run
and the medians.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def children(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as listed:
                found += [int(child) for child in listed.read().split()]
    except OSError:
        pass
    return found


def start_once(exe, display):
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    if display:
        env["DISPLAY"] = display
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "frames.log")
        start = time.monotonic()
        child = subprocess.Popen([exe, "--frame-log", log], env=env)
        first = None
        try:
            while first is None and time.monotonic() - start < 30:
                if os.path.exists(log) and os.path.getsize(log) > 0:
                    first = time.monotonic() - start
                time.sleep(0.001)
            time.sleep(0.5)
            memory = [peak_kb(child.pid)] + [peak_kb(pid) for pid in children(child.pid)]
        finally:
            child.terminate()
            child.wait()
    if first is None:
        sys.exit("the window never presented a frame")
    return first, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--display", default="")
    args = parser.parse_args()
    exe = os.path.join(args.build, "app", "afterglow")
    firsts, totals = [], []
    for run in range(args.runs):
        first, memory = start_once(exe, args.display)
        firsts.append(first)
        totals.append(sum(memory))
        shown = " + ".join(f"{kb / 1024:.1f}" for kb in memory)
        print(f"run {run + 1}: first frame after {first * 1000:.0f} ms; peak memory {shown} MB")
    print(f"median: first frame after {statistics.median(firsts) * 1000:.0f} ms, "
          f"{statistics.median(totals) / 1024:.1f} MB in all")


if __name__ == "__main__":
    main()
