#!/usr/bin/env python3
"""Writes the sample's walker: a small skinned, animated glTF 2.0 model (one file, its
buffer and texture embedded as data URIs).

    make_walker.py OUT.gltf [--frames N]
    make_walker.py OUT.glb              the binary form: the buffer in the file's BIN chunk

The figure stands on the origin, one unit and a half tall, facing +Z (glTF's front). Its
skeleton is hips > spine > head, with a thigh > shin chain for each leg and an arm for
each side; every limb is a tube of rings skinned to its bones, the knees blended between
thigh and shin. Two clips: "walk" (one stride a second: legs and arms swing against each
other, the knees bend) and "idle" (a slow breath of the spine). Only the standard library
is used, so that the content build needs nothing else; the same input always gives the
same bytes.
"""
import argparse
import base64
import json
import math
import struct
import zlib

SIDES = 8


def quat_x(deg):
    a = math.radians(deg) / 2
    return [math.sin(a), 0.0, 0.0, math.cos(a)]


def quat_z(deg):
    a = math.radians(deg) / 2
    return [0.0, 0.0, math.sin(a), math.cos(a)]


def png(width, height, rows):
    """A PNG of RGBA rows (lists of 4-tuples)."""
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# Bones: name, parent, head position in the model's space (bind pose: no rotation).
BONES = [
    ("hips", None, (0.0, 0.75, 0.0)),
    ("spine", "hips", (0.0, 0.9, 0.0)),
    ("head", "spine", (0.0, 1.3, 0.0)),
    ("thigh_l", "hips", (0.12, 0.75, 0.0)),
    ("shin_l", "thigh_l", (0.12, 0.4, 0.0)),
    ("thigh_r", "hips", (-0.12, 0.75, 0.0)),
    ("shin_r", "thigh_r", (-0.12, 0.4, 0.0)),
    ("arm_l", "spine", (0.25, 1.2, 0.0)),
    ("arm_r", "spine", (-0.25, 1.2, 0.0)),
]
INDEX = {b[0]: i for i, b in enumerate(BONES)}


class Body:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.joints, self.weights, self.tris = [], [], [], [], [], []

    def tube(self, bottom, top, radius, rings, weigh, v0):
        """A tube between two points along Y, rings from bottom to top; weigh(f) gives
        the (bone, weight) pairs of a ring at fraction f from the bottom."""
        first = len(self.pos)
        for r in range(rings):
            f = r / (rings - 1)
            y = bottom[1] + (top[1] - bottom[1]) * f
            x0 = bottom[0] + (top[0] - bottom[0]) * f
            for s in range(SIDES):
                a = 2 * math.pi * s / SIDES
                self.pos.append((x0 + radius * math.cos(a), y, radius * math.sin(a)))
                self.nrm.append((math.cos(a), 0.0, math.sin(a)))
                self.uv.append((s / SIDES, v0 + 0.25 * f))
                pairs = weigh(f) + [(0, 0.0)] * 4
                self.joints.append([p[0] for p in pairs[:4]])
                self.weights.append([p[1] for p in pairs[:4]])
        for r in range(rings - 1):
            for s in range(SIDES):
                a = first + r * SIDES + s
                b = first + r * SIDES + (s + 1) % SIDES
                c, d = a + SIDES, b + SIDES
                # Counter-clockwise seen from outside (glTF's front faces).
                self.tris += [a, c, b, b, c, d]


def build(frames):
    body = Body()
    one = lambda name: (lambda f: [(INDEX[name], 1.0)])
    body.tube((0, 0.72, 0), (0, 1.25, 0), 0.17, 6, lambda f: [(INDEX["hips"], 1 - f), (INDEX["spine"], f)]
              if f < 0.3 else [(INDEX["spine"], 1.0)], 0.0)
    body.tube((0, 1.3, 0), (0, 1.5, 0), 0.11, 4, one("head"), 0.25)
    for side, x in (("l", 0.12), ("r", -0.12)):
        thigh, shin = INDEX["thigh_" + side], INDEX["shin_" + side]

        def leg(f, thigh=thigh, shin=shin):
            # From the foot (f=0) up to the hip; the knee (f=0.5) blended over a band.
            if f < 0.4:
                return [(shin, 1.0)]
            if f > 0.6:
                return [(thigh, 1.0)]
            w = (f - 0.4) / 0.2
            return [(shin, 1 - w), (thigh, w)]

        body.tube((x, 0.0, 0), (x, 0.75, 0), 0.07, 9, leg, 0.5)
        body.tube((x * 2.1, 0.75, 0), (x * 2.1, 1.2, 0), 0.05, 5, one("arm_" + side), 0.75)

    # The texture: four bands of colour, one per part of the body (v from the top).
    colours = [(200, 80, 60, 255), (240, 200, 160, 255), (60, 90, 170, 255), (200, 80, 60, 255)]
    rows = [[colours[y // 4]] * 8 for y in range(16)]
    image = png(8, 16, rows)

    # Animation: one stride a second, sampled at `frames` keys.
    times, tracks = [], {name: [] for name in ("thigh_l", "thigh_r", "shin_l", "shin_r", "arm_l", "arm_r", "spine")}
    idle_times, idle_spine = [], []
    for k in range(frames + 1):
        t = k / frames
        times.append(t)
        swing = 30 * math.sin(2 * math.pi * t)
        tracks["thigh_l"].append(quat_x(-swing))
        tracks["thigh_r"].append(quat_x(swing))
        tracks["shin_l"].append(quat_x(max(0.0, 40 * math.sin(2 * math.pi * t + math.pi / 2))))
        tracks["shin_r"].append(quat_x(max(0.0, 40 * math.sin(2 * math.pi * t - math.pi / 2))))
        tracks["arm_l"].append(quat_x(swing * 0.8))
        tracks["arm_r"].append(quat_x(-swing * 0.8))
        tracks["spine"].append(quat_z(3 * math.sin(4 * math.pi * t)))
        idle_times.append(2 * t)
        idle_spine.append(quat_x(4 * math.sin(2 * math.pi * t)))

    blob = bytearray()
    views, accessors = [], []

    def add(data, fmt, count, kind, comp, target=None, minmax=False, values=None):
        while len(blob) % 4:
            blob.append(0)
        view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        views.append(view)
        blob.extend(data)
        acc = {"bufferView": len(views) - 1, "componentType": comp, "count": count, "type": kind}
        if minmax:
            width = len(values[0]) if isinstance(values[0], (list, tuple)) else 1
            cols = [[v[i] for v in values] for i in range(width)] if width > 1 else [values]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        accessors.append(acc)
        return len(accessors) - 1

    flat = lambda rows: [x for r in rows for x in r]
    F, U16, U32 = 5126, 5123, 5125
    a_pos = add(struct.pack("<%df" % (3 * len(body.pos)), *flat(body.pos)), "", len(body.pos), "VEC3", F, 34962,
                True, body.pos)
    a_nrm = add(struct.pack("<%df" % (3 * len(body.nrm)), *flat(body.nrm)), "", len(body.nrm), "VEC3", F, 34962)
    a_uv = add(struct.pack("<%df" % (2 * len(body.uv)), *flat(body.uv)), "", len(body.uv), "VEC2", F, 34962)
    a_jnt = add(struct.pack("<%dH" % (4 * len(body.joints)), *flat(body.joints)), "", len(body.joints), "VEC4", U16,
                34962)
    a_wgt = add(struct.pack("<%df" % (4 * len(body.weights)), *flat(body.weights)), "", len(body.weights), "VEC4", F,
                34962)
    a_idx = add(struct.pack("<%dI" % len(body.tris), *body.tris), "", len(body.tris), "SCALAR", U32, 34963)

    # Inverse bind matrices: the bones stand unrotated at their heads, so each is a
    # translation back from that point (column-major).
    ibm = []
    for _, _, (x, y, z) in BONES:
        ibm += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1]
    a_ibm = add(struct.pack("<%df" % len(ibm), *ibm), "", len(BONES), "MAT4", F)

    a_time = add(struct.pack("<%df" % len(times), *times), "", len(times), "SCALAR", F, None, True, times)
    a_idle_time = add(struct.pack("<%df" % len(idle_times), *idle_times), "", len(idle_times), "SCALAR", F, None,
                      True, idle_times)
    track_acc = {n: add(struct.pack("<%df" % (4 * len(q)), *flat(q)), "", len(q), "VEC4", F)
                 for n, q in tracks.items()}
    a_idle_spine = add(struct.pack("<%df" % (4 * len(idle_spine)), *flat(idle_spine)), "", len(idle_spine), "VEC4", F)

    # Nodes: the figure's node (index 0) holds the mesh and the skin; the bones follow,
    # each at its head relative to its parent.
    nodes = [{"name": "body", "mesh": 0, "skin": 0}]
    for name, parent, head in BONES:
        rel = head if parent is None else tuple(h - p for h, p in zip(head, BONES[INDEX[parent]][2]))
        nodes.append({"name": name, "translation": list(rel)})
    for i, (name, parent, _) in enumerate(BONES):
        if parent is not None:
            nodes[INDEX[parent] + 1].setdefault("children", []).append(i + 1)
    root = {"name": "walker", "children": [0, 1]}
    nodes.append(root)

    def channels(sampler_of):
        return [{"sampler": i, "target": {"node": INDEX[n] + 1, "path": "rotation"}} for i, n in sampler_of]

    walk = {"name": "walk",
            "samplers": [{"input": a_time, "output": track_acc[n], "interpolation": "LINEAR"} for n in tracks],
            "channels": channels(list(enumerate(tracks)))}
    idle = {"name": "idle", "samplers": [{"input": a_idle_time, "output": a_idle_spine, "interpolation": "LINEAR"}],
            "channels": channels([(0, "spine")])}

    doc = {
        "asset": {"version": "2.0", "generator": "make_walker.py"},
        "scene": 0,
        "scenes": [{"nodes": [len(nodes) - 1]}],
        "nodes": nodes,
        "meshes": [{"name": "walker_body", "primitives": [{
            "attributes": {"POSITION": a_pos, "NORMAL": a_nrm, "TEXCOORD_0": a_uv, "JOINTS_0": a_jnt,
                           "WEIGHTS_0": a_wgt},
            "indices": a_idx, "material": 0}]}],
        "skins": [{"inverseBindMatrices": a_ibm, "joints": [i + 1 for i in range(len(BONES))], "skeleton": 1}],
        "materials": [{"name": "walker_skin", "pbrMetallicRoughness": {
            "baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0}, "metallicFactor": 0}}],
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9728, "minFilter": 9728}],
        "images": [{"uri": "data:image/png;base64," + base64.b64encode(image).decode()}],
        "animations": [walk, idle],
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
        "bufferViews": views,
        "accessors": accessors,
    }
    return doc, len(body.pos), len(body.tris) // 3


def to_glb(doc):
    """The binary form of a document whose buffer is a data URI: the JSON chunk without the
    URI, then the buffer as the BIN chunk (both padded to four bytes)."""
    doc = json.loads(json.dumps(doc))
    uri = doc["buffers"][0].pop("uri")
    blob = base64.b64decode(uri.split(",", 1)[1])
    body = json.dumps(doc, sort_keys=True).encode()
    body += b" " * (-len(body) % 4)
    blob += b"\0" * (-len(blob) % 4)
    total = 12 + 8 + len(body) + 8 + len(blob)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(body), b"JSON") + body +
            struct.pack("<I4s", len(blob), b"BIN\0") + blob)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--frames", type=int, default=16, help="keys of the walk clip (16)")
    args = ap.parse_args()
    doc, vertices, triangles = build(max(2, args.frames))
    if args.out.endswith(".glb"):
        with open(args.out, "wb") as f:
            f.write(to_glb(doc))
    else:
        with open(args.out, "w") as f:
            json.dump(doc, f, indent=1, sort_keys=True)
            f.write("\n")
    print(f"make_walker: {args.out}: {vertices} vertices, {triangles} triangles, {len(BONES)} bones, 2 clips")


if __name__ == "__main__":
    main()
