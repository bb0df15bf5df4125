# The capsule player: a kinematic body standing on the floor under gravity, slid every physics
# step, with the interaction ray cast from the eyes every frame as our player's is.
extends KinematicBody

const REACH = 2.5

var velocity = Vector3()
var looking_at = null

func _physics_process(delta):
	velocity.y -= 9.81 * delta
	velocity = move_and_slide(velocity, Vector3.UP)

func _process(_delta):
	var eyes = $Camera.global_transform
	var space = get_world().direct_space_state
	var hit = space.intersect_ray(eyes.origin, eyes.origin - eyes.basis.z * REACH, [self])
	looking_at = hit.get("collider")
