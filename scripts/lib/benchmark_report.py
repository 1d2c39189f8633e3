#!/usr/bin/python3
"""Writes report.html for one skaldmark-benchmark run: a single file with the
plots (matplotlib, embedded as PNG) and tables of its figures.

--run names the run's folder: frame-times.csv (--csv), summary.csv
(--summary), stdout.txt, and slowest/ (--slowest-frames). Every statistic
is read from summary.csv and every plotted time from frame-times.csv, so the
report shows the tool's own numbers. --comparison adds an A/B table and plot
from skaldmark-compare-rounds' output.
"""
import argparse
import base64
import csv
import datetime
import html
import io
import os
import pathlib
import platform
import re
import subprocess

import matplotlib

from benchmark_rounds import describe, unit

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

# The statistics table: summary.csv's measure, its label, and its unit.
STATISTICS = [
    ("demo_mean_ms", "mean", "ms"),
    ("demo_median_ms", "median", "ms"),
    ("demo_p95_ms", "95th percentile", "ms"),
    ("demo_p99_ms", "99th percentile", "ms"),
    ("demo_low_1_percent_ms", "1 % low (mean of the slowest 1 %)", "ms"),
    ("demo_low_0_1_percent_ms", "0.1 % low (mean of the slowest 0.1 %)", "ms"),
    ("floor_median_ms", "floor frame, median", "ms"),
    ("demo_over_floor", "demo / floor (medians)", ""),
    ("main_cpu_ms", "main thread's CPU per frame (mean)", "ms"),
    ("workers_cpu_ms", "renderer's worker threads' CPU per frame (mean)", "ms"),
]
NOISE = ("filename:", "type:", "format:", "textures", "directory:", "number of meshes:", "interpList:")
PASS_COLOURS = ["#4c72b0", "#8172b2", "#dd8452", "#55a868", "#c44e52", "#937860"]


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def png_data(figure):
    buffer = io.BytesIO()
    figure.savefig(buffer, format="png", dpi=90, bbox_inches="tight")
    plt.close(figure)
    return base64.b64encode(buffer.getvalue()).decode("ascii")


def image(data, alt, width=None):
    size = f' width="{width}"' if width else ""
    return f'<img src="data:image/png;base64,{data}" alt="{html.escape(alt)}"{size}>'


def sizes_of(frames):
    seen = []
    for row in frames:
        size = f"{row['width']}x{row['height']}"
        if size not in seen:
            seen.append(size)
    return seen


def demo_rows(frames, size):
    return [r for r in frames if r["pass"] == "demo" and f"{r['width']}x{r['height']}" == size]


def pass_columns(frames):
    """The per-pass fenced wall-time columns, in the frame's order."""
    return [c for c in frames[0].keys() if c.endswith("_fenced_ms")] if frames else []


def route_plot(frames, sizes):
    columns = pass_columns(frames)
    figure, axes = plt.subplots(len(sizes), 1, figsize=(10, 3.2 * len(sizes)), squeeze=False)
    for axis, size in zip(axes[:, 0], sizes):
        rows = demo_rows(frames, size)
        steps = [int(r["step"]) for r in rows]
        stacks = [[float(r[c] or 0) for r in rows] for c in columns]
        labels = [c[: -len("_fenced_ms")].replace("_", " ") for c in columns]
        axis.stackplot(steps, stacks, labels=labels, colors=PASS_COLOURS[: len(columns)], alpha=0.85)
        axis.plot(steps, [float(r["frame_ms"]) for r in rows], color="black", linewidth=1.2,
                  label="demo frame (unfenced)")
        axis.set_title(f"{size}: frame time along the route, by pass (fenced wall time)")
        axis.set_xlabel("fixed step")
        axis.set_ylabel("ms")
        axis.set_xlim(min(steps), max(steps) if max(steps) > min(steps) else min(steps) + 1)
        axis.grid(alpha=0.3)
        axis.legend(loc="upper left", fontsize=7, ncol=4)
    figure.tight_layout()
    return png_data(figure)


def percentile_plot(frames, sizes, summary):
    figure, axis = plt.subplots(figsize=(10, 3.6))
    for size in sizes:
        times = sorted(float(r["frame_ms"]) for r in demo_rows(frames, size))
        # The nearest-rank percentile p is the i-th time for p in ((i-1)/n, i/n].
        ranks = [0.0] + [100.0 * (i + 1) / len(times) for i in range(len(times))]
        line, = axis.step(ranks, times[:1] + times, where="pre", label=f"{size}")
        for measure, mark in (("demo_median_ms", "o"), ("demo_p95_ms", "s"), ("demo_p99_ms", "^")):
            p = {"demo_median_ms": 50, "demo_p95_ms": 95, "demo_p99_ms": 99}[measure]
            value = summary.get((measure, size))
            if value is not None:
                axis.plot([p], [value], mark, color=line.get_color())
    axis.set_title("Demo frame times as a percentile curve (marks: median, 95th, 99th)")
    axis.set_xlabel("percentile of frames")
    axis.set_ylabel("ms")
    axis.set_xlim(0, 100)
    axis.grid(alpha=0.3)
    axis.legend(fontsize=8)
    figure.tight_layout()
    return png_data(figure)


def technique_plot(summary, sizes):
    names = [m.split("/", 1)[1] for (m, s) in summary if m.startswith("technique_cost_ms/") and s == sizes[0]]
    if not names:
        return None
    figure, axis = plt.subplots(figsize=(10, 3.2))
    width = 0.8 / len(sizes)
    for k, size in enumerate(sizes):
        costs = [summary.get((f"technique_cost_ms/{n}", size), 0.0) for n in names]
        axis.bar([i + k * width for i in range(len(names))], costs, width, label=size)
    axis.set_xticks([i + width * (len(sizes) - 1) / 2 for i in range(len(names))], names, fontsize=8)
    axis.set_ylabel("ms saved when off")
    axis.set_title("What each technique costs (frame with it, minus frame without it)")
    axis.axhline(0, color="black", linewidth=0.8)
    axis.grid(alpha=0.3, axis="y")
    axis.legend(fontsize=8)
    figure.tight_layout()
    return png_data(figure)


def comparison_plot(comparison):
    figure, axis = plt.subplots(figsize=(10, 0.45 * len(comparison) + 1.2))
    labels = [describe(row["measure"]) for row in comparison]
    for i, row in enumerate(comparison):
        ratio, low, high = float(row["ratio"]), float(row["low"]), float(row["high"])
        colour = {"slower": "#c44e52", "faster": "#55a868"}.get(row["verdict"], "#4c72b0")
        axis.errorbar([ratio], [i], xerr=[[ratio - low], [high - ratio]], fmt="o", color=colour, capsize=4)
    axis.axvline(1.0, color="black", linewidth=0.8)
    axis.axvspan(0.98, 1.02, color="grey", alpha=0.15, label="+-2 %")
    axis.set_yticks(range(len(labels)), labels, fontsize=8)
    axis.invert_yaxis()
    axis.set_xlabel("B / A (ratio of medians), 95 % bootstrap interval")
    axis.set_title("A/B comparison")
    axis.grid(alpha=0.3, axis="x")
    axis.legend(fontsize=8, loc="best")
    figure.tight_layout()
    return png_data(figure)


def number(value, unit=""):
    return f"{value:.2f}" + (f" {unit}" if unit else "")


def cell(measure, size, value, unit=""):
    return (f'<td class="num" data-measure="{html.escape(measure)}" data-size="{size}">'
            f"{number(value)}</td>" if value is not None else "<td>-</td>")


def statistics_table(summary, sizes):
    head = "".join(f"<th>{s}</th>" for s in sizes)
    rows = [f"<tr><th>demo frame</th>{head}</tr>"]
    for measure, label, unit in STATISTICS:
        cells = "".join(cell(measure, s, summary.get((measure, s))) for s in sizes)
        rows.append(f"<tr><td>{html.escape(label)}{' (' + unit + ')' if unit else ''}</td>{cells}</tr>")
    return "<table>" + "".join(rows) + "</table>"


def technique_table(summary, sizes):
    names = [m.split("/", 1)[1] for (m, s) in summary if m.startswith("technique_cost_ms/") and s == sizes[0]]
    if not names:
        return ""
    head = "".join(f"<th>{s}: cost (ms)</th><th>{s}: share</th>" for s in sizes)
    rows = [f"<tr><th>technique, switched off in turn</th>{head}</tr>"]
    for name in names:
        cells = ""
        for s in sizes:
            cells += cell(f"technique_cost_ms/{name}", s, summary.get((f"technique_cost_ms/{name}", s)))
            share = summary.get((f"technique_share/{name}", s))
            cells += (f'<td class="num" data-measure="technique_share/{name}" data-size="{s}">'
                      f"{100 * share:.1f} %</td>" if share is not None else "<td>-</td>")
        rows.append(f"<tr><td>{html.escape(name)}</td>{cells}</tr>")
    return "<table>" + "".join(rows) + "</table>"


def comparison_table(comparison):
    rows = ["<tr><th>measure</th><th>rounds</th><th>A median</th><th>B median</th><th>B / A</th>"
            "<th>95 % interval</th><th>verdict</th></tr>"]
    for row in comparison:
        verdict = row["verdict"] + (f" at {row['rounds']} rounds" if row["verdict"] == "no difference" else "")
        rows.append(
            f'<tr data-measure="{html.escape(row["measure"])}"><td>{html.escape(describe(row["measure"]))}</td>'
            f'<td class="num">{row["rounds"]}</td><td class="num">{float(row["a_median"]):.4g}{unit(row["measure"])}</td>'
            f'<td class="num">{float(row["b_median"]):.4g}{unit(row["measure"])}</td><td class="num ratio">{float(row["ratio"]):.3f}</td>'
            f'<td class="num">[{float(row["low"]):.3f}, {float(row["high"]):.3f}]</td>'
            f'<td class="verdict {row["verdict"].replace(" ", "-")}">{verdict}</td></tr>')
    return "<table>" + "".join(rows) + "</table>"


def slowest_pictures(run, frames, summary, sizes):
    """The slowest steps of the first size, each with its picture when taken."""
    first = sizes[0]
    times = {int(r["step"]): float(r["frame_ms"]) for r in demo_rows(frames, first)}
    steps = [int(value) for (measure, size), value in summary.items_all() if measure == "slowest_step" and size == first]
    figures = []
    for step in steps:
        picture = run / "slowest" / f"step-{step:05d}.png"
        shown = (image(base64.b64encode(picture.read_bytes()).decode("ascii"), f"step {step}", 320)
                 if picture.is_file() else "<p>(no picture)</p>")
        figures.append(f'<figure class="slowest" data-step="{step}">{shown}<figcaption>step {step}: '
                       f'{number(times.get(step, 0.0), "ms")} at {first}</figcaption></figure>')
    return "".join(figures)


class Summary(dict):
    """summary.csv keyed by (measure, size); slowest steps kept in order."""

    def __init__(self, rows):
        super().__init__()
        self.rows = [(r["measure"], r["size"], float(r["value"])) for r in rows]
        for measure, size, value in self.rows:
            self[(measure, size)] = value

    def items_all(self):
        return [((m, s), v) for m, s, v in self.rows]


def machine_line(run):
    cpu = "unknown processor"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mesa = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libgl1-mesa-dri"], capture_output=True,
                          text=True).stdout.strip() or "unknown"
    load = " ".join(f"{v:.2f}" for v in os.getloadavg())
    when = datetime.datetime.fromtimestamp((run / "frame-times.csv").stat().st_mtime, datetime.timezone.utc)
    return (f"{platform.node()}: {cpu}, {os.cpu_count()} cores, Mesa {mesa} (llvmpipe), "
            f"load average now {load}; run finished {when:%Y-%m-%d %H:%M} UTC")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--run", type=pathlib.Path, required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    parser.add_argument("--title", default="Benchmark")
    parser.add_argument("--comparison", type=pathlib.Path)
    parser.add_argument("--images", type=pathlib.Path, help="also write each plot as a PNG into this folder")
    args = parser.parse_args()

    frames = read_csv(args.run / "frame-times.csv")
    summary = Summary(read_csv(args.run / "summary.csv"))
    sizes = sizes_of(frames)
    stdout = (args.run / "stdout.txt").read_text() if (args.run / "stdout.txt").is_file() else ""
    # Without the model loader's and the route's chatter, as scripts/benchmark prints it.
    stdout = "".join(line for line in stdout.splitlines(keepends=True)
                     if line.strip() and not line.startswith(NOISE))
    startup = summary.get(("startup_first_frame_s", ""))
    sampled = re.search(r"Sampled steps: [^\n]*", stdout)

    plots = {"route": route_plot(frames, sizes), "percentiles": percentile_plot(frames, sizes, summary)}
    techniques = technique_plot(summary, sizes)
    if techniques:
        plots["techniques"] = techniques
    comparison = read_csv(args.comparison) if args.comparison else []
    if comparison:
        plots["comparison"] = comparison_plot(comparison)
    if args.images:
        args.images.mkdir(parents=True, exist_ok=True)
        for name, data in plots.items():
            (args.images / f"benchmark-{name}.png").write_bytes(base64.b64decode(data))

    sections = [f"<h1>{html.escape(args.title)}</h1>", f"<p class=\"machine\">{html.escape(machine_line(args.run))}</p>"]
    if sampled:
        sections.append(f"<p>{html.escape(sampled.group(0))}</p>")
    if startup is not None:
        sections.append(f'<p>Start-up to the first finished frame: <span class="num" data-measure="startup_first_frame_s" '
                        f'data-size="">{number(startup)}</span> s</p>')
    if comparison:
        sections += ["<h2>A/B comparison</h2>", comparison_table(comparison), image(plots["comparison"], "A/B")]
    sections += ["<h2>Frame times</h2>", statistics_table(summary, sizes),
                 image(plots["route"], "frame time along the route"), image(plots["percentiles"], "percentile curve"),
                 "<h2>The three slowest steps</h2>", f'<div class="pictures">{slowest_pictures(args.run, frames, summary, sizes)}</div>']
    if techniques:
        sections += ["<h2>Techniques</h2>", technique_table(summary, sizes), image(techniques, "technique costs")]
    if stdout:
        sections += ["<h2>The tool's report</h2>", f"<pre>{html.escape(stdout)}</pre>"]
    style = ("body{font-family:sans-serif;max-width:1000px;margin:1em auto;color:#222}"
             "table{border-collapse:collapse;margin:0.5em 0}td,th{border:1px solid #ccc;padding:2px 8px;white-space:nowrap}"
             ".num{text-align:right;font-variant-numeric:tabular-nums}img{max-width:100%}"
             ".pictures{display:flex;gap:8px}figure{margin:0}figcaption{font-size:0.85em}"
             ".slower{color:#b00}.faster{color:#070}pre{font-size:0.75em;background:#f6f6f6;padding:0.5em;overflow-x:auto}")
    page = (f"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>{html.escape(args.title)}</title>"
            f"<style>{style}</style></head><body>{''.join(sections)}</body></html>\n")
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(page)


if __name__ == "__main__":
    main()
