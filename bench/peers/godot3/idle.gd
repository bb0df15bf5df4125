# A paused object: it has a frame callback but it is switched off, as our disabled component.
extends Node

func _ready():
	set_process(false)

func _process(_delta):
	pass
