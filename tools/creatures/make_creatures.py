#!/usr/bin/env python3
# Builds the twelve creature templates of the evolution line from our own primitives:
#
#   python3 tools/creatures/make_creatures.py
#
# Writes, under assets/:
#   Prefabs/Monster/<name>.prefab.json        the template (Monster, agent, collider, model)
#   Animators/Monster/<name>.controller.json  its seven states and their clips
#   Meshes/Monster/<name>/<part>.mesh.json    the bending parts (body, legs, tails), lofted here
# and the gallery scenes under tests/fixtures/gallery/Scenes/. Run it again after any change
# and commit what it writes; the output is deterministic.
#
# Every model is drawn at height 1 and the "anim" node is scaled to the kind's height, so the
# shapes, joints and clips below are all in units of the creature's own height. The root
# stands at the feet and the creature faces +Z; the root is turned to show the face to a
# preview camera that looks along +Z.

import json
import math
import os
import sys
import shutil

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import assetgen  # noqa: E402  (shared helpers of the generators)

ROOT = assetgen.ROOT
ASSETS = assetgen.ASSETS
GALLERY = os.path.join(ROOT, "tests", "fixtures", "gallery")

# Heights of the kinds (metres, feet to crown), as docs/balance.md fixes them.
HEIGHTS = [0.5, 0.65, 0.8, 1.0, 1.3, 1.7, 2.1, 2.7, 3.4, 4.3, 5.5, 7.0]
NAMES = ["Fuzhu", "DaXie", "PingFeng", "DiMianEr", "PaoXiao", "XiMuWang", "DongHuangTaiYi",
         "NianShow", "KungPeng", "Zheng", "B_DanKnag", "YingZhao"]
# Ground speeds the clips are paced for (m/s): the table's walk and run plus the player's +1 on average.
WALK_SPEEDS = [1.5, 1.9, 2.3, 2.7, 3.1, 3.5, 3.9, 4.3, 4.7, 5.1, 5.5, 5.9]
RUN_SPEEDS = [3.0, 3.6, 4.2, 4.8, 5.4, 6.0, 6.6, 7.2, 7.8, 8.4, 9.0, 9.6]
# The template's turn: face and left flank towards a camera looking along +Z.
PREVIEW_YAW = 210


def r3(v):
    return [round(float(x), 4) for x in v]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    length = math.sqrt(dot(a, a))
    return [a[0] / length, a[1] / length, a[2] / length] if length > 1e-9 else [0.0, 0.0, 1.0]


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(len(a))]


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return [int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha]


# ---------------------------------------------------------------------------------------------
# Meshes lofted along a centre line: elliptical rings, capped at both ends.

def loft(rings, segments=10, colour=None):
    """rings: [(centre, rx, ry)] in order; colour(i, u, angle, point) -> rgba per vertex.
    The section's x half-axis lies across the line (towards +X when it can), y across it upwards."""
    vertices, colours, triangles = [], [], []
    count = len(rings)
    frames = []
    for i, (c, rx, ry) in enumerate(rings):
        prev_c = rings[max(i - 1, 0)][0]
        next_c = rings[min(i + 1, count - 1)][0]
        t = norm(sub(next_c, prev_c))
        side = cross([0.0, 1.0, 0.0], t)
        if dot(side, side) < 1e-6:
            side = [1.0, 0.0, 0.0]
        side = norm(side)
        if side[0] < 0:
            side = mul(side, -1)
        up = norm(cross(t, side))
        if up[1] < 0 and abs(t[1]) < 0.99:
            up = mul(up, -1)
        frames.append((c, rx, ry, side, up, t))
    for i, (c, rx, ry, side, up, t) in enumerate(frames):
        u = i / max(count - 1, 1)
        for s in range(segments):
            a = 2 * math.pi * s / segments
            p = add(c, add(mul(side, rx * math.cos(a)), mul(up, ry * math.sin(a))))
            vertices.append(p)
            colours.append(colour(i, u, a, p) if colour else [1, 1, 1, 1])
    for i in range(count - 1):
        for s in range(segments):
            a = i * segments + s
            b = i * segments + (s + 1) % segments
            cc = (i + 1) * segments + s
            d = (i + 1) * segments + (s + 1) % segments
            triangles += [[a, b, cc], [b, d, cc]]
    for end in (0, count - 1):
        c = frames[end][0]
        centre = len(vertices)
        vertices.append(list(c))
        colours.append(colours[end * segments])
        for s in range(segments):
            triangles.append([centre, end * segments + s, end * segments + (s + 1) % segments])
    # Wind every face outwards: a side face away from the line, a cap along the line's end.
    side_count = len(triangles) - 2 * segments
    flat = []
    for n_tri, tri in enumerate(triangles):
        p0, p1, p2 = (vertices[k] for k in tri)
        n = cross(sub(p1, p0), sub(p2, p0))
        if n_tri < side_count:
            mid = mul(add(add(p0, p1), p2), 1.0 / 3.0)
            nearest = min(frames, key=lambda f: dot(sub(mid, f[0]), sub(mid, f[0])))
            out = sub(mid, nearest[0])
        elif n_tri < side_count + segments:
            out = mul(frames[0][5], -1)
        else:
            out = frames[-1][5]
        if dot(n, out) < 0:
            tri = [tri[0], tri[2], tri[1]]
        flat += tri
    return {"vertices": [r3(v) for v in vertices], "triangles": flat,
            "colors": [r3(c) for c in colours]}


def path_rings(points, radii, samples_per_span=1):
    """Rings along the polyline `points` with (rx, ry) pairs per point, optionally subdivided."""
    rings = []
    for i in range(len(points) - 1):
        for k in range(samples_per_span):
            t = k / samples_per_span
            rings.append((mix(points[i], points[i + 1], t), radii[i][0] + (radii[i + 1][0] - radii[i][0]) * t,
                          radii[i][1] + (radii[i + 1][1] - radii[i][1]) * t))
    rings.append((points[-1], radii[-1][0], radii[-1][1]))
    return rings


# ---------------------------------------------------------------------------------------------
# A model: joints (empty nodes the clips turn), rigid parts on joints, lofted skinned parts.

class Model:
    def __init__(self, name, plan):
        self.name = name
        self.plan = plan
        self.joints = {}        # name -> (parent name or None, position in model space)
        self.order = []
        self.parts = {}         # joint name -> [object entries]
        self.lofts = []         # (name, mesh dict, root joint, [bone joint names])
        self.body = None        # the main loft
        self.mouth = [0, 0.5, 0.5]
        self.centre = [0, 0.5, 0]
        self.blood = [0, 0.5, 0]
        self.box = None         # collider: (size, centre) in model units
        self.capsule = None     # collider: (radius, height, centre)
        self.agent_radius = 0.3
        self.reach = 0.5        # how far ahead of the root its jaws or claws come, in model units
        self.tails = []
        self.wings = []
        self.legs = []          # (joint, knee, side, front)
        self.counter = 0

    def joint(self, name, parent, pos):
        self.joints[name] = (parent, list(pos))
        self.order.append(name)
        self.parts.setdefault(name, [])
        return name

    def world(self, name):
        return self.joints[name][1]

    def path(self, name):
        chain = []
        while name is not None:
            chain.append(name)
            name = self.joints[name][0]
        return "/".join(reversed(chain))

    def rel_path(self, root, name):
        full, base = self.path(name), self.path(root)
        return "" if full == base else full[len(base) + 1:]

    def part(self, joint, mesh, pos, scale, colour, rot=None, gloss=0.15, emission=None, name=None):
        """A rigid primitive on `joint`; `pos` in model space."""
        self.counter += 1
        local = sub(pos, self.world(joint))
        entry = {"name": name or f"{joint}_{mesh}{self.counter}", "transform": {"position": r3(local), "scale": r3(scale)}}
        if rot:
            entry["transform"]["rotation"] = r3(rot)
        material = {"shader": "Standard", "color": r3(colour), "floats": {"_Glossiness": gloss}}
        if emission:
            material["colors"] = {"_EmissionColor": r3(emission + [1.0])[:4]}
        entry["components"] = [{"type": "SkinnedMeshRenderer", "mesh": mesh, "material": material}]
        self.parts[joint].append(entry)

    def loft_part(self, name, mesh, root, bones, gloss=0.15, is_body=False, glow=None):
        item = (name, mesh, root, bones, gloss, glow)
        if is_body:
            self.body = item
        else:
            self.lofts.append(item)


def limb(m, name, parent, top, knee, foot, r_top, r_knee, r_foot, colour, bones_extra=None, segments=8):
    """A two-joint limb lofted from top to foot, bending at the knee."""
    m.joint(name, parent, top)
    kname = "Knee" + name[3:] if name.startswith("Leg") else name + "Low"
    m.joint(kname, name, knee)
    pts = [add(top, [0, r_top * 0.6, 0]), top, mix(top, knee, 0.5), knee, mix(knee, foot, 0.5), foot]
    rad = [(r_top * 0.7, r_top * 0.7), (r_top, r_top), (r_top * 0.85, r_top * 0.85), (r_knee, r_knee),
           ((r_knee + r_foot) / 2, (r_knee + r_foot) / 2), (r_foot, r_foot)]
    mesh = loft(path_rings(pts, rad, 3), segments, lambda i, u, a, p: colour(u, a, p))
    m.loft_part(name + "Skin", mesh, name, ["", kname])
    return name, kname


def wing(m, side, sx, parent, root, tip, chords, base, tip_colour, edge):
    """A feathered wing lofted flat from the shoulder out to the tip, folding at its middle."""
    wn = m.joint("Wing" + side, parent, root)
    elbow = mix(root, tip, 0.5)
    tn = m.joint("WingTip" + side, wn, elbow)
    pts, rad = [], []
    for k in range(6):
        u = k / 5.0
        chord = chords[0] + (chords[1] - chords[0]) * min(1.0, u * 2) if u < 0.5 else \
            chords[1] + (chords[2] - chords[1]) * (u - 0.5) * 2
        p = mix(root, tip, u)
        pts.append(add(p, [0, -0.02 * math.sin(math.pi * u), -chord * 0.55]))
        rad.append((chord * 0.6, 0.014 * (1.2 - 0.7 * u)))
    bc, tc, ec = rgb(base), rgb(tip_colour), rgb(edge)

    def colour(i, u, a, p):
        c = mix(bc, tc, u)
        # Long flight feathers darken the trailing edge towards the tip.
        return mix(c, ec, 0.8) if math.cos(a) > 0.8 and u > 0.3 else c
    # A little glow of its own, so the underside never goes black against the sky.
    glow = mul(bc[:3], 0.25)
    m.loft_part("Wing" + side + "Skin", loft(rings_from(pts, rad), 10, colour), wn, ["", "WingTip" + side], glow=glow)
    m.wings.append((wn, tn, sx))
    return wn, tn


def rings_from(points, radii):
    return [(p, r[0], r[1]) for p, r in zip(points, radii)]


# Colour helpers for lofts: a base, a paler belly, optional bands.
def coat(base, belly=None, band=None, band_every=None, band_width=0.35, spots=None, axis=2):
    base_c, belly_c = rgb(base), rgb(belly) if belly else rgb(base)
    band_c = rgb(band) if band else None
    spot_c = rgb(spots) if spots else None

    def f(u, a, p):
        below = max(0.0, -math.sin(a))
        c = mix(base_c, belly_c, min(1.0, below * 1.6))
        if band_c and band_every:
            phase = (p[axis] / band_every) % 1.0
            if phase < band_width and math.sin(a) > -0.55:
                c = band_c
        if spot_c:
            h = math.sin(p[0] * 61.0 + p[1] * 37.0) * math.cos(p[2] * 53.0 + p[1] * 17.0)
            if h > 0.55 and math.sin(a) > -0.4:
                c = spot_c
        return c
    return f


def ring_coat(fn):
    return lambda i, u, a, p: fn(u, a, p)


# ---------------------------------------------------------------------------------------------
# Body plans.

def quadruped(name, hip_h, body_len, rx, ry, neck_len, neck_deg, head, colours, shoulder_rise=0.0,
              leg_r=0.05, foot_r=None, tail=(0.35, 0.04, -20), tails=1, leg_spread=0.75, hoof=None,
              body_drop=0.0, knee_back=True, rings_per_span=2):
    """A four-legged beast: Hips over the hind legs, Spine over the fore legs, Neck, Head, Jaw, Tail."""
    m = Model(name, "quad")
    half = body_len / 2
    hips = m.joint("Hips", None, [0, hip_h, -half * 0.55])
    spine = m.joint("Spine", "Hips", [0, hip_h + shoulder_rise, half * 0.55])
    neck_base = [0, hip_h + shoulder_rise + ry * 0.55, half * 0.85]
    m.joint("Neck", "Spine", neck_base)
    a = math.radians(neck_deg)
    head_pos = add(neck_base, [0, neck_len * math.sin(a), neck_len * math.cos(a)])
    m.joint("Head", "Neck", head_pos)
    # Torso and neck in one bending skin.
    back_y = lambda z: hip_h + body_drop + shoulder_rise * (z + half) / body_len
    pts = [[0, back_y(-half * 1.05), -half * 1.05], [0, back_y(-half * 0.8), -half * 0.8],
           [0, back_y(-half * 0.35), -half * 0.35], [0, back_y(0), 0], [0, back_y(half * 0.4), half * 0.4],
           [0, back_y(half * 0.75), half * 0.75], mix(neck_base, head_pos, 0.35), mix(neck_base, head_pos, 0.8)]
    nr = head["neck_r"]
    rad = [(rx * 0.45, ry * 0.45), (rx * 0.85, ry * 0.85), (rx, ry), (rx * 0.95, ry * 0.92),
           (rx * 1.02, ry * 1.0), (rx * 0.85, ry * 0.9), (nr * 1.15, nr * 1.2), (nr, nr)]
    m.loft_part("Body", loft(path_rings(pts, rad, rings_per_span), 12, ring_coat(colours["body"])), "Hips",
                ["", "Spine", "Spine/Neck", "Spine/Neck/Head"], is_body=True)
    # Legs.
    fr = foot_r or leg_r * 0.8
    for side, sx in (("L", -1), ("R", 1)):
        for front, z, top_y in ((True, half * 0.55, hip_h + shoulder_rise), (False, -half * 0.55, hip_h)):
            jn = "Leg" + ("F" if front else "B") + side
            x = sx * rx * leg_spread
            bend = (-1 if (front or not knee_back) else 1) * top_y * 0.06
            top = [x, top_y, z]
            knee = [x, top_y * 0.5, z + (bend if not front else -bend * 0.3)]
            foot = [x, fr * 0.6, z + (0.0 if not front else 0.0)]
            limb(m, jn, "Spine" if front else "Hips", top, knee, foot, leg_r * (1.35 if not front else 1.2), leg_r,
                 fr, colours["leg"])
            m.legs.append((jn, "Knee" + jn[3:], side, front))
            if hoof:
                m.part("Knee" + jn[3:], "Cylinder", [x, fr * 0.5, z + fr * 0.1], [fr * 2.3, fr * 0.55, fr * 2.5],
                       rgb(hoof), gloss=0.4)
    # Tails.
    t_len, t_r, t_deg = tail
    base = [0, back_y(-half) + ry * 0.2, -half * 0.95]
    for k in range(tails):
        spread = 0 if tails == 1 else (k - (tails - 1) / 2) * 22
        tn = "Tail" if tails == 1 else f"Tail{k + 1}"
        tdir = norm([math.sin(math.radians(spread)) * math.cos(math.radians(t_deg)), math.sin(math.radians(t_deg)),
                     -math.cos(math.radians(spread)) * math.cos(math.radians(t_deg))])
        p1 = add(base, mul(tdir, t_len * 0.5))
        droop = add(tdir, [0, -0.6 if t_deg < 0 else 0.25, 0])
        p2 = add(p1, mul(norm(droop), t_len * 0.5))
        m.joint(tn, "Hips", base)
        m.joint(tn + "Mid", tn, p1)
        mesh = loft(path_rings([base, mix(base, p1, 0.5), p1, mix(p1, p2, 0.5), p2],
                               [(t_r, t_r), (t_r * 0.9, t_r * 0.9), (t_r * 0.75, t_r * 0.75),
                                (t_r * 0.6, t_r * 0.6), (t_r * 0.25, t_r * 0.25)]), 7,
                    ring_coat(colours.get("tail", colours["body"])))
        m.loft_part(tn + "Skin", mesh, tn, ["", tn + "Mid"])
        m.tails.append((tn, tn + "Mid"))
        if "tail_tip" in colours:
            m.part(tn + "Mid", "Sphere", p2, [t_r * 3.2, t_r * 3.2, t_r * 4.5], rgb(colours["tail_tip"]))
    m.head_pos = head_pos
    m.neck_base = neck_base
    m.hip_h = hip_h
    m.ry = ry
    m.rx = rx
    m.box = ([rx * 2.2, hip_h + ry, body_len * 1.1], [0, (hip_h + ry) / 2, 0])
    m.agent_radius = max(rx * 1.2, body_len * 0.35)
    m.centre = [0, hip_h + ry * 0.3, 0]
    m.blood = [0, hip_h + ry * 0.5, half * 0.4]
    return m


def snout_head(m, size, snout, colour, snout_colour=None, eye="#1a1a1a", jaw=True, ear=None, ear_colour=None,
               nose=None, eye_scale=1.0, pig=False, teeth=None):
    """A skull sphere with a snout forward, eyes, ears and a jaw joint."""
    h = m.head_pos
    sc = rgb(snout_colour or colour)
    m.part("Head", "Sphere", h, [size * 0.95, size * 0.9, size * 1.05], rgb(colour), name="Skull")
    tip = add(h, [0, -size * 0.12, size * 0.35 + snout * 0.5])
    m.part("Head", "Sphere", tip, [size * 0.6, size * 0.5, snout + size * 0.3], sc, name="Snout")
    m.mouth = add(h, [0, -size * 0.3, size * 0.4 + snout])
    if pig:
        m.part("Head", "Cylinder", add(h, [0, -size * 0.1, size * 0.45 + snout]), [size * 0.42, size * 0.06, size * 0.36],
               rgb(nose or "#d68a8a"), rot=[90, 0, 0], name="Nose")
    elif nose:
        m.part("Head", "Sphere", add(h, [0, -size * 0.02, size * 0.42 + snout]), [size * 0.22, size * 0.16, size * 0.16],
               rgb(nose), gloss=0.6, name="Nose")
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(h, [sx * size * 0.34, size * 0.12, size * 0.32]),
               [size * 0.16 * eye_scale] * 3, rgb(eye), gloss=0.9)
        if ear:
            m.part("Head", "Cone", add(h, [sx * size * 0.32, size * 0.5, -size * 0.12]), [size * 0.22, ear, size * 0.12],
                   rgb(ear_colour or colour), rot=[-15, 0, sx * -25])
    if jaw:
        jpos = add(h, [0, -size * 0.28, size * 0.1])
        m.joint("Jaw", "Head", jpos)
        m.part("Jaw", "Sphere", add(jpos, [0, -size * 0.05, snout * 0.5 + size * 0.15]),
               [size * 0.5, size * 0.22, snout + size * 0.2], sc, name="JawMesh")
        if teeth:
            for sx in (-1, 1):
                m.part("Head", "Cone", add(h, [sx * size * 0.18, -size * 0.32, size * 0.3 + snout * 0.8]),
                       [size * 0.08, size * 0.22, size * 0.08], rgb(teeth), rot=[180, 0, 0], gloss=0.7)


# ---------------------------------------------------------------------------------------------
# The twelve kinds.

def fuzhu():
    # 夫诸: a small white deer with four horns, pale as water mist.
    m = quadruped("Fuzhu", hip_h=0.48, body_len=0.62, rx=0.11, ry=0.12, neck_len=0.26, neck_deg=62,
                  head={"neck_r": 0.055}, colours={"body": coat("#f4f6f8", "#ffffff"), "leg": coat("#e8ecf0", "#f8f8f8"),
                                                    "tail": coat("#ffffff")},
                  leg_r=0.028, foot_r=0.02, tail=(0.12, 0.03, 35), hoof="#6b7a8c", shoulder_rise=0.03)
    snout_head(m, 0.16, 0.09, "#f4f6f8", "#eef2f6", eye="#203a5a", ear=0.11, ear_colour="#dfe8f0", nose="#41546b",
               eye_scale=1.2)
    h = m.head_pos
    for sx in (-1, 1):
        for k, (dx, lean) in enumerate(((0.035, 12), (0.075, 34))):
            base = add(h, [sx * dx, 0.07, -0.01 - k * 0.02])
            m.part("Head", "Cone", add(base, [sx * 0.02 * (k + 1), 0.07, -0.01]), [0.03, 0.16 - k * 0.03, 0.03],
                   rgb("#9fc6e8"), rot=[-18, 0, -sx * lean], gloss=0.6, emission=[0.05, 0.1, 0.15])
    m.reach = m.mouth[2]
    return m


def pingfeng():
    # 屏蓬: a beast with a head at either end; dusky, with a pale stripe down the back.
    m = quadruped("PingFeng", hip_h=0.42, body_len=0.95, rx=0.19, ry=0.2, neck_len=0.16, neck_deg=25,
                  head={"neck_r": 0.11}, colours={"body": coat("#4a3b5c", "#9c8aa6", band="#c7b8d6", band_every=0.16,
                                                              band_width=0.18),
                                                    "leg": coat("#3a2e48", "#57476a")},
                  leg_r=0.05, foot_r=0.045, tail=(0.05, 0.05, -10), hoof="#1d1626", leg_spread=0.7)
    snout_head(m, 0.3, 0.11, "#4a3b5c", "#6d5a80", eye="#f0c040", ear=0.12, nose="#e6a0b8", teeth="#f2ead8")
    # The second head at the back, facing away, on a short neck of its own.
    hb = [0, 0.68, -0.62]
    m.joint("BackHead", "Hips", hb)
    m.part("BackHead", "Sphere", hb, [0.27, 0.25, 0.3], rgb("#4a3b5c"))
    m.part("BackHead", "Sphere", add(hb, [0, -0.04, -0.17]), [0.18, 0.14, 0.2], rgb("#6d5a80"))
    m.part("BackHead", "Sphere", add(hb, [0, -0.02, -0.27]), [0.07, 0.05, 0.05], rgb("#e6a0b8"))
    for sx in (-1, 1):
        m.part("BackHead", "Sphere", add(hb, [sx * 0.1, 0.04, -0.1]), [0.05] * 3, rgb("#f0c040"), gloss=0.9)
        m.part("BackHead", "Cone", add(hb, [sx * 0.1, 0.15, 0.03]), [0.07, 0.12, 0.04], rgb("#4a3b5c"), rot=[15, 0, sx * -25])
    m.part("BackHead", "Capsule", mix(hb, [0, 0.52, -0.45], 0.5), [0.17, 0.12, 0.17], rgb("#4a3b5c"), rot=[55, 0, 0])
    m.reach = m.mouth[2]
    return m


def dimianer():
    # 地眠儿: a hunched burrower, earth-brown, with great digging claws and a pink snout.
    m = quadruped("DiMianEr", hip_h=0.36, body_len=0.9, rx=0.27, ry=0.3, neck_len=0.12, neck_deg=0,
                  head={"neck_r": 0.2}, colours={"body": coat("#6b4a2e", "#a07a52", spots="#4d331d"),
                                                  "leg": coat("#5a3d24", "#7a5636")},
                  leg_r=0.07, foot_r=0.075, tail=(0.12, 0.04, -30), shoulder_rise=0.06, body_drop=0.08,
                  leg_spread=0.85)
    snout_head(m, 0.32, 0.16, "#6b4a2e", "#c98f8f", eye="#111111", eye_scale=0.6, nose="#e7a2a2", pig=True,
               teeth="#efe6d0")
    # Claws on the fore feet: three pale hooks each.
    for jn, kn, side, front in m.legs:
        foot = [m.world(jn)[0], 0.05, m.world(jn)[2]]
        n = 3 if front else 2
        for k in range(n):
            dx = (k - (n - 1) / 2) * 0.045
            m.part(kn, "Cone", add(foot, [dx, 0.0, 0.08 if front else 0.05]), [0.03, 0.14 if front else 0.08, 0.03],
                   rgb("#e9e2cf"), rot=[100, 0, 0], gloss=0.6)
    # Small ear nubs and a shaggy back ridge.
    for k in range(4):
        z = -0.3 + k * 0.18
        m.part("Spine" if z > 0 else "Hips", "Sphere", [0, 0.74 + 0.03 * math.cos(k), z], [0.22, 0.16, 0.2],
               rgb("#5a3d24"))
    m.reach = m.mouth[2]
    return m


def paoxiao():
    # 狍鸮: a goat's body with a pale human-like face, tiger fangs, curled horns and eyes in its armpits.
    m = quadruped("PaoXiao", hip_h=0.5, body_len=0.85, rx=0.17, ry=0.19, neck_len=0.22, neck_deg=48,
                  head={"neck_r": 0.08}, colours={"body": coat("#7d7466", "#c9bfa8", spots="#5e5648"),
                                                   "leg": coat("#5f574b", "#8a8070"), "tail": coat("#5e5648")},
                  leg_r=0.04, foot_r=0.03, tail=(0.1, 0.04, 40), hoof="#2a241d", shoulder_rise=0.04)
    h = m.head_pos
    m.part("Head", "Sphere", h, [0.22, 0.26, 0.22], rgb("#d9c3a8"), name="Skull")
    m.part("Head", "Sphere", add(h, [0, -0.06, 0.07]), [0.16, 0.16, 0.12], rgb("#e4cfb4"), name="Face")
    m.part("Head", "Sphere", add(h, [0, 0.08, -0.03]), [0.25, 0.14, 0.24], rgb("#3b3630"), name="Hair")
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(h, [sx * 0.05, 0.01, 0.1]), [0.035, 0.02, 0.02], rgb("#2a1a1a"))
        m.part("Head", "Cone", add(h, [sx * 0.035, -0.12, 0.12]), [0.025, 0.08, 0.025], rgb("#fbf6e8"), rot=[180, 0, 0],
               gloss=0.8)
        # Curled horns: three cones turning round beside the head.
        for k in range(3):
            ang = math.radians(60 + k * 70)
            p = add(h, [sx * (0.12 + 0.05 * math.sin(ang)), 0.1 + 0.07 * math.cos(ang), -0.04 - 0.04 * math.sin(ang)])
            m.part("Head", "Capsule", p, [0.045 - k * 0.008, 0.05, 0.045 - k * 0.008], rgb("#b9a77f"),
                   rot=[k * 60 - 40, 0, sx * 40], gloss=0.4)
    m.joint("Jaw", "Head", add(h, [0, -0.09, 0.05]))
    m.part("Jaw", "Sphere", add(h, [0, -0.12, 0.07]), [0.12, 0.06, 0.1], rgb("#c9ad90"), name="JawMesh")
    # The eyes under its forelegs, glaring amber.
    for sx in (-1, 1):
        m.part("Spine", "Sphere", [sx * 0.17, 0.47, 0.28], [0.06, 0.045, 0.06], rgb("#ffb000"), gloss=0.9,
               emission=[0.5, 0.25, 0.0])
        m.part("Spine", "Sphere", [sx * 0.2, 0.47, 0.29], [0.025, 0.03, 0.025], rgb("#120800"))
    # Human-like hands for fore feet.
    for jn, kn, side, front in m.legs:
        if front:
            p = [m.world(jn)[0], 0.03, m.world(jn)[2] + 0.03]
            m.part(kn, "Sphere", p, [0.07, 0.04, 0.09], rgb("#d9c3a8"))
    m.mouth = add(h, [0, -0.12, 0.12])
    m.reach = m.mouth[2]
    return m


def nianshou():
    # 年兽: a lion-like New Year beast, red and gold, one horn, a great maned head.
    m = quadruped("NianShow", hip_h=0.42, body_len=1.0, rx=0.2, ry=0.22, neck_len=0.2, neck_deg=35,
                  head={"neck_r": 0.14}, rings_per_span=5, colours={"body": coat("#b3261e", "#e8a040", band="#ffd24a", band_every=0.2,
                                                              band_width=0.12),
                                                    "leg": coat("#9c1f18", "#d28a36"), "tail": coat("#b3261e"),
                                                    "tail_tip": "#ffd24a"},
                  leg_r=0.065, foot_r=0.07, tail=(0.35, 0.035, 20), shoulder_rise=0.08, leg_spread=0.7)
    snout_head(m, 0.34, 0.14, "#c22a20", "#e6b04a", eye="#ffe066", ear=0.1, nose="#2a0a08", teeth="#fff6dc",
               eye_scale=1.3)
    h = m.head_pos
    # Mane: gold and green tufts round the head.
    for k in range(10):
        ang = 2 * math.pi * k / 10
        p = add(h, [0.2 * math.cos(ang), 0.02 + 0.2 * math.sin(ang), -0.09])
        m.part("Head", "Sphere", p, [0.14, 0.14, 0.12], rgb("#ffd24a" if k % 2 else "#2f8f4e"))
    m.part("Head", "Cone", add(h, [0, 0.2, 0.05]), [0.07, 0.28, 0.07], rgb("#f4e2a0"), rot=[20, 0, 0], gloss=0.7,
           emission=[0.25, 0.18, 0.02], name="Horn")
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(h, [sx * 0.12, 0.13, 0.13]), [0.1, 0.04, 0.05], rgb("#ffd24a"), rot=[0, 0, sx * 20])
    m.reach = m.mouth[2]
    return m


def zheng():
    # 狰: a red leopard with five tails and a single horn; black rosettes, a voice like struck stone.
    m = quadruped("Zheng", hip_h=0.45, body_len=1.05, rx=0.15, ry=0.16, neck_len=0.22, neck_deg=30,
                  head={"neck_r": 0.09}, colours={"body": coat("#c8321e", "#f0b080", spots="#1c0c08"),
                                                   "leg": coat("#b52c1b", "#e2a070", spots="#1c0c08"),
                                                   "tail": coat("#c8321e", band="#1c0c08", band_every=0.1,
                                                                band_width=0.3, axis=2), "tail_tip": "#1c0c08"},
                  leg_r=0.045, foot_r=0.05, tail=(0.42, 0.028, 30), tails=5, shoulder_rise=0.04, leg_spread=0.7)
    snout_head(m, 0.25, 0.1, "#c8321e", "#f0b080", eye="#9cff3c", ear=0.08, nose="#1c0c08", teeth="#fffbe8")
    h = m.head_pos
    m.part("Head", "Cone", add(h, [0, 0.17, 0.02]), [0.05, 0.26, 0.05], rgb("#2b2b2b"), rot=[-15, 0, 0], gloss=0.8,
           name="Horn")
    m.reach = m.mouth[2]
    return m


def dankang():
    # 当康: a huge boar of harvest, tawny gold, with long upturned tusks and a bristled ridge.
    m = quadruped("B_DanKnag", hip_h=0.35, body_len=1.0, rx=0.27, ry=0.3, neck_len=0.1, neck_deg=10,
                  head={"neck_r": 0.22}, colours={"body": coat("#a8782e", "#d8b070", band="#7a5420", band_every=0.18,
                                                              band_width=0.25),
                                                    "leg": coat("#7a5420", "#9c7034"), "tail": coat("#7a5420")},
                  leg_r=0.075, foot_r=0.065, tail=(0.14, 0.03, -40), hoof="#2d2216", shoulder_rise=0.1,
                  body_drop=0.05, leg_spread=0.72)
    snout_head(m, 0.4, 0.2, "#a8782e", "#c79a58", eye="#200c04", ear=0.14, nose="#d99c8a", pig=True, eye_scale=0.7)
    h = m.head_pos
    # The tusks: ivory, out of the jaw and curving up past the snout.
    for side, sx in (("L", -1), ("R", 1)):
        pts = [add(h, [sx * 0.12, -0.17, 0.3]), add(h, [sx * 0.18, -0.16, 0.45]), add(h, [sx * 0.22, -0.08, 0.56]),
               add(h, [sx * 0.22, 0.04, 0.6]), add(h, [sx * 0.19, 0.13, 0.57])]
        rad = [(0.04, 0.04), (0.036, 0.036), (0.03, 0.03), (0.02, 0.02), (0.006, 0.006)]
        m.loft_part("Tusk" + side, loft(path_rings(pts, rad, 2), 8, ring_coat(coat("#fbf4e2", "#e8dcc0"))), "Head",
                    [""], gloss=0.6)
    for k in range(7):
        z = -0.4 + k * 0.13
        y = 0.35 + 0.05 + 0.3 + 0.1 * (z + 0.5) / 1.0 + 0.04
        m.part("Spine" if z > 0 else "Hips", "Cone", [0, y, z], [0.06, 0.12, 0.1], rgb("#4a3212"), rot=[-20, 0, 0])
    m.reach = m.mouth[2] + 0.05
    return m


def yingzhao():
    # 英招: a horse with a human-like face, tiger stripes and the wings of a bird.
    m = quadruped("YingZhao", hip_h=0.5, body_len=0.85, rx=0.14, ry=0.16, neck_len=0.3, neck_deg=60,
                  head={"neck_r": 0.075}, rings_per_span=6,
                  colours={"body": coat("#e0a030", "#f6e2b0", band="#241608", band_every=0.09, band_width=0.3),
                                                    "leg": coat("#d49428", "#f0d8a0", band="#241608", band_every=0.06,
                                                                band_width=0.25, axis=1),
                                                    "tail": coat("#2a1a0c")},
                  leg_r=0.04, foot_r=0.032, tail=(0.3, 0.04, -15), hoof="#1a120a", shoulder_rise=0.05)
    h = m.head_pos
    m.part("Head", "Sphere", h, [0.14, 0.17, 0.15], rgb("#e9c9a6"), name="Skull")
    m.part("Head", "Sphere", add(h, [0, -0.02, 0.05]), [0.11, 0.13, 0.08], rgb("#f0d4b2"), name="Face")
    m.part("Head", "Sphere", add(h, [0, 0.05, -0.03]), [0.16, 0.12, 0.16], rgb("#2a1a0c"), name="Hair")
    m.part("Head", "Capsule", add(h, [0, -0.08, -0.1]), [0.05, 0.12, 0.05], rgb("#2a1a0c"), rot=[-40, 0, 0], name="Mane")
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(h, [sx * 0.03, 0.0, 0.085]), [0.025, 0.016, 0.012], rgb("#1e3a8a"), gloss=0.9)
    m.joint("Jaw", "Head", add(h, [0, -0.06, 0.03]))
    m.part("Jaw", "Sphere", add(h, [0, -0.07, 0.05]), [0.07, 0.04, 0.06], rgb("#e2c09c"), name="JawMesh")
    # Mane down the neck.
    for k in range(5):
        p = mix(m.neck_base, h, k / 5.0)
        m.part("Neck", "Sphere", add(p, [0, 0.06, -0.04]), [0.05, 0.09, 0.08], rgb("#2a1a0c"))
    # The wings: broad and pale, raised up and back from the shoulders.
    for side, sx in (("L", -1), ("R", 1)):
        wing(m, side, sx, "Spine", [sx * 0.1, 0.66, 0.22], [sx * 0.46, 1.06, -0.16], (0.22, 0.3, 0.1),
             "#f4ead2", "#d8b478", "#8a5a2a")
    m.mouth = add(h, [0, -0.07, 0.08])
    m.reach = m.mouth[2]
    return m


def daxie():
    # 大蟹: a young sea crab, red-orange shell, six walking legs and two great claws.
    m = Model("DaXie", "crab")
    shell_y = 0.5
    m.joint("Hips", None, [0, shell_y, 0])
    shell = []
    for k in range(9):
        u = k / 8.0
        z = -0.36 + 0.72 * u
        w = math.sin(math.pi * (0.08 + 0.84 * u))
        shell.append(([0, shell_y + 0.03 * math.sin(math.pi * u), z], 0.5 * w + 0.04, 0.2 * w + 0.02))
    col = coat("#d2461e", "#f0c090", spots="#8a2410")
    m.loft_part("Body", loft(shell, 14, ring_coat(col)), "Hips", [""], is_body=True)
    # Eye stalks.
    for sx in (-1, 1):
        m.joint("Eye" + ("L" if sx < 0 else "R"), "Hips", [sx * 0.09, shell_y + 0.14, 0.3])
        m.part("Eye" + ("L" if sx < 0 else "R"), "Capsule", [sx * 0.1, shell_y + 0.27, 0.31], [0.035, 0.12, 0.035],
               rgb("#c43c18"))
        m.part("Eye" + ("L" if sx < 0 else "R"), "Sphere", [sx * 0.1, shell_y + 0.4, 0.31], [0.08] * 3, rgb("#151515"),
               gloss=0.95)
    # Walking legs: three on each side, reaching out and down.
    legc = coat("#c13e1a", "#e8a070")
    for side, sx in (("L", -1), ("R", 1)):
        for k in range(3):
            z = 0.14 - k * 0.16
            top = [sx * 0.4, shell_y - 0.02, z]
            knee = [sx * 0.62, shell_y + 0.24, z - 0.03]
            foot = [sx * 0.86, 0.0, z - 0.08]
            jn, kn = limb(m, f"Leg{side}{k + 1}", "Hips", top, knee, foot, 0.055, 0.045, 0.016, legc, segments=6)
            m.legs.append((jn, kn, side, k))
        # The claws: an arm forward and a pincer that snaps.
        arm = m.joint("Arm" + side, "Hips", [sx * 0.26, shell_y, 0.3])
        fore = m.joint("Claw" + side, arm, [sx * 0.36, shell_y + 0.2, 0.5])
        m.part(arm, "Capsule", [sx * 0.31, shell_y + 0.1, 0.4], [0.07, 0.14, 0.07], rgb("#c13e1a"), rot=[45, sx * -20, 0])
        m.part(fore, "Sphere", [sx * 0.37, shell_y + 0.24, 0.62], [0.22, 0.18, 0.28], rgb("#d2461e"), gloss=0.5)
        m.part(fore, "Cone", [sx * 0.33, shell_y + 0.27, 0.8], [0.07, 0.2, 0.06], rgb("#3a1a10"), rot=[90, 0, 0], gloss=0.6)
        pin = m.joint("Pincer" + side, fore, [sx * 0.42, shell_y + 0.2, 0.68])
        m.part(pin, "Cone", [sx * 0.42, shell_y + 0.19, 0.8], [0.06, 0.18, 0.05], rgb("#3a1a10"), rot=[90, 0, 0], gloss=0.6)
    m.mouth = [0, shell_y, 0.42]
    m.centre = [0, shell_y + 0.05, 0]
    m.blood = [0, shell_y + 0.12, 0.1]
    m.box = ([1.3, shell_y + 0.2, 0.9], [0, (shell_y + 0.2) / 2, 0.05])
    m.agent_radius = 0.5
    m.reach = 0.9
    return m


def kunpeng():
    # 鲲鹏: the northern fish become a bird: a deep-sea blue body, vast wings, a forked fish tail.
    m = Model("KungPeng", "bird")
    hip = 0.42
    m.joint("Hips", None, [0, hip, -0.05])
    m.joint("Spine", "Hips", [0, hip + 0.12, 0.18])
    m.joint("Neck", "Spine", [0, hip + 0.26, 0.28])
    head = [0, hip + 0.5, 0.36]
    m.joint("Head", "Neck", head)
    m.head_pos = head
    col = coat("#1d4e89", "#b8d8e8", spots="#0e2a52")
    pts = [[0, hip + 0.05, -0.36], [0, hip + 0.06, -0.25], [0, hip + 0.1, -0.05], [0, hip + 0.14, 0.15],
           [0, hip + 0.22, 0.27], [0, hip + 0.36, 0.32], [0, hip + 0.46, 0.35]]
    rad = [(0.05, 0.05), (0.12, 0.12), (0.2, 0.2), (0.19, 0.2), (0.13, 0.14), (0.08, 0.085), (0.065, 0.07)]
    m.loft_part("Body", loft(path_rings(pts, rad, 2), 12, ring_coat(col)), "Hips", ["", "Spine", "Spine/Neck",
                                                                                  "Spine/Neck/Head"], is_body=True)
    m.part("Head", "Sphere", head, [0.16, 0.15, 0.18], rgb("#1d4e89"), name="Skull")
    m.part("Head", "Cone", add(head, [0, -0.01, 0.15]), [0.07, 0.16, 0.06], rgb("#f0c040"), rot=[90, 0, 0], gloss=0.6,
           name="Beak")
    m.joint("Jaw", "Head", add(head, [0, -0.03, 0.06]))
    m.part("Jaw", "Cone", add(head, [0, -0.04, 0.13]), [0.05, 0.11, 0.03], rgb("#d8a020"), rot=[90, 0, 0], name="JawMesh")
    m.part("Head", "Cone", add(head, [0, 0.1, -0.04]), [0.05, 0.14, 0.12], rgb("#36c0c8"), rot=[-40, 0, 0], name="Crest")
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(head, [sx * 0.06, 0.03, 0.05]), [0.035] * 3, rgb("#ffdf50"), gloss=0.9,
               emission=[0.3, 0.25, 0.0])
    # Legs: two stout bird legs with talons.
    for side, sx in (("L", -1), ("R", 1)):
        jn, kn = limb(m, "Leg" + side, "Hips", [sx * 0.1, hip, -0.02], [sx * 0.11, hip * 0.5, 0.04], [sx * 0.11, 0.02, 0.0],
                      0.05, 0.03, 0.025, coat("#c89a2a", "#e0b850"), segments=7)
        m.legs.append((jn, kn, side, True))
        for k in range(3):
            m.part(kn, "Cone", [sx * 0.11 + (k - 1) * 0.04, 0.02, 0.06], [0.025, 0.1, 0.025], rgb("#3a2a10"),
                   rot=[95, (k - 1) * 25, 0])
    # The wings, spread wide like clouds hung from the sky.
    for side, sx in (("L", -1), ("R", 1)):
        wing(m, side, sx, "Spine", [sx * 0.14, hip + 0.22, 0.14], [sx * 0.88, hip + 0.5, -0.12], (0.3, 0.42, 0.14),
             "#2a62a8", "#5ab8e6", "#123a6a")
    # The fish tail: a bending stem and a forked fin.
    m.joint("Tail", "Hips", [0, hip + 0.06, -0.34])
    m.joint("TailMid", "Tail", [0, hip + 0.1, -0.56])
    tmesh = loft(path_rings([[0, hip + 0.05, -0.3], [0, hip + 0.07, -0.45], [0, hip + 0.1, -0.6]],
                            [(0.06, 0.08), (0.04, 0.06), (0.02, 0.03)]), 8, ring_coat(col))
    m.loft_part("TailSkin", tmesh, "Tail", ["", "TailMid"])
    for sx in (-1, 1):
        m.part("TailMid", "Sphere", [0, hip + 0.1 + sx * 0.09, -0.7], [0.03, 0.22, 0.1], rgb("#36c0c8"),
               rot=[sx * 40, 0, 0], emission=[0.0, 0.1, 0.12])
    m.tails.append(("Tail", "TailMid"))
    m.mouth = add(head, [0, -0.03, 0.22])
    m.centre = [0, hip + 0.15, 0]
    m.blood = [0, hip + 0.2, 0.15]
    m.box = ([0.5, hip + 0.5, 0.9], [0, (hip + 0.5) / 2, 0])
    m.agent_radius = 0.35
    m.reach = m.mouth[2]
    return m


def biped(name, robe, skin, hair, accent, hip=0.5):
    """An upright figure in a long robe: Hips, Spine, Neck, Head, arms and legs."""
    m = Model(name, "biped")
    m.joint("Hips", None, [0, hip, 0])
    m.joint("Spine", "Hips", [0, hip + 0.18, 0])
    m.joint("Neck", "Spine", [0, 0.82, 0])
    head = [0, 0.9, 0.01]
    m.joint("Head", "Neck", head)
    m.head_pos = head
    for side, sx in (("L", -1), ("R", 1)):
        jn, kn = limb(m, "Leg" + side, "Hips", [sx * 0.07, hip, 0], [sx * 0.075, hip * 0.52, 0.01], [sx * 0.075, 0.03, 0.0],
                      0.05, 0.038, 0.032, coat(robe[1], robe[1]), segments=7)
        m.legs.append((jn, kn, side, True))
        m.part(kn, "Sphere", [sx * 0.075, 0.025, 0.04], [0.07, 0.05, 0.13], rgb(accent), name="Foot" + side)
    # Robe and torso in one skin that sways with the hips, chest and thighs.
    rcol = coat(robe[0], robe[1], band=accent, band_every=0.07, band_width=0.25, axis=1)

    def robe_colour(i, u, a, p):
        c = rcol(u, a, p)
        return rgb(accent) if p[1] < 0.08 or (0.47 < p[1] < 0.5) else c
    pts = [[0, 0.06, 0.0], [0, 0.25, 0.0], [0, 0.45, 0.0], [0, 0.5, 0.0], [0, 0.6, 0.0], [0, 0.72, 0.0], [0, 0.8, 0.0],
           [0, 0.85, 0.0]]
    rad = [(0.17, 0.15), (0.14, 0.12), (0.11, 0.085), (0.1, 0.075), (0.12, 0.08), (0.15, 0.095), (0.12, 0.08),
           (0.04, 0.04)]
    m.loft_part("Body", loft(path_rings(pts, rad), 14, robe_colour), "Hips",
                ["", "Spine", "LegL", "LegR", "LegL/KneeL", "LegR/KneeR", "Spine/Neck"], is_body=True)
    m.part("Head", "Sphere", head, [0.13, 0.15, 0.14], rgb(skin), name="Skull")
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(head, [sx * 0.03, 0.01, 0.062]), [0.02, 0.014, 0.01], rgb("#1a1a1a"))
    for side, sx in (("L", -1), ("R", 1)):
        jn, kn = limb(m, "Arm" + side, "Spine", [sx * 0.16, 0.76, 0], [sx * 0.2, 0.6, 0.0], [sx * 0.21, 0.46, 0.03],
                      0.035, 0.03, 0.028, coat(robe[0], robe[1]), segments=7)
        m.part(kn, "Sphere", [sx * 0.21, 0.44, 0.03], [0.045, 0.06, 0.045], rgb(skin), name="Hand" + side)
    m.mouth = add(head, [0, -0.03, 0.08])
    m.centre = [0, 0.55, 0]
    m.blood = [0, 0.68, 0.05]
    m.capsule = (0.2, 1.0, [0, 0.5, 0])
    m.agent_radius = 0.22
    m.reach = 0.35
    return m


def ximuwang():
    # 西王母: the goddess of Kunlun: wild hair under a jade crown, tiger fangs, a leopard's tail.
    m = biped("XiMuWang", robe=("#e8e0f0", "#9a8ab8"), skin="#e9cfb4", hair="#1a1a1a", accent="#2f9e7a")
    h = m.head_pos
    for k in range(9):
        ang = math.pi * (0.1 + 0.8 * k / 8)
        m.part("Head", "Sphere", add(h, [0.1 * math.cos(ang), 0.02 + 0.06 * math.sin(ang), -0.04]),
               [0.1, 0.12, 0.1], rgb("#161616"))
    m.part("Head", "Capsule", add(h, [0, -0.12, -0.07]), [0.12, 0.16, 0.06], rgb("#161616"), name="HairBack")
    # The crown (戴胜): a jade bar across the hair with a bead at each end.
    m.part("Head", "Cylinder", add(h, [0, 0.085, 0]), [0.03, 0.12, 0.03], rgb("#2f9e7a"), rot=[0, 0, 90], gloss=0.8)
    for sx in (-1, 1):
        m.part("Head", "Sphere", add(h, [sx * 0.13, 0.085, 0]), [0.05] * 3, rgb("#7fe0c0"), gloss=0.9,
               emission=[0.05, 0.2, 0.15])
        m.part("Head", "Cone", add(h, [sx * 0.022, -0.05, 0.065]), [0.012, 0.03, 0.012], rgb("#ffffff"), rot=[180, 0, 0])
    m.joint("Jaw", "Head", add(h, [0, -0.04, 0.04]))
    m.part("Jaw", "Sphere", add(h, [0, -0.055, 0.05]), [0.05, 0.02, 0.03], rgb("#b05050"), name="JawMesh")
    # The leopard tail, from under the robe at the back.
    m.joint("Tail", "Hips", [0, 0.42, -0.1])
    m.joint("TailMid", "Tail", [0, 0.2, -0.38])
    tail = loft(path_rings([[0, 0.42, -0.1], [0, 0.3, -0.26], [0, 0.2, -0.38], [0, 0.16, -0.52], [0, 0.22, -0.62]],
                           [(0.03, 0.03), (0.032, 0.032), (0.03, 0.03), (0.025, 0.025), (0.012, 0.012)]), 7,
                ring_coat(coat("#d9a040", "#f0d090", spots="#2a1a0a")))
    m.loft_part("TailSkin", tail, "Tail", ["", "TailMid"])
    m.tails.append(("Tail", "TailMid"))
    # Long claws on the hands.
    for side, sx in (("L", -1), ("R", 1)):
        for k in range(3):
            m.part("Arm" + side + "Low", "Cone", [sx * 0.21 + (k - 1) * 0.015, 0.39, 0.05],
                   [0.01, 0.06, 0.01], rgb("#f4f0e0"), rot=[165, 0, 0])
    return m


def donghuangtaiyi():
    # 东皇太一: the sovereign of heaven, robed in gold, crowned, a wheel of light behind him.
    m = biped("DongHuangTaiYi", robe=("#f0c040", "#8a2a1a"), skin="#f4dcc0", hair="#202020", accent="#fff0a0")
    h = m.head_pos
    m.part("Head", "Sphere", add(h, [0, 0.04, -0.02]), [0.14, 0.1, 0.14], rgb("#202020"), name="Hair")
    m.part("Head", "Cylinder", add(h, [0, 0.1, 0]), [0.1, 0.05, 0.1], rgb("#ffd040"), gloss=0.9, emission=[0.4, 0.3, 0.05],
           name="Crown")
    for k in range(5):
        ang = math.pi * (0.2 + 0.6 * k / 4)
        m.part("Head", "Cone", add(h, [0.05 * math.cos(ang), 0.16, 0.05 * math.sin(ang) * 0.3]), [0.025, 0.07, 0.025],
               rgb("#ffe070"), gloss=0.9, emission=[0.4, 0.3, 0.05])
    m.part("Head", "Capsule", add(h, [0, -0.08, 0.06]), [0.04, 0.06, 0.03], rgb("#303030"), name="Beard")
    m.joint("Jaw", "Head", add(h, [0, -0.05, 0.04]))
    m.part("Jaw", "Sphere", add(h, [0, -0.06, 0.05]), [0.04, 0.015, 0.02], rgb("#904030"), name="JawMesh")
    # The wheel of light: a flat ring of gold discs on the back.
    m.joint("Halo", "Spine", [0, 0.9, -0.14])
    m.part("Halo", "Cylinder", [0, 0.9, -0.14], [0.42, 0.01, 0.42], rgb("#ffe080", 1.0), rot=[90, 0, 0], gloss=0.2,
           emission=[0.7, 0.55, 0.15], name="HaloDisc")
    for k in range(12):
        ang = 2 * math.pi * k / 12
        m.part("Halo", "Sphere", [0.24 * math.cos(ang), 0.9 + 0.24 * math.sin(ang), -0.15], [0.05] * 3,
               rgb("#fff4c0"), emission=[0.8, 0.7, 0.3])
    # Shoulder plates and a sword of light in the right hand.
    for sx in (-1, 1):
        m.part("Spine", "Sphere", [sx * 0.16, 0.78, 0], [0.12, 0.07, 0.12], rgb("#d4a020"), gloss=0.8)
    m.part("ArmRLow", "Box", [0.21, 0.45, 0.25], [0.022, 0.012, 0.42], rgb("#fff6c8"), gloss=0.9, emission=[0.8, 0.7, 0.3],
           name="Sword")
    m.part("ArmRLow", "Box", [0.21, 0.45, 0.05], [0.08, 0.02, 0.02], rgb("#d4a020"), gloss=0.8, name="SwordGuard")
    m.reach = 0.45
    return m


def build_all():
    models = [fuzhu(), daxie(), pingfeng(), dimianer(), paoxiao(), ximuwang(), donghuangtaiyi(), nianshou(),
              kunpeng(), zheng(), dankang(), yingzhao()]
    for k, m in enumerate(models):
        assert m.name == NAMES[k], (k, m.name)
    return models


# ---------------------------------------------------------------------------------------------
# Clips: each a function of time per joint, sampled into keys.

def smooth(t, keys):
    """Eased value through [(time, value)] keys, flat before the first and after the last."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            u = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            u = u * u * (3 - 2 * u)
            return v0 + (v1 - v0) * u
    return keys[-1][1]


class Clip:
    def __init__(self, name, length, loop):
        self.name, self.length, self.loop = name, length, loop
        self.rot = {}    # joint -> [fn(t) -> (x, y, z)]
        self.pos = {}    # joint -> fn(t) -> offset
        self.events = []

    def turn(self, joint, fn):
        self.rot.setdefault(joint, []).append(fn)

    def move(self, joint, fn):
        self.pos[joint] = fn

    def to_json(self, m, samples=16):
        times = [self.length * i / samples for i in range(samples + 1)]
        curves = []
        for joint in sorted(set(self.rot) | set(self.pos)):
            if joint not in m.joints:
                continue
            entry = {"joint": joint}
            if joint in self.rot:
                keys = []
                for t in times:
                    v = [0.0, 0.0, 0.0]
                    for fn in self.rot[joint]:
                        v = add(v, list(fn(t)))
                    keys.append([round(t, 4)] + r3(v))
                entry["rotation"] = keys
            if joint in self.pos:
                parent, world = m.joints[joint]
                rest = sub(world, m.world(parent)) if parent else world
                entry["position"] = [[round(t, 4)] + r3(add(rest, self.pos[joint](t))) for t in times]
            curves.append(entry)
        out = {"name": self.name, "length": round(self.length, 4), "loop": self.loop, "curves": curves}
        if self.events:
            out["events"] = [{"time": round(t, 4), "function": f} for t, f in self.events]
        return out


def wave(period, amp, phase=0.0, axis=0, harmonic=1):
    def fn(t):
        v = amp * math.sin(2 * math.pi * (harmonic * t / period + phase))
        return [v if axis == 0 else 0.0, v if axis == 1 else 0.0, v if axis == 2 else 0.0]
    return fn


def eased(keys, axis=0):
    def fn(t):
        v = smooth(t, keys)
        return [v if axis == 0 else 0.0, v if axis == 1 else 0.0, v if axis == 2 else 0.0]
    return fn


def bob(period, amp, harmonic=2, dz=0.0):
    return lambda t: [0.0, amp * math.sin(2 * math.pi * harmonic * t / period), dz]


def gait_period(m, height, speed, stride_share, lo):
    """Seconds per step cycle so that the feet roughly keep pace with the ground."""
    stride = stride_share * height
    return max(lo, min(1.4, stride / speed))


def legs_cycle(c, m, period, swing, knee, run=False):
    for jn, kn, side, front in m.legs:
        if m.plan == "crab":
            k = front  # the leg's index along the side
            phase = (0.5 if (k % 2) else 0.0) + (0.5 if side == "R" else 0.0)
            c.turn(jn, wave(period, swing, phase, axis=1))
            c.turn(jn, wave(period, swing * 0.6 * (1 if side == "L" else -1), phase + 0.25, axis=2))
            continue
        if m.plan in ("biped", "bird"):
            phase = 0.0 if side == "L" else 0.5
        elif run:
            phase = (0.0 if front else 0.45) + (0.08 if side == "R" else 0.0)
        else:
            phase = (0.0 if (front == (side == "L")) else 0.5)
        c.turn(jn, wave(period, swing, phase, axis=0))
        # The knee folds while the foot swings forward.
        sign = -1 if (front and m.plan == "quad") else 1
        c.turn(kn, lambda t, p=phase, s=sign: [s * knee * max(0.0, math.sin(2 * math.pi * (t / period + p + 0.25))),
                                               0.0, 0.0])


def tails_cycle(c, period, amp, tails):
    for k, (tn, mid) in enumerate(tails):
        c.turn(tn, wave(period, amp, 0.1 * k, axis=1))
        c.turn(mid, wave(period, amp * 1.2, 0.1 * k + 0.2, axis=1))


def clips_for(m, kind):
    H = HEIGHTS[kind]
    walk_speed = WALK_SPEEDS[kind] + 1.0
    run_speed = RUN_SPEEDS[kind] + 1.0
    plan = m.plan
    clips = []
    wings = m.wings
    arms = [("ArmL", "ArmLLow", -1), ("ArmR", "ArmRLow", 1)] if plan == "biped" else []

    # Idle: breathing, a look about, the tail swaying.
    c = Clip("idle", 2.4, True)
    c.move("Hips", bob(2.4, 0.006, 1))
    c.turn("Spine", wave(2.4, 2.0, 0.0, 0))
    c.turn("Neck", wave(2.4, 3.0, 0.2, 0))
    c.turn("Head", wave(4.8, 9.0 if plan != "crab" else 0, 0.0, 1, 2))
    c.turn("Head", wave(2.4, 3.0, 0.5, 0))
    c.turn("BackHead", wave(2.4, 8.0, 0.25, 1))
    tails_cycle(c, 2.4, 14.0, m.tails)
    for wn, tip, sx in wings:
        c.turn(wn, wave(2.4, 4.0 * sx, 0.0, 2))
    for an, low, sx in arms:
        c.turn(an, wave(2.4, 3.0 * sx, 0.0, 2))
        c.turn(low, lambda t: [-8.0, 0.0, 0.0])
    if plan == "crab":
        for side in "LR":
            c.turn("Arm" + side, wave(2.4, 6.0, 0.0 if side == "L" else 0.5, 0))
            c.turn("Pincer" + side, wave(1.2, 10.0, 0.0, 1))
        for side in "LR":
            c.turn("Eye" + side, wave(1.6, 12.0, 0.3 if side == "L" else 0.0, 2))
    clips.append(c)

    # Walk and run.
    for cname, speed, share, lo, swing, knee, bounce, loop_name in (
            ("walk", walk_speed, 0.9, 0.45, 24.0, 30.0, 0.012, "Walk"),
            ("run", run_speed, 1.5, 0.32, 40.0, 55.0, 0.03, "Run")):
        run = cname == "run"
        p = gait_period(m, H, speed, share, lo)
        c = Clip(cname, p, True)
        legs_cycle(c, m, p, swing if plan != "crab" else swing * 0.7, knee, run)
        c.move("Hips", bob(p, bounce, 2))
        if plan == "quad":
            c.turn("Hips", wave(p, 3.0 if not run else 6.0, 0.0, 0, 2 if not run else 1))
            c.turn("Spine", wave(p, 2.0 if not run else 7.0, 0.3, 0, 2 if not run else 1))
            c.turn("Neck", wave(p, 4.0 if not run else 6.0, 0.6, 0, 2))
            c.turn("Head", lambda t: [-6.0 if run else 0.0, 0.0, 0.0])
        elif plan == "biped":
            c.turn("Hips", wave(p, 4.0, 0.0, 1))
            c.turn("Spine", wave(p, 6.0, 0.5, 1))
            c.turn("Spine", lambda t, r=run: [10.0 if r else 3.0, 0.0, 0.0])
            for an, low, sx in arms:
                c.turn(an, wave(p, swing * 0.8, 0.5 if sx < 0 else 0.0, 0))
                c.turn(low, lambda t, r=run: [-35.0 if r else -15.0, 0.0, 0.0])
        elif plan == "bird":
            c.turn("Hips", wave(p, 6.0, 0.0, 2))
            c.turn("Neck", wave(p, 8.0, 0.0, 0, 2))
            c.turn("Spine", lambda t, r=run: [12.0 if r else 4.0, 0.0, 0.0])
        elif plan == "crab":
            c.turn("Hips", wave(p, 4.0, 0.0, 2, 2))
        tails_cycle(c, p, 10.0 if not run else 18.0, m.tails)
        for wn, tip, sx in wings:
            if run:
                c.turn(wn, wave(p, 30.0 * sx, 0.0, 2))
                c.turn(tip, wave(p, 25.0 * sx, 0.15, 2))
            else:
                c.turn(wn, wave(p, 6.0 * sx, 0.0, 2))
        clips.append(c)

    # Atk_1: a wind-up, the strike at 45 % of the clip, the recovery.
    L = 0.9
    strike = 0.42
    c = Clip("atk", L, False)
    c.events.append((strike, "Atk"))
    wind, hit, back = 0.25, strike, L
    if plan == "quad":
        c.move("Hips", lambda t: [0.0, smooth(t, [(0, 0), (wind, 0.02), (hit, -0.01), (back, 0)]),
                                  smooth(t, [(0, 0), (wind, -0.05), (hit, 0.07), (back, 0)])])
        c.turn("Hips", eased([(0, 0), (wind, -10), (hit, 6), (back, 0)]))
        c.turn("Spine", eased([(0, 0), (wind, -8), (hit, 8), (back, 0)]))
        c.turn("Neck", eased([(0, 0), (wind, -25), (hit, 30), (0.6, 20), (back, 0)]))
        c.turn("Head", eased([(0, 0), (wind, -15), (hit, 15), (back, 0)]))
        c.turn("Jaw", eased([(0, 0), (wind, 30), (hit - 0.04, 35), (hit, 0), (back, 0)]))
        for jn, kn, side, front in m.legs:
            if front:
                c.turn(jn, eased([(0, 0), (wind, -25), (hit, 15), (back, 0)]))
                c.turn(kn, eased([(0, 0), (wind, -40), (hit, 0), (back, 0)]))
        for wn, tip, sx in wings:
            c.turn(wn, eased([(0, 0), (wind, 45 * sx), (hit, -15 * sx), (back, 0)], 2))
            c.turn(tip, eased([(0, 0), (wind, 35 * sx), (hit, -20 * sx), (back, 0)], 2))
    elif plan == "crab":
        c.move("Hips", lambda t: [0.0, smooth(t, [(0, 0), (wind, 0.05), (hit, -0.02), (back, 0)]),
                                  smooth(t, [(0, 0), (wind, -0.04), (hit, 0.06), (back, 0)])])
        for side in "LR":
            c.turn("Arm" + side, eased([(0, 0), (wind, -50), (hit, 25), (back, 0)]))
            c.turn("Pincer" + side, eased([(0, 0), (wind, 35 * (1 if side == "L" else -1)), (hit, -5 if side == "L" else 5),
                                           (back, 0)], 1))
    elif plan == "bird":
        c.turn("Spine", eased([(0, 0), (wind, -15), (hit, 25), (back, 0)]))
        c.turn("Neck", eased([(0, 0), (wind, -30), (hit, 40), (back, 0)]))
        c.turn("Head", eased([(0, 0), (wind, -10), (hit, 20), (back, 0)]))
        c.turn("Jaw", eased([(0, 0), (wind, 35), (hit - 0.04, 35), (hit, 0), (back, 0)]))
        for wn, tip, sx in wings:
            c.turn(wn, eased([(0, 0), (wind, 55 * sx), (hit, -20 * sx), (back, 0)], 2))
            c.turn(tip, eased([(0, 0), (wind, 40 * sx), (hit, -10 * sx), (back, 0)], 2))
    elif plan == "biped":
        c.turn("Spine", eased([(0, 0), (wind, -10), (hit, 14), (back, 0)]))
        c.turn("Spine", eased([(0, 0), (wind, 25), (hit, -30), (back, 0)], 1))
        c.turn("ArmR", eased([(0, 0), (wind, -150), (hit, -20), (back, 0)]))
        c.turn("ArmR", eased([(0, 0), (wind, 20), (hit, -10), (back, 0)], 2))
        c.turn("ArmRLow", eased([(0, 0), (wind, -40), (hit, -5), (back, 0)]))
        c.turn("ArmL", eased([(0, 0), (wind, -30), (hit, 30), (back, 0)]))
        c.turn("LegR", eased([(0, 0), (wind, 15), (hit, -25), (back, 0)]))
        c.turn("KneeR", eased([(0, 0), (wind, 20), (hit, 10), (back, 0)]))
        c.turn("Jaw", eased([(0, 0), (wind, 25), (hit, 0), (back, 0)]))
        tails_cycle(c, L, 25.0, m.tails)
    clips.append(c)

    # Hurt: thrown back and shaken.
    L = 0.5
    c = Clip("hurt", L, False)
    c.move("Hips", lambda t: [0.0, smooth(t, [(0, 0), (0.12, 0.02), (L, 0)]), smooth(t, [(0, 0), (0.12, -0.05), (L, 0)])])
    c.turn("Hips", eased([(0, 0), (0.12, -8 if plan != "biped" else 12), (L, 0)]))
    c.turn("Hips", eased([(0, 0), (0.12, 6), (0.25, -6), (L, 0)], 2))
    c.turn("Neck", eased([(0, 0), (0.12, -25), (L, 0)]))
    c.turn("Head", eased([(0, 0), (0.12, -20), (0.3, 5), (L, 0)]))
    c.turn("BackHead", eased([(0, 0), (0.12, 25), (L, 0)], 1))
    c.turn("Jaw", eased([(0, 0), (0.1, 25), (L, 0)]))
    for an, low, sx in arms:
        c.turn(an, eased([(0, 0), (0.12, -40), (L, 0)]))
        c.turn(an, eased([(0, 0), (0.12, 30 * sx), (L, 0)], 2))
    for wn, tip, sx in wings:
        c.turn(wn, eased([(0, 0), (0.12, 40 * sx), (L, 0)], 2))
    if plan == "crab":
        for side in "LR":
            c.turn("Arm" + side, eased([(0, 0), (0.12, -40), (L, 0)]))
    for tn, mid in m.tails:
        c.turn(tn, eased([(0, 0), (0.12, -30), (L, 0)]))
    clips.append(c)

    # Eat: head down to the body and tearing at it, over and over.
    L = 1.2
    c = Clip("eat", L, True)
    if plan == "quad":
        c.turn("Spine", lambda t: [8.0 + 3.0 * math.sin(2 * math.pi * t / 0.6), 0.0, 0.0])
        c.turn("Neck", lambda t: [55.0 + 8.0 * math.sin(2 * math.pi * t / 0.6), 0.0, 0.0])
        c.turn("Head", lambda t: [20.0, 10.0 * math.sin(2 * math.pi * t / L), 0.0])
        c.turn("Jaw", lambda t: [18.0 * max(0.0, math.sin(2 * math.pi * t / 0.3)), 0.0, 0.0])
        for jn, kn, side, front in m.legs:
            if front:
                c.turn(jn, lambda t: [-10.0, 0.0, 0.0])
                c.turn(kn, lambda t: [30.0, 0.0, 0.0])
        c.move("Hips", lambda t: [0.0, -0.01, 0.0])
    elif plan == "crab":
        for side, ph in (("L", 0.0), ("R", 0.5)):
            c.turn("Arm" + side, lambda t, ph=ph: [20.0 + 25.0 * math.sin(2 * math.pi * (t / 0.6 + ph)), 0.0, 0.0])
            c.turn("Pincer" + side, wave(0.3, 20.0, ph, 1))
        c.move("Hips", lambda t: [0.0, -0.06, 0.0])
    elif plan == "bird":
        c.turn("Spine", lambda t: [30.0, 0.0, 0.0])
        c.turn("Neck", lambda t: [50.0 + 15.0 * math.sin(2 * math.pi * t / 0.4), 0.0, 0.0])
        c.turn("Jaw", lambda t: [25.0 * max(0.0, math.sin(2 * math.pi * t / 0.4)), 0.0, 0.0])
    elif plan == "biped":
        c.move("Hips", lambda t: [0.0, -0.12, 0.02])
        c.turn("Hips", lambda t: [20.0, 0.0, 0.0])
        c.turn("LegL", lambda t: [-50.0, 0.0, 0.0])
        c.turn("LegR", lambda t: [-50.0, 0.0, 0.0])
        c.turn("KneeL", lambda t: [70.0, 0.0, 0.0])
        c.turn("KneeR", lambda t: [70.0, 0.0, 0.0])
        c.turn("Spine", lambda t: [25.0 + 8.0 * math.sin(2 * math.pi * t / 0.6), 0.0, 0.0])
        c.turn("ArmL", lambda t: [-40.0 + 20.0 * math.sin(2 * math.pi * t / 0.6), 0.0, 0.0])
        c.turn("ArmR", lambda t: [-40.0 - 20.0 * math.sin(2 * math.pi * t / 0.6), 0.0, 0.0])
        c.turn("Head", lambda t: [20.0 + 8.0 * math.sin(2 * math.pi * t / 0.3), 0.0, 0.0])
        c.turn("Jaw", lambda t: [20.0 * max(0.0, math.sin(2 * math.pi * t / 0.3)), 0.0, 0.0])
    tails_cycle(c, L, 12.0, m.tails)
    clips.append(c)

    # Die: falls on its side (the biped on its back) and lies still.
    L = 1.2
    c = Clip("die", L, False)
    if plan in ("quad", "bird"):
        lie = (m.rx if plan == "quad" else 0.2) * 0.95
        rest_y = m.world("Hips")[1]
        c.move("Hips", lambda t: [0.0, smooth(t, [(0, 0), (0.25, 0.03), (0.8, lie - rest_y), (L, lie - rest_y)]), 0.0])
        c.turn("Hips", eased([(0, 0), (0.25, -6), (0.8, 88), (0.95, 82), (L, 85)], 2))
        c.turn("Neck", eased([(0, 0), (0.3, -30), (0.9, 20), (L, 15)]))
        c.turn("Neck", eased([(0, 0), (0.9, 0), (L, -20)], 2))
        c.turn("Head", eased([(0, 0), (0.3, -20), (L, 10)]))
        c.turn("Jaw", eased([(0, 0), (0.4, 30), (L, 20)]))
        for jn, kn, side, front in m.legs:
            c.turn(jn, eased([(0, 0), (0.5, -15 if front else 15), (L, -25 if front else 25)]))
            c.turn(kn, eased([(0, 0), (0.5, 20), (L, 10)]))
        for wn, tip, sx in wings:
            c.turn(wn, eased([(0, 0), (0.8, -40 * sx), (L, -30 * sx)], 2))
        for tn, mid in m.tails:
            c.turn(tn, eased([(0, 0), (L, 20)], 1))
    elif plan == "crab":
        c.move("Hips", lambda t: [0.0, smooth(t, [(0, 0), (0.25, 0.08), (0.8, -0.28), (L, -0.3)]), 0.0])
        c.turn("Hips", eased([(0, 0), (0.3, -15), (0.8, 25), (L, 20)]))
        for jn, kn, side, k in m.legs:
            c.turn(jn, eased([(0, 0), (0.8, 35 * (1 if side == "L" else -1)), (L, 30 * (1 if side == "L" else -1))], 2))
            c.turn(kn, eased([(0, 0), (0.8, 40 * (1 if side == "L" else -1)), (L, 45 * (1 if side == "L" else -1))], 2))
        for side in "LR":
            c.turn("Arm" + side, eased([(0, 0), (0.8, 40), (L, 35)]))
            c.turn("Eye" + side, eased([(0, 0), (0.8, 60), (L, 70)]))
    elif plan == "biped":
        rest_y = m.world("Hips")[1]
        c.move("Hips", lambda t: [0.0, smooth(t, [(0, 0), (0.3, -0.1), (0.9, 0.1 - rest_y), (L, 0.1 - rest_y)]),
                                  smooth(t, [(0, 0), (0.9, -0.2), (L, -0.2)])])
        c.turn("Hips", eased([(0, 0), (0.3, 10), (0.9, -85), (L, -82)]))
        c.turn("LegL", eased([(0, 0), (0.3, -40), (0.9, 10), (L, 5)]))
        c.turn("LegR", eased([(0, 0), (0.3, -20), (0.9, 5), (L, 0)]))
        c.turn("KneeL", eased([(0, 0), (0.3, 60), (0.9, 10), (L, 5)]))
        c.turn("ArmL", eased([(0, 0), (0.5, -60), (0.9, -150), (L, -160)]))
        c.turn("ArmR", eased([(0, 0), (0.5, -40), (0.9, -100), (L, -90)]))
        c.turn("Head", eased([(0, 0), (0.4, 20), (0.9, -10), (L, 0)]))
        c.turn("Head", eased([(0, 0), (0.9, 0), (L, 25)], 1))
    clips.append(c)
    return clips


def controller(m, kind):
    clips = clips_for(m, kind)
    hold = [{"to": "Idle", "exitTime": 1.0, "duration": 0.1}]
    states = [
        {"name": "Idle", "clip": "idle"},
        {"name": "Walk", "clip": "walk"},
        {"name": "Run", "clip": "run"},
        {"name": "Atk_1", "clip": "atk", "behaviours": ["AnimtorClipState"], "transitions": hold},
        {"name": "Hurt", "clip": "hurt", "behaviours": ["AnimtorClipState"], "transitions": hold},
        {"name": "Eat", "clip": "eat"},
        {"name": "Die", "clip": "die"},
    ]
    return {"defaultState": "Idle", "states": states, "clips": [c.to_json(m) for c in clips]}


# ---------------------------------------------------------------------------------------------
# The template.

def joint_entry(m, name, kind_name):
    parent, pos = m.joints[name]
    local = sub(pos, m.world(parent)) if parent else pos
    children = [joint_entry(m, j, kind_name) for j in m.order if m.joints[j][0] == name]
    entry = {"name": name, "transform": {"position": r3(local)}}
    kids = m.parts[name] + children
    if kids:
        entry["children"] = kids
    return entry


def loft_entry(m, item, kind_name, mesh_dir):
    name, mesh, root, bones, gloss, glow = item
    rel = f"Meshes/Monster/{kind_name}/{name}"
    write_json(os.path.join(ASSETS, rel + ".mesh.json"), mesh, compact=True)
    material = {"shader": "Standard", "color": [1, 1, 1, 1], "floats": {"_Glossiness": gloss}}
    if glow:
        material["colors"] = {"_EmissionColor": r3(glow) + [1.0]}
    return {"name": name, "components": [{
        "type": "SkinnedMeshRenderer", "mesh": rel, "rootBone": {"ref": "anim/" + m.path(root)}, "bones": bones,
        "material": material}]}


def prefab(m, kind, write=True):
    H = HEIGHTS[kind]
    name = m.name
    ctrl_path = f"Animators/Monster/{name}"
    if write:
        write_json(os.path.join(ASSETS, ctrl_path + ".controller.json"), controller(m, kind))
    roots = [j for j in m.order if m.joints[j][0] is None]
    assert roots == ["Hips"], roots
    anim_children = [joint_entry(m, "Hips", name), loft_entry(m, m.body, name, None)]
    anim_children += [loft_entry(m, item, name, None) for item in m.lofts]
    anim_children += [
        {"name": "Blood", "transform": {"position": r3(m.blood)}},
        {"name": "effectPos", "transform": {"position": r3(m.mouth)}},
        {"name": "centerPoint", "transform": {"position": r3(m.centre)}},
    ]
    if m.box:
        size, centre = m.box
        collider = {"type": "BoxCollider", "size": r3(mul(size, H)), "center": r3(mul(centre, H))}
        agent_h = size[1] * H
    else:
        radius, height, centre = m.capsule
        collider = {"type": "CapsuleCollider", "radius": round(radius * H, 4), "height": round(height * H, 4),
                    "center": r3(mul(centre, H))}
        agent_h = height * H
    return {
        "name": f"Prefabs/Monster/{name}",
        "tag": "Enemy",
        "layer": "Enemy",
        "transform": {"rotation": [0, PREVIEW_YAW, 0]},
        "components": [
            {"type": "Monster", "monsterType": kind, "centerPoint": {"ref": "anim/centerPoint"}},
            {"type": "NavMeshAgent", "radius": round(m.agent_radius * H, 3), "height": round(agent_h, 3),
             "acceleration": 12, "angularSpeed": 360},
            collider,
        ],
        "children": [{
            "name": "anim",
            "transform": {"scale": [H, H, H]},
            "components": [{"type": "Animator", "controller": ctrl_path}],
            "children": anim_children,
        }],
    }


write_json = assetgen.write_json


# ---------------------------------------------------------------------------------------------
# Gallery scenes: the twelve in a row, and each kind in the play camera's and the preview's frame.

def scene_refs(entry, root):
    """The same tree with its references written from the scene's root, as scenes read them."""
    if isinstance(entry, dict):
        if set(entry) == {"ref"}:
            return {"ref": root + "/" + entry["ref"]}
        return {k: scene_refs(v, root) for k, v in entry.items()}
    if isinstance(entry, list):
        return [scene_refs(v, root) for v in entry]
    return entry


def gallery_row(models, name, kinds, state=None, yaw=PREVIEW_YAW - 65):
    """The kinds side by side on a lawn, framed by one camera; with `state`, each model's
    animator starts in that state (the template's tree with the state as its default)."""
    gap = 0.25
    xs, x = [], 0.0
    for k in kinds:
        size = models[k].box[0] if models[k].box else [0.5, 1, 0.5]
        footprint = max(size[0] * (1.6 if models[k].wings else 1.0), size[2]) * HEIGHTS[k]
        w = max(footprint * (1.4 if yaw == 90 else 1.0), HEIGHTS[k] * 0.6, 0.6)
        xs.append(x + w / 2)
        x += w + gap
    span = x - gap
    tallest = max(HEIGHTS[k] for k in kinds)
    centre = span / 2
    distance = span * 0.72 + tallest
    objects = [
        {"name": "Camera", "tag": "MainCamera",
         "transform": {"position": r3([centre, tallest * 0.75 + distance * 0.12, -distance]), "rotation": [10, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 50, "clearFlags": 1, "backgroundColor": [0.55, 0.7, 0.85, 1],
                         "nearClipPlane": 0.05, "farClipPlane": 400}]},
        {"name": "Sun", "transform": {"rotation": [45, -35, 0]}, "components": [{"type": "Light"}]},
        {"name": "Ground", "transform": {"position": r3([centre, 0, 0]), "scale": r3([span / 5 + 4, 1, 6])},
         "components": [{"type": "MeshFilter", "mesh": "Plane"},
                        {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.42, 0.55, 0.32, 1]}}]},
    ]
    for k, x in zip(kinds, xs):
        m = models[k]
        where = {"position": r3([x, 0, 0]), "rotation": [0, yaw, 0]}
        if state is None:
            objects.append({"prefab": f"Prefabs/Monster/{m.name}", "name": m.name, "transform": where,
                            "components": [{"type": "Monster", "enabled": False},
                                           {"type": "NavMeshAgent", "enabled": False}]})
        else:
            tree = prefab(m, k, write=False)
            tree["name"] = m.name
            tree["transform"] = where
            tree["components"] = [c for c in tree["components"] if c["type"] not in ("Monster", "NavMeshAgent")]
            ctrl = controller(m, k)
            ctrl["defaultState"] = state
            # Only the state shown and Idle, which it may return to: the scene stays small.
            ctrl["states"] = [st for st in ctrl["states"] if st["name"] in (state, "Idle")]
            used = {st["clip"] for st in ctrl["states"]}
            ctrl["clips"] = [c for c in ctrl["clips"] if c["name"] in used]
            tree["children"][0]["components"] = [{"type": "Animator", "controller": ctrl}]
            objects.append(scene_refs(tree, m.name))
    return {"name": name, "objects": objects}


def sundry_rows():
    with open(os.path.join(ASSETS, "Data", "GameSystemData.json"), encoding="utf-8") as f:
        return {row["monsterType"]: row for row in json.load(f)["MonsterSundry"]}


def framing_scene(models, kind, mode, sundry):
    """One kind as the game frames it: "Play" from the orbit camera's rest offset behind it
    (pivot 1.5 m over the root, camera level), "Pick" under the selection camera at chosePos."""
    m = models[kind]
    row = sundry[kind]
    camera = {"name": "Camera", "tag": "MainCamera",
              "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": 1,
                              "backgroundColor": [0.55, 0.7, 0.85, 1], "nearClipPlane": 0.05, "farClipPlane": 400}]}
    model = {"prefab": f"Prefabs/Monster/{m.name}", "name": m.name,
             "components": [{"type": "Monster", "enabled": False}, {"type": "NavMeshAgent", "enabled": False}]}
    if mode == "Play":
        camera["transform"] = {"position": r3(add([0, 1.5, 0], row["cameraPos"]))}
        model["transform"] = {"position": [0, 0, 0], "rotation": [0, 0, 0]}
    else:
        camera["transform"] = {"position": [0, 0, 0]}
        model["transform"] = {"position": r3(row["chosePos"])}
        model["transform"]["rotation"] = [0, PREVIEW_YAW, 0]
    ground = {"name": "Ground", "transform": {"position": [0, -0.001 if mode == "Play" else row["chosePos"][1], 0],
                                              "scale": [12, 1, 12]},
              "components": [{"type": "MeshFilter", "mesh": "Plane"},
                             {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.42, 0.55, 0.32, 1]}}]}
    marker = {"name": "Marker", "transform": {"position": [1.5, 0.25, 3.0], "scale": [0.5, 0.5, 0.5]},
              "components": [{"type": "MeshFilter", "mesh": "Box"},
                             {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.8, 0.8, 0.8, 1]}}]}
    objects = [camera, {"name": "Sun", "transform": {"rotation": [45, -35, 0]}, "components": [{"type": "Light"}]},
               ground, model]
    if mode == "Play":
        objects.append(marker)   # a half-metre crate, for scale
    return {"name": f"CreatureGallery_{mode}{kind:02d}", "objects": objects}


def main():
    models = build_all()
    for m in models:
        # Parts that are gone must not leave their meshes behind.
        shutil.rmtree(os.path.join(ASSETS, "Meshes", "Monster", m.name), ignore_errors=True)
    for k, m in enumerate(models):
        write_json(os.path.join(ASSETS, "Prefabs", "Monster", m.name + ".prefab.json"), prefab(m, k))
    scenes = os.path.join(GALLERY, "Scenes")
    small, large = list(range(0, 6)), list(range(6, 12))
    write_json(os.path.join(scenes, "CreatureGallery.scene.json"), gallery_row(models, "CreatureGallery", list(range(12))))
    for label, kinds in (("Small", small), ("Large", large)):
        write_json(os.path.join(scenes, f"CreatureGallery_{label}.scene.json"),
                   gallery_row(models, f"CreatureGallery_{label}", kinds))
        write_json(os.path.join(scenes, f"CreatureGallery_{label}Side.scene.json"),
                   gallery_row(models, f"CreatureGallery_{label}Side", kinds, yaw=90))
        for state in ("Walk", "Atk_1", "Die"):
            tag = state.split("_")[0]
            write_json(os.path.join(scenes, f"CreatureGallery_{label}{tag}.scene.json"),
                       gallery_row(models, f"CreatureGallery_{label}{tag}", kinds, state=state, yaw=90), compact=True)
    sundry = sundry_rows()
    for k in range(12):
        for mode in ("Play", "Pick"):
            write_json(os.path.join(scenes, f"CreatureGallery_{mode}{k:02d}.scene.json"),
                       framing_scene(models, k, mode, sundry))
    for k, m in enumerate(models):
        print(f"{k:2d} {m.name:15s} height {HEIGHTS[k]:4.2f} m  reach ahead {m.reach * HEIGHTS[k]:.2f} m")


if __name__ == "__main__":
    main()
