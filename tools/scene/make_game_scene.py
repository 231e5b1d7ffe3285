#!/usr/bin/env python3
# Builds the game scene, the open map the creature roams, from our own primitives and terrain:
#
#   python3 tools/scene/make_game_scene.py [--top-view]
#
# Writes assets/Scenes/GameScene.scene.json (and assets/Textures/MonsterPreview.rt.json, the
# picture of the selection preview camera). With --top-view it also writes
# tests/fixtures/mapview/Scenes/GameSceneTop.scene.json: the same map seen straight down by an
# orthographic camera, for the map picture and for looking at the layout.
# Run it again after any change and commit what it writes; the output is deterministic.
#
# The map is 200 m across, centred on the origin (x and z from -100 to 100, north is +z). The
# land the creature and the monsters share ends at the rim, 12 m inside the map's border (the
# boss arenas in the corners reach past it): there the ground rises as a cliff too steep to walk
# or to bake, a wall keeps everything in, and pines and boulders on the slope hide the end.
# The player starts in the middle of a meadow; paths lead from there to two villages and two
# camps (people) and on to four walled boss arenas in the corners; creature areas lie in the
# wilds between them; a lake and a pond, groves of berry bushes, palms with coconuts by the
# water and bird nests on stumps feed the creature.

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import assetgen  # noqa: E402  (shared helpers of the generators)

ROOT = assetgen.ROOT

# ---------------------------------------------------------------------------------------------
# layout

HALF = 100.0            # the map runs from -HALF to HALF on x and z
CELL = 2.0              # metres between terrain samples
SAMPLES = int(2 * HALF / CELL) + 1

RIM = HALF - 12.0       # the open land runs from -RIM to RIM on x and z, the arenas beyond it
CLIFF_SLOPE = 1.4       # metres the ground climbs per metre past the rim: steeper than 45 degrees

PLAYER_START = (0.0, -8.0)
VISIBLE_DIS = 40.0

LAKE = {"centre": (-25.0, 30.0), "radii": (15.0, 10.0), "depth": 2.6, "water": -0.55}
POND = {"centre": (38.0, -22.0), "radii": (7.5, 6.0), "depth": 1.8, "water": -0.5}

VILLAGES = [
    {"name": "Village_West", "centre": (-62.0, 16.0), "people": ["NPC_Normal", "NPC_Melee"], "count": 5},
    {"name": "Village_South", "centre": (8.0, -62.0), "people": ["NPC_Normal", "NPC_Melee", "NPC_Gun"], "count": 5},
]
CAMPS = [
    {"name": "Camp_North", "centre": (22.0, 60.0), "people": ["NPC_Gun", "NPC_Fire", "NPC_Melee"], "count": 5},
    {"name": "Camp_East", "centre": (66.0, 8.0), "people": ["NPC_Gun", "NPC_Fire"], "count": 4},
]
WILD_AREAS = [
    {"name": "Meadow_North", "centre": (-28.0, 60.0), "kinds": ["Fuzhu", "DaXie"], "count": 5},
    {"name": "Woods_West", "centre": (-58.0, -28.0), "kinds": ["PingFeng", "DiMianEr"], "count": 4},
    {"name": "Glade_East", "centre": (46.0, 38.0), "kinds": ["PaoXiao", "XiMuWang"], "count": 4},
    {"name": "Ridge_South", "centre": (-26.0, -56.0), "kinds": ["DongHuangTaiYi", "NianShow"], "count": 3},
    {"name": "Plain_SouthEast", "centre": (44.0, -50.0), "kinds": ["DaXie", "DiMianEr", "PaoXiao"], "count": 4},
]
# Boss arenas in the corners, each gate facing the middle of the map along z.
ARENA_HALF = 16.0       # inner half width of an arena
ARENA_WALL = 1.2        # wall thickness
ARENA_WALL_HEIGHT = 5.0
GATE_WIDTH = 6.0
BOSSES = [
    {"name": "BossArena_KungPeng", "centre": (-80.0, 80.0), "kind": "KungPeng", "color": (0.30, 0.45, 0.62)},
    {"name": "BossArena_Zheng", "centre": (80.0, 80.0), "kind": "Zheng", "color": (0.62, 0.28, 0.22)},
    {"name": "BossArena_DanKnag", "centre": (-80.0, -80.0), "kind": "B_DanKnag", "color": (0.42, 0.30, 0.58)},
    {"name": "BossArena_YingZhao", "centre": (80.0, -80.0), "kind": "YingZhao", "color": (0.72, 0.58, 0.22)},
]


def arena_outer_half():
    return ARENA_HALF + ARENA_WALL


def outside_distance(x, z):
    """Metres (on the ground plane) from (x, z) to the land inside the rim and the arenas; 0 inside."""
    def box(cx, cz, half):
        dx, dz = max(0.0, abs(x - cx) - half), max(0.0, abs(z - cz) - half)
        return math.hypot(dx, dz)
    best = box(0.0, 0.0, RIM)
    for b in BOSSES:
        best = min(best, box(b["centre"][0], b["centre"][1], arena_outer_half()))
    return best


def gate_of(boss):
    cx, cz = boss["centre"]
    side = -1.0 if cz > 0 else 1.0          # the wall that faces the middle
    return (cx, cz + side * (ARENA_HALF + ARENA_WALL * 0.5))


PATH_WIDTH = 4.0
HUB = PLAYER_START


def build_paths():
    vw, vs = VILLAGES[0]["centre"], VILLAGES[1]["centre"]
    cn, ce = CAMPS[0]["centre"], CAMPS[1]["centre"]
    g = [gate_of(b) for b in BOSSES]
    return [
        [HUB, (0.0, 20.0), (10.0, 42.0), cn, (52.0, 58.0), (80.0, 52.0), (g[1][0], g[1][1] - 1.0)],
        [HUB, (28.0, -4.0), (46.0, 6.0), ce],
        [HUB, (4.0, -36.0), vs, (40.0, -66.0), (80.0, -52.0), (g[3][0], g[3][1] + 1.0)],
        [HUB, (-18.0, -14.0), (-44.0, 2.0), vw, (-80.0, 44.0), (g[0][0], g[0][1] - 1.0)],
        [vs, (-30.0, -68.0), (-80.0, -54.0), (g[2][0], g[2][1] + 1.0)],
        [(0.0, 20.0), (-8.0, 46.0), (-28.0, 56.0)],
        [ce, (56.0, 30.0), (46.0, 38.0)],
    ]


PATHS = build_paths()

HILLS = [  # x, z, radius, height
    (30.0, 24.0, 13.0, 5.5), (-46.0, -12.0, 11.0, 4.0), (24.0, -30.0, 9.0, 3.0), (-12.0, 36.0, 7.0, 2.2),
    (-84.0, 2.0, 15.0, 7.5), (86.0, 34.0, 13.0, 8.0), (2.0, 86.0, 18.0, 9.0), (-40.0, 86.0, 12.0, 6.5),
    (30.0, -86.0, 14.0, 6.5), (-46.0, -86.0, 11.0, 5.5), (86.0, -24.0, 12.0, 6.0), (50.0, 84.0, 10.0, 5.0),
    (-30.0, -34.0, 8.0, 2.5), (62.0, -28.0, 9.0, 3.5), (-62.0, 52.0, 9.0, 3.0), (60.0, 58.0, 7.0, 2.5),
]

# ---------------------------------------------------------------------------------------------
# small helpers


def r3(v):
    return [round(float(a), 3) for a in v]


def rgba(c, a=1.0):
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), a]


def standard(color, gloss=None, emission=None):
    m = {"shader": "Standard", "color": rgba(color) if len(color) == 3 else list(color)}
    floats = {}
    if gloss is not None:
        floats["_Glossiness"] = gloss
    if floats:
        m["floats"] = floats
    if emission is not None:
        m["colors"] = {"_EmissionColor": rgba(emission)}
    return m


def node(name, position=(0, 0, 0), rotation=None, scale=None, components=None, children=None, **extra):
    n = {"name": name}
    n.update(extra)
    t = {"position": r3(position)}
    if rotation is not None and any(abs(a) > 1e-9 for a in rotation):
        t["rotation"] = r3(rotation)
    if scale is not None:
        t["scale"] = r3(scale)
    n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def look(name, mesh, color, position=(0, 0, 0), rotation=None, scale=(1, 1, 1), gloss=None, emission=None,
         material=None):
    return node(name, position, rotation, scale, [
        {"type": "MeshFilter", "mesh": mesh},
        {"type": "MeshRenderer", "material": material or standard(color, gloss, emission)},
    ])


def box_collider(size, center=(0, 0, 0), is_static=True, is_trigger=False):
    c = {"type": "BoxCollider", "isStatic": is_static, "size": r3(size)}
    if any(abs(a) > 1e-9 for a in center):
        c["center"] = r3(center)
    if is_trigger:
        c["isTrigger"] = True
    return c


def solid_box(name, position, size, color, rotation=None, gloss=None, layer=None):
    """A static box that blocks walking, paths and the camera, with its look."""
    n = node(name, position, rotation, None, [box_collider(size)],
             [look("look", "Box", color, scale=size, gloss=gloss)])
    if layer:
        n["layer"] = layer
    return n


def invisible_wall(name, position, size, rotation=None):
    # On "Ignore Raycast": it keeps feet and paths off, but never pulls the orbit camera in.
    return node(name, position, rotation, None, [box_collider(size)], layer="Ignore Raycast")


def yaw_rotate(x, z, yaw_deg):
    a = math.radians(yaw_deg)
    return (x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a))


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def seg_dist(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / l2))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (az + t * dz))


def path_dist(p):
    best = 1e9
    for line in PATHS:
        for a, b in zip(line, line[1:]):
            best = min(best, seg_dist(p, a, b))
    return best


def ellipse_r(p, water):
    (cx, cz), (rx, rz) = water["centre"], water["radii"]
    return math.hypot((p[0] - cx) / rx, (p[1] - cz) / rz)


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------------------------------------
# terrain


def flat_zones():
    zones = [(PLAYER_START, 12.0)]
    zones += [(v["centre"], 28.0) for v in VILLAGES]
    zones += [(c["centre"], 18.0) for c in CAMPS]
    zones += [(b["centre"], 24.0) for b in BOSSES]
    return zones


def natural_height(x, z):
    h = 0.0
    for hx, hz, r, height in HILLS:
        d2 = ((x - hx) ** 2 + (z - hz) ** 2) / (r * r)
        h += height * math.exp(-d2 * 1.6)
    # gentle rolling ground everywhere
    h += 0.45 + 0.45 * math.sin(x * 0.11 + 1.3) * math.cos(z * 0.09 - 0.7) + 0.25 * math.sin(x * 0.23 - z * 0.19)
    # mountains close the map in
    edge = HALF - max(abs(x), abs(z))
    if edge < 16.0:
        t = (16.0 - edge) / 16.0
        h += t * t * 17.0 + 1.2 * t * math.sin(x * 0.31 + z * 0.27)
    return h


def terrain_height(x, z):
    h = natural_height(x, z)
    # flat ground for the places people built, the start meadow and the paths
    w = 0.0
    for centre, r in flat_zones():
        w = max(w, 1.0 - smoothstep(r, r + 9.0, dist((x, z), centre)))
    w = max(w, 1.0 - smoothstep(PATH_WIDTH * 0.5 + 1.5, PATH_WIDTH * 0.5 + 7.0, path_dist((x, z))))
    for water in (LAKE, POND):
        w = max(w, 1.0 - smoothstep(1.15, 1.6, ellipse_r((x, z), water)))
    h = h * (1.0 - w)
    # the water: a steep bank just inside the shore line, then a bowl
    for water in (LAKE, POND):
        e = ellipse_r((x, z), water)
        if e < 1.0:
            bank = smoothstep(1.0, 0.82, e)
            bowl = 1.0 - e * e
            h = min(h, -water["depth"] * (0.55 * bank + 0.45 * bowl) - 0.2 * bank)
    # past the rim the cliff, after the flattening: behind the arenas too, nothing is walkable
    return h + CLIFF_SLOPE * outside_distance(x, z)


def build_heights():
    heights = []
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            heights.append(round(terrain_height(-HALF + i * CELL, -HALF + j * CELL), 2))
    return heights


HEIGHTS = build_heights()


def ground(x, z):
    """The ground height at world (x, z), over the same triangles the terrain collider builds."""
    fx, fz = (x + HALF) / CELL, (z + HALF) / CELL
    i, j = int(math.floor(fx)), int(math.floor(fz))
    i, j = max(0, min(SAMPLES - 2, i)), max(0, min(SAMPLES - 2, j))
    u, v = fx - i, fz - j
    h00 = HEIGHTS[j * SAMPLES + i]
    h10 = HEIGHTS[j * SAMPLES + i + 1]
    h01 = HEIGHTS[(j + 1) * SAMPLES + i]
    h11 = HEIGHTS[(j + 1) * SAMPLES + i + 1]
    # each cell is split along the diagonal from (i + 1, j) to (i, j + 1)
    if u + v <= 1.0:
        return h00 + (h10 - h00) * u + (h01 - h00) * v
    return h11 + (h01 - h11) * (1.0 - u) + (h10 - h11) * (1.0 - v)


def terrain_object():
    return node("Terrain", (-HALF, 0, -HALF), components=[
        {"type": "TerrainCollider", "isStatic": True, "width": SAMPLES, "depth": SAMPLES, "cellSize": CELL,
         "heights": HEIGHTS},
        {"type": "TerrainRenderer", "isFlat": True, "isColoredByHeight": True,
         "lowColor": [0.27, 0.42, 0.2, 1.0], "highColor": [0.66, 0.62, 0.52, 1.0],
         "material": {"shader": "Standard", "color": [1.0, 1.0, 1.0, 1.0], "floats": {"_Glossiness": 0.05}}},
    ], layer="Floor")


# ---------------------------------------------------------------------------------------------
# water


def water_object(name, water):
    (cx, cz), (rx, rz) = water["centre"], water["radii"]
    y = water["water"]
    material = {"shader": "Standard", "color": [0.2, 0.46, 0.68, 0.82], "floats": {"_Glossiness": 0.85},
                "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}, "renderQueue": 3000}
    children = [
        node("surface", (0, 0, 0), scale=(rx * 0.23, 1, rz * 0.23), components=[
            {"type": "MeshFilter", "mesh": "Plane"},
            {"type": "MeshRenderer", "material": material}], layer="Water"),
        # Closes the basin to every path: the bank and the bed below the shore are never walked.
        node("basin", (0, -y, 0), components=[
            {"type": "NavMeshObstacle", "center": [0, -(water["depth"] + 2.0) * 0.5 - 0.3, 0],
             "size": r3((rx * 2.0, water["depth"] + 2.0, rz * 2.0))}]),
    ]
    # The shore: a ring of low invisible walls just inside the water line.
    n = 28
    for k in range(n):
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        p0 = (cx + rx * 0.96 * math.cos(a0), cz + rz * 0.96 * math.sin(a0))
        p1 = (cx + rx * 0.96 * math.cos(a1), cz + rz * 0.96 * math.sin(a1))
        mx, mz = (p0[0] + p1[0]) * 0.5, (p0[1] + p1[1]) * 0.5
        length = dist(p0, p1) + 0.6
        yaw = math.degrees(math.atan2(p1[0] - p0[0], p1[1] - p0[1]))
        children.append(invisible_wall("shore_%d" % k, (mx - cx, 0.6 - y, mz - cz), (0.4, 2.4, length), (0, yaw, 0)))
    # reeds and stones on the bank
    rng = random.Random(name)
    for k in range(int((rx + rz) * 0.8)):
        a = rng.uniform(0, 2 * math.pi)
        e = rng.uniform(1.02, 1.14)
        px, pz = cx + rx * e * math.cos(a), cz + rz * e * math.sin(a)
        gy = ground(px, pz)
        if path_dist((px, pz)) < PATH_WIDTH * 0.5 + 0.5:
            continue
        if rng.random() < 0.75:
            hgt = rng.uniform(0.7, 1.3)
            children.append(look("reed_%d" % k, "Cylinder", (0.42, 0.55, 0.25), (px - cx, gy - y + hgt * 0.5, pz - cz),
                                 (rng.uniform(-8, 8), 0, rng.uniform(-8, 8)), (0.07, hgt * 0.5, 0.07)))
        else:
            s = rng.uniform(0.4, 0.8)
            children.append(look("stone_%d" % k, "Sphere", (0.55, 0.54, 0.5), (px - cx, gy - y + s * 0.2, pz - cz),
                                 (0, rng.uniform(0, 360), 0), (s, s * 0.5, s * 0.8)))
    return node(name, (cx, y, cz), children=children)


# ---------------------------------------------------------------------------------------------
# paths: flat strips of trodden earth over the flattened ground


def paths_object():
    children = []
    color = (0.55, 0.45, 0.32)
    k = 0
    for line in PATHS:
        for a, b in zip(line, line[1:]):
            length = dist(a, b)
            yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
            mx, mz = (a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5
            children.append(look("strip_%d" % k, "Box", color, (mx, 0.03, mz), (0, yaw, 0), (PATH_WIDTH, 0.04, length)))
            k += 1
        for p in line:
            children.append(look("bend_%d" % k, "Cylinder", color, (p[0], 0.031, p[1]), None,
                                 (PATH_WIDTH, 0.02, PATH_WIDTH)))
            k += 1
    return node("Paths", (0, 0, 0), children=children)


# ---------------------------------------------------------------------------------------------
# buildings


ROOF_PITCH = 50.0   # steeper than the walkable slope, so no path runs over a roof


def house(name, x, z, yaw, w, d, wall_h, wall_color, roof_color, rng):
    """Walls, a gable roof along x, a door on the +z face, windows and a chimney."""
    y0 = ground(x, z)
    p = math.radians(ROOF_PITCH)
    over = 0.35
    rise = (d * 0.5) * math.tan(p)
    slab_len = (d * 0.5 + over) / math.cos(p)
    children = [solid_box("walls", (0, wall_h * 0.5, 0), (w, wall_h, d), wall_color)]
    for side in (1, -1):
        # the slab runs from the ridge down to past the eave on this side
        cz = side * (d * 0.5 + over) * 0.5
        cy = wall_h + rise - (d * 0.5 + over) * 0.5 * math.tan(p) + 0.12
        children.append(node("roof_%s" % ("front" if side > 0 else "back"), (0, cy, cz), (side * ROOF_PITCH, 0, 0),
                             None, [box_collider((w + 2 * over, 0.24, slab_len))],
                             [look("look", "Box", roof_color, scale=(w + 2 * over, 0.24, slab_len))]))
    # the attic under the ridge, filled so that nothing can stand in it
    attic = 1.2
    children.append(node("attic", (0, wall_h + attic * 0.5, 0), components=[
        box_collider((w, attic, max(0.5, d - 2.0 * attic / math.tan(p) - 0.2)))]))
    # gable ends
    children.append(look("gable_front", "Box", wall_color, (0, wall_h + rise * 0.33, d * 0.5 - 0.3), None,
                         (w - 0.05, rise * 0.66, 0.1)))
    children.append(look("gable_back", "Box", wall_color, (0, wall_h + rise * 0.33, -d * 0.5 + 0.3), None,
                         (w - 0.05, rise * 0.66, 0.1)))
    dark = (0.32, 0.22, 0.14)
    children.append(look("door", "Box", dark, (rng.uniform(-w * 0.2, w * 0.2), 1.0, d * 0.5 + 0.04), None, (1.0, 2.0, 0.1)))
    glass = (0.85, 0.8, 0.55)
    for wx in (-w * 0.33, w * 0.33):
        children.append(look("window", "Box", glass, (wx, wall_h * 0.6, d * 0.5 + 0.04), None, (0.7, 0.6, 0.08),
                             emission=(0.25, 0.2, 0.08)))
        children.append(look("window", "Box", glass, (wx, wall_h * 0.6, -d * 0.5 - 0.04), None, (0.7, 0.6, 0.08),
                             emission=(0.25, 0.2, 0.08)))
    children.append(look("chimney", "Box", (0.5, 0.42, 0.38), (w * 0.3, wall_h + rise * 0.8, -d * 0.18), None,
                         (0.6, rise * 0.9, 0.6)))
    return node(name, (x, y0 - 0.05, z), (0, yaw, 0), children=children)


def fence_line(prefix, a, b, post_color, gaps=()):
    """Posts and two rails from a to b; each stretch one static collider. gaps: (t0, t1) left open."""
    out = []
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    cuts = [0.0]
    for g0, g1 in gaps:
        cuts += [g0, g1]
    cuts.append(1.0)
    for s in range(0, len(cuts), 2):
        t0, t1 = cuts[s], cuts[s + 1]
        if t1 - t0 < 0.02:
            continue
        p0 = (a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0)
        p1 = (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)
        seg = dist(p0, p1)
        mx, mz = (p0[0] + p1[0]) * 0.5, (p0[1] + p1[1]) * 0.5
        gy = ground(mx, mz)
        kids = [look("rail_low", "Box", post_color, (0, 0.45, 0), None, (0.08, 0.1, seg)),
                look("rail_high", "Box", post_color, (0, 0.9, 0), None, (0.08, 0.1, seg))]
        posts = max(2, int(seg / 2.2) + 1)
        for q in range(posts):
            tz = -seg * 0.5 + seg * q / (posts - 1)
            kids.append(look("post", "Box", post_color, (0, 0.55, tz), None, (0.16, 1.1, 0.16)))
        out.append(node("%s_%d" % (prefix, s // 2), (mx, gy, mz), (0, yaw, 0), None,
                        [box_collider((0.2, 1.2, seg), (0, 0.6, 0))], kids))

    return out


def village_object(village, rng):
    cx, cz = village["centre"]
    children = []
    walls = [(0.93, 0.88, 0.76), (0.86, 0.76, 0.6), (0.95, 0.93, 0.88), (0.8, 0.7, 0.55)]
    roofs = [(0.66, 0.26, 0.2), (0.52, 0.3, 0.2), (0.36, 0.4, 0.48), (0.6, 0.36, 0.18)]
    # houses in a ring round the square, doors turned to the middle, clear of the paths
    placed = []
    k = 0
    for step in range(24):
        if len(placed) >= 7:
            break
        a = 2 * math.pi * step / 24 + rng.uniform(-0.05, 0.05)
        r = rng.uniform(11.0, 13.0)
        hx, hz = cx + r * math.cos(a), cz + r * math.sin(a)
        if path_dist((hx, hz)) < PATH_WIDTH * 0.5 + 4.2:
            continue
        if any(dist((hx, hz), q) < 7.5 for q in placed):
            continue
        placed.append((hx, hz))
        yaw = math.degrees(math.atan2(cx - hx, cz - hz))
        w, d = rng.uniform(4.5, 6.0), rng.uniform(4.0, 4.8)
        children.append(house("house_%d" % k, hx, hz, yaw, w, d, rng.uniform(2.6, 3.2),
                              walls[k % len(walls)], roofs[(k * 3) % len(roofs)], rng))
        k += 1
    # the well in the square, beside the path
    wx, wz = cx + 3.0, cz + 2.0
    for k in range(16):
        a = k * 2 * math.pi / 16
        wx, wz = cx + 4.5 * math.cos(a), cz + 4.5 * math.sin(a)
        if path_dist((wx, wz)) > PATH_WIDTH * 0.5 + 1.5:
            break
    gy = ground(wx, wz)
    children.append(node("well", (wx, gy, wz), components=[
        {"type": "CapsuleCollider", "isStatic": True, "radius": 0.9, "height": 2.0, "center": [0, 0.5, 0]}], children=[
        look("ring", "Cylinder", (0.6, 0.58, 0.55), (0, 0.45, 0), None, (1.8, 0.45, 1.8)),
        look("water", "Cylinder", (0.2, 0.4, 0.6), (0, 0.86, 0), None, (1.4, 0.02, 1.4)),
        look("post_l", "Box", (0.4, 0.28, 0.16), (-0.75, 1.4, 0), None, (0.15, 1.6, 0.15)),
        look("post_r", "Box", (0.4, 0.28, 0.16), (0.75, 1.4, 0), None, (0.15, 1.6, 0.15)),
        look("roof", "Box", (0.6, 0.3, 0.2), (0, 2.25, 0), (0, 0, 0), (2.0, 0.15, 1.4)),
    ]))
    # hay bales and a cart by the houses
    for k in range(4):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(5.0, 8.0)
        px, pz = cx + r * math.cos(a), cz + r * math.sin(a)
        if path_dist((px, pz)) < PATH_WIDTH * 0.5 + 1.0:
            continue
        children.append(node("hay_%d" % k, (px, ground(px, pz) + 0.55, pz), (0, rng.uniform(0, 180), 90), None,
                             [box_collider((1.1, 1.4, 1.1))],
                             [look("look", "Cylinder", (0.86, 0.74, 0.38), scale=(1.1, 0.7, 1.1))]))
    # a field of crops outside the fence
    fa = rng.uniform(0, 2 * math.pi)
    for k in range(3):
        fx, fz = cx + 26.0 * math.cos(fa + k * 0.35), cz + 26.0 * math.sin(fa + k * 0.35)
        if path_dist((fx, fz)) < 8.0 or abs(fx) > 88 or abs(fz) > 88 or min(ellipse_r((fx, fz), w) for w in (LAKE, POND)) < 1.7:
            continue
        rows = []
        for q in range(5):
            rows.append(look("row", "Box", (0.55, 0.62, 0.24), (0, 0.2, -2.4 + q * 1.2), None, (6.0, 0.4, 0.6)))
        children.append(node("field_%d" % k, (fx, ground(fx, fz), fz), (0, math.degrees(fa), 0), children=[
            look("soil", "Box", (0.42, 0.32, 0.2), (0, 0.02, 0), None, (6.6, 0.06, 6.4))] + rows))
    # the fence round the village, open where the paths come in and on each side
    half = 19.0
    corners = [(cx - half, cz - half), (cx + half, cz - half), (cx + half, cz + half), (cx - half, cz + half)]
    post = (0.5, 0.36, 0.22)
    for s in range(4):
        a, b = corners[s], corners[(s + 1) % 4]
        gaps = [(0.42, 0.58)]
        # open the fence where a path crosses it
        steps = 60
        t = 0
        while t <= steps:
            tt = t / steps
            p = (a[0] + (b[0] - a[0]) * tt, a[1] + (b[1] - a[1]) * tt)
            if path_dist(p) < PATH_WIDTH * 0.5 + 1.2:
                t0 = tt
                while t <= steps and path_dist((a[0] + (b[0] - a[0]) * t / steps, a[1] + (b[1] - a[1]) * t / steps)) < PATH_WIDTH * 0.5 + 1.2:
                    t += 1
                gaps.append((max(0.0, t0 - 0.03), min(1.0, t / steps + 0.03)))
            t += 1
        gaps.sort()
        merged = []
        for g in gaps:
            if merged and g[0] <= merged[-1][1]:
                merged[-1] = (merged[-1][0], max(merged[-1][1], g[1]))
            else:
                merged.append(g)
        children += fence_line("fence_%d" % s, a, b, post, merged)
    return node(village["name"], (0, 0, 0), children=children)


def tent(name, x, z, yaw, color, rng, round_tent):
    gy = ground(x, z)
    if round_tent:
        s = rng.uniform(3.2, 4.0)
        h = s * 0.85
        kids = [look("canvas", "Cone", color, (0, h * 0.5, 0), None, (s, h, s)),
                look("pole", "Cylinder", (0.4, 0.3, 0.2), (0, h + 0.2, 0), None, (0.08, 0.3, 0.08)),
                look("flap", "Box", (0.22, 0.16, 0.1), (0, 0.6, s * 0.36), (-20, 0, 0), (0.9, 1.2, 0.05))]
        col = box_collider((s * 0.45, h * 0.6, s * 0.45), (0, h * 0.3, 0))
    else:
        w, d = rng.uniform(2.6, 3.2), rng.uniform(3.2, 4.2)
        p = math.radians(58)
        L = (w * 0.5) / math.cos(p)
        h = (w * 0.5) * math.tan(p)
        kids = []
        for side in (1, -1):
            kids.append(look("canvas", "Box", color, (side * w * 0.25, h * 0.5, 0), (0, 0, -58 * side),
                             (L, 0.06, d)))
        kids.append(look("back", "Box", [c * 0.85 for c in color], (0, h * 0.3, -d * 0.5 + 0.05), None, (w * 0.5, h * 0.6, 0.05)))
        col = box_collider((w * 0.45, h * 0.55, d * 0.9), (0, h * 0.275, 0))
    return node(name, (x, gy, z), (0, yaw, 0), None, [col], kids)


def camp_object(camp, rng):
    cx, cz = camp["centre"]
    children = []
    cloth = [(0.78, 0.7, 0.52), (0.55, 0.6, 0.42), (0.7, 0.45, 0.3), (0.6, 0.56, 0.5)]
    for k in range(6):
        a = 2 * math.pi * k / 6 + rng.uniform(-0.15, 0.15)
        r = rng.uniform(7.5, 10.0)
        tx, tz = cx + r * math.cos(a), cz + r * math.sin(a)
        if path_dist((tx, tz)) < PATH_WIDTH * 0.5 + 2.5:
            continue
        yaw = math.degrees(math.atan2(cx - tx, cz - tz))
        children.append(tent("tent_%d" % k, tx, tz, yaw, cloth[k % 4], rng, k % 2 == 0))
    # the fire in the middle
    gy = ground(cx, cz)
    fire = [look("log_a", "Cylinder", (0.35, 0.22, 0.12), (0, 0.15, 0), (0, 30, 90), (0.22, 0.7, 0.22)),
            look("log_b", "Cylinder", (0.35, 0.22, 0.12), (0, 0.15, 0), (0, -40, 90), (0.22, 0.7, 0.22)),
            look("glow", "Cone", (1.0, 0.55, 0.15), (0, 0.5, 0), None, (0.6, 0.8, 0.6), emission=(1.0, 0.45, 0.1)),
            node("flame", (0, 0.4, 0), (-90, 0, 0), components=[
                {"type": "ParticleSystem", "isLooping": True, "playOnAwake": True, "startLifetime": 0.9,
                 "startSpeed": 1.4, "startSize": 0.5, "startColor": [1.0, 0.55, 0.15, 0.85], "rateOverTime": 14.0,
                 "coneAngle": 12.0, "maxParticles": 40, "gravityModifier": -0.05},
                {"type": "ParticleRenderer", "sizeOverLifetime": [[0, 0.6], [0.4, 1.0], [1, 0.2]],
                 "material": {"shader": "Particles", "color": [1.0, 0.6, 0.2, 1.0]}}])]
    for q in range(8):
        a = 2 * math.pi * q / 8
        fire.append(look("stone", "Box", (0.5, 0.5, 0.48), (0.75 * math.cos(a), 0.1, 0.75 * math.sin(a)), (0, q * 37, 0),
                         (0.3, 0.22, 0.3)))
    children.append(node("campfire", (cx, gy, cz), children=fire))
    # crates and barrels by the tents
    for k in range(7):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(3.5, 6.0)
        px, pz = cx + r * math.cos(a), cz + r * math.sin(a)
        if path_dist((px, pz)) < PATH_WIDTH * 0.5 + 0.8:
            continue
        py = ground(px, pz)
        if k % 3 == 2:
            children.append(node("barrel_%d" % k, (px, py + 0.5, pz), components=[box_collider((0.8, 1.0, 0.8))],
                                 children=[look("look", "Cylinder", (0.45, 0.3, 0.18), scale=(0.8, 0.5, 0.8)),
                                           look("hoop", "Cylinder", (0.3, 0.3, 0.32), scale=(0.84, 0.04, 0.84))]))
        else:
            s = rng.uniform(0.8, 1.1)
            crate = node("crate_%d" % k, (px, py + s * 0.5, pz), (0, rng.uniform(0, 90), 0), None,
                         [box_collider((s, s, s))],
                         [look("look", "Box", (0.62, 0.46, 0.26), scale=(s, s, s)),
                          look("band", "Box", (0.4, 0.28, 0.14), scale=(s * 1.02, s * 0.16, s * 1.02))])
            children.append(crate)
            if k % 2 == 0:
                children.append(node("crate_%d_top" % k, (px, py + s * 1.45, pz), (0, rng.uniform(0, 90), 0), None,
                                     [box_collider((s * 0.9,) * 3)],
                                     [look("look", "Box", (0.66, 0.5, 0.3), scale=(s * 0.9,) * 3)]))
    # a watch tower by the entrance
    tx, tz = cx + 12.0, cz + 12.0
    if path_dist((tx, tz)) < 5.0:
        tx, tz = cx - 12.0, cz + 12.0
    ty = ground(tx, tz)
    wood = (0.45, 0.32, 0.2)
    tower = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            tower.append(node("leg", (sx * 1.0, 2.2, sz * 1.0), components=[box_collider((0.25, 4.4, 0.25))],
                              children=[look("look", "Box", wood, scale=(0.25, 4.4, 0.25))]))
    tower.append(look("deck", "Box", wood, (0, 4.4, 0), None, (2.6, 0.2, 2.6)))
    tower.append(look("rail", "Box", wood, (0, 5.0, 1.25), None, (2.6, 0.8, 0.1)))
    tower.append(look("rail", "Box", wood, (0, 5.0, -1.25), None, (2.6, 0.8, 0.1)))
    tower.append(look("roof", "Cone", (0.6, 0.3, 0.18), (0, 6.4, 0), None, (3.4, 1.4, 3.4)))
    children.append(node("tower", (tx, ty, tz), children=tower))
    # a palisade of sharpened stakes, open where the paths come in
    radius, n = 15.5, 16
    stake = (0.5, 0.36, 0.22)
    for k in range(n):
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        p0 = (cx + radius * math.cos(a0), cz + radius * math.sin(a0))
        p1 = (cx + radius * math.cos(a1), cz + radius * math.sin(a1))
        mid = ((p0[0] + p1[0]) * 0.5, (p0[1] + p1[1]) * 0.5)
        if path_dist(mid) < PATH_WIDTH * 0.5 + 3.0 or path_dist(p0) < PATH_WIDTH * 0.5 + 1.0 or path_dist(p1) < PATH_WIDTH * 0.5 + 1.0:
            continue
        seg = dist(p0, p1)
        yaw = math.degrees(math.atan2(p1[0] - p0[0], p1[1] - p0[1]))
        gy = ground(*mid)
        kids = [look("planks", "Box", stake, (0, 1.1, 0), None, (0.35, 2.2, seg))]
        for q in range(4):
            tz = -seg * 0.5 + seg * (q + 0.5) / 4
            kids.append(look("tip", "Cone", (0.56, 0.42, 0.26), (0, 2.45, tz), None, (0.4, 0.5, 0.4)))
        children.append(node("palisade_%d" % k, (mid[0], gy, mid[1]), (0, yaw, 0), None,
                             [box_collider((0.4, 2.4, seg), (0, 1.2, 0))], kids))
    # banners on poles
    for k, a in enumerate((0.8, 3.9)):
        px, pz = cx + 5.0 * math.cos(a), cz + 5.0 * math.sin(a)
        py = ground(px, pz)
        children.append(node("banner_%d" % k, (px, py, pz), children=[
            look("pole", "Cylinder", wood, (0, 1.8, 0), None, (0.1, 1.8, 0.1)),
            look("cloth", "Box", (0.7, 0.18, 0.14), (0.45, 3.0, 0), None, (0.9, 0.7, 0.04))]))
    return node(camp["name"], (0, 0, 0), children=children)


# ---------------------------------------------------------------------------------------------
# boss arenas


def arena_object(boss):
    cx, cz = boss["centre"]
    gx, gz = gate_of(boss)
    gy = ground(cx, cz)
    stone = (0.52, 0.5, 0.47)
    dark = (0.38, 0.36, 0.34)
    h = ARENA_WALL_HEIGHT
    t = ARENA_WALL
    outer = ARENA_HALF + t * 0.5
    children = []
    length = 2 * ARENA_HALF + 2 * t
    gate_side = 1 if gz > cz else -1   # +1: the gate is in the north wall
    # three closed walls
    for name, pos, size in (("wall_e", (outer, h * 0.5, 0), (t, h, length)),
                            ("wall_w", (-outer, h * 0.5, 0), (t, h, length)),
                            ("wall_back", (0, h * 0.5, -gate_side * outer), (length, h, t))):
        children.append(solid_box(name, pos, size, stone))
    # the gate wall in two halves with the gate between
    part = (length - GATE_WIDTH) * 0.5
    for sx in (-1, 1):
        children.append(solid_box("wall_gate_%s" % ("l" if sx < 0 else "r"),
                                  (sx * (GATE_WIDTH * 0.5 + part * 0.5), h * 0.5, gate_side * outer), (part, h, t), stone))
        # pillars with braziers on both sides of the gate
        px = sx * (GATE_WIDTH * 0.5 + 0.6)
        children.append(node("pillar_%s" % ("l" if sx < 0 else "r"), (px, 0, gate_side * (outer + 0.3)), children=[
            look("shaft", "Box", dark, (0, (h + 1.2) * 0.5, 0), None, (1.3, h + 1.2, 1.3)),
            look("bowl", "Cylinder", (0.3, 0.26, 0.22), (0, h + 1.35, 0), None, (1.2, 0.15, 1.2)),
            look("fire", "Cone", (1.0, 0.6, 0.2), (0, h + 1.85, 0), None, (0.8, 0.9, 0.8), emission=(1.0, 0.5, 0.12))]))
    # battlements on top of the walls
    for k in range(-4, 5):
        for sx in (-1, 1):
            children.append(look("merlon", "Box", stone, (sx * outer, h + 0.4, k * 3.8), None, (t + 0.1, 0.8, 1.2)))
        if k != 0:
            children.append(look("merlon", "Box", stone, (k * 3.8, h + 0.4, -gate_side * outer), None, (1.2, 0.8, t + 0.1)))
    # the floor of the arena, marked in the boss's colour
    col = boss["color"]
    children.append(look("floor", "Cylinder", [0.3 + c * 0.35 for c in col], (0, 0.04, 0), None, (ARENA_HALF * 1.8, 0.03, ARENA_HALF * 1.8)))
    children.append(look("sigil", "Cylinder", col, (0, 0.07, 0), None, (ARENA_HALF * 0.7, 0.03, ARENA_HALF * 0.7)))
    for sx in (-1, 1):
        children.append(look("banner", "Box", col, (sx * (outer - t * 0.5 - 0.06), h * 0.55, 0), None, (0.06, h * 0.7, 2.2)))
    # bones and rubble of those who came before
    rng = random.Random(boss["name"])
    for k in range(6):
        bx, bz = rng.uniform(-12, 12), rng.uniform(-12, 12)
        children.append(look("bone_%d" % k, "Capsule", (0.9, 0.88, 0.8), (bx, 0.12, bz), (0, rng.uniform(0, 180), 90),
                             (0.12, 0.35, 0.12)))
    # the gate: one door node whose first child is the panel; it stands lowered into the ground
    # (the doors raise it when the player steps in), so the door's floor bakes as door ground
    bar_h = 3.75
    bars = [look("frame", "Box", (0.22, 0.2, 0.2), (0, -0.2, 0), None, (GATE_WIDTH, 0.3, 0.35))]
    for q in range(7):
        bx = -GATE_WIDTH * 0.5 + 0.35 + q * (GATE_WIDTH - 0.7) / 6
        bars.append(look("bar", "Box", (0.25, 0.24, 0.26), (bx, -bar_h * 0.5, 0), None, (0.16, bar_h, 0.16), gloss=0.5))
    bars.append(look("cross", "Box", (0.22, 0.2, 0.2), (0, -bar_h * 0.55, 0), None, (GATE_WIDTH, 0.2, 0.25)))
    panel = node("panel", (0, 0, 0), components=[
        box_collider((GATE_WIDTH, bar_h, 0.5), (0, -bar_h * 0.5, 0), is_static=False),
        {"type": "NavMeshObstacle", "center": [0, 1.8, 0], "size": r3((GATE_WIDTH, 4.0, t + 0.4))},
    ], children=bars)
    door = node("door_0", (0, 0, gate_side * outer), children=[panel])
    gate = node("Gate", (0, 0, 0), children=[door])
    children.append(gate)
    # the boss area: the boss, its doors and the arena's trigger volume
    area = node("BossArea", (0, 0, 0), components=[
        {"type": "BornAreaCtrl", "enemyCount": 1, "pre": ["Prefabs/Monster/" + boss["kind"]],
         "enemyParent": {"ref": "AreaEnemies"}, "isBossArea": True, "visibleDis": VISIBLE_DIS},
        {"type": "BossDoorCtrl", "doors": [{"ref": "%s/Gate/door_0" % boss["name"]}]},
    ], children=[node("Arena", (0, 0, 0), components=[
        box_collider((2 * ARENA_HALF - 1.0, 6.0, 2 * ARENA_HALF - 1.0), (0, 3.0, 0), is_static=True, is_trigger=True),
        {"type": "BossArenaTrigger"}])])
    children.append(area)
    return node(boss["name"], (cx, gy, cz), children=children)


# ---------------------------------------------------------------------------------------------
# spawn areas of people and creatures


def area_object(name, centre, templates, count):
    x, z = centre
    return node(name, (x, ground(x, z), z), components=[
        {"type": "BornAreaCtrl", "enemyCount": count, "pre": ["Prefabs/Monster/" + t for t in templates],
         "enemyParent": {"ref": "AreaEnemies"}, "isBossArea": False, "visibleDis": VISIBLE_DIS}])


# ---------------------------------------------------------------------------------------------
# nature: trees and rocks


class Placer:
    """Keeps scattered things apart from each other and off the places that must stay clear."""

    def __init__(self):
        self.taken = []   # (x, z, radius)

    def is_free(self, x, z, r, path_clear=2.0):
        # clear of the rim's wall, so nothing makes a pocket against it
        if max(abs(x), abs(z)) > RIM - 1.5 - r:
            return False
        if path_dist((x, z)) < PATH_WIDTH * 0.5 + path_clear + r:
            return False
        if dist((x, z), PLAYER_START) < 10.0 + r:
            return False
        for v in VILLAGES:
            if abs(x - v["centre"][0]) < 21.0 + r and abs(z - v["centre"][1]) < 21.0 + r:
                return False
        for c in CAMPS:
            if dist((x, z), c["centre"]) < 17.5 + r:
                return False
        for b in BOSSES:
            if abs(x - b["centre"][0]) < ARENA_HALF + 4.0 + r and abs(z - b["centre"][1]) < ARENA_HALF + 4.0 + r:
                return False
        for water in (LAKE, POND):
            if ellipse_r((x, z), water) < 1.08 + r / min(water["radii"]):
                return False
        for tx, tz, tr in self.taken:
            if (x - tx) ** 2 + (z - tz) ** 2 < (r + tr) ** 2:
                return False
        return True

    def take(self, x, z, r):
        self.taken.append((x, z, r))


def pine(name, x, z, rng, solid=True):
    y = ground(x, z)
    s = rng.uniform(0.85, 1.35)
    green = (0.16 + rng.uniform(-0.03, 0.03), 0.36 + rng.uniform(-0.05, 0.05), 0.2)
    kids = [look("trunk", "Cylinder", (0.4, 0.28, 0.18), (0, 0.9 * s, 0), None, (0.35 * s, 0.9 * s, 0.35 * s))]
    for q in range(3):
        w = (2.6 - q * 0.6) * s
        kids.append(look("crown_%d" % q, "Cone", green, (0, (2.0 + q * 1.25) * s, 0), (0, q * 40, 0), (w, 2.0 * s, w)))
    collider = [{"type": "CapsuleCollider", "isStatic": True, "radius": 0.3 * s, "height": 4.0 * s,
                 "center": [0, 2.0 * s, 0]}] if solid else None
    return node(name, (x, y - 0.1, z), (0, rng.uniform(0, 360), 0), None, collider, kids)


def broadleaf(name, x, z, rng):
    y = ground(x, z)
    s = rng.uniform(0.8, 1.3)
    green = (0.28 + rng.uniform(-0.05, 0.05), 0.5 + rng.uniform(-0.06, 0.06), 0.22)
    kids = [look("trunk", "Cylinder", (0.42, 0.3, 0.2), (0, 1.2 * s, 0), None, (0.4 * s, 1.2 * s, 0.4 * s))]
    for q, (ox, oy, oz, r) in enumerate(((0, 3.1, 0, 2.6), (0.8, 2.7, 0.4, 1.8), (-0.7, 2.8, -0.5, 1.9), (0.1, 3.8, -0.2, 1.6))):
        kids.append(look("crown_%d" % q, "Sphere", [c * (0.92 + 0.05 * q) for c in green], (ox * s, oy * s, oz * s), None,
                         (r * s, r * s * 0.85, r * s)))
    return node(name, (x, y - 0.1, z), (0, rng.uniform(0, 360), 0), None,
                [{"type": "CapsuleCollider", "isStatic": True, "radius": 0.32 * s, "height": 3.0 * s,
                  "center": [0, 1.5 * s, 0]}], kids)


def palm(name, x, z, rng, with_coconuts=False):
    y = ground(x, z)
    s = rng.uniform(0.9, 1.2)
    lean = rng.uniform(-10, 10)
    kids = []
    for q in range(5):
        kids.append(look("trunk_%d" % q, "Cylinder", (0.55, 0.42, 0.28), (math.sin(math.radians(lean)) * q * 0.9 * s, (0.45 + q * 0.9) * s, 0),
                         (0, 0, -lean), (0.32 * s * (1 - q * 0.08), 0.48 * s, 0.32 * s * (1 - q * 0.08))))
    top = (math.sin(math.radians(lean)) * 4.4 * s, 4.6 * s, 0)
    for q in range(6):
        a = q * 60 + rng.uniform(-10, 10)
        kids.append(node("frond_%d" % q, top, (0, a, 0), children=[
            look("leaf", "Box", (0.3, 0.56, 0.22), (0, -0.35 * s, 1.2 * s), (28, 0, 0), (0.7 * s, 0.06, 2.6 * s))]))
    return node(name, (x, y - 0.1, z), (0, rng.uniform(0, 360), 0), None,
                [{"type": "CapsuleCollider", "isStatic": True, "radius": 0.3 * s, "height": 4.4 * s,
                  "center": [0, 2.2 * s, 0]}], kids)


def rock(name, x, z, rng, big=False, size=None, solid=True):
    y = ground(x, z)
    s = size if size is not None else (rng.uniform(1.6, 3.2) if big else rng.uniform(0.6, 1.4))
    grey = 0.48 + rng.uniform(-0.06, 0.06)
    col = (grey, grey * 0.98, grey * 0.93)
    kids = [look("stone", "Box", col, (0, s * 0.3, 0), (rng.uniform(-12, 12), rng.uniform(0, 90), rng.uniform(-12, 12)),
                 (s, s * 0.8, s * 0.9)),
            look("chip", "Box", [c * 0.9 for c in col], (s * 0.35, s * 0.15, s * 0.2), (rng.uniform(0, 40), 30, rng.uniform(0, 40)),
                 (s * 0.6, s * 0.5, s * 0.55))]
    collider = [box_collider((s * 0.9, s * 0.9, s * 0.8), (0, s * 0.3, 0))] if solid else None
    return node(name, (x, y - 0.15 * s, z), (0, rng.uniform(0, 360), 0), None, collider, kids)


FORESTS = [  # x, z, radius: where trees stand thick
    (-58.0, -28.0, 22.0), (46.0, 38.0, 16.0), (-40.0, 70.0, 14.0), (60.0, -80.0, 14.0), (-86.0, 20.0, 16.0),
    (86.0, 20.0, 14.0), (-20.0, -82.0, 14.0), (30.0, 84.0, 14.0), (-6.0, 34.0, 8.0), (24.0, -30.0, 10.0),
]


def forest_density(x, z):
    d = 0.12
    for fx, fz, r in FORESTS:
        d += 0.9 * math.exp(-((x - fx) ** 2 + (z - fz) ** 2) / (r * r))
    if RIM - max(abs(x), abs(z)) < 12.0:
        d += 0.35
    return min(1.0, d)


def nature_objects(placer, rng):
    trees, rocks = [], []
    # palms round the water, some with coconuts below them (placed with the food)
    palms = []
    for water, count in ((LAKE, 9), (POND, 4)):
        (cx, cz), (rx, rz) = water["centre"], water["radii"]
        for k in range(count * 3):
            if len([p for p in palms if p[2] is water]) >= count:
                break
            a = rng.uniform(0, 2 * math.pi)
            e = rng.uniform(1.22, 1.5)
            px, pz = cx + rx * e * math.cos(a), cz + rz * e * math.sin(a)
            if not placer.is_free(px, pz, 1.2):
                continue
            placer.take(px, pz, 1.2)
            palms.append((px, pz, water))
    for k, (px, pz, _) in enumerate(palms):
        trees.append(palm("palm_%d" % k, px, pz, rng))
    tries = 0
    k = 0
    while k < 230 and tries < 20000:
        tries += 1
        x, z = rng.uniform(-HALF + 4, HALF - 4), rng.uniform(-HALF + 4, HALF - 4)
        if rng.random() > forest_density(x, z):
            continue
        if not placer.is_free(x, z, 1.6):
            continue
        placer.take(x, z, 1.6)
        high = natural_height(x, z) > 3.0 or HALF - max(abs(x), abs(z)) < 20.0
        make = pine if (high or rng.random() < 0.35) else broadleaf
        trees.append(make("tree_%d" % k, x, z, rng))
        k += 1
    k = 0
    tries = 0
    while k < 70 and tries < 20000:
        tries += 1
        x, z = rng.uniform(-HALF + 4, HALF - 4), rng.uniform(-HALF + 4, HALF - 4)
        big = rng.random() < 0.3
        r = 2.2 if big else 1.0
        # rocks gather on the hills and under the mountains
        if rng.random() > 0.25 + min(0.7, natural_height(x, z) * 0.12):
            continue
        if not placer.is_free(x, z, r, 1.0):
            continue
        placer.take(x, z, r)
        rocks.append(rock("rock_%d" % k, x, z, rng, big))
        k += 1
    return trees, rocks, palms


# ---------------------------------------------------------------------------------------------
# food props, pick-ups and the reward box


def prop_root(name, x, z, radius, hide_children, fixed_children=()):
    # PropCtrl finds its row by this object's name and hides "hideNode" while it grows back.
    y = ground(x, z)
    # The shadow goes with what is eaten, unless something stays standing (a nest's stump).
    shadow = [{"type": "BlobShadow"}]
    return node(name, (x, y, z),
                children=[node("hideNode", (0, 0, 0), children=hide_children,
                               components=None if fixed_children else shadow)] + list(fixed_children),
                # static: the prop never moves, so its trigger skips the terrain and rocks beneath it
                components=[{"type": "SphereCollider", "isTrigger": True, "isStatic": True, "radius": radius,
                             "center": [0, 0.5, 0]},
                            {"type": "PropCtrl"}] + (shadow if fixed_children else []), tag="Prop")


def berry_bush(x, z, rng):
    leaf = (0.22, 0.46, 0.2)
    kids = [look("bush", "Sphere", leaf, (0, 0.55, 0), None, (1.5, 1.1, 1.4)),
            look("bush_side", "Sphere", [c * 0.9 for c in leaf], (0.55, 0.4, 0.3), None, (0.9, 0.8, 0.9))]
    for q in range(7):
        a = q * 2.4 + rng.uniform(0, 0.5)
        kids.append(look("berry", "Sphere", (0.78, 0.12, 0.22), (0.62 * math.cos(a), 0.55 + 0.35 * math.sin(q * 1.7), 0.62 * math.sin(a)),
                         None, (0.2, 0.2, 0.2), gloss=0.6, emission=(0.18, 0.0, 0.03)))
    return prop_root("D_Berry_Tree", x, z, 1.1, kids)


def coconuts(x, z, rng):
    kids = []
    for q in range(3):
        a = q * 2.1 + rng.uniform(0, 0.4)
        kids.append(look("coconut", "Sphere", (0.42, 0.28, 0.14), (0.35 * math.cos(a), 0.2, 0.35 * math.sin(a)), None,
                         (0.4, 0.36, 0.4), gloss=0.3))
    kids.append(look("husk", "Sphere", (0.3, 0.5, 0.22), (0, 0.45, 0), None, (0.34, 0.3, 0.34)))
    return prop_root("C_Coconut", x, z, 0.9, kids)


def birds_nest(x, z, rng):
    kids = [look("nest", "Cylinder", (0.55, 0.42, 0.24), (0, 0.95, 0), None, (1.0, 0.12, 1.0)),
            look("rim", "Cylinder", (0.48, 0.36, 0.2), (0, 1.05, 0), None, (1.1, 0.06, 1.1))]
    for q in range(3):
        a = q * 2.1
        kids.append(look("egg", "Sphere", (0.92, 0.9, 0.82), (0.2 * math.cos(a), 1.12, 0.2 * math.sin(a)), None,
                         (0.2, 0.25, 0.2), gloss=0.5))
    stump = [look("stump", "Cylinder", (0.45, 0.32, 0.2), (0, 0.42, 0), None, (0.8, 0.42, 0.8)),
             look("rings", "Cylinder", (0.7, 0.56, 0.36), (0, 0.845, 0), None, (0.72, 0.01, 0.72))]
    return prop_root("D_BirdsNest", x, z, 1.0, kids, [node("stump", (0, 0, 0), children=stump)])


GROVES = [(-8.0, 8.0), (18.0, -16.0), (-40.0, -40.0), (30.0, 44.0), (-70.0, 58.0), (70.0, -30.0), (-12.0, -30.0),
          (58.0, 72.0), (-66.0, -62.0), (12.0, 30.0)]
NESTS = [(-48.0, -22.0), (52.0, 32.0), (-36.0, 72.0), (36.0, 76.0), (-14.0, -76.0), (72.0, -68.0), (-82.0, 36.0),
         (84.0, 20.0), (-22.0, 44.0), (24.0, -40.0)]


def food_objects(placer, rng, palms):
    out = []
    for gx, gz in GROVES:
        made = 0
        for k in range(30):
            if made >= 4:
                break
            x, z = gx + rng.uniform(-5, 5), gz + rng.uniform(-5, 5)
            if not placer.is_free(x, z, 1.0, 0.5):
                continue
            placer.take(x, z, 1.4)
            out.append(berry_bush(x, z, rng))
            made += 1
    for px, pz, water in palms:
        (cx, cz) = water["centre"]
        away = math.atan2(pz - cz, px - cx)
        x, z = px + 1.3 * math.cos(away + 0.8), pz + 1.3 * math.sin(away + 0.8)
        out.append(coconuts(x, z, rng))
    for nx, nz in NESTS:
        for k in range(30):
            x, z = nx + rng.uniform(-3, 3), nz + rng.uniform(-3, 3)
            if placer.is_free(x, z, 1.0, 0.5):
                placer.take(x, z, 1.0)
                out.append(birds_nest(x, z, rng))
                break
    return out


PICKUPS = [("AtkProp", (0.9, 0.25, 0.2)), ("DefenseProp", (0.25, 0.5, 0.95)), ("HpProp", (0.25, 0.85, 0.35)),
           ("ExProp", (0.95, 0.8, 0.2))]


def pickup(kind, color, k, x, z):
    y = ground(x, z)
    if kind == "AtkProp":      # a blade
        gem = [look("blade", "Cone", color, (0, 0.25, 0), (180, 0, 0), (0.35, 0.9, 0.35), gloss=0.7, emission=[c * 0.5 for c in color]),
               look("guard", "Box", (0.7, 0.6, 0.3), (0, 0.75, 0), None, (0.6, 0.1, 0.14))]
    elif kind == "DefenseProp":  # a shield
        gem = [look("shield", "Cylinder", color, (0, 0.35, 0), (90, 0, 0), (0.8, 0.08, 0.8), gloss=0.7, emission=[c * 0.5 for c in color]),
               look("boss", "Sphere", (0.85, 0.85, 0.9), (0, 0.35, 0.08), None, (0.25, 0.25, 0.15))]
    elif kind == "HpProp":     # a cross
        gem = [look("bar_v", "Box", color, (0, 0.35, 0), None, (0.25, 0.8, 0.25), emission=[c * 0.5 for c in color]),
               look("bar_h", "Box", color, (0, 0.4, 0), None, (0.8, 0.25, 0.25), emission=[c * 0.5 for c in color])]
    else:                      # a star-like crystal
        gem = [look("crystal", "Box", color, (0, 0.35, 0), (45, 45, 0), (0.5, 0.5, 0.5), gloss=0.8, emission=[c * 0.6 for c in color]),
               look("core", "Sphere", (1.0, 0.95, 0.7), (0, 0.35, 0), None, (0.4, 0.4, 0.4), emission=(0.6, 0.5, 0.2))]
    base = look("plinth", "Cylinder", (0.5, 0.48, 0.46), (0, 0.1, 0), None, (0.9, 0.1, 0.9))
    halo = look("halo", "Cylinder", color, (0, 0.22, 0), None, (1.05, 0.015, 1.05), emission=[c * 0.7 for c in color])
    return node("%s_%d" % (kind, k), (x, y, z), tag="Buff", components=[
        {"type": "SphereCollider", "isTrigger": True, "isStatic": True, "radius": 0.9, "center": [0, 0.5, 0]},
        {"type": "BlobShadow"}],
        children=[base, halo, node("gem", (0, 0.55, 0), children=gem)])


def pickup_objects(placer, rng):
    # along the paths, a little to the side, so a roaming creature finds them
    out = []
    spots = []
    for line in PATHS:
        for a, b in zip(line, line[1:]):
            if dist(a, b) < 14:
                continue
            t = rng.uniform(0.35, 0.65)
            px, pz = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            nx, nz = -(b[1] - a[1]) / dist(a, b), (b[0] - a[0]) / dist(a, b)
            side = 1 if rng.random() < 0.5 else -1
            spots.append((px + nx * side * (PATH_WIDTH * 0.5 + 1.2), pz + nz * side * (PATH_WIDTH * 0.5 + 1.2)))
    counts = {}
    k = 0
    for x, z in spots:
        inside = any(dist((x, z), p["centre"]) < 24.0 for p in VILLAGES + CAMPS)
        inside = inside or any(abs(x - b["centre"][0]) < ARENA_HALF + 4 and abs(z - b["centre"][1]) < ARENA_HALF + 4 for b in BOSSES)
        if inside or dist((x, z), PLAYER_START) < 6.0:
            continue
        kind, color = PICKUPS[k % len(PICKUPS)]
        k += 1
        counts[kind] = counts.get(kind, 0) + 1
        placer.take(x, z, 1.0)
        out.append(pickup(kind, color, counts[kind], x, z))
    return out


def reward_box():
    x, z = 7.0, 2.0
    y = ground(x, z)
    wood, gold = (0.55, 0.32, 0.16), (0.95, 0.75, 0.25)
    kids = [look("chest", "Box", wood, (0, 0.4, 0), None, (1.2, 0.8, 0.8)),
            look("lid", "Cylinder", wood, (0, 0.8, 0), (0, 0, 90), (0.8, 0.6, 0.8)),
            look("band_l", "Box", gold, (-0.4, 0.62, 0), None, (0.1, 0.85, 0.84), gloss=0.8, emission=(0.3, 0.22, 0.05)),
            look("band_r", "Box", gold, (0.4, 0.62, 0), None, (0.1, 0.85, 0.84), gloss=0.8, emission=(0.3, 0.22, 0.05)),
            look("lock", "Box", gold, (0, 0.62, 0.42), None, (0.2, 0.24, 0.06), gloss=0.8, emission=(0.4, 0.3, 0.05)),
            look("glow", "Cylinder", (1.0, 0.85, 0.4), (0, 0.02, 0), None, (2.2, 0.01, 2.2), emission=(0.5, 0.4, 0.1))]
    return node("box", (x, y, z), (0, -30, 0), None, [
        {"type": "BoxCollider", "isTrigger": True, "isStatic": True, "size": [1.6, 1.4, 1.2], "center": [0, 0.6, 0]},
        # the chest's own footprint: the glow on the ground around it would measure wider
        {"type": "BlobShadow", "size": [1.3, 0.9]}], kids)


# ---------------------------------------------------------------------------------------------
# the scene contract: player, loop, cameras, joystick, light


def player_object():
    x, z = PLAYER_START
    return node("Player", (x, ground(x, z) + 0.05, z), tag="Player", layer="Player", components=[
        {"type": "PlayerCtrl"},
        {"type": "CharacterController", "radius": 0.4, "height": 1.2, "center": [0, 0.6, 0]},
        {"type": "SphereCollider", "isTrigger": True, "radius": 1.6, "center": [0, 0.6, 0]},
        {"type": "TriggerArea"},
        # The rampage's form: thorned legs carry the creature, through this movement (off until then).
        {"type": "Movement", "enabled": False, "height": 0.05, "cameraName": "Camera"},
        {"type": "RampageForm"},
    ])


def camera_rig():
    x, z = PLAYER_START
    y = ground(x, z)
    # Pitched down a little, so the creature 1.5 m below the pivot stands in the middle of the view.
    return node("CameraPivot", (x, y + 1.5, z), rotation=(20, 0, 0), children=[
        node("Camera", (0, 0.5, -3.5), tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400},
            {"type": "CameraControls", "TargetBody": {"ref": "Player"}, "CameraPivot": {"ref": "CameraPivot"},
             "Origin": {"ref": "CameraPivot/Origin"}, "TargetBodyRotateLerp": 8, "rotateSpeed": 1},
            {"type": "OutlineEffect"},
            # The follow camera of the rampage's form, which takes the view while the legs run.
            {"type": "CameraCtrl", "enabled": False},
        ]),
        node("Origin", (0, 0.5, -3.5)),
    ])


PREVIEW_AT = (300.0, 40.0, 300.0)   # far off the map, looking away from it (+z)
PREVIEW_TEXTURE = "Textures/MonsterPreview"


def preview_camera():
    # The selection screen puts the chosen creature under this camera at its chosePos (camera
    # space) and destroys the camera's children on every change, so the stage stands beside it.
    x, y, z = PREVIEW_AT
    cam = node("monsterCamera", PREVIEW_AT, components=[
        {"type": "Camera", "enabled": False, "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 80,
         "clearFlags": 1, "backgroundColor": [0.16, 0.2, 0.26, 1.0], "depth": -1, "targetTexture": PREVIEW_TEXTURE}])
    stage = node("monsterStage", (x, y, z), children=[
        look("backdrop", "Box", (0.24, 0.3, 0.38), (0, 0, 30), None, (60, 40, 1)),
        look("floor", "Cylinder", (0.34, 0.38, 0.44), (0, -3.6, 9.6), None, (22, 0.1, 22)),
    ])
    return [cam, stage]


def joystick_object():
    # A screen-space control of its own, above the views so the stick takes its touches first.
    return node("JoystickCanvas", (0, 0, 0), rect={}, components=[
        {"type": "Canvas", "sortingOrder": 10},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
         "matchWidthOrHeight": 1.0}], children=[
        {"name": "Joystick",
         "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [0, 0],
                  "sizeDelta": [640, 560]},
         "components": [
             {"type": "Image", "color": [1, 1, 1, 0]},
             {"type": "VirtualJoystick", "moveSpeed": 5, "background": {"ref": "JoystickCanvas/Joystick/Background"},
              "handle": {"ref": "JoystickCanvas/Joystick/Background/Handle"}, "controlled": {"ref": "Player"},
              "cameraTransform": {"ref": "CameraPivot/Camera"}}],
         "children": [{
             "name": "Background",
             "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "anchoredPosition": [290, 250],
                      "sizeDelta": [280, 280]},
             "components": [{"type": "Image", "color": [1, 1, 1, 0.22], "cornerRadius": 140, "raycastTarget": False}],
             "children": [{
                 "name": "Handle",
                 "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                          "anchoredPosition": [0, 0], "sizeDelta": [120, 120]},
                 "components": [{"type": "Image", "color": [1, 1, 1, 0.75], "cornerRadius": 60,
                                 "raycastTarget": False}]}]}]}])


def light_objects():
    return [
        node("Sun", (0, 50, 0), (48, -38, 0), components=[{"type": "Light", "color": [1.0, 0.95, 0.85, 1.0], "intensity": 1.15}]),
        node("Environment", (0, 0, 0), components=[{
            "type": "RenderEnvironment",
            "ambientSkyColor": [0.6, 0.68, 0.8, 1.0], "ambientGroundColor": [0.36, 0.34, 0.28, 1.0],
            "ambientIntensity": 0.6, "isFogEnabled": True, "fogColor": [0.74, 0.82, 0.9, 1.0],
            "fogStartDistance": 45.0, "fogEndDistance": 210.0,
            "skyTopColor": [0.32, 0.54, 0.86, 1.0], "skyHorizonColor": [0.76, 0.84, 0.92, 1.0],
            "skyGroundColor": [0.5, 0.56, 0.5, 1.0]}]),
    ]


def rim_objects(rng):
    """The end of the land: a wall along the rim between the arenas, whose own walls close the
    corners, and on the cliff beyond it pines and boulders (looks only: nothing can reach them,
    and the baked mesh gets no islands on their tops)."""
    # Each side runs into the side walls of the two arenas at its ends.
    span = 2 * (BOSSES[1]["centre"][0] - arena_outer_half() + ARENA_WALL)
    walls = []
    for name, pos, size in (("edge_n", (0, 15, RIM + 0.5), (span, 40, 1.0)), ("edge_s", (0, 15, -RIM - 0.5), (span, 40, 1.0)),
                            ("edge_e", (RIM + 0.5, 15, 0), (1.0, 40, span)), ("edge_w", (-RIM - 0.5, 15, 0), (1.0, 40, span))):
        walls.append(invisible_wall(name, pos, size))
    scenery = []
    pines = boulders = tries = 0
    while (pines < 120 or boulders < 70) and tries < 40000:
        tries += 1
        x, z = rng.uniform(-HALF + 1.0, HALF - 1.0), rng.uniform(-HALF + 1.0, HALF - 1.0)
        o = outside_distance(x, z)
        if boulders < 70 and rng.random() < 0.4:
            size = rng.uniform(2.2, 4.6)
            # half sunk into the foot of the cliff, the inner face just past the wall
            if not (1.2 + 0.5 * size < o < 6.0):
                continue
            scenery.append(rock("cliff_rock_%d" % boulders, x, z, rng, size=size, solid=False))
            boulders += 1
        elif pines < 120:
            if not (3.0 < o < 11.0):
                continue
            scenery.append(pine("cliff_pine_%d" % pines, x, z, rng, solid=False))
            pines += 1
    return node("MapEdge", (0, 0, 0), children=walls + scenery)


# ---------------------------------------------------------------------------------------------
# the whole scene


def build_scene():
    rng = random.Random(20240611)
    placer = Placer()
    trees, rocks, palms = nature_objects(placer, rng)
    food = food_objects(placer, rng, palms)
    pickups = pickup_objects(placer, rng)
    # The loop first: its creation boots the game manager and loads the tables, which the
    # food props read when they are enabled.
    objects = [node("BigScene", components=[
        {"type": "GameCtrl", "enemyList": {"ref": "BigScene/enemyList"}, "maxEnemyCount": 30,
         "moistrueTime": 6.0, "hungryTime": 8.0}], children=[node("enemyList")])]
    objects += light_objects()
    objects.append(terrain_object())
    objects.append(rim_objects(random.Random("rim")))
    objects.append(water_object("Lake", LAKE))
    objects.append(water_object("Pond", POND))
    objects.append(paths_object())
    objects += [village_object(v, random.Random(v["name"])) for v in VILLAGES]
    objects += [camp_object(c, random.Random(c["name"])) for c in CAMPS]
    objects += [arena_object(b) for b in BOSSES]
    objects.append(node("Trees", children=trees))
    objects.append(node("Rocks", children=rocks))
    objects.append(node("Food", children=food))
    objects.append(node("Pickups", children=pickups))
    objects.append(reward_box())
    objects.append(node("AreaEnemies"))
    areas = [area_object("BornArea_" + v["name"], v["centre"], v["people"], v["count"]) for v in VILLAGES + CAMPS]
    areas += [area_object("BornArea_" + a["name"], a["centre"], a["kinds"], a["count"]) for a in WILD_AREAS]
    objects += areas
    objects.append(player_object())
    objects.append(camera_rig())
    objects += preview_camera()
    objects.append(joystick_object())
    return {"name": "GameScene", "objects": objects}


write_json = assetgen.write_json


def top_view_scene(scene):
    """The map seen from straight above: the orbit camera and the joystick taken out."""
    objects = [o for o in scene["objects"] if o["name"] not in ("CameraPivot", "JoystickCanvas")]
    for o in objects:
        if o["name"] == "Environment":
            o["components"][0]["isFogEnabled"] = False
    objects.append(node("TopCamera", (0, 150, 0), (90, 0, 0), tag="MainCamera", components=[
        {"type": "Camera", "orthographic": True, "orthographicSize": HALF, "nearClipPlane": 1, "farClipPlane": 300,
         "clearFlags": 1, "backgroundColor": [0.2, 0.24, 0.2, 1.0]}]))
    return {"name": "GameSceneTop", "objects": objects}


def main():
    scene = build_scene()
    # the terrain heights make the file long; one object per line keeps it diffable
    path = os.path.join(ROOT, "assets", "Scenes", "GameScene.scene.json")
    assetgen.write_json_object_lines(path, '{"name":"GameScene","objects":[', scene["objects"])
    write_json(os.path.join(ROOT, "assets", PREVIEW_TEXTURE + ".rt.json"), {"width": 512, "height": 512})
    if "--top-view" in sys.argv[1:]:
        top = top_view_scene(scene)
        write_json(os.path.join(ROOT, "tests", "fixtures", "mapview", "Scenes", "GameSceneTop.scene.json"), top, True)
    counts = {}
    for o in scene["objects"]:
        counts[o["name"]] = len(o.get("children", []))
    print("wrote", path, "with", len(scene["objects"]), "roots;", "trees", counts["Trees"], "rocks", counts["Rocks"],
          "food", counts["Food"], "pickups", counts["Pickups"])


if __name__ == "__main__":
    main()
