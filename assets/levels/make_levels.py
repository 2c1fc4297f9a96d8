#!/usr/bin/env python3
"""Writes the race levels level_01.json ... level_21.json next to this script (or into the folder
given as the one argument).

Each level is a track of straights, curves and water gaps starting at the origin along +Z, with
its gas path, bottles, high-jump pads, opponent lanes, the win-marker row over the water beyond
the finish, the final win line, scenery and a look of its own. Re-run after changing the plans;
the output is deterministic.
"""
import json
import math
import os
import random
import sys

SURFACE_Y = 3.0
WATER_Y = 1.5
DRAIN = 2.1          # gas per second of flight on a fresh install
AIR_SPEED = 6.0      # metres per second, a little under the real flying speed
MARGIN = 1.0         # the level check budgets flight the same way
WAYPOINT_STEP = 3.0
MARKER_SPACING = 6.0
MULTIPLIERS = [1, 2, 4, 6, 8, 10]

THEMES = [
    # name, sky, track, side, island, water, accent, fog, light, decor colours, decor types
    ("Sunny Meadow", "ClearDay", "#7cc95a", "#9b6b43", "#8fd46a", "#3fa7e8", "#ffd23f",
     "#cfe8fb", "#fff6e6", ["#3e9b3a", "#ff6f91", "#ffe066", "#ffffff"], ["tree", "flower", "bush", "cloud"]),
    ("Mint Lagoon", "MintMorning", "#9fe3c4", "#6f8f7a", "#b6efd2", "#2fc3c9", "#ff8a5b",
     "#d6f5ec", "#f2fff8", ["#2f9e77", "#f6d365", "#a1887f", "#ffffff"], ["palm", "rock", "flower", "cloud"]),
    ("Candy Bay", "CandyPink", "#ffb3d1", "#c97aa0", "#ffd0e4", "#7fb8ff", "#ffe14d",
     "#ffe3f0", "#fff0f6", ["#ff5fa2", "#8be9fd", "#fff07a", "#c792ea"], ["mushroom", "balloon", "bush", "cloud"]),
    ("Sunset Cliffs", "Sunset", "#e8a25c", "#8a5236", "#f0b877", "#3f7fbf", "#ff5e5b",
     "#f8c9a0", "#ffd9b0", ["#a0522d", "#e07a5f", "#f2cc8f", "#6d597a"], ["pillar", "rock", "pine", "cloud"]),
    ("Twilight Marsh", "Twilight", "#6a8f6b", "#4b3b5c", "#7ea37c", "#34507a", "#b8f2e6",
     "#6e6a9c", "#c9c3ff", ["#4e7d5b", "#c3aed6", "#ffe57a", "#8ecae6"], ["lamp", "mushroom", "crystal", "bush"]),
    ("Pine Ridge", "ClearDay", "#8cc084", "#7b5e3b", "#a3cf8f", "#3d8fd1", "#ff9f1c",
     "#d3e9f7", "#fff8ec", ["#2d6a4f", "#52b788", "#b08968", "#ffffff"], ["pine", "rock", "flag", "cloud"]),
    ("Coral Reef", "MintMorning", "#f6d7a7", "#c9a66b", "#fae3bd", "#1fb5c9", "#ff6b6b",
     "#d0f4f4", "#f4ffff", ["#ff7b7b", "#ffb347", "#b388eb", "#7ae582"], ["crystal", "rock", "palm", "cloud"]),
    ("Desert Oasis", "Sunset", "#f2cf8a", "#b7874f", "#f6dca4", "#2a9fd6", "#2ec4b6",
     "#f7dcb5", "#ffe6c2", ["#c9a227", "#43aa8b", "#d08c60", "#f1faee"], ["pillar", "palm", "rock", "cloud"]),
    ("Berry Fields", "CandyPink", "#c9e265", "#8c6a4f", "#d8ec8a", "#6bb8ff", "#e63973",
     "#f3e6f7", "#fff4fb", ["#7b2cbf", "#e63973", "#43aa8b", "#ffd6e0"], ["bush", "flower", "tree", "cloud"]),
    ("Frost Bay", "MintMorning", "#e6f4ff", "#9fb7c9", "#f5fbff", "#4aa3df", "#ff4d6d",
     "#e3f1fb", "#f0f8ff", ["#ffffff", "#9ad1f5", "#3a7ca5", "#d9ed92"], ["pine", "crystal", "rock", "cloud"]),
    ("Lantern Lake", "Twilight", "#7d8fbf", "#4a4e69", "#93a3cf", "#2b3f73", "#ffd166",
     "#59608f", "#d4ceff", ["#ffd166", "#ef476f", "#06d6a0", "#c8b6ff"], ["lamp", "arch", "bush", "crystal"]),
    ("Autumn Woods", "Sunset", "#d98e48", "#7f4f24", "#e3a462", "#4f83b9", "#ffd000",
     "#f3c9a2", "#ffdcb8", ["#d62828", "#f77f00", "#fcbf49", "#6a994e"], ["tree", "bush", "rock", "cloud"]),
    ("Sky Harbour", "ClearDay", "#b8c4d6", "#6c7a89", "#c9d3e1", "#2f8fe0", "#ff7f11",
     "#d9ebff", "#fffaf0", ["#ff7f11", "#1b998b", "#e71d36", "#fdfffc"], ["flag", "balloon", "arch", "cloud"]),
    ("Crystal Caves", "Twilight", "#8e7dbe", "#4d3f74", "#a292d1", "#3c3fa0", "#7df9ff",
     "#5a4f8f", "#cfc2ff", ["#7df9ff", "#f15bb5", "#9b5de5", "#fee440"], ["crystal", "pillar", "rock", "lamp"]),
    ("Bubblegum Isles", "CandyPink", "#ff9ecd", "#b5658f", "#ffc2e0", "#6fd3ff", "#5ef38c",
     "#ffe0f0", "#fff0f8", ["#5ef38c", "#ffe45e", "#8f7cff", "#ff6392"], ["balloon", "mushroom", "flower", "cloud"]),
    ("Jade Temple", "MintMorning", "#7fc8a9", "#5b7b6b", "#97d6b9", "#2aa6a6", "#e9c46a",
     "#d2f0e4", "#f0fff7", ["#2a9d8f", "#e9c46a", "#f4a261", "#ffffff"], ["pillar", "arch", "pine", "cloud"]),
    ("Volcano Rim", "Sunset", "#9c6b5b", "#3d2b2b", "#a97c6b", "#c8553d", "#ffba08",
     "#d9a48f", "#ffcfa8", ["#3d2b2b", "#e85d04", "#ffba08", "#6c584c"], ["rock", "crystal", "pillar", "cloud"]),
    ("Starry Night", "Twilight", "#5f6caf", "#2e3559", "#7581c2", "#1d2f6f", "#ffe66d",
     "#434b7f", "#c0c8ff", ["#ffe66d", "#a9def9", "#e4c1f9", "#ff99c8"], ["lamp", "crystal", "pine", "balloon"]),
    ("Tulip Canal", "ClearDay", "#a7d676", "#8d6e63", "#b9e08f", "#4a9fe8", "#ff3c38",
     "#d8ecfb", "#fffaf2", ["#ff3c38", "#ffd23f", "#ee6c4d", "#ffffff"], ["flower", "flag", "tree", "cloud"]),
    ("Golden Dunes", "Sunset", "#eec170", "#a47148", "#f2cf8d", "#3a86c8", "#8338ec",
     "#f5d5a6", "#ffe2b8", ["#c08552", "#8338ec", "#fb5607", "#fff3b0"], ["pillar", "palm", "rock", "cloud"]),
    ("Rainbow Finale", "CandyPink", "#c3b1e1", "#7d6b91", "#d5c6ec", "#58b4ff", "#ffd400",
     "#f1e6ff", "#fff6ff", ["#ff595e", "#ffca3a", "#8ac926", "#1982c4"], ["arch", "balloon", "flag", "flower"]),
]


def hex_colour(h, a=1.0):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [a]


def r2(v):
    return round(v, 2)


def v3(x, y, z):
    return [r2(x), r2(y), r2(z)]


def direction(yaw):
    a = math.radians(yaw)
    return math.sin(a), math.cos(a)


def right_of(yaw):
    a = math.radians(yaw)
    return math.cos(a), -math.sin(a)


def bottle_indices(L, v):
    out = []
    if L <= 0 or v <= 0:
        return out
    step = L / v
    i = 1
    while True:
        index = int(step * i)
        if index < L - 1:
            out.append(index)
        if not v > i:
            break
        i += 1
    return out


class Track:
    def __init__(self, width):
        self.width = width
        self.samples = []  # (distance, x, z, yaw, ground)
        self.pieces = []
        self.pads = []     # distances
        self.gaps = []     # (start, end)
        self.x, self.z, self.yaw, self.dist = 0.0, 0.0, 0.0, 0.0
        self.samples.append((0.0, 0.0, 0.0, 0.0, True))

    def _advance(self, step, turn, ground):
        self.yaw += turn
        dx, dz = direction(self.yaw - turn / 2)
        self.x += dx * step
        self.z += dz * step
        self.dist += step
        self.samples.append((self.dist, self.x, self.z, self.yaw, ground))

    def straight(self, length, ground=True):
        x0, z0, yaw0 = self.x, self.z, self.yaw
        n = max(1, int(round(length / 0.5)))
        for _ in range(n):
            self._advance(length / n, 0.0, ground)
        if ground:
            dx, dz = direction(yaw0)
            cx, cz = x0 + dx * length / 2, z0 + dz * length / 2
            self.pieces.append(([cx, SURFACE_Y - 2.0, cz], [self.width, 4.0, length + 0.4], yaw0))

    def gap(self, length):
        start = self.dist
        self.straight(length, ground=False)
        self.gaps.append((start, self.dist))

    def curve(self, radius, angle):
        arc = abs(math.radians(angle)) * radius
        n = max(2, int(round(arc / 0.5)))
        turn = angle / n
        piece_len, acc = 2.0, 0.0
        px, pz, pyaw = self.x, self.z, self.yaw
        for _ in range(n):
            self._advance(arc / n, turn, True)
            acc += arc / n
            if acc >= piece_len - 1e-6:
                self._piece(px, pz, pyaw, acc)
                px, pz, pyaw, acc = self.x, self.z, self.yaw, 0.0
        if acc > 0.05:
            self._piece(px, pz, pyaw, acc)

    def _piece(self, x0, z0, yaw0, length):
        cx, cz = (x0 + self.x) / 2, (z0 + self.z) / 2
        self.pieces.append(([cx, SURFACE_Y - 2.0, cz], [self.width, 4.0, length + 0.9],
                            (yaw0 + self.yaw) / 2))

    def pad(self):
        self.pads.append(self.dist)

    def open_water(self, length):
        """Water with no ground and no gap rule: a platform carries racers over it."""
        self.straight(length, ground=False)

    def at(self, d):
        """Centreline point and yaw at distance d (clamped to the track)."""
        s = self.samples
        if d <= 0:
            return s[0][1], s[0][2], s[0][3]
        lo, hi = 0, len(s) - 1
        if d >= s[hi][0]:
            return s[hi][1], s[hi][2], s[hi][3]
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if s[mid][0] <= d:
                lo = mid
            else:
                hi = mid
        a, b = s[lo], s[hi]
        t = (d - a[0]) / max(1e-6, b[0] - a[0])
        return a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t

    def min_distance_to(self, x, z):
        return min(math.hypot(x - s[1], z - s[2]) for s in self.samples[::4])


def simulate_gas(length, gaps, bottles, pads, step=0.25):
    """Lowest gas on the way (with the flight budget raised by MARGIN); < 0 means a gap is short
    of gas."""
    events = sorted([(d, 1.0) for d in bottles] + [(d, 2.0) for d in pads])
    gas, low, e, d = 2.0, 99.0, 0, 0.0
    while d <= length:
        while e < len(events) and events[e][0] <= d:
            gas += events[e][1]
            e += 1
        if any(a <= d < b for a, b in gaps):
            gas -= DRAIN * MARGIN * step / AIR_SPEED
            low = min(low, gas)
        d += step
    return low


def plan(n, rng, shorter=0.0):
    """Segments of level n (1-based): the difficulty rises with n."""
    target = 160.0 + 8.5 * n - shorter
    gap_count = 1 + (n + 1) // 3
    radius_min = max(22.0, 46.0 - 1.2 * n)
    segs = [("S", 22.0)]
    total = 22.0
    heading = 0.0
    gaps_left = gap_count
    while total < target - 25:
        remaining = target - total
        gap_due = gaps_left > 0 and remaining / max(1, gaps_left) < 70 + rng.uniform(0, 30)
        if gap_due or (gaps_left > 0 and rng.random() < 0.35):
            longest = 4.0 + 0.55 * n
            g = min(16.0, rng.uniform(max(3.5, longest - 3.0), longest + 1.0))
            run_up = rng.uniform(12.0, 18.0)
            segs.append(("S", run_up))
            if g > 11.0 or (n >= 5 and rng.random() < 0.25):
                segs.append(("P",))
            segs.append(("G", g))
            segs.append(("S", rng.uniform(9.0, 13.0)))
            total += run_up + g + 11
            gaps_left -= 1
        else:
            angle = rng.uniform(25.0, 45.0 + 1.5 * n)
            if abs(heading) > 30:
                angle = -math.copysign(angle, heading)
            elif rng.random() < 0.5:
                angle = -angle
            if abs(heading + angle) > 75:
                angle = -angle
            radius = rng.uniform(radius_min, radius_min + 18.0)
            segs.append(("C", radius, angle))
            heading += angle
            total += abs(math.radians(angle)) * radius
            segs.append(("S", rng.uniform(8.0, 16.0)))
            total += 12
    segs.append(("S", max(10.0, target - total)))
    return segs


# Moving platforms from level 6 on: sliding bridges across gaps too wide to float, turntables in
# the middle of a gap, and rows of bridges in later levels; more and faster as levels go on.
PLATFORM_FROM = 6
PLATFORM_KINDS = ["slider", "turntable", "slider", "row"]


def platform_plan(n):
    """Kinds of platform crossings of level n, in track order."""
    if n < PLATFORM_FROM:
        return []
    count = 1 if n < 10 else (2 if n < 16 else 3)
    first = (n - PLATFORM_FROM) % len(PLATFORM_KINDS)
    return [PLATFORM_KINDS[(first + k) % len(PLATFORM_KINDS)] for k in range(count)]


def crossing_segments(kind, n, width):
    """Track segments of one crossing: the run-up, the water it spans and the run-out, with the
    platforms it needs as ("X", kind, parameters)."""
    level = n - PLATFORM_FROM
    deck_w = min(4.6, max(3.6, 0.55 * width))
    # As far out as still lets a racer step on from the track's edge and off onto the far one.
    reach = round(width / 2 + deck_w / 2 - 1.5, 2)
    if kind == "slider":
        return [("S", 14.0), ("X", "slider", {"length": 16.0 + 0.3 * level, "deck": deck_w,
                                             "reach": reach, "speed": round(1.2 + 0.1 * level, 2),
                                             "count": 1, "gap": 0.0}),
                ("S", 10.0)]
    if kind == "row":
        count = 2 if n < 18 else 3
        return [("S", 14.0), ("X", "slider", {"length": 7.0, "deck": deck_w, "reach": reach,
                                             "speed": round(1.6 + 0.08 * level, 2), "count": count,
                                             "gap": round(2.4 + 0.05 * level, 2)}),
                ("S", 10.0)]
    side = min(width + 1.0, 8.0)
    return [("S", 14.0), ("X", "turntable", {"side": side, "gap": round(3.2 + 0.08 * level, 2),
                                            "turn": round((0.4 + 0.03 * level) * (1 if n % 2 else -1), 3)}),
            ("S", 10.0)]


def insert_crossings(segs, crossings):
    """Puts each crossing's segments at a straight-to-straight or straight-to-curve boundary, spread
    evenly, never right before a gap or a pad (their run-ups stay as planned), right after a gap
    where there are enough of those."""
    if not crossings:
        return segs
    spots = [i for i in range(2, len(segs) - 1)
             if segs[i - 1][0] == "S" and segs[i][0] in ("S", "C")]
    # Right after a gap the balloon is at its emptiest: there a crossing cannot be floated.
    after_gap = [i for i in spots if segs[i - 2][0] == "G"]
    if len(after_gap) >= len(crossings):
        spots = after_gap
    chosen = []
    for k in range(len(crossings)):
        want = (k + 1) * len(spots) / (len(crossings) + 1)
        pick = min(spots, key=lambda i: (abs(spots.index(i) - want), i))
        spots.remove(pick)
        chosen.append(pick)
    out = []
    queue = sorted(chosen)
    for i, seg in enumerate(segs):
        if queue and queue[0] == i:
            out.extend(crossings[len(chosen) - len(queue)])
            queue.pop(0)
        out.append(seg)
    return out


def build_crossing(t, kind, p):
    """Lays the water of one crossing on track t and returns its platform elements and the water
    a racer floats over between them, as (start, end) distances along the track."""
    x0, z0, yaw, d0 = t.x, t.z, t.yaw, t.dist
    fx, fz = direction(yaw)
    rx, rz = right_of(yaw)
    out, floats = [], []
    if kind == "slider":
        count, deck_len, gap = p["count"], p["length"], p["gap"]
        t.open_water(crossing_length(("X", kind, p)))
        for k in range(count):
            along = (deck_len + gap) * k + deck_len / 2
            cx, cz = x0 + fx * along, z0 + fz * along
            reach = p["reach"] * (1 if k % 2 == 0 else -1)
            out.append({"start": v3(cx - rx * reach, SURFACE_Y, cz - rz * reach),
                        "end": v3(cx + rx * reach, SURFACE_Y, cz + rz * reach),
                        "size": [r2(p["deck"]), 0.6, r2(deck_len - (0.3 if count == 1 else 0.0))],
                        "yaw": r2(yaw), "speed": p["speed"], "wait": 0.8, "look": "raft"})
            if k > 0:
                # Budget the hop with some sideways travel to meet the next deck.
                start = d0 + (deck_len + gap) * k - gap
                floats.append((start, start + gap + 2.0))
    else:
        g, side = p["gap"], p["side"]
        t.open_water(crossing_length(("X", kind, p)))
        along = g + side / 2
        cx, cz = x0 + fx * along, z0 + fz * along
        out.append({"start": v3(cx, SURFACE_Y, cz), "size": [r2(side), 0.8, r2(side)],
                    "yaw": r2(yaw), "speed": 0.0, "wait": 0.0,
                    "rotation": [0.0, p["turn"], 0.0], "look": "turntable"})
        # A turned square reaches less far than a square one: budget its corner cut.
        cut = side * (math.sqrt(2.0) - 1.0) / 2.0
        floats.append((d0, d0 + g + cut))
        floats.append((t.dist - g - cut, t.dist))
    return out, floats


def crossing_length(seg):
    kind, p = seg[1], seg[2]
    if kind == "slider":
        return p["length"] * p["count"] + p["gap"] * (p["count"] - 1)
    return p["side"] + 2 * p["gap"]


def make_level(n, attempt=0):
    rng = random.Random(1000 + n * 7919 + attempt * 31)
    theme = THEMES[n - 1]
    name, sky, track_c, side_c, island_c, water_c, accent_c, fog_c, light_c, decor_c, decor_t = theme
    width = max(6.0, 9.2 - 0.16 * n)
    t = Track(width)
    # Ground behind the start line.
    t.pieces.append(([0.0, SURFACE_Y - 2.0, -6.0], [width + 2.0, 4.0, 12.4], 0.0))
    crossings = [crossing_segments(k, n, width) for k in platform_plan(n)]
    added = sum(24.0 + crossing_length(c[1]) for c in crossings)
    segs = plan(n, rng, shorter=0.8 * added)
    segs = insert_crossings(segs, crossings)
    platforms = []
    crossing_spans = []  # (start, end) of the water each crossing spans
    floats = []  # (start, end) of the water a racer floats over to reach or leave a turntable
    for seg in segs:
        if seg[0] == "S":
            t.straight(seg[1])
        elif seg[0] == "C":
            t.curve(seg[1], seg[2])
        elif seg[0] == "G":
            t.gap(seg[1])
        elif seg[0] == "P":
            t.pad()
        elif seg[0] == "X":
            start = t.dist
            decks, hops = build_crossing(t, seg[1], seg[2])
            platforms.extend(decks)
            floats.extend(hops)
            crossing_spans.append((start, t.dist))
    t.straight(12.0)  # finish platform; the path ends at its far edge
    finish = t.dist

    # Gas path waypoints every WAYPOINT_STEP along the centreline.
    count = int(finish // WAYPOINT_STEP) + 1
    wp_d = [min(finish, i * WAYPOINT_STEP) for i in range(count)]
    if finish - wp_d[-1] > 0.5:
        wp_d.append(finish)
    waypoints = []
    for d in wp_d:
        x, z, _ = t.at(d)
        waypoints.append(v3(x, SURFACE_Y, z))
    # The path runs on over the bonus flight to the final line, so a racer steering along it
    # keeps flying straight through the win markers.
    fx, fz, fyaw = t.at(finish)
    dx, dz = direction(fyaw)
    bonus_len = len(MULTIPLIERS) * MARKER_SPACING
    k = 1
    while k * WAYPOINT_STEP < bonus_len:
        waypoints.append(v3(fx + dx * k * WAYPOINT_STEP, SURFACE_Y, fz + dz * k * WAYPOINT_STEP))
        wp_d.append(finish + k * WAYPOINT_STEP)
        k += 1
    waypoints.append(v3(fx + dx * bonus_len, SURFACE_Y, fz + dz * bonus_len))
    wp_d.append(finish + bonus_len)
    L = len(waypoints)
    v = round(rng.uniform(4.0, 7.0), 1)
    if rng.random() < 0.5:
        v += 0.5
    # Bottles over the bonus flight would only stretch it; the level counts those before it.
    even = [wp_d[i] for i in bottle_indices(L, v) if wp_d[i] < finish - 1.0]

    # Extra bottles before short-of-gas gaps, closest to the edge first.
    extra_d = []
    pad_d = [p - 2.5 for p in t.pads]
    gas_gaps = sorted(t.gaps + floats)
    for a, b in gas_gaps:
        k = 0
        while simulate_gas(b + 0.5, [g for g in gas_gaps if g[0] <= a], even + extra_d, pad_d) < 0.4:
            cand = a - 3.0 - 2.0 * k
            k += 1
            if all(abs(cand - e) > 1.2 for e in even + extra_d + pad_d):
                extra_d.append(cand)
            if k > 40:
                raise SystemExit(f"level {n}: cannot put enough gas before the gap at {a:.0f} m")
    # Drop extras the race can do without, so the gas left at the finish (and with it the bonus
    # flight) comes from the finish platform's bottles.
    for cand in sorted(extra_d):
        rest = [e for e in extra_d if e != cand]
        if simulate_gas(finish, gas_gaps, even + rest, pad_d) >= 0.6:
            extra_d = rest
    # Bottles on the finish platform decide how far the bonus flight goes.
    for k in range(n % 4):
        cand = finish - 2.0 - 2.2 * k
        if all(abs(cand - e) > 1.2 for e in even + extra_d):
            extra_d.append(cand)
    low = simulate_gas(finish, gas_gaps, even + extra_d, pad_d)
    assert low >= 0.4, (n, low)

    extra = []
    for d in extra_d:
        x, z, _ = t.at(d)
        extra.append(v3(x, SURFACE_Y, z))

    # Opponents: 3 early, 4 in the middle, 5 late; lanes kept clear of the centre bottles.
    opp_count = 3 if n <= 6 else (4 if n <= 13 else 5)
    lanes = [-2.1, 2.1, -2.9, 2.9, 0.0][:opp_count]
    lanes = [l * (width / 9.2) if abs(l) > 2.5 else math.copysign(max(2.0, abs(l) * width / 9.2), l)
             if l else 0.0 for l in lanes]
    if opp_count == 5:
        lanes[4] = 2.5 * (width / 9.2) * (-1 if n % 2 else 1)
    # Head start in metres: behind the player early, level with or ahead of it later.
    head = [rng.uniform(-5.0, -1.0) + 0.8 * (n - 1) for _ in range(opp_count)]
    opponents = []
    lane_bottles = []
    for i, (lane, h) in enumerate(zip(lanes, head)):
        pts = []
        d = h
        end = finish + 8.0
        while d < end:
            x, z, yaw = t.at(d)
            if d > finish:
                dx, dz = direction(yaw)
                x, z = x + dx * (d - finish), z + dz * (d - finish)
            rx, rz = right_of(yaw)
            if d < 0:
                dx, dz = direction(0.0)
                x, z = dx * d, dz * d
            pts.append(v3(x + rx * lane, SURFACE_Y + 0.05, z + rz * lane))
            d += 6.0
        x, z, yaw = t.at(finish)
        dx, dz = direction(yaw)
        rx, rz = right_of(yaw)
        pts.append(v3(x + dx * 8 + rx * lane, SURFACE_Y + 0.05, z + dz * 8 + rz * lane))
        opponents.append({"tag": f"AI_PATH_{i + 1}", "points": pts})
        # A few bottles on each opponent's own lane.
        for frac in (0.3, 0.55, 0.8):
            d = finish * frac + rng.uniform(-6, 6)
            if any(a - 2 <= d <= b + 2 for a, b in t.gaps + crossing_spans):
                continue
            x, z, yaw = t.at(d)
            rx, rz = right_of(yaw)
            lane_bottles.append(v3(x + rx * lane, SURFACE_Y, z + rz * lane))
        # Opponents keep to their lanes whatever the platforms do: they float every crossing
        # on the gas of the bottles in their lane just before it.
        for a, b in crossing_spans:
            for k in range(int(math.ceil((b - a) / 5.8 * 2.0)) - 1):
                x, z, yaw = t.at(a - 2.0 - 1.6 * k)
                rx, rz = right_of(yaw)
                lane_bottles.append(v3(x + rx * lane, SURFACE_Y, z + rz * lane))

    # Pads, win markers, final line and restart volume.
    pads = []
    for p in pad_d:
        x, z, yaw = t.at(p)
        pads.append({"position": v3(x, SURFACE_Y, z), "size": [3.0, 1.0, 1.6], "yaw": r2(yaw)})
    fx, fz, fyaw = t.at(finish)
    dx, dz = direction(fyaw)
    markers = []
    for k, m in enumerate(MULTIPLIERS):
        off = k * MARKER_SPACING
        markers.append({"position": v3(fx + dx * off, SURFACE_Y, fz + dz * off),
                        "size": [width + 4.0, 6.0, 1.0], "yaw": r2(fyaw), "multiplier": m})
    final_off = len(MULTIPLIERS) * MARKER_SPACING
    win_final = {"position": v3(fx + dx * final_off, SURFACE_Y, fz + dz * final_off),
                 "size": [width + 6.0, 8.0, 1.2], "yaw": r2(fyaw)}
    restart_off = final_off + 8.0
    auto_restart = {"position": v3(fx + dx * restart_off, SURFACE_Y - 1.0, fz + dz * restart_off),
                    "size": [width + 10.0, 10.0, 2.0], "yaw": r2(fyaw)}
    # End platform under the final line.
    t.pieces.append(([fx + dx * (final_off + 6), SURFACE_Y - 2.0, fz + dz * (final_off + 6)],
                     [width + 6.0, 4.0, 16.0], fyaw))

    rx, rz = right_of(fyaw)
    bonus = []
    kinds = ["diamond", "star", "diamond", "chest", "diamond", "crown"]
    for k in range(1, len(MULTIPLIERS)):
        off = k * MARKER_SPACING - MARKER_SPACING / 2
        for side in (-1, 1):
            s = side * (width / 2 + 1.5)
            bonus.append({"type": kinds[(k + (side > 0)) % len(kinds)],
                          "position": v3(fx + dx * off + rx * s, SURFACE_Y + 1.6, fz + dz * off + rz * s),
                          "scale": r2(1.0 + 0.1 * k)})
    bonus.append({"type": "crown", "position": v3(fx + dx * (final_off + 6), SURFACE_Y + 2.5,
                                                  fz + dz * (final_off + 6)), "scale": 1.6})

    # Scenery: islands beside the track with decorations, rocks in the water, clouds above.
    ground = [{"center": v3(*c), "size": [r2(s) for s in sz], "yaw": r2(y), "kind": "track"}
              for c, sz, y in t.pieces]
    decorations = []
    d = 8.0
    side = 1
    while d < finish + 30:
        x, z, yaw = t.at(min(d, finish))
        if d > finish:
            x, z = x + dx * (d - finish), z + dz * (d - finish)
        rx, rz = right_of(yaw)
        size = rng.uniform(9.0, 16.0)
        off = width / 2 + 5.0 + size / 2 + rng.uniform(0, 8)
        ix, iz = x + rx * off * side, z + rz * off * side
        if t.min_distance_to(ix, iz) > width / 2 + size * 0.75 + 2.0:
            top = SURFACE_Y - rng.uniform(0.2, 0.9)
            ground.append({"center": v3(ix, top - 2.0, iz), "size": [r2(size), 4.0, r2(size * rng.uniform(0.7, 1.2))],
                           "yaw": r2(rng.uniform(0, 90)), "kind": "island"})
            for _ in range(rng.randint(2, 4)):
                kind = rng.choice([k for k in decor_t if k != "cloud"])
                px = ix + rng.uniform(-size * 0.35, size * 0.35)
                pz = iz + rng.uniform(-size * 0.3, size * 0.3)
                y = top + (rng.uniform(6, 12) if kind == "balloon" else 0.0)
                decorations.append({"type": kind, "position": v3(px, y, pz), "yaw": r2(rng.uniform(0, 360)),
                                    "scale": r2(rng.uniform(0.8, 1.5)), "colour": rng.randint(0, 3)})
        # A rock or two in the water on the other side.
        wx, wz = x - rx * (width / 2 + rng.uniform(4, 14)) * side, z - rz * (width / 2 + rng.uniform(4, 14)) * side
        clear_of_platforms = not any(a - 8 <= d <= b + 8 for a, b in crossing_spans)
        if t.min_distance_to(wx, wz) > width / 2 + 3.0 and clear_of_platforms:
            decorations.append({"type": "rock", "position": v3(wx, WATER_Y - 0.3, wz), "yaw": r2(rng.uniform(0, 360)),
                                "scale": r2(rng.uniform(0.6, 1.3)), "colour": rng.randint(0, 3)})
        if "cloud" in decor_t or rng.random() < 0.3:
            decorations.append({"type": "cloud", "position": v3(x + rng.uniform(-60, 60), rng.uniform(24, 40), z + rng.uniform(-20, 40)),
                                "yaw": r2(rng.uniform(0, 360)), "scale": r2(rng.uniform(1.5, 3.0)), "colour": 3})
        d += rng.uniform(14.0, 22.0)
        side = -side
    # Flags by the start line and arches over the finish platform.
    for s in (-1, 1):
        decorations.append({"type": "flag", "position": v3(s * (width / 2 + 0.6), SURFACE_Y, 0.5), "yaw": 0.0,
                            "scale": 1.2, "colour": 1})
    decorations.append({"type": "arch", "position": v3(fx - dx * 10, SURFACE_Y, fz - dz * 10), "yaw": r2(fyaw),
                        "scale": r2(width / 6.0), "colour": 2})

    level = {
        "name": name,
        "sky": sky,
        "palette": {
            "track": hex_colour(track_c), "trackSide": hex_colour(side_c), "island": hex_colour(island_c),
            "water": hex_colour(water_c, 0.82), "accent": hex_colour(accent_c), "fog": hex_colour(fog_c),
            "light": hex_colour(light_c), "decor": [hex_colour(c) for c in decor_c],
        },
        "playerStart": [0.0, SURFACE_Y, 0.0],
        "waterY": WATER_Y,
        "ground": ground,
        "decorations": decorations,
        "gasPath": {"waypoints": waypoints, "itemGenerateValue": v, "extra": extra + lane_bottles},
        "opponents": opponents,
        "highJumps": pads,
        "winMarkers": markers,
        "winFinal": win_final,
        "autoRestart": auto_restart,
        "bonus": bonus,
    }
    if platforms:
        level["platforms"] = platforms
    return level, finish, t.gaps, 0.2 * added


def main():
    here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for n in range(1, 22):
        # A plan that overshoots its length by much makes the race too long: draw another.
        for attempt in range(20):
            level, finish, gaps, longer = make_level(n, attempt)
            if finish <= 160.0 + 8.5 * n + 22.0 + longer:
                break
        path = os.path.join(here, f"level_{n:02d}.json")
        with open(path, "w") as f:
            json.dump(level, f, separators=(",", ":"))
            f.write("\n")
        print(f"level {n:2d} {level['name']:<16} {finish:5.0f} m, gaps "
              + ", ".join(f"{b - a:.1f}" for a, b in gaps)
              + f", opponents {len(level['opponents'])}, v {level['gasPath']['itemGenerateValue']}"
              + (f", platforms {len(level['platforms'])}" if "platforms" in level else ""))


if __name__ == "__main__":
    main()
