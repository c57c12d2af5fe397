#!/usr/bin/python3
"""Copies the configuration file and turns the particle sources (JSON) into property lists.

usage: build_data.py ASSET_SRC_DIR ASSET_DIR
"""
import json
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_pictures import write_if_changed  # noqa: E402


def main():
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    try:
        settings = src / "config" / "settings.json"
        json.loads(settings.read_text(encoding="utf-8"))  # refuse to ship a broken file
        write_if_changed(out / "config" / "settings.json", settings.read_bytes())
        for p in sorted((src / "particles").glob("*.json")):
            data = {k: v for k, v in json.loads(p.read_text(encoding="utf-8")).items() if not k.startswith("_")}
            write_if_changed(out / "particles" / f"{p.stem}.plist",
                             plistlib.dumps(data, fmt=plistlib.FMT_XML, sort_keys=True))
    except (OSError, ValueError) as e:
        print(f"build_data: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
