"""A tiny model for the loader's unit test: a painted body with a wheel node
under it, a hitch point, a textured and an emissive material."""
import bpy

import kit


def build():
    paint = kit.material('Paint', (0.8, 0.1, 0.1), metallic=0.5, roughness=0.3)
    rubber = kit.material('Rubber', (0.05, 0.05, 0.05), roughness=0.9)
    lamp = kit.material('Lamp', (1.0, 0.9, 0.6), emissive=(1.0, 0.9, 0.6))
    # A 4 x 4 picture: the loader must decode it through the game's PNG path.
    img = bpy.data.images.new('Checker', 4, 4)
    px = []
    for y in range(4):
        for x in range(4):
            on = (x + y) % 2 == 0
            px += [1.0, 1.0, 1.0, 1.0] if on else [0.0, 0.0, 1.0, 1.0]
    img.pixels = px
    img.file_format = 'PNG'
    img.pack()
    nodes = paint.node_tree.nodes
    tex = nodes.new('ShaderNodeTexImage')
    tex.image = img
    paint.node_tree.links.new(tex.outputs['Color'], nodes['Principled BSDF'].inputs['Base Color'])

    body = kit.box('Body', (0, 1, 0), (2, 1, 4), paint)
    kit.uv_project(body)
    wheel = kit.cylinder('Wheel_FL', (0, 0, 0), 0.5, 0.3, rubber, axis='x', sides=8)
    wheel.parent = body
    wheel.location = kit.at(-1, -0.5, 1.5)
    lights = kit.box('Lights', (0, 1, 2.05), (1.5, 0.2, 0.1), lamp)
    lights.parent = body
    lights.location = kit.at(0, 0, 2.05)
    kit.empty('Hitch', (0, -0.4, -2.1), parent=body)
