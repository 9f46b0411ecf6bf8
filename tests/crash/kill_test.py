#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it earns diamonds, and checks the
preference file after every kill.

Usage: kill_test.py TARVOSH RUNS [--seed N] [--keep DIR] [--copies N]

Each run starts the real program headless on a fresh preference file with a play script
that takes the first-start gift, watches rewarded videos (one diamond each), redeems
website codes (the code is marked used and its diamonds saved) and then pays diamonds at a
diamond gate in the cave, and kills it after a random time within the script's length, past the program's start-up (the saves are made on a writer thread
and the script no longer waits for them, so the whole run is short and most of it would
otherwise be the start). After the kill:

- PRAGMA integrity_check says ok;
- the diamond count is one the game reached on its way (a prefix of the script's
  earnings), and the used codes are exactly the codes of that prefix: a code is never
  marked used without its diamonds, nor paid without being marked;
- the game starts again on the file (the lock died with the killed process), moves
  nothing aside, and keeps the count (or gives the first-start gift if the kill came
  before it was saved).

While each run plays, the store and its write-ahead log are also copied at random moments
(--copies per run, 6 unless told), the file first and then its log, each read a page at a
time as the game goes on writing: what a backup taken while the game runs holds, or a power
cut on a disk that keeps writes in any order. The game is started on each copy, and then:

- nothing is moved aside (the store's own log is never judged another database's);
- PRAGMA integrity_check says ok, and the count and codes are a state the game passed
  through.

A log the game sets aside because the file copied before it is newer than the log is
counted (it is not a failure: the file alone is then a whole state).

Exit code 0 when every run passed, 1 otherwise; the last lines give the figures.
"""

import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GIFT = 10
# Enough saves for SQLite's first automatic checkpoint (at 1000 pages of log) to come in
# the middle of the run, and the log to start again after it.
VIDEOS = 1500
CODES = 20
PAYMENTS = 6


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def make_script(path, codes):
    """Writes the earning script; returns the list of (delta, code or None) it earns."""
    events = [(GIFT, None)]  # the first start, already done when the script begins
    lines = ["# Written by tests/crash/kill_test.py: earn diamonds until killed.",
             "expect pref diamond_count %d" % GIFT,
             "ad ready",
             "wait 1",
             "press Main_B_getmorediamonds"]
    code_at = {int((i + 1) * VIDEOS / (CODES + 1)): c for i, c in enumerate(codes)}
    for v in range(VIDEOS):
        lines += ["press Dia_Watch_video", "ad finish", "frames 2"]
        events.append((1, None))
        if v in code_at:
            code, amount = code_at[v]
            lines += ["type AddCodetxt " + quote(code), "press Dia_Activate_SiteCode"]
            events.append((amount, code))
        lines.append("wait 1")
    # Then spend them at a diamond gate of the first cave mission, which asks again 15 s of
    # play after each payment.
    # No advert fills from here on, so no interstitial covers the gate.
    lines += ["ad none", "press DiaPanel_X_backtomain", "press Main_A_startgame", "frames 1",
              "press Lvl_1", "frames 1", "wait 1.1", "expect scene GameIIScene", "wait 5.2",
              "expect state GAME_STARTED true"]
    for p in range(PAYMENTS):
        if p > 0:
            lines += ["move Tarvosh 0.5 0 -14", "frames 3", "wait 15.1"]
        lines += ["move-to Tarvosh DiamondGates/DiamondGate_1", "frames 3",
                  "press pay_a_diamond", "frames 1"]
        events.append((-1, None))
    total = sum(d for d, _ in events)
    lines += ["expect pref diamond_count %d" % total]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return events


def read_store(path):
    db = sqlite3.connect(path)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = {}
        if db.execute("SELECT 1 FROM sqlite_master WHERE name = 'prefs'").fetchone():
            rows = dict((k, (kind, v)) for k, kind, v in
                        db.execute("SELECT key, kind, value FROM prefs"))
        return check, rows
    finally:
        db.close()


def check_store(rows, events, codes):
    """How many of the script's earnings the store holds, or what is wrong with it."""
    diamonds = rows.get("diamond_count", ("int", 0))[1]
    started = "count_to_rate" in rows
    used = set(c for c, _ in codes if rows.get(c, (None, 0))[1] == 1)
    if started != ("diamond_count" in rows):
        return "count_to_rate and diamond_count were not saved together: %r" % rows
    reached = 0
    seen = set()
    for k in range(len(events) + 1):
        if k > 0:
            delta, code = events[k - 1]
            reached += delta
            if code:
                seen.add(code)
        if reached == diamonds and seen == used:
            return k
    return "diamonds %r with used codes %r is no state the game reached" % (diamonds, sorted(used))


def copy_torn(src_folder, dst_folder):
    """Copies the store, then its log, a page at a time while the game writes them."""
    os.makedirs(dst_folder)
    for name in ("prefs.sqlite3", "prefs.sqlite3-wal"):
        try:
            fd = os.open(os.path.join(src_folder, name), os.O_RDONLY)
        except FileNotFoundError:
            continue
        with os.fdopen(fd, "rb") as src, open(os.path.join(dst_folder, name), "wb") as dst:
            while True:
                chunk = src.read(4096)
                if not chunk:
                    break
                dst.write(chunk)
    return os.path.exists(os.path.join(dst_folder, "prefs.sqlite3"))


def check_copy(tarvosh, folder, events, codes):
    """Starts the game on a torn copy: what is wrong with it, and whether a log was set aside."""
    prefs = os.path.join(folder, "prefs.sqlite3")
    game = run_game(tarvosh, ["--frames", "1", "--prefs", prefs])
    _, err = game.communicate()
    err = err.decode(errors="replace")
    moved = sorted(n for n in os.listdir(folder) if ".corrupt-" in n)
    log_aside = bool(moved) and all(n.endswith(("-wal", "-shm")) for n in moved)
    if game.returncode != 0:
        return "the game exited %d: %s" % (game.returncode, err[-500:]), log_aside
    if moved and not log_aside:
        return "the store was moved aside: %r %s" % (moved, err[-500:]), log_aside
    integrity, rows = read_store(prefs)
    if integrity != "ok":
        return "integrity_check: %s" % integrity, log_aside
    found = check_store(rows, events, codes)
    if not isinstance(found, int):
        return found, log_aside
    return None, log_aside


def run_game(tarvosh, args, stdout=subprocess.DEVNULL):
    return subprocess.Popen([tarvosh, "--headless", "--seed", "7"] + args,
                            stdout=stdout, stderr=subprocess.PIPE)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tarvosh")
    ap.add_argument("runs", type=int)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--keep", help="keep the files of failed runs in this folder")
    ap.add_argument("--copies", type=int, default=6, help="torn copies taken in each run")
    a = ap.parse_args()
    rng = random.Random(a.seed)

    with open(os.path.join(ROOT, "assets", "codes", "codes.json")) as f:
        table = json.load(f)
    codes = list(zip(table["diamondCodes"], table["EquvalentDiamonds"]))[:CODES]

    work = tempfile.mkdtemp(prefix="tarvosh_kill_")
    failures = 0
    killed = 0
    before_gift = 0
    finished = 0
    copies = 0
    copy_failures = 0
    logs_aside = 0
    try:
        script = os.path.join(work, "earn.play")
        events = make_script(script, codes)

        # Whole runs first: the script passes, and the shortest of three bounds the kill
        # moments (the first run of a program is often the slowest).
        length = None
        for n in range(3):
            prefs = os.path.join(work, "whole%d.sqlite3" % n)
            start = time.monotonic()
            whole = run_game(a.tarvosh, ["--script", script, "--prefs", prefs],
                             stdout=subprocess.PIPE)
            out, _ = whole.communicate()
            took = time.monotonic() - start
            length = took if length is None else min(length, took)
            if whole.returncode != 0:
                print(out.decode(errors="replace")[-2000:])
                print("kill_test: the earning script does not pass on its own")
                return 1
        # The first save (the first-start gift) comes with the first frame: a run of one
        # frame is the start-up and that save (the median of three, as the load varies).
        startups = []
        for n in range(3):
            start = time.monotonic()
            first = run_game(a.tarvosh,
                             ["--frames", "1", "--prefs", os.path.join(work, "one%d.sqlite3" % n)])
            first.communicate()
            startups.append(time.monotonic() - start)
        startup = sorted(startups)[1]
        earliest = 0.8 * startup if 0.8 * startup < 0.7 * length else 0.0

        for run in range(a.runs):
            folder = os.path.join(work, "run%d" % run)
            os.mkdir(folder)
            prefs = os.path.join(folder, "prefs.sqlite3")
            delay = rng.uniform(earliest, 0.9 * length)
            moments = sorted(rng.uniform(earliest, length) for _ in range(a.copies))
            torn = []

            def take_copies(start):
                for k, moment in enumerate(moments):
                    time.sleep(max(0.0, start + moment - time.monotonic()))
                    dst = os.path.join(work, "copy%d_%d" % (run, k))
                    if copy_torn(folder, dst):
                        torn.append(dst)

            game = run_game(a.tarvosh, ["--script", script, "--prefs", prefs])
            copier = threading.Thread(target=take_copies, args=(time.monotonic(),))
            copier.start()
            time.sleep(delay)
            if game.poll() is None:
                game.send_signal(signal.SIGKILL)
                killed += 1
            game.communicate()
            copier.join()
            for dst in torn:
                copies += 1
                problem, aside = check_copy(a.tarvosh, dst, events, codes)
                logs_aside += aside
                if problem is not None:
                    copy_failures += 1
                    print("run %d, torn copy %s: %s" % (run, os.path.basename(dst), problem))
                    if a.keep:
                        shutil.copytree(dst, os.path.join(a.keep, os.path.basename(dst)))
                shutil.rmtree(dst, ignore_errors=True)

            problem = None
            rows = {}
            reached = 0
            if os.path.exists(prefs):
                integrity, rows = read_store(prefs)
                if integrity != "ok":
                    problem = "integrity_check: %s" % integrity
                else:
                    found = check_store(rows, events, codes)
                    if isinstance(found, int):
                        reached = found
                    else:
                        problem = found
            if problem is None:
                if reached == 0:
                    before_gift += 1
                elif reached == len(events):
                    finished += 1
            if problem is None:
                before = rows.get("diamond_count", ("int", None))[1]
                again = run_game(a.tarvosh, ["--frames", "2", "--prefs", prefs])
                _, err = again.communicate()
                integrity, rows = read_store(prefs)
                after = rows.get("diamond_count", ("int", None))[1]
                moved = [n for n in os.listdir(folder) if ".corrupt-" in n]
                if again.returncode != 0:
                    problem = "the restart exited %d: %s" % (again.returncode,
                                                            err.decode(errors="replace"))
                elif moved or integrity != "ok":
                    problem = "the restart found the file unusable: %r %s" % (moved, integrity)
                elif after != (before if before is not None else GIFT):
                    problem = "the restart changed the diamonds from %r to %r" % (before, after)
            if problem is not None:
                failures += 1
                print("run %d (killed after %.3f s): %s" % (run, delay, problem))
                if a.keep:
                    shutil.copytree(folder, os.path.join(a.keep, "run%d" % run))
            shutil.rmtree(folder, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("kill_test: %d runs, %d killed (%d before the first save, %d after the last), "
          "seed %d, script %.2f s: %d failed"
          % (a.runs, killed, before_gift, finished, a.seed, length, failures))
    print("kill_test: %d torn copies opened: %d failed (moved aside or not whole), "
          "%d with a log older than the file set aside"
          % (copies, copy_failures, logs_aside))
    return 1 if failures or copy_failures else 0


if __name__ == "__main__":
    sys.exit(main())
