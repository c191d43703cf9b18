#!/usr/bin/env python3
"""Checks that every component includes only the components below it, so the picture of the tree holds.

Each source folder names the folders it may include from; anything else fails the check with the file, the line
and the include. A new component folder must be given its row here before it can build green."""
import os
import re
import sys

# Component folder -> folders whose headers it may include ("*" = any folder of the tree).
ALLOWED = {
    "core/base": set(),
    "core/ogf": set(),
    "core/unit": {"base"},
    "core/network": {"base", "unit"},
    "core/monitoring": {"base", "ogf"},
    "core/telnet": {"base", "unit", "network", "monitoring", "ogf"},
    "core/meters": {"base", "network", "monitoring"},
    "core/persistance": {"base", "ogf", "unit", "network", "monitoring"},
    "core/hardware": {"base", "unit", "network", "monitoring", "telnet", "persistance", "ogf"},
    "core/update": {"base", "unit", "network", "svcore", "svcrypto", "svenvelope", "svecommon", "sveclient",
                    "cryptbridge", "foundation"},
    "core/backup": {"base", "unit"},
    "core/service": {"base", "ogf", "unit", "network", "monitoring", "telnet", "meters", "persistance",
                     "hardware", "update", "backup", "foundation"},
    "libraries/svcore": set(),
    "libraries/svcrypto": {"svcore", "cryptbridge"},
    "libraries/svenvelope": {"svcore", "svcrypto", "cryptbridge"},
    "libraries/svecommon": {"svcore", "svcrypto", "cryptbridge", "svenvelope"},
    "libraries/sveclient": {"svcore", "svcrypto", "cryptbridge", "svenvelope", "svecommon"},
    "platform/foundation": set(),
    "platform/cryptbridge": set(),
    "platform/windowing": {"foundation"},
    "platform/http": {"foundation"},
    "platform/crashreport": {"foundation", "http"},
    "platform/selfupdate": {"foundation", "http"},
    "app/model": {"foundation", "service/public"},
    "app/bridge": {"foundation", "model", "service/public"},
    "app/viewmodels": {"foundation", "model", "bridge", "selfupdate"},
    "app/resources": {"foundation", "windowing"},
    "app/screens": {"foundation", "model", "bridge", "viewmodels", "resources", "windowing", "selfupdate"},
    "app/remote": {"foundation", "model", "bridge", "viewmodels", "resources", "windowing", "screens"},
    "app/shell": {"foundation", "model", "bridge", "viewmodels", "resources", "windowing", "screens", "remote",
                  "selfupdate", "crashreport", "service/public"},
}
# Headers of an allowed folder that a component may still not include: the proxy's side on the real core belongs
# to the application executable alone.
FORBIDDEN = {
    "app/viewmodels": {"bridge/CoreBridgeC.h", "bridge/CoreLibrary.h", "bridge/ICoreBridge.h"},
    "app/screens": {"bridge/CoreBridgeC.h", "bridge/CoreLibrary.h", "bridge/ICoreBridge.h"},
    "app/remote": {"bridge/CoreBridgeC.h", "bridge/CoreLibrary.h", "bridge/ICoreBridge.h"},
}
# The core's public face: the only core headers the user interface may include.
PUBLIC_CORE = {"service/sorvane_core.h", "service/sorvane_messages.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([^"]+)"')
# A path that climbs out of its folder would pass by the table unseen.
CLIMBING = re.compile(r'^\s*#\s*include\s+"[^"]*\.\./')
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else None


def main(top):
    failures = []
    for area in ("core", "libraries", "platform", "app"):
        for root, _dirs, files in os.walk(os.path.join(top, area)):
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.relpath(os.path.join(root, name), top)
                component = folder_of(path)
                if component is None:
                    continue
                own = component.split("/")[1]
                allowed = ALLOWED.get(component)
                if allowed is None:
                    failures.append(f"{path}: component {component} has no row in the layering table")
                    continue
                with open(os.path.join(top, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        if CLIMBING.match(line):
                            failures.append(f"{path}:{number}: include by a path out of the folder: {line.strip()}")
                            continue
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target, header = match.groups()
                        if f"{target}/{header}" in FORBIDDEN.get(component, set()):
                            failures.append(f"{path}:{number}: {component} may not include \"{target}/{header}\"")
                            continue
                        if target == own or target in allowed:
                            continue
                        if "service/public" in allowed and f"{target}/{header}" in PUBLIC_CORE:
                            continue
                        failures.append(f"{path}:{number}: {component} may not include \"{target}/{header}\"")
    for failure in failures:
        print(failure)
    print(f"layering: {len(failures)} include(s) against the direction of the tree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
