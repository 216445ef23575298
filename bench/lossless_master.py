#!/usr/bin/env python3
"""Times the whole show's lossless record (or its share file) and prints it as a ratio to the show's length.

Usage: bench/lossless_master.py [BUILD_DIR] [--jobs N,...] [--size WxH] [--codec h264] [--folder DIR] [--keep]

Each run is `afterglow --record FOLDER/master-jobsN.mkv --jobs N` (1600 x 1200
FFV1 with FLAC unless --size says otherwise; with --codec h264 the share
file, FOLDER/share-jobsN.mp4 at 1280 x 800), one after the other; "default"
runs it without --jobs (one worker per core). The show's length is the
record's frame count times the retrace period, so the ratio is show seconds
per wall-clock second: 3.0 means three times faster than real time. The CPU
time is that of the run and every process it waited for (workers, ffmpeg).
The records are removed afterwards unless --keep is given; the frames of all
of them are compared first, frame by frame, and must be equal.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

RETRACE_SECONDS = 800 * 449 / 25175000


def frame_count(path):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0",
         "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path],
        check=True, capture_output=True, text=True).stdout
    return int(out.strip())


def frame_digests(path):
    out = subprocess.run(
        ["ffmpeg", "-v", "error", "-nostdin", "-i", path, "-map", "0:v:0", "-f", "framemd5", "-"],
        check=True, capture_output=True, text=True).stdout
    return [line.rsplit(",", 1)[1].strip() for line in out.splitlines() if line and not line.startswith("#")]


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--jobs", default="1,default", help="comma-separated worker counts, 'default' for none given")
    parser.add_argument("--size", default=None)
    parser.add_argument("--codec", default="ffv1", choices=["ffv1", "h264"])
    parser.add_argument("--folder", default=None, help="where the records go (default: a temporary folder)")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()

    program = os.path.join(args.build, "app", "afterglow")
    folder = args.folder or tempfile.mkdtemp(prefix="afterglow-master-")
    os.makedirs(folder, exist_ok=True)
    print(f"{'jobs':>8} {'wall s':>8} {'cpu s':>8} {'show s':>8} {'x real time':>12} {'MB':>8}")
    records = []
    for jobs in args.jobs.split(","):
        share = args.codec == "h264"
        record = os.path.join(folder, f"share-jobs{jobs}.mp4" if share else f"master-jobs{jobs}.mkv")
        command = [program, "--record", record] + (["--codec", "h264"] if share else [])
        if jobs != "default":
            command += ["--jobs", jobs]
        if args.size:
            command += ["--size", args.size]
        cpu_before = cpu_of_children()
        start = time.monotonic()
        subprocess.run(command, check=True)
        wall = time.monotonic() - start
        cpu = cpu_of_children() - cpu_before
        show = frame_count(record) * RETRACE_SECONDS
        megabytes = os.path.getsize(record) / 1e6
        print(f"{jobs:>8} {wall:8.1f} {cpu:8.1f} {show:8.1f} {show / wall:12.2f} {megabytes:8.1f}", flush=True)
        records.append(record)
    if len(records) > 1:
        first = frame_digests(records[0])
        same = all(frame_digests(r) == first for r in records[1:])
        print("frames equal in every record" if same else "FRAMES DIFFER between the records")
        if not same:
            sys.exit(1)
    if not args.keep:
        for record in records:
            os.remove(record)
        if not args.folder:
            os.rmdir(folder)


if __name__ == "__main__":
    main()
