#!/usr/bin/env python3
"""Writes the split-run benchmark model: NSUP equal first-level superelements, each a 3-D beam
lattice of N x N x N nodes (6 freedoms a node, about 20,000 freedoms at N = 15) retaining its
face x = 0, joined at that face under one level-2 top. Superelement 1 is clamped at its far face
x = N - 1; every superelement carries one load case, a tip force at its far corner, so that
each one is reduced and retracked with its own loads.

usage: split_lattice_model.py FOLDER [--n N] [--sup NSUP] [--ppar P] [--no-retrack]
"""
import argparse
import os


def line(name, words):
    """The lines of one record: the name, then four words a line, continuation lines blank."""
    words = list(words)
    while len(words) % 4:
        words.append(0.0)
    out = []
    for k in range(0, len(words), 4):
        head = name.ljust(8) if k == 0 else " " * 8
        out.append(head + "".join("%16.8E" % float(w) for w in words[k:k + 4]))
    return out


def node_id(n, i, j, k):
    return 1 + i + n * j + n * n * k


def leaf(t, n, clamped):
    """The T-file of leaf type T."""
    lines = line("IDENT", [1, t, 1, 0])
    for k in range(n):
        for j in range(n):
            for i in range(n):
                nid = node_id(n, i, j, k)
                lines += line("GNODE", [nid, nid, 6, 123456])
    for k in range(n):
        for j in range(n):
            for i in range(n):
                lines += line("GCOORD", [node_id(n, i, j, k), i, j, k])
    beams = []
    for k in range(n):
        for j in range(n):
            for i in range(n):
                a = node_id(n, i, j, k)
                if i + 1 < n:
                    beams.append((a, node_id(n, i + 1, j, k), 1))
                if j + 1 < n:
                    beams.append((a, node_id(n, i, j + 1, k), 1))
                if k + 1 < n:
                    beams.append((a, node_id(n, i, j, k + 1), 2))
    for e, (a, b, _) in enumerate(beams, 1):
        lines += line("GELMNT1", [e, e, 15, 0, a, b])
    for e, (_, _, vec) in enumerate(beams, 1):
        lines += line("GELREF1", [e, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, vec])
    for k in range(n):
        for j in range(n):
            lines += line("BNBCD", [node_id(n, 0, j, k), 6] + [4] * 6)
            if clamped:
                lines += line("BNBCD", [node_id(n, n - 1, j, k), 6] + [1] * 6)
    lines += line("MISOSEL", [1, 2.0e11, 0.3, 7850.0])
    lines += line("GBEAMG", [1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5] + [0] * 10)
    lines += line("GUNIVEC", [1, 0, 0, 1])
    lines += line("GUNIVEC", [2, 1, 0, 0])
    tip = node_id(n, n - 1, n - 1, n - 1) if not clamped else node_id(n, n // 2, n - 1, n - 1)
    lines += line("BNLOAD", [1, 0, 0, 0, tip, 6, 0, 100.0 * t, 50.0 * t, 0, 0, 0])
    lines.append("IEND")
    return lines


def top(ntop, n, nsup):
    """The T-file of the top type NTOP: the shared face and the hierarchy."""
    lines = line("IDENT", [2, ntop, 1, 0])
    face = n * n
    for m in range(1, face + 1):
        lines += line("GNODE", [m, m, 6, 123456])
    for k in range(n):
        for j in range(n):
            lines += line("GCOORD", [1 + j + n * k, 0, j, k])
    for t in range(1, nsup + 1):
        identity = [1, 0, 0, 0, 1, 0, 0, 0, 1]
        lines += line("GELMNT2", [t, 0, t, 0] + identity + [0, 0, 0] + [face] +
                      list(range(1, face + 1)))
    for t in range(1, nsup + 1):
        lines += line("BSELL", [1, t, 0, 0, 1, 1])
    lines += line("HIERARCH", [8 + nsup, 1, ntop, 0, 2, 1, 0, nsup] + list(range(2, nsup + 2)))
    for t in range(1, nsup + 1):
        lines += line("HIERARCH", [8, t + 1, t, 0, 1, t + 1, 1, 0])
    # Statistics of each leaf: internal and retained freedoms, load cases, and its components
    # (its beams), for which a split run reserves element numbers.
    beams = 3 * (n - 1) * n * n
    internal = 6 * n * n * (n - 1)
    for t in range(1, nsup + 1):
        lines += line("HSUPSTAT", [6, t, internal, 6 * face, 1, beams])
    lines += line("HSUPSTAT", [6, ntop, 6 * face, 0, nsup, 0])
    for r in range(1, nsup + 2):
        lines += line("HSUPTRAN", [18, r, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1])
    lines.append("IEND")
    return lines


def main():
    p = argparse.ArgumentParser()
    p.add_argument("folder")
    p.add_argument("--n", type=int, default=15)
    p.add_argument("--sup", type=int, default=16)
    p.add_argument("--ppar", type=int, default=0)
    p.add_argument("--no-retrack", action="store_true")
    a = p.parse_args()
    os.makedirs(a.folder, exist_ok=True)
    ntop = a.sup + 1
    for t in range(1, a.sup + 1):
        with open(os.path.join(a.folder, "T%d.FEM" % t), "w") as f:
            f.write("\n".join(leaf(t, a.n, t == 1)) + "\n")
    with open(os.path.join(a.folder, "T%d.FEM" % ntop), "w") as f:
        f.write("\n".join(top(ntop, a.n, a.sup)) + "\n")
    deck = []
    if a.ppar:
        deck += ["PARA    1", "PPAR%5d" % a.ppar]
    deck += ["HEAD Split-run benchmark: %d beam lattices of %d^3 nodes under one top" % (a.sup, a.n),
             "ITOP%5d" % ntop]
    if not a.no_retrack:
        deck.append("RETR    3    3")
    deck.append("Z")
    with open(os.path.join(a.folder, "PELMOX.INP"), "w") as f:
        f.write("\n".join(deck) + "\n")


if __name__ == "__main__":
    main()
