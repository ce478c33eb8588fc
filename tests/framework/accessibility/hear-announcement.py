#!/usr/bin/python3
# On a private accessibility bus (at-spi2-core) inside the session bus of dbus-run-session: listens for the
# announcement the probe makes and exits 0 once a change of an accessible name carried the text, 1 otherwise.
# Usage: dbus-run-session -- hear-announcement.py <announce probe> <text> [assertive]
import os
import shutil
import subprocess
import sys
import tempfile
import time

probe, text = sys.argv[1], sys.argv[2]
politeness = sys.argv[3] if len(sys.argv) > 3 else "polite"
# The accessibility bus keeps its socket in the runtime folder: one of this run's own, so that runs side by side
# never meet on one bus.
runtime = tempfile.mkdtemp(prefix="a11y-")
os.chmod(runtime, 0o700)
os.environ["XDG_RUNTIME_DIR"] = runtime
bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
# pyatspi asks the session bus for the accessibility bus: it must be up first.
deadline = time.monotonic() + 20
while subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                      "org.a11y.Bus.GetAddress"], capture_output=True).returncode != 0:
    if time.monotonic() > deadline:
        sys.exit("the accessibility bus did not start")
    time.sleep(0.05)

import pyatspi  # noqa: E402 (the bus must exist before the module connects)
from gi.repository import GLib  # noqa: E402

heard = []
expected_role = "alert" if politeness == "assertive" else "status bar"


def on_event(event):
    name = event.source.name if event.source else ""
    if event.type.startswith("object:property-change:accessible-name") and name == text:
        heard.append((event.type, event.source.getRoleName()))
        GLib.idle_add(loop.quit)


loop = GLib.MainLoop()
pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
app = subprocess.Popen([probe, text, politeness], env=env, stdin=subprocess.PIPE)


def probe_listed():
    # The announcement is asked for once the registry lists the probe's window: an event of an application the
    # registry does not know yet reaches no listener.
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.childCount > 0 and "announce" in (child.name or ""):
            app.stdin.write(b"listening\n")
            app.stdin.flush()
            return False
    return True


GLib.timeout_add(50, probe_listed)
GLib.timeout_add_seconds(60, loop.quit)
loop.run()
app.terminate()
app.wait()
bus.terminate()
bus.wait()
shutil.rmtree(runtime, ignore_errors=True)
if not heard:
    sys.exit("no announcement of %r was heard" % text)
kind, role = heard[0]
print("heard %r as %s from a %s" % (text, kind, role))
sys.exit(0 if role == expected_role else "the announcement came from a %s, not a %s" % (role, expected_role))
