"""The cargo pieces the vehicle carries: a crate, a barrel, a sack of grain and
a round hay bale. Sizes as the scene's colliders have them; each sits on y = 0."""
import math

import kit


def around(name, y, out, size, mat, **box):
    """Four boards round the crate at height y, `out` from its middle: the
    back and front ones of `size` (x across, y high, z thick), the sides'
    the same turned a quarter."""
    width, height, thick = size
    boards = []
    for side in (-1, 1):
        boards.append(kit.box(name, (0, y, side * out), (width, height, thick), mat, **box))
        boards.append(kit.box(name, (side * out, y, 0), (thick, height, width), mat, **box))
    return boards


def crate():
    wood = kit.material('Wood', (0.66, 0.47, 0.27), roughness=0.8)
    dark = kit.material('WoodDark', (0.45, 0.3, 0.16), roughness=0.85)
    steel = kit.material('Steel', (0.55, 0.56, 0.58), metallic=1.0, roughness=0.4)
    parts = [kit.box('core', (0, 0.5, 0), (0.94, 0.94, 0.94), dark)]
    # Planks on every side, a frame round each face's edge.
    for k in range(4):
        parts += around('plank', 0.14 + k * 0.24, 0.48, (0.92, 0.2, 0.04), wood, bevel=0.01,
                        segments=1)
    for x in (-1, 1):
        for z in (-1, 1):
            parts.append(kit.box('post', (x * 0.47, 0.5, z * 0.47), (0.08, 1.0, 0.08), wood,
                                 bevel=0.012, segments=2))
    for y in (0.04, 0.96):
        parts += around('rail', y, 0.47, (1.0, 0.08, 0.08), wood, bevel=0.012, segments=2)
    for x in (-1, 1):
        for z in (-1, 1):
            for y in (0.03, 0.97):
                parts.append(kit.box('corner', (x * 0.49, y, z * 0.49), (0.05, 0.06, 0.05), steel))
    obj = kit.join('Crate', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], distance=0.3)
    # Physics has always seen a plain 1 m cube (a crate stretched into a deck
    # must stay flat on top).
    kit.join('Collider', [kit.box('Collider', (0, 0.5, 0), (1, 1, 1),
                                  kit.material('Collider', (1, 0, 1)))])


def barrel():
    body = kit.material('Drum', (0.2, 0.38, 0.62), metallic=0.6, roughness=0.4)
    steel = kit.material('Steel', (0.5, 0.52, 0.54), metallic=1.0, roughness=0.35)
    # Side: a slight belly; the lids sit a little inside the rim.
    profile = [(0.0, 0.96), (0.31, 0.96), (0.32, 0.985), (0.335, 1.0), (0.345, 0.9),
               (0.35, 0.5), (0.345, 0.1), (0.335, 0.0), (0.32, 0.015), (0.31, 0.04),
               (0.0, 0.04)]
    # lathe spins about x; build lying down, then stand it up.
    obj = kit.lathe('drum', [(r, y - 0.5) for r, y in profile], body, sides=36)
    parts = [obj]
    for y in (0.33, 0.67):
        parts.append(kit.torus('hoop', (0.5 - y, 0, 0), 0.35, 0.012, steel, axis='x', sides=36,
                               tube_sides=6))
    parts.append(kit.cylinder('bung', (0.45, 0.12, 0.1), 0.035, 0.03, steel, axis='x', sides=10))
    drum = kit.join('Barrel', parts)
    import bpy
    drum.rotation_euler = (0, -math.pi / 2, 0)  # game x onto game y
    drum.location = kit.at(0, 0.5, 0)
    bpy.context.view_layer.update()
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=False)
    kit.bake_ao([drum], distance=0.25)


def sack():
    cloth = kit.material('Burlap', (0.82, 0.72, 0.52), roughness=0.95)
    cord = kit.material('Cord', (0.5, 0.38, 0.22), roughness=0.9)
    body = kit.box('sack', (0, 0.2, 0), (0.9, 0.36, 0.58), cloth, bevel=0.16, segments=5)
    # Slump: fatter at the bottom, a soft top.
    for v in body.data.vertices:
        gy = v.co.z
        squash = 1.0 + 0.08 * (0.2 - gy) / 0.2
        v.co.x *= squash
        v.co.y *= squash
    neck = kit.cylinder('neck', (0.47, 0.22, 0), 0.07, 0.12, cloth, axis='x', sides=12,
                        bevel=0.02)
    tie = kit.torus('tie', (0.43, 0.22, 0), 0.075, 0.015, cord, axis='x', sides=14,
                    tube_sides=5)
    obj = kit.join('Sack', [body, neck, tie])
    kit.bake_ao([obj], distance=0.2)


def hay_bale():
    hay = kit.material('Hay', (0.9, 0.78, 0.42), roughness=0.95)
    twine = kit.material('Twine', (0.85, 0.35, 0.15), roughness=0.8)
    w = 1.2
    profile = [(0.0, -w / 2), (0.52, -w / 2), (0.57, -w / 2 + 0.02), (0.6, -w / 2 + 0.08),
               (0.6, w / 2 - 0.08), (0.57, w / 2 - 0.02), (0.52, w / 2), (0.0, w / 2)]
    parts = [kit.lathe('bale', [(r, x) for r, x in reversed(profile)], hay, sides=32,
                       centre=(0, 0.6, 0))]
    for x in (-0.3, 0.0, 0.3):
        parts.append(kit.torus('twine', (x, 0.6, 0), 0.603, 0.01, twine, axis='x', sides=32,
                               tube_sides=4))
    obj = kit.join('HayBale', parts)
    kit.bake_ao([obj], distance=0.3)


BUILDERS = {'cargo_box': crate, 'cargo_barrel': barrel, 'cargo_sack': sack,
            'hay_bale': hay_bale}


def builder(name):
    return BUILDERS[name]
