#!/usr/bin/env python3
"""card_summary.py DIR: the card database figures of one bench run on a few lines,
from what tools/bench.sh left in DIR (Google Benchmark JSON, export times)."""
import json
import pathlib
import sys

TARGET_RATIO = 5
data = pathlib.Path(sys.argv[1])


def benchmarks(name):
    path = data / f"{name}.json"
    if not path.exists():
        return {}
    return {b["name"].split("/")[0]: b for b in json.loads(path.read_text())["benchmarks"]}


cards = benchmarks("card_store_bench")
scan = benchmarks("jet_scan_bench")
for name, label in [("LoadAllCardsAfterOpen", "loadAllCards after open"), ("LoadAllCardsAgain", "loadAllCards again"),
                    ("LoadCardSummariesAgain", "loadCardSummaries again")]:
    if name in cards:
        b = cards[name]
        print(f"{label:28} {b['per_card'] * 1e6:8.2f} us per card ({b['cards']:.0f} cards)")
if "InsertCommitted" in cards:
    print(f"{'inserts, each committed':28} {cards['InsertCommitted']['items_per_second']:8.0f} per second")
for name in ["ScanCold", "DumpCsvCold"]:
    if name in scan:
        print(f"{'engine ' + name:28} {scan[name]['per_row'] * 1e6:8.2f} us per row")

export = data / "export.txt"
if export.exists():
    micros = {}
    for line in export.read_text().splitlines():
        layout, exporter, time = line.rsplit(maxsplit=2)
        micros.setdefault(layout, {})[exporter] = int(time)
    for layout, times in micros.items():
        for other in ["mdb-export", "mdb-reader"]:
            ratio = times[other] / times["jetdb"]
            verdict = "ok" if ratio >= TARGET_RATIO else f"below the {TARGET_RATIO}x target"
            print(f"{'jetdb dump vs ' + other:28} {ratio:8.1f}x faster ({times['jetdb'] / 1000:.0f} ms against "
                  f"{times[other] / 1000:.0f} ms), {layout}: {verdict}")
