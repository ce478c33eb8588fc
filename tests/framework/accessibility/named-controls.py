#!/usr/bin/python3
# On a private accessibility bus (at-spi2-core) inside the session bus of dbus-run-session: runs a scenario of the
# visual checks, held in the state it reached, walks the accessibility tree of its window and fails listing every
# shown focusable control (a label is none) without a name, and every accessible whose texts carry the secret the
# scenario typed.
# Usage: dbus-run-session -- named-controls.py <visualcheck> <scenario> <window title> [typed secret]
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

visualcheck, scenario, title = sys.argv[1], sys.argv[2], sys.argv[3]
secret = sys.argv[4] if len(sys.argv) > 4 else None
runtime = tempfile.mkdtemp(prefix="a11y-")
os.chmod(runtime, 0o700)
os.environ["XDG_RUNTIME_DIR"] = runtime
bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
app = None


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SystemExit(what)
        time.sleep(0.05)


def bus_up():
    return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                           "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0


def held():
    # The scenario says "held" on its standard output once its state is reached.
    deadline = time.monotonic() + 150
    line = b""
    while app.poll() is None and time.monotonic() < deadline:
        if select.select([app.stdout], [], [], 1)[0]:
            line += os.read(app.stdout.fileno(), 4096)
            if b"held\n" in line:
                return True
    raise SystemExit("the scenario %s did not reach its state" % scenario)


def application_window(pyatspi):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is None or child.get_process_id() != app.pid:
            continue
        for window in child:
            if window is not None and title in (window.name or "") and window.childCount > 0:
                return window
    return None


def texts(node):
    found = [node.name or "", node.description or ""]
    try:
        text = node.queryText()
        found.append(text.getText(0, -1))
    except NotImplementedError:
        pass
    return found


def walk(pyatspi, node, path, named, unnamed, leaks):
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    place = "%s/%s" % (path, node.getRoleName())
    # Qt lists every item as focusable, texts too: a label is no control.
    control = states.contains(pyatspi.STATE_FOCUSABLE) and node.getRole() != pyatspi.ROLE_LABEL
    if control:
        named.append("%s %r" % (place, node.name or ""))
    # A name beginning or ending in a blank lacks the part a text was to fill in.
    name = node.name or ""
    if control and (not name.strip() or name != name.strip()):
        unnamed.append("%s %r (description %r)" % (place, node.name or "", node.description or ""))
    if secret and any(secret in text for text in texts(node)):
        leaks.append("%s %r" % (place, node.name or ""))
    for child in node:
        if child is not None:
            walk(pyatspi, child, place, named, unnamed, leaks)


try:
    wait_for("the accessibility bus did not start", bus_up, 20)
    import pyatspi  # noqa: E402 (the bus must exist before the module connects)

    screenshot = os.path.join(runtime, "picture.png")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", TOLVAR_VISUALCHECK_HOLD="1")
    app = subprocess.Popen([visualcheck, "--scenario", scenario, "--screenshot", screenshot], env=env,
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    held()
    window = wait_for("no window %r was listed" % title, lambda: application_window(pyatspi), 30)
    named, unnamed, leaks = [], [], []
    walk(pyatspi, window, "", named, unnamed, leaks)
finally:
    if app is not None:
        if app.poll() is None:
            app.stdin.write(b"done\n")
            app.stdin.close()
            try:
                app.wait(60)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()
    bus.terminate()
    bus.wait()
    shutil.rmtree(runtime, ignore_errors=True)

for line in named:
    print("focusable: " + line)
for line in unnamed:
    print("no name: " + line)
for line in leaks:
    print("the typed secret reaches: " + line)
if not named:
    sys.exit("no focusable control was listed in %r" % title)
if unnamed or leaks:
    sys.exit("%d focusable controls without a name, %d carrying the secret" % (len(unnamed), len(leaks)))
print("every focusable control of %r has a name" % title)
