#!/usr/bin/env python3
"""Coefficients of the polynomials in src/engine/base/portable_math.cpp.

Each kernel approximates a function on a small interval by a polynomial
whose worst relative error is as small as its degree allows (the Remez
exchange algorithm, in 60-digit arithmetic), then rounds the coefficients to
doubles and prints them as C++ hexadecimal literals with the error that is
left. Also prints the constants of the argument reductions: pi/2 in three
parts, ln 2 in two, and the bits of 2/pi for reducing huge arguments.

    tools/minimax.py          (needs Debian's python3-mpmath)
"""
import mpmath as mp

mp.mp.dps = 60


def hexdouble(x):
    return float(x).hex().replace("0x1.", "0x1.").replace("+", "")


def solve_remez(g, w, a, b, degree, iterations=30):
    """Coefficients c[0..degree] of P minimising max |w(z) (P(z) - g(z))| on [a, b]."""
    n = degree + 2
    # Chebyshev points as the first reference.
    ref = [(a + b) / 2 - (b - a) / 2 * mp.cos(mp.pi * i / (n - 1)) for i in range(n)]
    coeffs = None
    for _ in range(iterations):
        rows, rhs = [], []
        for i, z in enumerate(ref):
            rows.append([z ** k for k in range(degree + 1)] + [(-1) ** i / w(z)])
            rhs.append(g(z))
        sol = mp.lu_solve(mp.matrix(rows), mp.matrix(rhs))
        coeffs = [sol[k] for k in range(degree + 1)]
        err = lambda z: w(z) * (poly(coeffs, z) - g(z))
        # The new reference: the extremes of the error between its sign changes.
        samples = 3000
        zs = [a + (b - a) * mp.mpf(i) / samples for i in range(samples + 1)]
        es = [err(z) for z in zs]
        peaks = []
        start = 0
        for i in range(1, len(zs) + 1):
            if i == len(zs) or mp.sign(es[i]) != mp.sign(es[start]):
                best = max(range(start, i), key=lambda j: abs(es[j]))
                peaks.append(refine(err, zs, best))
                start = i
        if len(peaks) < n:
            break
        # Keep n alternating peaks, dropping the smallest at the ends.
        while len(peaks) > n:
            if abs(err(peaks[0])) < abs(err(peaks[-1])):
                peaks.pop(0)
            else:
                peaks.pop()
        ref = peaks
    return coeffs


def refine(err, zs, j):
    lo = zs[max(j - 1, 0)]
    hi = zs[min(j + 1, len(zs) - 1)]
    # Golden-section search for the extreme of |err| near zs[j].
    phi = (mp.sqrt(5) - 1) / 2
    for _ in range(60):
        m1 = hi - phi * (hi - lo)
        m2 = lo + phi * (hi - lo)
        if abs(err(m1)) > abs(err(m2)):
            hi = m2
        else:
            lo = m1
    return (lo + hi) / 2


def poly(c, z):
    r = mp.mpf(0)
    for k in reversed(c):
        r = r * z + k
    return r


def report(name, g, w, a, b, degree):
    c = solve_remez(g, w, a, b, degree)
    rounded = [mp.mpf(float(x)) for x in c]
    worst = max(abs(w(z) * (poly(rounded, z) - g(z)))
                for z in [a + (b - a) * mp.mpf(i) / 4000 for i in range(4001)])
    print(f"// {name}: degree {degree} in z on [{float(a):.6g}, {float(b):.6g}], "
          f"relative error {float(worst):.3g} (2^{float(mp.log(worst, 2)):.1f})")
    for k, x in enumerate(rounded):
        print(f"  {hexdouble(x)},  // z^{k}")


tiny = mp.mpf(10) ** -30

# sin r = r + r^3 P(r^2) on [0, pi/4]; error relative to sin r.
report("sin", lambda z: (mp.sin(mp.sqrt(z)) - mp.sqrt(z)) / mp.sqrt(z) ** 3,
       lambda z: mp.sqrt(z) ** 3 / mp.sin(mp.sqrt(z)), tiny, (mp.pi / 4) ** 2, 5)
# cos r = 1 - r^2/2 + r^4 P(r^2) on [0, pi/4].
report("cos", lambda z: (mp.cos(mp.sqrt(z)) - 1 + z / 2) / z ** 2,
       lambda z: z ** 2 / mp.cos(mp.sqrt(z)), tiny, (mp.pi / 4) ** 2, 5)
# atan t = t + t^3 P(t^2) on [0, 7/16].
report("atan", lambda z: (mp.atan(mp.sqrt(z)) - mp.sqrt(z)) / mp.sqrt(z) ** 3,
       lambda z: mp.sqrt(z) ** 3 / mp.atan(mp.sqrt(z)), tiny, mp.mpf(7) ** 2 / 16 ** 2, 10)
# exp r = 1 + r + r^2 P(r) on [-ln2/2, ln2/2].
report("exp", lambda r: (mp.exp(r) - 1 - r) / r ** 2 if r != 0 else mp.mpf(1) / 2,
       lambda r: r ** 2 / mp.exp(r), -mp.log(2) / 2, mp.log(2) / 2, 10)
# log m = 2s + s^3 P(s^2), s = (m - 1) / (m + 1), m in [sqrt(2)/2, sqrt(2)].
smax = (mp.sqrt(2) - 1) / (mp.sqrt(2) + 1)
report("log", lambda z: (mp.log((1 + mp.sqrt(z)) / (1 - mp.sqrt(z))) - 2 * mp.sqrt(z)) / mp.sqrt(z) ** 3,
       lambda z: mp.sqrt(z) ** 3 / mp.log((1 + mp.sqrt(z)) / (1 - mp.sqrt(z))), tiny, smax ** 2, 7)


def split(x, bits, parts):
    out = []
    for _ in range(parts - 1):
        e = mp.floor(mp.log(abs(x), 2))
        hi = mp.floor(x * mp.mpf(2) ** (bits - 1 - e)) / mp.mpf(2) ** (bits - 1 - e)
        out.append(hi)
        x -= hi
    out.append(mp.mpf(float(x)))
    return out


print("// pi/2 in parts of 28, 28 and 53 bits")
for p in split(mp.pi / 2, 28, 3):
    print(f"  {hexdouble(p)},")
print("// ln 2 in parts of 42 and 53 bits")
for p in split(mp.log(2), 42, 2):
    print(f"  {hexdouble(p)},")
print("// atan at the reduction points 0.5, 1, 1.5 and pi/2, each as two doubles")
for v in [mp.atan(mp.mpf(1) / 2), mp.atan(1), mp.atan(mp.mpf(3) / 2), mp.pi / 2]:
    hi = mp.mpf(float(v))
    print(f"  {{{hexdouble(hi)}, {hexdouble(v - hi)}}},")
print("// the bits of 2/pi after the binary point, 32 a word")
with mp.workdps(200):
    bits = int(mp.floor((2 / mp.pi) * mp.mpf(2) ** 384))
words = [bits >> (384 - 32 * (i + 1)) & 0xFFFFFFFF for i in range(12)]
for i in range(0, 12, 6):
    print("  " + ", ".join(f"0x{w:08x}" for w in words[i:i + 6]) + ",")
