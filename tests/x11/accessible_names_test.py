#!/usr/bin/env python3
"""Walks the front end's windows as a screen reader sees them, over the
accessibility bus (AT-SPI), and fails on any control that takes the keyboard
focus but has nothing a screen reader could read as its name.

Run on an X server with a session bus, for instance:
    xvfb-run -a -s -noreset dbus-run-session -- accessible_names_test.py \
        --wide VexaFE2 --compact VexaFE --make-demo make_demo_folder --demo vexa-demo

It starts the real programs on a demo emulator folder with settings of their
own, opens each dialog with its key (F8, F2, F3, F1, the controller dialog's
combo page with Alt+C) and reads every window while it is open. In both main
windows it also opens the find field (Ctrl+F), checks that the "Games" menu
offers its commands, and that a favourite's line says so, not only its star.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

# Qt names a (non-editable) combo box after its current item on Linux and
# leaves its label to the "labelled by" relation; the item is the value, not
# a name, so a combo box needs that relation.
VALUE_AS_NAME_ROLES = {pyatspi.ROLE_COMBO_BOX}
# What a screen reader reads as the items of a list or a combo box are the
# items' own texts; walking them all over the bus would only take time.
DO_NOT_DESCEND = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
                  pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
                  pyatspi.ROLE_TEXT, pyatspi.ROLE_SCROLL_BAR}


def wait_for(what, condition, seconds=20.0):
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(0.1)


def exact_title(title):
    """An xdotool (POSIX extended) pattern matching exactly this title."""
    return "^" + "".join("\\" + c if c in ".[]()*+?{}|^$\\" else c for c in title) + "$"


def labels_of(node):
    """The texts of the labels tied to a control ("labelled by")."""
    texts = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target is not None and (target.name or "").strip():
                    texts.append(target.name.strip())
    except Exception:  # a node that went away while it was read
        pass
    return texts


def readable_name(node):
    labels = labels_of(node)
    if labels:
        return " ".join(labels)
    if node.getRole() in VALUE_AS_NAME_ROLES:
        return ""
    return (node.name or "").strip()


def controls(node, path=()):
    """Yields (path, node) for every focusable node under node."""
    try:
        role = node.getRole()
        states = node.getState()
        count = node.childCount
    except Exception:
        return
    here = path + (f"{node.getRoleName()} '{node.name or ''}'",)
    if states.contains(pyatspi.STATE_FOCUSABLE):
        yield here, node
    if role in DO_NOT_DESCEND:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from controls(child, here)


def find_node(node, wanted):
    """The first node under node (breadth first, a few levels) for which wanted(node) holds."""
    level = [node]
    for _ in range(12):
        following = []
        for candidate in level:
            try:
                if wanted(candidate):
                    return candidate
                following.extend(candidate.getChildAtIndex(i) for i in range(candidate.childCount))
            except Exception:
                continue
        level = [n for n in following if n is not None]
    return None


def games_menu_problems(window):
    """What is wrong with the "Games" menu as a screen reader reads it."""
    # Qt shows a menu of the bar as a menu item holding a pop-up menu.
    bar = find_node(window, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
    title = bar and find_node(bar, lambda n: n.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)
                              and (n.name or "") == "Games")
    if not title:
        return ["no menu named 'Games' in the menu bar"]
    menu = find_node(title, lambda n: n.getRole() == pyatspi.ROLE_POPUP_MENU) or title
    names = {(menu.getChildAtIndex(i).name or "").strip() for i in range(menu.childCount)}
    wanted = {"Favourite", "Favourites Only", "Find...", "Recently Played", "Sort"}
    return [f"the Games menu has no item '{name}' (it has {sorted(names)})" for name in sorted(wanted - names)]


def favourite_problems(window, entry):
    """What is wrong with how the favourite line `entry` reads in the game list."""
    games = find_node(window, lambda n: n.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX)
                      and (n.name or "") == "Games")
    if games is None:
        return ["no list named 'Games'"]
    names = [(games.getChildAtIndex(i).name or "") for i in range(games.childCount)]
    if entry + ", favourite" not in names:
        near = [n for n in names if n.startswith(entry)]
        return [f"the favourite '{entry}' reads as {near or 'nothing'}, not as a favourite"]
    marked = [n for n in names if n.endswith(", favourite")]
    if len(marked) != 1:
        return [f"{len(marked)} lines read as favourites: {marked}"]
    return []


def unnamed_controls(window):
    """Counts the focusable controls; returns the count and what is wrong:
    controls without a name, and two controls of one kind with the same name
    (a label tied to the wrong control, or a name copied without its change)."""
    found = []
    checked = 0
    seen = {}
    for path, node in controls(window):
        checked += 1
        name = readable_name(node)
        where = " > ".join(path[1:])
        if not name:
            found.append(where)
            continue
        key = (node.getRole(), name)
        if key in seen:
            found.append(f"{where}: named '{name}' like {seen[key]}")
        else:
            seen[key] = where
    return checked, found


class FrontEnd:
    """One of the programs, started on the demo folder with its own settings."""

    def __init__(self, program, work, settings):
        self.name = os.path.basename(program)
        config = os.path.join(work, "config", "VexaFE")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "VexaFE.ini"), "w", encoding="utf-8") as ini:
            ini.write("[Settings]\n")
            ini.write(f"AppPath={os.path.join(work, 'demo')}/\n")
            ini.write("LastUsedVersion=1.1\n")
            for line in settings:
                ini.write(line + "\n")
        env = dict(os.environ,
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                   QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.app = wait_for(f"{self.name} on the accessibility bus", self._find_app)
        self.main = wait_for(f"{self.name}'s window", lambda: self._windows_named("Vexa Front-End"))[0]

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def windows(self):
        self.app.clearCache()
        shown = []
        for i in range(self.app.childCount):
            window = self.app.getChildAtIndex(i)
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                shown.append(window)
        return shown

    def _windows_named(self, prefix):
        return [w for w in self.windows() if (w.name or "").startswith(prefix)]

    def press(self, title_pattern, keys):
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                                capture_output=True, text=True).stdout.split()
        if not window:
            raise RuntimeError(f"no X window titled {title_pattern}")
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
        time.sleep(0.2)
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)

    def open_dialog(self, key):
        before = {w.name for w in self.windows()}
        self.press(r"^Vexa Front-End 2\.[12]$", key)
        return wait_for(f"the window {key} opens",
                        lambda: next((w for w in self.windows() if w.name not in before), None))

    def close_dialog(self, dialog):
        title = dialog.name
        self.press(exact_title(title), "Escape")
        wait_for(f"'{title}' to close", lambda: all(w.name != title for w in self.windows()))

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wide", required=True)
    parser.add_argument("--compact", required=True)
    parser.add_argument("--make-demo", required=True)
    parser.add_argument("--demo", required=True)
    args = parser.parse_args()

    failures = []
    report = []

    def check(where, window):
        checked, unnamed = unnamed_controls(window)
        report.append(f"{where}: {checked} controls, {len(unnamed)} without a name of their own")
        failures.extend(f"{where}: {path}" for path in unnamed)

    work = tempfile.mkdtemp(prefix="vexa-a11y-")
    front_end = None
    try:
        subprocess.run([args.make_demo, os.path.join(work, "demo"), args.demo], check=True,
                       stdout=subprocess.DEVNULL)

        favourite = ["[Favourites]", "sfex2pj=1"]
        favourite_entry = "11 Street Fighter EX 2 PLUS (JP 990611)"

        def check_games(where, front_end):
            """The Games menu, the favourite's line, and the window with the find field open."""
            problems = games_menu_problems(front_end.main) + favourite_problems(front_end.main, favourite_entry)
            failures.extend(f"{where}: {p}" for p in problems)
            front_end.press(r"^Vexa Front-End 2\.[12]$", "ctrl+f")
            wait_for("the find field", lambda: find_node(
                front_end.main, lambda n: n.getRole() == pyatspi.ROLE_TEXT and (n.name or "") == "Find"
                and n.getState().contains(pyatspi.STATE_SHOWING)))
            check(where + ", find field open", front_end.main)

        front_end = FrontEnd(args.wide, work, ["LastUsedRenderer=0", "LastUsedGame=10"] + favourite)
        check("main window (VexaFE2)", front_end.main)
        check_games("main window (VexaFE2)", front_end)
        for key, where in (("F8", "setup dialog"), ("F2", "video dialog"), ("F1", "about box")):
            dialog = front_end.open_dialog(key)
            check(where, dialog)
            front_end.close_dialog(dialog)
        controller = front_end.open_dialog("F3")
        check("controller dialog", controller)
        front_end.press(exact_title(controller.name), "alt+c")
        time.sleep(0.5)
        check("controller dialog, combos page", controller)
        front_end.close_dialog(controller)
        front_end.stop()

        front_end = FrontEnd(args.wide, work, ["LastUsedRenderer=2"])
        dialog = front_end.open_dialog("F2")
        check("Glide dialog", dialog)
        front_end.close_dialog(dialog)
        front_end.stop()

        front_end = FrontEnd(args.compact, work, favourite)
        check("main window (VexaFE)", front_end.main)
        check_games("main window (VexaFE)", front_end)
        front_end.stop()
        front_end = None
    finally:
        if front_end is not None:
            front_end.stop()
        shutil.rmtree(work, ignore_errors=True)

    print("\n".join(report))
    if failures:
        print(f"{len(failures)} focusable controls have no name a screen reader could read, or share one:")
        print("\n".join("  " + f for f in failures))
        return 1
    print("every focusable control has a name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
