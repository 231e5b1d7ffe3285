#!/usr/bin/env python3
"""Writes the people and the player's effects as JSON under assets/, and the gallery scenes
that show them under tools/people/gallery/.

Run it after changing anything here (scripts/regenerate runs every generator) and commit the
output:

    python3 tools/people/make_people.py

People are low-poly figures of primitives: a skeleton of joints under "anim/Hips" that the
animator turns, and beside it the node "Body" whose children are the parts, each a skinned
mesh on its joint (so every part fades with the body and the outline of "Body" takes the
whole figure). Sizes are metres, the root at the feet, the figure facing +Z.
"""

import copy
import math
import os
import sys

import vecmath as vm

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import assetgen  # noqa: E402  (shared helpers of the generators)

ROOT = assetgen.ROOT
ASSETS = assetgen.ASSETS
GALLERY = os.path.join(ROOT, "tools", "people", "gallery")

PLAYER_LAYER_MASK = 1 << 9   # the layer "Player": what bullets and flames can hit

# ---------------------------------------------------------------- skeleton

# name: (parent, offset from the parent at rest). Rest rotations are all zero, so a bone's
# rest position is the sum of the offsets up its chain.
BONES = {
    "Hips": (None, [0.0, 0.96, 0.0]),
    "Spine": ("Hips", [0.0, 0.10, 0.0]),
    "Chest": ("Spine", [0.0, 0.22, 0.0]),
    "Neck": ("Chest", [0.0, 0.20, 0.0]),
    "Head": ("Neck", [0.0, 0.07, 0.0]),
    "ArmL": ("Chest", [0.21, 0.15, 0.0]),
    "ForeArmL": ("ArmL", [0.0, -0.27, 0.0]),
    "HandL": ("ForeArmL", [0.0, -0.25, 0.0]),
    "ArmR": ("Chest", [-0.21, 0.15, 0.0]),
    "ForeArmR": ("ArmR", [0.0, -0.27, 0.0]),
    "HandR": ("ForeArmR", [0.0, -0.25, 0.0]),
    "ThighL": ("Hips", [0.10, -0.04, 0.0]),
    "ShinL": ("ThighL", [0.0, -0.43, 0.0]),
    "FootL": ("ShinL", [0.0, -0.42, 0.0]),
    "ThighR": ("Hips", [-0.10, -0.04, 0.0]),
    "ShinR": ("ThighR", [0.0, -0.43, 0.0]),
    "FootR": ("ShinR", [0.0, -0.42, 0.0]),
}
JOINTS = list(BONES.keys())


def bone_path(name):
    parts = []
    while name is not None:
        parts.append(name)
        name = BONES[name][0]
    return "/".join(reversed(parts))


def rest_position(name):
    return vm.world_pose(BONES, {}, name)[0]


def skeleton_entry(name="Hips", extra=None):
    """The joint tree as object entries; `extra` maps a joint to more children (anchors)."""
    extra = extra or {}
    entry = {"name": name, "transform": {"position": BONES[name][1]}}
    children = [skeleton_entry(child, extra) for child, (parent, _) in BONES.items() if parent == name]
    children += extra.get(name, [])
    if children:
        entry["children"] = children
    return entry


# ---------------------------------------------------------------- materials and parts

def standard(color, gloss=0.15):
    return {"shader": "Standard", "color": list(color) + [1.0] if len(color) == 3 else list(color),
            "floats": {"_Glossiness": gloss}}


def part(name, bone, mesh, offset, size, color, rotation=(0, 0, 0), gloss=0.15, bones=None):
    """One skinned part following `bone` (or, with `bones`, bending along several joints
    below `bone`). `offset` is from the joint's rest position, `size` the primitive's scale."""
    at = vm.add(rest_position(bone), offset)
    entry = {
        "name": name,
        "transform": {"position": [round(x, 4) for x in at], "scale": [round(x, 4) for x in size]},
        "components": [{
            "type": "SkinnedMeshRenderer",
            "mesh": mesh,
            "rootBone": {"ref": "anim/" + bone_path(bone)},
            "bones": bones if bones is not None else [""],
            "material": standard(color, gloss),
        }],
    }
    if any(abs(r) > 1e-6 for r in rotation):
        entry["transform"]["rotation"] = [round(r, 3) for r in rotation]
    return entry


SKIN = (0.93, 0.76, 0.6)
SKIN_TAN = (0.78, 0.57, 0.4)
EYE = (0.08, 0.06, 0.05)


def figure(look):
    """The parts every person has, in the colours of `look`."""
    skin = look.get("skin", SKIN)
    shirt, trousers, shoes = look["shirt"], look["trousers"], look["shoes"]
    sleeve = look.get("sleeve", shirt)
    forearm = look.get("forearm", sleeve)
    bulk = look.get("bulk", 1.0)
    parts = [
        # The torso bends with the spine: one capsule over three joints.
        part("torso", "Hips", "Capsule", [0, 0.27, 0], [0.37 * bulk, 0.25, 0.23 * bulk], shirt,
             bones=["", "Spine", "Spine/Chest"]),
        part("pelvis", "Hips", "Capsule", [0, -0.02, 0], [0.33 * bulk, 0.1, 0.21 * bulk], trousers),
        part("throat", "Neck", "Cylinder", [0, 0.02, 0], [0.09, 0.05, 0.09], skin),
        part("skull", "Head", "Sphere", [0, 0.11, 0.0], [0.21, 0.245, 0.225], skin),
        part("nose", "Head", "Box", [0, 0.095, 0.11], [0.035, 0.055, 0.045], skin),
        part("eyeL", "Head", "Sphere", [0.045, 0.135, 0.098], [0.032, 0.036, 0.02], EYE, gloss=0.6),
        part("eyeR", "Head", "Sphere", [-0.045, 0.135, 0.098], [0.032, 0.036, 0.02], EYE, gloss=0.6),
    ]
    for side, sx in (("L", 1), ("R", -1)):
        parts += [
            part("sleeve" + side, "Arm" + side, "Capsule", [0.01 * sx, -0.13, 0], [0.1 * bulk, 0.155, 0.1 * bulk],
                 sleeve),
            part("cuff" + side, "ForeArm" + side, "Capsule", [0, -0.12, 0], [0.085 * bulk, 0.14, 0.085 * bulk],
                 forearm),
            part("fist" + side, "Hand" + side, "Sphere", [0, -0.04, 0.005], [0.085, 0.105, 0.075], skin),
            part("leg" + side, "Thigh" + side, "Capsule", [0, -0.21, 0], [0.14 * bulk, 0.23, 0.145 * bulk],
                 trousers),
            part("calf" + side, "Shin" + side, "Capsule", [0, -0.2, 0], [0.115, 0.22, 0.12],
                 look.get("shin", trousers)),
            part("boot" + side, "Foot" + side, "Box", [0, -0.02, 0.05], [0.11, 0.085, 0.25], shoes),
        ]
    return parts


# ---------------------------------------------------------------- held items

class Held:
    """A long item in the right hand along direction `d` (hand space at rest): a rifle or a
    flame wand. aim() finds the direction that makes it point at `target` in the attack pose."""

    def __init__(self, pose, target, length):
        self.length = length
        self.d = [0.0, -1.0, 0.0]
        for _ in range(6):
            tip, direction = self.tip_in(pose)
            want = vm.normalize(vm.sub(target, tip))
            _, hand_rot = vm.world_pose(BONES, pose, "HandR")
            self.d = vm.normalize(vm.apply(vm.transpose(hand_rot), want))

    def tip_in(self, pose):
        hand_pos, hand_rot = vm.world_pose(BONES, pose, "HandR")
        direction = vm.apply(hand_rot, self.d)
        return vm.add(hand_pos, vm.scale(direction, self.length)), direction

    def piece(self, name, mesh, along, size, color, side=(0, 0, 0), gloss=0.2, axis="y"):
        offset = vm.add(vm.scale(self.d, along), side)
        turn = vm.y_axis_to(self.d) if axis == "y" else vm.z_axis_to(self.d)
        return part(name, "HandR", mesh, offset, size, color, rotation=turn, gloss=gloss)


# ---------------------------------------------------------------- clips

def keys_of(pose_fn, length, steps):
    """Rotation keys of every joint, sampling pose_fn(t) (joint -> Euler) at `steps` times."""
    curves = {j: [] for j in JOINTS}
    hips = []
    for i in range(steps + 1):
        t = length * i / steps
        pose = pose_fn(t)
        for j in JOINTS:
            e = pose.get(j, (0, 0, 0))
            curves[j].append([round(t, 4)] + [round(float(x), 2) for x in e])
        hips.append([round(t, 4)] + [round(float(x), 4) for x in pose.get("@hips", BONES["Hips"][1])])
    out = []
    for j in JOINTS:
        keys = curves[j]
        if all(k[1:] == keys[0][1:] for k in keys):
            keys = [keys[0], keys[-1]]
        c = {"joint": j, "rotation": keys}
        if j == "Hips":
            c["position"] = hips if any(k[1:] != hips[0][1:] for k in hips) else [hips[0], hips[-1]]
        out.append(c)
    return out


def clip(name, length, loop, pose_fn, steps, events=None):
    entry = {"name": name, "length": length, "loop": loop, "curves": keys_of(pose_fn, length, steps)}
    if events:
        entry["events"] = [{"time": t, "function": f} for t, f in events]
    return entry


def lerp(a, b, k):
    return [a[i] + (b[i] - a[i]) * k for i in range(len(a))]


def smooth(k):
    k = max(0.0, min(1.0, k))
    return k * k * (3 - 2 * k)


def blend_poses(a, b, k):
    out = {}
    for j in set(a) | set(b):
        rest = BONES["Hips"][1] if j == "@hips" else (0, 0, 0)
        out[j] = lerp(a.get(j, rest), b.get(j, rest), k)
    return out


def keyframes(frames):
    """A pose function through (time, pose) pairs, eased between them."""
    def fn(t):
        if t <= frames[0][0]:
            return frames[0][1]
        for (t0, p0), (t1, p1) in zip(frames, frames[1:]):
            if t <= t1:
                return blend_poses(p0, p1, smooth((t - t0) / (t1 - t0)))
        return frames[-1][1]
    return fn


def merged(*poses):
    out = {}
    for p in poses:
        for j, e in p.items():
            out[j] = e if j == "@hips" or j not in out else vm.add(out[j], e)
    return out


def gait(length, stride, knee, lean, bob, arm_swing, elbow, carry):
    """A walking or running cycle: legs swing `stride` degrees each way, arms the other way
    unless `carry` holds them (carry: joint -> Euler added on top)."""
    def fn(t):
        ph = 2 * math.pi * t / length
        s = math.sin(ph)
        pose = {
            "ThighL": (-stride * s, 0, 0),
            "ThighR": (stride * s, 0, 0),
            # The knee folds while the leg swings through (moving forward).
            "ShinL": (5 + knee * max(0.0, math.cos(ph)) ** 2, 0, 0),
            "ShinR": (5 + knee * max(0.0, -math.cos(ph)) ** 2, 0, 0),
            "FootL": (-8 * s, 0, 0),
            "FootR": (8 * s, 0, 0),
            "Hips": (0, 5 * s, 0),
            "Spine": (lean, 0, 0),
            "Chest": (2, -8 * s, 0),
            "Head": (-lean * 0.6, 3 * s, 0),
            "ArmL": (arm_swing * s, 0, 6),
            "ArmR": (-arm_swing * s, 0, -6),
            "ForeArmL": (-elbow, 0, 0),
            "ForeArmR": (-elbow, 0, 0),
            "@hips": [0, BONES["Hips"][1][1] - bob * abs(math.cos(ph)), 0],
        }
        for j, e in carry.items():
            swing = pose.get(j, [0, 0, 0])
            pose[j] = vm.add(e, vm.scale(swing, 0.15))
        return pose
    return fn


def idle(length, carry):
    def fn(t):
        ph = 2 * math.pi * t / length
        pose = {
            "Chest": (2 * math.sin(ph), 0, 0),
            "Head": (-2 * math.sin(ph), 12 * math.sin(ph * 0.5), 0),
            "ArmL": (0, 0, 7 + 2 * math.sin(ph)),
            "ArmR": (0, 0, -7 - 2 * math.sin(ph)),
            "ForeArmL": (-8, 0, 0),
            "ForeArmR": (-8, 0, 0),
            "ThighL": (0, 0, 2), "ThighR": (0, 0, -2),
            "@hips": [0, BONES["Hips"][1][1] - 0.006 * (1 - math.cos(ph)), 0],
        }
        pose.update({j: vm.add(e, [1.5 * math.sin(ph), 0, 0]) if j.startswith("Arm") else e
                     for j, e in carry.items()})
        return pose
    return fn


def fall(carry, length=1.1):
    """Knees buckle, then the body falls onto its back and lies still."""
    start = dict(carry)
    buckle = merged(carry, {"Spine": (18, 0, 0), "ThighL": (-35, 0, 0), "ThighR": (-30, 0, 0),
                            "ShinL": (55, 0, 0), "ShinR": (50, 0, 0), "Head": (15, 0, 0),
                            "@hips": [0, 0.72, -0.05]})
    down = {"Hips": (-86, 0, 0), "Spine": (-4, 0, 0), "Chest": (-4, 0, 0), "Head": (-15, 25, 0),
            "ThighL": (-40, 0, 8), "ThighR": (-25, 0, -6), "ShinL": (50, 0, 0), "ShinR": (20, 0, 0),
            "ArmL": (-70, 0, 55), "ArmR": (-40, 0, -70), "ForeArmL": (-20, 0, 0), "ForeArmR": (-35, 0, 0),
            "@hips": [0, 0.16, -0.2]}
    return keyframes([(0.0, start), (0.3, buckle), (0.85, down), (length, down)])


# ---------------------------------------------------------------- the four people

def controller(states, clips):
    return {"defaultState": "Idle", "states": states, "clips": clips}


def state(name, clip_name, to=None, duration=0.1):
    s = {"name": name, "clip": clip_name}
    if to:
        s["transitions"] = [{"to": to, "exitTime": 1.0, "duration": duration}]
    return s


def person_prefab(name, kind_component, monster_type, look, carry, clips, states, items, fire=None, anchors=None):
    anchors = anchors or {}
    skeleton = skeleton_entry(extra={"Chest": [{"name": "Blood", "transform": {"position": [0, 0.05, 0.1]}}]})
    body = {"name": "Body", "children": figure(look) + items}
    model = {
        "name": "anim",
        "components": [{"type": "Animator", "controller": controller(states, clips)}],
        "children": [
            skeleton,
            body,
            {"name": "effectPos", "transform": {"position": [0, 1.05, 0.3]}},
            {"name": "centerPoint", "transform": {"position": [0, 1.0, 0]}},
        ],
    }
    root = {
        "name": name,
        "tag": "Enemy",
        "layer": "Enemy",
        "components": [
            {"type": kind_component, "monsterType": monster_type, "centerPoint": {"ref": "anim/centerPoint"}},
            {"type": "NavMeshAgent", "radius": 0.35, "height": 1.8, "acceleration": 12.0, "angularSpeed": 360.0},
            {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        ],
        "children": [model] + ([fire] if fire else []),
    }
    if kind_component in ("GunEnemy", "FireMan"):
        root["components"][0]["fire"] = {"ref": "fire"}
    return root


def common_clips(carry, walk_len=0.95, run_len=0.6):
    return [
        clip("idle", 2.4, True, idle(2.4, carry), 12),
        clip("walk", walk_len, True, gait(walk_len, 24, 40, 3, 0.025, 22, 12, carry), 12),
        clip("run", run_len, True, gait(run_len, 42, 85, 12, 0.05, 45, 70, carry), 12),
        clip("die", 1.1, False, fall(carry), 11),
    ]


def villager():
    look = {"shirt": (0.47, 0.64, 0.8), "trousers": (0.5, 0.39, 0.27), "shoes": (0.33, 0.24, 0.16),
            "shin": (0.83, 0.78, 0.66), "forearm": SKIN}
    carry = {}
    items = [
        # A wide straw hat, a red sash and a cloth apron.
        part("HatBrim", "Head", "Cone", [0, 0.245, 0.0], [0.56, 0.1, 0.56], (0.88, 0.76, 0.44), gloss=0.05),
        part("HatTop", "Head", "Cone", [0, 0.31, 0.0], [0.22, 0.12, 0.22], (0.8, 0.67, 0.36), gloss=0.05),
        part("Sash", "Hips", "Cylinder", [0, 0.06, 0], [0.385, 0.035, 0.245], (0.75, 0.22, 0.18)),
        part("Apron", "Hips", "Box", [0, -0.12, 0.115], [0.26, 0.3, 0.02], (0.9, 0.86, 0.74), gloss=0.05),
    ]
    panic = lambda t: {
        "ArmL": (-150 + 25 * math.sin(2 * math.pi * t / 0.45), 0, 25),
        "ArmR": (-150 - 25 * math.sin(2 * math.pi * t / 0.45), 0, -25),
        "ForeArmL": (-30, 0, 0), "ForeArmR": (-30, 0, 0),
        "Head": (-10, 0, 0),
    }
    escape = gait(0.45, 46, 90, 18, 0.055, 0, 0, {})

    def escape_pose(t):
        p = escape(t)
        p.update(panic(t))
        return p

    shove = keyframes([
        (0.0, {}),
        (0.18, {"ArmL": (-40, 0, 10), "ArmR": (-40, 0, -10), "ForeArmL": (-80, 0, 0), "ForeArmR": (-80, 0, 0),
                "Spine": (-6, 0, 0)}),
        (0.32, {"ArmL": (-85, 0, -5), "ArmR": (-85, 0, 5), "ForeArmL": (-5, 0, 0), "ForeArmR": (-5, 0, 0),
                "Spine": (12, 0, 0), "ThighL": (-25, 0, 0), "ShinL": (20, 0, 0), "ThighR": (12, 0, 0)}),
        (0.6, {}),
    ])
    clips = common_clips(carry) + [
        clip("escape", 0.45, True, escape_pose, 12),
        clip("shove", 0.6, False, shove, 12),
    ]
    states = [state("Idle", "idle"), state("Walk", "walk"), state("Run", "run"),
              state("Escape", "escape"), state("Atk", "shove", to="Idle"), state("Die", "die")]
    return person_prefab("NPC_Normal", "NormalEnemy", 0, look, carry, clips, states, items)


def brawler():
    look = {"shirt": (0.66, 0.14, 0.12), "trousers": (0.24, 0.23, 0.27), "shoes": (0.16, 0.12, 0.1),
            "skin": SKIN_TAN, "sleeve": SKIN_TAN, "bulk": 1.15, "shin": (0.3, 0.28, 0.3)}
    carry = {"ArmR": (-18, 0, -10), "ForeArmR": (-35, 0, 0), "HandR": (0, 0, 0)}
    club_dir = vm.normalize([0, -0.45, 0.9])   # forward and down from the fist at rest
    turn = vm.y_axis_to(club_dir)
    items = [
        part("Headband", "Head", "Cylinder", [0, 0.17, 0], [0.225, 0.03, 0.24], (0.85, 0.72, 0.2)),
        part("Topknot", "Head", "Sphere", [0, 0.255, -0.04], [0.09, 0.08, 0.09], (0.12, 0.09, 0.08)),
        part("Belt", "Hips", "Cylinder", [0, 0.07, 0], [0.45, 0.05, 0.29], (0.36, 0.22, 0.12)),
        part("Buckle", "Hips", "Box", [0, 0.07, 0.145], [0.09, 0.07, 0.02], (0.85, 0.72, 0.2), gloss=0.6),
        part("WristL", "ForeArmL", "Cylinder", [0, -0.2, 0], [0.1, 0.04, 0.1], (0.36, 0.22, 0.12)),
        part("WristR", "ForeArmR", "Cylinder", [0, -0.2, 0], [0.1, 0.04, 0.1], (0.36, 0.22, 0.12)),
        # The club: a grip in the fist and a heavy studded head.
        part("ClubGrip", "HandR", "Cylinder", vm.scale(club_dir, 0.12), [0.045, 0.2, 0.045], (0.42, 0.27, 0.15),
             rotation=turn),
        part("ClubHead", "HandR", "Capsule", vm.scale(club_dir, 0.5), [0.12, 0.22, 0.12], (0.5, 0.33, 0.18),
             rotation=turn),
    ]
    for i, (u, w) in enumerate(((0.45, 0.08), (0.55, -0.08), (0.62, 0.07), (0.5, 0.0))):
        side = [w, 0.06 if i % 2 else -0.06, 0.0]
        items.append(part("Stud%d" % i, "HandR", "Sphere", vm.add(vm.scale(club_dir, u), side),
                          [0.05, 0.05, 0.05], (0.55, 0.55, 0.58), gloss=0.7))
    swing = keyframes([
        (0.0, carry),
        (0.3, merged({"ArmR": (-165, 0, -15), "ForeArmR": (-45, 0, 0), "HandR": (35, 0, 0), "ArmL": (-35, 0, 20),
                      "Spine": (-8, 0, 0), "Chest": (0, -22, 0), "ThighR": (10, 0, 0)})),
        (0.42, merged({"ArmR": (-45, 0, 5), "ForeArmR": (-5, 0, 0), "HandR": (-35, 0, 0), "ArmL": (15, 0, 15),
                       "Spine": (16, 0, 0), "Chest": (0, 18, 0), "ThighL": (-30, 0, 0), "ShinL": (25, 0, 0),
                       "ThighR": (15, 0, 0), "@hips": [0, 0.92, 0.05]})),
        (0.62, merged({"ArmR": (-40, 0, 5), "ForeArmR": (-10, 0, 0), "HandR": (-25, 0, 0), "ArmL": (10, 0, 15),
                       "Spine": (12, 0, 0), "Chest": (0, 12, 0), "ThighL": (-25, 0, 0), "ShinL": (20, 0, 0),
                       "ThighR": (12, 0, 0), "@hips": [0, 0.93, 0.04]})),
        (0.9, carry),
    ])
    clips = common_clips(carry, walk_len=1.0) + [
        clip("swing", 0.9, False, swing, 18, events=[(0.42, "Atk"), (0.7, "AtkOver")]),
    ]
    states = [state("Idle", "idle"), state("Walk", "walk"), state("Run", "run"),
              state("Atk", "swing", to="Idle"), state("Die", "die")]
    return person_prefab("NPC_Melee", "MeleeEnemy", 1, look, carry, clips, states, items)


# Where the armed people aim: the middle of a small creature 3 m ahead (their reach), so the
# shots and the flame meet even the smallest player.
AIM_TARGET = [0.0, 0.5, 3.0]


def hunter():
    look = {"shirt": (0.27, 0.38, 0.22), "trousers": (0.62, 0.55, 0.38), "shoes": (0.3, 0.2, 0.12),
            "shin": (0.36, 0.25, 0.15)}
    carry = {"ArmR": (-22, 0, -6), "ForeArmR": (-35, 0, 0), "ArmL": (-10, 0, 8), "ForeArmL": (-20, 0, 0)}
    aim = {"ArmR": (-82, 0, 0), "ForeArmR": (-4, 0, 0), "ArmL": (-72, 0, -32), "ForeArmL": (-38, 0, 0),
           "Head": (8, -6, 0), "Chest": (0, -4, 0), "ThighL": (-12, 0, 0), "ThighR": (8, 0, 0)}
    aim_skeleton = {k: v for k, v in aim.items() if not k.startswith("@")}
    rifle = Held(aim_skeleton, AIM_TARGET, 0.74)
    wood, metal = (0.45, 0.28, 0.14), (0.2, 0.21, 0.23)
    items = [
        part("HatCrown", "Head", "Cylinder", [0, 0.23, -0.01], [0.2, 0.06, 0.21], (0.42, 0.32, 0.2)),
        part("HatBrim", "Head", "Cylinder", [0, 0.19, 0.0], [0.42, 0.012, 0.44], (0.38, 0.29, 0.18)),
        part("HatBand", "Head", "Cylinder", [0, 0.205, -0.01], [0.205, 0.014, 0.215], (0.15, 0.12, 0.1)),
        part("Belt", "Hips", "Cylinder", [0, 0.07, 0], [0.385, 0.04, 0.245], (0.28, 0.18, 0.1)),
        part("Pouch", "Hips", "Box", [0.14, 0.0, 0.1], [0.09, 0.11, 0.06], (0.36, 0.24, 0.13)),
        part("Strap", "Chest", "Box", [0.0, 0.0, 0.12], [0.05, 0.5, 0.015], (0.28, 0.18, 0.1),
             rotation=(0, 0, 38)),
        rifle.piece("Stock", "Box", -0.2, [0.055, 0.34, 0.1], wood),
        rifle.piece("Receiver", "Box", 0.05, [0.05, 0.18, 0.07], metal, gloss=0.5),
        rifle.piece("Fore", "Box", 0.26, [0.045, 0.26, 0.06], wood),
        rifle.piece("Barrel", "Cylinder", 0.44, [0.032, 0.3, 0.032], metal, gloss=0.6),
    ]
    tip, direction = rifle.tip_in(aim_skeleton)
    # The muzzle: the volley (its particles hit) and, under it, a flash and a puff that only show.
    fire = {
        "name": "fire",
        "active": False,
        "layer": "Ignore Raycast",
        "transform": {"position": [round(x, 3) for x in tip], "rotation": [round(x, 2) for x in vm.z_axis_to(direction)]},
        "components": [
            {"type": "ParticleSystem", "hasCollision": True, "collidesWith": PLAYER_LAYER_MASK,
             "duration": 0.3, "isLooping": False, "startLifetime": 0.5, "startSpeed": 32.0, "startSize": 0.11,
             "startColor": [1.0, 0.86, 0.45, 1.0], "rateOverTime": 0.0,
             "bursts": [{"time": 0.0, "count": 2}, {"time": 0.09, "count": 1}], "coneAngle": 3.0},
            {"type": "ParticleRenderer", "sizeOverLifetime": [[0, 1.0], [1, 0.6]],
             "endTint": [1.0, 0.6, 0.3, 0.4]},
            {"type": "BulletCtrl", "isDotHurt": False, "baseEnemy": {"ref": ""}},
        ],
        "children": [
            {"name": "flash", "components": [
                {"type": "ParticleSystem", "duration": 0.3, "isLooping": False, "startLifetime": 0.09,
                 "startSpeed": 1.5, "startSize": 0.3, "startColor": [1.0, 0.8, 0.35, 1.0], "rateOverTime": 0.0,
                 "bursts": [{"time": 0.0, "count": 4}, {"time": 0.09, "count": 3}], "coneAngle": 25.0},
                {"type": "ParticleRenderer", "sizeOverLifetime": [[0, 0.6], [0.3, 1.0], [1, 0.2]],
                 "endTint": [1.0, 0.4, 0.1, 0.0]}]},
            {"name": "smoke", "components": [
                {"type": "ParticleSystem", "duration": 0.3, "isLooping": False, "startLifetime": 0.9,
                 "startSpeed": 0.8, "startSize": 0.25, "startColor": [0.75, 0.75, 0.72, 0.45],
                 "rateOverTime": 0.0, "gravityModifier": -0.04, "bursts": [{"time": 0.02, "count": 5}],
                 "coneAngle": 35.0},
                {"type": "ParticleRenderer", "material": {"shader": "Particles", "ints": {"_DstBlend": 10}},
                 "sizeOverLifetime": [[0, 0.5], [1, 2.2]], "endTint": [1, 1, 1, 0]}]},
        ],
    }
    recoil = merged(aim, {"ArmR": (-6, 0, 0), "Spine": (-5, 0, 0), "Head": (-3, 0, 0)})
    shoot = keyframes([(0.0, carry), (0.2, aim), (0.26, aim), (0.31, recoil), (0.45, aim), (0.6, aim)])
    lower = keyframes([(0.0, aim), (0.35, carry)])
    clips = common_clips(carry) + [
        clip("shoot", 0.6, False, shoot, 12, events=[(0.26, "Atk")]),
        clip("lower", 0.35, False, lower, 7),
    ]
    states = [state("Idle", "idle"), state("Walk", "walk"), state("Run", "run"),
              state("Atk", "shoot", to="Atk_1", duration=0.0), state("Atk_1", "lower", to="Idle"),
              state("Die", "die")]
    return person_prefab("NPC_Gun", "GunEnemy", 1, look, carry, clips, states, items, fire=fire)


def flamer():
    leather, steel, tank = (0.33, 0.27, 0.2), (0.3, 0.31, 0.33), (0.72, 0.2, 0.1)
    look = {"shirt": (0.52, 0.46, 0.3), "trousers": (0.3, 0.3, 0.26), "shoes": (0.15, 0.13, 0.12),
            "sleeve": (0.48, 0.42, 0.28), "shin": (0.2, 0.19, 0.18), "bulk": 1.05}
    carry = {"ArmR": (-28, 0, -8), "ForeArmR": (-50, 0, 0), "ArmL": (-30, 0, -18), "ForeArmL": (-55, 0, 0)}
    spray = {"ArmR": (-42, 0, -4), "ForeArmR": (-45, 0, 0), "ArmL": (-45, 0, -26), "ForeArmL": (-58, 0, 0),
             "Spine": (6, 0, 0), "ThighL": (-18, 0, 0), "ShinL": (12, 0, 0), "ThighR": (10, 0, 0)}
    wand = Held(spray, [AIM_TARGET[0], AIM_TARGET[1] + 0.1, AIM_TARGET[2]], 0.62)
    items = [
        # A leather hood with goggles, two fuel tanks on the back and the wand in both hands.
        part("Hood", "Head", "Sphere", [0, 0.13, -0.015], [0.235, 0.26, 0.245], leather, gloss=0.1),
        part("GoggleL", "Head", "Cylinder", [0.05, 0.135, 0.105], [0.06, 0.02, 0.06], (0.9, 0.55, 0.15),
             rotation=(90, 0, 0), gloss=0.8),
        part("GoggleR", "Head", "Cylinder", [-0.05, 0.135, 0.105], [0.06, 0.02, 0.06], (0.9, 0.55, 0.15),
             rotation=(90, 0, 0), gloss=0.8),
        part("Mask", "Head", "Box", [0, 0.06, 0.1], [0.14, 0.08, 0.05], (0.22, 0.2, 0.18)),
        part("Apron", "Chest", "Box", [0, -0.12, 0.125], [0.34, 0.46, 0.03], leather, gloss=0.1),
        part("TankL", "Chest", "Capsule", [0.085, -0.08, -0.19], [0.13, 0.22, 0.13], tank, gloss=0.55),
        part("TankR", "Chest", "Capsule", [-0.085, -0.08, -0.19], [0.13, 0.22, 0.13], tank, gloss=0.55),
        part("TankBand", "Chest", "Box", [0, -0.02, -0.19], [0.32, 0.04, 0.15], steel, gloss=0.5),
        part("Valve", "Chest", "Cylinder", [0, 0.17, -0.19], [0.05, 0.05, 0.05], steel, gloss=0.5),
        wand.piece("WandGrip", "Cylinder", 0.02, [0.05, 0.1, 0.05], (0.15, 0.14, 0.13)),
        wand.piece("Wand", "Cylinder", 0.3, [0.035, 0.26, 0.035], steel, gloss=0.6),
        wand.piece("Nozzle", "Cylinder", 0.58, [0.065, 0.05, 0.065], (0.45, 0.4, 0.3), gloss=0.6),
        wand.piece("PilotLight", "Sphere", 0.62, [0.035, 0.035, 0.035], (1.0, 0.6, 0.15)),
    ]
    tip, direction = wand.tip_in(spray)
    # The flame: a few heavy blobs that hit (about two a second reach the player) inside a
    # dense tongue of fire and smoke that only shows.
    fire = {
        "name": "fire",
        "active": False,
        "layer": "Ignore Raycast",
        "transform": {"position": [round(x, 3) for x in tip], "rotation": [round(x, 2) for x in vm.z_axis_to(direction)]},
        "components": [
            {"type": "ParticleSystem", "hasCollision": True, "collidesWith": PLAYER_LAYER_MASK,
             "duration": 1.0, "isLooping": True, "startLifetime": 0.6, "startSpeed": 6.5, "startSize": 0.55,
             "startColor": [1.0, 0.55, 0.15, 0.9], "rateOverTime": 2.5, "coneAngle": 5.0},
            {"type": "ParticleRenderer", "sizeOverLifetime": [[0, 0.4], [0.4, 1.0], [1, 1.6]],
             "endTint": [0.8, 0.2, 0.05, 0.0]},
            {"type": "BulletCtrl", "isDotHurt": False, "baseEnemy": {"ref": ""}},
        ],
        "children": [
            {"name": "tongue", "components": [
                {"type": "ParticleSystem", "duration": 1.0, "isLooping": True, "startLifetime": 0.5,
                 "startSpeed": 6.0, "startSize": 0.28, "startColor": [1.0, 0.5, 0.12, 0.8], "rateOverTime": 70.0,
                 "coneAngle": 9.0, "gravityModifier": -0.15},
                {"type": "ParticleRenderer", "sizeOverLifetime": [[0, 0.3], [0.5, 1.6], [1, 2.6]],
                 "startTint": [1.0, 0.9, 0.6, 1.0], "endTint": [0.7, 0.12, 0.02, 0.0]}]},
            {"name": "core", "components": [
                {"type": "ParticleSystem", "duration": 1.0, "isLooping": True, "startLifetime": 0.22,
                 "startSpeed": 5.0, "startSize": 0.16, "startColor": [1.0, 0.95, 0.7, 1.0], "rateOverTime": 60.0,
                 "coneAngle": 4.0},
                {"type": "ParticleRenderer", "sizeOverLifetime": [[0, 0.6], [1, 1.4]],
                 "endTint": [1.0, 0.6, 0.2, 0.0]}]},
            {"name": "smoke", "transform": {"position": [0, 0.1, 2.2]}, "components": [
                {"type": "ParticleSystem", "duration": 1.0, "isLooping": True, "startLifetime": 1.2,
                 "startSpeed": 1.2, "startSize": 0.5, "startColor": [0.22, 0.2, 0.19, 0.35], "rateOverTime": 10.0,
                 "coneAngle": 30.0, "gravityModifier": -0.08},
                {"type": "ParticleRenderer", "material": {"shader": "Particles", "ints": {"_DstBlend": 10}},
                 "sizeOverLifetime": [[0, 0.6], [1, 2.5]], "endTint": [1, 1, 1, 0]}]},
        ],
    }

    def spraying(t):
        p = dict(spray)
        sway = 4 * math.sin(2 * math.pi * t / 0.8)
        p["Chest"] = (0, sway, 0)
        p["Head"] = (6, -sway, 0)
        return p

    def into_spray(t):
        return blend_poses(carry, spraying(t), smooth(t / 0.12)) if t < 0.12 else spraying(t)

    clips = common_clips(carry, walk_len=1.05, run_len=0.66) + [
        clip("spray", 0.8, True, into_spray, 16, events=[(0.05, "Atk"), (0.75, "StopAtkCheck")]),
    ]
    states = [state("Idle", "idle"), state("Walk", "walk"), state("Run", "run"),
              state("Atk", "spray"), state("Die", "die")]
    return person_prefab("NPC_Fire", "FireMan", 1, look, carry, clips, states, items, fire=fire)


# ---------------------------------------------------------------- effects

def ps(**fields):
    base = {"type": "ParticleSystem"}
    base.update(fields)
    return base


def pr(**fields):
    base = {"type": "ParticleRenderer"}
    base.update(fields)
    return base


ALPHA_PARTICLES = {"shader": "Particles", "ints": {"_DstBlend": 10}}
UP = [-90, 0, 0]   # an emitter's forward turned to point up


def glow(color):
    """An unlit additive surface: glowing shapes that add light to what is behind them."""
    return {"shader": "Unlit", "color": list(color), "ints": {"_SrcBlend": 1, "_DstBlend": 1, "_ZWrite": 0},
            "renderQueue": 3100}


def mesh_piece(name, mesh, position, size, material, rotation=(0, 0, 0)):
    return {"name": name, "transform": {"position": position, "rotation": list(rotation), "scale": size},
            "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]}


def ring_of(count, radius, height, make):
    return [make(i, [round(radius * math.cos(2 * math.pi * i / count), 4), height,
                     round(radius * math.sin(2 * math.pi * i / count), 4)]) for i in range(count)]


def effect(name, life, root_particles, children, animator=None):
    components = [{"type": "EffectCtrl", "lifeTime": life}] + root_particles
    if animator:
        components.append({"type": "Animator", "controller": animator})
    return {"name": name, "components": components, "children": children}


def spin_controller(joint, seconds):
    """A looping turn of `joint` about the vertical axis (keys every third of a turn)."""
    keys = [[seconds * i / 3, 0, 120 * i, 0] for i in range(4)]
    return {"defaultState": "Spin", "states": [{"name": "Spin", "clip": "spin"}],
            "clips": [{"name": "spin", "length": seconds, "loop": True,
                       "curves": [{"joint": joint, "rotation": keys}]}]}


def exp_effect():
    # Gold sparkles burst up and rain down around the creature's feet.
    return effect("ExpEffect", 2.5, [
        ps(duration=1.2, isLooping=False, startLifetime=1.2, startSpeed=3.2, startSize=0.2,
           startColor=[1.0, 0.82, 0.25, 1.0], rateOverTime=30.0, bursts=[{"time": 0.0, "count": 40}],
           coneAngle=30.0, gravityModifier=0.35),
        pr(sizeOverLifetime=[[0, 0.3], [0.15, 1.0], [1, 0.1]], endTint=[1.0, 0.6, 0.1, 0.0]),
    ], [
        {"name": "glints", "components": [
            ps(duration=1.5, isLooping=False, startLifetime=0.6, startSpeed=4.5, startSize=0.1,
               startColor=[1.0, 1.0, 0.8, 1.0], rateOverTime=25.0, bursts=[{"time": 0.0, "count": 25}],
               coneAngle=55.0, gravityModifier=0.2),
            pr(sizeOverLifetime=[[0, 1.0], [1, 0.0]])]},
        {"name": "halo", "transform": {"position": [0, 0, 0.15]}, "components": [
            ps(duration=1.0, isLooping=False, startLifetime=1.0, startSpeed=1.6, startSize=0.3,
               startColor=[1.0, 0.75, 0.2, 0.55], rateOverTime=0.0, bursts=[{"time": 0.0, "count": 36}],
               coneAngle=88.0, gravityModifier=-0.05),
            pr(sizeOverLifetime=[[0, 0.5], [1, 1.4]], endTint=[1.0, 0.5, 0.1, 0.0])]},
    ]) | {"transform": {"rotation": UP}}


def recovery_effect():
    # Green crosses rise and shrink away inside a column of soft green glow.
    green = [0.2, 0.85, 0.3, 1.0]
    crosses, curves = [], []
    for i, (x, z, delay) in enumerate(((0.45, 0.1, 0.0), (-0.4, 0.25, 0.35), (0.05, -0.45, 0.7))):
        name = "cross%d" % i
        crosses.append({"name": name, "transform": {"position": [x, 0.3, z], "scale": [0, 0, 0]}, "children": [
            mesh_piece("bar", "Box", [0, 0, 0], [0.1, 0.34, 0.1], {"shader": "Unlit", "color": green}),
            mesh_piece("beam", "Box", [0, 0, 0], [0.34, 0.1, 0.1], {"shader": "Unlit", "color": green}),
        ]})
        t0, t1, t2 = delay, delay + 0.25, delay + 1.4
        curves.append({"joint": name,
                       "position": [[0, x, 0.3, z], [t0, x, 0.3, z], [t2, x, 2.0, z], [2.5, x, 2.0, z]],
                       "rotation": [[0, 0, 0, 0], [t2, 0, 150, 0], [2.5, 0, 150, 0]],
                       "scale": [[0, 0, 0, 0], [t0, 0, 0, 0], [t1, 1.2, 1.2, 1.2], [t2 - 0.3, 1, 1, 1],
                                 [t2, 0, 0, 0], [2.5, 0, 0, 0]]})
    # One pass per life: the loop is as long as the life, so a reused effect starts over.
    animator = {"defaultState": "Rise", "states": [{"name": "Rise", "clip": "rise"}],
                "clips": [{"name": "rise", "length": 2.5, "loop": True, "curves": curves}]}
    return effect("RecoveryEffect", 2.5, [
        ps(duration=1.8, isLooping=False, startLifetime=1.3, startSpeed=1.4, startSize=0.28,
           startColor=[0.35, 1.0, 0.5, 0.7], rateOverTime=40.0, coneAngle=20.0, isWorldSpace=False,
           gravityModifier=-0.05),
        pr(sizeOverLifetime=[[0, 0.2], [0.3, 1.0], [1, 0.3]], endTint=[0.2, 0.9, 0.4, 0.0]),
    ], [
        {"name": "glow", "components": [
            ps(duration=1.8, isLooping=False, startLifetime=1.0, startSpeed=0.3, startSize=1.6,
               startColor=[0.2, 0.8, 0.35, 0.35], rateOverTime=6.0, bursts=[{"time": 0.0, "count": 3}],
               coneAngle=90.0, isWorldSpace=False),
            pr(sizeOverLifetime=[[0, 0.6], [1, 1.3]], endTint=[0.2, 0.8, 0.35, 0.0])]},
    ] + [{"name": "crosses", "transform": {"rotation": [90, 0, 0]}, "children": crosses}], animator=animator
    ) | {"transform": {"rotation": UP}}


def defense_effect():
    # A ring of blue shield plates turning around the body, blue motes rising from it.
    blue = [0.25, 0.55, 1.0, 1.0]
    plates = ring_of(12, 1.0, 0.0, lambda i, p: mesh_piece(
        "plate%d" % i, "Box", p, [0.42, 0.14, 0.035], glow([0.18, 0.42, 0.95, 1.0]),
        rotation=(0, 90 - 30 * i, 0)))
    motes = ring_of(8, 1.0, 0.0, lambda i, p: {
        "name": "mote%d" % i, "transform": {"position": p, "rotation": UP}, "components": [
            ps(duration=1.0, isLooping=True, startLifetime=1.1, startSpeed=0.7, startSize=0.16,
               startColor=[0.45, 0.75, 1.0, 0.9], rateOverTime=5.0, coneAngle=10.0, isWorldSpace=False),
            pr(sizeOverLifetime=[[0, 1.0], [1, 0.2]], endTint=[0.3, 0.5, 1.0, 0.0])]})
    return effect("DefenseEffect", 12.0, [
        ps(duration=1.0, isLooping=True, startLifetime=1.4, startSpeed=0.0, startSize=2.6,
           startColor=[0.15, 0.35, 0.9, 0.22], rateOverTime=2.0, bursts=[{"time": 0.0, "count": 1}],
           coneAngle=0.0, isWorldSpace=False),
        pr(sizeOverLifetime=[[0, 0.8], [0.5, 1.0], [1, 0.9]], startTint=[1, 1, 1, 0.3],
           endTint=[1, 1, 1, 0.0]),
    ], [{"name": "ring", "children": plates}, {"name": "motes", "children": motes},
        mesh_piece("band", "Cylinder", [0, 0, 0], [2.05, 0.004, 2.05], glow([0.06, 0.16, 0.4, 1.0]))],
        animator=spin_controller("ring", 3.0))


def atk_effect():
    # Tongues of orange fire lick up around the body; red embers drift out of them.
    flames = ring_of(6, 0.7, -0.45, lambda i, p: {
        "name": "flame%d" % i, "transform": {"position": p, "rotation": UP}, "components": [
            ps(duration=1.0, isLooping=True, startLifetime=0.7, startSpeed=1.6, startSize=0.42,
               startColor=[1.0, 0.42, 0.08, 0.9], rateOverTime=14.0, coneAngle=8.0, isWorldSpace=False),
            pr(sizeOverLifetime=[[0, 0.5], [0.3, 1.0], [1, 0.1]], startTint=[1.0, 0.85, 0.5, 1.0],
               endTint=[0.9, 0.1, 0.02, 0.0])]})
    return effect("AtkEffect", 12.0, [
        ps(duration=1.0, isLooping=True, startLifetime=1.5, startSpeed=0.9, startSize=0.1,
           startColor=[1.0, 0.25, 0.1, 1.0], rateOverTime=16.0, coneAngle=60.0, gravityModifier=-0.08),
        pr(sizeOverLifetime=[[0, 1.0], [1, 0.3]], endTint=[0.8, 0.05, 0.0, 0.0]),
    ], [{"name": "flames", "transform": {"rotation": [90, 0, 0]}, "children": flames},
        {"name": "heart", "components": [
            ps(duration=1.0, isLooping=True, startLifetime=0.5, startSpeed=0.0, startSize=1.5,
               startColor=[1.0, 0.2, 0.05, 0.3], rateOverTime=3.0, coneAngle=0.0, isWorldSpace=False),
            pr(sizeOverLifetime=[[0, 0.7], [1, 1.2]], endTint=[1.0, 0.1, 0.0, 0.0])]}]
    ) | {"transform": {"rotation": UP}}


def eat_effect():
    # A chomp: two rows of white teeth snap shut, then meat and crumbs burst from the bite.
    jaw_curves, jaws = [], []
    for name, y, flip in (("upperJaw", 0.38, 180), ("lowerJaw", -0.38, 0)):
        teeth = [mesh_piece("tooth%d" % i, "Cone", [round(-0.36 + 0.18 * i, 3), 0, 0], [0.16, 0.28, 0.16],
                            {"shader": "Unlit", "color": [1.0, 0.98, 0.92, 1.0]}, rotation=(0, 0, flip))
                 for i in range(5)]
        gum = mesh_piece("gum", "Box", [0, -0.15 if flip == 0 else 0.15, 0], [0.9, 0.08, 0.14],
                         {"shader": "Unlit", "color": [0.85, 0.25, 0.3, 1.0]})
        jaws.append({"name": name, "transform": {"position": [0, y, 0]}, "children": teeth + [gum]})
        closed = 0.12 if y > 0 else -0.12
        jaw_curves.append({"joint": name,
                           "position": [[0, 0, y, 0], [0.14, 0, closed, 0], [0.3, 0, closed, 0], [1.5, 0, closed, 0]],
                           "scale": [[0, 0.6, 0.6, 0.6], [0.14, 1.1, 1.1, 1.1], [0.3, 1, 1, 1], [0.5, 0, 0, 0],
                                     [1.5, 0, 0, 0]]})
    animator = {"defaultState": "Chomp", "states": [{"name": "Chomp", "clip": "chomp"}],
                "clips": [{"name": "chomp", "length": 1.5, "loop": True, "curves": jaw_curves}]}
    return effect("Eat", 1.5, [
        ps(duration=0.5, isLooping=False, startLifetime=0.75, startSpeed=3.6, startSize=0.15,
           startColor=[0.7, 0.12, 0.08, 1.0], rateOverTime=0.0, bursts=[{"time": 0.14, "count": 26}],
           coneAngle=75.0, gravityModifier=1.0),
        pr(material=ALPHA_PARTICLES, sizeOverLifetime=[[0, 1.0], [1, 0.5]], endTint=[0.5, 0.08, 0.05, 0.0]),
    ], jaws + [
        {"name": "crumbs", "components": [
            ps(duration=0.5, isLooping=False, startLifetime=0.6, startSpeed=4.2, startSize=0.09,
               startColor=[1.0, 0.92, 0.7, 1.0], rateOverTime=0.0, bursts=[{"time": 0.14, "count": 18}],
               coneAngle=85.0, gravityModifier=0.8),
            pr(sizeOverLifetime=[[0, 1.0], [1, 0.3]])]},
        {"name": "puff", "components": [
            ps(duration=0.5, isLooping=False, startLifetime=0.35, startSpeed=0.5, startSize=1.3,
               startColor=[1.0, 0.85, 0.6, 0.5], rateOverTime=0.0, bursts=[{"time": 0.14, "count": 2}],
               coneAngle=40.0),
            pr(sizeOverLifetime=[[0, 0.4], [1, 1.2]], endTint=[1.0, 0.6, 0.3, 0.0])]},
    ], animator=animator)


def up_effect():
    # The evolution: a tall column of golden light with sparks spiralling up it. The evolution
    # sequence hands it back to the pool itself, so it has no lifetime of its own.
    spiral = ring_of(3, 1.3, 0.0, lambda i, p: {
        "name": "spark%d" % i, "transform": {"position": p}, "components": [
            ps(duration=1.0, isLooping=True, startLifetime=1.6, startSpeed=0.2, startSize=0.22,
               startColor=[1.0, 0.9, 0.55, 1.0], rateOverTime=30.0, coneAngle=20.0, gravityModifier=-0.5),
            pr(sizeOverLifetime=[[0, 1.0], [1, 0.2]], endTint=[1.0, 0.6, 0.2, 0.0])]})
    return effect("UPEffect", 0.0, [
        ps(duration=1.0, isLooping=True, startLifetime=1.5, startSpeed=9.0, startSize=0.6,
           startColor=[1.0, 0.85, 0.45, 0.3], rateOverTime=45.0, coneAngle=3.0),
        pr(sizeOverLifetime=[[0, 0.5], [0.2, 1.0], [1, 0.4]], endTint=[1.0, 0.75, 0.35, 0.0]),
    ], [
        mesh_piece("beam", "Cylinder", [0, 0, 9.0], [1.1, 9.0, 1.1], glow([0.32, 0.27, 0.1, 1.0]),
                   rotation=(90, 0, 0)),
        mesh_piece("halo", "Cylinder", [0, 0, 9.0], [2.2, 9.0, 2.2], glow([0.1, 0.08, 0.03, 1.0]),
                   rotation=(90, 0, 0)),
        mesh_piece("pool", "Cylinder", [0, 0, 0.02], [3.4, 0.02, 3.4], glow([0.45, 0.35, 0.12, 1.0]),
                   rotation=(90, 0, 0)),
        {"name": "column", "transform": {"rotation": [90, 0, 0]}, "children": [{"name": "spiral", "children": spiral}]},
        {"name": "flare", "components": [
            ps(duration=1.0, isLooping=True, startLifetime=0.8, startSpeed=0.0, startSize=4.0,
               startColor=[1.0, 0.85, 0.5, 0.35], rateOverTime=3.0, coneAngle=0.0),
            pr(sizeOverLifetime=[[0, 0.6], [1, 1.1]], endTint=[1.0, 0.7, 0.3, 0.0])]},
    ], animator=spin_controller("spiral", 1.2)) | {"transform": {"rotation": UP}}


def blood_explosion():
    # A red splash: heavy drops thrown up and falling, in a quick cloud of red mist.
    return effect("BloodExplosion", 2.0, [
        ps(duration=0.5, isLooping=False, startLifetime=0.9, startSpeed=4.5, startSize=0.14,
           startColor=[0.62, 0.02, 0.03, 1.0], rateOverTime=0.0, bursts=[{"time": 0.0, "count": 45}],
           coneAngle=65.0, gravityModifier=1.3),
        pr(material=ALPHA_PARTICLES, sizeOverLifetime=[[0, 1.0], [1, 0.6]], endTint=[0.4, 0.0, 0.0, 0.0]),
    ], [
        {"name": "mist", "components": [
            ps(duration=0.5, isLooping=False, startLifetime=0.6, startSpeed=1.0, startSize=0.7,
               startColor=[0.75, 0.05, 0.05, 0.55], rateOverTime=0.0, bursts=[{"time": 0.0, "count": 10}],
               coneAngle=80.0),
            pr(material=ALPHA_PARTICLES, sizeOverLifetime=[[0, 0.4], [1, 1.8]], endTint=[0.5, 0.0, 0.0, 0.0])]},
    ]) | {"transform": {"rotation": UP}}


# ---------------------------------------------------------------- scenes

def posed(prefab, pose_state, name, position, yaw):
    """A bare copy of a person's model (no enemy components) playing one state, for the gallery."""
    model = copy.deepcopy(prefab["children"][0])
    model["components"][0]["controller"]["defaultState"] = pose_state
    # In a scene, references start at the scene's roots.
    for node in walk(model):
        for comp in node.get("components", []):
            bone = comp.get("rootBone")
            if isinstance(bone, dict) and "ref" in bone:
                bone["ref"] = name + "/" + bone["ref"]
    entry = {"name": name, "transform": {"position": position, "rotation": [0, yaw, 0]}, "children": [model]}
    for c in prefab["children"][1:]:
        if c["name"] == "fire" and pose_state == "Atk":
            lit = copy.deepcopy(c)
            lit["active"] = True
            for comp in lit["components"]:
                if comp["type"] == "ParticleSystem":
                    comp["isLooping"] = True
                    comp["hasCollision"] = False
                if comp["type"] == "BulletCtrl":
                    comp["baseEnemy"] = None
            lit["components"] = [x for x in lit["components"] if x["type"] != "BulletCtrl"]
            for child in lit.get("children", []):
                for comp in child["components"]:
                    if comp["type"] == "ParticleSystem":
                        comp["isLooping"] = True
            entry["children"].append(lit)
    return entry


def stage(name, camera_pos, camera_rot, objects, fov=40):
    return {"name": name, "objects": [
        {"name": "Camera", "tag": "MainCamera", "transform": {"position": camera_pos, "rotation": camera_rot},
         "components": [{"type": "Camera", "fieldOfView": fov}]},
        {"name": "Sun", "transform": {"rotation": [48, -35, 0]}, "components": [{"type": "Light", "intensity": 1.1}]},
        {"name": "Ground", "transform": {"position": [0, -0.05, 4], "scale": [40, 0.1, 30]}, "components": [
            {"type": "MeshFilter", "mesh": "Box"},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.42, 0.55, 0.32, 1]}}]},
    ] + objects}


def people_gallery(people):
    rows = []
    poses = ("Idle", "Walk", "Atk", "Die")
    for col, prefab in enumerate(people):
        x = (col - 1.5) * 2.2
        for row, pose in enumerate(poses):
            yaw = 180 + (25 if row == 0 else -35 if row == 2 else 90 if row == 1 else 0)
            rows.append(posed(prefab, pose, "%s_%s" % (prefab["name"], pose), [x, 0, row * 2.6], yaw))
    return stage("PeopleGallery", [0, 3.4, -7.5], [14, 0, 0], rows)


def people_close(people):
    objs = [posed(p, "Idle", p["name"], [(i - 1.5) * 1.1, 0, 0], 180 + 15) for i, p in enumerate(people)]
    return stage("PeopleClose", [0, 1.2, -5.2], [4, 0, 0], objs)


def people_attack(people):
    objs = [posed(p, "Atk", p["name"], [(i - 1.5) * 2.4, 0, 0], 90) for i, p in enumerate(people)]
    return stage("PeopleAttack", [0, 2.2, -8.5], [8, 0, 0], objs)


def effects_gallery(effects):
    objs = []
    for i, e in enumerate(effects):
        copy_e = copy.deepcopy(e)
        copy_e["components"] = [c for c in copy_e["components"] if c["type"] != "EffectCtrl"]
        for c in copy_e["components"]:
            if c["type"] == "ParticleSystem":
                c["isLooping"] = True
        for node in walk(copy_e):
            for c in node.get("components", []):
                if c["type"] == "ParticleSystem":
                    c["isLooping"] = True
        x = (i % 4 - 1.5) * 3.6
        z = (i // 4) * 5.0
        transform = copy_e.setdefault("transform", {})
        transform["position"] = [x, 1.0 if e["name"] in ("AtkEffect", "DefenseEffect", "Eat") else 0.0, z]
        objs.append(copy_e)
    return stage("EffectsGallery", [0, 4.5, -11], [12, 0, 0], objs, fov=50)


walk = assetgen.walk


# ---------------------------------------------------------------- output

write = assetgen.write_json_number_rows


def main():
    people = [villager(), brawler(), hunter(), flamer()]
    for p in people:
        write(os.path.join(ASSETS, "Prefabs", "Monster", p["name"] + ".prefab.json"), p)
    effects = [exp_effect(), recovery_effect(), defense_effect(), atk_effect(), eat_effect(), up_effect(),
               blood_explosion()]
    for e in effects:
        write(os.path.join(ASSETS, "Prefabs", e["name"] + ".prefab.json"), e)
    for scene in (people_gallery(people), people_close(people), people_attack(people), effects_gallery(effects)):
        write(os.path.join(GALLERY, "Scenes", scene["name"] + ".scene.json"), scene)


if __name__ == "__main__":
    main()
