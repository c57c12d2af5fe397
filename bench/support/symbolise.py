#!/usr/bin/env python3
"""Turns a trace of malloc_counter.c (TOLPI_MALLOC_TRACE_FILE, TOLPI_BENCH_MALLOC_TRACE) into
function names and source lines: first the calls summed by the innermost frame of our own code
(the first frame outside the system's libraries), then each stack, most calls first.
usage: symbolise.py TRACE [FRAMES] [--skip TEXT]...   (--skip drops stacks naming TEXT)"""
import argparse
import collections
import subprocess


def ours(module):
    return not module.startswith(("/lib", "/usr", "?", "linux-vdso"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("trace")
    ap.add_argument("frames", nargs="?", type=int, default=14)
    ap.add_argument("--skip", action="append", default=[])
    args = ap.parse_args()
    header, stacks = "", []
    for line in open(args.trace):
        if line.startswith("recorded"):
            header = line.strip()
        elif line.startswith("stack"):
            words = line.split()
            stacks.append((int(words[1]), int(words[3]), []))
        elif line.startswith("  ") and stacks:
            module, _, offset = line.split()[0].rpartition("+")
            stacks[-1][2].append((module, offset))
    # One addr2line per module for every offset it has.
    wanted = collections.defaultdict(set)
    for _, _, frames in stacks:
        for module, offset in frames:
            wanted[module].add(offset)
    # Return addresses point past the call: look up the byte before (not for the innermost).
    inner = {f for _, _, frames in stacks for f in frames[:1]}
    names, files, short = {}, {}, {}
    for module, offsets in wanted.items():
        if module == "?":
            continue
        offsets = sorted(offsets)
        looked = [o if (module, o) in inner else hex(int(o, 16) - 1) for o in offsets]
        out = subprocess.run(["addr2line", "-a", "-i", "-C", "-f", "-e", module] + looked,
                             capture_output=True, text=True).stdout.splitlines()
        # -a prints the address, then (function, file:line) pairs, innermost inlined first.
        entries, i = [], 0
        while i < len(out):
            if out[i].startswith("0x"):
                entries.append([])
                i += 1
                continue
            entries[-1].append((out[i], out[i + 1] if i + 1 < len(out) else "??:0"))
            i += 2
        for offset, pairs in zip(offsets, entries):
            files[(module, offset)] = [where for _, where in pairs]
            mine = [(fn, where) for fn, where in pairs
                    if not where.startswith(("/usr", "??")) and "bench/support" not in where]
            short[(module, offset)] = " <- ".join(
                f"{fn.split('(')[0][:70]} ({where.rsplit('/', 1)[-1]})" for fn, where in mine)
            names[(module, offset)] = " <- ".join(
                f"{fn[:90]} ({where.rsplit('/', 1)[-1]})" for fn, where in pairs)

    def owned(frame):
        return any(not w.startswith(("/usr", "??")) and "bench/support" not in w
                   for w in files.get(frame, []))

    def name(frame):
        module, offset = frame
        found = names.get(frame, "")
        return found if found and not found.startswith("??") else f"{module.rsplit('/', 1)[-1]}+{offset}"

    kept = [s for s in stacks if not any(t in name(f) for t in args.skip for f in s[2])]
    total = sum(s[0] for s in kept)
    print(f"{header}; {total} calls in {len(kept)} stacks after --skip")
    owners = collections.Counter()
    for calls, _, frames in kept:
        owner = next((f for f in frames if ours(f[0]) and owned(f)), None)
        owners[short.get(owner, name(owner)) if owner else "(no frame of ours)"] += calls
    print("-- by the innermost frame of ours")
    for owner, calls in owners.most_common():
        print(f"{calls:8d}  {owner}")
    print("-- stacks")
    for calls, size, frames in sorted(kept, key=lambda s: -s[0]):
        print(f"{calls} calls, {size} bytes")
        for frame in frames[:args.frames]:
            print("   ", name(frame))


if __name__ == "__main__":
    main()
