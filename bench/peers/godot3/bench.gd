# Times whole frames of one scene: the gap between two idle callbacks of this node covers the
# physics step, every node's callbacks and the engine's own work in between. Run with
# --fixed-fps 60 so each frame is one 1/60 s step and the loop never sleeps.
# Arguments: --scene=gameplay|idle --frames=N (default 10000). Prints one line:
# "peer <scene>: frames=N median_us=... p99_us=... max_us=... nodes=..." and, for the
# gameplay scene, how far the agent walked and where the player stands.
extends Node

const WARM_FRAMES = 60

var frames = 10000
var scene_name = "gameplay"
var times = PoolIntArray()
var seen = 0
var last = 0

func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--scene="):
			scene_name = arg.substr(8, arg.length() - 8)
		elif arg.begins_with("--frames="):
			frames = int(arg.substr(9, arg.length() - 9))
	var packed = load("res://%s.tscn" % scene_name)
	if packed == null:
		printerr("peer: there is no scene res://%s.tscn (run make_scenes.py first)" % scene_name)
		get_tree().quit(1)
		return
	add_child(packed.instance())
	times.resize(frames)

func _process(_delta):
	var now = OS.get_ticks_usec()
	if seen > WARM_FRAMES:
		times[seen - WARM_FRAMES - 1] = now - last
	last = now
	seen += 1
	if seen > WARM_FRAMES + frames:
		report()
		set_process(false)
		get_tree().quit(0)

func report():
	var sorted = Array(times)
	sorted.sort()
	var n = sorted.size()
	var scene = get_child(0)
	var line = "peer %s: frames=%d median_us=%d p99_us=%d max_us=%d nodes=%d" % [
		scene_name, n, sorted[n / 2], sorted[n * 99 / 100], sorted[n - 1], count_nodes(scene)]
	if scene.has_node("Agent"):
		line += " agent_walked_m=%.1f" % scene.get_node("Agent").walked
	if scene.has_node("Player"):
		line += " player_y=%.2f" % scene.get_node("Player").translation.y
	print(line)
	# What was measured: the physics server in use and whether the engine is a debug build.
	print("peer engine: %s, physics %s, debug build %s" % [
		Engine.get_version_info().string, PhysicsServer.get_class(), OS.is_debug_build()])

func count_nodes(node):
	var n = 1
	for child in node.get_children():
		n += count_nodes(child)
	return n
