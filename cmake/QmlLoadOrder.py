#!/usr/bin/env python3
"""Prints the module's QML files in the order the application loads their types, one path a line.

First the files the main window needs as it is made: the window and every type its files name, followed through
the files of those types (the type loader compiles each type a file names, also inside its components). Then the
files loaded later from their URLs (a Loader's source, Qt.createComponent, the calls window and the notifications
that C++ loads), with the types they name, in the order found. Then the rest, as given.

Usage: QmlLoadOrder.py <source root> <path relative to the root>...
"""
import os
import re
import sys

# What C++ loads by URL besides the main window (app/App.cpp, app/notification/Notifier.cpp).
LATER_ROOTS = ("CallsWindow.qml", "NotificationReceivedMessage.qml", "NotificationReceivedCall.qml")
MAIN_ROOT = "MainWindow.qml"

TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/|\b[A-Z][A-Za-z0-9_]*\b', re.S)


def scan(root, path):
    """The type names a file uses, and the QML files it names in strings (loaded by URL)."""
    with open(os.path.join(root, path), encoding="utf-8") as file:
        text = file.read()
    names, urls = set(), []
    for token in TOKENS.findall(text):
        if token[0] in "\"'":
            literal = token[1:-1]
            if literal.endswith(".qml"):
                urls.append(literal)
        elif not token.startswith("/"):
            names.add(token)
    return names, urls


def main():
    root, paths = sys.argv[1], sys.argv[2:]
    by_name = {}
    for path in paths:
        by_name.setdefault(os.path.basename(path)[:-4], path)
    scanned = {}

    def info(path):
        if path not in scanned:
            scanned[path] = scan(root, path)
        return scanned[path]

    def resolve(url, base):
        # A URL relative to its file, or a file name loaded by C++ (the notifications) or the module's root.
        candidate = os.path.normpath(os.path.join(os.path.dirname(base), url)) if base else None
        if candidate in by_name.values():
            return candidate
        return by_name.get(os.path.basename(url)[:-4])

    order, seen, later = [], set(), []

    def follow(start):
        queue = [start]
        while queue:
            path = queue.pop(0)
            if path is None or path in seen:
                continue
            seen.add(path)
            order.append(path)
            names, urls = info(path)
            queue.extend(by_name[name] for name in sorted(names) if name in by_name)
            later.extend(resolve(url, path) for url in urls)

    follow(by_name.get(MAIN_ROOT[:-4]))
    later.extend(by_name.get(name[:-4]) for name in LATER_ROOTS)
    while later:
        follow(later.pop(0))
    order.extend(path for path in paths if path not in seen)
    print("\n".join(order))


if __name__ == "__main__":
    main()
