"""A passenger waiting by the road: 1.8 m tall, facing +z. The shirt is
"Paint" (the scene colours it); the rest keeps its own colours."""
import kit


def build():
    shirt = kit.material('Paint', (1, 1, 1), roughness=0.85)
    trousers = kit.material('Trousers', (0.22, 0.24, 0.34), roughness=0.9)
    skin = kit.material('Skin', (0.9, 0.72, 0.56), roughness=0.7)
    boots = kit.material('Boots', (0.25, 0.16, 0.1), roughness=0.7)
    hat = kit.material('Hat', (0.75, 0.62, 0.35), roughness=0.9)
    parts = []
    for x in (-0.11, 0.11):
        parts.append(kit.cylinder('leg', (x, 0.5, 0), 0.085, 0.8, trousers, sides=12,
                                  bevel=0.02))
        parts.append(kit.box('boot', (x, 0.06, 0.04), (0.13, 0.12, 0.28), boots, bevel=0.04))
    parts.append(kit.box('hips', (0, 0.92, 0), (0.38, 0.16, 0.22), trousers, bevel=0.06))
    parts.append(kit.box('torso', (0, 1.2, 0), (0.44, 0.5, 0.24), shirt, bevel=0.09,
                         segments=4, taper=None))
    for side in (-1, 1):
        parts.append(kit.cylinder('arm', (side * 0.27, 1.16, 0.0), 0.055, 0.52, shirt,
                                  sides=10, bevel=0.02))
        parts.append(kit.box('hand', (side * 0.27, 0.86, 0.0), (0.08, 0.1, 0.07), skin,
                             bevel=0.03))
    parts.append(kit.cylinder('neck', (0, 1.49, 0), 0.05, 0.08, skin, sides=10))
    head = kit.box('head', (0, 1.61, 0), (0.2, 0.24, 0.22), skin, bevel=0.09, segments=4)
    parts.append(head)
    parts.append(kit.box('nose', (0, 1.6, 0.115), (0.03, 0.05, 0.03), skin, bevel=0.01))
    parts.append(kit.cylinder('brim', (0, 1.71, 0), 0.2, 0.02, hat, sides=20))
    parts.append(kit.cylinder('crown', (0, 1.77, 0), 0.11, 0.1, hat, sides=16, bevel=0.02))
    body = kit.join('Person', parts)
    kit.bake_ao([body], distance=0.25)
