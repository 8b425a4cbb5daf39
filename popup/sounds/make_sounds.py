#!/usr/bin/env python3
"""Writes the notice clips: 8-bit mono PCM at 22,050 samples per second.

Run once; the WAV files are committed and built into the library's resources.
"""
import math
import struct

RATE = 22050


def tone(freqs, samples):
    data = bytearray()
    per = samples // len(freqs)
    for i in range(samples):
        f = freqs[min(i // per, len(freqs) - 1)]
        t = i / RATE
        pos = i % per
        # Short fades at each note's ends keep the speaker from clicking.
        env = min(1.0, pos / 200.0, (per - pos) / 400.0)
        data.append(int(128 + 90 * env * math.sin(2 * math.pi * f * t)))
    return bytes(data)


def write(name, freqs, size):
    samples = size - 44
    body = tone(freqs, samples)
    head = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE, 1, 8)
    head += b"data" + struct.pack("<I", len(body))
    with open(name, "wb") as f:
        f.write(head + body)


write("101.wav", [880, 1320], 9920)
write("102.wav", [660, 880, 1100], 13888)
write("103.wav", [523, 659, 784, 1047], 30820)
