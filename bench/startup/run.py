#!/usr/bin/env python3
"""Start-up and rest of the suite's programs in their windows, side by side.

Each program is started in its window (on a virtual display when there is no
display: the script runs itself again under xvfb-run) on a fresh copy of the
device folder the release build makes, and its CPU time (every thread, from
/proc/<pid>/task/*/schedstat) is followed until it is quiet: a whole second in
which it used less than 1 % of a core. The CPU spent until that second began is
its start-up; the CPU of the next --rest seconds, as a share of one core, is
its cost at rest. The ringtone maker is measured beside the weather viewer (the
reference for start-up) and the other device programs (the reference at rest).

  bench/startup/run.py [--runs N] [--rest SECONDS] [--build DIR] [PROGRAM...]

Without --build, the release tree build/release is configured and built.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name, build target, executable in the build tree
PROGRAMS = {
    "sarvello": ("Sarvello", "ringtone/Sarvello"),
    "nubaro": ("Nubaro", "weather/Nubaro"),
    "kalvisto": ("Kalvisto", "hanzi/Kalvisto"),
    "lexiphon": ("lexiphon_device", "vocab/Lexiphon"),
}

QUIET_WINDOW = 1.0
QUIET_SHARE = 0.01
POLL = 0.02
GIVE_UP = 60.0


def cpu_seconds(pid):
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return None
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            pass
    return total / 1e9


def measure(executable, device, rest):
    env = dict(os.environ)
    env.update({"HANDHELD_DEVICE_DIR": device, "HANDHELD_HOST": "window", "HANDHELD_DEVICE": "pocketpc",
                "HANDHELD_ZOOM": "2", "HANDHELD_AUDIO": "virtual", "HANDHELD_LAUNCH": "record"})
    env.pop("HANDHELD_SCREEN", None)
    process = subprocess.Popen([executable], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        start = time.monotonic()
        samples = []  # (time, cpu)
        startup = None
        while time.monotonic() - start < GIVE_UP:
            cpu = cpu_seconds(process.pid)
            if cpu is None or process.poll() is not None:
                raise RuntimeError("%s ended during start-up" % executable)
            now = time.monotonic()
            samples.append((now, cpu))
            # The oldest sample at least a window back.
            back = [s for s in samples if now - s[0] >= QUIET_WINDOW]
            if back:
                t0, c0 = back[-1]
                if (cpu - c0) / (now - t0) < QUIET_SHARE:
                    startup = c0
                    break
            time.sleep(POLL)
        if startup is None:
            raise RuntimeError("%s was not quiet within %d s" % (executable, GIVE_UP))
        c0, t0 = cpu_seconds(process.pid), time.monotonic()
        time.sleep(rest)
        c1, t1 = cpu_seconds(process.pid), time.monotonic()
        return startup, (c1 - c0) / (t1 - t0)
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--rest", type=float, default=10.0)
    parser.add_argument("--build")
    parser.add_argument("programs", nargs="*", default=["sarvello", "nubaro", "kalvisto", "lexiphon"])
    options = parser.parse_args()
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("startup: no display and no xvfb-run (Debian package xvfb)")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable] + sys.argv)
    for name in options.programs:
        if name not in PROGRAMS:
            sys.exit("startup: no program %s; the programs: %s" % (name, ", ".join(PROGRAMS)))
    build = options.build
    targets = [PROGRAMS[name][0] for name in options.programs]
    if not build:
        build = os.path.join(ROOT, "build", "release")
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--parallel", "6", "--target"] + targets + ["device_folder"], check=True,
                   stdout=subprocess.DEVNULL)
    made = os.path.join(build, "device")
    rows = []
    with tempfile.TemporaryDirectory(prefix="sv-startup-bench-") as work:
        for name in options.programs:
            startups, rests = [], []
            for run in range(options.runs):
                device = os.path.join(work, "%s-%d" % (name, run))
                shutil.copytree(made, device, symlinks=True)
                extra = os.path.join(build, "program-folders")
                if os.path.isdir(extra):
                    shutil.copytree(extra, os.path.join(device, "Program Files"), dirs_exist_ok=True)
                startup, rest = measure(os.path.join(build, PROGRAMS[name][1]), device, options.rest)
                startups.append(startup)
                rests.append(rest)
                shutil.rmtree(device)
            rows.append((name, statistics.median(startups), min(startups), statistics.median(rests)))
    print("%-10s %16s %12s %14s" % ("program", "start-up CPU s", "(best)", "at rest, core"))
    for name, startup, best, rest in rows:
        print("%-10s %16.3f %12.3f %13.2f %%" % (name, startup, best, 100 * rest))
    by_name = {row[0]: row for row in rows}
    if "sarvello" in by_name and "nubaro" in by_name:
        print("ringtone maker's start-up / weather viewer's: %.1fx" % (by_name["sarvello"][1] / by_name["nubaro"][1]))


if __name__ == "__main__":
    main()
