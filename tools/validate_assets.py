#!/usr/bin/python3
"""Checks the runtime asset folder: master-data constraints and that every asset name the game
builds resolves to a file or a sprite-sheet frame.

usage: validate_assets.py master ASSET_DIR
       validate_assets.py names ASSET_DIR
       validate_assets.py pacing ASSET_DIR
Exit status 0 when every check passes; each problem is printed on its own line.
"""
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pacing  # noqa: E402

HAZARD_DEATHS = [201, 202, 203, 204, 301]
RANK_IDS = [1, 2, 3, 4, 5, 6, 7, 8, 11]
SHEETS = ["textures/tolpi_texture", "textures/foods_texture", "textures/turtle"]


class Report:
    def __init__(self):
        self.problems = []

    def check(self, ok, message):
        if not ok:
            self.problems.append(message)
        return ok


def num(text):
    """Decimal parse as the game does it: leading integer, else 0."""
    s = str(text).strip()
    sign = 1
    if s[:1] in "+-":
        sign = -1 if s[0] == "-" else 1
        s = s[1:]
    digits = ""
    for c in s:
        if not c.isdigit():
            break
        digits += c
    return sign * int(digits) if digits else 0


def load_master(asset_dir, name, rep):
    path = Path(asset_dir) / "master_data" / f"{name}.plist"
    try:
        with open(path, "rb") as f:
            rows = plistlib.load(f)
    except Exception as e:  # any unreadable file is one problem, not a crash
        rep.check(False, f"{path}: cannot read: {e}")
        return []
    if not rep.check(isinstance(rows, list), f"{path}: root is not an array"):
        return []
    for i, row in enumerate(rows):
        if not rep.check(isinstance(row, dict), f"{name}[{i}]: not a dictionary"):
            return []
        for k, v in row.items():
            rep.check(isinstance(v, str), f"{name}[{i}] {k}: value is not a string")
    return rows


def need_keys(name, rows, keys, rep):
    for i, row in enumerate(rows):
        for k in keys:
            rep.check(k in row and str(row[k]) != "", f"{name}[{i}] (id {row.get('id')}): missing {k}")


def ids_one_to_n(name, rows, rep):
    ids = [num(r.get("id", "")) for r in rows]
    rep.check(sorted(ids) == list(range(1, len(rows) + 1)), f"{name}: ids are {sorted(ids)}, want 1..{len(rows)}")
    return ids


def rising(name, values, rep, what, strict=True):
    for a, b in zip(values, values[1:]):
        if not rep.check(b > a if strict else b >= a, f"{name}: {what} not rising ({a} then {b})"):
            return


def check_master(asset_dir, rep):
    t = load_master(asset_dir, "tolpi_list", rep)
    foods = load_master(asset_dir, "foods", rep)
    events = load_master(asset_dir, "events", rep)
    deaths = load_master(asset_dir, "death_list", rep)
    bonus = load_master(asset_dir, "death_bonus", rep)
    pe = load_master(asset_dir, "power_up_events", rep)
    pf = load_master(asset_dir, "power_up_foods", rep)
    pn = load_master(asset_dir, "power_up_food_num", rep)

    # ranks
    need_keys("tolpi_list", t, ["id", "require_weight", "death_at", "alternate", "rank_name",
                                "levelup_mp_first", "levelup_mp_after", "death_mp", "title", "description"], rep)
    ranks = {num(r["id"]): r for r in t if "id" in r}
    rep.check(sorted(num(r.get("id", "")) for r in t) == RANK_IDS,
              f"tolpi_list: ids {sorted(num(r.get('id', '')) for r in t)}, want {RANK_IDS}")
    if set(ranks) == set(RANK_IDS):
        top = max(ranks)
        alternates = [i for i, r in ranks.items() if num(r.get("alternate", "")) == 1]
        rep.check(len(alternates) == 1, f"tolpi_list: ranks with alternate 1: {alternates}, want exactly one")
        for a in alternates:
            rep.check(a + 1 == 8, f"tolpi_list: the life choice rank {a} must end where rank 8 begins")
            rep.check(num(ranks[a]["death_at"]) == 0, f"tolpi_list: life-choice rank {a} also has death_at")
        for i, r in ranks.items():
            if i != top:
                rep.check(num(r["death_at"]) != 0 or (i + 1) in ranks,
                          f"tolpi_list: rank {i} has neither death_at nor a successor {i + 1}")
            rep.check(num(r.get("alternate", "0")) in (0, 1), f"tolpi_list: rank {i} alternate not 0 or 1")
            if num(r["death_at"]):
                rep.check(num(r["death_at"]) > num(r["require_weight"]),
                          f"tolpi_list: rank {i} death_at not above its require_weight")
        rep.check(num(ranks[8]["death_at"]) > 0, "tolpi_list: rank 8 must end in old age (death_at)")
        rep.check(top == 11 and num(ranks[11]["death_at"]) == 0, "tolpi_list: rank 11 must be the open-ended top")
        rising("tolpi_list", [num(ranks[i]["require_weight"]) for i in range(1, 9)], rep, "require_weight")
        rep.check(num(ranks[11]["require_weight"]) > num(ranks[7]["require_weight"]),
                  "tolpi_list: rank 11 require_weight not above rank 7")
        rep.check(num(ranks[1]["require_weight"]) <= 10, "tolpi_list: rank 1 must begin at or below the start weight 10")

    # foods
    need_keys("foods", foods, ["id", "name", "description", "skill_max_comment", "frequency", "death_id",
                               "death_freq_before", "death_freq_after", "increase_weight", "level"], rep)
    food_ids = ids_one_to_n("foods", foods, rep)
    rep.check(any(num(f.get("level", "")) == 1 for f in foods), "foods: no food of level 1")
    for f in foods:
        i = f.get("id")
        rep.check(num(f.get("frequency", "")) > 0, f"foods {i}: frequency not positive")
        rep.check(101 <= num(f.get("death_id", "")) <= 200, f"foods {i}: death_id not in 101..200")
        b, a = num(f.get("death_freq_before", "")), num(f.get("death_freq_after", ""))
        rep.check(0 <= a < b <= 1000, f"foods {i}: want 0 <= death_freq_after < death_freq_before <= 1000, got {a}, {b}")
        rep.check(num(f.get("increase_weight", "")) > 0, f"foods {i}: increase_weight not positive")
    fd = [num(f.get("death_id", "")) for f in foods]
    rep.check(len(fd) == len(set(fd)), "foods: death_id values are not unique")

    # adventures
    need_keys("events", events, ["id", "name", "description", "skill_name", "cutin_text_1", "cutin_text_2",
                                 "cutin_text_3", "skill_max_comment", "success_label", "frequency", "death_id",
                                 "level", "reward_weight", "reward_mp", "death_freq_normal", "death_freq_level1",
                                 "death_freq_level2", "death_freq_level3"], rep)
    event_ids = ids_one_to_n("events", events, rep)
    for e in events:
        i = e.get("id")
        rep.check(1 <= num(e.get("death_id", "")) <= 100, f"events {i}: death_id not in 1..100")
        rep.check(num(e.get("reward_weight", "")) > 0, f"events {i}: reward_weight not positive")
        rep.check(num(e.get("frequency", "")) > 0, f"events {i}: frequency not positive")
        ch = [num(e.get(k, "")) for k in ["death_freq_normal", "death_freq_level1", "death_freq_level2", "death_freq_level3"]]
        rep.check(all(0 <= c <= 1000 for c in ch) and all(x > y for x, y in zip(ch, ch[1:])),
                  f"events {i}: death chances not falling within 0..1000: {ch}")
    ed = [num(e.get("death_id", "")) for e in events]
    rep.check(len(ed) == len(set(ed)), "events: death_id values are not unique")
    rep.check(1 in event_ids, "events: adventure 1 (unlocked by default) is missing")

    # deaths
    need_keys("death_list", deaths, ["id", "name", "name_note", "description"], rep)
    dl = [num(d.get("id", "")) for d in deaths]
    rep.check(len(dl) == len(set(dl)), "death_list: duplicate ids")
    want = set(fd) | set(ed) | set(HAZARD_DEATHS)
    rep.check(set(dl) == want, f"death_list: missing {sorted(want - set(dl))}, extra {sorted(set(dl) - want)}")

    need_keys("death_bonus", bonus, ["id", "bonus"], rep)
    bid = sorted(num(b.get("id", "")) for b in bonus)
    rep.check(bid == list(range(0, len(deaths) + 2)), f"death_bonus: ids {bid}, want 0..{len(deaths) + 1}")
    try:
        bv = [float(b["bonus"]) for b in sorted(bonus, key=lambda b: num(b["id"]))]
        rep.check(bv and abs(bv[0] - 1.0) < 1e-6, "death_bonus: bonus of 0 causes must be 1.0")
        rising("death_bonus", bv, rep, "bonus")
    except (KeyError, ValueError) as e:
        rep.check(False, f"death_bonus: bonus not a decimal number: {e}")

    # power-ups
    need_keys("power_up_events", pe, ["id", "price"], rep)
    ids_one_to_n("power_up_events", pe, rep)
    for r in pe:
        rep.check(num(r["id"]) in event_ids, f"power_up_events {r['id']}: no adventure with that id")
    rising("power_up_events", [num(r["price"]) for r in sorted(pe, key=lambda r: num(r["id"]))], rep, "price")

    need_keys("power_up_foods", pf, ["id", "food_id", "price"], rep)
    ids_one_to_n("power_up_foods", pf, rep)
    levels = {num(f.get("level", "")) for f in foods}
    by_id = {num(f.get("id", "")): f for f in foods}
    for r in pf:
        fid = num(r.get("food_id", ""))
        rep.check(fid in food_ids and fid in levels,
                  f"power_up_foods {r['id']}: food_id {fid} is not both a food id and a food level")
        if fid in by_id:
            rep.check(num(by_id[fid]["level"]) == fid,
                      f"power_up_foods {r['id']}: food {fid} shown in the row is not itself of level {fid}")
    unlockable = {1} | {num(r.get("food_id", "")) for r in pf}
    rep.check(levels <= unlockable, f"foods: levels {sorted(levels - unlockable)} can never be unlocked")
    rising("power_up_foods", [num(r["price"]) for r in sorted(pf, key=lambda r: num(r["id"]))], rep, "price")

    need_keys("power_up_food_num", pn, ["id", "num", "price"], rep)
    ids_one_to_n("power_up_food_num", pn, rep)
    rows = sorted(pn, key=lambda r: num(r["id"]))
    nums = [num(r.get("num", "")) for r in rows]
    rep.check(all(1 <= n <= 100 for n in nums), f"power_up_food_num: num outside 1..100: {nums}")
    rising("power_up_food_num", nums, rep, "num")
    rising("power_up_food_num", [num(r["price"]) for r in rows], rep, "price")
    return {"ranks": ranks, "foods": foods, "events": events, "deaths": deaths}


def check_pacing(asset_dir, rep):
    d = {}
    for n in ["tolpi_list", "foods", "events", "death_list", "death_bonus",
              "power_up_events", "power_up_foods", "power_up_food_num"]:
        d[n] = load_master(asset_dir, n, rep)
    if rep.problems:
        return
    secs = pacing.first_evolution_seconds(d)
    rep.check(180 <= secs <= 300, f"pacing: first evolution after {secs / 60:.1f} min of feeding, want 3 to 5")
    gain, death, cut = pacing.food_mix(d["foods"], {1})
    rep.check(death < 0.01, f"pacing: new player dies of food in {death * 100:.2f} % of meals, too often")
    rep.check(death > 0.0005, f"pacing: new player dies of food in {death * 100:.3f} % of meals, too rarely")


def expected_names(m):
    """Every asset name the game reads, with the master ids filled in."""
    rank_ids = sorted(m["ranks"])
    food_ids = sorted(num(f["id"]) for f in m["foods"])
    event_ids = sorted(num(e["id"]) for e in m["events"])
    death_ids = [num(d["id"]) for d in m["deaths"]]
    names = set()
    spec_list = Path(__file__).resolve().parent.parent / "assets" / "names.txt"
    for line in spec_list.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line and "%" not in line:
            names.add(line)
    for r in rank_ids:
        names |= {f"home_bg_{r}-hd.png", f"img_dead_{r}-hd.png", f"tolpi_{r}_1-hd.png", f"tolpi_{r}@2x.png",
                  f"status_detail_scale_icon_{r}@2x.png", f"status_detail_scale_icon_{r}_l@2x.png",
                  f"status_detail_scale_icon_{r}_m@2x.png"}
        frames = [1, 2, 3, 4] if r in (8, 11) else [1, 2]
        names |= {f"frame:tolpi_{r}_{n}-hd.png" for n in frames}
        names |= {f"img_cutin_{r}_{p}-hd.png" for p in (1, 2, 3)}
    names |= {f"status_detail_scale_icon_0{s}@2x.png" for s in ("", "_l", "_m")}
    names |= {f"home_badge_{n}-hd.png" for n in (1, 2, 3)}
    names |= {f"img_deadend_{n}-hd.png" for n in range(1, 7)}
    for f in food_ids:
        names |= {f"frame:home_img_food_{f}_1-hd.png", f"frame:home_img_food_{f}_2-hd.png",
                  f"skill_detail_food_icon_{f}-hd.png"}
    for e in event_ids:
        names |= {f"event_bg_all_illust_{e}-hd.png", f"event_bg_illust_{e}-hd.png", f"event_title_{e}-hd.png",
                  f"skill_detail_live_icon_{e}-hd.png"}
    for d in death_ids:
        names |= {f"title_dead_result_{d}-hd.png", f"img_dead_result_{d}-hd.png"}
    names |= {f"status_detail_dead_icon_{i}@2x.png" for i in range(0, len(death_ids) + 1)}
    names |= {f"skill_detail_mount_icon_level{n}-hd.png" for n in range(1, m["food_num_rows"] + 1)}
    names |= {"frame:home_sea_turtle_1-hd.png", "frame:home_sea_turtle_2-hd.png"}
    return names


def sheet_frames(asset_dir, rep):
    frames = {}
    for s in SHEETS:
        plist, png = Path(asset_dir) / f"{s}.plist", Path(asset_dir) / f"{s}.png"
        rep.check(png.is_file(), f"missing sheet texture {s}.png")
        try:
            with open(plist, "rb") as f:
                data = plistlib.load(f)
            for name in data["frames"]:
                frames[name] = s
            rep.check(data["metadata"]["textureFileName"] == Path(s).name + ".png",
                      f"{s}.plist: textureFileName is {data['metadata']['textureFileName']}")
        except Exception as e:
            rep.check(False, f"{plist}: cannot read frames: {e}")
    return frames


DANGER_TEXT = "(生き残る確率: 0123456789.%)"
PARTICLE_KEYS = ["maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance",
                 "gravityx", "gravityy", "particleLifespan", "particleLifespanVariance", "startParticleSize",
                 "startParticleSizeVariance", "finishParticleSize", "startColorRed", "startColorGreen",
                 "startColorBlue", "startColorAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
                 "finishColorAlpha", "sourcePositionVariancex", "sourcePositionVariancey", "textureFileName",
                 "blendFuncSource", "blendFuncDestination", "rotationStart", "rotationEnd"]


def check_bitmap_font(path, text, rep):
    """The BMFont text file parses, its page exists, and it has a glyph for every character of text."""
    if not rep.check(path.is_file(), f"missing {path.name}"):
        return
    ids, pages = set(), []
    for line in path.read_text(encoding="utf-8").splitlines():
        tag, _, rest = line.partition(" ")
        fields = dict(f.split("=", 1) for f in rest.split() if "=" in f)
        if tag == "char":
            ids.add(int(fields["id"]))
        elif tag == "page":
            pages.append(fields["file"].strip('"'))
    rep.check(len(pages) == 1 and (path.parent / pages[0]).is_file(), f"{path.name}: page file missing")
    lacking = sorted({c for c in text if ord(c) not in ids})
    rep.check(not lacking, f"{path.name}: no glyph for {''.join(lacking)!r}")


def check_particles(path, rep):
    try:
        with open(path, "rb") as f:
            d = plistlib.load(f)
    except Exception as e:
        rep.check(False, f"{path}: cannot read: {e}")
        return
    for k in PARTICLE_KEYS:
        rep.check(k in d, f"{path.name}: missing key {k}")
    rep.check((path.parent / str(d.get("textureFileName", ""))).is_file(), f"{path.name}: texture missing")


def check_names(asset_dir, rep):
    m = check_master(asset_dir, Report())
    pn = load_master(asset_dir, "power_up_food_num", Report())
    m["food_num_rows"] = len(pn)
    frames = sheet_frames(asset_dir, rep)
    aliases = Path(asset_dir) / "fonts" / "aliases.plist"
    table = {}
    if rep.check(aliases.is_file(), "missing fonts/aliases.plist"):
        with open(aliases, "rb") as f:
            table = plistlib.load(f)
        for font in ("PixelMplus10-Regular.ttf", "Hiragino Kaku Gothic ProN"):
            target = table.get(font)
            rep.check(target is not None and (Path(asset_dir) / target).is_file(),
                      f"font alias {font} does not resolve to a file")
    check_bitmap_font(Path(asset_dir) / "fonts" / "tolpi_danger.fnt", DANGER_TEXT, rep)
    check_particles(Path(asset_dir) / "particles" / "star.plist", rep)
    missing = []
    for name in sorted(expected_names(m)):
        if name in table:
            continue
        if name.startswith("frame:"):
            if name[6:] not in frames:
                missing.append(name[6:] + " (sheet frame)")
        elif not (Path(asset_dir) / name).is_file() and name not in frames:
            missing.append(name)
    for name in missing:
        rep.check(False, f"missing asset: {name}")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("master", "names", "pacing"):
        print(__doc__, file=sys.stderr)
        return 2
    rep = Report()
    {"master": check_master, "names": check_names, "pacing": check_pacing}[sys.argv[1]](sys.argv[2], rep)
    for p in rep.problems:
        print(p)
    print(f"{sys.argv[1]}: {len(rep.problems)} problem(s)")
    return 1 if rep.problems else 0


if __name__ == "__main__":
    sys.exit(main())
