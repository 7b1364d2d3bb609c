#!/usr/bin/python3
"""Tests the types that files have once qelthumb's types are added to the system's.

usage: types_test.py BUILD
"""

import configparser
import gzip
import io
import pathlib
import struct
import sys
import tarfile
import tempfile
import unittest
import zipfile
import zlib
from xml.etree import ElementTree

from stage import Stage, SYSTEM_TYPES, make_types, types_of

sys.path.append(str(pathlib.Path(__file__).resolve().parents[2] / "formats"))
from file_kinds import KIND_OF  # noqa: E402

BUILD = sys.argv.pop(1)

NAMESPACE = "{http://www.freedesktop.org/standards/shared-mime-info}"
TYPES = {extension: f"application/x-{kind}" for extension, kind in KIND_OF.items()}
TYPES["raw"] = "application/x-qel-raw"  # application/x-raw would suggest photographs


def mrc_header(width, order="<"):
    header = bytearray(1024)
    struct.pack_into(f"{order}4i", header, 0, width, width, 1, 0)
    header[208:212] = b"MAP "
    return bytes(header)


def zipped(*entries):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as archive:
        for name, contents in entries:
            archive.writestr(zipfile.ZipInfo(name), contents)
    return data.getvalue()


def tarred():
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w") as archive:
        entry = tarfile.TarInfo("a.txt")
        entry.size = 1000
        archive.addfile(entry, io.BytesIO(bytes(1000)))
    return data.getvalue()


TEXT = b"These lines are aligned by hand.\nThey are not a picture.\n" * 20
FONT = struct.pack(">IHHHH", 0x00010000, 12, 128, 3, 64) + b"DSIG" + bytes(400)
TIFF = b"II*\0" + struct.pack("<I", 8) + bytes(1000)
JPEG = b"\xff\xd8\xff\xe0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0" + bytes(1000)
PNG = b"\x89PNG\r\n\x1a\n" + struct.pack(">I4sIIBBBBB", 13, b"IHDR", 8, 8, 8, 0, 0, 0, 0) + bytes(100)
PDF = b"%PDF-1.7\n" + TEXT
SQLITE = b"SQLite format 3\0" + bytes(1000)
JAVA = b"\xac\xed\0\5sr\0\4Date" + bytes(100)
PRIVATE_KEY = b"-----BEGIN PGP PRIVATE KEY BLOCK-----\n\n" + TEXT
PUBLIC_KEY = b"-----BEGIN PGP PUBLIC KEY BLOCK-----\n\n" + TEXT
PEM_KEY = b"-----BEGIN PRIVATE KEY-----\n" + TEXT
ELF = b"\x7fELF\2\1\1" + bytes(9) + struct.pack("<HHI", 2, 62, 1) + bytes(500)
WAV = b"RIFF" + struct.pack("<I", 1000) + b"WAVEfmt " + bytes(1000)
OLE = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(1000)
FITS = b"SIMPLE  =                    T / a frame of a telescope".ljust(80) + bytes(2800)
VIDEO = b"LUCAM-RECORDER" + bytes(1000)

# Files of other programs. Some have one of our extensions.
FOREIGN = {
    "font.ttf": FONT, "font.otf": b"OTTO" + bytes(500), "font.woff": b"wOFF" + bytes(500), "font.rec": FONT,
    "archive.zip": zipped(("a.txt", TEXT)), "archive.tar": tarred(), "archive.gz": gzip.compress(TEXT, mtime=0),
    "archive.rec": zipped(("a.txt", TEXT)), "archive.ali": gzip.compress(TEXT, mtime=0), "archive.ser": tarred(),
    "text.ali": TEXT, "text.rec": TEXT, "text.ser": TEXT, "text.raw": TEXT, "text.txt": TEXT,
    "second part.rec": b"II. The second part\n" + TEXT,
    "photograph.raw": TIFF, "picture.raw": JPEG, "noise.raw": zlib.compress(TEXT), "zeros.raw": bytes(2000),
    "photograph.tif": TIFF, "picture.jpg": JPEG, "picture.png": PNG, "frame.fits": FITS,
    "private.asc": PRIVATE_KEY, "public.asc": PUBLIC_KEY, "private.pem": PEM_KEY, "key.rec": PUBLIC_KEY,
    "object.ser": JAVA, "video.ser": VIDEO, "document.pdf": PDF, "document.doc": OLE, "data.sqlite": SQLITE,
    "program": ELF, "sound.wav": WAV, "other map.rec": bytes(212) + b"MAP " + bytes(1000),
}


class Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = Stage(BUILD)
        cls.addClassCleanup(cls.stage.close)
        folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(folder.cleanup)
        cls.folder = pathlib.Path(folder.name)

    def write(self, files):
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.folder))
        for name, contents in files.items():
            (folder / name).write_bytes(contents)
        return [folder / name for name in files]

    def types_of(self, files):
        types = types_of(files, self.stage.share)
        self.assertEqual(len(types), len(files))
        return types

    def test_every_sample_with_a_picture_has_the_type_of_its_kind(self):
        samples = self.stage.pictures()
        self.assertEqual({sample.suffix[1:] for sample in samples}, set(TYPES))
        for sample, found in zip(samples, self.types_of(samples)):
            self.assertEqual(found, TYPES[sample.suffix[1:]], sample.name)

    def test_mrc_headers_of_every_width_are_recognised_by_their_contents(self):
        for order in "<>":
            files = self.write({f"{width}.rec": mrc_header(width, order) for width in range(1, 2049)})
            wrong = [(file.stem, found) for file, found in zip(files, self.types_of(files))
                     if found != "application/x-mrc"]
            self.assertEqual(wrong, [])

    def test_an_mrc_file_without_its_magic_number_is_recognised_by_its_name_alone(self):
        files = self.write({"old.mrc": bytes(1024), "old.MRC": bytes(1024), "old.rec": bytes(1024)})
        types = self.types_of(files)
        self.assertEqual(types[:2], ["application/x-mrc"] * 2)
        self.assertNotEqual(types[2], "application/x-mrc")

    def test_files_of_others_keep_their_types(self):
        self.assertGreaterEqual(len(FOREIGN), 30)
        files = self.write(FOREIGN)
        before = types_of(files, make_types(self.folder / "system", SYSTEM_TYPES))
        self.assertEqual(len(set(before) & set(TYPES.values())), 0)
        for file, old, new in zip(files, before, self.types_of(files)):
            self.assertEqual(new, old, file.name)

    def test_the_thumbnailer_is_for_exactly_these_types(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.read(self.stage.share / "thumbnailers" / "qelthumb.thumbnailer")
        entry = entry["Thumbnailer Entry"]
        self.assertEqual(entry["Exec"], "qelthumb %s %i %o")
        self.assertEqual(entry["TryExec"], "qelthumb")
        named = entry["MimeType"].strip(";").split(";")
        defined = [element.get("type") for element in
                   ElementTree.parse(self.stage.share / "mime" / "packages" / "qelthumb.xml").getroot()
                   .iter(f"{NAMESPACE}mime-type")]
        self.assertEqual(sorted(named), sorted(set(TYPES.values())))
        self.assertEqual(sorted(defined), sorted(named))


if __name__ == "__main__":
    unittest.main()
