"""Shared helpers for the model scripts (Blender 3.4, run headless).

Positions are written in the game's frame: x right, y up, z forward (the
vehicle's nose points at +z). Blender is z up with the front toward -y, and
its glTF exporter turns that into glTF's y up, z forward; the game mirrors x
when it reads glTF. So a game point (x, y, z) sits at Blender (-x, -z, y).
"""
import math
import os

import bpy
import bmesh
from mathutils import Vector, Matrix


def at(x, y, z):
    return Vector((-x, -z, y))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = 'CYCLES'
    scene.cycles.device = 'CPU'
    scene.cycles.samples = 16
    scene.cycles.seed = 1
    _materials.clear()


_materials = {}


def material(name, color, metallic=0.0, roughness=0.5, emissive=None):
    """A metallic-roughness material; made once per name, in the order asked
    for (the game paints material 0 of a vehicle, so ask for that first)."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes['Principled BSDF']
    bsdf.inputs['Base Color'].default_value = (*color, 1.0)
    bsdf.inputs['Metallic'].default_value = metallic
    bsdf.inputs['Roughness'].default_value = roughness
    if emissive is not None:
        bsdf.inputs['Emission'].default_value = (*emissive, 1.0)
        bsdf.inputs['Emission Strength'].default_value = 1.0
    _materials[name] = m
    return m


def finish(obj, mat, angle=40):
    """Gives `obj` the one material `mat` (None keeps what it has) and smooth
    shading; faces meeting at more than `angle` degrees keep a hard edge
    (None: none do)."""
    if mat is not None:
        obj.data.materials.clear()
        obj.data.materials.append(mat)
    for p in obj.data.polygons:
        p.use_smooth = True
    if angle is not None:
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(angle)
    return obj


def _apply_modifiers(obj):
    bpy.context.view_layer.objects.active = obj
    for m in list(obj.modifiers):
        bpy.ops.object.modifier_apply(modifier=m.name)


def mesh_object(name, bm):
    """An object in the scene whose mesh is `bm` (which it frees)."""
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def box(name, centre, size, mat, bevel=0.0, segments=3, parent=None, taper=None):
    """A box (game-frame centre and size), its edges rounded by `bevel` metres.
    `taper` scales the +z end's width and height (a bonnet narrowing to its nose)."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    sx, sy, sz = size
    for v in bm.verts:
        gx, gy, gz = -v.co.x, v.co.z, -v.co.y
        if taper and gz > 0:
            gx *= taper[0]
            gy = (gy + 0.5) * taper[1] - 0.5
        v.co = Vector((-gx * sx, -gz * sz, gy * sy))
    obj = mesh_object(name, bm)
    obj.location = at(*centre)
    if bevel > 0:
        mod = obj.modifiers.new('bevel', 'BEVEL')
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = 'NONE'
        _apply_modifiers(obj)
    obj.parent = parent
    return finish(obj, mat)


def cylinder(name, centre, radius, length, mat, axis='y', sides=24, bevel=0.0, parent=None,
             caps=True):
    """A cylinder along the game's x, y or z axis."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=caps, cap_tris=False, segments=sides,
                          radius1=radius, radius2=radius, depth=length)
    obj = mesh_object(name, bm)
    if axis == 'x':
        obj.rotation_euler = (0, math.pi / 2, 0)
    elif axis == 'z':
        obj.rotation_euler = (math.pi / 2, 0, 0)
    obj.location = at(*centre)
    bpy.context.view_layer.objects.active = obj
    if bevel > 0:
        mod = obj.modifiers.new('bevel', 'BEVEL')
        mod.width = bevel
        mod.segments = 2
        mod.limit_method = 'ANGLE'
        _apply_modifiers(obj)
    obj.parent = parent
    return finish(obj, mat)


def arc(name, centre, radius, width, thickness, mat, start=0, end=180, sides=24, parent=None):
    """A curved strip (a mudguard) around the game's x axis, from `start` to
    `end` degrees (0 toward +z, 90 straight up)."""
    bm = bmesh.new()
    rings = []
    for i in range(sides + 1):
        a = math.radians(start + (end - start) * i / sides)
        ring = []
        for r in (radius, radius + thickness):
            for x in (-width / 2, width / 2):
                ring.append(bm.verts.new(at(x, r * math.sin(a), r * math.cos(a))))
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        # inner 0,1  outer 2,3
        for q in ((a[1], a[0], b[0], b[1]), (a[2], a[3], b[3], b[2]),
                  (a[0], a[2], b[2], b[0]), (a[3], a[1], b[1], b[3])):
            bm.faces.new(q)
    for ring, flip in ((rings[0], False), (rings[-1], True)):
        q = (ring[0], ring[1], ring[3], ring[2])
        bm.faces.new(tuple(reversed(q)) if flip else q)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = mesh_object(name, bm)
    obj.location = at(*centre)
    obj.parent = parent
    return finish(obj, mat, angle=50)


def torus(name, centre, radius, tube, mat, axis='x', sides=32, tube_sides=12, parent=None):
    bpy.ops.mesh.primitive_torus_add(major_radius=radius, minor_radius=tube,
                                     major_segments=sides, minor_segments=tube_sides)
    obj = bpy.context.active_object
    obj.name = name
    if axis == 'x':
        obj.rotation_euler = (0, math.pi / 2, 0)
    elif axis == 'z':
        obj.rotation_euler = (math.pi / 2, 0, 0)
    obj.location = at(*centre)
    obj.parent = parent
    return finish(obj, mat, angle=60)


def empty(name, position, parent=None):
    """A named point the game finds by name (wheel hubs, hitch, seats)."""
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = at(*position)
    obj.parent = parent
    return obj


def join(name, objects):
    """Joins meshes into one object (fewer nodes to walk), keeping materials."""
    bpy.ops.object.select_all(action='DESELECT')
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    return obj


def uv_project(obj):
    bpy.ops.object.select_all(action='DESELECT')
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode='EDIT')
    bpy.ops.mesh.select_all(action='SELECT')
    bpy.ops.uv.cube_project(cube_size=2.0)
    bpy.ops.object.mode_set(mode='OBJECT')


def bake_ao(objects, rays=24, distance=0.6, strength=0.75, ground=True, open_inside=False):
    """Bakes ambient occlusion into each mesh's vertex colours (grey, 1 open
    to 1 - strength shut in), so creases and undersides read darker without a
    texture. Rays from each vertex over its normal's hemisphere test the
    objects themselves and, with `ground`, the ground at the game's y = 0.
    Our own ray casts: Cycles' bake to vertex colours writes nothing when
    Blender runs headless, and fixed directions keep every build the same.
    With `open_inside`, a ray that first meets the back of a face (it set out
    inside a solid: a board's end buried in a corner post) counts as open, so
    a long face whose only vertices are such ends is not shaded as shut in."""
    from mathutils.bvhtree import BVHTree
    depsgraph = bpy.context.evaluated_depsgraph_get()
    trees = [BVHTree.FromObject(o, depsgraph) for o in objects if o.type == 'MESH']
    golden = math.pi * (3 - math.sqrt(5))
    dirs = []
    for i in range(rays):  # a Fibonacci spiral over the upper hemisphere
        z = 1 - (i + 0.5) / rays
        r = math.sqrt(1 - z * z)
        dirs.append(Vector((r * math.cos(golden * i), r * math.sin(golden * i), z)))
    for obj in objects:
        if obj.type != 'MESH':
            continue
        me = obj.data
        attr = me.color_attributes.new('AO', 'BYTE_COLOR', 'POINT')
        world = obj.matrix_world
        rot = world.to_3x3().inverted().transposed()
        values = []
        for v, normal in zip(me.vertices, _vertex_normals(me)):
            n = (rot @ normal).normalized()
            p = world @ v.co + n * 0.004
            # An orthonormal frame around the normal.
            t = n.orthogonal().normalized()
            b = n.cross(t)
            hit = 0.0
            for d in dirs:
                ray = (t * d.x + b * d.y + n * d.z).normalized()
                blocked = any(_blocks(tree.ray_cast(p, ray, distance), ray, open_inside)
                              for tree in trees)
                if not blocked and ground and ray.z < -1e-4:
                    blocked = p.z / -ray.z < distance
                hit += d.z if blocked else 0.0  # cosine-weighted
            total = sum(d.z for d in dirs)
            values.append(1 - strength * hit / total)
        for v, ao in zip(attr.data, values):
            v.color = (ao, ao, ao, 1.0)
        me.color_attributes.active_color = attr


def _vertex_normals(me):
    """Each vertex's normal, its faces' normals weighted by the angle at that
    corner, summed face by face in index order. Blender's own vertex normals
    are summed on several threads in whatever order they finish, so their
    last bits change from run to run, and a ray grazing an edge then flips
    between open and blocked: the same model baked a shade different."""
    sums = [[0.0, 0.0, 0.0] for _ in me.vertices]
    co = [v.co for v in me.vertices]
    for poly in me.polygons:
        ring = poly.vertices
        fn = poly.normal
        count = len(ring)
        for k in range(count):
            here = co[ring[k]]
            e1 = co[ring[k - 1]] - here
            e2 = co[ring[(k + 1) % count]] - here
            if e1.length == 0 or e2.length == 0:
                continue
            w = e1.angle(e2)
            s = sums[ring[k]]
            s[0] += fn.x * w
            s[1] += fn.y * w
            s[2] += fn.z * w
    out = []
    for v, s in zip(me.vertices, sums):
        n = Vector(s)
        out.append(n.normalized() if n.length > 0 else v.normal.copy())
    return out


def _blocks(hit, ray, open_inside):
    if hit[0] is None:
        return False
    return not open_inside or hit[1].dot(ray) < 0


def export(path, images=True):
    """Writes the scene as a .glb; without `images` its pictures are left
    out (a lighter form takes its full form's)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=path, export_format='GLB', export_yup=True,
                              export_apply=True, export_colors=True,
                              export_normals=True, export_texcoords=True,
                              export_materials='EXPORT', export_extras=False,
                              export_image_format='AUTO' if images else 'NONE',
                              export_cameras=False, export_lights=False,
                              export_animations=False, export_skins=False,
                              export_morph=False)


def lathe(name, profile, mat, sides=48, centre=(0, 0, 0), parent=None):
    """Spins a profile of (radius, x) points about the game's x axis: tyres,
    rims, hubs. The profile runs from one side to the other, outside first."""
    bm = bmesh.new()
    rings = []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        rings.append([bm.verts.new(at(x, r * math.sin(a), r * math.cos(a))) for r, x in profile])
    for i in range(sides):
        a, b = rings[i], rings[(i + 1) % sides]
        for j in range(len(profile) - 1):
            bm.faces.new((a[j], b[j], b[j + 1], a[j + 1]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = mesh_object(name, bm)
    obj.location = at(*centre)
    obj.parent = parent
    return finish(obj, mat, angle=35)


def spin_copies(obj, count, axis='x'):
    """`count` copies of obj turned evenly about the game's x axis through
    the origin (tread lugs, bolts, spokes); returns them with obj first."""
    out = [obj]
    for k in range(1, count):
        c = obj.copy()
        c.data = obj.data.copy()
        bpy.context.scene.collection.objects.link(c)
        c.matrix_world = Matrix.Rotation(2 * math.pi * k / count, 4, 'X') @ obj.matrix_world
        out.append(c)
    return out


def shade_by_facing(obj, top=1.0, side=0.62, bottom=0.38):
    """Vertex colours by which way each face looks (up bright, sides mid,
    down dark), for meshes drawn without the sun (glowing markers): their
    shape still reads."""
    me = obj.data
    attr = me.color_attributes.new('Shade', 'BYTE_COLOR', 'CORNER')
    rot = obj.matrix_world.to_3x3()
    for poly in me.polygons:
        up = (rot @ poly.normal).normalized().z
        v = top if up > 0.5 else bottom if up < -0.5 else side
        for li in poly.loop_indices:
            attr.data[li].color = (v, v, v, 1.0)
    me.color_attributes.active_color = attr


def collider(parts):
    """The physics solids, one node named "Collider" (never drawn)."""
    mat = material('Collider', (1, 0, 1))
    for p in parts:
        p.data.materials.clear()
        p.data.materials.append(mat)
    obj = join('Collider', parts)
    # Triangles fixed here: the exporter's own split of these quads and
    # caps came out in a different order from build to build.
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.triangulate(bm, faces=bm.faces, quad_method='FIXED', ngon_method='EAR_CLIP')
    bm.to_mesh(obj.data)
    bm.free()
    for p in obj.data.polygons:
        p.use_smooth = False
    obj.data.use_auto_smooth = False
    return obj


def prism(name, outline, start, end, mat, axis='z', bevel=0.0, segments=2, parent=None,
          angle=40):
    """A solid from a flat outline pushed along one of the game's axes: with
    axis 'z' the outline is in (x, y) and runs from z = start to end (gable
    ends, roofs); with 'x' it is a side profile in (z, y) from x = start to
    end (a vehicle's body seen from the side); with 'y' it is a plan in
    (x, z) from y = start to end. Outlines may be concave."""
    def point(u, v, w):
        if axis == 'z':
            return at(u, v, w)
        if axis == 'x':
            return at(w, v, u)
        return at(u, w, v)

    bm = bmesh.new()
    near = [bm.verts.new(point(u, v, start)) for u, v in outline]
    far = [bm.verts.new(point(u, v, end)) for u, v in outline]
    bm.faces.new(near)
    bm.faces.new(list(reversed(far)))
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((near[i], near[j], far[j], far[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    # Caps split here, the same way every build.
    caps = [f for f in bm.faces if len(f.verts) > 4]
    bmesh.ops.triangulate(bm, faces=caps, quad_method='FIXED', ngon_method='EAR_CLIP')
    obj = mesh_object(name, bm)
    if bevel > 0:
        mod = obj.modifiers.new('bevel', 'BEVEL')
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = 'ANGLE'
        mod.angle_limit = math.radians(30)
        _apply_modifiers(obj)
    obj.parent = parent
    return finish(obj, mat, angle=angle)


def shade(obj, value, per_face=False):
    """Vertex colours (grey, with alpha) from `value(game_point)` -> (v, a):
    tones the game's one material stretches over (a target's rings, a
    beacon's fade) without a material of their own. With `per_face`, each
    face takes the value at its middle (rings meeting edge to edge)."""
    me = obj.data
    world = obj.matrix_world

    def game(p):
        p = world @ p
        return (-p.x, p.z, -p.y)

    if per_face:
        attr = me.color_attributes.new('Shade', 'BYTE_COLOR', 'CORNER')
        for poly in me.polygons:
            grey, alpha = value(game(poly.center))
            for li in poly.loop_indices:
                attr.data[li].color = (grey, grey, grey, alpha)
    else:
        attr = me.color_attributes.new('Shade', 'BYTE_COLOR', 'POINT')
        for v, c in zip(me.vertices, attr.data):
            grey, alpha = value(game(v.co))
            c.color = (grey, grey, grey, alpha)
    me.color_attributes.active_color = attr


def lathe_y(name, profile, mat, sides=32, centre=(0, 0, 0), angle=40):
    """Spins a profile of (radius, y) points about the game's y axis, bottom
    first (silos, cones, turntables)."""
    bm = bmesh.new()
    cx, cy, cz = centre
    rings = []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        rings.append([bm.verts.new(at(cx + r * math.cos(a), cy + y, cz + r * math.sin(a)))
                      for r, y in profile])
    for i in range(sides):
        a, b = rings[i], rings[(i + 1) % sides]
        for j in range(len(profile) - 1):
            if profile[j][0] == 0 and profile[j + 1][0] == 0:
                continue
            quad = (a[j], a[j + 1], b[j + 1], b[j])
            if profile[j][0] == 0:
                bm.faces.new((a[j], a[j + 1], b[j + 1]))
            elif profile[j + 1][0] == 0:
                bm.faces.new((a[j], a[j + 1], b[j]))
            else:
                bm.faces.new(quad)
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = mesh_object(name, bm)
    return finish(obj, mat, angle=angle)



def lighten(ratio):
    """Turns the built model into its lighter form, for where it stands far
    off: every drawn mesh keeps about `ratio` of its triangles (Blender's
    edge-collapse decimation, which keeps the outline, the materials and the
    texture and colour seams). The physics shape stays as it is, so the two
    forms keep the same materials in the same order."""
    for obj in bpy.context.scene.objects:
        if obj.type != 'MESH' or obj.name == 'Collider':
            continue
        mod = obj.modifiers.new('lighter', 'DECIMATE')
        mod.decimate_type = 'COLLAPSE'
        mod.ratio = ratio
        mod.use_collapse_triangulate = True
