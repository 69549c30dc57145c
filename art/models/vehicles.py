"""The pickup truck and the farm trailer. Both face +z and stand on y = 0;
"Paint" is the body (the game paints it), everything else keeps its own
colours. The pickup leaves its wheels to the wheel models (empties mark the
hubs); the trailer carries its own."""
import math

import bmesh
import bpy

import kit

# The pickup's wheel hubs, and their radius when the wheel models hang there.
P_FRONT = (0.82, 0.42, 1.55)
P_REAR = (0.82, 0.42, -1.4)
P_RADIUS = 0.42


def cut(obj, cutters):
    """Carves the cutters out of obj (wheel arches, the pickup's bed); they
    are deleted after."""
    tool = kit.join('cutter', cutters) if len(cutters) > 1 else cutters[0]
    mod = obj.modifiers.new('cut', 'BOOLEAN')
    mod.operation = 'DIFFERENCE'
    mod.solver = 'EXACT'
    mod.object = tool
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.modifier_apply(modifier=mod.name)
    bpy.data.objects.remove(tool)
    _canonical(obj)
    return obj


def _canonical(obj):
    """Rebuilds the mesh with its vertices in order of position and its faces
    in order of their vertices: the boolean's solver hands them back in an
    order that changes from run to run, and the export must not."""
    me = obj.data
    bm = bmesh.new()
    bm.from_mesh(me)
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-6)
    verts = sorted(bm.verts, key=lambda v: (round(v.co.x, 5), round(v.co.y, 5), round(v.co.z, 5)))
    order = {v: i for i, v in enumerate(verts)}
    # The cutters carry no material, and the solver gives the faces they
    # leave whatever index it finds in its memory (another slot's number
    # once other models were built in the session): they are the body's.
    slots = max(len(me.materials), 1)
    faces = []
    for f in bm.faces:
        idx = [order[v] for v in f.verts]
        k = idx.index(min(idx))
        faces.append((idx[k:] + idx[:k], f.material_index if f.material_index < slots else 0))
    faces.sort()
    out = bmesh.new()
    made = [out.verts.new(v.co) for v in verts]
    for idx, mat in faces:
        f = out.faces.new([made[i] for i in idx])
        f.material_index = mat
        f.smooth = True
    bm.free()
    out.to_mesh(me)
    out.free()


def pickup():
    """A regular-cab pickup, 1.95 m wide and 4.8 m long: the body in one
    piece with its wheel arches and bed carved out, a raked screen and side
    glass, chrome bumpers and grille, head and tail lamps, mirrors, and a bed
    with a ribbed floor over the wheel wells."""
    paint = kit.material('Paint', (1, 1, 1), metallic=0.4, roughness=0.3)
    glass = kit.material('Glass', (0.3, 0.4, 0.48), roughness=0.05)
    trim = kit.material('Trim', (0.1, 0.1, 0.11), metallic=0.2, roughness=0.6)
    chrome = kit.material('Chrome', (0.8, 0.8, 0.82), metallic=1.0, roughness=0.2)
    lamp = kit.material('Lamp', (1.0, 0.96, 0.8), emissive=(0.8, 0.76, 0.6))
    amber = kit.material('Indicator', (1.0, 0.55, 0.1), emissive=(0.5, 0.25, 0.0))
    tail = kit.material('TailLamp', (0.8, 0.05, 0.03), emissive=(0.4, 0.0, 0.0))
    liner = kit.material('BedLiner', (0.16, 0.16, 0.17), roughness=0.9)
    parts = []
    add = parts.append
    w = 0.96  # half the body's width
    zr, zf = P_REAR[2], P_FRONT[2]
    # The body's side profile (z, y): bumper line, nose, bonnet, belt line to the tail.
    side = [(-2.2, 0.5), (2.4, 0.5), (2.5, 0.6), (2.53, 0.95), (2.48, 1.06), (2.2, 1.11),
            (1.0, 1.17), (-2.2, 1.2), (-2.23, 0.6)]
    body = kit.prism('body', side, -w, w, paint, axis='x', bevel=0.07, segments=5)
    # Wheel arches, and the bed down to its floor.
    arches = [kit.cylinder('arch', (s * 0.9, 0.42, z), 0.5, 0.5, None, axis='x', sides=48)
              for s in (-1, 1) for z in (zr, zf)]
    bed = kit.box('bed', (0, 1.3, -1.42), (2 * w - 0.16, 1.2, 1.5), None)
    cut(body, arches + [bed])
    add(body)
    # The cab's glasshouse, its glass set just proud of it.
    roof = [(-0.62, 1.14), (1.0, 1.14), (0.45, 1.78), (0.32, 1.84), (-0.52, 1.85), (-0.62, 1.79)]
    add(kit.prism('cab', roof, -0.86, 0.86, paint, axis='x', bevel=0.06, segments=5))
    for s in (-1, 1):
        x0, x1 = sorted((s * 0.855, s * 0.868))
        add(kit.prism('door_glass', [(0.1, 1.25), (0.86, 1.25), (0.41, 1.75), (0.1, 1.75)],
                      x0, x1, glass, axis='x'))
        add(kit.prism('side_glass', [(-0.54, 1.25), (-0.04, 1.25), (-0.04, 1.75), (-0.48, 1.77)],
                      x0, x1, glass, axis='x'))
    d = (-0.55, 0.64)
    n = math.hypot(*d)
    d = (d[0] / n, d[1] / n)
    nz, ny = d[1], -d[0]  # outward from the screen

    def on(t, out):
        return (1.0 + d[0] * n * t + nz * out, 1.14 + d[1] * n * t + ny * out)

    add(kit.prism('windscreen', [on(0.1, 0.0), on(0.92, 0.0), on(0.92, 0.014), on(0.1, 0.014)],
                  -0.76, 0.76, glass, axis='x'))
    add(kit.box('rear_glass', (0, 1.5, -0.628), (1.3, 0.46, 0.02), glass))
    # Nose: grille in a chrome surround, lamps, bumper.
    add(kit.box('grille', (0, 0.84, 2.52), (1.0, 0.28, 0.04), trim))
    add(kit.box('grille_surround', (0, 0.84, 2.515), (1.08, 0.36, 0.03), chrome, bevel=0.015,
                segments=2))
    for k in range(4):
        add(kit.box('slat', (0, 0.74 + k * 0.065, 2.545), (0.98, 0.02, 0.02), chrome))
    for s in (-1, 1):
        add(kit.box('headlamp', (s * 0.72, 0.86, 2.51), (0.34, 0.18, 0.05), lamp, bevel=0.02,
                    segments=2))
        add(kit.box('indicator', (s * 0.72, 0.71, 2.505), (0.3, 0.07, 0.05), amber, bevel=0.01,
                    segments=1))
    for z in (2.56, -2.26):
        add(kit.box('bumper', (0, 0.56, z), (1.98, 0.2, 0.16), chrome, bevel=0.05, segments=3))
    add(kit.box('valance', (0, 0.42, 2.45), (1.7, 0.1, 0.1), trim, bevel=0.02, segments=1))
    # Tail: lamps up the bed's corners, a handle and a plate on the tailgate.
    for s in (-1, 1):
        add(kit.box('tail_lamp', (s * 0.88, 1.02, -2.215), (0.14, 0.3, 0.04), tail, bevel=0.01,
                    segments=1))
    add(kit.box('handle', (0, 1.08, -2.215), (0.3, 0.06, 0.03), trim, bevel=0.01, segments=1))
    add(kit.box('plate', (0, 0.72, -2.215), (0.46, 0.14, 0.02), chrome))
    add(kit.box('receiver', (0, 0.44, -2.32), (0.1, 0.1, 0.3), trim))
    # Doors: their seams, handles and mirrors.
    for s in (-1, 1):
        for z in (0.99, -0.03):
            add(kit.box('seam', (s * (w + 0.002), 0.86, z), (0.006, 0.6, 0.012), trim))
        add(kit.box('seam', (s * 0.865, 1.5, -0.03), (0.006, 0.6, 0.012), trim))
        add(kit.box('door_handle', (s * (w + 0.01), 1.05, 0.12), (0.025, 0.04, 0.18), chrome,
                    bevel=0.008, segments=1))
        add(kit.box('mirror_arm', (s * 0.95, 1.3, 0.92), (0.18, 0.04, 0.05), trim))
        add(kit.box('mirror', (s * 1.06, 1.34, 0.9), (0.06, 0.2, 0.15), paint, bevel=0.02,
                    segments=2))
        add(kit.box('mirror_glass', (s * 1.06, 1.34, 0.82), (0.045, 0.17, 0.01), chrome))
        add(kit.box('sill', (s * (w - 0.02), 0.52, 0.3), (0.06, 0.06, 2.0), trim))
        # Flares round the arches and the wells inside them.
        for z in (zr, zf):
            add(kit.arc('flare', (s * (w - 0.01), 0.42, z), 0.5, 0.1, 0.05, trim, start=-12,
                        end=192, sides=36))
            add(kit.arc('well', (s * 0.78, 0.42, z), 0.49, 0.36, 0.02, trim, start=-5, end=185,
                        sides=20))
    # The bed: liner, ribs, caps on its sides, humps over the rear wheels.
    add(kit.box('bed_floor', (0, 0.72, -1.42), (2 * w - 0.16, 0.04, 1.5), liner))
    for k in range(6):
        add(kit.box('rib', (-0.62 + k * 0.25, 0.755, -1.42), (0.05, 0.03, 1.48), liner))
    for s in (-1, 1):
        add(kit.arc('hump', (s * 0.74, 0.42, zr), 0.5, 0.2, 0.06, liner, start=-1, end=181,
                    sides=20))
        add(kit.box('cap', (s * (w - 0.04), 1.215, -1.42), (0.1, 0.03, 1.56), trim, bevel=0.01,
                    segments=1))
    add(kit.box('cap', (0, 1.235, -2.185), (2 * w - 0.02, 0.03, 0.08), trim, bevel=0.01,
                segments=1))
    # Roof lamps, an aerial, the frame and the exhaust underneath.
    for x in (-0.3, 0.0, 0.3):
        add(kit.box('roof_lamp', (x, 1.865, 0.3), (0.08, 0.03, 0.04), amber))
    add(kit.cylinder('aerial', (-0.8, 1.65, 1.05), 0.005, 0.9, trim, sides=6))
    add(kit.box('frame', (0, 0.42, 0), (1.1, 0.16, 4.2), trim))
    add(kit.cylinder('exhaust', (0.55, 0.36, -2.1), 0.04, 0.4, chrome, axis='z', sides=10))
    obj = kit.join('Pickup', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], distance=0.5, open_inside=True)
    fx, fy, fz = P_FRONT
    rx, ry, rz = P_REAR
    for name, pos in (('FL_Wheel', (-fx, fy, fz)), ('FR_Wheel', (fx, fy, fz)),
                      ('RL_Wheel', (-rx, ry, rz)), ('RR_Wheel', (rx, ry, rz))):
        kit.empty(name, pos, parent=obj)
    kit.empty('Hitch', (0, 0.44, -2.47), parent=obj)


def trailer():
    """The open farm trailer: a plank bed with drop sides on a steel chassis,
    a drawbar to its hitch eye, a jack, and two wheels under mudguards."""
    bed = kit.material('Paint', (1, 1, 1), roughness=0.7)
    steel = kit.material('Steel', (0.16, 0.16, 0.17), metallic=0.7, roughness=0.5)
    rubber = kit.material('Rubber', (0.05, 0.05, 0.055), roughness=0.92)
    rim = kit.material('Rim', (0.75, 0.75, 0.77), metallic=1.0, roughness=0.3)
    tail = kit.material('TailLamp', (0.8, 0.05, 0.03), emissive=(0.4, 0.0, 0.0))
    amber = kit.material('Reflector', (1.0, 0.55, 0.1), emissive=(0.4, 0.2, 0.0))
    parts = []
    add = parts.append
    # Chassis and drawbar.
    for x in (-0.62, 0.62):
        add(kit.box('rail', (x, 0.74, 0), (0.1, 0.14, 3.4), steel, bevel=0.015, segments=1))
    for z in (-1.6, -0.3, 1.0, 1.6):
        add(kit.box('cross', (0, 0.74, z), (1.9, 0.1, 0.1), steel))
    for x in (-0.62, 0.62):  # the A-frame, meeting at the hitch
        tip = math.copysign(0.03, x)
        add(kit.prism('drawbar', [(x - 0.05, 1.65), (x + 0.05, 1.65), (tip + 0.03, 2.8),
                                  (tip - 0.03, 2.8)], 0.69, 0.79, steel, axis='y'))
    add(kit.box('hitch', (0, 0.77, 2.8), (0.14, 0.12, 0.3), steel, bevel=0.02, segments=1))
    add(kit.torus('eye', (0, 0.8, 2.98), 0.07, 0.025, steel, axis='y', sides=16, tube_sides=6))
    add(kit.cylinder('jack', (0.25, 0.5, 2.2), 0.04, 0.62, steel, sides=10))
    add(kit.box('jack_foot', (0.25, 0.2, 2.2), (0.16, 0.03, 0.16), steel))
    add(kit.cylinder('jack_crank', (0.25, 0.83, 2.2), 0.015, 0.2, steel, axis='x', sides=6))
    add(kit.cylinder('axle', (0, 0.42, -0.3), 0.05, 2.0, steel, axis='x', sides=12))
    # Deck of planks, sides and ends of boards between steel stakes.
    add(kit.box('deck', (0, 0.86, 0), (2.0, 0.08, 3.5), bed))
    for k in range(10):
        x = -0.9 + k * 0.2
        add(kit.box('plank', (x, 0.905, 0), (0.185, 0.02, 3.46), bed, bevel=0.006, segments=1))
    for s in (-1, 1):
        for y in (1.03, 1.25):
            add(kit.box('board', (s * 0.97, y, 0), (0.05, 0.2, 3.5), bed, bevel=0.01, segments=1))
        for z in (-1.72, -0.6, 0.6, 1.72):
            add(kit.box('stake', (s * 1.0, 1.1, z), (0.05, 0.5, 0.07), steel))
    for z in (-1.72, 1.72):
        for y in (1.03, 1.25):
            add(kit.box('board', (0, y, z), (1.9, 0.2, 0.05), bed, bevel=0.01, segments=1))
        add(kit.box('top_rail', (0, 1.36, z), (2.0, 0.04, 0.07), steel))
    for s in (-1, 1):
        add(kit.box('top_rail', (s * 1.0, 1.36, 0), (0.07, 0.04, 3.5), steel))
        add(kit.box('hinge', (s * 0.6, 0.95, -1.76), (0.12, 0.06, 0.04), steel))
        add(kit.box('latch', (s * 0.9, 1.28, -1.76), (0.08, 0.1, 0.04), steel))
        add(kit.box('tail_lamp', (s * 0.82, 0.78, -1.76), (0.2, 0.1, 0.05), tail, bevel=0.01,
                    segments=1))
        add(kit.box('reflector', (s * 1.0, 0.95, 1.5), (0.03, 0.06, 0.12), amber))
    # Wheels under their mudguards.
    wr, ww = 0.42, 0.25
    for s in (-1, 1):
        c = (s * 1.05, 0.42, -0.3)
        # Sidewall, shoulder, and a tread of three ribs between two grooves.
        tyre = [(0.26, -ww / 2), (0.36, -ww / 2 - 0.01), (0.41, -ww / 2 + 0.03),
                (wr, -0.07), (wr - 0.012, -0.06), (wr - 0.012, -0.045), (wr, -0.035),
                (wr, 0.035), (wr - 0.012, 0.045), (wr - 0.012, 0.06), (wr, 0.07),
                (0.41, ww / 2 - 0.03), (0.36, ww / 2 + 0.01), (0.26, ww / 2)]
        add(kit.lathe('tyre', tyre, rubber, sides=48, centre=c))
        disc = [(0.26, -ww / 2 + 0.03), (0.24, -0.06), (0.12, -0.02), (0.1, 0.02),
                (0.0, 0.03)]
        face = [(r, s * x) for r, x in disc]
        add(kit.lathe('rim', face if s > 0 else list(reversed(face)), rim, sides=48, centre=c))
        for k in range(5):
            a = 2 * math.pi * k / 5
            add(kit.cylinder('nut', (c[0] + s * 0.035, 0.42 + 0.07 * math.sin(a),
                                     -0.3 + 0.07 * math.cos(a)), 0.014, 0.03, steel, axis='x',
                             sides=6))
        add(kit.arc('mudguard', (s * 1.05, 0.42, -0.3), 0.5, 0.32, 0.03, steel, start=-5,
                    end=185, sides=36))
        add(kit.box('guard_stay', (s * 0.97, 0.82, -0.3), (0.1, 0.06, 0.3), steel))
    obj = kit.join('Trailer', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], distance=0.4, open_inside=True)
    kit.empty('Hitch', (0, 0.8, 2.98), parent=obj)


BUILDERS = {'pickup': pickup, 'trailer': trailer}


def builder(name):
    return BUILDERS[name]
