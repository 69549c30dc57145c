"""The broken-down car the tractor tows: a small saloon, 1.8 m wide and
4.3 m long, nose toward +z, its wheels on it (it is scenery, not a vehicle
the game drives). "Paint" is the body (each tow car's paint)."""
import math

import kit

WHEELS = [(x, 0.36, z) for x in (-0.82, 0.82) for z in (-1.35, 1.35)]


def wheel(x, y, z, rubber, steel):
    side = 1 if x > 0 else -1
    w = 0.22
    tyre = [(0.2, -w / 2), (0.31, -w / 2 - 0.01), (0.35, -w / 2 + 0.03), (0.36, 0),
            (0.35, w / 2 - 0.03), (0.31, w / 2 + 0.01), (0.2, w / 2)]
    parts = [kit.lathe('tyre', tyre, rubber, sides=28, centre=(x, y, z))]
    parts.append(kit.cylinder('hubcap', (x + side * 0.1, y, z), 0.2, 0.03, steel, axis='x',
                              sides=24, bevel=0.01))
    return parts


def build():
    paint = kit.material('Paint', (1, 1, 1), metallic=0.4, roughness=0.3)
    trim = kit.material('Trim', (0.1, 0.1, 0.11), metallic=0.2, roughness=0.6)
    glass = kit.material('Glass', (0.3, 0.4, 0.48), roughness=0.05)
    chrome = kit.material('Chrome', (0.8, 0.8, 0.82), metallic=1.0, roughness=0.2)
    lamp = kit.material('Lamp', (1.0, 0.96, 0.8), emissive=(0.8, 0.76, 0.6))
    tail = kit.material('TailLamp', (0.8, 0.05, 0.03), emissive=(0.4, 0.0, 0.0))
    rubber = kit.material('Rubber', (0.05, 0.05, 0.055), roughness=0.92)
    parts = [kit.box('lower', (0, 0.68, 0), (1.76, 0.6, 4.2), paint, bevel=0.16, segments=4),
             kit.box('cabin', (0, 1.2, -0.25), (1.6, 0.56, 2.2), paint, bevel=0.14, segments=4,
                     taper=(0.9, 0.92))]
    # Glass set into the cabin: windscreen and rear screen lean, side windows.
    ws = kit.box('windscreen', (0, 1.22, 0.86), (1.36, 0.46, 0.03), glass)
    ws.rotation_euler = (math.radians(-35), 0, 0)
    rs = kit.box('rear_screen', (0, 1.22, -1.36), (1.36, 0.42, 0.03), glass)
    rs.rotation_euler = (math.radians(30), 0, 0)
    parts += [ws, rs]
    for x in (-0.81, 0.81):
        parts.append(kit.box('side_glass', (x, 1.25, -0.25), (0.02, 0.38, 1.8), glass))
        parts.append(kit.box('sill', (x * 1.01, 0.42, 0), (0.04, 0.08, 2.3), trim))
        parts.append(kit.box('handle', (x * 1.01, 0.9, 0.1), (0.03, 0.03, 0.14), chrome))
        parts.append(kit.box('mirror', (x * 1.06, 1.08, 0.62), (0.1, 0.08, 0.12), paint,
                             bevel=0.02))
    for z in (-2.12, 2.12):
        parts.append(kit.box('bumper', (0, 0.45, z), (1.8, 0.18, 0.12), trim, bevel=0.04))
    parts.append(kit.box('grille', (0, 0.68, 2.1), (0.8, 0.2, 0.04), trim))
    for x in (-0.62, 0.62):
        parts.append(kit.box('headlamp', (x, 0.72, 2.09), (0.32, 0.14, 0.05), lamp, bevel=0.02))
        parts.append(kit.box('taillamp', (x, 0.76, -2.09), (0.3, 0.12, 0.05), tail, bevel=0.02))
    parts.append(kit.box('plate', (0, 0.6, -2.11), (0.5, 0.12, 0.02), chrome))
    # Dark wheel arches under the paint, then the wheels.
    for (x, y, z) in WHEELS:
        parts.append(kit.cylinder('arch', (x * 0.98, y, z), 0.37, 0.28, trim, axis='x', sides=24))
        parts += wheel(x, y, z, rubber, chrome)
    car = kit.join('TowCar', parts)
    kit.uv_project(car)
    kit.bake_ao([car], distance=0.5)
    kit.empty('Hitch', (0, 0.45, 2.2), parent=car)
