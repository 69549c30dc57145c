"""Farm props made by others and given to the public domain (CC0), taken from
Debian's sweethome3d-furniture package (its BlendSwap-CC-0 catalogue; each
model's folder there holds its own licence file, listed in
assets/CREDITS.md): a wheelbarrow, a pallet, a horse and a hen. Each is
read from the package's OBJ, sized to the catalogue's dimensions, stood on
y = 0 at its footprint's middle, thinned where it has more triangles than a
prop needs, given baked ambient occlusion like our own models, and its
pictures sampled into vertex colours (the game draws models without maps).
The solid ones get a "Collider" box."""
import os
import tempfile
import zipfile

import bpy
from mathutils import Vector

import kit

PACKAGE = '/usr/share/sweethome3d/furniture/BlendSwap-CC-0.sh3f'
# model -> (folder in the catalogue, OBJ file, size in cm from the catalogue
# (width x, height y, depth z), most triangles kept, solid)
ITEMS = {
    'wheelbarrow': ('wheelbarrow', 'wheelbarrow.obj', (166.3, 56.7, 59.8), 1500, True),
    'pallet': ('pallet', 'pallet.obj', (120.0, 12.0, 120.4), 1000, True),
    'horse': ('horse2', 'horse2.obj', (58.3, 200.0, 261.6), 2000, True),
    'hen': ('chicken', 'chicken.obj', (24.2, 45.6, 32.8), 600, False),
}


def _extract(folder):
    """The catalogue folder's files, unpacked to a scratch folder."""
    out = tempfile.mkdtemp(prefix='farm_props_')
    prefix = 'blendswap-cc-0/%s/' % folder
    with zipfile.ZipFile(PACKAGE) as z:
        for name in z.namelist():
            if name.startswith(prefix) and not name.endswith('/'):
                target = os.path.join(out, os.path.basename(name))
                with open(target, 'wb') as f:
                    f.write(z.read(name))
    return out


def _picture_colours(obj):
    """Per corner, the colour of the material's picture at the corner's
    texture coordinate (white where the material has none); the materials
    are left plain white with the picture gone."""
    me = obj.data
    samplers = []
    for mat in me.materials:
        image = None
        if mat is not None and mat.use_nodes:
            for node in mat.node_tree.nodes:
                if node.type == 'TEX_IMAGE' and node.image is not None:
                    image = node.image
        if image is None:
            samplers.append(None)
            continue
        w, h = image.size
        pixels = list(image.pixels)
        samplers.append((w, h, pixels))
    uv = me.uv_layers.active
    colours = []
    for poly in me.polygons:
        s = samplers[poly.material_index] if poly.material_index < len(samplers) else None
        for li in poly.loop_indices:
            if s is None or uv is None:
                colours.append((1.0, 1.0, 1.0))
                continue
            w, h, pixels = s
            u, v = uv.data[li].uv
            x = min(w - 1, max(0, int((u % 1.0) * w)))
            y = min(h - 1, max(0, int((v % 1.0) * h)))
            k = 4 * (y * w + x)
            colours.append(tuple(pixels[k:k + 3]))
    return colours


def _plain(obj):
    """Its materials as base colours only (pictures dropped), named after it."""
    for mat in obj.data.materials:
        if mat is None or not mat.use_nodes:
            continue
        bsdf = mat.node_tree.nodes.get('Principled BSDF')
        for node in list(mat.node_tree.nodes):
            if node.type == 'TEX_IMAGE':
                if bsdf is not None:
                    bsdf.inputs['Base Color'].default_value = (1, 1, 1, 1)
                mat.node_tree.nodes.remove(node)
        if bsdf is not None:
            bsdf.inputs['Specular'].default_value = 0.3
            bsdf.inputs['Roughness'].default_value = 0.8


def build_item(name):
    folder, obj_file, size_cm, budget, solid = ITEMS[name]
    src = _extract(folder)
    bpy.ops.wm.obj_import(filepath=os.path.join(src, obj_file))
    parts = [o for o in bpy.context.scene.objects if o.type == 'MESH']
    obj = kit.join(name.capitalize(), parts)
    me = obj.data
    # Size and place it: the catalogue's box, in metres, on the ground.
    lo = Vector((min(v.co[k] for v in me.vertices) for k in range(3)))
    hi = Vector((max(v.co[k] for v in me.vertices) for k in range(3)))
    want = Vector((size_cm[0], size_cm[2], size_cm[1])) / 100  # Blender x, y (depth), z (up)
    scale = Vector(((want[k] / (hi[k] - lo[k])) if hi[k] > lo[k] else 1.0 for k in range(3)))
    centre = (lo + hi) / 2
    for v in me.vertices:
        p = v.co - Vector((centre.x, centre.y, lo.z))
        v.co = Vector((p.x * scale.x, p.y * scale.y, p.z * scale.z))
    tris = sum(len(p.vertices) - 2 for p in me.polygons)
    if tris > budget:
        mod = obj.modifiers.new('thin', 'DECIMATE')
        mod.ratio = budget / tris
        bpy.context.view_layer.objects.active = obj
        bpy.ops.object.modifier_apply(modifier=mod.name)
    for p in me.polygons:
        p.use_smooth = True
    me.use_auto_smooth = True
    colours = _picture_colours(obj)
    _plain(obj)
    kit.bake_ao([obj], distance=0.3 * max(want), strength=0.6, open_inside=True)
    ao = me.color_attributes['AO']
    attr = me.color_attributes.new('Colour', 'BYTE_COLOR', 'CORNER')
    for loop, c in zip(me.loops, colours):
        a = ao.data[loop.vertex_index].color[0]
        attr.data[loop.index].color = (c[0] * a, c[1] * a, c[2] * a, 1.0)
    me.color_attributes.active_color = attr
    me.color_attributes.remove(me.color_attributes['AO'])
    if solid:
        w, h, d = size_cm[0] / 100, size_cm[1] / 100, size_cm[2] / 100
        kit.collider([kit.box('c', (0, h / 2, 0), (w, h, d), None)])
    for f in os.listdir(src):
        os.remove(os.path.join(src, f))
    os.rmdir(src)


def builder(name):
    return lambda: build_item(name)
