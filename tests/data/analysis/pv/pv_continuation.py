#!/usr/bin/env python3
"""An independent PV continuation of a PSS/E v33 RAW case (buses, loads, fixed shunts,
generators, lines and two-winding transformers), written apart from the program: polar
Newton-Raphson with the units' var limits (a unit that reaches a limit holds it and its bus
becomes PQ; it takes up regulation again when its voltage comes back past the set point),
and a transfer from the slack unit to a set of loads, each load at its own power factor.

The transfer grows from 0 in steps of the initial step; a step whose power flow does not
converge is halved and tried again from the last solved point, until the step is below the
minimum step. The nose is the last solved transfer.

The transfer is the load increase (the sink's import); the slack unit supplies it and the
losses. Plain Python, no packages:

    python3 pv_continuation.py CASE.raw [initial MW] [minimum MW] [novarlimits]

With "novarlimits" the units hold their voltage whatever their vars.
"""
import cmath
import math
import sys


def fields(line):
    line = line.split("/")[0]
    out = []
    cur = ""
    quote = False
    for ch in line:
        if ch == "'":
            quote = not quote
            cur += ch
        elif ch == "," and not quote:
            out.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        out.append(cur.strip())
    return out


def read_raw(path):
    lines = open(path).read().splitlines()
    base = float(fields(lines[0])[1])
    i = 3
    sections = []
    cur = []
    while i < len(lines):
        text = lines[i]
        if text.strip().startswith("Q"):
            break
        if text.strip().startswith("0 /") or text.strip() == "0":
            sections.append(cur)
            cur = []
        else:
            cur.append(text)
        i += 1
    bus_lines, load_lines, shunt_lines, gen_lines, branch_lines, xf_lines = sections[:6]
    buses = {}
    for t in bus_lines:
        f = fields(t)
        buses[int(f[0])] = dict(type=int(f[3]), vm=float(f[7]), va=math.radians(float(f[8])))
    loads = []
    for t in load_lines:
        f = fields(t)
        if int(f[2]) == 1:
            loads.append(dict(bus=int(f[0]), p=float(f[5]) / base, q=float(f[6]) / base))
    shunts = {}
    for t in shunt_lines:
        f = fields(t)
        if int(f[2]) == 1:
            shunts[int(f[0])] = shunts.get(int(f[0]), 0) + complex(float(f[3]), float(f[4])) / base
    gens = []
    for t in gen_lines:
        f = fields(t)
        if int(f[14]) == 1:
            gens.append(dict(bus=int(f[0]), p=float(f[2]) / base, qmax=float(f[4]) / base,
                             qmin=float(f[5]) / base, vs=float(f[6])))
    branches = []
    for t in branch_lines:
        f = fields(t)
        if int(f[13]) == 1:
            branches.append(dict(f=int(f[0]), t=abs(int(f[1])), z=complex(float(f[3]), float(f[4])),
                                 b=float(f[5]), tap=1.0, shift=0.0))
    k = 0
    while k < len(xf_lines):
        f1 = fields(xf_lines[k])
        if int(f1[2]) != 0:
            raise SystemExit("three-winding transformers are not read")
        f2 = fields(xf_lines[k + 1])
        f3 = fields(xf_lines[k + 2])
        f4 = fields(xf_lines[k + 3])
        if int(f1[4]) != 1 or int(f1[5]) != 1 or int(f1[6]) != 1:
            raise SystemExit("only CW = CZ = CM = 1 transformers are read")
        ratio = float(f3[0]) / (float(f4[0]) if f4 else 1.0)
        if int(f1[11]) == 1:
            branches.append(dict(f=int(f1[0]), t=int(f1[1]), z=complex(float(f2[0]), float(f2[1])), b=0.0,
                                 tap=ratio, shift=math.radians(float(f3[2])),
                                 mag=complex(float(f1[7]), float(f1[8]))))
        k += 4
    return base, buses, loads, shunts, gens, branches


def ybus(order, shunts, branches):
    n = len(order)
    idx = {b: i for i, b in enumerate(order)}
    y = [[0j] * n for _ in range(n)]
    for br in branches:
        i, j = idx[br["f"]], idx[br["t"]]
        ys = 1 / br["z"]
        a = br["tap"] * cmath.exp(1j * br["shift"])
        y[i][i] += (ys + 1j * br["b"] / 2) / (a * a.conjugate()) + br.get("mag", 0)
        y[j][j] += ys + 1j * br["b"] / 2
        y[i][j] += -ys / a.conjugate()
        y[j][i] += -ys / a
    for b, s in shunts.items():
        y[idx[b]][idx[b]] += s
    return y


def solve_linear(a, rhs):
    n = len(rhs)
    m = [row[:] + [rhs[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        if abs(m[p][c]) < 1e-14:
            return None
        m[c], m[p] = m[p], m[c]
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            if f:
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][k] * x[k] for k in range(r + 1, n))) / m[r][r]
    return x


def injections(y, v):
    n = len(v)
    return [v[i] * sum(y[i][k] * v[k] for k in range(n)).conjugate() for i in range(n)]


def newton(y, v, p_spec, q_spec, kinds, tol=1e-10, max_it=30):
    """kinds: 3 slack, 2 PV, 1 PQ. Returns (converged, voltages)."""
    n = len(v)
    v = v[:]
    pv = [i for i in range(n) if kinds[i] != 3]
    pq = [i for i in range(n) if kinds[i] == 1]
    for _ in range(max_it):
        s = injections(y, v)
        mis = [p_spec[i] - s[i].real for i in pv] + [q_spec[i] - s[i].imag for i in pq]
        if max(abs(x) for x in mis) < tol:
            return True, v
        if any(math.isnan(x) for x in mis):
            return False, v
        # dS/dVa and dS/dVm (polar), dense.
        ibus = [sum(y[i][k] * v[k] for k in range(n)) for i in range(n)]
        dva = [[0j] * n for _ in range(n)]
        dvm = [[0j] * n for _ in range(n)]
        for i in range(n):
            for k in range(n):
                if y[i][k] == 0 and i != k:
                    continue
                vn = v[k] / abs(v[k])
                dva[i][k] = 1j * v[i] * (-(y[i][k] * v[k])).conjugate()
                dvm[i][k] = v[i] * (y[i][k] * vn).conjugate()
            dva[i][i] += 1j * v[i] * ibus[i].conjugate()
            dvm[i][i] += (v[i] / abs(v[i])) * ibus[i].conjugate()
        jac = []
        for i in pv:
            jac.append([dva[i][k].real for k in pv] + [dvm[i][k].real for k in pq])
        for i in pq:
            jac.append([dva[i][k].imag for k in pv] + [dvm[i][k].imag for k in pq])
        dx = solve_linear(jac, mis)
        if dx is None:
            return False, v
        va = [cmath.phase(x) for x in v]
        vm = [abs(x) for x in v]
        for c, i in enumerate(pv):
            va[i] += dx[c]
        for c, i in enumerate(pq):
            vm[i] += dx[len(pv) + c]
            if vm[i] <= 0.01 or vm[i] > 3:
                return False, v
        v = [cmath.rect(vm[i], va[i]) for i in range(n)]
    return False, v


def solve_with_limits(y, v, base_p, base_q, gens_at, kinds0, vset):
    """Power flow with the units' var limits. Returns (converged, v, q_of_gen_bus, kinds)."""
    n = len(v)
    kinds = kinds0[:]
    held = {}  # bus index -> limit held (pu)
    for _ in range(40):
        p = base_p[:]
        q = base_q[:]
        for i, lim in held.items():
            q[i] += lim
        vv = v[:]
        for i in range(n):
            if kinds[i] in (2, 3):
                vv[i] = cmath.rect(vset[i], cmath.phase(vv[i]))
        ok, vv = newton(y, vv, p, q, kinds)
        if not ok:
            return False, v, kinds
        s = injections(y, vv)
        changed = False
        for i, (qmax, qmin) in gens_at.items():
            if kinds0[i] != 2:
                continue
            if i in held:
                # Back to regulation when the voltage comes back past the set point.
                lim = held[i]
                if (lim == qmax and abs(vv[i]) > vset[i] + 1e-9) or (lim == qmin and abs(vv[i]) < vset[i] - 1e-9):
                    del held[i]
                    kinds[i] = 2
                    changed = True
                continue
            qg = s[i].imag - base_q[i]
            if qg > qmax + 1e-9:
                held[i] = qmax
                kinds[i] = 1
                changed = True
            elif qg < qmin - 1e-9:
                held[i] = qmin
                kinds[i] = 1
                changed = True
        v = vv
        if not changed:
            return True, v, kinds
    return False, v, kinds


def main():
    path = sys.argv[1]
    initial = float(sys.argv[2]) if len(sys.argv) > 2 else 100.0
    minimum = float(sys.argv[3]) if len(sys.argv) > 3 else 0.2
    var_limits = not (len(sys.argv) > 4 and sys.argv[4] == "novarlimits")
    base, buses, loads, shunts, gens, branches = read_raw(path)
    order = sorted(buses)
    idx = {b: i for i, b in enumerate(order)}
    n = len(order)
    y = ybus(order, shunts, branches)
    kinds = [buses[b]["type"] for b in order]
    vset = [buses[b]["vm"] for b in order]
    pg = [0.0] * n
    gens_at = {}
    for g in gens:
        i = idx[g["bus"]]
        pg[i] += g["p"]
        vset[i] = g["vs"]
        qmax, qmin = gens_at.get(i, (0.0, 0.0))
        gens_at[i] = (qmax + g["qmax"], qmin + g["qmin"])
    if not var_limits:
        gens_at = {i: (float("inf"), float("-inf")) for i in gens_at}
    total = sum(ld["p"] for ld in loads)

    def spec(lam):
        p = pg[:]
        q = [0.0] * n
        for ld in loads:
            i = idx[ld["bus"]]
            scale = 1 + lam * (ld["p"] / total) / ld["p"] if ld["p"] else 1
            p[i] -= ld["p"] * scale
            q[i] -= ld["q"] * scale
        return p, q

    v = [cmath.rect(buses[b]["vm"], buses[b]["va"]) for b in order]
    p, q = spec(0.0)
    ok, v, _ = solve_with_limits(y, v, p, q, gens_at, kinds, vset)
    if not ok:
        raise SystemExit("the base case does not solve")
    lam = 0.0
    step = initial / base
    while step >= minimum / base - 1e-12:
        p, q = spec(lam + step)
        ok, v2, _ = solve_with_limits(y, v, p, q, gens_at, kinds, vset)
        if ok:
            lam += step
            v = v2
        else:
            step /= 2
    low = min(range(n), key=lambda i: abs(v[i]))
    slack = [i for i in range(n) if kinds[i] == 3][0]
    s = injections(y, v)
    print("nose_import_mw %.3f" % (lam * base))
    print("slack_output_mw %.2f" % (s[slack].real * base))
    print("lowest_voltage_pu %.4f" % abs(v[low]))
    print("lowest_voltage_bus %d" % order[low])

if __name__ == "__main__":
    main()
