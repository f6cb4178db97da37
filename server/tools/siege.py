#!/usr/bin/env python3
"""Measures pelikard-suggestd against slow and greedy clients.

Starts the server given on a free port, runs each trial and prints its figures:
peak memory (VmHWM from /proc) under floods of headers and of one endless
request line, how long other clients wait while many slow connections trickle
their heads, empty replies with many clients connecting at once, and how long
SIGTERM takes. Python standard library only.

Usage: server/tools/siege.py build-release/server/pelikard-suggestd [--quick]
"""
import os
import selectors
import signal
import socket
import subprocess
import sys
import threading
import time

PATH = "/d/searchinventory/suggestion/?term=car&mkt=us&lang=en_US"
REQUEST = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % PATH).encode()


def start(binary):
    server = subprocess.Popen([binary, "--port", "0"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    port = int(line.strip().rstrip("/").rsplit(":", 1)[1])
    return server, port


def memory(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) // 1024
    return -1


def probe(port):
    """One whole request on a fresh connection: (seconds, bytes of reply)."""
    began = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(REQUEST)
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
    return time.monotonic() - began, len(reply)


class Prober(threading.Thread):
    """Asks for a page every 100 ms beside a trial and keeps how long each took."""

    def __init__(self, port):
        super().__init__()
        self.port = port
        self.waits = []
        self.done = threading.Event()

    def run(self):
        while not self.done.wait(0.1):
            try:
                self.waits.append(probe(self.port)[0])
            except OSError:
                self.waits.append(float("inf"))

    def stop(self):
        self.done.set()
        self.join()
        waits = sorted(self.waits) or [0.0]
        return "probes beside it: %d, median %.1f ms, slowest %.1f ms" % (
            len(self.waits), waits[len(waits) // 2] * 1000, waits[-1] * 1000)


def flood(port, connections, seconds, opening, filler):
    """Many connections sending an endless head as fast as the server takes it;
    each one the server closes is opened again."""
    chunk = filler * (65536 // len(filler))
    selector = selectors.DefaultSelector()
    refused = closed = 0

    def connect():
        nonlocal refused
        try:
            s = socket.create_connection(("127.0.0.1", port))
        except OSError:
            refused += 1
            return
        s.setblocking(False)
        s.send(opening)
        selector.register(s, selectors.EVENT_WRITE | selectors.EVENT_READ)

    for _ in range(connections):
        connect()
    sent = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for key, events in selector.select(timeout=0.1):
            s = key.fileobj
            try:
                if events & selectors.EVENT_READ and not s.recv(65536):
                    raise ConnectionResetError
                if events & selectors.EVENT_WRITE:
                    sent += s.send(chunk)
            except OSError:
                selector.unregister(s)
                s.close()
                closed += 1
                connect()
    for key in list(selector.get_map().values()):
        key.fileobj.close()
    return sent, closed, refused


def trickle(port, connections, gap, seconds):
    """Slow connections sending their head one byte every gap seconds, while
    probes ask beside them; returns probe latencies and when the slow ones closed."""
    head = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n" % PATH).encode() + b"X-Slow: 1\r\n" * 500
    slow = []
    for _ in range(connections):
        s = socket.create_connection(("127.0.0.1", port))
        s.setblocking(False)
        slow.append([s, time.monotonic(), None])
    latencies = []
    began = time.monotonic()
    sent = 0
    next_byte = began
    while time.monotonic() - began < seconds:
        if time.monotonic() >= next_byte:
            for entry in slow:
                if entry[2] is not None:
                    continue
                try:
                    entry[0].send(head[sent:sent + 1])
                    if entry[0].recv(1) == b"":
                        entry[2] = time.monotonic() - entry[1]
                except BlockingIOError:
                    pass
                except OSError:
                    entry[2] = time.monotonic() - entry[1]
            sent += 1
            next_byte += gap
        latencies.append(probe(port)[0])
        time.sleep(0.05)
    for entry in slow:
        entry[0].close()
    closed_after = [e[2] for e in slow if e[2] is not None]
    return latencies, closed_after


def hold(port, connections, size):
    """Connections each sending a head of size bytes that never ends, then
    waiting: the most memory clients can make the server keep at once."""
    head = ("GET %s HTTP/1.1\r\nX-Held: " % PATH).encode() + b"h" * size
    held = []
    for _ in range(connections):
        try:
            s = socket.create_connection(("127.0.0.1", port))
            s.setblocking(False)
            s.send(head)
            held.append(s)
        except OSError:
            pass
    time.sleep(2)
    alive = 0
    for s in held:
        try:
            alive += s.recv(1) != b""
        except BlockingIOError:
            alive += 1
        except OSError:
            pass
        s.close()
    return alive


def crowd(port, clients, requests):
    """clients threads each making requests one after another on new connections."""
    empty = failed = 0
    slowest = 0.0
    lock = threading.Lock()

    def run():
        nonlocal empty, failed, slowest
        for _ in range(requests):
            try:
                took, size = probe(port)
            except OSError:
                with lock:
                    failed += 1
                continue
            with lock:
                slowest = max(slowest, took)
                if size == 0:
                    empty += 1

    threads = [threading.Thread(target=run) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return empty, failed, slowest


def main():
    binary = sys.argv[1]
    quick = "--quick" in sys.argv
    server, port = start(binary)
    pid = server.pid
    print("server at rest: VmRSS %d MB" % memory(pid, "VmRSS"))

    seconds = 5 if quick else 20
    line = b"X-Flood: " + b"a" * 20 + b"\r\n"
    for connections in (50, 500, 950):
        prober = Prober(port)
        prober.start()
        sent, closed, refused = flood(port, connections, seconds,
                                      ("GET %s HTTP/1.1\r\n" % PATH).encode(), line)
        print("header flood, %d connections, %d s: %d MB sent, %d closed by the server, "
              "%d refused; VmHWM %d MB, VmRSS after %d MB; %s"
              % (connections, seconds, sent >> 20, closed, refused, memory(pid, "VmHWM"),
                 memory(pid, "VmRSS"), prober.stop()))
    prober = Prober(port)
    prober.start()
    sent, closed, refused = flood(port, 200, seconds, b"GET /", b"a")
    print("endless request line, 200 connections, %d s: %d MB sent, %d closed by the server; "
          "VmHWM %d MB, VmRSS after %d MB; %s"
          % (seconds, sent >> 20, closed, memory(pid, "VmHWM"), memory(pid, "VmRSS"),
             prober.stop()))

    for size in (30000, 39000):
        alive = hold(port, 1000, size)
        print("1000 connections each holding %d bytes of an unfinished head: %d held; "
              "VmHWM %d MB" % (size, alive, memory(pid, "VmHWM")))
    time.sleep(2)

    latencies, closed_after = trickle(port, 256, 3.0, 14)
    latencies.sort()
    print("256 connections sending a byte every 3 s: %d probes beside them, median %.1f ms, "
          "slowest %.1f ms; %d of 256 closed, after %.1f-%.1f s (bytes seen every 3 s)"
          % (len(latencies), latencies[len(latencies) // 2] * 1000, latencies[-1] * 1000,
             len(closed_after), min(closed_after or [0]), max(closed_after or [0])))

    requests = 40 if quick else 400
    empty, failed, slowest = crowd(port, 50, requests)
    print("50 clients at once, %d requests: %d empty replies, %d failed, slowest %.0f ms"
          % (50 * requests, empty, failed, slowest * 1000))

    holders = [socket.create_connection(("127.0.0.1", port)) for _ in range(256)]
    for h in holders:
        h.send(b"GET / HTTP/1.1\r\n")
    began = time.monotonic()
    server.send_signal(signal.SIGTERM)
    code = server.wait(timeout=30)
    print("SIGTERM with 256 connections open: ended after %.0f ms, exit status %d"
          % ((time.monotonic() - began) * 1000, code))
    for h in holders:
        h.close()


if __name__ == "__main__":
    main()
