"""The farm tractor every vehicle of the game drives (each in its own paint
and size): bonnet, cab with glass (open at the back), fenders, exhaust, lights, a rear deck the
cargo rides on. The wheels are models of their own (wheel sets swap); the
empty nodes mark where the game hangs its parts. Game frame: metres, x right,
y up, nose toward +z; the wheel hubs match the scene's wheel corners."""
import kit

# The scene's wheel corners (front-left, front-right, rear-left, rear-right).
FRONT = (0.95, 0.5, 1.45)
REAR = (1.0, 0.75, -1.3)


def build():
    paint = kit.material('Paint', (1, 1, 1), metallic=0.35, roughness=0.32)
    trim = kit.material('Trim', (0.13, 0.13, 0.14), metallic=0.6, roughness=0.55)
    glass = kit.material('Glass', (0.5, 0.64, 0.74), metallic=0.0, roughness=0.05)
    chrome = kit.material('Chrome', (0.8, 0.8, 0.82), metallic=1.0, roughness=0.18)
    lamp = kit.material('Lamp', (1.0, 0.96, 0.8), emissive=(1.0, 0.96, 0.8))
    tail = kit.material('TailLamp', (0.85, 0.06, 0.04), emissive=(0.6, 0.02, 0.0))
    beacon = kit.material('Beacon', (1.0, 0.6, 0.05), emissive=(1.0, 0.55, 0.0))
    seat = kit.material('Seat', (0.08, 0.08, 0.08), roughness=0.8)

    parts = []
    add = parts.append
    # Frame and bonnet.
    add(kit.box('rail', (0, 0.72, 0.3), (0.62, 0.36, 3.6), trim, bevel=0.04))
    add(kit.box('bonnet', (0, 1.25, 1.3), (0.98, 0.76, 1.75), paint, bevel=0.14, segments=4,
                taper=(0.86, 0.92)))
    add(kit.box('bonnet_base', (0, 0.9, 1.3), (0.9, 0.12, 1.8), trim, bevel=0.03))
    add(kit.box('grille', (0, 1.17, 2.17), (0.66, 0.52, 0.05), trim, bevel=0.015))
    for k in range(6):
        add(kit.box('slat%d' % k, (0, 0.97 + k * 0.08, 2.2), (0.6, 0.025, 0.03), chrome))
    for x in (-0.33, 0.33):
        add(kit.cylinder('headlamp', (x, 1.5, 2.12), 0.075, 0.08, lamp, axis='z', sides=20))
        add(kit.torus('bezel', (x, 1.5, 2.16), 0.08, 0.015, chrome, axis='z', sides=20,
                      tube_sides=6))
    for side in (-1, 1):  # vents along the bonnet's flanks
        for k in range(4):
            add(kit.box('vent', (side * 0.43, 1.32, 1.55 + k * 0.12), (0.03, 0.28, 0.05), trim))
    add(kit.box('weights', (0, 0.66, 2.3), (0.86, 0.3, 0.26), trim, bevel=0.04))
    add(kit.box('weight_bar', (0, 0.86, 2.3), (0.7, 0.08, 0.2), paint, bevel=0.02))

    # Axles and mudguards.
    fx, fy, fz = FRONT
    rx, ry, rz = REAR
    add(kit.cylinder('front_axle', (0, fy, fz), 0.07, 1.7, trim, axis='x', sides=16))
    add(kit.cylinder('rear_axle', (0, ry, rz), 0.1, 1.75, trim, axis='x', sides=16))
    for side in (-1, 1):
        add(kit.arc('front_fender', (side * fx, fy, fz), 0.57, 0.38, 0.03, paint,
                    start=-20, end=140, sides=20))
        add(kit.arc('rear_fender', (side * rx, ry, rz), 0.87, 0.62, 0.04, paint,
                    start=-10, end=190, sides=32))
        add(kit.box('fender_stay', (side * 0.72, 1.25, rz), (0.06, 0.5, 0.12), trim))
        add(kit.box('tail_lamp', (side * 0.98, 1.55, rz - 0.82), (0.16, 0.1, 0.05), tail,
                    bevel=0.01))
    add(kit.box('gearbox', (0, 0.95, -1.2), (0.9, 0.66, 1.2), paint, bevel=0.08))

    # Cab: floor, posts, roof, glass, seat, dashboard.
    zf, zb = 0.32, -1.02
    add(kit.box('floor', (0, 1.38, (zf + zb) / 2), (1.48, 0.08, zf - zb + 0.1), trim, bevel=0.02))
    for x in (-0.7, 0.7):
        for z in (zf, zb):
            add(kit.box('post', (x, 2.08, z), (0.07, 1.34, 0.07), trim, bevel=0.02))
    add(kit.box('roof', (0, 2.8, (zf + zb) / 2), (1.64, 0.12, 1.66), paint, bevel=0.05))
    add(kit.box('roof_top', (0, 2.88, (zf + zb) / 2), (1.4, 0.06, 1.4), paint, bevel=0.03))
    add(kit.box('windscreen', (0, 2.1, zf), (1.34, 1.22, 0.02), glass))
    # Open at the back: from the chase camera the road shows through the cab.
    add(kit.box('rear_rail', (0, 1.75, zb), (1.34, 0.16, 0.05), trim, bevel=0.015))
    for x in (-0.7, 0.7):
        add(kit.box('door_glass', (x, 2.22, (zf + zb) / 2), (0.02, 0.98, zf - zb - 0.08), glass))
        add(kit.box('door_frame', (x, 1.66, (zf + zb) / 2), (0.04, 0.06, zf - zb), trim))
    add(kit.box('cushion', (0, 1.62, -0.72), (0.52, 0.13, 0.46), seat, bevel=0.05))
    add(kit.box('backrest', (0, 1.95, -0.93), (0.5, 0.56, 0.1), seat, bevel=0.05))
    add(kit.box('dash', (0, 1.58, 0.18), (0.7, 0.36, 0.18), trim, bevel=0.04))
    add(kit.cylinder('column', (0, 1.72, -0.1), 0.03, 0.55, trim, axis='z', sides=10))
    for x in (-1, 1):
        add(kit.box('mirror_arm', (x * 0.84, 2.45, zf), (0.28, 0.03, 0.03), trim))
        add(kit.box('mirror', (x * 0.98, 2.4, zf), (0.04, 0.2, 0.12), chrome, bevel=0.01))
        add(kit.box('work_lamp', (x * 0.55, 2.78, zf + 0.5), (0.16, 0.1, 0.06), lamp,
                    bevel=0.01))
        add(kit.box('step', (x * 0.78, 1.05, -0.2), (0.28, 0.04, 0.26), trim))
    add(kit.cylinder('beacon', (0, 2.99, (zf + zb) / 2), 0.08, 0.14, beacon, sides=16))

    # Exhaust and air intake up the bonnet's right and left.
    add(kit.cylinder('muffler', (0.36, 1.78, 1.85), 0.085, 0.45, trim, sides=16, bevel=0.02))
    add(kit.cylinder('stack', (0.36, 2.35, 1.85), 0.05, 0.8, chrome, sides=16))
    add(kit.cylinder('stack_cap', (0.36, 2.78, 1.85), 0.062, 0.08, trim, sides=16))
    add(kit.cylinder('intake', (-0.36, 1.95, 1.85), 0.05, 0.7, trim, sides=16))
    add(kit.cylinder('intake_cap', (-0.36, 2.33, 1.85), 0.08, 0.1, trim, sides=16, bevel=0.02))

    # Rear deck the cargo rides on, and the drawbar.
    add(kit.box('deck', (0, 1.36, -1.8), (1.3, 0.08, 1.3), trim, bevel=0.02))
    for x in (-0.63, 0.63):
        add(kit.box('deck_rail', (x, 1.5, -1.8), (0.05, 0.2, 1.3), paint, bevel=0.015))
    add(kit.box('drawbar', (0, 0.6, -2.2), (0.22, 0.1, 0.5), trim, bevel=0.02))
    add(kit.cylinder('pin', (0, 0.68, -2.35), 0.03, 0.2, chrome, sides=10))

    body = kit.join('Body', parts)
    kit.uv_project(body)
    kit.bake_ao([body])
    for name, (x, y, z) in (('FL_Wheel', (-fx, fy, fz)), ('FR_Wheel', (fx, fy, fz)),
                            ('RL_Wheel', (-rx, ry, rz)), ('RR_Wheel', (rx, ry, rz))):
        kit.empty(name, (x, y, z), parent=body)
    kit.empty('SteeringWheel', (0, 1.85, -0.35), parent=body)
    kit.empty('Seat', (0, 1.7, -0.72), parent=body)
    kit.empty('Hitch', (0, 0.68, -2.35), parent=body)
    kit.empty('Flag', (0.7, 2.9, -1.6), parent=body)
    kit.empty('Lift', (0, 0.05, 2.2), parent=body)
    kit.empty('Exhaust', (0.36, 2.82, 1.85), parent=body)
