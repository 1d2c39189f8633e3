#!/usr/bin/python3
"""The benchmark's report and its A/B rounds, with the real tools: a short run
of skaldmark-benchmark whose report must show the numbers its CSV holds, and
the A/B verdict over fixed rounds through skaldmark-compare-rounds. Run by
ctest (under a virtual display), which sets the tools' paths."""
import base64
import csv
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(os.environ["SKALDMARK_SOURCE_DIR"])
BENCHMARK = os.environ["SKALDMARK_BENCHMARK"]
COMPARE_ROUNDS = os.environ["SKALDMARK_COMPARE_ROUNDS"]
RUN_DIR = os.environ["SKALDMARK_RUN_DIR"]
sys.path.insert(0, str(SOURCE / "scripts" / "lib"))
import benchmark_rounds  # noqa: E402


def nearest_rank(values, p):
    ordered = sorted(values)
    return ordered[max(1, math.ceil(p / 100 * len(ordered))) - 1]


def slowest_mean(values, share):
    count = max(1, math.floor(share * len(values)))
    return sum(sorted(values, reverse=True)[:count]) / count


class ReportOfARun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        run = pathlib.Path(cls.folder.name) / "run"
        run.mkdir()
        with open(run / "stdout.txt", "w") as out:
            subprocess.run([BENCHMARK, "--run-dir", RUN_DIR, "--size", "96x54", "--size", "64x36", "--stride", "400",
                            "--warmup", "1", "--techniques", "--csv", str(run / "frame-times.csv"), "--summary",
                            str(run / "summary.csv"), "--slowest-frames", str(run / "slowest")],
                           stdout=out, check=True)
        cls.report = pathlib.Path(cls.folder.name) / "report.html"
        subprocess.run([sys.executable, str(SOURCE / "scripts" / "lib" / "benchmark_report.py"), "--run", str(run),
                        "--out", str(cls.report)], check=True)
        cls.page = cls.report.read_text()
        with open(run / "frame-times.csv", newline="") as f:
            cls.frames = list(csv.DictReader(f))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def column(self, size, pass_name, name):
        return [float(r[name]) for r in self.frames
                if r["pass"] == pass_name and f"{r['width']}x{r['height']}" == size]

    def shown(self, measure, size):
        found = re.search(rf'data-measure="{re.escape(measure)}" data-size="{size}">([-0-9.]+)<', self.page)
        self.assertIsNotNone(found, f"{measure} at {size} is not in the report")
        return float(found.group(1))

    def test_the_statistics_are_the_csvs(self):
        for size in ("96x54", "64x36"):
            demo = self.column(size, "demo", "frame_ms")
            self.assertEqual(len(demo), 10)  # steps 0 to 3600, every 400th
            floor = nearest_rank(self.column(size, "floor", "frame_ms"), 50)
            expected = {
                "demo_mean_ms": sum(demo) / len(demo),
                "demo_median_ms": nearest_rank(demo, 50),
                "demo_p95_ms": nearest_rank(demo, 95),
                "demo_p99_ms": nearest_rank(demo, 99),
                "demo_low_1_percent_ms": slowest_mean(demo, 0.01),
                "demo_low_0_1_percent_ms": slowest_mean(demo, 0.001),
                "floor_median_ms": floor,
                "demo_over_floor": nearest_rank(demo, 50) / floor,
                "main_cpu_ms": sum(self.column(size, "demo", "main_cpu_ms")) / len(demo),
                "workers_cpu_ms": sum(self.column(size, "demo", "workers_cpu_ms")) / len(demo),
            }
            for measure, value in expected.items():
                with self.subTest(size=size, measure=measure):
                    # Shown to 0.01; the CSV holds six digits.
                    self.assertAlmostEqual(self.shown(measure, size), value, delta=0.0051 + 1e-5 * value)

    def test_every_technique_has_its_cost_at_every_size(self):
        with open(pathlib.Path(self.folder.name) / "run" / "summary.csv", newline="") as f:
            summary = {(r["measure"], r["size"]): float(r["value"]) for r in csv.DictReader(f)}
        names = ["shadows", "soft-shadows", "normal-mapping", "fog", "sky", "ground-detail", "reflection",
                 "firefly-light"]
        for size in ("96x54", "64x36"):
            for name in names:
                with self.subTest(size=size, technique=name):
                    cost = summary[(f"technique_cost_ms/{name}", size)]
                    self.assertAlmostEqual(self.shown(f"technique_cost_ms/{name}", size), cost, delta=0.0051)

    def test_the_pictures_are_of_the_slowest_steps(self):
        demo = [(float(r["frame_ms"]), -int(r["step"])) for r in self.frames
                if r["pass"] == "demo" and r["width"] == "96"]
        slowest = [-step for _, step in sorted(demo, reverse=True)[:3]]
        figures = re.findall(r'<figure class="slowest" data-step="(\d+)"><img src="data:image/png;base64,([^"]+)"',
                             self.page)
        self.assertEqual([int(step) for step, _ in figures], slowest)
        for _, data in figures:
            self.assertEqual(base64.b64decode(data)[:8], b"\x89PNG\r\n\x1a\n")

    def test_the_page_stands_alone(self):
        sources = re.findall(r'src="([^"]*)"', self.page)
        self.assertGreaterEqual(len(sources), 5)  # two plots and three pictures
        self.assertTrue(all(s.startswith("data:image/png;base64,") for s in sources), sources)
        self.assertNotIn("<link", self.page)


class RoundsOfFixedRuns(unittest.TestCase):
    def verdicts(self, a_medians, b_medians):
        rows = []
        for number, (a, b) in enumerate(zip(a_medians, b_medians), start=1):
            rows += benchmark_rounds.round_rows(number, "A", [("demo_median_ms", "64x36", a), ("slowest_step", "64x36", 7)])
            rows += benchmark_rounds.round_rows(number, "B", [("demo_median_ms", "64x36", b), ("startup_first_frame_s", "", 1.0)])
        with tempfile.TemporaryDirectory() as folder:
            rounds = pathlib.Path(folder) / "rounds.csv"
            benchmark_rounds.write_rounds(rounds, rows)
            comparison = benchmark_rounds.compare(COMPARE_ROUNDS, rounds)
        return comparison, benchmark_rounds.enough(comparison, len(a_medians))

    def test_verdicts_and_when_to_stop(self):
        a = [80.0, 81.5, 79.2, 80.4, 82.0, 79.8]
        cases = [
            # The same build twice: a run a little off the other either way.
            ("no difference", [80.3, 81.0, 79.9, 80.1, 81.6, 80.2], True),
            # A build a fifth slower, every round.
            ("slower", [x * 1.2 for x in a], True),
            ("faster", [x * 0.8 for x in a], True),
            # Too spread to tell.
            ("no difference", [70.0, 95.0, 78.0, 88.0, 75.0, 90.0], False),
        ]
        for verdict, b, enough in cases:
            with self.subTest(verdict=verdict, b=b):
                comparison, stop = self.verdicts(a, b)
                # Only the compared measures, and only where both sides have them.
                self.assertEqual([row["measure"] for row in comparison], ["demo_median_ms@64x36"])
                row = comparison[0]
                self.assertEqual(row["rounds"], "6")
                self.assertEqual(row["verdict"], verdict)
                self.assertLessEqual(float(row["low"]), float(row["ratio"]))
                self.assertGreaterEqual(float(row["high"]), float(row["ratio"]))
                if verdict == "no difference":
                    self.assertLess(float(row["low"]), 1.0)
                    self.assertGreater(float(row["high"]), 1.0)
                self.assertEqual(stop, enough)

    def test_the_printed_figures_are_read(self):
        # As every version of the tool prints them (an older build has no --summary).
        printed = """Start-up, seconds since main was entered: settings and route 0.05, context 0.4, scene built 0.9, reflections captured 1.0, first frame finished 1.18

Sampled steps: 62 (0 to 3695, every 60); the floor's primitives matched the lit pass' at 62 of 62; frame times in frame-times.csv

1280x720
  demo frame   median 79.0 ms, 95th percentile 102.3 ms
  floor frame  median 7.4 ms, 95th percentile 9.1 ms
  demo / floor (medians) 10.6757
  demo CPU per frame (mean): main thread 13.3 ms, renderer's worker threads 113.0 ms
  floor CPU per frame (mean): main thread 2.1 ms, renderer's worker threads 1.5 ms

640x360
  demo frame   median 25.5 ms, 95th percentile 30.0 ms
  demo / floor (medians) 8.5
  demo CPU per frame (mean): main thread 12.0 ms, renderer's worker threads 30.5 ms
"""
        self.assertEqual(benchmark_rounds.read_printed(printed), [
            ("startup_first_frame_s", "", 1.18),
            ("demo_median_ms", "1280x720", 79.0), ("demo_over_floor", "1280x720", 10.6757),
            ("main_cpu_ms", "1280x720", 13.3), ("workers_cpu_ms", "1280x720", 113.0),
            ("demo_median_ms", "640x360", 25.5), ("demo_over_floor", "640x360", 8.5),
            ("main_cpu_ms", "640x360", 12.0), ("workers_cpu_ms", "640x360", 30.5),
        ])

    def test_a_bad_rounds_table_is_refused_in_one_line(self):
        with tempfile.TemporaryDirectory() as folder:
            rounds = pathlib.Path(folder) / "rounds.csv"
            rounds.write_text("round,side,measure,value\n1,A,demo_median_ms,80\n1,C,demo_median_ms,80\n")
            done = subprocess.run([COMPARE_ROUNDS, str(rounds)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, "")
        self.assertEqual(done.stderr, f"skaldmark-compare-rounds: {rounds}:3: expected round,A|B,measure,number\n")


if __name__ == "__main__":
    unittest.main()
