#!/usr/bin/env python3
"""Holds the folders to their floors.

Lists every include and every CMake link that crosses from one folder to
another, and fails (exit 1) on one that runs in a direction the table below
does not allow, on a circle of folders, on a folder the table does not know,
and on an include of the network library's inside from outside the places
that may see it.

    tools/check_layers.py [--root DIR] [--quiet]
"""

import argparse
import os
import re
import sys

# Each folder and the folders it may use directly. Everything a folder uses
# stands on a lower floor, so no circle can be allowed.
MAY_USE = {
    "net": set(),
    "world": set(),
    "ui": set(),
    "os": set(),
    "game": {"world", "ui"},
    "netplay": {"net", "world", "ui"},
    "editor": {"game", "world", "ui"},
    "shell": {"game", "editor", "netplay", "world", "ui", "net", "os"},
    "tools/art": set(),
    "tools/headless": {"os"},
    "tools/server": {"tools/headless", "netplay", "world", "net"},
    "tools/bot": {"tools/headless", "netplay", "world", "net"},
    "tools/map": {"tools/headless", "game", "world", "ui"},
}
# Tests and benchmarks stand on top: they may use every folder, and no
# folder may use them.
TOP_FOLDERS = ("tests", "bench")

# The network library's inside: only the library itself and the places
# below may include its internal headers (net/internal/), and everywhere
# else sees only its face, the headers net/CMakeLists.txt names in
# NETLIB_PUBLIC_HEADERS.
NET_INTERNAL = ("net/internal",)
NET_INSIDERS = ("net", "tests/net", "tests/fuzz", "bench/net")
NET_FACE_LIST = re.compile(r"set\(\s*NETLIB_PUBLIC_HEADERS\s+([^)]*)\)")

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
SKIPPED_TOP_DIRS = {"data", "cmake"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TARGET_MADE = re.compile(r"\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_.+-]+)([^)]*)\)", re.S)
TARGET_KINDS = {"STATIC", "SHARED", "OBJECT", "INTERFACE", "MODULE"}
TARGET_LINKS = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.S)
LINK_WORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}


def folder_of(path):
    """The folder a path (relative to the root, with '/') belongs to, or None."""
    parts = path.split("/")
    if parts[0] in TOP_FOLDERS:
        return parts[0]
    for depth in (2, 1):
        name = "/".join(parts[:depth])
        if name in MAY_USE and len(parts) > depth:
            return name
    return None


def may_use(user, used):
    if user == used or user in TOP_FOLDERS:
        return True
    if used in TOP_FOLDERS:
        return False
    return used in MAY_USE.get(user, set())


def is_net_internal(included):
    return any(included == h or included.startswith(h.rstrip("/") + "/") for h in NET_INTERNAL)


def net_face(root):
    """The network library's public headers as included ("net/netlib.h"), or
    None when its CMakeLists names none."""
    try:
        with open(os.path.join(root, "net", "CMakeLists.txt"), encoding="utf-8") as f:
            m = NET_FACE_LIST.search(f.read())
    except OSError:
        return None
    return {"net/" + name for name in m.group(1).split()} if m else None


def is_net_insider(path):
    return any(path == p or path.startswith(p + "/") for p in NET_INSIDERS)


def walk(root):
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root).replace(os.sep, "/")
        if rel_top == ".":
            dirs[:] = [d for d in dirs if d not in SKIPPED_TOP_DIRS and not d.startswith((".", "build"))]
        dirs.sort()
        for name in sorted(files):
            rel = name if rel_top == "." else rel_top + "/" + name
            yield rel


class Report:
    def __init__(self):
        self.crossings = {}  # (user, used, kind) -> count
        self.problems = []

    def cross(self, user, used, kind):
        key = (user, used, kind)
        self.crossings[key] = self.crossings.get(key, 0) + 1


def check_includes(root, report):
    face = net_face(root)
    edges = {}
    for rel in walk(root):
        if not rel.endswith(SOURCE_SUFFIXES):
            continue
        user = folder_of(rel)
        if user is None:
            if "/" in rel:
                report.problems.append(f"{rel}: in no folder of the table (add its folder to MAY_USE)")
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                included = m.group(1)
                used = folder_of(included)
                if used is None:
                    continue  # a system or generated header
                if used == "net" and not is_net_insider(rel):
                    if is_net_internal(included):
                        report.problems.append(
                            f"{rel}:{number}: includes {included}, inside the network library")
                    elif face is not None and included not in face:
                        report.problems.append(
                            f"{rel}:{number}: includes {included}, not one of the network library's "
                            f"public headers ({', '.join(sorted(face))})")
                if used == user:
                    continue
                report.cross(user, used, "include")
                edges.setdefault(user, {}).setdefault(used, f"{rel}:{number}")
                if not may_use(user, used):
                    report.problems.append(f"{rel}:{number}: {user} must not include {used} ({included})")
    return edges


def check_links(root, report):
    made = {}  # target -> folder
    links = []  # (folder, cmake file, target, linked)
    for rel in walk(root):
        if os.path.basename(rel) != "CMakeLists.txt" or "/" not in rel:
            continue
        folder = folder_of(rel)
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        here = os.path.dirname(rel)
        for m in TARGET_MADE.finditer(text):
            # A target belongs to the folder of its first source file.
            sources = [w for w in m.group(2).split() if w not in TARGET_KINDS and not w.startswith("$")]
            made[m.group(1)] = folder_of(here + "/" + sources[0]) if sources else folder
        for m in TARGET_LINKS.finditer(text):
            words = m.group(1).split()
            if words:
                links.append((folder, rel, words[0], [w for w in words[1:] if w not in LINK_WORDS]))
    edges = {}
    for folder, rel, target, linked in links:
        user = made.get(target, folder)
        if user is None:
            continue
        for name in linked:
            used = made.get(name)
            if used is None or used == user:
                continue  # a library from outside the project
            report.cross(user, used, "link")
            edges.setdefault(user, {}).setdefault(used, f"{rel}: {target} -> {name}")
            if not may_use(user, used):
                report.problems.append(f"{rel}: {user} must not link {used} ({target} -> {name})")
    return edges


def circles(edges):
    """Every circle of folders, once each, as a list of folders."""
    found, seen = [], set()

    def visit(node, path):
        for nxt in sorted(edges.get(node, {})):
            if nxt in path:
                loop = path[path.index(nxt):]
                key = frozenset(loop)
                if key not in seen:
                    seen.add(key)
                    found.append(loop + [nxt])
            elif len(path) < len(MAY_USE) + len(TOP_FOLDERS):
                visit(nxt, path + [nxt])

    for start in sorted(edges):
        visit(start, [start])
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--quiet", action="store_true", help="print only the problems")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    report = Report()
    include_edges = check_includes(root, report)
    link_edges = check_links(root, report)
    for kind, edges in (("include", include_edges), ("link", link_edges)):
        for loop in circles(edges):
            where = "; ".join(edges[a][b] for a, b in zip(loop, loop[1:]))
            report.problems.append(f"circle of {kind}s: {' -> '.join(loop)} ({where})")

    if not args.quiet:
        print("Crossings between folders (user -> used: includes, links):")
        pairs = sorted({(u, v) for u, v, _ in report.crossings})
        for user, used in pairs:
            n_inc = report.crossings.get((user, used, "include"), 0)
            n_link = report.crossings.get((user, used, "link"), 0)
            mark = "" if may_use(user, used) else "   <- not allowed"
            print(f"  {user:15} -> {used:15} {n_inc:4} {n_link:4}{mark}")
    if report.problems:
        print(f"{len(report.problems)} problem(s):")
        for p in report.problems:
            print("  " + p)
        return 1
    print("layers: every include and link runs down the floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
