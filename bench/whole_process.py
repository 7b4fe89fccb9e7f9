#!/usr/bin/env python3
"""Whole-process figures of the editor against anchors measured in the same run.

    bench/whole_process.py [--runs N] [--seconds S] BUILD_DIR

start-up: a headless start and quit (an empty script) against `vim -u NONE -es +q` where vim is
installed, the two run in turn; first frame: the window host under Xvfb started with a script that
quits at once (the script runs only once the first frame is presented, so this bounds it from above),
against the same headless start; idle: the window host under Xvfb left alone for S seconds with its
caret blinking, and with a message box in front (no caret): wake-ups a second (the process's voluntary
context switches, every thread) and its share of one core.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000.0


def alternate(a, b, runs, env):
    """Medians of a and b (ms), run in turn after one warm-up each, and the median of the ratios."""
    timed(a, env)
    timed(b, env)
    times_a, times_b, ratios = [], [], []
    for _ in range(runs):
        ta = timed(a, env)
        tb = timed(b, env)
        times_a.append(ta)
        times_b.append(tb)
        ratios.append(ta / tb)
    return statistics.median(times_a), statistics.median(times_b), statistics.median(ratios)


def switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle(command, seconds, env):
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.0)  # started, drawn and settled
        s0, c0, t0 = switches(process.pid), cpu_seconds(process.pid), time.perf_counter()
        time.sleep(seconds)
        s1, c1, t1 = switches(process.pid), cpu_seconds(process.pid), time.perf_counter()
    finally:
        process.kill()
        process.wait()
    return (s1 - s0) / (t1 - t0), 100.0 * (c1 - c0) / (t1 - t0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--inside-display", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    editor = os.path.join(os.path.abspath(args.build), "quiltpage")

    home = tempfile.mkdtemp(prefix="qp-bench-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_RUNTIME_DIR=f"{home}/run",
               XDG_DOCUMENTS_DIR=f"{home}/Documents")
    os.makedirs(f"{home}/run", mode=0o700)
    empty = f"{home}/empty.txt"
    quit_script = f"{home}/quit.txt"
    about = f"{home}/about.txt"
    open(empty, "w").close()
    with open(quit_script, "w") as f:
        f.write("key ctrl+q\n")
    with open(about, "w") as f:
        f.write("menu Tools About...\nsleep 600000\n")

    if not args.inside_display:
        headless = [editor, "--headless", "--script", empty]
        vim = shutil.which("vim")
        if vim:
            ours, anchor, ratio = alternate(headless, [vim, "-u", "NONE", "-es", "+q"], args.runs, env)
            print(f"start-up  headless start and quit {ours:6.2f} ms   vim -u NONE -es +q {anchor:6.2f} ms"
                  f"   ratio {ratio:4.2f}")
        else:
            print("start-up  vim is not installed: no anchor")
        if shutil.which("xvfb-run"):
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 640x720x24", sys.executable, __file__,
                            "--inside-display", "--runs", str(args.runs), "--seconds", str(args.seconds),
                            args.build], env=dict(env, SDL_VIDEODRIVER="x11"), check=False)
        else:
            print("window    xvfb-run is not installed: skipped")
        shutil.rmtree(home, ignore_errors=True)
        return

    window = [editor, "--zoom", "1", "--script", quit_script]
    headless = [editor, "--headless", "--script", empty]
    ours, anchor, ratio = alternate(window, headless, args.runs, env)
    print(f"window    start to first frame and quit {ours:6.2f} ms   headless start and quit {anchor:6.2f} ms"
          f"   ratio {ratio:4.2f}")
    rate, share = idle([editor, "--zoom", "1"], args.seconds, env)
    print(f"idle      caret blinking: {rate:5.2f} sleeps ended a second (the blink, and the display answering its frame), {share:5.3f}% of a core")
    rate, share = idle([editor, "--zoom", "1", "--script", about], args.seconds, env)
    print(f"idle      no caret:       {rate:5.2f} sleeps ended a second, {share:5.3f}% of a core")
    shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
