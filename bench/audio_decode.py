#!/usr/bin/env python3
"""Decode throughput and peak memory of the play chains, through tools/audio-decode.

For each format, a file of ten minutes is decoded by audio-decode and by ffmpeg
(`-f s16le`, one thread) in the same run, by turns; the best CPU time (user and
system) of each is shown, and the ratio is the median of the runs' own ratios
(our time / ffmpeg's time; below 1 is faster than ffmpeg). MPEG rows add, as
the same kind of ratio, libmad alone decoding the file (nothing converted or
written), the floor under our time. Then the
peak resident memory of audio-decode (GNU time's %M) on a one-minute and on a
long file (60 minutes by default) of the same format shows whether memory stays
flat with the length of the file.

  bench/audio_decode.py [--minutes N] [--long-minutes N] [--runs N] [--tool PATH]
                        [--formats WORD,...] [--no-memory] [--instructions]

--formats keeps the formats whose names hold one of the words (case ignored),
--no-memory leaves out the memory figures. --instructions adds, for the MPEG rows,
the instructions that ours runs for each one that libmad alone runs on a
one-minute file of the format (valgrind's count: unmoved by the machine's load). MP3 and GSM on 30-minute files:
  bench/audio_decode.py --minutes 30 --formats "layer III,GSM" --no-memory

Without --tool, a release build of audio-decode (and of mp3-encode) is made in build/release.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAMES = os.path.join(ROOT, "audio", "tests", "fixtures", "mpeg_frames.py")


def sh(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def build_tool():
    build = os.path.join(ROOT, "build", "release")
    sh(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"])
    sh(["cmake", "--build", build, "--parallel", "6", "--target", "audio-decode", "mp3-encode"])
    return os.path.join(build, "tools", "audio-decode")


def encoded_by_us(tool):
    """Stereo MP3 at 128 kbit/s by the project's encoder: one minute of it, repeated (frame after frame
    a valid stream; the encoder's own speed is not what is measured here)."""
    encoder = os.path.join(os.path.dirname(tool), "mp3-encode")

    def make(s, t, m):
        one = os.path.join(os.path.dirname(t), "encoded-1.mp3")
        if not os.path.exists(one):
            sh([encoder, source(os.path.dirname(t), 1), one, "128"])
        with open(t, "wb") as out, open(one, "rb") as minute:
            data = minute.read()
            for _ in range(m):
                out.write(data)
    return make


def source(dir, minutes):
    one = os.path.join(dir, "source-1.wav")
    path = os.path.join(dir, "source-%d.wav" % minutes)
    if os.path.exists(path):
        return path
    if not os.path.exists(one):
        sh(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", one, "synth", "60", "sine", "200-2000", "pinknoise", "gain", "-8"])
    if minutes == 1:
        return one
    sh(["sox"] + [one] * minutes + [path])
    return path


def ffmpeg(*args):
    return ["ffmpeg", "-nostdin", "-loglevel", "error", "-y"] + list(args)


# name, file extension, how to make it from the source WAV (source, target, minutes)
FORMATS = [
    ("PCM WAV", "wav", lambda s, t, m: shutil.copyfile(s, t)),
    ("MS ADPCM", "wav", lambda s, t, m: sh(ffmpeg("-i", s, "-c:a", "adpcm_ms", t))),
    ("GSM 06.10", "wav", lambda s, t, m: sh(["sox", s, "-r", "8000", "-c", "1", "-e", "gsm-full-rate", t])),
    ("Ogg Vorbis", "ogg", lambda s, t, m: sh(["oggenc", "-Q", "-q", "3", "-o", t, s])),
    ("Musepack", "mpc", lambda s, t, m: sh(["mpcenc", "--silent", "--overwrite", "--standard", s, t])),
    ("MPEG layer II", "mp2", lambda s, t, m: sh(ffmpeg("-i", s, "-c:a", "mp2", "-b:a", "192k", "-f", "mp2", t))),
    ("MPEG layer III (hand-coded frames)", "mp3",
     lambda s, t, m: sh([sys.executable, FRAMES, "tone", str(m * 60 * 44100 // 1152), t])),
]


# libmad alone on a whole MPEG file: every frame decoded and synthesised,
# nothing converted or written; the floor under the MP3 chain's time.
LIBMAD_ALONE = r"""
#include <mad.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv)
{
    FILE* f = fopen(argv[1], "rb");
    if (!f)
        return 1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* bytes = calloc(n + MAD_BUFFER_GUARD, 1);
    if (fread(bytes, 1, n, f) != (size_t)n)
        return 1;
    struct mad_stream stream;
    struct mad_frame frame;
    struct mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, bytes, n + MAD_BUFFER_GUARD);
    long frames = 0;
    while (mad_frame_decode(&frame, &stream) == 0 || MAD_RECOVERABLE(stream.error)) {
        if (stream.error == MAD_ERROR_NONE) {
            mad_synth_frame(&synth, &frame);
            frames++;
        }
        stream.error = MAD_ERROR_NONE;
    }
    printf("%ld\n", frames);
    return 0;
}
"""


def build_libmad_alone(dir):
    source_path = os.path.join(dir, "libmad_alone.c")
    with open(source_path, "w") as f:
        f.write(LIBMAD_ALONE)
    program = os.path.join(dir, "libmad_alone")
    sh(["cc", "-O2", "-o", program, source_path, "-lmad"])
    return program


def timed(args, output=None):
    """CPU seconds (user and system, every thread) of the command: steadier than wall time on a busy machine.
    The output file of an earlier run is removed first, outside the time: both decoders then write a new
    file, and neither pays for dropping the last run's pages (a rename over it, a truncation)."""
    if output and os.path.exists(output):
        os.remove(output)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    sh(args)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def instructions(args):
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + args, check=True,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(re.search(r"refs:\s+([\d,]+)", done.stderr).group(1).replace(",", ""))


def peak_kib(args):
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, check=True, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--minutes", type=int, default=10)
    parser.add_argument("--long-minutes", type=int, default=60)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--tool")
    parser.add_argument("--formats")
    parser.add_argument("--no-memory", action="store_true")
    parser.add_argument("--instructions", action="store_true")
    options = parser.parse_args()
    tool = options.tool or build_tool()
    formats = FORMATS + [("MPEG layer III (the project's encoder, stereo)", "mp3", encoded_by_us(tool))]
    if options.formats:
        words = [w.strip().lower() for w in options.formats.split(",") if w.strip()]
        formats = [f for f in formats if any(w in f[0].lower() for w in words)]
    with tempfile.TemporaryDirectory(prefix="sv-audio-bench-") as dir:
        libmad_alone = build_libmad_alone(dir)
        rows = []
        for name, extension, make in formats:
            files = {}
            mp3 = extension in ("mp3", "mp2")
            counted = mp3 and options.instructions
            lengths = {options.minutes} if options.no_memory else {1, options.minutes, options.long_minutes}
            if counted:
                lengths.add(1)
            for minutes in sorted(lengths):
                path = os.path.join(dir, "%s-%d.%s" % (name.split()[0], minutes, extension))
                make(source(dir, minutes), path, minutes)
                files[minutes] = path
            out_wav = os.path.join(dir, "out.wav")
            out_raw = os.path.join(dir, "out.raw")
            timed_file = files[options.minutes]
            # Each run times both, one after the other, so that a change in the machine's load
            # meets both alike; the ratio is the median of the runs' ratios.
            runs = []
            for _ in range(options.runs):
                run = [timed([tool, timed_file, out_wav], out_wav),
                       timed(ffmpeg("-threads", "1", "-i", timed_file, "-f", "s16le", out_raw), out_raw)]
                if mp3:
                    run.append(timed([libmad_alone, timed_file]))
                runs.append(run)
            ours = min(r[0] for r in runs)
            theirs = min(r[1] for r in runs)
            ratio = statistics.median(r[0] / r[1] for r in runs)
            floor = statistics.median(r[2] / r[1] for r in runs) if mp3 else None
            short_kib = 0 if options.no_memory else peak_kib([tool, files[1], out_wav])
            long_kib = 0 if options.no_memory else peak_kib([tool, files[options.long_minutes], out_wav])
            per_libmad = None
            if counted:
                per_libmad = instructions([tool, files[1], out_wav]) / instructions([libmad_alone, files[1]])
            rows.append((name, ours, theirs, ratio, floor, per_libmad, short_kib, long_kib))
            for path in files.values():
                os.remove(path)
            for path in (out_wav, out_raw):
                if os.path.exists(path):
                    os.remove(path)
        memory_heads = "" if options.no_memory else "%11s %11s" % ("peak 1 min", "peak %d min" % options.long_minutes)
        count_head = " %15s" % "instr / libmad" if options.instructions else ""
        print("%-48s %9s %9s %7s %13s%s %s" % ("format (%d minutes decoded)" % options.minutes, "ours s", "ffmpeg s", "ratio",
                                              "libmad alone", count_head, memory_heads))
        for name, ours, theirs, ratio, floor, per_libmad, short_kib, long_kib in rows:
            memory = "%7d KiB %7d KiB" % (short_kib, long_kib) if not options.no_memory else ""
            alone = "%13.2f" % floor if floor is not None else "%13s" % ""
            count = ""
            if options.instructions:
                count = " %15.3f" % per_libmad if per_libmad is not None else " %15s" % ""
            print("%-48s %9.3f %9.3f %7.2f %s%s %s" % (name, ours, theirs, ratio, alone, count, memory))


if __name__ == "__main__":
    main()
