#!/usr/bin/env python3
"""Makes the seed corpora of the fuzz targets.

    fuzz/seeds.py GCPACK OUT

builds the sample project (examples/sample) with `GCPACK app` into a scratch folder and
cuts seeds for every target out of what it made (the sealed configuration, the file lists,
the bundles and what is inside them, the UI package descriptions, the navigation meshes),
adds the JSON fixtures of the test suites and a few hand-made inputs for the edge cases
that the sample does not hold (climbing archive names, links, hostile numbers, frames of
every message kind). OUT/TARGET/ gets the seeds of each target; nothing is checked in.
"""

import bz2
import hashlib
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SEP = b"\n#--#\n"  # fuzz/support/FuzzSupport.h kSeparator
PREFIX = b"yivqsqw0"
NAV_HEADER = 16
MAX_SEED = 256 * 1024

TARGETS = ["json", "config", "filelist", "bundle", "bundle_content", "asset_table", "ui_package", "wire",
           "unzip", "navmesh", "text", "audio", "voice", "model"]


class Corpus:
    def __init__(self, out):
        self.out = Path(out)
        self.counts = {}
        for t in TARGETS:
            d = self.out / t
            if d.exists():
                shutil.rmtree(d)
            d.mkdir(parents=True)

    def add(self, target, data):
        if isinstance(data, str):
            data = data.encode()
        if len(data) > MAX_SEED:
            return
        name = hashlib.sha1(data).hexdigest()[:16]
        (self.out / target / name).write_bytes(data)
        self.counts[target] = self.counts.get(target, 0) + 1


def bundle_parts(path):
    """The ZIP archive of a bundle file, or None."""
    data = path.read_bytes()
    if not data.startswith(PREFIX):
        return None
    try:
        return zipfile.ZipFile(io.BytesIO(data[len(PREFIX):]))
    except zipfile.BadZipFile:
        return None


def from_bundles(corpus, files):
    for path in files:
        data = path.read_bytes()
        corpus.add("bundle", data)
        z = bundle_parts(path)
        if z is None:
            continue
        corpus.add("unzip", data[len(PREFIX):])
        try:
            table_bytes = z.read("bundle.json")
        except KeyError:
            continue
        corpus.add("asset_table", table_bytes)
        corpus.add("json", table_bytes)
        parts = [table_bytes]
        for info in z.infolist():
            if info.filename == "bundle.json" or info.is_dir():
                continue
            body = z.read(info)
            parts.append(info.filename.encode() + b"\n" + body)
        corpus.add("bundle_content", SEP.join(parts))
        table = json.loads(table_bytes)
        for entry in table.get("assets", []):
            body = None
            if "file" in entry:
                try:
                    body = z.read(entry["file"])
                except KeyError:
                    pass
            elif isinstance(entry.get("data"), str):
                body = entry["data"].encode()
            if body is None:
                continue
            if entry.get("type") == "NavMeshData" and len(body) > NAV_HEADER:
                corpus.add("navmesh", body[NAV_HEADER:])
            if body[:1] == b"{":
                corpus.add("json", body)
                if b'"components"' in body or b'"sprites"' in body:
                    corpus.add("ui_package", body)


def frame(cmd, payload):
    return b"\x9e\x5c" + struct.pack(">Ii", len(payload), cmd) + payload


def wire_string(s):
    b = s.encode()
    return struct.pack(">I", len(b)) + b


def wire_seeds(corpus):
    vec = struct.pack(">ff", 1.5, -2.0)
    item = struct.pack(">I", 7) + struct.pack(">I", 2) + wire_string("a") + wire_string("bc") + vec
    bag = (b"\x01" + struct.pack(">bBhHiIq", -1, 255, -300, 60000, -70000, 4000000000, -(1 << 40)) +
           struct.pack(">fd", 0.25, 1e300) + wire_string("text") + struct.pack(">I", 1) + item +
           struct.pack(">I", 3) + struct.pack(">iii", 1, 2, 3) + struct.pack(">I", 2) + b"\x00\x01" + vec)
    leaf = wire_string("leaf") + struct.pack(">I", 0)
    tree = wire_string("root") + struct.pack(">I", 2) + leaf + leaf
    text = struct.pack(">I", 2) + wire_string("x") + wire_string("") + struct.pack(">I", 1) + struct.pack(">d", -0.0)
    frames = [frame(1, bag), frame(2, tree), frame(3, b""), frame(-7, text), frame(99, b"unknown")]
    for piece in (0, 1, 9, 255):
        corpus.add("wire", bytes([piece]) + b"".join(frames))
        for f in frames:
            corpus.add("wire", bytes([piece]) + f)
    # A truncated frame, a bad magic, and a header announcing more than the limit.
    corpus.add("wire", b"\x03" + frame(1, bag)[:-3])
    corpus.add("wire", b"\x00" + b"\x9e\x5d" + frame(3, b""))
    corpus.add("wire", b"\x01" + b"\x9e\x5c" + struct.pack(">Ii", 0xFFFFFFF0, 1))


def zip_bytes(entries):
    """entries: (name, bytes, mode or None); a mode with S_IFLNK makes a link entry."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, body, mode in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            if mode is not None:
                info.create_system = 3
                info.external_attr = mode << 16
            z.writestr(info, body)
    return buf.getvalue()


def unzip_seeds(corpus):
    link = 0o120777
    corpus.add("unzip", zip_bytes([("a/", b"", 0o40755), ("a/b.txt", b"hello", None), ("c.txt", b"x" * 100, None)]))
    corpus.add("unzip", zip_bytes([("../escape.txt", b"out", None)]))
    corpus.add("unzip", zip_bytes([("/abs.txt", b"out", None), ("a/../../up.txt", b"out", None)]))
    corpus.add("unzip", zip_bytes([("link", b"../outside", link), ("link/inner.txt", b"through", None)]))
    corpus.add("unzip", zip_bytes([("planted/inner.txt", b"through the planted link", None)]))
    corpus.add("unzip", zip_bytes([("dir\\..\\..\\win.txt", b"out", None), ("C:/drive.txt", b"x", None)]))


def filelist_seeds(corpus, lists):
    for data in lists:
        corpus.add("filelist", data)
    hostile = [
        "a.ab|a.ab|10|123|0",
        "up|../outside.ab|1|1|0",
        "abs|/etc/passwd|1|1|0",
        "unc|\\\\server\\share\\x.ab|1|1|0",
        "back|dir\\..\\..\\x.ab|1|1|0",
        "nul|a\x00b.ab|1|1|0",
        "long|" + "d/" * 300 + "x.ab|1|1|0",
        "dot|./|1|1|0",
        "deep|a/b/../../../c.ab|1|1|-5",
        "big|big.ab|99999999999|18446744073709551615|2147483647",
    ]
    text = "\r\n".join(hostile).encode() + b"\n\xff\xfe|bad|utf8|1|0\n"
    corpus.add("filelist", bz2.compress(text))
    corpus.add("filelist", bz2.compress(b"\xef\xbb\xbfbom.ab|bom.ab|3|4|0\n") + bz2.compress(b"second|stream|1|2|0"))


def text_seeds(corpus):
    """Texts as packages and scripts give them (the boot's Chinese texts among them), each
    behind a style header; one with a font that is cut short."""
    texts = ["AppVersion: 1.0.0", "正在获取最新资源版本", "连接服务器失败，请检查网络后重试。",
             "wrapped into\nlines by width, with a very long word: Donaudampfschifffahrt",
             "mixed 中文 and Latin ، عربي", "\u200b\u0301e\u0301 combining", "tab\there"]
    headers = [bytes([20, 0, 3, 0, 1, 120, 0, 0]), bytes([48, 4, 0, 8, 0b01100101, 40, 30, 1]),
               bytes([12, 2, 250, 255, 2, 0, 0, 0])]
    for i, t in enumerate(texts):
        corpus.add("text", headers[i % len(headers)] + SEP + t.encode())
    corpus.add("text", headers[0] + SEP + b"\xff\xfe broken \xc3")
    dejavu = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    if dejavu.exists():
        corpus.add("text", headers[0] + SEP + b"cut font" + SEP + dejavu.read_bytes()[:4096])


def wav_bytes(fmt_tag, bits, channels, rate, frames):
    """A small RIFF/WAVE file of a rising ramp in the given sample format."""
    width = bits // 8
    body = bytearray()
    for i in range(frames * channels):
        v = (i % 64) / 64.0 - 0.5
        if fmt_tag == 3:
            body += struct.pack("<f" if bits == 32 else "<d", v)
        elif bits == 8:
            body += struct.pack("<B", int((v + 1) * 127))
        else:
            body += int(v * (2 ** (bits - 1) - 1)).to_bytes(width, "little", signed=True)
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * channels * width, channels * width, bits)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(body)) + bytes(body)
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def audio_seeds(corpus):
    """Each WAV sample format the decoder reads, and the Ogg Vorbis clip of the audio suite."""
    for tag, bits in [(1, 8), (1, 16), (1, 24), (1, 32), (3, 32), (3, 64)]:
        corpus.add("audio", wav_bytes(tag, bits, 2 if bits == 16 else 1, 22050, 64))
    ogg = ROOT / "tests" / "audio" / "data" / "tone440.ogg"
    if ogg.exists():
        corpus.add("audio", ogg.read_bytes())


def voice_seeds(corpus):
    """Voice messages: WAVs as older messages were stored, and an Ogg Opus message made
    with opusenc (opus-tools) where it is installed."""
    wav = wav_bytes(1, 16, 1, 16000, 1600)
    corpus.add("voice", wav)
    corpus.add("voice", wav_bytes(1, 8, 2, 8000, 200))
    if shutil.which("opusenc"):
        with tempfile.TemporaryDirectory(prefix="client-voice-seed-") as d:
            src, dst = Path(d) / "m.wav", Path(d) / "m.ogg"
            src.write_bytes(wav)
            run = subprocess.run(["opusenc", "--quiet", "--bitrate", "24", str(src), str(dst)], capture_output=True)
            if run.returncode == 0 and dst.exists():
                corpus.add("voice", dst.read_bytes())


def model_seeds(corpus):
    """The sample's walker (a skinned, animated glTF with an embedded buffer and texture),
    a shorter one, its binary form, and OBJ text with faces of several corners."""
    sys.path.insert(0, str(ROOT / "examples" / "sample" / "tools"))
    import make_walker
    for frames in (16, 2):
        doc, _, _ = make_walker.build(frames)
        text = json.dumps(doc, sort_keys=True)
        corpus.add("model", text)
        corpus.add("model", make_walker.to_glb(doc))
    # One skinned triangle, small enough for many runs a second: positions, joints,
    # weights and the inverse bind matrices of two joints in one embedded buffer.
    import base64
    blob = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0) + struct.pack("<12H", *([0, 1, 0, 0] * 3))
    blob += struct.pack("<12f", *([0.5, 0.5, 0, 0] * 3))
    blob += struct.pack("<32f", *([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1] * 2))
    views = [(0, 36), (36, 24), (60, 48), (108, 128)]
    tri = {
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [3]}],
        "nodes": [{"name": "tri", "mesh": 0, "skin": 0}, {"name": "a", "children": [2]},
                  {"name": "b", "translation": [0, 1, 0]}, {"name": "root", "children": [0, 1]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}}]}],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": 3}],
        "animations": [{"name": "bend", "samplers": [{"input": 4, "output": 5}],
                        "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}]}],
        "buffers": [{"byteLength": len(blob) + 40,
                     "uri": "data:application/octet-stream;base64," +
                            base64.b64encode(blob + struct.pack("<2f8f", 0, 1, 0, 0, 0, 1, 0, 0, 0.7071, 0.7071)).decode()}],
        "bufferViews": [{"buffer": 0, "byteOffset": o, "byteLength": n} for o, n in views + [(236, 8), (244, 32)]],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5123, "count": 3, "type": "VEC4"},
            {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC4"},
            {"bufferView": 3, "componentType": 5126, "count": 2, "type": "MAT4"},
            {"bufferView": 4, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
            {"bufferView": 5, "componentType": 5126, "count": 2, "type": "VEC4"}],
    }
    corpus.add("model", json.dumps(tri))
    level = ROOT / "examples" / "sample" / "bundles" / "level" / "level.obj"
    if level.exists():
        corpus.add("model", level.read_bytes())
    corpus.add("model", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n"
                        "f 1/1/1 2/2/1 3/1/1 4/2/1\nf -1 -2 -3\n")


def json_seeds(corpus):
    for text in ['{"version":5' + "0" * 400 + "}", '{"a":1e-400,"b":-0.0,"c":18446744073709551616}',
                 '[' * 300 + ']' * 300, '{"a":"\\ud800"}', '\xef\xbb\xbf{"bom":true}', '{"k":1,"k":2}',
                 '{"a":[1,2,{"b":null}],"c":"\\u00e9"}']:
        corpus.add("json", text)
    for path in list((ROOT / "tests").rglob("*.json")) + list((ROOT / "examples").rglob("*.json")):
        data = path.read_bytes()
        corpus.add("json", data)
        if b'"components"' in data and b'"sprites"' in data:
            corpus.add("ui_package", data)
    for path in (ROOT / "examples" / "sample" / "bundles").glob("*/manifest.json"):
        corpus.add("asset_table", path.read_bytes())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    gcpack, out = sys.argv[1], sys.argv[2]
    corpus = Corpus(out)
    with tempfile.TemporaryDirectory(prefix="client-seeds-") as work:
        work = Path(work)
        built = work / "built"
        run = subprocess.run([gcpack, "app", str(ROOT / "examples" / "sample"), str(built), "--port", "1"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("seeds: gcpack app failed:\n" + run.stdout + run.stderr)
        streaming = built / "app" / "StreamingAssets"
        internal = (streaming / "internal").read_bytes()
        config = (streaming / "config.game").read_bytes() if (streaming / "config.game").exists() else b""
        corpus.add("config", internal + SEP + config)
        corpus.add("config", internal)
        corpus.add("json", config)
        bundles = [p for p in built.rglob("*.ab") if p.is_file()]
        from_bundles(corpus, bundles)
        lists = [p.read_bytes() for p in (built / "server").rglob("filelist_*.db")]
        packaged = streaming / "android" / "filelist.db"
        if packaged.exists():
            lists.append(bz2.compress(packaged.read_bytes()))
        filelist_seeds(corpus, lists)
    wire_seeds(corpus)
    unzip_seeds(corpus)
    json_seeds(corpus)
    text_seeds(corpus)
    audio_seeds(corpus)
    voice_seeds(corpus)
    model_seeds(corpus)
    missing = [t for t in TARGETS if not corpus.counts.get(t)]
    for t in TARGETS:
        print(f"seeds: {t:15} {corpus.counts.get(t, 0)}")
    if missing:
        sys.exit("seeds: no seeds for " + ", ".join(missing))


if __name__ == "__main__":
    main()
