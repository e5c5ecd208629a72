#!/usr/bin/env python3
"""Lists the early exits of generic/ and indesign/ that no test takes, from the
gcov counters of a coverage build (scripts/coverage).

An early exit is a return, continue or break under an if: on the if's own
line, or alone as the if's statement or at the end of its block. It is listed
when its function ran and the exit never did. Each line names the kind of
test it sits under (null, index or size, status, other), as far as the text
of the condition tells."""
import collections, concurrent.futures, json, os, re, subprocess, sys

root, build = (os.path.realpath(a) for a in sys.argv[1:3])
prefixes = tuple(os.path.join(root, d) + os.sep for d in ("generic", "indesign"))

def gcov(gcda):
    out = subprocess.run(["gcov", "-b", "-j", "-t", "-o", os.path.dirname(gcda), gcda],
                         cwd=os.path.dirname(gcda), capture_output=True, text=True).stdout
    return [json.loads(doc) for doc in out.splitlines() if doc.startswith("{")]

gcdas = [os.path.join(d, f) for d, _, fs in os.walk(build) for f in fs if f.endswith(".gcda")]
counts = collections.defaultdict(lambda: collections.defaultdict(int))   # file -> line -> count
branchRuns = collections.defaultdict(lambda: collections.defaultdict(list))  # file -> line -> per-copy branch counts
funcs = collections.defaultdict(lambda: collections.defaultdict(int))    # file -> (start, end) -> runs
with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
    for docs in pool.map(gcov, gcdas):
        for doc in docs:
            cwd = doc.get("current_working_directory", build)
            for f in doc["files"]:
                path = os.path.realpath(os.path.join(cwd, f["file"]))
                if not path.startswith(prefixes):
                    continue
                for fn in f.get("functions", []):
                    funcs[path][(fn["start_line"], fn["end_line"])] += fn["execution_count"]
                for ln in f["lines"]:
                    counts[path][ln["line_number"]] += ln["count"]
                    branches = [b["count"] for b in ln.get("branches", []) if not b.get("throw")]
                    if branches:
                        branchRuns[path][ln["line_number"]].append(branches)

def untakenBranch(path, line):
    """Whether some way out of the line's condition was never taken. A source
    built into several objects (a library and a test program) counts once
    per object: the same branches add up across them."""
    runs = branchRuns[path].get(line)
    if not runs:
        return False
    if len({len(r) for r in runs}) == 1:
        return any(sum(col) == 0 for col in zip(*runs))
    return all(any(n == 0 for n in r) for r in runs)

exitRe = re.compile(r"^\s*(return\b|continue\s*;|break\s*;)")
inlineRe = re.compile(r"^\s*(\}\s*)?(else\s+)?if\s*\((.*)\)\s*(return\b|continue\s*;|break\s*;)")
headerRe = re.compile(r"^\s*(\}\s*)?(else\s+)?if\s*\((.*)\)\s*\{?\s*$|^\s*(\}\s*)?else\s*\{?\s*$")

def kind(cond):
    if re.search(r"kSuccess|kFailure|[Ss]tatus|isOK|ErrorCode|\berr\b|\brc\b|[Ff]ailed|\bok\b", cond):
        return "status"
    if re.search(r"size\(\)|empty\(\)|length\(\)|[Cc]ount|[Ii]ndex|\b(i|j|n|row|col|pos)\b|[<>]=?", cond):
        return "index/size"
    if re.search(r"nullptr|NULL|!\s*[A-Za-z_][\w.:>()-]*\s*($|\)|&&|\|\|)|==\s*0\b", cond):
        return "null"
    return "other"

def running(path, line):
    return any(s <= line <= e and n > 0 for (s, e), n in funcs[path].items())

found = []
for path in sorted(counts):
    c = counts[path]
    try:
        text = open(path, encoding="utf-8", errors="replace").read().split("\n")
    except OSError:
        continue
    executable = sorted(c)
    for i, n in enumerate(executable):
        src = text[n - 1] if n - 1 < len(text) else ""
        m = inlineRe.match(src)
        if m and c[n] > 0:
            nxt = executable[i + 1] if i + 1 < len(executable) else None
            untaken = untakenBranch(path, n)
            if untaken and nxt is not None and c[nxt] >= c[n]:
                found.append((path, n, kind(m.group(3)), src.strip()))
            continue
        if not exitRe.match(src) or c[n] != 0 or not running(path, n):
            continue
        # Walk back over the untaken statements of the block to its if.
        j = n - 1
        while j > 0 and n - j <= 8:
            prev = text[j - 1].strip()
            if not prev or prev.startswith("//"):
                j -= 1
                continue
            h = headerRe.match(text[j - 1])
            if h:
                if c.get(j, 1) > 0 or h.group(3) is None:
                    found.append((path, n, kind(h.group(3) or "else"), prev + " ... " + src.strip()))
                break
            if c.get(j, 0) != 0 and j in c:
                break
            j -= 1

byKind = collections.Counter(k for _, _, k, _ in found)
for path, n, k, src in found:
    print(f"{os.path.relpath(path, root)}:{n}: {k}: {src}")
print(f"\n{len(found)} early exits no test takes: " +
      ", ".join(f"{k} {byKind[k]}" for k in ("null", "index/size", "status", "other")))
