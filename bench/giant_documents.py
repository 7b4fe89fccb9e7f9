#!/usr/bin/env python3
"""Giant documents, whole processes side by side.

Loads and saves 100 MB documents with the real program (headless, through the Open and Save As
commands) and with a one-pass converter that streams the file in 1 MiB chunks and writes it back
with LF turned into CR LF (bench/tools/stream_crlf.cpp), and with `vim -u NONE -es` where it is
installed; then runs the in-process keystroke benchmarks. Prints one table, every time a ratio to
the converter measured in the same run (medians of interleaved runs).

    bench/giant_documents.py [--build build-release] [--runs 3]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

MB = 1 << 20
SIZE = 100 * MB


def make_lines(path, size, encode, utf16=False):
    """Lines of 40 to 100 characters, LF-terminated; encode turns a line's text into bytes.

    Written a megabyte at a time: this process must stay small, for a child started with vfork
    inherits its peak resident size as its own."""
    seed = 7
    parts = [b"\xff\xfe"] if utf16 else []
    total = pending = 0
    made = {}
    with open(path, "wb") as out:
        while total < size:
            seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
            shape = (40 + (seed >> 16) % 61, (seed >> 20) % 26)
            line = made.get(shape)
            if line is None:
                text = "".join(chr(97 + (i * 7 + shape[1]) % 26) for i in range(shape[0]))
                line = made[shape] = encode(text) + ("\n".encode("utf-16-le") if utf16 else b"\n")
            parts.append(line)
            total += len(line)
            pending += len(line)
            if pending >= MB:
                out.write(b"".join(parts))
                parts, pending = [], 0
        out.write(b"".join(parts))


def latin1(text):
    # A letter in five becomes its accented Latin-1 form: every line has bytes above 0x7F.
    return bytes(0xE0 + (ord(c) - 97) % 26 if i % 5 == 0 else ord(c) for i, c in enumerate(text))


def make_one_line(path, size):
    unit = b"".join(bytes([97 + (i * 7) % 26]) for i in range(64)) + b" "
    block = unit * (MB // len(unit))
    with open(path, "wb") as out:
        # Whole units only, so the text is the same whatever the block size.
        for _ in range(size // len(block)):
            out.write(block)
        rest = size % len(block)
        out.write((unit * (rest // len(unit) + 1))[:rest])


def run(command, env, stdin=None):
    """Processor seconds (user and system) and peak resident bytes of one whole process.

    Processor time, not wall time: the machines this runs on are shared, and the waiting a busy
    machine adds to every process swamps the differences measured here."""
    process = subprocess.Popen(command, env=env, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = usage.ru_utime + usage.ru_stime
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"failed ({process.returncode}): {' '.join(command)}\n{process.stderr.read().decode()}")
    return elapsed, usage.ru_maxrss * 1024


def script(folder, name, lines):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "quiltpage"))
    converter = os.path.abspath(os.path.join(args.build, "bench", "stream_crlf"))
    keys = os.path.abspath(os.path.join(args.build, "bench", "bench_giant_documents"))
    vim = shutil.which("vim")

    root = tempfile.mkdtemp(prefix="qp-giant-")
    try:
        home = os.path.join(root, "home")
        docs = os.path.join(home, "Documents")
        runtime = os.path.join(home, "run")
        os.makedirs(docs)
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_STATE_HOME=os.path.join(home, ".state"), XDG_RUNTIME_DIR=runtime,
                   XDG_DOCUMENTS_DIR=docs, LC_ALL="C.UTF-8")
        env.pop("DISPLAY", None)
        device = ["--headless", "--screen", "480x640", "--dpi", "192"]

        print("making the documents...", file=sys.stderr)
        forms = [
            ("ASCII", "ascii", [], False, lambda p: make_lines(p, SIZE, lambda t: t.encode())),
            ("Latin-1", "latin1", ["--codepage", "1252"], False, lambda p: make_lines(p, SIZE, latin1)),
            ("UTF-16", "utf16", [], True, lambda p: make_lines(p, 2 * SIZE, lambda t: t.encode("utf-16-le"), True)),
            ("one line", "line", [], False, lambda p: make_one_line(p, SIZE)),
        ]
        results = {}
        for label, stem, options, utf16, make in forms:
            pristine = os.path.join(root, stem + ".orig")
            make(pristine)
            name = stem + ".html"
            target = os.path.join(docs, name)
            open_only = script(root, stem + "-open.txt", ['menu Tools "Open File..."', "type " + name, "done"])
            open_save = script(root, stem + "-save.txt", ['menu Tools "Open File..."', "type " + name, "done",
                                                          'menu Tools "Save As..."', "type saved-" + name, "done"])
            anchor_out = os.path.join(root, "anchor.out")
            times = {"anchor": [], "A": [], "B": [], "vim-load": [], "vim-save": []}
            peak = 0
            silent_save = False
            print(f"measuring {label}...", file=sys.stderr)
            for _ in range(args.runs):
                shutil.copyfile(pristine, target)
                times["anchor"].append(run([converter, target, anchor_out] + (["--utf16"] if utf16 else []), env)[0])
                before = os.stat(target)
                elapsed, rss = run([program] + device + options + ["--script", open_only], env)
                after = os.stat(target)
                silent_save |= (after.st_mtime_ns, after.st_size) != (before.st_mtime_ns, before.st_size)
                times["A"].append(elapsed)
                peak = max(peak, rss)
                shutil.copyfile(pristine, target)
                times["B"].append(run([program] + device + options + ["--script", open_save], env)[0])
                # Gone before the next round, whose Save As would otherwise ask to replace it.
                saved = os.path.join(docs, "saved-" + name)
                if not os.path.exists(saved):
                    sys.exit(f"Save As of {name} wrote nothing")
                os.remove(saved)
                if vim:
                    times["vim-load"].append(run([vim, "-u", "NONE", "-es", "-c", "q!", target], env,
                                                 stdin=subprocess.DEVNULL)[0])
                    times["vim-save"].append(run([vim, "-u", "NONE", "-es", "-c", "set ff=dos",
                                                  "-c", "w! " + anchor_out, "-c", "q!", target], env,
                                                 stdin=subprocess.DEVNULL)[0])
            median = {key: statistics.median(value) for key, value in times.items() if value}
            # The runs of one round ran next to each other: differences are taken round by round.
            save = statistics.median(b - a for a, b in zip(times["A"], times["B"]))
            # A whole process that opens a document and ends saves it too when the program saves an
            # unchanged document at exit; then B holds two saves and A one.
            load = median["A"] - (save if silent_save else 0)
            if silent_save:
                # B - A then mixes a Save As with the first replacement of the opened file: only
                # their sum, A, is a clean figure.
                load, save = median["A"], 0.0
            vim_save = statistics.median(s - l for l, s in zip(times["vim-load"], times["vim-save"])) if vim else None
            results[stem] = dict(label=label, anchor=median["anchor"], load=load, save=save, peak=peak,
                                 silent=silent_save, utf16=utf16, vim_load=median.get("vim-load"), vim_save=vim_save)
            os.remove(target)
            os.remove(pristine)

        print("measuring keystrokes...", file=sys.stderr)
        report = subprocess.run([keys, "--benchmark_format=json", "--benchmark_filter=Key|Typing"],
                                env=env, check=True, capture_output=True, text=True)
        keystroke = {b["name"].split("/")[0]: b["real_time"] for b in json.loads(report.stdout)["benchmarks"]}
    finally:
        shutil.rmtree(root, ignore_errors=True)

    def ratio(row, key):
        return f"{row[key] / row['anchor']:.2f}x"

    print()
    print(f"Anchor: one-pass stream converter (1 MiB chunks, LF -> CR LF); processor time (user + system) of whole"
          f" processes, medians of {args.runs} interleaved runs.")
    print()
    print("| work (100 MB) | Quiltpage | goal | vim -u NONE -es |")
    print("|---|---|---|---|")
    lines = [results[k] for k in ("ascii", "latin1", "utf16")]
    vim_cell = lambda key: " / ".join(f"{r[key] / r['anchor']:.2f}x" for r in lines) if vim else "not installed"
    one = results["line"]
    if not any(r["silent"] for r in results.values()):
        print("| load, ASCII / Latin-1 / UTF-16 (200 MB) | " + " / ".join(ratio(r, "load") for r in lines) +
              " | <= 2x | " + vim_cell("vim_load") + " |")
        print("| save, ASCII / Latin-1 / UTF-16 | " + " / ".join(ratio(r, "save") for r in lines) + " | <= 2x | " +
              vim_cell("vim_save") + " |")
        vim_one = f"{one['vim_load'] / one['anchor']:.2f}x / {one['vim_save'] / one['anchor']:.2f}x" if vim else "-"
        print(f"| load / save of one single 100 MB line | {ratio(one, 'load')} / {ratio(one, 'save')} | <= 3x / <= 2x"
              f" | {vim_one} |")
    else:
        # Every process that opens a document also saves it as it ends: load and save are measured
        # together, against the converter that also reads and writes once.
        both = lambda r: f"{(r['load'] + r['save']) / r['anchor']:.2f}x"
        vim_both = lambda r: f"{(r['vim_load'] + r['vim_save']) / r['anchor']:.2f}x" if vim else "-"
        print("| open and end (a load and the silent save), ASCII / Latin-1 / UTF-16 (200 MB) | " +
              " / ".join(both(r) for r in lines) + " | <= 4x (2x + 2x) | " + " / ".join(vim_both(r) for r in lines) + " |")
        print(f"| the same, one single 100 MB line | {both(one)} | <= 5x (3x + 2x) | {vim_both(one)} |")
    print(f"| a keystroke at the end of that line, with repaint | {keystroke['KeyAtTheEndOfAGiantLine'] / 1000:.3f} ms"
          " | < 1 ms | |")
    print(f"| the first keystroke after the caret jumps to the middle of a 100 MB file | "
          f"{keystroke['FirstKeyAfterAJump'] / 1000:.3f} ms | < 2 ms | |")
    print(f"| peak memory, one 100 MB line, / its UTF-16 size | {one['peak'] / (2 * SIZE):.2f}x | <= 2.5x | |")
    print(f"| typing in a 1,000,000-character line | {keystroke['TypingInAMillionCharacterLine'] / 1000:.3f} ms a key"
          " | < 1 ms | |")
    print()
    print("Anchor processor seconds: " + ", ".join(f"{r['label']} {r['anchor']:.3f}" for r in results.values()))


if __name__ == "__main__":
    main()
