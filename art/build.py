"""Builds every model and exports it as .glb. Run by scripts/art:
    blender -b --factory-startup --python art/build.py -- OUTDIR [NAME...]
Each art/models/<name>.py has build(); its export goes to the path listed in
TARGETS (relative to OUTDIR)."""
import importlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, 'models')]

import bpy  # noqa: E402

import kit  # noqa: E402

# model script -> (exported file, relative to the output folder)
TARGETS = {
    'fixture': 'tests/engine/render/data/fixture.glb',
    'tractor': 'assets/models/tractor.glb',
    'person': 'assets/models/person.glb',
    'tow_car': 'assets/models/tow_car.glb',
}
# Several models from one script: model name -> script.
SHARED = {}
for _name in ('wheel', 'wheel_set1', 'wheel_set2', 'wheel_set3', 'wheel_set4'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'wheels'
SHARED['person'] = 'people'
SHARED['tow_car'] = 'towcar'
for _name in ('checkpoint_ring', 'arrow', 'flag', 'steering_wheel', 'lift'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'markers'
for _name in ('tree', 'pine', 'bush', 'rock', 'fence'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'nature'
for _name in ('cargo_box', 'cargo_barrel', 'cargo_sack', 'hay_bale'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'cargo'
for _name in ('garage', 'house', 'barn', 'silo'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'buildings'
for _name in ('pickup', 'trailer'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'vehicles'
for _name in ('wheelbarrow', 'pallet', 'horse', 'hen'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'farm_props'
for _name in ('ramp', 'traffic_cone', 'podium', 'finish_marker', 'parking_bay', 'bay_target',
              'beacon'):
    TARGETS[_name] = 'assets/models/%s.glb' % _name
    SHARED[_name] = 'props'
# Models drawn far off as a lighter form too (assets/models/<name>_far.glb):
# model name -> the share of its triangles the lighter form keeps. Not the
# silo: Blender's decimation of its drum breaks ties differently from run to
# run, so its export would not be the same twice.
LIGHTER = {}
for _name in ('wheel', 'wheel_set1', 'wheel_set2', 'wheel_set3', 'wheel_set4', 'tractor',
              'checkpoint_ring', 'pickup', 'tow_car', 'trailer', 'barn', 'house', 'garage',
              'person'):
    LIGHTER[_name] = 0.25




def materials_in_use():
    """The materials the drawn meshes' faces use, modifiers applied."""
    depsgraph = bpy.context.evaluated_depsgraph_get()
    names = set()
    for o in bpy.context.scene.objects:
        if o.type != 'MESH' or o.name == 'Collider':
            continue
        e = o.evaluated_get(depsgraph)
        me = e.to_mesh()
        names |= {e.material_slots[p.material_index].material.name for p in me.polygons}
        e.to_mesh_clear()
    return names


def main():
    args = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
    out = args[0] if args else '.'
    names = args[1:] or list(TARGETS)
    for name in names:
        if name not in TARGETS:
            sys.exit('art: no model script called ' + name)
        kit.reset()
        module = importlib.import_module(SHARED.get(name, name))
        if hasattr(module, 'builder'):
            module.builder(name)()
        else:
            module.build()
        path = os.path.join(out, TARGETS[name])
        kit.export(path)
        print('art: wrote', path)
        if name in LIGHTER:
            # The game pairs the two forms' parts by material, so none may go.
            materials = materials_in_use()
            kit.lighten(LIGHTER[name])
            lost = materials - materials_in_use()
            if lost:
                sys.exit('art: the lighter %s loses its %s' % (name, ', '.join(sorted(lost))))
            path = path[:-len('.glb')] + '_far.glb'
            kit.export(path, images=False)
            print('art: wrote', path)


main()
