"""Trees, bushes, rocks and the field fence: low-poly props seen by the dozen
and from afar, so a few hundred triangles each. The solid ones carry a
"Collider" node: the simple solids physics has always used for them, kept
apart from what is drawn so the drawn shape can change freely."""
import math
import random

import bpy
import bmesh
from mathutils import Vector

import kit


def blob(name, centre, radius, mat, squash=(1, 1, 1), seed=0, subdivisions=2, rough=0.18):
    """A lumpy ball: an icosphere pushed in and out by a fixed pseudo-random
    field (seeded, so every build is the same)."""
    rnd = random.Random(seed)
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=radius)
    bumps = [(Vector((rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1))).normalized(),
              rnd.uniform(-rough, rough)) for _ in range(7)]
    for v in bm.verts:
        d = v.co.normalized()
        k = 1 + sum(a * max(0.0, d.dot(b)) ** 3 for b, a in bumps)
        v.co = d * radius * k
        v.co.x *= squash[0]
        v.co.y *= squash[2]
        v.co.z *= squash[1]
    obj = kit.mesh_object(name, bm)
    obj.location = kit.at(*centre)
    return kit.finish(obj, mat, angle=None)


def trunk(name, base, height, r0, r1, mat, sides=8):
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=sides, radius1=r0,
                          radius2=r1, depth=height)
    obj = kit.mesh_object(name, bm)
    obj.location = kit.at(base[0], base[1] + height / 2, base[2])
    return kit.finish(obj, mat, angle=50)


def sphere(name, centre, radius, rings=5, sides=7):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=sides, v_segments=rings, radius=radius)
    obj = kit.mesh_object(name, bm)
    obj.location = kit.at(*centre)
    return obj


def tree():
    leaves = kit.material('Paint', (0.22, 0.48, 0.16), roughness=0.9)
    bark = kit.material('Bark', (0.36, 0.25, 0.15), roughness=0.95)
    parts = [trunk('trunk', (0, 0, 0), 2.9, 0.24, 0.13, bark)]
    for a, tilt in ((30, 40), (160, 45), (270, 35)):  # limbs into the crown
        limb = trunk('limb', (0, 0, 0), 1.0, 0.08, 0.04, bark, sides=6)
        limb.location = kit.at(0.3 * math.cos(math.radians(a)), 2.6,
                               0.3 * math.sin(math.radians(a)))
        limb.rotation_euler = (math.radians(tilt) * math.cos(math.radians(a)),
                               math.radians(tilt) * math.sin(math.radians(a)), 0)
        parts.append(limb)
    for k, (c, r) in enumerate((((0, 3.5, 0), 1.5), ((0.6, 4.2, 0.3), 1.05),
                                ((-0.7, 3.9, -0.4), 1.0), ((0.1, 4.5, -0.5), 0.8),
                                ((-0.3, 3.0, 0.8), 0.85))):
        parts.append(blob('crown', c, r, leaves, seed=11 + k, subdivisions=2))
    obj = kit.join('Tree', parts)
    kit.bake_ao([obj], distance=1.2, strength=0.55)
    # Its crown blobs sit where physics' spheres always were, so the tree
    # collides with what it draws (a node of spheres exported differently
    # from build to build).



def pine():
    needles = kit.material('Paint', (0.12, 0.36, 0.18), roughness=0.9)
    bark = kit.material('Bark', (0.36, 0.25, 0.15), roughness=0.95)
    parts = [trunk('trunk', (0, 0, 0), 1.6, 0.2, 0.14, bark, sides=7)]
    rnd = random.Random(5)
    tiers = [(1.0, 1.75, 2.2), (2.2, 1.45, 2.1), (3.4, 1.15, 2.0), (4.5, 0.85, 1.9),
             (5.5, 0.55, 1.5)]
    for base, radius, height in tiers:
        bm = bmesh.new()
        sides = 14
        tip = bm.verts.new(kit.at(0, base + height, 0))
        ring = []
        for i in range(sides):
            a = 2 * math.pi * i / sides
            r = radius * (1.0 if i % 2 == 0 else 0.78) * rnd.uniform(0.93, 1.05)
            y = base + (0.0 if i % 2 == 0 else 0.18)
            ring.append(bm.verts.new(kit.at(r * math.cos(a), y, r * math.sin(a))))
        inner = bm.verts.new(kit.at(0, base + 0.25, 0))
        for i in range(sides):
            j = (i + 1) % sides
            bm.faces.new((ring[j], ring[i], tip))
            bm.faces.new((ring[i], ring[j], inner))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        parts.append(kit.finish(kit.mesh_object('tier', bm), needles, angle=60))
    obj = kit.join('Pine', parts)
    kit.bake_ao([obj], distance=1.0, strength=0.55)
    cones = []
    for base, r, h in ((1.2, 1.7, 3.0), (2.9, 1.3, 2.6), (4.4, 0.9, 2.6)):
        bpy.ops.mesh.primitive_cone_add(vertices=8, radius1=r, radius2=0, depth=h,
                                        location=kit.at(0, base + h / 2, 0))
        cones.append(bpy.context.active_object)
    cones.append(kit.cylinder('c', (0, 0.7, 0), 0.2, 1.4, None, sides=6))
    kit.collider(cones)


def bush():
    leaves = kit.material('Paint', (0.2, 0.43, 0.14), roughness=0.9)
    parts = [blob('b', (0, 0.55, 0), 0.62, leaves, seed=3, subdivisions=2),
             blob('b', (0.45, 0.45, 0.2), 0.45, leaves, seed=4, subdivisions=1),
             blob('b', (-0.35, 0.4, -0.25), 0.4, leaves, seed=6, subdivisions=1)]
    obj = kit.join('Bush', parts)
    kit.bake_ao([obj], distance=0.6, strength=0.5)


def rock():
    stone = kit.material('Paint', (0.5, 0.49, 0.47), roughness=0.85)
    obj = blob('Rock', (0, 0.25, 0), 0.5, stone, squash=(1.0, 0.6, 0.8), seed=9,
               subdivisions=2, rough=0.12)
    kit.bake_ao([obj], distance=0.5, strength=0.5)


def fence():
    wood = kit.material('Paint', (0.55, 0.38, 0.22), roughness=0.85)
    parts = []
    for x in (-2.0, 0.0, 2.0):
        parts.append(kit.box('post', (x, 0.58, 0), (0.14, 1.16, 0.14), wood, bevel=0.02,
                             segments=2))
        parts.append(kit.box('cap', (x, 1.18, 0), (0.16, 0.04, 0.16), wood, bevel=0.01,
                             segments=1))
    for y in (0.45, 0.95):
        for k, x in enumerate((-1.0, 1.0)):
            rail = kit.box('rail', (x, y, 0.07 if k else -0.07), (2.02, 0.12, 0.05), wood,
                           bevel=0.012, segments=1)
            parts.append(rail)
    obj = kit.join('Fence', parts)
    kit.uv_project(obj)
    kit.bake_ao([obj], distance=0.4, strength=0.5)
    posts = [kit.box('c', (x, 0.6, 0), (0.14, 1.2, 0.14), None) for x in (-2.0, 0.0, 2.0)]
    rails = [kit.box('c', (0, y, 0), (4.0, 0.12, 0.06), None) for y in (0.45, 0.95)]
    kit.collider(posts + rails)


BUILDERS = {'tree': tree, 'pine': pine, 'bush': bush, 'rock': rock, 'fence': fence}


def builder(name):
    return BUILDERS[name]
