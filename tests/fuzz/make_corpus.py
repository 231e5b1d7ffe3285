#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/<target>/) from the game's own
files: the committed assets, the sounds and pictures a normal build generates (build/assets),
and saved records in the shape the game writes them. Rerun after the assets change:
    scripts/build && tests/fuzz/make_corpus.py
Inputs named regress-* are kept: they are the inputs that once crashed a target."""

import json
import os
import pathlib
import shutil
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
GENERATED = ROOT / "build" / "assets"
CORPUS = ROOT / "tests" / "fuzz" / "corpus"


def target_dir(name):
    d = CORPUS / name
    d.mkdir(parents=True, exist_ok=True)
    for f in d.iterdir():
        if not f.name.startswith("regress-"):
            f.unlink()
    return d


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


# ---- saved records, as the game's writer orders their members

def player(**changes):
    p = {"Level": 1, "HP": 1, "Speed": 1.0, "Bld": 1, "BodyScale": 1.0, "Range": 1.0, "FootNums": 1,
         "UpExValue": 10, "exValue": 0, "modelType": 0, "extraAtkValue": 1, "extraHp": 0, "extraDefense": 0,
         "hpRecovery": 0, "extraEx": 1.0, "moistrue": 100, "hungry": 100, "maxHP": 0,
         "monsterUnclock": [True] + [False] * 11}
    p.update(changes)
    return p


def record(p, **changes):
    g = {"playerData": p, "isPlaySound": True, "isPlayMusic": True, "isShake": True, "coins": 0,
         "bossCount": 0, "isFirst": True}
    g.update(changes)
    return g


RECORDS = {
    "fresh": record(player()),
    "started": record(player(HP=120, maxHP=120), isFirst=False, coins=35),
    "midgame": record(player(Level=17, HP=310, maxHP=420, Speed=1.3, BodyScale=1.6, Range=1.4, modelType=3,
                             extraAtkValue=16, extraHp=60, extraDefense=10, hpRecovery=2, extraEx=1.2,
                             exValue=140, UpExValue=260, moistrue=64, hungry=38,
                             monsterUnclock=[True, True, True, True] + [False] * 8),
                      isFirst=False, coins=4321, bossCount=2, isShake=False),
    "lastkind": record(player(Level=85, modelType=11, HP=5200, maxHP=5200, monsterUnclock=[True] * 12),
                       isFirst=False, coins=99999, bossCount=6, isPlayMusic=False),
    "repairs": record(player(Level=0, modelType=14, HP=-5, moistrue=140, hungry=-1,
                             monsterUnclock=[False, True]), coins=-20),
    "wrongtypes": {"playerData": {"Level": "3", "Speed": True, "monsterUnclock": [1, 0]}, "coins": 1.5,
                   "isFirst": "no"},
    "partial": {"coins": 500},
}


def write_saved_records():
    d = target_dir("saved_record")
    for name, value in RECORDS.items():
        (d / f"{name}.json").write_text(compact(value), encoding="utf-8")
    (d / "truncated.json").write_text(compact(RECORDS["midgame"])[:150], encoding="utf-8")
    (d / "notanobject.json").write_text("[1,2,3]", encoding="utf-8")


# ---- preference files, framed as the store frames them

def frame(body):
    data = body.encode("utf-8")
    return b"TARSUVO-PREFS 1 %d %08x\n" % (len(data), zlib.crc32(data)) + data


def prefs(values):
    return frame(json.dumps(values, ensure_ascii=False, separators=(",", ":"), sort_keys=True))


def write_prefs_files():
    d = target_dir("prefs_file")
    marker = {"TarsuvoGameVer1.0": "TarsuvoGameVer1.0"}
    files = {
        "empty-store": prefs({}),
        "first-start": prefs({**marker, "Json_GameData": compact(RECORDS["fresh"])}),
        "midgame": prefs({**marker, "Json_GameData": compact(RECORDS["midgame"])}),
        "kept-aside": prefs({**marker, "Json_GameData": compact(RECORDS["started"]),
                             "Json_GameData_Corrupt_1": compact(RECORDS["repairs"])[:90]}),
        "unicode": prefs({"名字": "吞噬进化", "escape": "tab\tquote\"slash\\"}),
    }
    torn = prefs({**marker, "Json_GameData": compact(RECORDS["midgame"])})
    files["torn"] = torn[: len(torn) // 2]
    flipped = bytearray(files["midgame"])
    flipped[len(flipped) // 2] ^= 0x10
    files["bitflip"] = bytes(flipped)
    files["not-strings"] = frame('{"a":1,"b":[true]}')
    files["header-only"] = b"TARSUVO-PREFS 1 0 00000000\n"
    for name, data in files.items():
        (d / f"{name}.dat").write_bytes(data)


# ---- the configuration tables

def write_config_tables():
    d = target_dir("config_tables")
    text = (ASSETS / "Data" / "GameSystemData.json").read_text(encoding="utf-8")
    (d / "GameSystemData.json").write_text(text, encoding="utf-8")
    tables = json.loads(text)
    for name in tables:
        one = {key: (value[:1] if key == name else value) for key, value in tables.items()}
        (d / f"one-row-{name}.json").write_text(compact(one), encoding="utf-8")
        (d / f"without-{name}.json").write_text(compact({k: v for k, v in tables.items() if k != name}),
                                                encoding="utf-8")


# ---- prefabs and scenes

def write_object_trees():
    d = target_dir("object_tree")
    for path in sorted(ASSETS.rglob("*.prefab.json")):
        if path.stat().st_size <= 40000 or path.name == "NPC_Normal.prefab.json":
            name = str(path.relative_to(ASSETS)).replace("/", "_")
            shutil.copyfile(path, d / name)
    shutil.copyfile(ASSETS / "Scenes" / "LoadScene.scene.json", d / "Scenes_LoadScene.scene.json")
    # A small scene in the game scene's shape: its first roots, without the terrain's bulk.
    game = json.loads((ASSETS / "Scenes" / "GameScene.scene.json").read_text(encoding="utf-8"))
    small = [o for o in game.get("objects", []) if len(compact(o)) <= 8192][:12]
    (d / "Scenes_GameScene-small.scene.json").write_text(
        json.dumps({"name": "GameScene", "objects": small}, ensure_ascii=False, indent=1), encoding="utf-8")


# ---- sounds: the generated ones cut to a few thousand sample bytes, and the other formats

def wav(channels, rate, bits, samples, extra_chunk=b""):
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    data = bytes(samples)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra_chunk
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def cut_wav(data, keep):
    # Keeps the chunks before "data" as they are and the first `keep` bytes of the samples.
    at = 12
    out = bytearray(data[:12])
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if cid == b"data":
            samples = data[at + 8:at + 8 + min(size, keep)]
            out += b"data" + struct.pack("<I", len(samples)) + samples
            break
        out += data[at:at + 8 + size + (size & 1)]
        at += 8 + size + (size & 1)
    struct.pack_into("<I", out, 4, len(out) - 8)
    return bytes(out)


def write_sounds():
    d = target_dir("wav")
    sounds = sorted((GENERATED / "Sound").glob("*.wav")) if (GENERATED / "Sound").is_dir() else []
    if not sounds:
        sys.exit("make_corpus: no generated sounds in build/assets/Sound; run scripts/build first")
    for path in sounds[:6]:
        (d / path.name).write_bytes(cut_wav(path.read_bytes(), 2048))
    wave = [128 + (i * 7) % 64 for i in range(300)]
    (d / "mono8.wav").write_bytes(wav(1, 22050, 8, wave))
    (d / "stereo16-odd.wav").write_bytes(wav(2, 44100, 16, wave[:201] + [0, 0, 0]))
    (d / "with-list-chunk.wav").write_bytes(wav(1, 8000, 16, wave[:64], b"LIST" + struct.pack("<I", 5) + b"INFOx\0"))


# ---- pictures: the small generated ones, and one of each PNG colour type

def png(width, height, colour_type, bit_depth, rows, palette=None):
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    raw = b"".join(b"\0" + row for row in rows)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def write_pictures():
    d = target_dir("sprite")
    pictures = sorted(GENERATED.rglob("*.png")) if GENERATED.is_dir() else []
    small = [p for p in pictures if p.stat().st_size <= 16384]
    if not small:
        sys.exit("make_corpus: no generated pictures in build/assets; run scripts/build first")
    for path in small:
        shutil.copyfile(path, d / str(path.relative_to(GENERATED)).replace("/", "_"))
    (d / "grey8.png").write_bytes(png(4, 3, 0, 8, [bytes([i * 20 + j for j in range(4)]) for i in range(3)]))
    (d / "rgb8.png").write_bytes(png(3, 2, 2, 8, [bytes(range(i, i + 9)) for i in range(2)]))
    (d / "palette.png").write_bytes(png(4, 2, 3, 8, [bytes([0, 1, 2, 1])] * 2, bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])))
    (d / "grey-alpha.png").write_bytes(png(2, 2, 4, 8, [bytes([10, 255, 20, 128])] * 2))
    (d / "rgba16.png").write_bytes(png(1, 1, 6, 16, [bytes(8)]))


# ---- QA port lines, as the README and the tests send them

LINES = [
    ['{"cmd":"state"}', '{"cmd":"step","seconds":0.1}', '{"cmd":"find","name":"Canvas"}'],
    ['{"cmd":"log","since":0}', '{"cmd":"views"}'],
    ['{"cmd":"show","view":"StartView"}', '{"cmd":"tap","name":"startBtn"}', '{"cmd":"step","seconds":0.05}'],
    ['{"cmd":"show","view":"SettingView"}', '{"cmd":"toggle","name":"musicToggle","value":false}',
     '{"cmd":"hide","view":"SettingView"}'],
    ['{"cmd":"show","view":"ResultView","win":true}', '{"cmd":"text","name":"coinText"}'],
    ['{"cmd":"begin","kind":0}', '{"cmd":"player"}', '{"cmd":"enemies"}', '{"cmd":"areas"}'],
    ['{"cmd":"begin","kind":"Fuzhu"}', '{"cmd":"hurt","amount":5}', '{"cmd":"grab"}', '{"cmd":"save"}'],
    ['{"cmd":"spawn","kind":1,"x":2,"z":3}', '{"cmd":"teleport","x":1.5,"z":-2}'],
    ['{"cmd":"joystick","x":0.5,"y":-1}', '{"cmd":"key","key":"A","action":"down"}',
     '{"cmd":"step","seconds":0.02}', '{"cmd":"key","key":"A","action":"up"}'],
    ['{"cmd":"drag","dx":40,"dy":-10,"frames":5}', '{"cmd":"ad"}', '{"cmd":"tap","name":"adCloseBtn"}'],
    ['{"cmd":"screenshot","path":"/nonexistent/x.png"}', '', '{"cmd":"nosuch"}', 'not json', '{"cmd":3}'],
]


def write_automation_lines():
    d = target_dir("automation_line")
    for i, lines in enumerate(LINES):
        (d / f"session-{i:02d}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    write_saved_records()
    write_prefs_files()
    write_config_tables()
    write_object_trees()
    write_sounds()
    write_pictures()
    write_automation_lines()
    total = sum(f.stat().st_size for f in CORPUS.rglob("*") if f.is_file())
    print(f"make_corpus: {sum(1 for f in CORPUS.rglob('*') if f.is_file())} files, {total // 1024} KiB")


if __name__ == "__main__":
    main()
