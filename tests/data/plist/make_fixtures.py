#!/usr/bin/python3
"""Writes the property-list fixtures of the engine tests with Python's plistlib, an
independent writer. Run from anywhere: /usr/bin/python3 tests/data/plist/make_fixtures.py"""
import datetime
import os
import plistlib

HERE = os.path.dirname(os.path.abspath(__file__))

ALL_TYPES = {
    "text": "トルピ & <friends> \"quoted\"",
    "empty_text": "",
    "spaces": "  two  ",
    "count": 42,
    "negative": -7,
    "big": 2**62 + 5,
    "ratio": 0.1,
    "huge": 1e300,
    "minus_half": -2.5,
    "yes": True,
    "no": False,
    "blob": bytes(range(256)),
    "when": datetime.datetime(2038, 1, 19, 3, 14, 8),
    "empty_dict": {},
    "empty_list": [],
    "nested": [{"id": "1", "name": "えさ\\nふたつ"}, [1, [2, [3]]]],
}

# Shaped like a master file: an array of dictionaries whose values are all text.
MASTER = [
    {"id": "1", "name": "ミジンコ", "weight": "10", "death_rate": "5"},
    {"id": "2", "name": "オキアミ", "weight": "25", "death_rate": "12"},
    {"id": "12", "name": "クラゲ", "weight": "-3", "death_rate": "1000"},
]


def write(name, value, **kwargs):
    with open(os.path.join(HERE, name), "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_XML, **kwargs)


write("plistlib_all_types.plist", ALL_TYPES)
write("plistlib_master_array.plist", MASTER, sort_keys=False)
