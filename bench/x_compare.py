#!/usr/bin/env python3
"""What the user waits for through the real window on an X display (Xvfb):
the press of OK until the box is painted, and the opening of a folder until
the list shows it, side by side with grep and find on the same files.

Starts its own Xvfb; morvane_x_driver drives the program with XTEST and
watches X (see bench/x_driver.cpp). Each run of a pair takes turns with the
other side, as in compare.py, and the table quotes medians.

Usage: x_compare.py --build BUILD_DIR [--runs N] [--out FILE.md] [--tmp DIR]
                    [--only window,replace] [--before PROGRAM]
                    [--before-bench MORVANE_BENCH_QT]
--before also runs another build of the program (an earlier commit) in the
same turns, and adds the rows of the two side by side; --before-bench does
the same for the status line's rows, with that build's morvane_bench_qt.

"window": the search of 2,000 files and the boxes (row 8). "replace": the
search and replace over 500 projects through the window, from the Enter that
answers the confirmation Yes to the end-of-run box painted, side by side with
the durable floor (bench/durable_floor.cpp) and `sed -i.OLD` then `sync`
(row 7), and the status line's share of it, on X and offscreen.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import compare
from compare import MB, Run, Table, generate, log, median, ms, remove

PRESSES = 2  # the first press of a box in the process, then one more


def start_xvfb():
    """An Xvfb on a free display; the process and its display name."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-dpi",
                             "96", "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    return xvfb, f":{number}"


def cpu_ms(r, key):
    return r.figures[key] / 1e6


def bench_window(args, table, tmp, env):
    driver = os.path.join(args.build, "bench", "morvane_x_driver")
    program = os.path.join(args.build, "src", "app", "qt", "morvane")
    # Each data folder is the one sub-folder of the folder the program starts
    # in, so that it is the last entry of Dir1.
    many = os.path.join(tmp, "many")
    generate("search", os.path.join(many, "datos"), "--total", 60 * MB, "--largest", 6 * MB)
    files = sorted(os.path.join(many, "datos", f) for f in os.listdir(os.path.join(many, "datos")))
    total = sum(os.path.getsize(f) for f in files)
    one = os.path.join(tmp, "one")
    os.makedirs(os.path.join(one, "datos"))
    shutil.copy(files[len(files) // 2], os.path.join(one, "datos"))

    text = compare.ABSENT_TEXT
    def drive(folder, program=program):
        return Run([driver, program, folder, text, "--presses", str(PRESSES)], env=env)

    grep = lambda: Run(["grep", "-F", "-i", "-l", text, *files], env=compare.TOOLS_ENV, ok=(1,))  # noqa
    find = lambda: Run(["sh", "-c", f"find '{many}/datos' -maxdepth 1 -type f -iname '*.vbp' | sort -f"],  # noqa
                       env=compare.TOOLS_ENV)
    load_before = compare.load_average()
    # Four sides take turns: the program over 2,000 files, grep, find, the
    # program over one file.
    sides = {"many": lambda: drive(many), "grep": grep, "find": find, "one": lambda: drive(one)}
    if args.before:
        sides["many_before"] = lambda: drive(many, args.before)
        sides["one_before"] = lambda: drive(one, args.before)
    runs = compare.take_turns(sides, args.runs)
    load_after = compare.load_average()
    if len(runs["find"][0].stdout.splitlines()) != len(files):
        sys.exit("find found another number of project files")

    def fig(name, key):
        return median(r.figures[key] for r in runs[name])

    g, gc = median(r.wall_ns for r in runs["grep"]), median(r.cpu_ns for r in runs["grep"])
    for press, label in ((1, "first press"), (2, "second press")):
        a = fig("many", f"search_box_ns_{press}")
        worst = max(r.figures[f"search_box_ns_{press}"] / q.wall_ns for r, q in zip(runs["many"], runs["grep"]))
        table.add("8", f"On X, search {len(files)} files, {total / MB:.0f} MB, absent text, {label}: click on "
                  f"`CmdOK` to the \"Proceso Finalizado\" box painted vs `grep -F -i -l`; worst pair "
                  f"{worst:.2f}", ms(a), ms(g), f"{a / g:.2f}", "≤ 1.2" if press == 1 else "report", args.runs,
                  a / g <= 1.2)
        c = fig("many", f"search_cpu_ns_{press}")
        table.add("8", f"On X, the same search, {label}: CPU time of the program vs grep's process", ms(c),
                  ms(gc), f"{c / gc:.2f}", "report", args.runs, True)
    f = median(r.wall_ns for r in runs["find"])
    a = fig("many", "open_ns")
    table.add("8", f"On X, opening the folder of {len(files)} project files (Enter on its entry in `Dir1`) "
              "until `List1` shows them vs `find -iname '*.vbp' | sort -f`", ms(a), ms(f), f"{a / f:.2f}",
              "report", args.runs, True)
    table.add("8", "On X, the same opening: CPU time of the program", ms(fig("many", "open_cpu_ns")), "", "",
              "report", args.runs, True)
    for press, label in ((1, "first box of the process"), (2, "second box")):
        a = fig("one", f"empty_box_ns_{press}")
        table.add("8", f"On X, search over the empty list, {label}: click on `CmdOK` to the box painted "
                  f"(mapped after {ms(fig('one', f'empty_map_ns_{press}'))}; CPU time of the program "
                  f"{ms(fig('one', f'empty_cpu_ns_{press}'))})", ms(a), "limit 10 ms", "",
                  "≤ 10 ms" if press == 1 else "report", args.runs, a <= 10e6)
    a = fig("one", "open_ns")
    table.add("8", "On X, opening a folder of one project file until `List1` shows it (CPU time of the "
              f"program {ms(fig('one', 'open_cpu_ns'))})", ms(a), "limit 10 ms", "", "≤ 10 ms", args.runs,
              a <= 10e6)
    if args.before:
        before_and_after(args, table, fig)
    table.add("8", "On X: load average (1 min) of the machine at the start and at the end", load_before,
              load_after, "", "report", args.runs, True)
    remove(many)
    remove(one)


def bench_replace(args, table, tmp, env):
    """Row 7 through the real window on X, against the durable floor and sed,
    and what the status line takes of it."""
    count = 500
    top = os.path.join(tmp, "replace")
    folder, files, restore_projects, check = compare.project_set(top, "datos", count, 0)
    size = sum(os.path.getsize(f) for f in files)

    def restore():
        # sed's backups are named after the whole file name.
        for f in files:
            if os.path.exists(f + ".OLD"):
                os.remove(f + ".OLD")
        restore_projects()

    driver = os.path.join(args.build, "bench", "morvane_x_driver")
    program = os.path.join(args.build, "src", "app", "qt", "morvane")
    floor = os.path.join(args.build, "bench", "morvane_durable_floor")
    qt_bench = os.path.join(args.build, "bench", "morvane_bench_qt")
    sed = ["sh", "-c", 'sed -i.OLD "s/comun/Base/gI" "$@" && sync -- "$@"', "sed-sync", *files]

    def window(prog):
        def run():
            r = Run([driver, prog, top, "comun", "--replace", "Base"], env=env, setup=restore)
            check(f"the window ({prog})")
            return r
        return run

    def checked(cmd, side, environment=None):
        def run():
            r = Run(cmd, env=environment, setup=restore)
            check(side)
            return r
        return run

    sides = {"ours": window(program),
             "floor": checked([floor, folder, "comun", "Base"], "the durable floor"),
             "sed": checked(sed, "sed -i.OLD", compare.TOOLS_ENV),
             "status_x": checked([qt_bench, "rewrite-all", folder, "comun", "Base"], "morvane_bench_qt on X",
                                 env),
             "status_offscreen": checked([qt_bench, "rewrite-all", folder, "comun", "Base"],
                                         "morvane_bench_qt offscreen", compare.QT_ENV)}
    if args.before:
        sides["before"] = window(args.before)
    if args.before_bench:
        sides["status_x_before"] = checked([args.before_bench, "rewrite-all", folder, "comun", "Base"],
                                           "the earlier morvane_bench_qt on X", env)
    load_before = compare.load_average()
    runs = compare.take_turns(sides, args.runs)
    load_after = compare.load_average()

    ours = median(r.figures["replace_ns"] for r in runs["ours"])
    floor_ns = median(r.wall_ns for r in runs["floor"])
    sed_ns = median(r.wall_ns for r in runs["sed"])
    what = f"{count} projects ({size / compare.KB:.0f} KB, real sizes)"
    table.add("7", f"On X, search and replace over {what}: Enter on Yes to the \"Proceso Finalizado\" box "
              "painted vs the durable floor (`morvane_durable_floor`, whole process)", ms(ours), ms(floor_ns),
              f"{ours / floor_ns:.2f}", "≤ 1.3", args.runs, ours / floor_ns <= 1.3)
    table.add("7", "On X, the same vs `sed -i.OLD` then `sync` of the files", ms(ours), ms(sed_ns),
              f"{ours / sed_ns:.2f}", "report", args.runs, True)
    table.add("7", "On X, the durable floor vs `sed -i.OLD` then `sync`", ms(floor_ns), ms(sed_ns),
              f"{floor_ns / sed_ns:.2f}", "report", args.runs, True)
    table.add("7", "On X, the same search and replace: CPU time of the program",
              ms(median(r.figures["replace_cpu_ns"] for r in runs["ours"])), "", "", "report", args.runs, True)
    if args.before:
        b = median(r.figures["replace_ns"] for r in runs["before"])
        table.add("7", f"On X, this build vs `{args.before}`: Enter on Yes to the box painted", ms(ours), ms(b),
                  f"{ours / b:.2f}", "report", args.runs, True)
        table.add("7", f"On X, `{args.before}` vs the durable floor", ms(b), ms(floor_ns), f"{b / floor_ns:.2f}",
                  "report", args.runs, True)

    def status_rows(side, where, target):
        rs = runs[side]
        run_ns = median(r.figures["run_ns"] for r in rs)
        status = median(r.figures["set_ns"] + r.figures["repaint_ns"] for r in rs)
        cpu = median(r.figures["status_cpu_ns"] for r in rs)
        repaints = int(median(r.figures["repaints"] for r in rs))
        # An earlier driver counted only the paints: one per caption then.
        captions = int(median(r.figures.get("captions", r.figures["repaints"]) for r in rs))
        table.add("7", f"{where}: the status line's share of `CmdOK_Click` over the same projects "
                  f"(`morvane_bench_qt`, wall clock in `setDetalle` and `refreshDetalle`; {captions:,} captions, "
                  f"{repaints:,} paints; CPU time {ms(cpu)})", ms(status), ms(run_ns),
                  f"{100 * status / run_ns:.1f} %", target, args.runs, status / run_ns <= 0.05)
        if all("run_cpu_ns" in r.figures for r in rs):
            run_cpu = median(r.figures["run_cpu_ns"] for r in rs)
            table.add("7", f"{where}: the same in CPU time, which the machine's load does not inflate "
                      "(the status line's CPU time vs that of `CmdOK_Click`)", ms(cpu), ms(run_cpu),
                      f"{100 * cpu / run_cpu:.1f} %", "report", args.runs, True)

    status_rows("status_x", "On X", "≤ 5 %")
    status_rows("status_offscreen", "Offscreen", "report")
    if args.before_bench:
        status_rows("status_x_before", f"On X, `{args.before_bench}`", "report")
    table.add("7", "On X, search and replace: load average (1 min) of the machine at the start and at the end",
              load_before, load_after, "", "report", args.runs, True)
    remove(top)


def before_and_after(args, table, fig):
    """The figures of the earlier build beside this one's, from the same turns."""
    rows = (("one", "empty_box_ns_1", "search over the empty list, first box"),
            ("one", "empty_cpu_ns_1", "the same, CPU time of the program"),
            ("one", "empty_box_ns_2", "search over the empty list, second box"),
            ("one", "empty_cpu_ns_2", "the same, CPU time of the program"),
            ("one", "open_ns", "opening a folder of one project file"),
            ("one", "open_cpu_ns", "the same, CPU time of the program"),
            ("many", "search_box_ns_1", "search of the 2,000 files, first press"),
            ("many", "search_cpu_ns_1", "the same, CPU time of the program"),
            ("many", "open_ns", "opening the folder of 2,000 files"),
            ("many", "open_cpu_ns", "the same, CPU time of the program"),
            ("one", "first_paint_ns", "start to the window's first paint"))
    for side, key, what in rows:
        a, b = fig(side, key), fig(side + "_before", key)
        table.add("8", f"On X, this build vs `{args.before}`: {what}", ms(a), ms(b), f"{a / b:.2f}",
                  "report", args.runs, True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--out")
    parser.add_argument("--tmp", default=None, help="folder for the generated data")
    parser.add_argument("--before", help="another build of the program, run in the same turns")
    parser.add_argument("--before-bench", help="that build's morvane_bench_qt, run in the same turns")
    parser.add_argument("--only", default="window,replace")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.runs < 5:
        sys.exit("at least five runs of each side")

    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=compare.QT_ENV["XDG_RUNTIME_DIR"])
    env.pop("QT_QPA_PLATFORM", None)
    table = Table()
    tmp = tempfile.mkdtemp(prefix="morvane-xbench-", dir=args.tmp)
    try:
        for name in args.only.split(","):
            log(f"== {name} on X ({display})")
            {"window": bench_window, "replace": bench_replace}[name](args, table, tmp, env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)
        shutil.rmtree(compare.QT_ENV["XDG_RUNTIME_DIR"], ignore_errors=True)
    table.show(args.out)


if __name__ == "__main__":
    main()
