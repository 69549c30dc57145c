"""Small props and the level markers painted or standing on the route: the
ramp, the traffic cone, the garage's turntable, the finish arch, the parking
bay's lines, the bay's target and the beacon over a checkpoint. "Paint" is
what the game's material tints; markers drawn without the sun keep their
tones in vertex colours."""
import math

import bpy

import kit


def ramp():
    """A steel loading ramp, the unit wedge rising toward +z: a chequer
    plate deck with cleats across it between two side rails."""
    plate = kit.material('Paint', (0.6, 0.6, 0.6), metallic=0.7, roughness=0.45)
    frame = kit.material('Frame', (0.25, 0.25, 0.27), metallic=0.6, roughness=0.5)
    parts = [kit.prism('wedge', [(-0.5, 0.0), (0.5, 0.0), (0.5, 1.0)], -0.44, 0.44, plate,
                       axis='x')]
    for s in (-1, 1):
        x0, x1 = sorted((s * 0.44, s * 0.5))
        parts.append(kit.prism('rail', [(-0.5, 0.0), (0.5, 0.0), (0.5, 1.0)], x0, x1, frame,
                               axis='x'))
        x0, x1 = sorted((s * 0.43, s * 0.51))
        parts.append(kit.prism('lip', [(-0.5, 0.0), (0.5, 1.0), (0.5, 1.03), (-0.52, 0.0)],
                               x0, x1, frame, axis='x'))
    n = math.sqrt(0.5)
    along, out = (n, n), (-n, n)  # up the slope, and away from it
    for k in range(1, 10):
        z, y = -0.5 + k / 10, k / 10

        def p(a, b):
            return (z + along[0] * a + out[0] * b, y + along[1] * a + out[1] * b)

        parts.append(kit.prism('cleat', [p(-0.015, -0.01), p(0.015, -0.01), p(0.015, 0.02),
                                         p(-0.015, 0.02)], -0.42, 0.42, frame, axis='x'))
    obj = kit.join('Ramp', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], distance=0.2, strength=0.5)


def traffic_cone():
    """A road cone 0.7 m tall on its square rubber foot, two reflective bands."""
    orange = kit.material('Paint', (1.0, 0.45, 0.05), roughness=0.55)
    band = kit.material('Band', (0.95, 0.95, 0.95), roughness=0.3)
    rubber = kit.material('Base', (0.12, 0.12, 0.13), roughness=0.9)
    parts = [kit.box('foot', (0, 0.02, 0), (0.44, 0.04, 0.44), rubber, bevel=0.03, segments=2)]
    parts.append(kit.lathe_y('rim', [(0, 0.04), (0.23, 0.04), (0.23, 0.06), (0.2, 0.07),
                                     (0, 0.07)], rubber, sides=24))

    def radius(y):
        return 0.2 + (0.035 - 0.2) * (y - 0.07) / (0.68 - 0.07)

    cone = [(radius(y), y) for y in (0.07, 0.28, 0.36, 0.46, 0.53, 0.68)]
    parts.append(kit.lathe_y('cone', cone + [(0.025, 0.695), (0, 0.7)], orange, sides=24,
                             angle=60))
    for y0, y1 in ((0.28, 0.36), (0.46, 0.53)):
        parts.append(kit.lathe_y('band', [(radius(y0) + 0.003, y0), (radius(y1) + 0.003, y1)],
                                 band, sides=24, angle=60))
    obj = kit.join('TrafficCone', parts)
    kit.bake_ao([obj], distance=0.2, strength=0.5)


def podium():
    """The garage's turntable, radius 0.5 and 0.1 high: a plate with grooved
    rings on top (the part the game paints), a rounded steel edge, a dark
    skirt."""
    top = kit.material('Paint', (1, 1, 1), metallic=0.5, roughness=0.4)
    skirt = kit.material('Skirt', (0.15, 0.15, 0.16), metallic=0.4, roughness=0.6)
    edge = kit.material('Edge', (0.62, 0.63, 0.66), metallic=0.8, roughness=0.35)
    profile = [(0.475, 0.1)]
    for r in (0.4, 0.3, 0.2):  # shallow grooves
        profile += [(r + 0.006, 0.1), (r + 0.002, 0.097), (r - 0.002, 0.097), (r - 0.006, 0.1)]
    profile += [(0, 0.1)]
    parts = [kit.lathe_y('plate', profile, top, sides=72, angle=35),
             kit.lathe_y('edge', [(0.47, 0.025), (0.485, 0.06), (0.498, 0.08), (0.49, 0.095),
                                  (0.475, 0.1)], edge, sides=72, angle=35),
             kit.lathe_y('skirt', [(0, 0.0), (0.47, 0.0), (0.475, 0.03), (0.47, 0.03)], skirt,
                         sides=72, angle=35)]
    obj = kit.join('Podium', parts)
    # The game's metal texture lies flat across the plate.
    me = obj.data
    uv = me.uv_layers.new(name='UVMap')
    for loop in me.loops:
        v = me.vertices[loop.vertex_index].co
        uv.data[loop.index].uv = (0.5 - v.x, 0.5 + v.y)
    kit.bake_ao([obj], distance=0.05, strength=0.4, ground=False)


def finish_marker():
    """The finish arch, 8 m wide: two posts on weighted feet holding a
    chequered banner 4.1 to 5.1 m up."""
    white = kit.material('Paint', (0.95, 0.95, 0.95), roughness=0.6)
    black = kit.material('Chequer', (0.05, 0.05, 0.06), roughness=0.6)
    frame = kit.material('Frame', (0.3, 0.3, 0.32), metallic=0.7, roughness=0.4)
    parts = []
    for x in (-4.0, 4.0):
        parts.append(kit.cylinder('post', (x, 2.6, 0), 0.18, 5.0, white, sides=20, bevel=0.02))
        parts.append(kit.cylinder('cap', (x, 5.15, 0), 0.21, 0.1, frame, sides=20, bevel=0.02))
        parts.append(kit.box('foot', (x, 0.08, 0), (0.9, 0.16, 0.9), frame, bevel=0.04,
                             segments=2))
        parts.append(kit.cylinder('collar', (x, 0.25, 0), 0.24, 0.2, frame, sides=20, bevel=0.02))
    parts.append(kit.box('banner', (0, 4.6, 0), (7.64, 0.9, 0.1), white))
    for y in (4.12, 5.08):
        parts.append(kit.box('bar', (0, y, 0), (8.0, 0.07, 0.14), frame, bevel=0.015,
                             segments=1))
    cols, rows, size = 17, 2, 7.64 / 17
    for i in range(cols):
        for j in range(rows):
            if (i + j) % 2:
                continue
            x = -3.82 + size * (i + 0.5)
            y = 4.6 + (j - 0.5) * 0.45
            parts.append(kit.box('square', (x, y, 0), (size, 0.45, 0.106), black))
    kit.join('FinishMarker', parts)


def parking_bay():
    """The bay's painted lines: both sides and the far end of a 4 x 7 bay,
    with corner marks where it opens (toward -z)."""
    paint = kit.material('Paint', (1, 1, 1))
    w, h = 0.25, 0.005
    parts = [kit.box('side', (-2, h / 2, 0), (w, h, 7), paint),
             kit.box('side', (2, h / 2, 0), (w, h, 7), paint),
             kit.box('end', (0, h / 2, 3.5 - w / 2), (4 + w, h, w), paint)]
    for x in (-1.55, 1.55):
        parts.append(kit.box('mark', (x, h / 2, -3.5 + w / 2), (0.65, h, w), paint))
    # A chevron inside the far end points the way in.
    for s in (-1, 1):
        parts.append(kit.prism('chevron', [(0, 2.2), (s * 0.9, 1.6), (s * 0.9, 1.35),
                                           (0, 1.95)], 0, h, paint, axis='y'))
    obj = kit.join('ParkingBay', parts)
    kit.shade_by_facing(obj)


def face(obj, outward):
    """Turns every face of obj to look along outward(game centre) (flat
    paint faces up, a tube faces out)."""
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    for f in bm.faces:
        c = f.calc_center_median()
        want = outward((-c.x, c.z, -c.y))
        n = f.normal
        if -n.x * want[0] + n.z * want[1] - n.y * want[2] < 0:
            f.normal_flip()
    bm.to_mesh(obj.data)
    bm.free()


def flat_ring(name, inner, outer, mat, sides=48):
    if inner > 0:
        profile = [(inner, 0.005), (outer, 0.005)]
    else:
        profile = [(0, 0.005), (outer, 0.005)]
    return kit.lathe_y(name, list(reversed(profile)), mat, sides=sides)


def bay_target():
    """The bay's target: a white outer ring and bull's eye round a grey
    ring, flat on the ground, radius 0.5 (the game tints it as it lights)."""
    paint = kit.material('Paint', (1, 1, 1))
    parts = [flat_ring('outer', 0.38, 0.5, paint), flat_ring('middle', 0.16, 0.38, paint),
             flat_ring('eye', 0.0, 0.16, paint, sides=32)]
    obj = kit.join('BayTarget', parts)
    face(obj, lambda c: (0, 1, 0))
    kit.shade(obj, lambda p: (0.55 if 0.16 < math.hypot(p[0], p[2]) < 0.38 else 1.0, 1.0),
              per_face=True)


def beacon():
    """The column of light over a checkpoint: an open tube of radius 0.5, 1 m
    tall from its base, bright at its foot and fading as it rises."""
    paint = kit.material('Paint', (1, 1, 1))
    heights = (0.0, 0.12, 0.35, 0.6, 1.0)
    fade = {0.0: 0.6, 0.12: 0.5, 0.35: 0.32, 0.6: 0.27, 1.0: 0.16}
    obj = kit.lathe_y('Beacon', [(0.5, y) for y in heights], paint, sides=20, angle=80)
    # Seen from outside only: its faces look outward.
    face(obj, lambda c: (c[0], 0, c[2]))
    kit.shade(obj, lambda p: (1.0, fade[min(fade, key=lambda y: abs(y - p[1]))]))


BUILDERS = {'ramp': ramp, 'traffic_cone': traffic_cone, 'podium': podium,
            'finish_marker': finish_marker, 'parking_bay': parking_bay,
            'bay_target': bay_target, 'beacon': beacon}


def builder(name):
    return BUILDERS[name]
