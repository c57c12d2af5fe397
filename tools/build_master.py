#!/usr/bin/python3
"""Turn the JSON master sources into the game's XML property lists.

The game reads every master value as text, so every value is written as a string.
"""
import json
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_pictures import write_if_changed  # noqa: E402

MASTER_FILES = ["tolpi_list", "foods", "events", "death_list", "death_bonus",
                "power_up_events", "power_up_foods", "power_up_food_num"]


def as_text(value, where):
    if isinstance(value, bool) or value is None or isinstance(value, (list, dict)):
        raise ValueError(f"{where}: values must be text or numbers, got {value!r}")
    return str(value)


def convert(src: Path, dst: Path):
    rows = json.loads(src.read_text(encoding="utf-8"))
    if not isinstance(rows, list):
        raise ValueError(f"{src}: root must be an array")
    out = []
    for i, row in enumerate(rows):
        if not isinstance(row, dict):
            raise ValueError(f"{src}: element {i} is not an object")
        out.append({k: as_text(v, f"{src}: element {i} key {k}") for k, v in row.items()})
    data = plistlib.dumps(out, fmt=plistlib.FMT_XML, sort_keys=True)
    write_if_changed(dst, data)


def main():
    src_dir, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    for name in MASTER_FILES:
        try:
            convert(src_dir / f"{name}.json", out_dir / f"{name}.plist")
        except (OSError, ValueError) as e:
            print(f"build_master: {e}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
