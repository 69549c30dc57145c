"""The farm's buildings: the open-fronted garage (also the room of the garage
screen), the farmhouse, the red barn and the grain silo. Each stands on y = 0
at its footprint's middle, its front toward -z. Parts the game paints:
"Paint" the walls, "Paint1" the roof, "Paint2" what glows after dark (the
garage's lamps, the windows). Each carries a "Collider" node: the plain
solids physics has always had for it, so furniture and trim never snag."""
import math

import kit


def gable(x0, x1, y0, peak):
    """The outline (x, y) of a gable end: walls' top from x0 to x1, peak above the middle."""
    return [(x0, y0), (x1, y0), ((x0 + x1) / 2, peak)]


def slope(name, lo, hi, thick, z0, z1, mat, parts, courses=0, lip=0.05):
    """A roof slope from eave point `lo` to ridge point `hi` (game x, y),
    `thick` deep, along z. With `courses`, laid as overlapping rows (tiles,
    shingles), each row's lower edge standing proud."""
    (ax, ay), (bx, by) = lo, hi
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    # Outward normal of the slope (away from the building's inside).
    nx, ny = -dy / n, dx / n
    if nx * (ax - bx) < 0:
        nx, ny = -nx, -ny
    base = [(ax - nx * thick, ay - ny * thick), (bx - nx * thick, by - ny * thick), (bx, by),
            (ax, ay)]
    parts.append(kit.prism(name, base, z0, z1, mat, bevel=0.02, segments=1))
    for k in range(courses):
        t0, t1 = k / courses, (k + 1) / courses
        p0 = (ax + dx * t0, ay + dy * t0)
        p1 = (ax + dx * t1, ay + dy * t1)
        row = [p0, p1, (p1[0] + nx * 0.01, p1[1] + ny * 0.01),
               (p0[0] + nx * lip, p0[1] + ny * lip)]
        parts.append(kit.prism(name + '_row', row, z0, z1, mat))


def window(parts, centre, size, facing, glass, trim, shutter=None):
    """A glazed window set into a wall: glass (the part that glows), a frame,
    a cross of glazing bars and a sill. `facing` is the wall's outward axis
    ('-z', '+z', '-x', '+x'); `centre` sits on the wall's face."""
    x, y, z = centre
    w, h = size
    s = -1 if facing[0] == '-' else 1
    along_z = facing[1] == 'x'

    def put(name, du, dv, dn, su, sv, sn, mat, bevel=0.0):
        if along_z:
            c, sz = (x + s * dn, y + dv, z + du), (sn, sv, su)
        else:
            c, sz = (x + du, y + dv, z + s * dn), (su, sv, sn)
        parts.append(kit.box(name, c, sz, mat, bevel=bevel, segments=1))

    f = 0.09
    put('glass', 0, 0, 0.01, w, h, 0.04, glass)
    for du in (-w / 2, w / 2):
        put('jamb', du, 0, 0.04, f, h + f, 0.08, trim, 0.01)
    for dv in (-h / 2, h / 2):
        put('head', 0, dv, 0.04, w + f, f, 0.08, trim, 0.01)
    put('bar', 0, 0, 0.045, 0.05, h, 0.05, trim)
    put('bar', 0, 0, 0.045, w, 0.05, 0.05, trim)
    put('sill', 0, -h / 2 - 0.07, 0.09, w + 0.3, 0.06, 0.18, trim, 0.015)
    if shutter is not None:
        for du in (-(w / 2 + 0.32), w / 2 + 0.32):
            put('shutter', du, 0, 0.04, 0.5, h + 0.1, 0.05, shutter, 0.012)
            for dv in (-h * 0.28, 0, h * 0.28):
                put('louvre', du, dv, 0.07, 0.4, 0.05, 0.02, shutter)


def strip(p, q, width, z0, z1, mat, name='brace'):
    """A straight board from point p to q (game x, y), `width` wide, from
    z0 to z1 (the braces of a barn door, the trim along a gable)."""
    (ax, ay), (bx, by) = p, q
    d = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / d * width / 2, (bx - ax) / d * width / 2
    outline = [(ax - nx, ay - ny), (bx - nx, by - ny), (bx + nx, by + ny), (ax + nx, ay + ny)]
    return kit.prism(name, outline, z0, z1, mat)


def house():
    """The farmhouse, 8 x 7 x 8: clapboard walls, a tiled gable roof with
    a chimney, a porch over the front door and shuttered windows."""
    walls = kit.material('Paint', (0.92, 0.88, 0.78), roughness=0.8)
    roof = kit.material('Paint1', (0.45, 0.2, 0.15), roughness=0.75)
    glass = kit.material('Paint2', (0.55, 0.75, 0.9), roughness=0.1)
    trim = kit.material('Trim', (0.96, 0.96, 0.94), roughness=0.6)
    door = kit.material('Door', (0.2, 0.32, 0.26), roughness=0.6)
    stone = kit.material('Stone', (0.5, 0.48, 0.45), roughness=0.9)
    brick = kit.material('Brick', (0.55, 0.27, 0.2), roughness=0.9)
    brass = kit.material('Brass', (0.85, 0.68, 0.3), metallic=1.0, roughness=0.3)
    parts = []
    add = parts.append
    h = 4.9  # the walls' top
    add(kit.box('plinth', (0, 0.2, 0), (8.0, 0.4, 8.0), stone, bevel=0.03, segments=1))
    add(kit.box('walls', (0, h / 2 + 0.2, 0), (7.8, h - 0.4, 7.8), walls))
    # Clapboards: rows on each wall, each board's foot lapping over the head
    # of the one below (their shadow lines read from afar).
    rows = 14
    pitch = (h - 0.4) / rows
    for k in range(rows):
        y0 = 0.4 + pitch * k
        y1 = y0 + pitch + 0.03
        ym = y1 - 0.035
        nm = 3.96 - 0.048 * (ym - y0) / (y1 - y0)
        board = [(3.9, y0), (3.96, y0), (nm, ym), (3.912, y1), (3.9, y1)]
        for s in (-1, 1):
            add(kit.prism('board', [(s * n, y) for n, y in board], -3.9, 3.9, walls,
                          axis='x'))
            add(kit.prism('board', [(s * n, y) for n, y in board], -3.9, 3.9, walls,
                          axis='z'))
    for x in (-1, 1):
        for z in (-1, 1):
            add(kit.box('corner', (x * 3.95, h / 2 + 0.2, z * 3.95), (0.2, h - 0.4, 0.2), trim,
                        bevel=0.02, segments=1))
    # Gable ends with their vents, the roof ridge along z.
    peak = 6.78
    for z0, z1 in ((-3.96, -3.86), (3.86, 3.96)):
        add(kit.prism('gable', gable(-3.9, 3.9, h, peak), z0, z1, walls))
    for s in (-1, 1):
        add(kit.prism('vent', [(-0.35, 5.6), (0.35, 5.6), (0, 6.05)], s * 3.96, s * 4.0, trim))
    eave, ridge = (4.45, 4.62), (0.0, 7.0)
    for s in (-1, 1):
        slope('roof', (s * eave[0], eave[1]), (0.0, ridge[1]), 0.16, -4.16, 4.16, roof, parts,
              courses=9)
        # Barge boards along each gable's rake, and the eaves' fascia.
        for z in (-4.2, 4.12):
            add(strip((s * 4.45, 4.5), (0.0, 6.86), 0.2, z, z + 0.08, trim, 'barge'))
        add(kit.box('fascia', (s * 4.43, 4.48, 0), (0.06, 0.18, 8.4), trim))
        add(kit.cylinder('gutter', (s * 4.5, 4.45, 0), 0.07, 8.3, trim, axis='z', sides=10))
    add(kit.box('ridge', (0, 6.96, 0), (0.28, 0.08, 8.36), roof, bevel=0.02, segments=1))
    # Chimney through the right slope.
    add(kit.box('chimney', (1.4, 6.2, 1.6), (0.7, 1.6, 0.7), brick, bevel=0.015, segments=1))
    add(kit.box('chimney_cap', (1.4, 6.98, 1.6), (0.84, 0.08, 0.84), stone, bevel=0.015,
                segments=1))
    # Front door, its frame, a step and a porch roof on brackets.
    fz = -3.97
    add(kit.box('door', (0, 1.5, fz - 0.02), (1.3, 2.2, 0.06), door, bevel=0.02, segments=1))
    for y in (1.0, 2.0):
        add(kit.box('panel', (0, y, fz - 0.06), (0.9, 0.7, 0.03), door, bevel=0.015, segments=1))
    add(kit.cylinder('knob', (0.48, 1.45, fz - 0.1), 0.045, 0.06, brass, axis='z', sides=10))
    for x in (-0.72, 0.72):
        add(kit.box('door_jamb', (x, 1.55, fz - 0.03), (0.14, 2.35, 0.1), trim, bevel=0.01,
                    segments=1))
    add(kit.box('door_head', (0, 2.72, fz - 0.04), (1.6, 0.16, 0.12), trim, bevel=0.01,
                segments=1))
    add(kit.box('step', (0, 0.15, fz - 0.45), (1.8, 0.3, 0.8), stone, bevel=0.03, segments=1))
    add(kit.box('step2', (0, 0.32, fz - 0.2), (1.6, 0.14, 0.4), stone, bevel=0.02, segments=1))
    add(kit.prism('porch', [(-1.2, 3.05), (1.2, 3.05), (1.2, 3.15), (0, 3.55), (-1.2, 3.15)],
                  fz - 1.0, fz, roof, bevel=0.02, segments=1))
    for x in (-1.0, 1.0):
        add(strip((x, 2.85), (x, 3.05), 0.08, fz - 0.7, fz - 0.62, trim, 'bracket'))
        add(strip((x, 2.6), (x, 3.05), 0.08, fz - 0.08, fz, trim, 'bracket'))
        add(strip((x, 2.65), (x, 2.95), 0.06, fz - 0.1, fz - 0.0, trim, 'bracket'))
        add(kit.prism('brace', [(x - 0.04, 2.7), (x + 0.04, 2.7), (x + 0.04, 3.05),
                                (x - 0.04, 3.05)], fz - 0.7, fz, trim))
    # Windows: two each side, two on the back; two beside the door.
    wy, ws = 2.94, (1.1, 1.3)
    for x in (-2.4, 2.4):
        window(parts, (x, wy, -4.0), ws, '-z', glass, trim, door)
        window(parts, (x, wy, 4.0), ws, '+z', glass, trim, door)
    for z in (-2.0, 2.0):
        window(parts, (-4.0, wy, z), ws, '-x', glass, trim, door)
        window(parts, (4.0, wy, z), ws, '+x', glass, trim, door)
    obj = kit.join('House', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], rays=24, distance=1.2, strength=0.6, open_inside=True)
    kit.collider([kit.box('c', (0, h / 2, 0), (8.0, h, 8.0), None),
                  kit.prism('c', gable(-4.4, 4.4, h, 7.0), -4.16, 4.16, None)])


def barn_door(parts, x0, x1, y0, y1, z, paint, trim, boards=True):
    """A board door on the front (-z) wall with its white frame and X brace."""
    cx, cy, w, h = (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0
    parts.append(kit.box('door', (cx, cy, z - 0.03), (w, h, 0.06), paint))
    if boards:
        n = max(2, int(w / 0.3))
        for k in range(1, n):
            x = x0 + w * k / n
            parts.append(kit.box('seam', (x, cy, z - 0.065), (0.025, h - 0.1, 0.01), trim))
    t = 0.16
    for xx in (x0 + t / 2, x1 - t / 2):
        parts.append(kit.box('stile', (xx, cy, z - 0.08), (t, h, 0.04), trim, bevel=0.01,
                             segments=1))
    for yy in (y0 + t / 2, y1 - t / 2):
        parts.append(kit.box('rail', (cx, yy, z - 0.08), (w, t, 0.04), trim, bevel=0.01,
                             segments=1))
    i0, i1, j0, j1 = x0 + t, x1 - t, y0 + t, y1 - t
    parts.append(strip((i0, j0), (i1, j1), t * 0.9, z - 0.1, z - 0.06, trim))
    parts.append(strip((i1, j0), (i0, j1), t * 0.9, z - 0.1, z - 0.06, trim))


def barn():
    """The red barn, 12 x 9 x 16: board-and-batten walls, a gambrel roof of
    ribbed metal, sliding doors with white braces under their track, a hay
    loft door with its hood and windows down both sides."""
    red = kit.material('Paint', (0.66, 0.14, 0.12), roughness=0.85)
    roof = kit.material('Paint1', (0.32, 0.32, 0.34), metallic=0.5, roughness=0.5)
    glass = kit.material('Paint2', (0.55, 0.75, 0.9), roughness=0.1)
    trim = kit.material('Trim', (0.95, 0.94, 0.9), roughness=0.7)
    steel = kit.material('Steel', (0.2, 0.2, 0.21), metallic=0.8, roughness=0.5)
    concrete = kit.material('Concrete', (0.62, 0.61, 0.58), roughness=0.95)
    wood = kit.material('Wood', (0.45, 0.32, 0.2), roughness=0.9)
    parts = []
    add = parts.append
    hw, hd, h = 5.9, 7.9, 5.2  # half width, half depth, walls' top
    add(kit.box('footing', (0, 0.15, 0), (12.0, 0.3, 16.0), concrete, bevel=0.03, segments=1))
    add(kit.box('walls', (0, (h + 0.3) / 2, 0), (2 * hw, h - 0.3, 2 * hd), red))
    knee, peak = (4.25, 7.55), 8.92

    def gable_top(x):
        x = abs(x)
        if x > knee[0]:
            return h + (knee[1] - h) * (hw - x) / (hw - knee[0])
        return knee[1] + (peak - knee[1]) * (knee[0] - x) / knee[0]

    outline = [(-hw, h), (hw, h), (knee[0], knee[1]), (0, peak), (-knee[0], knee[1])]
    for z0, z1 in ((-hd - 0.04, -hd + 0.05), (hd - 0.05, hd + 0.04)):
        add(kit.prism('gable', outline, z0, z1, red))
    # Battens over the board seams: along the sides, and up the ends to the roof.
    n = 26
    for k in range(n + 1):
        z = -hd + 0.25 + (2 * hd - 0.5) * k / n
        for s in (-1, 1):
            add(kit.box('batten', (s * (hw + 0.03), (h + 0.3) / 2, z), (0.05, h - 0.3, 0.08), red))
    for k in range(21):
        x = -hw + 0.25 + (2 * hw - 0.5) * k / 20
        top = gable_top(x) - 0.12
        for s in (-1, 1):
            if s < 0 and abs(x) < 2.6:
                # The front's big doors and loft door cover the middle.
                continue
            add(kit.box('batten', (x, (top + 0.3) / 2, s * (hd + 0.07)), (0.08, top - 0.3, 0.05),
                        red))
    for x in (-1, 1):
        for z in (-1, 1):
            add(kit.box('corner', (x * (hw + 0.02), (h + 0.3) / 2, z * (hd + 0.02)),
                        (0.22, h - 0.3, 0.22), trim, bevel=0.02, segments=1))
    # Front between the doors' edges and the loft: plain boards.
    add(kit.prism('front_boards', [(-2.6, 0.3), (2.6, 0.3), (2.6, gable_top(2.6) - 0.05),
                                   (0, peak - 0.05), (-2.6, gable_top(2.6) - 0.05)],
                  -hd - 0.08, -hd - 0.04, red))
    # Gambrel roof: a steep lower and a shallow upper slope each side, ribbed.
    z0, z1 = -8.25, 8.25
    eave = (6.2, 4.98)
    for s in (-1, 1):
        lo, mid, top = (s * eave[0], eave[1]), (s * (knee[0] + 0.12), knee[1] + 0.1), (0.0, 9.0)
        slope('roof_lo', lo, mid, 0.14, z0, z1, roof, parts)
        slope('roof_hi', mid, top, 0.14, z0, z1, roof, parts)
        for k in range(23):  # standing seams down the slopes
            z = z0 + 0.2 + (z1 - z0 - 0.4) * k / 22
            for a, b in ((lo, mid), (mid, top)):
                add(strip(a, b, 0.07, z - 0.025, z + 0.025, roof, 'seam'))
        for z in (z0 - 0.02, z1 - 0.1):  # trim boards along the gables' rakes
            add(strip((s * (hw + 0.1), h - 0.15), (s * knee[0], knee[1] - 0.05), 0.28,
                      z, z + 0.12, trim, 'rake'))
            add(strip((s * knee[0], knee[1] - 0.05), (0.0, peak - 0.02), 0.28, z, z + 0.12,
                      trim, 'rake'))
        add(kit.box('eave_trim', (s * (hw + 0.05), h - 0.08, 0), (0.1, 0.24, 2 * hd + 0.3),
                    trim))
    add(kit.box('ridge', (0, 8.97, 0), (0.3, 0.06, z1 - z0 + 0.1), roof))
    # The big doors on their track, and the hay loft door with its hood.
    fz = -hd - 0.08
    barn_door(parts, -2.3, 0.0, 0.3, 4.3, fz, red, trim)
    barn_door(parts, 0.0, 2.3, 0.3, 4.3, fz, red, trim)
    add(kit.box('track', (0, 4.55, fz - 0.12), (5.2, 0.12, 0.08), steel, bevel=0.01, segments=1))
    for x in (-1.7, -0.6, 0.6, 1.7):
        add(kit.box('hanger', (x, 4.42, fz - 0.1), (0.08, 0.3, 0.05), steel))
        add(kit.cylinder('roller', (x, 4.55, fz - 0.17), 0.07, 0.04, steel, axis='z', sides=12))
    add(kit.box('door_head', (0, 4.4, fz + 0.02), (4.9, 0.2, 0.1), trim))
    barn_door(parts, -0.8, 0.8, 6.0, 7.6, fz, red, trim)
    add(kit.prism('hood', [(-1.1, 7.75), (1.1, 7.75), (0, 8.4)], fz - 1.1, fz, roof,
                  bevel=0.02, segments=1))
    add(kit.box('hay_beam', (0, 8.05, fz - 0.7), (0.18, 0.18, 1.4), wood, bevel=0.02,
                segments=1))
    add(kit.box('hay_hook', (0, 7.85, fz - 1.2), (0.04, 0.3, 0.04), steel))
    # Windows: two on the front, two on the back, three down each side.
    ws = (1.2, 1.2)
    for x in (-3.9, 3.9):
        window(parts, (x, 3.0, -hd - 0.09), ws, '-z', glass, trim)
        window(parts, (x, 3.0, hd + 0.09), ws, '+z', glass, trim)
    for z in (-5.0, 0.0, 5.0):
        window(parts, (-hw - 0.06, 3.0, z), ws, '-x', glass, trim)
        window(parts, (hw + 0.06, 3.0, z), ws, '+x', glass, trim)
    # A door at the back.
    add(kit.box('back_door', (0, 1.45, hd + 0.1), (1.2, 2.3, 0.06), wood, bevel=0.015,
                segments=1))
    for x in (-0.67, 0.67):
        add(kit.box('back_jamb', (x, 1.5, hd + 0.12), (0.14, 2.4, 0.06), trim))
    add(kit.box('back_head', (0, 2.7, hd + 0.12), (1.5, 0.14, 0.06), trim))
    obj = kit.join('Barn', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], rays=24, distance=1.5, strength=0.6, open_inside=True)
    kit.collider([kit.box('c', (0, h / 2, 0), (12.0, h, 16.0), None),
                  kit.prism('c', [(-6.0, h), (6.0, h), (knee[0], knee[1]), (0, 9.0),
                                  (-knee[0], knee[1])], -8.0, 8.0, None)])


def silo():
    """The grain silo, 4 m across and 12 m tall: a galvanised drum banded by
    its stiffening rings under a domed cap, on a concrete pad, a caged ladder
    up one side."""
    body = kit.material('Paint', (0.78, 0.8, 0.82), metallic=0.6, roughness=0.4)
    cap = kit.material('Paint1', (0.4, 0.42, 0.45), metallic=0.6, roughness=0.45)
    steel = kit.material('Steel', (0.3, 0.3, 0.32), metallic=0.8, roughness=0.5)
    concrete = kit.material('Concrete', (0.62, 0.61, 0.58), roughness=0.95)
    parts = []
    add = parts.append
    r = 2.0
    add(kit.lathe_y('pad', [(0, 0), (2.3, 0), (2.3, 0.22), (2.22, 0.3), (0, 0.3)], concrete,
                sides=32))
    profile = [(0, 0.3), (r, 0.3)]
    for k in range(1, 8):  # a stiffening ring every 1.2 m
        y = 0.3 + 1.21 * k
        profile += [(r, y - 0.06), (r + 0.035, y - 0.04), (r + 0.035, y + 0.04), (r, y + 0.06)]
    profile += [(r, 10.0), (r + 0.06, 10.0), (r + 0.06, 10.08)]
    add(kit.lathe_y('drum', profile + [(0, 10.08)], body, sides=40))
    dome = [(r + 0.06, 10.05)]
    for k in range(1, 9):
        a = math.radians(90 * k / 9)
        dome.append((r * math.cos(a) + 0.05 * math.cos(a), 10.05 + 1.85 * math.sin(a)))
    dome += [(0.35, 11.9), (0.35, 12.0), (0, 12.0)]
    add(kit.lathe_y('dome', [(0, 10.05)] + dome, cap, sides=40, angle=50))
    add(kit.lathe_y('vent', [(0, 11.98), (0.3, 11.98), (0.3, 12.05), (0.18, 12.15), (0, 12.15)],
                steel, sides=16))
    # Ladder up the front (-z) from a man-high first rung, with a cage.
    lz = -(r + 0.3)
    for x in (-0.22, 0.22):
        add(kit.box('stile', (x, 5.7, lz), (0.05, 10.8, 0.05), steel))
        add(kit.box('stay', (x, 1.5, lz + 0.15), (0.04, 0.04, 0.3), steel))
        add(kit.box('stay', (x, 9.8, lz + 0.15), (0.04, 0.04, 0.3), steel))
    for k in range(30):
        add(kit.box('rung', (0, 1.0 + k * 0.34, lz), (0.44, 0.035, 0.035), steel))
    for k in range(6):
        y = 3.0 + k * 1.5
        add(kit.arc('hoop', (0, y, lz), 0.36, 0.04, 0.03, steel, start=90, end=270, sides=10))
        add(kit.box('cage_bar', (0, 6.5, lz - 0.38), (0.04, 7.5, 0.04), steel))
    # The discharge hatch at the foot and its chute.
    add(kit.box('hatch', (1.2, 0.9, -1.62), (0.7, 0.7, 0.1), steel, bevel=0.02, segments=1))
    add(kit.box('chute', (1.3, 0.75, -1.95), (0.36, 0.18, 0.6), steel, bevel=0.02, segments=1))
    obj = kit.join('Silo', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], rays=24, distance=1.2, strength=0.55, open_inside=True)
    solid = [kit.cylinder('c', (0, 5.0, 0), 2.0, 10.0, None, sides=16)]
    solid.append(kit.lathe_y('c', [(0, 10.0)] + [(2.05 * math.cos(math.radians(a)),
                                              10.0 + 2.05 * math.sin(math.radians(a)))
                                             for a in (0, 30, 60)] + [(0, 12.05)], None,
                         sides=16))
    kit.collider(solid)


def tyre_stack(parts, x, z, count, rubber):
    w = 0.24
    profile = [(0.22, -w / 2), (0.3, -w / 2 - 0.01), (0.34, -w / 2 + 0.03), (0.35, 0),
               (0.34, w / 2 - 0.03), (0.3, w / 2 + 0.01), (0.22, w / 2), (0.22, -w / 2)]
    for k in range(count):
        y = 0.04 + w / 2 + k * (w + 0.01)
        parts.append(kit.lathe_y('tyre', [(r, y + d) for r, d in profile], rubber, sides=24,
                             centre=(x, 0, z)))


def garage():
    """The open-fronted shed, 12 x 5 x 10, its opening toward -z: ribbed
    steel walls on a steel frame, roof trusses with three strip lamps hung
    from them, and a workshop along its walls (bench and tool board, shelves,
    a tool chest, tyres, a drum), all set back from the middle where a
    vehicle stands."""
    walls = kit.material('Paint', (0.82, 0.8, 0.74), roughness=0.7)
    roof = kit.material('Paint1', (0.55, 0.2, 0.16), roughness=0.7)
    lamp = kit.material('Paint2', (0.95, 0.95, 0.88), emissive=(0.9, 0.9, 0.8))
    frame = kit.material('Frame', (0.3, 0.33, 0.38), metallic=0.7, roughness=0.5)
    header = kit.material('Header', (0.95, 0.75, 0.15), metallic=0.3, roughness=0.5)
    floor = kit.material('Floor', (0.55, 0.55, 0.56), roughness=0.9)
    wood = kit.material('Wood', (0.6, 0.45, 0.28), roughness=0.8)
    board = kit.material('Board', (0.72, 0.62, 0.46), roughness=0.85)
    red = kit.material('ToolRed', (0.7, 0.1, 0.08), metallic=0.4, roughness=0.4)
    steel = kit.material('Steel', (0.6, 0.6, 0.62), metallic=1.0, roughness=0.35)
    rubber = kit.material('Rubber', (0.06, 0.06, 0.065), roughness=0.9)
    blue = kit.material('Drum', (0.15, 0.32, 0.55), metallic=0.5, roughness=0.4)
    tins = [kit.material('Tin%d' % k, c, metallic=0.4, roughness=0.45)
            for k, c in enumerate(((0.75, 0.6, 0.15), (0.25, 0.45, 0.3), (0.6, 0.6, 0.62)))]
    parts = []
    add = parts.append
    # Floor slab, walls with steel ribs on both faces, the roof above.
    add(kit.box('floor', (0, 0.02, 0), (12, 0.04, 10), floor))
    add(kit.box('back_wall', (0, 2.5, 5), (12, 5, 0.3), walls))
    for s in (-1, 1):
        add(kit.box('side_wall', (s * 6, 2.5, 0), (0.3, 5, 10), walls))
    for k in range(25):
        x = -5.8 + 11.6 * k / 24
        for face in (4.83, 5.17):
            add(kit.box('rib', (x, 2.5, face), (0.12, 4.9, 0.04), walls))
    for k in range(21):
        z = -4.8 + 9.8 * k / 20
        for s in (-1, 1):
            for face in (5.83, 6.17):
                add(kit.box('rib', (s * face, 2.5, z), (0.04, 4.9, 0.12), walls))
    add(kit.box('roof', (0, 5.1, 0), (12.8, 0.25, 10.8), roof, bevel=0.03, segments=1))
    add(kit.box('header', (0, 4.8, -5), (12, 0.4, 0.3), header, bevel=0.02, segments=1))
    # Steel frame: posts down each wall, a truss across every 2.5 m.
    for z in (-4.85, -2.5, 0.0, 2.5, 4.7):
        for s in (-1, 1):
            add(kit.box('post', (s * 5.72, 2.4, z), (0.18, 4.8, 0.18), frame))
        add(kit.box('tie', (0, 4.55, z), (11.3, 0.14, 0.12), frame))
        add(kit.box('chord', (0, 4.93, z), (11.3, 0.1, 0.12), frame))
        for k in range(9):
            x = -5.0 + 10.0 * k / 8
            add(kit.box('web', (x, 4.74, z), (0.06, 0.3, 0.08), frame))
    for s in (-1, 1):
        add(kit.box('purlin', (s * 3.0, 4.9, 0), (0.1, 0.12, 9.8), frame))
    add(kit.box('door_box', (0, 4.45, -4.7), (11.4, 0.4, 0.4), frame, bevel=0.05, segments=2))
    for s in (-1, 1):
        add(kit.box('door_rail', (s * 5.66, 2.2, -4.75), (0.1, 4.4, 0.14), frame))
    # Strip lamps hung from the middle truss: housings, diffusers glowing.
    for x in (-3.0, 0.0, 3.0):
        add(kit.box('lamp_housing', (x, 4.3, 0), (1.3, 0.08, 0.36), frame, bevel=0.02,
                    segments=1))
        add(kit.box('lamp', (x, 4.25, 0), (1.2, 0.05, 0.3), lamp, bevel=0.01, segments=1))
        for dx in (-0.5, 0.5):
            add(kit.box('chain', (x + dx, 4.42, 0), (0.015, 0.2, 0.015), steel))
    # Workbench and tool board along the back wall's right.
    bx, bz = 3.4, 4.35
    add(kit.box('bench_top', (bx, 0.92, bz), (3.2, 0.08, 0.8), wood, bevel=0.015, segments=1))
    add(kit.box('bench_shelf', (bx, 0.25, bz), (3.0, 0.04, 0.7), wood))
    for x in (-1.5, 1.5):
        for z in (-0.33, 0.33):
            add(kit.box('bench_leg', (bx + x, 0.46, bz + z), (0.08, 0.88, 0.08), frame))
    add(kit.box('vice', (bx - 1.2, 1.04, bz - 0.3), (0.25, 0.16, 0.2), frame, bevel=0.02,
                segments=1))
    add(kit.box('vice_jaw', (bx - 1.2, 1.1, bz - 0.44), (0.22, 0.1, 0.06), steel))
    add(kit.box('tool_board', (bx, 1.9, 4.8), (3.0, 1.3, 0.04), board, bevel=0.01, segments=1))
    tools = [(-1.2, 0.25, 0.05, 0.55), (-0.9, 0.2, 0.06, 0.45), (-0.6, 0.3, 0.22, 0.06),
             (-0.6, -0.1, 0.18, 0.05), (-0.2, 0.2, 0.05, 0.6), (0.1, 0.25, 0.3, 0.08),
             (0.1, -0.05, 0.25, 0.07), (0.5, 0.15, 0.05, 0.7), (0.8, 0.2, 0.08, 0.5),
             (1.15, 0.25, 0.3, 0.3)]
    for x, y, w, h in tools:
        add(kit.box('tool', (bx + x, 1.9 + y, 4.76), (w, h, 0.04), red if w > 0.25 else steel))
    add(kit.box('case', (bx + 0.6, 1.06, bz + 0.1), (0.6, 0.2, 0.3), red, bevel=0.02,
                segments=1))
    # Rolling tool chest beside the bench.
    cx = 1.25
    add(kit.box('chest', (cx, 0.6, 4.5), (0.9, 1.0, 0.55), red, bevel=0.03, segments=2))
    for k in range(5):
        y = 0.3 + k * 0.17
        add(kit.box('drawer', (cx, y, 4.21), (0.82, 0.13, 0.02), red))
        add(kit.box('pull', (cx, y + 0.02, 4.19), (0.4, 0.025, 0.02), steel))
    for x in (-0.38, 0.38):
        for z in (-0.2, 0.2):
            add(kit.cylinder('castor', (cx + x, 0.05, 4.5 + z), 0.05, 0.04, rubber, axis='x',
                             sides=10))
    # Shelving down the left wall with tins and boxes.
    sx = -5.35
    for z in (-1.0, 2.5):
        for dz in (-0.9, 0.9):
            for dx in (-0.25, 0.25):
                add(kit.box('upright', (sx + dx, 1.2, z + dz), (0.05, 2.4, 0.05), frame))
        for y in (0.3, 1.0, 1.7, 2.35):
            add(kit.box('shelf', (sx, y, z), (0.55, 0.04, 1.85), steel))
        for k, (y, dz, size) in enumerate(((0.32, -0.5, (0.4, 0.3, 0.5)),
                                            (0.32, 0.2, (0.35, 0.25, 0.4)),
                                            (1.02, -0.3, (0.3, 0.35, 0.3)),
                                            (1.72, 0.4, (0.4, 0.25, 0.6)))):
            add(kit.box('carton', (sx, y + size[1] / 2, z + dz), size, board, bevel=0.01,
                        segments=1))
        for k in range(4):
            add(kit.cylinder('tin', (sx, 1.02 + 0.13, z + 0.25 + k * 0.17), 0.07, 0.26,
                             tins[k % 3], sides=12))
            add(kit.cylinder('tin', (sx + 0.05, 1.72 + 0.1, z - 0.7 + k * 0.16), 0.06, 0.2,
                             tins[(k + 1) % 3], sides=12))
    # Tyres stacked in the back-left corner; a drum by the right wall.
    tyre_stack(parts, -4.9, 4.3, 4, rubber)
    tyre_stack(parts, -4.1, 4.4, 3, rubber)
    add(kit.lathe_y('drum', [(0, 0.04), (0.3, 0.04), (0.3, 0.92), (0.28, 0.94), (0, 0.94)], blue,
                sides=20, centre=(5.3, 0, 2.6)))
    for y in (0.35, 0.65):
        add(kit.lathe_y('drum_hoop', [(0.3, y - 0.02), (0.315, y), (0.3, y + 0.02)], blue,
                    sides=20, centre=(5.3, 0, 2.6)))
    obj = kit.join('Garage', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], rays=24, distance=1.0, strength=0.6, open_inside=True)
    solid = [kit.box('c', (0, 2.5, 5), (12, 5, 0.3), None),
             kit.box('c', (-6, 2.5, 0), (0.3, 5, 10), None),
             kit.box('c', (6, 2.5, 0), (0.3, 5, 10), None),
             kit.box('c', (0, 0.02, 0), (12, 0.04, 10), None),
             kit.box('c', (0, 5.1, 0), (12.8, 0.25, 10.8), None),
             kit.box('c', (0, 4.8, -5), (12, 0.4, 0.3), None),
             kit.box('c', (bx, 0.5, bz), (3.2, 1.0, 0.8), None),
             kit.box('c', (sx, 1.2, 0.75), (0.6, 2.4, 5.4), None),
             kit.box('c', (-4.5, 0.55, 4.35), (1.5, 1.1, 0.9), None)]
    kit.collider(solid)


BUILDERS = {'garage': garage, 'house': house, 'barn': barn, 'silo': silo}


def builder(name):
    return BUILDERS[name]
