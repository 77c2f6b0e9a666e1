#!/usr/bin/env python3
"""Writes docs/performance.md: where flowtab stands on this machine.

Whole runs are timed with hyperfine: flowtab on the anchors' 16-element effect
(bench/anchor_effect.json) for the DOS, Winamp and 2560 x 1920 tables, at one thread and at
every processor, on each vector path the processor offers (FLOWTAB_SIMD), beside the odeint
anchors (built from their sources into a scratch folder) and their division floors; a 1 x 1
table for the fixed cost of a run; and the same effect with a cosine envelope on every element
(bench/anchor_cosine_effect.json).
The in-process figures come from the Google Benchmark programs in build/bench: engine_bench's
table compiles and every floor benchmark that exists (by name).

usage: bench/performance_page.py [--build build] [--anchors DIR] [--out docs/performance.md]
                                 [--quick]
Needs hyperfine; the anchors need make, g++ and libboost-dev. Takes about ten minutes (--quick:
about three, with fewer runs and without the one-thread 2560 x 1920 runs).
"""
import argparse
import datetime
import json
import os
import platform
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
PATHS = [("off", None), ("sse2", None), ("avx2", "avx2"), ("avx512", "avx512f")]
# The division floor of each vector path's width (limit.cpp's kinds).
FLOOR_OF_PATH = {"off": "scalar", "sse2": "packed2", "avx2": "packed4", "avx512": "packed4"}
TABLES = [  # name, flowtab's options, grid
    ("DOS 320 x 204", ["-f1"], (320, 204)),
    ("Winamp 640 x 480", ["-f3"], (640, 480)),
    ("2560 x 1920", ["-f2", "-x2560", "-y1920"], (2560, 1920)),
]
UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}  # Google Benchmark's time units
BENCH_FILTER = ("Anchor(640x480|2560x1920)/rk4/flat/|[Ff]loor|[Ll]ibm|[Mm]aths|[Ee]nvelope|"
                "[Cc]osine")


def note(text):
    print(text, file=sys.stderr, flush=True)


def machine():
    fields, flags = {}, set()
    with open("/proc/cpuinfo") as info:
        for line in info:
            key, _, value = line.partition(":")
            key = key.strip()
            if key in ("model name", "cpu family", "model") and key not in fields:
                fields[key] = value.strip()
            if key == "flags" and not flags:
                flags = set(value.split())
    model = fields.get("model name", "unknown")
    if "cpu family" in fields:
        model += f" (family {fields['cpu family']}, model {fields.get('model', '?')})"
    return model, flags


def compiler(build):
    cache = os.path.join(build, "CMakeCache.txt")
    found = {}
    if os.path.exists(cache):
        with open(cache) as text:
            for line in text:
                m = re.match(r"(CMAKE_CXX_COMPILER|CMAKE_BUILD_TYPE):\w+=(.*)", line)
                if m:
                    found[m.group(1)] = m.group(2).strip()
    cxx = found.get("CMAKE_CXX_COMPILER", "c++")
    try:
        version = subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout
        version = version.splitlines()[0]
    except OSError:
        version = cxx
    return version, found.get("CMAKE_BUILD_TYPE", "?")


def hyperfine(command, env, runs, warmup, work, prepare=None):
    """Whole-process seconds of `command` (a list) under `env`: median, mean, deviation, min.
    `prepare` (a list) runs before each run, untimed."""
    out = os.path.join(work, "hyperfine.json")
    line = shlex.join(command)
    before = ["--prepare", shlex.join(prepare)] if prepare else []
    subprocess.run(["hyperfine", "-N", "-w", str(warmup), "-r", str(runs), "--export-json", out]
                   + before + [line], check=True, capture_output=True, cwd=work,
                   env={**os.environ, **env})
    with open(out) as text:
        result = json.load(text)["results"][0]
    times = result["times"]
    return {"median": statistics.median(times), "mean": result["mean"],
            "stddev": result["stddev"] or 0.0, "min": min(times)}


def build_anchors(anchors, work):
    folder = os.path.join(work, "anchors")
    os.mkdir(folder)
    for name in ("Makefile", "odeint_tab.cpp", "limit.cpp"):
        shutil.copy(os.path.join(anchors, name), folder)
    subprocess.run(["make", "-s", "-C", folder, "odeint_tab", "odeint_tab_virtual", "limit"],
                   check=True)
    return folder


def floors(limit, grid, threads, work, repeats):
    """limit's floor_seconds (compute only) for each kind: the median of `repeats` runs."""
    seen = {}
    for _ in range(repeats):
        text = subprocess.run([limit, "--threads", str(threads), "--W", str(grid[0]), "--H",
                               str(grid[1])], check=True, capture_output=True, text=True,
                              cwd=work).stdout
        for line in text.splitlines():
            fields = dict(part.split("=", 1) for part in line.split())
            seen.setdefault(fields["limit"], []).append(float(fields["floor_seconds"]))
    return {kind: statistics.median(values) for kind, values in seen.items()}


def effects(pfdtool, work):
    """The anchors' effect and its cosine-envelope form (bench/*.json) built into .pfd files."""
    made = {}
    for name, source in (("e16", "anchor_effect.json"), ("e16cos", "anchor_cosine_effect.json")):
        made[name] = os.path.join(work, name + ".pfd")
        subprocess.run([pfdtool, "build", os.path.join(HERE, source), "-o", made[name]],
                       check=True, capture_output=True)
    return made


def benchmarks(build, work):
    """Google Benchmark results of engine_bench (by filter) and of every floor program: the
    fastest run of each benchmark that ran several times (engine_bench's kernels and floors)."""
    results = []
    folder = os.path.join(build, "bench")
    programs = [("engine_bench", BENCH_FILTER)]
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name)
        if "floor" in name.lower() and os.access(path, os.X_OK) and os.path.isfile(path):
            programs.append((name, "."))
    for name, pattern in programs:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        note(f"in-process: {name}")
        out = os.path.join(work, name + ".json")
        done = subprocess.run([path, "--benchmark_filter=" + pattern, "--benchmark_out=" + out,
                               "--benchmark_out_format=json"], capture_output=True, cwd=work)
        if done.returncode != 0 or not os.path.exists(out):
            note(f"{name} failed ({done.returncode}); left out")
            continue
        with open(out) as text:
            fastest = {}
            for entry in json.load(text).get("benchmarks", []):
                if entry.get("run_type", "iteration") != "iteration":
                    continue
                entry["runs"] = fastest.get(entry["name"], {}).get("runs", 0) + 1
                if entry["name"] in fastest and \
                        fastest[entry["name"]]["real_time"] <= entry["real_time"]:
                    fastest[entry["name"]]["runs"] = entry["runs"]
                    continue
                fastest[entry["name"]] = entry
            results.extend((name, fastest[key]) for key in sorted(fastest))
    return results


def in_process_ratios(page, results, floors_seen, speedups, all_threads):
    """engine_bench's compiles against the division floor of their width at the same threads,
    and its speed-up from one thread to all against odeint's whole runs."""
    times = {}
    for program, entry in results:
        m = re.match(r"Anchor(\d+)x(\d+)/rk4/flat/(\w+)/threads:(\d+)", entry["name"])
        if program == "engine_bench" and m:
            unit = UNIT[entry.get("time_unit", "ns")]
            grid, path, threads = (int(m.group(1)), int(m.group(2))), m.group(3), int(m.group(4))
            times[(grid, path, threads)] = entry["real_time"] * unit
    rows = []
    for (grid, path, threads), seconds in sorted(times.items()):
        floor = floors_seen.get((grid, threads), {}).get(FLOOR_OF_PATH.get(path, ""))
        other = times.get((grid, path, 1 if threads != 1 else all_threads))
        speedup = ""
        if threads != 1 and other:
            speedup = f"{other / seconds:.2f}"
            titles = [t for t, _, g in TABLES if g == grid]
            odeint = speedups.get((titles[0], "odeint"), {}) if titles else {}
            if 1 in odeint and all_threads in odeint:
                speedup += f" (odeint {odeint[1]['median'] / odeint[all_threads]['median']:.2f})"
        rows.append([f"{grid[0]} x {grid[1]}", path, threads, ms(seconds),
                     ratio(seconds, floor) + (f" ({FLOOR_OF_PATH[path]})" if floor else ""),
                     speedup])
    if rows:
        page.add("### The compiles against the division floors", "",
                 "The floor of a path's width at the same thread count (AVX-512 against the "
                 "packed AVX floor: the anchors have no wider one), and the speed-up from one "
                 "thread to all beside odeint's (whole runs, same sitting).", "")
        page.table(["grid", "vector path", "threads", "ms", "× floor", "speed-up"], rows)


def envelope_ratios(page, results):
    """maths_floor_bench's compiles of the cosine-envelope effect against the maths library's
    floor of each path, from the fastest run of each."""
    times = {}
    for program, entry in results:
        m = re.match(r"(EnvelopeCompile|MathsFloor)/(\w+)/", entry["name"])
        if program == "maths_floor_bench" and m:
            times[(m.group(1), m.group(2))] = entry["real_time"] * UNIT[entry.get("time_unit",
                                                                                   "ns")]
    rows = [[path, ms(times[("EnvelopeCompile", path)]), ms(seconds),
             ratio(times[("EnvelopeCompile", path)], seconds)]
            for (kind, path), seconds in sorted(times.items())
            if kind == "MathsFloor" and ("EnvelopeCompile", path) in times]
    if rows:
        page.add("### The cosine-envelope compile against the maths library's floor", "",
                 "One thread, fastest runs: the compile, and the same `cos` calls alone in a "
                 "tight loop (maths_floor_bench).", "")
        page.table(["vector path", "compile ms", "floor ms", "× floor"], rows)


def ms(seconds):
    return f"{seconds * 1e3:.2f}" if seconds < 10 else f"{seconds * 1e3:.0f}"


def ratio(a, b):
    return f"{a / b:.2f}" if a and b else ""


class Page:
    def __init__(self):
        self.lines = []

    def add(self, *lines):
        self.lines.extend(lines)

    def table(self, header, rows):
        self.add("| " + " | ".join(header) + " |", "|" + " --- |" * len(header))
        for row in rows:
            self.add("| " + " | ".join(str(cell) for cell in row) + " |")
        self.add("")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--anchors", default=os.path.join(SOURCE, "..", "shared", "anchors",
                                                          "odeint"))
    parser.add_argument("--out", default=os.path.join(SOURCE, "docs", "performance.md"))
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    flowtab, pfdtool = os.path.join(build, "flowtab"), os.path.join(build, "pfdtool")
    all_threads = len(os.sched_getaffinity(0))
    model, flags = machine()
    paths = [name for name, flag in PATHS if flag is None or flag in flags]
    runs, big_runs = (5, 2) if args.quick else (21, 3)
    load_before = os.getloadavg()
    started = datetime.datetime.now(datetime.timezone.utc)

    with tempfile.TemporaryDirectory() as work:
        have_anchors = os.path.exists(os.path.join(args.anchors, "odeint_tab.cpp"))
        anchors = build_anchors(args.anchors, work) if have_anchors else None
        made = effects(pfdtool, work)
        page = Page()
        version, build_type = compiler(build)
        page.add("# Performance", "",
                 "Where flowtab stands on the machine below, beside the odeint anchors (the same "
                 "table computed the plain way with Boost.Odeint: `odeint_tab` templated, "
                 "`odeint_tab_virtual` with one virtual call per element) and the division floors "
                 "(the table's count of divisions as a tight loop: scalar, packed SSE2, packed "
                 "AVX; compute only, no process). The effect is the anchors' 16 elements "
                 "(`bench/anchor_effect.json`), RK4, 5 steps of 2.0. Made by "
                 "`bench/performance_page.py` (see `bench/README.md`); regenerate it to see your "
                 "own machine.", "")
        page.add("## Machine", "")
        page.table(["", ""], [
            ["processor", model],
            ["processors used (affinity) / online", f"{all_threads} / {os.cpu_count()}"],
            ["vector paths", ", ".join(paths)], ["system", platform.platform()],
            ["compiler, build type", f"{version}, {build_type}"],
            ["measured", started.strftime("%Y-%m-%d %H:%M UTC")],
            ["load average before", " / ".join(f"{v:.2f}" for v in load_before)]])

        note("fixed cost: 1 x 1")
        page.add("## Whole runs (hyperfine, median of "
                 f"{runs} runs; {big_runs} for 2560 x 1920 at one thread)", "",
                 "### The cost of a run: a 1 x 1 table, one thread", "")
        rows = []
        true_run = hyperfine(["/bin/true"], {}, runs * 2, 3, work)
        rows.append(["`/bin/true` (a process that does nothing)", ms(true_run["median"]), ""])
        one = hyperfine([flowtab, made["e16"], "one.tab", "-f2", "-x1", "-y1"],
                        {"FLOWTAB_THREADS": "1"}, runs * 2, 3, work)
        odeint_one = None
        if anchors:
            odeint_one = hyperfine([os.path.join(anchors, "odeint_tab"), "o.tab", "--W", "1",
                                    "--H", "1"], {}, runs * 2, 3, work)
        rows.append(["flowtab (writes through a synced temporary and a rename)",
                     ms(one["median"]), ratio(one["median"], odeint_one and odeint_one["median"])])
        if odeint_one:
            rows.append(["`odeint_tab` (writes in place, no sync)", ms(odeint_one["median"]), "1"])
        page.table(["program", "ms", "× odeint"], rows)

        speedups = {}
        floors_seen = {}
        for title, options, grid in TABLES:
            for threads in (1, all_threads):
                big = grid[0] * grid[1] > 1_000_000
                if big and threads == 1 and args.quick:
                    continue
                count = big_runs if big and threads == 1 else runs
                note(f"{title}, {threads} threads")
                env = {"FLOWTAB_THREADS": str(threads)}
                odeint = None
                rows = []
                if anchors:
                    size = ["--W", str(grid[0]), "--H", str(grid[1]), "--threads", str(threads)]
                    odeint = hyperfine([os.path.join(anchors, "odeint_tab"), "o.tab"] + size, {},
                                       count, 1, work)
                    floor = floors(os.path.join(anchors, "limit"), grid, threads, work, 3)
                    floors_seen[(grid, threads)] = floor
                for path in paths:
                    timing = hyperfine([flowtab, made["e16"], "t.tab"] + options,
                                       {**env, "FLOWTAB_SIMD": path}, count, 1, work)
                    speedups.setdefault((title, path), {})[threads] = timing
                    floor_kind = FLOOR_OF_PATH[path]
                    rows.append([f"flowtab `FLOWTAB_SIMD={path}`", ms(timing["median"]),
                                 f"±{ms(timing['stddev'])}",
                                 ratio(timing["median"], odeint and odeint["median"]),
                                 ratio(timing["median"], anchors and floor.get(floor_kind))
                                 + (f" ({floor_kind})" if anchors else "")])
                if big:
                    # The same on the default path into a file that does not exist yet: the
                    # blocks of the table a run replaces are freed inside its rename, which on
                    # a file system that discards them at once is a cost of its own.
                    fresh = hyperfine([flowtab, made["e16"], "n.tab"] + options, env, count, 1,
                                      work, prepare=["rm", "-f", "n.tab"])
                    who = "flowtab, a new file"
                    speedups.setdefault((title, who), {})[threads] = fresh
                    rows.append([f"{who} (the last one removed before each run, untimed)",
                                 ms(fresh["median"]), f"±{ms(fresh['stddev'])}",
                                 ratio(fresh["median"], odeint and odeint["median"]), ""])
                if anchors:
                    speedups.setdefault((title, "odeint"), {})[threads] = odeint
                    rows.append(["`odeint_tab`", ms(odeint["median"]), f"±{ms(odeint['stddev'])}",
                                 "1", ""])
                    if not big:
                        virtual = hyperfine([os.path.join(anchors, "odeint_tab_virtual"), "v.tab"]
                                            + size, {}, count, 1, work)
                        rows.append(["`odeint_tab_virtual`", ms(virtual["median"]),
                                     f"±{ms(virtual['stddev'])}",
                                     ratio(virtual["median"], odeint["median"]), ""])
                    for kind in ("scalar", "packed2", "packed4"):
                        if kind not in floor:
                            continue
                        seconds = floor[kind]
                        rows.append([f"division floor, {kind} (compute only)", ms(seconds), "",
                                     ratio(seconds, odeint["median"]), ""])
                page.add(f"### {title}, {threads} thread{'s' if threads > 1 else ''}", "")
                page.table(["program", "ms", "deviation", "× odeint", "× floor of its width"],
                           rows)

        rows = []

        def speedup(title, who, statistic):
            by_threads = speedups.get((title, who), {})
            if 1 in by_threads and all_threads in by_threads and all_threads > 1:
                return by_threads[1][statistic] / by_threads[all_threads][statistic]
            return None

        for title, who in speedups:
            if speedup(title, who, "median"):
                rows.append([title, who, f"{speedup(title, who, 'median'):.2f}",
                             ratio(speedup(title, who, "median"),
                                   speedup(title, "odeint", "median")),
                             f"{speedup(title, who, 'min'):.2f}",
                             ratio(speedup(title, who, "min"), speedup(title, "odeint", "min"))])
        # The floors' own speed-up: how far this machine lets the bare divisions of each width
        # scale over its processors (vector units or clock shared between busy processors show
        # here first).
        for title, _, grid in TABLES:
            one, every = floors_seen.get((grid, 1), {}), floors_seen.get((grid, all_threads), {})
            for kind in ("scalar", "packed2", "packed4"):
                if all_threads > 1 and one.get(kind) and every.get(kind):
                    rows.append([title, f"division floor, {kind}",
                                 f"{one[kind] / every[kind]:.2f}", "", "", ""])
        if rows:
            page.add(f"### Speed-up from 1 to {all_threads} threads (whole runs)", "",
                     "From the medians, and from the fastest runs (the least disturbed by the "
                     "rest of the machine). The division floors' rows are the same divisions "
                     "alone, compute only: the speed-up this machine allows each register width.",
                     "")
            page.table(["table", "program", "speed-up", "× odeint's", "fastest runs",
                        "× odeint's"], rows)

        note("the cosine-envelope effect")
        rows = []
        for threads in (1, all_threads):
            for path in paths:
                timing = hyperfine([flowtab, made["e16cos"], "c.tab", "-f3"],
                                   {"FLOWTAB_THREADS": str(threads), "FLOWTAB_SIMD": path},
                                   max(3, runs // 3), 1, work)
                rows.append([threads, f"`FLOWTAB_SIMD={path}`", ms(timing["median"]),
                             f"±{ms(timing['stddev'])}"])
        page.add("### The same effect with a cosine envelope on every element, Winamp table", "",
                 "Each lane calls the C library's `cos`, so that the bytes stay glibc's; the "
                 "in-process section below has the maths library's floor where its benchmark "
                 "exists.", "")
        page.table(["threads", "vector path", "ms", "deviation"], rows)

        results = benchmarks(build, work)
        if results:
            page.add("## In-process (Google Benchmark)", "",
                     "Compile time without the process, the file or the sync; floor benchmarks as "
                     "their programs report them. engine_bench runs each kernel at 640 x 480 and "
                     "its division floor ten times, taking turns, and the fastest run is shown: "
                     "on a shared host the kernel can run up to twice as slow for seconds at a "
                     "time while the bare divisions keep their pace.", "")
            rows = []
            for program, entry in results:
                counters = {k: v for k, v in entry.items() if k not in (
                    "name", "family_index", "per_family_instance_index", "run_name", "run_type",
                    "repetitions", "repetition_index", "threads", "iterations", "real_time",
                    "runs", "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "label")
                    and isinstance(v, (int, float))}
                shown = ", ".join(f"{k} {v:.4g}" for k, v in counters.items())
                rows.append([program, f"`{entry['name']}`",
                             f"{entry['real_time']:.3f} {entry.get('time_unit', 'ns')}",
                             str(entry["runs"]), shown])
            page.table(["program", "benchmark", "time (fastest run)", "runs", "counters"], rows)
            in_process_ratios(page, results, floors_seen, speedups, all_threads)
            envelope_ratios(page, results)

        load_after = os.getloadavg()
        page.add("Load average after: " + " / ".join(f"{v:.2f}" for v in load_after) + ".", "")
        if not anchors:
            page.add(f"(No anchors at {args.anchors}: flowtab's figures only.)", "")
    with open(args.out, "w") as text:
        text.write("\n".join(page.lines))
    note(f"wrote {args.out}")


if __name__ == "__main__":
    main()
