#!/usr/bin/python3
"""Pacing arithmetic over the master sources: how long a rank takes and how often food kills.

The home screen draws a spawn every 0.5 s that succeeds one time in trunc(150 / cap) and then
adds 1 or 2 foods; eating takes 0.6 s per food; a meal gains trunc(increase_weight * bonus);
a food shows its cut-in with chance 2f/1000 and then kills with chance f/1000.
"""
import json
import sys
from pathlib import Path

SPAWN_INTERVAL = 0.5
MEAN_SPAWN_COUNT = 1.5
EAT_SECONDS = 0.6
START_FOODS = 12          # default "last_food_num"
START_WEIGHT = 10


def load(src_dir):
    return {n: json.loads((Path(src_dir) / f"{n}.json").read_text(encoding="utf-8"))
            for n in ["tolpi_list", "foods", "events", "death_list", "death_bonus",
                      "power_up_events", "power_up_foods", "power_up_food_num"]}


def food_rate(cap):
    """Foods per second while the screen is below its cap."""
    divisor = int(150.0 / cap)
    return MEAN_SPAWN_COUNT / divisor / SPAWN_INTERVAL


def food_mix(foods, levels, bonus=1.0, after=False):
    """Mean gain per meal, death chance per meal and cut-in chance per meal for the
    foods whose level is in levels, at their first-time chances (or, with after, at the
    lowered chances once every one of them has killed)."""
    key = "death_freq_after" if after else "death_freq_before"
    pool = [dict(f, death_freq_before=f[key]) for f in foods if int(f["level"]) in levels]
    total = sum(int(f["frequency"]) for f in pool)
    gain = sum(int(f["frequency"]) * int(int(f["increase_weight"]) * bonus) for f in pool) / total
    cut = sum(int(f["frequency"]) * min(1.0, 2 * int(f["death_freq_before"]) / 1000) for f in pool) / total
    death = sum(int(f["frequency"]) * min(1.0, 2 * int(f["death_freq_before"]) / 1000)
                * int(f["death_freq_before"]) / 1000 for f in pool) / total
    return gain, death, cut


def rank_rows(data, levels, cap, bonus=1.0, after=False):
    ranks = {int(r["id"]): r for r in data["tolpi_list"]}
    gain, death, cut = food_mix(data["foods"], levels, bonus, after)
    rate = food_rate(cap)
    rows = []
    for rid in [1, 2, 3, 4, 5, 6, 7, 8]:
        r = ranks[rid]
        start = int(r["require_weight"]) if rid > 1 else START_WEIGHT
        end = int(r["death_at"]) if int(r["death_at"]) else int(ranks[rid + 1]["require_weight"])
        meals = (end - start) / gain
        seconds = max(0.0, meals - (START_FOODS if rid == 1 else 0)) / rate
        seconds = max(seconds, meals * EAT_SECONDS)
        survive = (1 - death) ** meals
        rows.append((rid, r["rank_name"], start, end, meals, seconds, survive))
    return rows, gain, death, cut, rate


def first_evolution_seconds(data):
    levels = {1}
    cap = int(next(r for r in data["power_up_food_num"] if int(r["id"]) == 1)["num"])
    rows, *_ = rank_rows(data, levels, cap)
    return rows[0][5]


def markdown(data):
    out = []
    base_cap = int(next(r for r in data["power_up_food_num"] if int(r["id"]) == 1)["num"])
    top_cap = max(int(r["num"]) for r in data["power_up_food_num"])
    all_levels = {int(f["level"]) for f in data["foods"]}
    top_bonus = max(float(b["bonus"]) for b in data["death_bonus"])
    mid_levels = {1} | {int(r["food_id"]) for r in data["power_up_foods"] if int(r["id"]) <= 2}
    mid_cap = int(next(r for r in data["power_up_food_num"] if int(r["id"]) == 3)["num"])
    n_deaths = len(data["death_list"])
    mid_bonus = float(next(b for b in data["death_bonus"] if int(b["id"]) == 8)["bonus"])
    for title, levels, cap, bonus, after in [
            ("New player: level-1 foods, cap %d, bonus 1.0" % base_cap, {1}, base_cap, 1.0, False),
            ("A few generations on: food levels %s, cap %d, 8 deaths found (bonus %.1f)"
             % (sorted(mid_levels), mid_cap, mid_bonus), mid_levels, mid_cap, mid_bonus, False),
            ("Every food unlocked, cap %d, bonus 1.0, first-time chances" % top_cap,
             all_levels, top_cap, 1.0, False),
            ("Every food unlocked, cap %d, all %d deaths found (bonus %.1f), lowered chances"
             % (top_cap, n_deaths, top_bonus), all_levels, top_cap, top_bonus, True)]:
        rows, gain, death, cut, rate = rank_rows(data, levels, cap, bonus, after)
        out.append(f"#### {title}\n")
        out.append(f"{rate:.2f} foods/s, mean gain {gain:.1f} per meal, cut-in {cut * 100:.1f} % "
                   f"of meals, food death {death * 100:.2f} % of meals\n")
        out.append("| rank | name | from | to | meals | minutes | survives the rank |")
        out.append("|---|---|---|---|---|---|---|")
        for rid, name, start, end, meals, secs, surv in rows:
            out.append(f"| {rid} | {name} | {start} | {end} | {meals:.0f} | {secs / 60:.1f} | {surv * 100:.0f} % |")
        out.append("")
    return "\n".join(out)


if __name__ == "__main__":
    print(markdown(load(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "assets/master")))
