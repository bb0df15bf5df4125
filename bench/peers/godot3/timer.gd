# The level's countdown on the panel: seconds left written as m:ss each frame.
extends Label

var left = 600.0

func _process(delta):
	left = max(0.0, left - delta)
	var s = int(ceil(left))
	text = "%d:%02d" % [s / 60, s % 60]
