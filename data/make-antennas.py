#!/usr/bin/env python3
"""Writes the sample antennas shipped with the program (run by hand; the files are committed).

Each antenna is one cut of a panel antenna's radiation pattern, as a list-format file: name,
gain in dBi, lobe kind ("2" horizontal, "1" vertical), eleven numbers the program does not
use, then the outline: the pattern origin first, then one point a degree around it. A point's
distance from the origin is the relative field strength (10^(dB/20)), so the outline scales
with the exposure distance. The beam points along +x; y grows downwards.

Beside each file goes its picture "<name>.inf" (a GIF), drawn with ImageMagick.
"""
import math
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent / "samples" / "antenne"
ORIGIN = (500.0, 500.0)
SCALE = 400.0  # pattern units of the strongest point


def horizontal_db(deg):
    # Sector panel, 65 degrees half-power beam width, 25 dB front-to-back ratio.
    return -min(12.0 * (deg / 65.0) ** 2, 25.0)


def vertical_db(deg):
    # Ten dipoles 0.8 wavelengths apart: about 7 degrees half-power beam width, side lobes
    # 13 dB down, a back lobe 25 dB down. Positive angles point below the horizon.
    n, d = 10, 0.8
    psi = 2 * math.pi * d * math.sin(math.radians(deg))
    af = 1.0 if abs(psi) < 1e-9 else abs(math.sin(n * psi / 2) / (n * math.sin(psi / 2)))
    if abs(deg) <= 90:
        value = af * (0.3 + 0.7 * math.cos(math.radians(deg)))
    else:
        value = af * 0.056  # behind the reflector
    return max(20 * math.log10(max(value, 1e-6)), -25.0)


def angles(fine_within):
    """Degrees around the circle from 0 clockwise back to just before 0: a point a degree,
    and a point every quarter degree within fine_within of the beam, where a narrow lobe
    would otherwise get only a few dots."""
    fine = [i / 4 for i in range(0, fine_within * 4 + 1)]
    coarse = list(range(fine_within + 1, 180)) + list(range(-180, -fine_within))
    return fine + coarse + [-a for a in reversed(fine[1:])]


def outline(db_of, fine_within):
    points = [ORIGIN]
    for deg in angles(fine_within):
        r = SCALE * 10 ** (db_of(deg) / 20)
        a = math.radians(deg)
        points.append((ORIGIN[0] + r * math.cos(a), ORIGIN[1] + r * math.sin(a)))
    return points


def write_ant(path, name, gain, kind, points):
    lines = [f'"{name}",{gain},{kind}', "0,0,0,0,0,0,0,0,0,0,0"]
    lines += [f"{x:.2f},{y:.2f}" for x, y in points]
    path.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")


def write_picture(path, name, lines, points):
    size, centre, radius = 300, 150, 130
    poly = " ".join(
        f"{centre + (x - ORIGIN[0]) / SCALE * radius:.1f},{centre + (y - ORIGIN[1]) / SCALE * radius:.1f}"
        for x, y in points[1:]
    )
    args = ["convert", "-size", f"{size}x{size + 60}", "xc:white", "-fill", "none",
            "-stroke", "gray70"]
    for r in (radius, radius * 0.5, radius * 0.1):
        args += ["-draw", f"circle {centre},{centre} {centre + r},{centre}"]
    args += ["-draw", f"line {centre - radius},{centre} {centre + radius},{centre}",
             "-draw", f"line {centre},{centre - radius} {centre},{centre + radius}",
             "-stroke", "red", "-draw", f"polygon {poly}",
             "-stroke", "none", "-fill", "black", "-font", "DejaVu-Sans", "-pointsize", "12",
             "-annotate", f"+8+{size + 14}", name]
    for i, text in enumerate(lines):
        args += ["-annotate", f"+8+{size + 30 + 14 * i}", text]
    args += ["-colors", "16", f"gif:{path}"]
    subprocess.run(args, check=True)


def main():
    HERE.mkdir(parents=True, exist_ok=True)
    antennas = [
        ("pannello_orizzontale.ant", "Pannello H 17 dBi", 17, "2", horizontal_db, 0,
         ["Diagramma orizzontale, guadagno 17 dBi", "apertura 65 gradi a -3 dB"]),
        ("pannello_verticale.ant", "Pannello V 17 dBi", 17, "1", vertical_db, 15,
         ["Diagramma verticale, guadagno 17 dBi", "apertura 7 gradi a -3 dB"]),
    ]
    for file_name, name, gain, kind, db_of, fine_within, lines in antennas:
        points = outline(db_of, fine_within)
        write_ant(HERE / file_name, name, gain, kind, points)
        write_picture(HERE / f"{name}.inf", name, lines, points)


if __name__ == "__main__":
    main()
