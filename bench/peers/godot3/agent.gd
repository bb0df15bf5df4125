# The one walking agent: it patrols between points on the navigation mesh, planning a path at
# each point it reaches and walking the path's corners at a steady pace.
extends Spatial

const SPEED = 1.6

export(Array, Vector3) var patrol = []
var path = PoolVector3Array()
var corner = 0
var next_point = 0
var walked = 0.0  # metres, reported so a run shows the agent really moved
onready var navigation = get_node("../Navigation")

func _ready():
	plan()

func plan():
	if patrol.empty():
		return
	path = navigation.get_simple_path(translation, patrol[next_point])
	next_point = (next_point + 1) % patrol.size()
	corner = 0

func _process(delta):
	if corner >= path.size():
		plan()
		return
	var to = path[corner] - translation
	var step = SPEED * delta
	if to.length() <= step:
		walked += to.length()
		translation = path[corner]
		corner += 1
	else:
		walked += step
		translation += to.normalized() * step
		if Vector2(to.x, to.z).length() > 0.001:
			look_at(translation + Vector3(to.x, 0, to.z), Vector3.UP)
