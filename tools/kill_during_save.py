#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments around a room save, many times over, and checks
that every room file left behind is absent, the old one or the new one, and that the game itself
reads it back without refusing it.

Each run plays the Bedroom headless: the room is panned a little and left with the back key, which
saves it. Half the runs start with no room file, half with an older one (the red book on the
desk). A third of the kills fall at a random moment of the whole run; the rest come a random few
milliseconds after the game says "State is Saving,...", so that many land inside the save. After
each kill the game opens the room once more (which also removes what a cut-off save left) and
must restore it without a "refused" line.

Usage: tools/kill_during_save.py [--runs N] [--game build/app/schoolplay] [--seed S]
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOM = "4. Bedroom Scene"
ROOM_FILE = ROOM + ".dat"
OLD_SCRIPT = "0.5 drag 780 407 1460 496 0.6\n2.5 key back\n"   # the red book onto the desk
RUN_SCRIPT = "1.5 drag 1700 300 1300 300 0.4\n2.5 key back\n"  # a pan from bare wall, then leave


def game_cmd(game, data, *args):
    return [game, "--headless", "--fixed-step", "--offline", "--seed", "1", "--data-dir", data,
            "--scene", ROOM, *args]


def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except FileNotFoundError:
        return None


def play(game, data, script_path):
    r = subprocess.run(game_cmd(game, data, "--script", script_path), capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"kill_during_save: a reference run failed:\n{r.stdout}{r.stderr}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=1000)
    ap.add_argument("--game", default="build/app/schoolplay")
    ap.add_argument("--seed", type=int, default=None)
    opt = ap.parse_args()
    rng = random.Random(opt.seed)
    work = tempfile.mkdtemp(prefix="sp-kill-")
    try:
        run_script = os.path.join(work, "run.txt")
        old_script = os.path.join(work, "old.txt")
        with open(run_script, "w") as f:
            f.write(RUN_SCRIPT)
        with open(old_script, "w") as f:
            f.write(OLD_SCRIPT)

        # The two starting folders, and what an uninterrupted run leaves in each.
        starts = {}
        fresh = os.path.join(work, "start-fresh")
        os.makedirs(fresh)
        with_old = os.path.join(work, "start-old")
        os.makedirs(with_old)
        play(opt.game, with_old, old_script)
        for name, folder in (("no file", fresh), ("old file", with_old)):
            probe = os.path.join(work, "probe")
            shutil.rmtree(probe, ignore_errors=True)
            shutil.copytree(folder, probe)
            t0 = time.monotonic()
            play(opt.game, probe, run_script)
            starts[name] = {"folder": folder, "old": digest(os.path.join(folder, ROOM_FILE)),
                            "new": digest(os.path.join(probe, ROOM_FILE)), "seconds": time.monotonic() - t0}
            if starts[name]["new"] in (None, starts[name]["old"]):
                sys.exit("kill_during_save: the run does not change the room file; nothing to test")

        counts = {"before the save": 0, "during the save": 0, "after the save": 0}
        outcomes = {"absent": 0, "old": 0, "new": 0, "other": 0}
        refused = leftovers = cleaned = 0
        for i in range(opt.runs):
            kind = "no file" if i % 2 == 0 else "old file"
            start = starts[kind]
            data = os.path.join(work, "run")
            shutil.rmtree(data, ignore_errors=True)
            shutil.copytree(start["folder"], data)
            p = subprocess.Popen(game_cmd(opt.game, data, "--script", run_script), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
            saving_seen = False
            if rng.random() < 1 / 3:
                time.sleep(rng.uniform(0, start["seconds"] * 1.2))
                # Whether the save had begun is read from what the game said before it died.
            else:
                for line in p.stderr:
                    if b"State is Saving," in line:
                        saving_seen = True
                        break
                time.sleep(rng.uniform(0, 0.004))
            p.send_signal(signal.SIGKILL)
            rest = p.stderr.read()
            p.wait()
            saving_seen = saving_seen or b"State is Saving," in rest
            now = digest(os.path.join(data, ROOM_FILE))
            outcome = ("absent" if now is None else "old" if now == start["old"] else
                       "new" if now == start["new"] else "other")
            outcomes[outcome] += 1
            left = [n for n in os.listdir(data) if ".tmp-" in n]
            leftovers += len(left)
            if not saving_seen:
                counts["before the save"] += 1
            elif outcome == "new" and not left:
                counts["after the save"] += 1
            else:
                counts["during the save"] += 1

            check = subprocess.run(game_cmd(opt.game, data, "--frames", "75"), capture_output=True, text=True)
            said = check.stdout + check.stderr
            if check.returncode != 0 or "refused" in said or any(".rejected-" in n for n in os.listdir(data)):
                refused += 1
                print(f"run {i}: the room file was refused after a kill ({outcome}):\n{said}", file=sys.stderr)
            if left and not any(".tmp-" in n for n in os.listdir(data)):
                cleaned += len(left)
            if (i + 1) % 100 == 0:
                print(f"  {i + 1} runs ...", file=sys.stderr)

        print(f"runs: {opt.runs}")
        print("kills: " + ", ".join(f"{v} {k}" for k, v in counts.items()))
        print("room file after the kill: " + ", ".join(f"{v} {k}" for k, v in outcomes.items()))
        print(f"temporary files left by a cut-off save: {leftovers}, removed at the next start: {cleaned}")
        print(f"refused by the game when read back: {refused}")
        bad = outcomes["other"] + refused + (leftovers - cleaned)
        print("kill_during_save: " + ("ok" if bad == 0 else f"{bad} problem(s)"))
        return 0 if bad == 0 else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
