#!/usr/bin/env python3
"""The Android project (android/) against the code and the build it packages:

    android_test.py manifest|identity|assets SOURCE BUILD VERSION APP_ID
      manifest  the manifest is well-formed; it names our activity as the launcher, keeps to
                landscape, asks for the GL ES version the shaders are written in, and declares
                exactly the permissions the code needs
      identity  the patterns app/build.gradle reads the version and the id with find, in the top
                CMakeLists.txt, exactly the VERSION and APP_ID this build was configured with
      assets    the folders Gradle packs (the build's asset list) hold exactly the files the desktop
                install ships as its data, no path twice, under the names the engine, Gradle and
                the activity agree on
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ANDROID_NS = "{http://schemas.android.com/apk/res/android}"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def attr(element, name):
    return element.get(ANDROID_NS + name)


def sources(source, *patterns):
    """The text of every file under SOURCE matching the glob patterns."""
    for pattern in patterns:
        for path in sorted(glob.glob(os.path.join(source, pattern), recursive=True)):
            yield path, read(path)


def gradle(source):
    return read(os.path.join(source, "android", "app", "build.gradle"))


# ---------------------------------------------------------------- manifest

# Each permission the app may declare, and the code that needs it: declared exactly when used.
CODE = ("app/**/*.cpp", "engine/**/*.cpp", "game/**/*.cpp")
PERMISSION_USES = {
    # SDL's haptic device on a phone is its vibrator; a controller's rumble goes through Android's too.
    "android.permission.VIBRATE": r"\bSDL_(Haptic(Rumble|Effect)\w*|GameControllerRumble\w*|JoystickRumble\w*)\s*\(",
    "android.permission.INTERNET": r"\b(socket|getaddrinfo|curl_easy_init|SDLNet_\w+)\s*\(",
}


def gles_version_of_shaders(source):
    """(major, minor) of the highest '#version N es' the renderer writes."""
    versions = set()
    for _, text in sources(source, "engine/render/**/*.cpp", "engine/render/**/*.h"):
        versions.update(int(v) for v in re.findall(r"#version (\d+) es", text))
    check(versions, "no '#version N es' in engine/render: where does the ES shader version come from now?")
    top = max(versions)
    return top // 100, (top % 100) // 10


def test_manifest(source):
    path = os.path.join(source, "android", "app", "src", "main", "AndroidManifest.xml")
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(f"{path} is not well-formed XML: {e}")
    check(root.tag == "manifest", f"{path}: the root is <{root.tag}>, not <manifest>")
    application = root.find("application")
    check(application is not None, "the manifest has no <application>")

    # The launcher activity is our class, which exists under the namespace app/build.gradle gives.
    namespace = re.search(r"^\s*namespace\s+'([\w.]+)'", gradle(source), re.M)
    check(namespace, "app/build.gradle sets no namespace")
    launchers = [a for a in application.findall("activity")
                 if any(f.find(f"action[@{ANDROID_NS}name='android.intent.action.MAIN']") is not None and
                        f.find(f"category[@{ANDROID_NS}name='android.intent.category.LAUNCHER']") is not None
                        for f in a.findall("intent-filter"))]
    check(len(launchers) == 1, f"{len(launchers)} launcher activities, not one")
    activity = launchers[0]
    name = attr(activity, "name")
    qualified = namespace.group(1) + name if name.startswith(".") else name
    java = os.path.join(source, "android", "app", "src", "main", "java", *qualified.split(".")) + ".java"
    check(os.path.isfile(java), f"the launcher activity {qualified} has no source at {java}")
    check(re.search(r"class\s+" + qualified.rsplit(".", 1)[1] + r"\s+extends\s+SDLActivity\b", read(java)),
          f"{qualified} does not extend SDL's SDLActivity")
    check(attr(activity, "exported") == "true", "the launcher activity is not exported (Android 12 refuses it)")

    # Landscape only: the activity's own orientation and SDL's hint, which SDL would otherwise
    # widen to every orientation for a resizable window.
    check(attr(activity, "screenOrientation") in ("sensorLandscape", "userLandscape", "landscape"),
          f"screenOrientation is {attr(activity, 'screenOrientation')}, not landscape")
    hints = {attr(m, "name"): attr(m, "value") for m in application.findall("meta-data")}
    orientations = hints.get("SDL_ENV.SDL_IOS_ORIENTATIONS", "")
    check("LandscapeLeft" in orientations and "LandscapeRight" in orientations and "Portrait" not in orientations,
          f"SDL's orientation hint is '{orientations}': SDL would turn a resizable window to portrait")

    # The GL ES version the device must have is the one the shaders are written for, no more.
    major, minor = gles_version_of_shaders(source)
    features = [f for f in root.findall("uses-feature") if attr(f, "glEsVersion") is not None]
    check(len(features) == 1, f"{len(features)} glEsVersion features, not one")
    declared = int(attr(features[0], "glEsVersion"), 16)
    check(declared == (major << 16 | minor),
          f"the manifest asks for GL ES {declared >> 16}.{declared & 0xffff}, the shaders are ES {major}.{minor}")
    check(attr(features[0], "required") == "true", "GL ES is not required: phones without it would install a dead game")

    # Permissions: exactly those the code uses.
    declared_permissions = {attr(p, "name") for p in root.findall("uses-permission")}
    unknown = declared_permissions - PERMISSION_USES.keys()
    check(not unknown, f"permissions with no known use in the code: {sorted(unknown)}")
    for permission, use in PERMISSION_USES.items():
        users = [p for p, text in sources(source, *CODE) if re.search(use, text)]
        if permission in declared_permissions:
            check(users, f"{permission} is declared, but no code calls what needs it ({use})")
        else:
            check(not users, f"{users[0] if users else ''} needs {permission}, which the manifest lacks")


# ---------------------------------------------------------------- identity

def gradle_pattern(text, name):
    found = re.search(r"^def " + name + r" = ~/(.*)/\s*$", text, re.M)
    check(found, f"app/build.gradle has no 'def {name} = ~/.../' line")
    return found.group(1)


def test_identity(source, version, app_id):
    text = gradle(source)
    top = read(os.path.join(source, "CMakeLists.txt"))
    version_matches = re.findall(gradle_pattern(text, "kVersionPattern"), top)
    check(len(version_matches) == 1, f"app/build.gradle's version pattern matches {len(version_matches)} times "
                                     "in CMakeLists.txt, not once")
    found = ".".join(version_matches[0])
    check(found == version, f"Gradle would read version {found}; the build's PROJECT_VERSION is {version}")
    check(all(int(part) < 100 for part in version_matches[0][1:]),
          f"version {found}: minor and patch must stay below 100 for the versionCode")
    id_matches = re.findall(gradle_pattern(text, "kAppIdPattern"), top)
    check(id_matches == [app_id], f"Gradle would read the application id {id_matches}; the build's is {app_id}")


# ---------------------------------------------------------------- assets

def files_under(folder):
    out = set()
    for root, _, names in os.walk(folder):
        for name in names:
            out.add(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return out


def test_assets(source, build):
    # The list's name as the engine spells it is the file Gradle reads.
    header = read(os.path.join(source, "engine", "app", "AssetFolders.h"))
    list_name = re.search(r'kBuildListName\s*=\s*"([^"]+)"', header)
    check(list_name, "engine/app/AssetFolders.h no longer names kBuildListName")
    text = gradle(source)
    check(f"'{list_name.group(1)}'" in text, f"app/build.gradle does not read the build's {list_name.group(1)}")

    # The index Gradle writes is the one the activity reads, and no asset has its name.
    unpacker = read(os.path.join(source, "android", "app", "src", "main", "java", "org", "tarsuvo",
                                 "AssetUnpacker.java"))
    java_index = re.search(r'static final String INDEX = "([^"]+)";', unpacker)
    check(java_index, "AssetUnpacker.java names no INDEX")
    check(f"new File(out, '{java_index.group(1)}')" in text,
          f"app/build.gradle does not write the index {java_index.group(1)} the activity reads")

    with open(os.path.join(build, list_name.group(1)), encoding="utf-8") as f:
        folders = [line.strip() for line in f if line.strip()]
    check(folders, "the build's asset list names no folder")
    packed = {}
    for folder in folders:
        for path in files_under(folder):
            check(path not in packed, f"{path} is in both {packed.get(path)} and {folder}: Gradle refuses it")
            packed[path] = folder
    check(java_index.group(1) not in packed, f"an asset is named {java_index.group(1)}, the index's name")

    with tempfile.TemporaryDirectory(prefix="tarsuvo-android-") as prefix:
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
        check(done.returncode == 0, "cmake --install failed:\n" + done.stdout + done.stderr)
        installed = files_under(os.path.join(prefix, "share", "tarsuvo"))
    missing = sorted(installed - packed.keys())
    extra = sorted(set(packed) - installed)
    check(not missing, f"the desktop install ships {len(missing)} files the APK would lack: {missing[:5]}")
    check(not extra, f"the APK would pack {len(extra)} files the desktop install does not ship: {extra[:5]}")


def main():
    if len(sys.argv) != 6:
        fail("usage: android_test.py manifest|identity|assets SOURCE BUILD VERSION APP_ID")
    kind, source, build, version, app_id = sys.argv[1:]
    if kind == "manifest":
        test_manifest(source)
    elif kind == "identity":
        test_identity(source, version, app_id)
    elif kind == "assets":
        test_assets(source, build)
    else:
        fail(f"unknown check '{kind}'")
    print(f"ok: android {kind}")


if __name__ == "__main__":
    main()
