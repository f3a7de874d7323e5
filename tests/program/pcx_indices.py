#!/usr/bin/env python3
"""Decodes a 16-colour PCX picture with Pillow and writes its colour indices.

usage: pcx_indices.py PICTURE.pcx OUT.raw

OUT.raw gets one byte a pixel, row by row from the top left. Exit codes: 0 done,
2 Pillow is missing, 3 the picture is not a 640 x 480 picture of palette indices.
"""
import sys

try:
    from PIL import Image
except ImportError:
    sys.stderr.write("pcx_indices.py: Pillow (python3-pil) is not installed\n")
    sys.exit(2)


def main():
    picture, out = sys.argv[1], sys.argv[2]
    with Image.open(picture) as im:
        if im.format != "PCX" or im.mode != "P" or im.size != (640, 480):
            sys.stderr.write("%s: %s %s %s\n" % (picture, im.format, im.mode, im.size))
            sys.exit(3)
        data = im.tobytes()
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
