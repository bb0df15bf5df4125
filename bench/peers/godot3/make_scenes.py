#!/usr/bin/env python3
"""Writes the peer's two scenes into a copy of this project.

gameplay.tscn: a floor and static boxes on a grid (each a body and its shape node, as Godot
builds them; the two count as one object, as our object with its collider does), a navigation mesh over the free cells with one agent patrolling it, the capsule player
with its interaction ray, a panel of labels with the countdown, and plain props to bring the
object count to that of our gameplay scene; optionally loose rigid bodies resting on the floor
and trigger areas, as many as our scene has.
idle.tscn: a crowd of nodes whose frame callback is switched off.

Usage: make_scenes.py DIR [--objects N] [--boxes N] [--bodies N] [--triggers N] [--idle N] [--name NAME]
(--name: the gameplay scene's file name, default "gameplay", so one copy can hold several sizes)
"""
import argparse
import random
import sys

GRID = 40          # cells per side, 1 m each; the floor spans the grid
UI_LABELS = 24     # labels on the panel besides the countdown


def box_cells(count, rng):
    """Distinct cells for the boxes, away from the player's and the agent's start."""
    keep_clear = {(2, 2), (GRID - 3, GRID - 3)}
    cells = [(x, z) for x in range(1, GRID - 1) for z in range(1, GRID - 1) if (x, z) not in keep_clear]
    rng.shuffle(cells)
    return set(cells[:count])


def nav_mesh(blocked):
    """One quad per free cell over shared grid corners, so neighbouring quads connect."""
    index = {}
    vertices = []
    polygons = []

    def corner(x, z):
        if (x, z) not in index:
            index[(x, z)] = len(vertices)
            vertices.append(f"{x - GRID / 2:g}, 0, {z - GRID / 2:g}")
        return index[(x, z)]

    for x in range(GRID):
        for z in range(GRID):
            if (x, z) in blocked:
                continue
            # Clockwise seen from above, as the baker writes them.
            quad = [corner(x, z), corner(x + 1, z), corner(x + 1, z + 1), corner(x, z + 1)]
            polygons.append("PoolIntArray( " + ", ".join(str(i) for i in quad) + " )")
    return vertices, polygons


def cell_centre(x, z, y=0.5):
    return f"{x + 0.5 - GRID / 2:g}, {y:g}, {z + 0.5 - GRID / 2:g}"


def gameplay(objects, boxes, bodies=0, triggers=0, seed=20):
    rng = random.Random(seed)
    blocked = box_cells(boxes - 1, rng)  # the floor is one of the boxes
    free = [(x, z) for x in range(1, GRID - 1) for z in range(1, GRID - 1) if (x, z) not in blocked]
    rng.shuffle(free)
    vertices, polygons = nav_mesh(blocked)
    out = []
    node = out.append
    node('[gd_scene load_steps=11 format=2]\n')
    node('[ext_resource path="res://player.gd" type="Script" id=1]')
    node('[ext_resource path="res://agent.gd" type="Script" id=2]')
    node('[ext_resource path="res://timer.gd" type="Script" id=3]\n')
    node('[sub_resource type="BoxShape" id=1]\nextents = Vector3( 0.5, 0.5, 0.5 )\n')
    node(f'[sub_resource type="BoxShape" id=2]\nextents = Vector3( {GRID / 2:g}, 0.1, {GRID / 2:g} )\n')
    node('[sub_resource type="CapsuleShape" id=3]\nradius = 0.3\nheight = 1.2\n')
    node('[sub_resource type="BoxShape" id=5]\nextents = Vector3( 0.15, 0.15, 0.15 )\n')
    # Triggers float clear of the floor and of the boxes beside them, as ours stand in rooms.
    node('[sub_resource type="BoxShape" id=6]\nextents = Vector3( 0.4, 0.4, 0.4 )\n')
    node('[sub_resource type="NavigationMesh" id=4]')
    node('vertices = PoolVector3Array( ' + ", ".join(vertices) + ' )')
    node('polygons = [ ' + ", ".join(polygons) + ' ]\n')
    count = 0

    def add(text, counts=True):
        nonlocal count
        count += counts
        node(text)

    add('[node name="Gameplay" type="Spatial"]\n')
    add('[node name="Navigation" type="Navigation" parent="."]\n')
    add('[node name="Mesh" type="NavigationMeshInstance" parent="Navigation"]\nnavmesh = SubResource( 4 )\n')
    add('[node name="Floor" type="StaticBody" parent="."]\ntransform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -0.1, 0 )\n')
    add('[node name="Shape" type="CollisionShape" parent="Floor"]\nshape = SubResource( 2 )\n', counts=False)
    for i, (x, z) in enumerate(sorted(blocked)):
        add(f'[node name="Box{i}" type="StaticBody" parent="."]\n'
            f'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {cell_centre(x, z)} )\n')
        add(f'[node name="Shape" type="CollisionShape" parent="Box{i}"]\nshape = SubResource( 1 )\n', counts=False)
    for i in range(bodies):
        x, z = free[i % len(free)]
        add(f'[node name="Body{i}" type="RigidBody" parent="."]\n'
            f'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {cell_centre(x, z, 0.15)} )\n')
        add(f'[node name="Shape" type="CollisionShape" parent="Body{i}"]\nshape = SubResource( 5 )\n', counts=False)
    for i in range(triggers):
        x, z = free[(bodies + i) % len(free)]
        add(f'[node name="Trigger{i}" type="Area" parent="."]\n'
            f'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {cell_centre(x, z, 0.6)} )\n')
        add(f'[node name="Shape" type="CollisionShape" parent="Trigger{i}"]\nshape = SubResource( 6 )\n', counts=False)
    add(f'[node name="Player" type="KinematicBody" parent="."]\n'
        f'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {cell_centre(2, 2, 0.9)} )\nscript = ExtResource( 1 )\n')
    add('[node name="Shape" type="CollisionShape" parent="Player"]\n'
        'transform = Transform( 1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0 )\nshape = SubResource( 3 )\n', counts=False)
    add('[node name="Camera" type="Camera" parent="Player"]\n'
        'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.7, 0 )\n')
    corners = [(GRID - 3, GRID - 3), (2, GRID - 3), (GRID - 3, 2), (GRID // 2, GRID // 2 + 1)]
    patrol = ", ".join(f"Vector3( {cell_centre(x, z, 0)} )" for x, z in corners if (x, z) not in blocked)
    add(f'[node name="Agent" type="Spatial" parent="."]\n'
        f'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {cell_centre(GRID - 3, GRID - 3, 0)} )\n'
        f'script = ExtResource( 2 )\npatrol = [ {patrol} ]\n')
    add('[node name="Hud" type="CanvasLayer" parent="."]\n')
    add('[node name="Panel" type="Panel" parent="Hud"]\nmargin_right = 320.0\nmargin_bottom = 640.0\n')
    add('[node name="Box" type="VBoxContainer" parent="Hud/Panel"]\nanchor_right = 1.0\nanchor_bottom = 1.0\n')
    add('[node name="Countdown" type="Label" parent="Hud/Panel/Box"]\ntext = "10:00"\nscript = ExtResource( 3 )\n')
    for i in range(UI_LABELS):
        add(f'[node name="Label{i}" type="Label" parent="Hud/Panel/Box"]\ntext = "item {i}"\n')
    filler = objects - count
    if filler < 0:
        sys.exit(f"make_scenes.py: {boxes} boxes and the fixed parts make {count} objects, more than --objects {objects}")
    for i in range(filler):
        x, z = rng.randrange(GRID), rng.randrange(GRID)
        add(f'[node name="Prop{i}" type="Spatial" parent="."]\n'
            f'transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {cell_centre(x, z, 1.0)} )\n')
    return "\n".join(out), count, sum(1 for part in out if part.startswith("[node "))


def idle(count):
    out = ['[gd_scene load_steps=2 format=2]\n', '[ext_resource path="res://idle.gd" type="Script" id=1]\n',
           '[node name="Idle" type="Node"]\n']
    for i in range(count):
        out.append(f'[node name="N{i}" type="Node" parent="."]\nscript = ExtResource( 1 )\n')
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("--objects", type=int, default=440, help="objects of the gameplay scene (a body and its shape: one)")
    parser.add_argument("--boxes", type=int, default=300, help="static boxes, the floor included")
    parser.add_argument("--bodies", type=int, default=0, help="loose rigid bodies resting on the floor")
    parser.add_argument("--triggers", type=int, default=0, help="trigger areas")
    parser.add_argument("--idle", type=int, default=10000, help="switched-off nodes of the idle scene")
    parser.add_argument("--name", default="gameplay", help="file name of the gameplay scene, without .tscn")
    args = parser.parse_args()
    if args.boxes < 1 or args.boxes > (GRID - 2) ** 2 - 2:
        sys.exit(f"make_scenes.py: --boxes must be from 1 to {(GRID - 2) ** 2 - 2}, found {args.boxes}")
    if args.bodies < 0 or args.triggers < 0:
        sys.exit("make_scenes.py: --bodies and --triggers cannot be negative")
    text, count, nodes = gameplay(args.objects, args.boxes, args.bodies, args.triggers)
    if not args.name.isidentifier():
        sys.exit(f"make_scenes.py: --name must be letters, digits and underscores, found '{args.name}'")
    with open(f"{args.dir}/{args.name}.tscn", "w") as f:
        f.write(text)
    with open(f"{args.dir}/idle.tscn", "w") as f:
        f.write(idle(args.idle))
    print(f"make_scenes.py: {args.name}.tscn with {count} objects in {nodes} nodes ({args.boxes} boxes, "
          f"{args.bodies} bodies, {args.triggers} triggers), "
          f"idle.tscn with {args.idle} nodes")


if __name__ == "__main__":
    main()
