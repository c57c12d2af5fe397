#!/usr/bin/python3
"""The validator must reject broken master data and missing assets: each case breaks one thing in
a copy of the built asset folder and expects that problem to be reported."""
import plistlib
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

VALIDATOR = Path(__file__).resolve().parents[2] / "tools" / "validate_assets.py"


def edit_plist(path, fn):
    with open(path, "rb") as f:
        rows = plistlib.load(f)
    fn(rows)
    with open(path, "wb") as f:
        plistlib.dump(rows, f)


def row(rows, key, value):
    return next(r for r in rows if r.get(key) == value)


CASES = [
    ("master", "tolpi_list.plist", lambda r: r.pop(), "want [1, 2, 3, 4, 5, 6, 7, 8, 11]"),
    ("master", "tolpi_list.plist", lambda r: row(r, "id", "3").update(alternate="1"), "want exactly one"),
    ("master", "tolpi_list.plist", lambda r: row(r, "id", "8").update(death_at="0"), "rank 8 must end in old age"),
    ("master", "tolpi_list.plist", lambda r: row(r, "id", "4").update(require_weight="100"), "require_weight not rising"),
    ("master", "foods.plist", lambda r: row(r, "id", "2").update(death_id="101"), "death_id values are not unique"),
    ("master", "foods.plist", lambda r: row(r, "id", "1").update(death_freq_after="30"), "death_freq_after < death_freq_before"),
    ("master", "foods.plist", lambda r: row(r, "id", "3").update(increase_weight=7), "value is not a string"),
    ("master", "events.plist", lambda r: row(r, "id", "2").update(death_freq_level2="900"), "death chances not falling"),
    ("master", "events.plist", lambda r: row(r, "id", "1").update(reward_weight="0"), "reward_weight not positive"),
    ("master", "death_list.plist", lambda r: r.pop(0), "missing [101]"),
    ("master", "death_bonus.plist", lambda r: r.pop(), "death_bonus: ids"),
    ("master", "power_up_foods.plist", lambda r: r[0].update(food_id="6"), "not itself of level 6"),
    ("master", "power_up_food_num.plist", lambda r: r[-1].update(num="101"), "num outside 1..100"),
    ("master", "power_up_events.plist", lambda r: r[2].update(price="1"), "price not rising"),
    ("pacing", "tolpi_list.plist", lambda r: row(r, "id", "2").update(require_weight="5000"), "first evolution after"),
]

REMOVALS = [
    ("names", "home_bg_11-hd.png", "missing asset: home_bg_11-hd.png"),
    ("names", "img_dead_result_204-hd.png", "missing asset: img_dead_result_204-hd.png"),
    ("names", "textures/turtle.plist", "home_sea_turtle_1-hd.png (sheet frame)"),
    ("names", "fonts/DotGothic16-Regular.ttf", "font alias PixelMplus10-Regular.ttf"),
]


def run(mode, folder):
    r = subprocess.run([sys.executable, str(VALIDATOR), mode, str(folder)], capture_output=True, text=True)
    return r.returncode, r.stdout


def main():
    built = Path(sys.argv[1])
    failures = []
    code, out = run("master", built)
    if code != 0:
        print(out)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        for mode, name, fn, expect in CASES:
            d = Path(tmp) / "a"
            shutil.rmtree(d, ignore_errors=True)
            shutil.copytree(built / "master_data", d / "master_data")
            edit_plist(d / "master_data" / name, fn)
            code, out = run(mode, d)
            if code == 0 or expect not in out:
                failures.append(f"{mode} {name}: expected {expect!r}, got:\n{out}")
        for mode, name, expect in REMOVALS:
            d = Path(tmp) / "b"
            shutil.rmtree(d, ignore_errors=True)
            shutil.copytree(built, d)
            (d / name).unlink()
            code, out = run(mode, d)
            if code == 0 or expect not in out:
                failures.append(f"removing {name}: expected {expect!r}, got:\n{out}")
    for f in failures:
        print(f)
    print(f"{len(CASES) + len(REMOVALS) - len(failures)} of {len(CASES) + len(REMOVALS)} broken folders rejected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
