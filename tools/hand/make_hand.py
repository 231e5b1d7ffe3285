#!/usr/bin/env python3
# Builds the grabbing hand's template and its arm mesh:
#
#   python3 tools/hand/make_hand.py
#
# Writes, under assets/:
#   Prefabs/hand.prefab.json   the root with HandCtrl, the joint chain and the skinned arm
#   Meshes/hand.mesh.json      the arm: a sinewy dark-red tube of knuckles with a clawed palm
# Run it again after any change and commit what it writes; the output is deterministic.
#
# The hand lies along +Z from its root. At rest it is a short stub (the tip 0.9 m out); in play
# HandCtrl stretches it to the enemy by moving the tip and spreading the inner joints between.
# The skin binds each vertex to its nearest joints, so the flesh round each joint stays a firm
# knuckle and the thin cords between the knuckles are what stretch: a segmented, sinewy arm.
# The claws ride on bones of their own below the tip, so they stay rigid however far it reaches.

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import assetgen  # noqa: E402  (shared helpers of the generators)

ROOT = assetgen.ROOT
ASSETS = assetgen.ASSETS
MESH_PATH = "Meshes/hand"
PREFAB_PATH = "Prefabs/hand"

# Rest pose along +Z (metres, for a chest 1 m above the ground; the grab scales the hand to
# the creature). The tip is the fourth joint.
JOINT_Z = [0.0, 0.3, 0.6, 0.9]
JOINT_NAMES = ["Shoulder", "Joint1", "Joint2", "Tip"]
KNUCKLE_R = 0.15      # flesh round a joint
CORD_R = 0.085        # the cord halfway between two joints
SEGMENTS = 24         # around the arm: enough for its six twisted cords to show
CLAW_COUNT = 4
CLAW_SEGMENTS = 7

FLESH_DARK = "#1c0204"
FLESH = "#5a0d12"
FLESH_LIGHT = "#8e2a24"
BONE_BASE = "#8a7558"
BONE = "#e4d9c0"
BONE_TIP = "#fbf6ea"


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)] + [1.0]


def mix(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [x / n for x in a] if n > 1e-12 else [0.0, 0.0, 1.0]


def rounded(values, digits=4):
    return [round(float(v), digits) for v in values]


class MeshBuilder:
    """Vertices, colours and outward-facing triangles (the engine's front faces wind so that
    (b - a) x (c - a) points out of the surface)."""

    def __init__(self):
        self.vertices, self.colours, self.triangles = [], [], []

    def vertex(self, p, colour):
        self.vertices.append(p)
        self.colours.append(colour)
        return len(self.vertices) - 1

    def face(self, a, b, c, outward):
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.triangles += [a, b, c]

    def tube(self, rings, segments):
        """rings: [(centre, axis, side, radius_of(angle), colour_of(angle))] in order along the
        tube; both ends closed with a fan round their centre."""
        first = len(self.vertices)
        for centre, axis, side, radius_of, colour_of in rings:
            up = cross(axis, side)
            for s in range(segments):
                a = 2 * math.pi * s / segments
                r = radius_of(a)
                p = [centre[k] + r * (math.cos(a) * side[k] + math.sin(a) * up[k]) for k in range(3)]
                self.vertex(p, colour_of(a))
        for i in range(len(rings) - 1):
            for s in range(segments):
                a = first + i * segments + s
                b = first + i * segments + (s + 1) % segments
                c = a + segments
                d = b + segments
                mid = mix(rings[i][0], rings[i + 1][0], 0.5)
                for tri in ((a, b, c), (b, d, c)):
                    centroid = [sum(self.vertices[k][j] for k in tri) / 3 for j in range(3)]
                    self.face(*tri, sub(centroid, mid))
        for end, sign in ((0, -1.0), (len(rings) - 1, 1.0)):
            centre, axis = rings[end][0], rings[end][1]
            hub = self.vertex(list(centre), self.colours[first + end * segments])
            for s in range(segments):
                a = first + end * segments + s
                b = first + end * segments + (s + 1) % segments
                self.face(hub, a, b, [sign * x for x in axis])

    def to_json(self):
        return {"vertices": [rounded(v) for v in self.vertices], "triangles": self.triangles,
                "colors": [rounded(c, 3) for c in self.colours]}


# ---------------------------------------------------------------------------------------------
# The arm: knuckles at the joints, cords between, twisted fibres along it, a palm at the tip.

def arm_radius(z):
    """Round each joint a knuckle, thinning to a cord between; the palm swells past the tip."""
    r = CORD_R
    for jz in JOINT_Z[:-1]:
        r += (KNUCKLE_R - CORD_R) * math.exp(-((z - jz) / 0.07) ** 2)
    # The wrist narrows into the palm, which swells and ends round.
    wrist = JOINT_Z[-1]
    r += 0.055 * math.exp(-((z - (wrist + 0.06)) / 0.06) ** 2)
    # Rounded ends: the shoulder (hidden in the creature's mouth) and the palm's front.
    start, end = -0.09, wrist + 0.15
    if z < start + 0.06:
        r *= math.sqrt(max(0.0, (z - start) / 0.06))
    if z > end - 0.07:
        r *= math.sqrt(max(0.0, (end - z) / 0.07))
    return max(r, 0.004)


def knuckleness(z):
    """1 on a joint's knuckle, falling to 0 on the cords between."""
    return max(math.exp(-((z - jz) / 0.06) ** 2) for jz in JOINT_Z[:-1])


def cords(z, a):
    """0..1 round the arm: the crest of one of six cords twisted along it, 0 in the grooves."""
    return 0.5 + 0.5 * math.cos(6 * a + z * 9.0)


def flesh_colour(z, a):
    dark, flesh, light = rgb(FLESH_DARK), rgb(FLESH), rgb(FLESH_LIGHT)
    k = knuckleness(z)
    # Deep grooves between the cords; the knuckles are smoother, and catch the light.
    c = mix(dark, flesh, 0.25 + 0.75 * cords(z, a) * (1 - k) + 0.6 * k)
    return mix(c, light, 0.45 * k * (0.5 + 0.5 * math.sin(a)))


def arm(builder):
    start, end = -0.09, JOINT_Z[-1] + 0.15
    steps = 58
    rings = []
    for i in range(steps + 1):
        z = start + (end - start) * i / steps
        r = arm_radius(z)
        # Between the knuckles the flesh is bare cords, standing out from each other.
        ridge = 0.2 * (1 - knuckleness(z)) + 0.04
        rings.append(([0.0, 0.0, z], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0],
                      (lambda a, r=r, z=z, ridge=ridge: r * (1.0 - ridge + 2 * ridge * cords(z, a))),
                      (lambda a, z=z: flesh_colour(z, a))))
    builder.tube(rings, SEGMENTS)


# ---------------------------------------------------------------------------------------------
# The claws: pale hooks round the palm, opening outwards and curling back in at their points.

CLAW_PROFILE = [  # (distance from the arm's axis, z past the tip, thickness)
    (0.07, 0.05, 0.06), (0.13, 0.13, 0.055), (0.18, 0.23, 0.046), (0.195, 0.33, 0.035),
    (0.165, 0.43, 0.023), (0.11, 0.49, 0.012), (0.06, 0.5, 0.003),
]


def claw_points(k):
    angle = 2 * math.pi * (k + 0.5) / CLAW_COUNT
    out = [math.cos(angle), math.sin(angle), 0.0]
    tip_z = JOINT_Z[-1]
    return [[out[0] * d, out[1] * d, tip_z + z] for d, z, _ in CLAW_PROFILE], out


def claw_bone(k):
    points, _ = claw_points(k)
    return points[3]


def claw(builder, k):
    points, out = claw_points(k)
    base, bone, tip = rgb(BONE_BASE), rgb(BONE), rgb(BONE_TIP)
    rings = []
    count = len(points)
    for i, p in enumerate(points):
        axis = unit(sub(points[min(i + 1, count - 1)], points[max(i - 1, 0)]))
        side = unit(cross(axis, out))
        u = i / (count - 1)
        colour = mix(base, bone, min(1.0, u * 3)) if u < 0.5 else mix(bone, tip, (u - 0.5) * 2)
        # Flattened across: a blade, not a spike.
        thickness = CLAW_PROFILE[i][2]
        rings.append((p, axis, side,
                      (lambda a, t=thickness: t * (1.0 - 0.35 * abs(math.sin(a)))),
                      (lambda a, c=colour: c)))
    builder.tube(rings, CLAW_SEGMENTS)


def mesh():
    builder = MeshBuilder()
    arm(builder)
    for k in range(CLAW_COUNT):
        claw(builder, k)
    return builder.to_json()


# ---------------------------------------------------------------------------------------------
# The template. The joints after the first hang side by side under the shoulder, so the tip's
# local position is its place on the hand, and moving one joint never drags another.

def prefab():
    tip_z = JOINT_Z[-1]
    claws = [{"name": f"Claw{k}", "transform": {"position": rounded(sub(claw_bone(k), [0, 0, tip_z]))}}
             for k in range(CLAW_COUNT)]
    joints = []
    for name, z in zip(JOINT_NAMES[1:], JOINT_Z[1:]):
        entry = {"name": name, "transform": {"position": [0, 0, z]}}
        if name == "Tip":
            entry["children"] = claws
        joints.append(entry)
    paths = ["Shoulder"] + ["Shoulder/" + n for n in JOINT_NAMES[1:]]
    bones = [""] + JOINT_NAMES[1:] + [f"Tip/Claw{k}" for k in range(CLAW_COUNT)]
    material = {
        "shader": "Standard",
        "color": [1, 1, 1, 1],
        "floats": {"_Glossiness": 0.55},
        # Blended, so the hand can fade; it writes depth so its own folds stay in order.
        "ints": {"_Mode": 2, "_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 1},
        "colors": {"_EmissionColor": [0.045, 0.004, 0.004, 1]},
        "renderQueue": 3000,
    }
    return {
        "name": PREFAB_PATH,
        "components": [{"type": "HandCtrl", "handPoints": [{"ref": p} for p in paths], "handSpeed": 20.0}],
        "children": [
            {"name": "Shoulder", "children": joints},
            {"name": "ArmSkin", "components": [{
                "type": "SkinnedMeshRenderer", "mesh": MESH_PATH, "rootBone": {"ref": "Shoulder"},
                "bones": bones, "material": material}]},
        ],
    }


write_json = assetgen.write_json


def main():
    data = mesh()
    write_json(os.path.join(ASSETS, MESH_PATH + ".mesh.json"), data, compact=True)
    write_json(os.path.join(ASSETS, PREFAB_PATH + ".prefab.json"), prefab())
    print(f"{MESH_PATH}: {len(data['vertices'])} vertices, {len(data['triangles']) // 3} triangles")


if __name__ == "__main__":
    main()
