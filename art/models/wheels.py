"""The five wheel sets: one tyre with a chevron tread, five rims. Unit size:
radius 0.5, width 0.35, axle along x (the game scales each corner). The rim
is "Paint", so each set's colour paints it; the tyre keeps its rubber."""
import math

import bpy

import kit

STYLES = {
    'wheel': 'disc',
    'wheel_set1': 'spokes5',
    'wheel_set2': 'dish',
    'wheel_set3': 'split',
    'wheel_set4': 'spokes8',
}


def tyre(rubber):
    w = 0.33
    # Sidewall to sidewall: rounded shoulders, the bead where the rim sits.
    profile = [(0.3, -w / 2), (0.38, -w / 2 - 0.012), (0.44, -w / 2 + 0.005),
               (0.47, -w / 2 + 0.025), (0.475, -w / 4), (0.477, 0), (0.475, w / 4),
               (0.47, w / 2 - 0.025), (0.44, w / 2 - 0.005), (0.38, w / 2 + 0.012),
               (0.3, w / 2), (0.3, -w / 2)]
    parts = [kit.lathe('tyre', profile, rubber, sides=48)]
    # Chevron lugs: two rows meeting at the centre line, staggered.
    lugs = 22
    for side in (-1, 1):
        lug = kit.box('lug', (side * 0.085, 0.49, 0), (0.15, 0.035, 0.05), rubber, bevel=0.006,
                      segments=1)
        lug.rotation_euler = (0, 0, math.radians(side * 28))
        bpy.context.view_layer.update()
        if side > 0:  # stagger
            import mathutils
            lug.matrix_world = mathutils.Matrix.Rotation(math.pi / lugs, 4, 'X') @ lug.matrix_world
        parts += kit.spin_copies(lug, lugs)
    return parts


def rim(style, paint, metal):
    parts = []
    w = 0.3
    barrel = [(0.305, -w / 2), (0.315, -w / 2 + 0.01), (0.3, -w / 2 + 0.03), (0.28, -w / 4),
              (0.28, w / 4), (0.3, w / 2 - 0.03), (0.315, w / 2 - 0.01), (0.305, w / 2),
              (0.27, w / 2 - 0.01), (0.26, -w / 2 + 0.01), (0.305, -w / 2)]
    parts.append(kit.lathe('barrel', barrel, paint, sides=40))
    hub = [(0.0, 0.1), (0.07, 0.1), (0.09, 0.08), (0.09, 0.0), (0.0, 0.0)]
    parts.append(kit.lathe('hub', [(r, x) for r, x in hub], metal, sides=24))
    for side in (-1, 1):
        parts.append(kit.cylinder('face', (side * 0.05, 0, 0), 0.27, 0.015, paint, axis='x',
                                  sides=40)) if style in ('disc', 'dish', 'split') else None
    if style == 'disc':
        for k in range(8):  # lightening holes as raised rings
            a = 2 * math.pi * k / 8
            parts.append(kit.torus('hole', (0.065, 0.18 * math.sin(a), 0.18 * math.cos(a)),
                                   0.04, 0.008, metal, axis='x', sides=12, tube_sides=4))
    elif style == 'dish':
        parts.append(kit.lathe('dish', [(0.27, 0.06), (0.18, 0.1), (0.1, 0.11), (0.0, 0.11)],
                               paint, sides=40))
    elif style == 'split':
        parts.append(kit.torus('ring', (0.066, 0, 0), 0.2, 0.012, metal, axis='x', sides=32,
                               tube_sides=6))
    else:
        n = 5 if style == 'spokes5' else 8
        spoke = kit.box('spoke', (0.03, 0.17, 0), (0.06, 0.2, 0.05 if n == 8 else 0.08), paint,
                        bevel=0.01, segments=2)
        parts += kit.spin_copies(spoke, n)
    for k in range(6):  # wheel nuts, so a turning wheel reads as turning
        a = 2 * math.pi * k / 6
        parts.append(kit.cylinder('nut', (0.1, 0.06 * math.sin(a), 0.06 * math.cos(a)), 0.012,
                                  0.03, metal, axis='x', sides=6))
    return [p for p in parts if p is not None]


def build_style(style):
    paint = kit.material('Paint', (1, 1, 1), metallic=0.5, roughness=0.35)
    rubber = kit.material('Rubber', (0.05, 0.05, 0.055), metallic=0.0, roughness=0.92)
    metal = kit.material('Steel', (0.62, 0.63, 0.65), metallic=1.0, roughness=0.3)
    parts = tyre(rubber) + rim(style, paint, metal)
    # Both faces: the inner one is the mirror of the outer.
    wheel = kit.join('Wheel', parts)
    kit.bake_ao([wheel], distance=0.15)


def builder(name):
    return lambda: build_style(STYLES[name])
