"""Level markers and small vehicle parts: the checkpoint ring, the guide
arrow, the flag on its mast and the cab's steering wheel."""
import math

import bpy
import bmesh

import kit


def checkpoint_ring():
    """A glowing hoop 6 m across standing on two feet, banded so it reads
    as turning when seen edge-on."""
    glow = kit.material('Paint', (1.0, 0.85, 0.15), emissive=(1.0, 0.85, 0.15))
    band = kit.material('Band', (1.0, 0.55, 0.08), emissive=(1.0, 0.55, 0.08))
    feet = kit.material('Feet', (0.3, 0.3, 0.3), roughness=0.7)
    parts = [kit.torus('hoop', (0, 3.4, 0), 3.0, 0.3, glow, axis='z', sides=64, tube_sides=14)]
    for k in range(16):  # bands round the tube
        a = 2 * math.pi * (k + 0.5) / 16
        parts.append(kit.torus('band', (3.0 * math.sin(a), 3.4 + 3.0 * math.cos(a), 0), 0.31,
                               0.05, band, axis='z', sides=20, tube_sides=5))
        parts[-1].rotation_euler = (parts[-1].rotation_euler[0], a, 0)
    for x in (-2.0, 2.0):
        parts.append(kit.box('foot', (x, 0.25, 0), (0.6, 0.5, 0.6), feet, bevel=0.06))
    obj = kit.join('CheckpointRing', parts)
    kit.shade_by_facing(obj, top=1.0, side=0.85, bottom=0.6)


def arrow():
    """The guide arrow: a thick arrow lying flat, 1 m long along +z, its top
    bright, sides mid, underside dark."""
    paint = kit.material('Paint', (1, 1, 1), emissive=(1, 1, 1))
    outline = [(-0.13, -0.5), (0.13, -0.5), (0.13, -0.1), (0.45, -0.1), (0.0, 0.5),
               (-0.45, -0.1), (-0.13, -0.1)]
    bm = bmesh.new()
    top = [bm.verts.new(kit.at(x, 0.12, z)) for x, z in outline]
    bottom = [bm.verts.new(kit.at(x, -0.12, z)) for x, z in outline]
    bm.faces.new(top)
    bm.faces.new(list(reversed(bottom)))
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((bottom[i], bottom[j], top[j], top[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bmesh.ops.triangulate(bm, faces=bm.faces)
    obj = kit.mesh_object('Arrow', bm)
    obj.data.materials.append(paint)
    mod = obj.modifiers.new('bevel', 'BEVEL')
    mod.width = 0.02
    mod.segments = 2
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.modifier_apply(modifier='bevel')
    kit.shade_by_facing(obj)


def flag():
    """The flag: the cloth (1 x 0.66, both faces, texture coordinates laid
    out exactly as the fit-out's flag strip expects) on its mast."""
    cloth = kit.material('Paint', (1, 1, 1), roughness=0.9)
    pole = kit.material('Pole', (0.85, 0.85, 0.86), metallic=1.0, roughness=0.3)
    nx, ny = 12, 6
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new('UVMap')
    for face_side in (1, -1):
        grid = {}
        for i in range(nx + 1):
            for j in range(ny + 1):
                x = -0.5 + i / nx
                y = -0.33 + 0.66 * j / ny
                # A ripple that grows toward the free end.
                z = 0.04 * math.sin(x * 9.0 + 1.0) * (x + 0.5)
                grid[i, j] = bm.verts.new(kit.at(x, y, z + face_side * 0.002))
        for i in range(nx):
            for j in range(ny):
                q = [grid[i, j], grid[i + 1, j], grid[i + 1, j + 1], grid[i, j + 1]]
                f = bm.faces.new(q if face_side < 0 else list(reversed(q)))
                for loop in f.loops:
                    # Find the grid point of this corner.
                    for (a, b), v in grid.items():
                        if v == loop.vert:
                            x, y = -0.5 + a / nx, -0.33 + 0.66 * b / ny
                    # u up the cloth, v across it (mirrored on the back), as the
                    # strip is drawn; glTF stores v flipped from Blender's.
                    u = (y + 0.33) / 0.66
                    v = (0.5 - x) if face_side > 0 else (x + 0.5)
                    loop[uv].uv = (u, 1.0 - v)
    obj = kit.finish(kit.mesh_object('Cloth', bm), cloth, angle=None)
    mast = kit.cylinder('Mast', (-0.53, -0.4, 0), 0.025, 1.5, pole, sides=12)
    knob = kit.box('Knob', (-0.53, 0.37, 0), (0.07, 0.07, 0.07), pole, bevel=0.03, segments=3)
    kit.join('Flag', [obj, mast, knob])


def steering_wheel():
    """Rim, three spokes and a boss; radius 0.5, facing -z."""
    grip = kit.material('Paint', (0.12, 0.12, 0.13), roughness=0.6)
    metal = kit.material('Metal', (0.6, 0.6, 0.62), metallic=1.0, roughness=0.3)
    parts = [kit.torus('rim', (0, 0, 0), 0.45, 0.055, grip, axis='z', sides=40, tube_sides=10),
             kit.cylinder('boss', (0, 0, 0), 0.1, 0.08, grip, axis='z', sides=20, bevel=0.02),
             kit.cylinder('badge', (0, 0, -0.045), 0.05, 0.01, metal, axis='z', sides=16)]
    for a in (90, 210, 330):
        s = kit.box('spoke', (0, 0.22, 0), (0.07, 0.4, 0.04), metal, bevel=0.015)
        s.rotation_euler = (0, math.radians(a), 0)
        parts.append(s)
    kit.join('SteeringWheel', parts)


def lift():
    """The front trolley lift: masts and crossbar ("Paint", the frame), the
    fork and its back plate ("Paint1"), the platform ("Paint2")."""
    frame = kit.material('Paint', (1, 1, 1), metallic=0.4, roughness=0.4)
    fork = kit.material('Paint1', (1, 1, 1), metallic=0.7, roughness=0.35)
    deck = kit.material('Paint2', (1, 1, 1), metallic=0.2, roughness=0.6)
    parts = []
    for x in (-0.6, 0.6):
        parts.append(kit.box('mast', (x, 1.5, 0), (0.15, 3.0, 0.15), frame, bevel=0.02))
        parts.append(kit.cylinder('ram', (x * 0.7, 1.3, -0.05), 0.035, 2.2, frame, sides=12))
    parts.append(kit.box('crossbar', (0, 2.95, 0), (1.35, 0.12, 0.15), frame, bevel=0.02))
    parts.append(kit.box('brace', (0, 1.6, 0), (1.2, 0.08, 0.1), frame, bevel=0.015))
    for x in (-0.35, 0.35):
        parts.append(kit.box('tine', (x, 0.35, 0.6), (0.12, 0.06, 1.2), fork, bevel=0.015))
    parts.append(kit.box('back_plate', (0, 0.6, 0.05), (1.1, 0.5, 0.06), fork, bevel=0.015))
    parts.append(kit.box('platform', (0, 0.42, 0.65), (1.1, 0.08, 1.2), deck, bevel=0.015))
    obj = kit.join('Lift', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], distance=0.3, ground=False)


BUILDERS = {'checkpoint_ring': checkpoint_ring, 'arrow': arrow, 'flag': flag,
            'steering_wheel': steering_wheel, 'lift': lift}


def builder(name):
    return BUILDERS[name]
