#!/usr/bin/env python3
"""Times a seek in the window: from the key to the first frame at the target.

Usage: bench/seek_time.py [BUILD_DIR] [--order N] [--runs R] [--display :N]

Each run is `afterglow --key-at right:0.5,...` with N presses of Right at run
time 0.5 s (taken together, they ask for order N from order 0) and a frame log
that this script watches. The run's clock starts as the show's machine does,
just before its first frame: it is taken as the wall-clock time at which the
log's first line appears, less that frame's show time. The seek time is the
wall-clock time at which the first line at the target appears, less the
press's 0.5 s on that clock; the script watches the log every 2 ms. Without
--display the window is on SDL's dummy display; the sound goes to SDL's file
output at a card's pace. Prints each run and the median.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

PRESS_SECONDS = 0.5


def seek_once(exe, order, display):
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
    env.pop("WAYLAND_DISPLAY", None)
    if display:
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER", None)
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    target = order << 8
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "frames.log")
        keys = ",".join(f"right:{PRESS_SECONDS}" for _ in range(order))
        start = time.monotonic()
        child = subprocess.Popen([exe, "--key-at", keys, "--frame-log", log], env=env)
        clock_zero = landed = None
        try:
            while landed is None and time.monotonic() - start < 60:
                if os.path.exists(log):
                    with open(log) as lines:
                        for line in lines:
                            fields = line.split()
                            if len(fields) < 3:
                                continue
                            if clock_zero is None:
                                clock_zero = time.monotonic() - float(fields[1]) / 1000
                            if int(fields[2], 16) >= target:
                                landed = time.monotonic()
                                break
                time.sleep(0.002)
        finally:
            child.terminate()
            child.wait()
    if landed is None:
        sys.exit(f"the window never reached order {order}")
    return landed - clock_zero - PRESS_SECONDS


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--order", type=int, default=12)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--display", default="")
    args = parser.parse_args()
    exe = os.path.join(args.build, "app", "afterglow")
    times = []
    for run in range(args.runs):
        seconds = seek_once(exe, args.order, args.display)
        times.append(seconds)
        print(f"run {run + 1}: {seconds:.3f} s from the key to the first frame of order {args.order}")
    print(f"median: {statistics.median(times):.3f} s")


if __name__ == "__main__":
    main()
