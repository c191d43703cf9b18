"""Drives the application as a person would, through its accessibility tree: a first start with empty settings
shows the unit list; "Connect to..." (Ctrl+Alt+N) gives the address dialog; typing the fake unit's address and
pressing "Connect" connects; the status strip says so; a second start with "sorvane://Help" opens Help in the
running application; "Disconnect" (Ctrl+W) ends the connection; a SIGTERM ends
the application cleanly, with "Terminate" said and the settings file whole. Prints "N passed, N failed"."""

import json
import os
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gdk", "4.0")
from gi.repository import Atspi  # noqa: E402

UNIT = os.environ["SORVANE_UNIT"]
WORK = os.environ["SORVANE_WORK"]
passed = 0
failed = 0


def check(condition, what):
    global passed, failed
    if condition:
        passed += 1
        print(f"ok: {what}")
    else:
        failed += 1
        print(f"FAILED: {what}")
    return condition


def wait_for(find, timeout=30.0):
    """Polls the tree until find() gives something (the tree changes as the application draws)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # a node that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.05)
    return None


def nodes(root, depth=0):
    if root is None or depth > 30:
        return
    yield root
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        if child is not None:
            yield from nodes(child, depth + 1)


def find(root, role, name=None, starts=None):
    for node in nodes(root):
        try:
            if node.get_role_name() != role:
                continue
            label = node.get_name() or ""
            if name is not None and label != name:
                continue
            if starts is not None and not label.startswith(starts):
                continue
            return node
        except Exception:
            continue
    return None


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(i)
        try:
            if child is not None and child.get_process_id() == pid and child.get_child_count() > 0:
                return child
        except Exception:
            continue
    return None


def click(node):
    return node is not None and node.do_action(0)


def press(keyval, modifiers=0):
    if modifiers:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.LOCKMODIFIERS)
    Atspi.generate_keyboard_event(keyval, None, Atspi.KeySynthType.PRESSRELEASE | Atspi.KeySynthType.SYM)
    if modifiers:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def type_text(text):
    Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)


def status_text(app):
    strip = find(app, "panel", "Status")
    if strip is None:
        return ""
    for node in nodes(strip):
        if node.get_role_name() == "label" and "Text" in node.get_interfaces():
            return node.get_text(0, node.get_character_count())
    return ""


def main():
    env = dict(os.environ)
    # Leaks are checked in-process; here the GL driver and the accessibility bridge keep caches to the end.
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    app_process = subprocess.Popen([os.environ["SORVANE_APP"]], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
    Atspi.init()
    try:
        app = wait_for(lambda: application(app_process.pid), 30.0)
        if not check(app is not None, "the application appears in the accessibility tree"):
            return
        check(wait_for(lambda: find(app, "frame", "Sorvane Remote")) is not None, "the main window is on screen")
        unit_list = wait_for(lambda: find(app, "label", starts="Sorvane units on"))
        check(unit_list is not None, "with empty settings the unit list opens")

        # "Connect to..." by its keys: the address dialog takes the unit list's place.
        Atspi.generate_keyboard_event(0, None, Atspi.KeySynthType.RELEASE)
        press(ord("n"), (1 << Atspi.ModifierType.CONTROL) | (1 << Atspi.ModifierType.ALT))
        address = wait_for(lambda: find(app, "text", "IP Address:"))
        if not check(address is not None, "Ctrl+Alt+N opens the address dialog"):
            return
        check(wait_for(lambda: find(app, "label", starts="Sorvane units on") is None), "the unit list gives way")
        connect = find(app, "push button", "Connect")
        check(connect is not None and not connect.get_state_set().contains(Atspi.StateType.SENSITIVE),
              "Connect waits for a valid address")

        # The dialog opens with the focus in the field, as a person finds it: type the address.
        typed = False
        if "EditableText" in address.get_interfaces():
            try:
                typed = address.set_text_contents(UNIT)
            except Exception:
                typed = False
        if not typed:
            type_text(UNIT)
        check(wait_for(lambda: find(app, "push button", "Connect").get_state_set().contains(Atspi.StateType.SENSITIVE)),
              "a valid address enables Connect")
        click(find(app, "push button", "Connect"))

        # Generous: on a loaded machine the sanitized application and the fake unit are slow to meet.
        connected = wait_for(lambda: status_text(app).startswith("Connected to"), 60.0)
        check(connected, f"the status strip says the unit is connected ({status_text(app)!r})")
        check(wait_for(lambda: find(app, "image", "Network link connected")) is not None,
              "the network indicator shows the link")

        check(find(app, "menu item", "Devices") is not None, "the menus are in the main window's title bar")

        # A window URL opened from outside reaches the running application, which opens that window only.
        for url in ("sorvane://Bogus", "sorvane://Help"):
            second = subprocess.run([os.environ["SORVANE_APP"], url], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, timeout=30)
            check(second.returncode == 0, f"a second start hands {url} over and ends")
        check(wait_for(lambda: find(app, "frame", "Help")) is not None, "sorvane://Help opens the Help window")
        check(find(app, "frame", "Bogus") is None and find(app, "frame", "Meters") is None,
              "a URL that names no window opens nothing")
        # "Disconnect" by its keys.
        press(ord("w"), 1 << Atspi.ModifierType.CONTROL)
        check(wait_for(lambda: status_text(app).startswith("Disconnected from"), 60.0),
              f"the status strip says the unit is disconnected ({status_text(app)!r})")
        check(wait_for(lambda: find(app, "image", "Network link not connected")) is not None,
              "the network indicator shows no link")
    finally:
        if app_process.poll() is None:
            app_process.send_signal(signal.SIGTERM)
        try:
            output = app_process.communicate(timeout=20)[0].decode(errors="replace")
        except subprocess.TimeoutExpired:
            app_process.kill()
            output = app_process.communicate()[0].decode(errors="replace")
        check(app_process.returncode == 0, f"SIGTERM ends the application cleanly (exit {app_process.returncode})")
        check("Terminate" in output.splitlines(), "it says Terminate and shuts the core down")
        settings_file = os.path.join(WORK, "config", "sorvane", "settings.json")
        try:
            with open(settings_file, encoding="utf-8") as f:
                settings = json.load(f)
            last = json.loads(settings.get("lastMachine", "{}"))
            check(last.get("ip") == UNIT, "the settings file is whole and remembers the unit")
        except (OSError, ValueError) as error:
            check(False, f"the settings file is whole ({error})")
        if failed:
            print("--- the application's output")
            print(output[-3000:])


main()
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
