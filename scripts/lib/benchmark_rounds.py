#!/usr/bin/python3
"""Runs skaldmark-benchmark as scripts/benchmark is asked to: once for a
report, or in A/B rounds against another revision or run directory.

A is the other side (--against: a revision built in a git worktree of its
own, or a run directory holding its own skaldmark-benchmark), B this tree's
build. Each round runs a fresh process of each, the order alternating from
round to round; after each round skaldmark-compare-rounds gives, per measure,
the ratio of medians B/A with its 95 % bootstrap interval. The rounds stop
once every frame median's interval lies within +-2 % of its ratio, or at the
cap. The compared figures are read from what each run prints (which an older
build prints too); no statistic is computed here.
"""
import argparse
import csv
import os
import pathlib
import re
import shutil
import subprocess
import sys

# The measures compared, as the tool's --summary names them.
MEASURES = {
    "demo_median_ms": "demo frame, median",
    "workers_cpu_ms": "renderer's worker CPU per frame",
    "main_cpu_ms": "main-thread CPU per frame",
    "startup_first_frame_s": "start-up to the first frame",
    "demo_over_floor": "demo / floor",
}
# The measure whose interval decides when the rounds have been enough.
STOPPING_MEASURE = "demo_median_ms"
MIN_ROUNDS = 3


class Side:
    """One build to run: its benchmark binary, run directory and settings."""

    def __init__(self, name, binary, run_dir, config):
        self.name = name
        self.binary = pathlib.Path(binary)
        self.run_dir = pathlib.Path(run_dir)
        self.config = pathlib.Path(config)

    def command(self, out_dir, tool_args, for_report):
        command = [
            "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24",
            str(self.binary), "--run-dir", str(self.run_dir), "--config", str(self.config),
            "--csv", str(out_dir / "frame-times.csv"),
        ]
        # Only this tree's tool is sure to know these; the rounds read what
        # every version prints.
        if for_report:
            command += ["--summary", str(out_dir / "summary.csv"), "--slowest-frames", str(out_dir / "slowest")]
        return command + list(tool_args)


def run_side(side, out_dir, tool_args, for_report=True):
    """One fresh benchmark process; its output goes to out_dir/stdout.txt."""
    out_dir.mkdir(parents=True, exist_ok=True)
    with open(out_dir / "stdout.txt", "w") as out, open(out_dir / "stderr.txt", "w") as err:
        status = subprocess.run(side.command(out_dir, tool_args, for_report), stdout=out, stderr=err).returncode
    if status != 0:
        sys.exit(f"scripts/benchmark: the benchmark of {side.name} failed (exit {status}); "
                 f"see {out_dir}/stderr.txt")
    return out_dir


# The compared measures in the report the tool prints, in every version
# since the per-pass table: (pattern, measures of its groups).
PRINTED = [
    (re.compile(r"^Start-up, .*first frame finished ([0-9.e+-]+)"), ["startup_first_frame_s"]),
    (re.compile(r"^  demo frame +median ([0-9.]+) ms"), ["demo_median_ms"]),
    (re.compile(r"^  demo / floor \(medians\) ([0-9.e+-]+)"), ["demo_over_floor"]),
    (re.compile(r"^  demo CPU per frame \(mean\): main thread ([0-9.]+) ms, renderer's worker threads ([0-9.]+) ms"),
     ["main_cpu_ms", "workers_cpu_ms"]),
]
SIZE_LINE = re.compile(r"^(\d+x\d+)$")


def read_printed(text):
    """The compared measures from the tool's printed report, as (measure, size, value)."""
    figures, size = [], ""
    for line in text.splitlines():
        if SIZE_LINE.match(line):
            size = line
            continue
        for pattern, measures in PRINTED:
            found = pattern.match(line)
            if found:
                for measure, value in zip(measures, found.groups()):
                    figures.append((measure, "" if measure == "startup_first_frame_s" else size, float(value)))
    return figures


def round_rows(round_number, side_label, summary):
    """The compared measures of one run, as rows of the rounds table."""
    rows = []
    for measure, size, value in summary:
        if measure in MEASURES:
            rows.append((round_number, side_label, f"{measure}@{size}" if size else measure, value))
    return rows


def write_rounds(path, rows):
    with open(path, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["round", "side", "measure", "value"])
        writer.writerows(rows)


def compare(compare_binary, rounds_file):
    """skaldmark-compare-rounds' rows for the rounds so far."""
    done = subprocess.run([str(compare_binary), str(rounds_file)], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(done.stderr.strip())
    return list(csv.DictReader(done.stdout.splitlines()))


def enough(comparison, rounds):
    """Whether every frame median's interval is within +-2 % (after a few rounds)."""
    deciding = [row for row in comparison if row["measure"].split("@")[0] == STOPPING_MEASURE]
    return rounds >= MIN_ROUNDS and bool(deciding) and all(row["within_2_percent"] == "yes" for row in deciding)


def describe(measure):
    name, _, size = measure.partition("@")
    return MEASURES.get(name, name) + (f" {size}" if size else "")


def unit(measure):
    name = measure.split("@")[0]
    return " s" if name.endswith("_s") else " ms" if name.endswith("_ms") else ""


def verdict_text(row):
    return row["verdict"] + (f" at {row['rounds']} rounds" if row["verdict"] == "no difference" else "")


def comparison_table(comparison):
    lines = [f"{'measure':<44} {'A median':>11} {'B median':>11} {'B/A':>7}  {'95 % interval':<17} verdict"]
    for row in comparison:
        u = unit(row["measure"])
        lines.append(
            f"{describe(row['measure']):<44} {float(row['a_median']):>9.3g}{u:<2} {float(row['b_median']):>9.3g}{u:<2} "
            f"{float(row['ratio']):>7.3f}  [{float(row['low']):.3f}, {float(row['high']):.3f}]  {verdict_text(row)}")
    return "\n".join(lines)


def git(*args, cwd):
    return subprocess.run(["git", *args], cwd=cwd, check=True, capture_output=True, text=True).stdout.strip()


def build_revision(source, build_name, revision):
    """The revision checked out in a worktree under the build tree (reused when
    there) and built Release with ccache; returns its Side."""
    try:
        sha = git("rev-parse", "--verify", revision + "^{commit}", cwd=source)
    except subprocess.CalledProcessError:
        sys.exit(f"scripts/benchmark: --against {revision} is neither a revision of this repository nor a run directory")
    tree = source / build_name / "against" / sha[:12]
    if not (tree / ".git").exists():
        if tree.exists():
            shutil.rmtree(tree)
        git("worktree", "prune", cwd=source)
        git("worktree", "add", "--detach", str(tree), sha, cwd=source)
    build = tree / build_name  # the same layout as this tree's, so ccache finds the same objects
    launcher = []
    if shutil.which("ccache"):
        launcher = ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
    subprocess.run(["cmake", "-S", str(tree), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", *launcher],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["nice", "cmake", "--build", str(build), "--parallel", str(os.cpu_count() or 2),
                    "--target", "skaldmark-benchmark", "assets"], check=True)
    return Side(f"{revision} ({sha[:12]})", build / "skaldmark-benchmark", build, tree / "config.ini")


def other_side(source, build_name, against, this_side):
    path = pathlib.Path(against)
    if path.is_dir():
        binary = path / "skaldmark-benchmark"
        if not os.access(binary, os.X_OK):
            sys.exit(f"scripts/benchmark: no skaldmark-benchmark in the run directory {path}")
        config = path / "config.ini"
        return Side(str(path), binary, path, config if config.is_file() else this_side.config)
    return build_revision(source, build_name, against)


def make_report(source, run_dir, report_dir, title, comparison_file=None):
    command = [sys.executable, str(source / "scripts" / "lib" / "benchmark_report.py"),
               "--run", str(run_dir), "--out", str(report_dir / "report.html"), "--title", title]
    if comparison_file:
        command += ["--comparison", str(comparison_file)]
    subprocess.run(command, check=True)
    print(f"Report: {report_dir / 'report.html'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", type=pathlib.Path, required=True, help="this tree's checkout")
    parser.add_argument("--build", default="build-bench", help="this tree's build folder, under --source")
    parser.add_argument("--against", help="revision or run directory for side A")
    parser.add_argument("--report", type=pathlib.Path, help="folder for report.html and the runs behind it")
    parser.add_argument("--rounds", type=int, default=10, help="most A/B rounds (default 10)")
    parser.add_argument("tool_args", nargs=argparse.REMAINDER, help="-- then arguments for skaldmark-benchmark")
    args = parser.parse_args()
    tool_args = args.tool_args[1:] if args.tool_args[:1] == ["--"] else args.tool_args
    if args.rounds < MIN_ROUNDS:
        sys.exit(f"scripts/benchmark: --rounds must be at least {MIN_ROUNDS}")

    source = args.source.resolve()
    build = source / args.build
    this = Side("this tree", build / "skaldmark-benchmark", build, source / "config.ini")
    work = (args.report or build / "ab-runs").resolve()
    work.mkdir(parents=True, exist_ok=True)

    if not args.against:
        run_dir = run_side(this, work / "run", tool_args)
        print((run_dir / "stdout.txt").read_text(), end="")
        make_report(source, run_dir, work, "Benchmark")
        return

    other = other_side(source, args.build, args.against, this)
    print(f"A: {other.name}\nB: {this.name} ({source})\nRounds of one fresh process each, order alternating, "
          f"until every frame median's 95 % interval is within +-2 % or {args.rounds} rounds.", flush=True)
    rows = []
    rounds_file = work / "rounds.csv"
    comparison = []
    last_b = None
    for number in range(1, args.rounds + 1):
        for label in ("A", "B") if number % 2 else ("B", "A"):
            side = other if label == "A" else this
            out = run_side(side, work / f"round-{number:02d}-{label}", tool_args, for_report=(label == "B"))
            rows += round_rows(number, label, read_printed((out / "stdout.txt").read_text()))
            if label == "B":
                last_b = out
        write_rounds(rounds_file, rows)
        comparison = compare(build / "skaldmark-compare-rounds", rounds_file)
        frame = [r for r in comparison if r["measure"].startswith(STOPPING_MEASURE)]
        print(f"round {number}: " + "; ".join(
            f"{describe(r['measure'])} B/A {float(r['ratio']):.3f} [{float(r['low']):.3f}, {float(r['high']):.3f}]"
            for r in frame), flush=True)
        if enough(comparison, number):
            print(f"Stopped after {number} rounds: every frame median's interval is within +-2 %.")
            break
    else:
        print(f"Stopped at the cap of {args.rounds} rounds.")
    comparison_file = work / "comparison.csv"
    with open(comparison_file, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=list(comparison[0].keys()), lineterminator="\n")
        writer.writeheader()
        writer.writerows(comparison)
    print("\n" + comparison_table(comparison))
    if args.report:
        make_report(source, last_b, work, f"Benchmark: this tree (B) against {other.name} (A)", comparison_file)


if __name__ == "__main__":
    main()
