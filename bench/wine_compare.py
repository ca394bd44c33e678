#!/usr/bin/env python3
"""The Win32 window's search and replace under Wine: morvane.exe of this
build against another build of it (an earlier commit), over the same
project files, each run taking turns with the other's, medians quoted.

morvane_wine_driver.exe (bench/wine/wine_driver.cpp) drives the real window
from a program of the same prefix, as the window tests do: every project of
the data folder marked, the text and its replacement typed, CmdOK pressed;
it times the Yes that answers the confirmation to the "Proceso Finalizado"
box, and asks the window every 100 ms meanwhile whether it responds. Runs
on an Xvfb of its own, in the build folder's Wine prefix, in a Wine server
started on that display (ended again at the end).

Usage: wine_compare.py --build BUILD_WIN --before MORVANE_EXE [--count N]
                       [--runs N] [--out FILE.md] [--tmp DIR]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import compare
from compare import Run, Table, log, median, ms
from x_compare import start_xvfb


def windows_path(path):
    # Wine's drive Z: is the host's root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the Windows build folder (build-win)")
    parser.add_argument("--before", required=True, help="morvane.exe of an earlier build")
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out")
    parser.add_argument("--tmp", default=None, help="folder for the generated data")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    prefix_script = os.path.join(build, "wine-prefix.sh")
    driver = os.path.join(build, "bench", "wine", "morvane_wine_driver.exe")
    program = os.path.join(build, "src", "app", "win32", "morvane.exe")
    for needed in (prefix_script, driver, program, args.before):
        if not os.path.exists(needed):
            sys.exit(f"missing: {needed}")
    if args.runs < 3:
        sys.exit("at least three runs of each side")

    tmp = tempfile.mkdtemp(prefix="morvane-winebench-", dir=args.tmp)
    # The data folder is the one sub-folder of the folder the program starts in.
    folder, files, restore, check = compare.project_set(tmp, "datos", args.count, 0)
    size = sum(os.path.getsize(f) for f in files)

    xvfb, display = start_xvfb()
    env = dict(os.environ, WINEPREFIX=os.path.join(build, "wineprefix"), WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEDEBUG="-all", DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    table = Table()
    try:
        subprocess.run([prefix_script, "restart", display], check=True)
        # Without a window manager, each window hidden would cost Wine about 2 s.
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def side(exe, name):
            def run():
                r = Run(["wine", driver, windows_path(exe), windows_path(tmp), "comun", "Base"], env=env,
                        setup=restore)
                if r.figures.get("projects") != args.count:
                    sys.exit(f"{name}: {r.stdout}")
                check(name)
                log(f"{name}: {ms(r.figures['replace_ns'])} (load {compare.load_average()})")
                return r
            return run

        load_before = compare.load_average()
        ours, before = compare.alternate(side(program, "this build"), side(args.before, "the earlier build"),
                                         args.runs)
        load_after = compare.load_average()
        a = median(r.figures["replace_ns"] for r in ours)
        b = median(r.figures["replace_ns"] for r in before)
        table.add("7", f"Under Wine, the Win32 window's search and replace over {args.count:,} projects "
                  f"({size / compare.KB:.0f} KB, real sizes), Yes to the \"Proceso Finalizado\" box: "
                  f"this build vs `{args.before}`", ms(a), ms(b), f"{a / b:.3f}", "report", args.runs, True)
        pairs = ", ".join(f"{o.figures['replace_ns'] / b.figures['replace_ns']:.2f}" for o, b in zip(ours, before))
        table.add("7", f"Under Wine, the same, each run against the one beside it ({pairs})", "", "", "", "report",
                  args.runs, True)
        for name, rs in (("this build", ours), (f"`{args.before}`", before)):
            asked = sum(r.figures["pings"] for r in rs)
            unanswered = sum(r.figures["unanswered"] for r in rs)
            slowest = max(r.figures["slowest_answer_ns"] for r in rs)
            table.add("7", f"Under Wine, {name}: `WM_NULL` sent with `SMTO_ABORTIFHUNG` (5 s) every 100 ms "
                      "during the same runs, unanswered of those sent, and the slowest answer",
                      f"{unanswered} of {asked}", ms(slowest), "", "report", args.runs, True)
        table.add("7", "Under Wine: load average (1 min) of the machine at the start and at the end",
                  load_before, load_after, "", "report", args.runs, True)
    finally:
        subprocess.run([prefix_script, "restart", ""], check=False)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    table.show(args.out)


if __name__ == "__main__":
    main()
