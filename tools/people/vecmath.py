"""Small rotation helpers for the people generator: Euler angles as the engine reads them
(degrees, R = Ry * Rx * Rz), forward kinematics of a bone chain, and the angles that turn a
primitive's long axis (+Y) or an emitter's forward axis (+Z) onto a direction."""

import math


def rot_x(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def rot_y(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def rot_z(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def euler(e):
    return mul(rot_y(e[1]), mul(rot_x(e[0]), rot_z(e[2])))


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def scale(v, k):
    return [x * k for x in v]


def normalize(v):
    n = math.sqrt(sum(x * x for x in v))
    return [x / n for x in v]


def y_axis_to(d):
    """Euler angles turning +Y onto the unit direction d."""
    d = normalize(d)
    a = math.degrees(math.acos(max(-1.0, min(1.0, d[1]))))
    b = math.degrees(math.atan2(d[0], d[2])) if abs(a) > 1e-6 else 0.0
    return [a, b, 0.0]


def z_axis_to(d):
    """Euler angles turning +Z onto the unit direction d (pitch down is positive x)."""
    d = normalize(d)
    a = math.degrees(math.asin(max(-1.0, min(1.0, -d[1]))))
    b = math.degrees(math.atan2(d[0], d[2]))
    return [a, b, 0.0]


def world_pose(bones, pose, name):
    """World position and rotation of bone `name` with local Euler angles `pose` (by bone
    name, missing ones at rest); bones maps a name to (parent or None, offset at rest)."""
    parent, offset = bones[name]
    local = euler(pose.get(name, (0, 0, 0)))
    if parent is None:
        return list(offset), local
    ppos, prot = world_pose(bones, pose, parent)
    return add(ppos, apply(prot, offset)), mul(prot, local)
