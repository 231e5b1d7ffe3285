#!/usr/bin/env python3
"""The game as it is installed, not as it is built:

    install_test.py run|desktop|package BUILD SOURCE VERSION APP_ID ICON_SIZES
      run       the installed copy plays, moved anywhere, alone
      desktop   its desktop entry, metadata and icons
      package   the Debian package's files and dependencies
(VERSION, APP_ID and ICON_SIZES, "16;22;...", as the top CMakeLists sets them).

Each installs the build into its own temporary prefix (or packs it), outside the source and
build folders, with `cmake --install`, as a user would.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


SETTINGS = {}




def install(build, prefix):
    done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
    check(done.returncode == 0, "cmake --install failed:\n" + done.stdout + done.stderr)


def outside(path, *trees):
    real = os.path.realpath(path)
    return all(os.path.commonpath([real, os.path.realpath(t)]) != os.path.realpath(t) for t in trees)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


# ---------------------------------------------------------------- the installed game runs

def build_objcopy(build):
    """The objcopy of the build's own toolchain: a cross build's binary is not the host's format."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_OBJCOPY:FILEPATH="):
                tool = line.strip().split("=", 1)[1]
                if tool and not tool.endswith("-NOTFOUND"):
                    return tool
    return "objcopy"


def sanitizer_build(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        return any(line.strip() in ("TARSUVO_SANITIZE:BOOL=ON", "TARSUVO_SANITIZE:BOOL=TRUE") for line in f)


def run_test(build, source):
    version = SETTINGS["CMAKE_PROJECT_VERSION"]
    with tempfile.TemporaryDirectory(prefix="tarsuvo-install-") as tmp:
        check(outside(tmp, build, source), "the temporary folder %s lies in the source or build tree" % tmp)
        install(build, os.path.join(tmp, "prefix"))
        # Moved after installing: nothing may point back at the install prefix either.
        moved = os.path.join(tmp, "moved")
        shutil.move(os.path.join(tmp, "prefix"), moved)
        binary = os.path.join(moved, "bin", "tarsuvo")
        elsewhere = os.path.join(tmp, "elsewhere")
        os.makedirs(elsewhere)

        # No folder of the source or build tree is written into the program's data.
        rodata = os.path.join(tmp, "rodata")
        subprocess.run([build_objcopy(build), "-O", "binary", "--only-section=.rodata", binary, rodata], check=True)
        with open(rodata, "rb") as f:
            data = f.read()
        check(len(data) > 0, "the binary has no .rodata to look into")
        # The sanitizers name the source file of every check they compile in (headers by the
        # include folder's full path); nothing else may name a folder of either tree.
        sanitized = sanitizer_build(build)
        for tree in (source, build):
            prefix = os.path.realpath(tree).encode()
            found = data.count(prefix)
            if sanitized:
                found -= len(re.findall(re.escape(prefix) + rb"/[^\0]*\.(?:h|hpp|cpp|cc)\0", data))
            check(found == 0, "the binary holds the path " + tree)

        done = subprocess.run([binary, "--version"], cwd=elsewhere, capture_output=True, text=True)
        check(done.returncode == 0 and done.stdout == "tarsuvo %s\n" % version,
              "--version printed %r (exit %d), not 'tarsuvo %s'" % (done.stdout, done.returncode, version))

        sys.dont_write_bytecode = True  # nothing written into the source tree
        sys.path.insert(0, os.path.join(source, "tools", "bot"))
        from port import GamePort  # noqa: E402

        # Started from another folder, the copy reaches the start screen and a new game.
        old = os.getcwd()
        os.chdir(elsewhere)
        try:
            game = GamePort(binary, os.path.join(tmp, "data"), seed=3, ads="instant")
            try:
                opened = set()
                for _ in range(40):
                    game.step(0.25)
                    opened = set(game.ok({"cmd": "views"})["views"])
                    if "StartView" in opened:
                        break
                check("StartView" in opened, "no start screen after 10 s; open views: %s" % sorted(opened))
                check(game.tap("newGameBtn"), "newGameBtn took no tap")
                game.step(1.0)
                opened = set(game.ok({"cmd": "views"})["views"])
                check("ChoseView" in opened, "new game opened %s, not the selection" % sorted(opened))
                check(game.tap("startBtn"), "startBtn took no tap")
                game.step(2.0)
                opened = set(game.ok({"cmd": "views"})["views"])
                check("GameView" in opened, "the game did not start; open views: %s" % sorted(opened))
                player = game.ok({"cmd": "player"}).get("player") or {}
                check(player.get("monsterType") == "Fuzhu", "the new game's creature is not the first kind: %s" % player)
            finally:
                game.close()
        finally:
            os.chdir(old)

        # Without its data beside it the copy has nothing else to fall back on: it says so and stops.
        shutil.rmtree(os.path.join(moved, "share", "tarsuvo"))
        done = subprocess.run([binary, "--headless", "--automation", "--seed", "1", "--data-dir",
                               os.path.join(tmp, "data2")], cwd=elsewhere, input='{"cmd":"quit"}\n',
                              capture_output=True, text=True)
        check(done.returncode != 0, "the copy without share/tarsuvo ran (exit 0): it read data from elsewhere")
        expected = os.path.join(moved, "share", "tarsuvo")
        check("no game data" in done.stderr and expected in done.stderr,
              "the copy without share/tarsuvo did not name the folder it missed:\n" + done.stderr[-2000:])


# ---------------------------------------------------------------- desktop entry, metadata, icons

def desktop_test(build, source):
    app_id = SETTINGS["TARSUVO_APP_ID"]
    sizes = [int(s) for s in SETTINGS["TARSUVO_ICON_SIZES"].split(";")]
    with tempfile.TemporaryDirectory(prefix="tarsuvo-desktop-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        install(build, prefix)
        entry = os.path.join(prefix, "share", "applications", app_id + ".desktop")
        metainfo = os.path.join(prefix, "share", "metainfo", app_id + ".metainfo.xml")
        for tool in (["desktop-file-validate", entry], ["appstreamcli", "validate", "--no-net", metainfo]):
            done = subprocess.run(tool, capture_output=True, text=True)
            check(done.returncode == 0, "%s refused it:\n%s%s" % (tool[0], done.stdout, done.stderr))

        with open(entry, encoding="utf-8") as f:
            lines = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        check(lines.get("Name") == "Tarsuvo", "desktop Name is %r" % lines.get("Name"))
        check(lines.get("Categories") == "Game;ActionGame;", "desktop Categories are %r" % lines.get("Categories"))
        check(lines.get("Icon") == app_id, "desktop Icon is %r" % lines.get("Icon"))
        # The Exec line starts the installed binary through PATH.
        exec_word = lines.get("Exec", "").split()[0]
        check(exec_word == "tarsuvo" and os.path.isfile(os.path.join(prefix, "bin", exec_word)),
              "desktop Exec %r is not the installed binary" % lines.get("Exec"))

        with open(metainfo, encoding="utf-8") as f:
            xml = f.read()
        version = SETTINGS["CMAKE_PROJECT_VERSION"]
        for needed in ("<id>%s</id>" % app_id, '<release version="%s"' % version,
                       '<launchable type="desktop-id">%s.desktop</launchable>' % app_id, "<metadata_license>",
                       '<content_rating type="oars-1.1">'):
            check(needed in xml, "the metadata lacks " + needed)

        for size in sizes:
            icon = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps", app_id + ".png")
            check(os.path.isfile(icon), "no icon " + icon)
            check(png_size(icon) == (size, size), "%s is %dx%d" % ((icon,) + png_size(icon)))
        window_icon = os.path.join(prefix, "share", "tarsuvo", "App", "tarsuvo_128.png")
        check(os.path.isfile(window_icon), "no window icon in the installed data")


# ---------------------------------------------------------------- the Debian package

def package_test(build, source):
    version = SETTINGS["CMAKE_PROJECT_VERSION"]
    app_id = SETTINGS["TARSUVO_APP_ID"]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    with tempfile.TemporaryDirectory(prefix="tarsuvo-package-") as tmp:
        done = subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", tmp],
                              capture_output=True, text=True)
        check(done.returncode == 0, "cpack failed:\n" + done.stdout + done.stderr)
        deb = os.path.join(tmp, "tarsuvo_%s_%s.deb" % (version, arch))
        check(os.path.isfile(deb), "no %s; cpack wrote %s" % (deb, sorted(os.listdir(tmp))))

        field = lambda name: subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True,
                                            check=True).stdout.strip()
        check(field("Package") == "tarsuvo", "Package is %r" % field("Package"))
        check(field("Version") == version, "Version is %r" % field("Version"))
        check(field("Architecture") == arch, "Architecture is %r" % field("Architecture"))
        depends = [d.strip().split()[0] for d in field("Depends").split(",")]
        # From the libraries the binary links, and the font read from Debian's path.
        for needed in ("libc6", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0", "libbullet3.24",
                       "fonts-wqy-microhei"):
            check(needed in depends, "Depends lacks %s: %s" % (needed, field("Depends")))
        check(not any(d.endswith("-dev") for d in depends), "Depends names a -dev package: " + field("Depends"))

        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
        files = {line.split()[-1] for line in listing.splitlines() if not line.startswith("d")}
        for needed in ("./usr/bin/tarsuvo", "./usr/share/tarsuvo/Scenes/LoadScene.scene.json",
                       "./usr/share/tarsuvo/Data/GameSystemData.json", "./usr/share/tarsuvo/Sound/bgm.wav",
                       "./usr/share/tarsuvo/App/tarsuvo_128.png", "./usr/share/applications/%s.desktop" % app_id,
                       "./usr/share/metainfo/%s.metainfo.xml" % app_id,
                       "./usr/share/icons/hicolor/512x512/apps/%s.png" % app_id):
            check(needed in files, "the package lacks " + needed)
        stray = sorted(f for f in files if not f.startswith(("./usr/bin/", "./usr/share/")))
        check(not stray, "the package holds files outside /usr/bin and /usr/share: %s" % stray[:5])


def main():
    tests = {"run": run_test, "desktop": desktop_test, "package": package_test}
    if len(sys.argv) != 7 or sys.argv[1] not in tests:
        fail("usage: install_test.py run|desktop|package BUILD SOURCE VERSION APP_ID ICON_SIZES")
    SETTINGS.update(CMAKE_PROJECT_VERSION=sys.argv[4], TARSUVO_APP_ID=sys.argv[5], TARSUVO_ICON_SIZES=sys.argv[6])
    tests[sys.argv[1]](os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    print("ok")


if __name__ == "__main__":
    main()
