#!/usr/bin/env python3
"""What the key-to-sound measurement costs by itself: a trivial sound client
that keeps a stream of silence going in small blocks and, every GAP seconds,
writes a loud block, stamping the write with the monotonic clock and asking
the server how long until it plays. The sink's monitor is recorded the way
tests/e2e/senses.py records it, so write -> first loud sample is the floor
that any program's key -> sound figure stands on, and what is left after the
server's own playback latency is the recording side.

  probe_sound.py --monitor SINK.monitor [--frames 128] [--gap 0.5] [--count 12] [--json OUT]

PULSE_SERVER comes from the caller (a PulseAudio or pipewire-pulse server).
"""
import argparse
import ctypes as C
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from senses import RATE, Recorder, sounds  # noqa: E402


class SampleSpec(C.Structure):
    _fields_ = [("format", C.c_int), ("rate", C.c_uint32), ("channels", C.c_uint8)]


class BufferAttr(C.Structure):
    _fields_ = [("maxlength", C.c_uint32), ("tlength", C.c_uint32), ("prebuf", C.c_uint32),
                ("minreq", C.c_uint32), ("fragsize", C.c_uint32)]


S16LE = 3
PLAYBACK = 1
ANY = 0xFFFFFFFF


class Player:
    """A playback stream asking for `frames` of buffering, as SDL's PulseAudio driver does."""

    def __init__(self, frames):
        self.lib = lib = C.CDLL("libpulse-simple.so.0")
        lib.pa_simple_new.restype = C.c_void_p
        lib.pa_simple_new.argtypes = [C.c_char_p, C.c_char_p, C.c_int, C.c_char_p, C.c_char_p,
                                      C.POINTER(SampleSpec), C.c_void_p, C.POINTER(BufferAttr), C.POINTER(C.c_int)]
        lib.pa_simple_write.argtypes = [C.c_void_p, C.c_char_p, C.c_size_t, C.POINTER(C.c_int)]
        lib.pa_simple_get_latency.restype = C.c_uint64
        lib.pa_simple_get_latency.argtypes = [C.c_void_p, C.POINTER(C.c_int)]
        lib.pa_simple_free.argtypes = [C.c_void_p]
        sample_format = SampleSpec(S16LE, RATE, 1)
        attr = BufferAttr(ANY, frames * 2, ANY, ANY, ANY)
        err = C.c_int(0)
        self.s = lib.pa_simple_new(None, b"probe", PLAYBACK, None, b"probe", C.byref(sample_format), None, C.byref(attr),
                                   C.byref(err))
        if not self.s:
            sys.exit(f"probe_sound.py: no playback stream (error {err.value})")
        self.frames = frames

    def write(self, block):
        err = C.c_int(0)
        if self.lib.pa_simple_write(self.s, block, len(block), C.byref(err)) != 0:
            sys.exit(f"probe_sound.py: write failed (error {err.value})")

    def latency_ms(self):
        err = C.c_int(0)
        return self.lib.pa_simple_get_latency(self.s, C.byref(err)) / 1000.0

    def close(self):
        self.lib.pa_simple_free(self.s)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--monitor", required=True)
    ap.add_argument("--frames", type=int, default=128, help="the stream's buffer, and the block written")
    ap.add_argument("--gap", type=float, default=0.5)
    ap.add_argument("--count", type=int, default=12)
    ap.add_argument("--json", default="")
    a = ap.parse_args()

    recorder = Recorder(a.monitor)
    player = Player(a.frames)
    silence = bytes(2 * a.frames)
    # A 375 Hz square wave at the toys' loudness, 50 ms long.
    half = RATE // 750
    loud = b"".join(((8192 if (i // half) % 2 == 0 else -8192) & 0xFFFF).to_bytes(2, "little")
                    for i in range(RATE // 20))
    due = time.monotonic() + 1.0
    writes = []
    while len(writes) < a.count:
        if time.monotonic() >= due:
            reported = player.latency_ms()
            writes.append((time.monotonic(), reported))
            player.write(loud)
            due += a.gap
        else:
            player.write(silence)  # blocks while the stream's buffer is full
    end = time.monotonic() + 0.5
    while time.monotonic() < end:
        player.write(silence)
    player.close()
    time.sleep(0.2)
    recorder.stop()

    samples, times = recorder.samples()
    found = sounds(samples)
    heard, server = [], []
    for stamp, reported in writes:
        after = next((s for s in found if times[s[0]] >= stamp), None)
        if after is not None:
            heard.append((times[after[0]] - stamp) * 1000.0)
            server.append(reported)
    if not heard:
        sys.exit("probe_sound.py: nothing heard on the monitor")
    rest = [h - s for h, s in zip(heard, server)]
    result = {"frames": a.frames, "gap_s": a.gap, "write_to_sound_ms": heard, "server_latency_ms": server,
              "write_to_sound_median_ms": statistics.median(heard),
              "server_latency_median_ms": statistics.median(server),
              "recording_side_median_ms": statistics.median(rest)}
    if a.json:
        with open(a.json, "w") as f:
            json.dump(result, f)
    print(f"probe, {a.frames}-frame stream, writes {a.gap} s apart: write->sound median "
          f"{statistics.median(heard):.1f} ms ({min(heard):.1f}-{max(heard):.1f}, {len(heard)} of {len(writes)} heard); "
          f"server's playback latency {statistics.median(server):.1f} ms; recording side "
          f"{statistics.median(rest):.1f} ms")


if __name__ == "__main__":
    main()
