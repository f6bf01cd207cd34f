#!/usr/bin/env python3
"""What a ringtone file holds, as outside decoders see it.

  mp3_check.py FILE

Prints key=value lines: frames (MPEG audio frames found by walking the headers),
bitrates (the distinct bit rates of those frames, kbit/s, comma-separated),
modes (the distinct channel modes, 3 = single channel), rate (Hz),
ffmpeg_errors (lines ffmpeg printed at level "error" while decoding), samples, peak
and sounding (from the first to the last sample above 2000, of ffmpeg's 16-bit decode), mpg123_ok (1 when mpg123 decoded it with exit
status 0 and no error line).
"""
import struct
import subprocess
import sys

BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
RATES = [44100, 48000, 32000]


def walk(data):
    pos, frames, bitrates, modes, rates = 0, 0, set(), set(), set()
    if data[:3] == b"ID3" and len(data) >= 10:
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        pos = 10 + size
    while pos + 4 <= len(data):
        h = struct.unpack(">I", data[pos:pos + 4])[0]
        if (h >> 21) != 0x7FF or ((h >> 19) & 3) != 3 or ((h >> 17) & 3) != 1:
            break
        kbps = BITRATES[(h >> 12) & 15]
        rate = RATES[(h >> 10) & 3] if ((h >> 10) & 3) < 3 else 0
        if kbps == 0 or rate == 0:
            break
        length = 144000 * kbps // rate + ((h >> 9) & 1)
        frames += 1
        bitrates.add(kbps)
        modes.add((h >> 6) & 3)
        rates.add(rate)
        pos += length
    return frames, bitrates, modes, rates


def main(path):
    data = open(path, "rb").read()
    frames, bitrates, modes, rates = walk(data)
    ff = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-"],
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    pcm = ff.stdout
    count = len(pcm) // 2
    samples = struct.unpack("<%dh" % count, pcm[:count * 2]) if count else ()
    peak = max((abs(s) for s in samples), default=0)
    loud = [i for i, s in enumerate(samples) if abs(s) > 2000]
    sounding = loud[-1] - loud[0] + 1 if loud else 0
    errors = len([l for l in ff.stderr.decode(errors="replace").splitlines() if l.strip()])
    if ff.returncode != 0:
        errors += 1
    mp = subprocess.run(["mpg123", "-q", "-s", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    mp_err = mp.stderr.decode(errors="replace").lower()
    mpg123_ok = int(mp.returncode == 0 and "error" not in mp_err and len(mp.stdout) > 0)
    print("frames=%d" % frames)
    print("bitrates=%s" % ",".join(str(b) for b in sorted(bitrates)))
    print("modes=%s" % ",".join(str(m) for m in sorted(modes)))
    print("rate=%s" % ",".join(str(r) for r in sorted(rates)))
    print("ffmpeg_errors=%d" % errors)
    print("samples=%d" % count)
    print("peak=%d" % peak)
    print("sounding=%d" % sounding)
    print("mpg123_ok=%d" % mpg123_ok)


if __name__ == "__main__":
    main(sys.argv[1])
