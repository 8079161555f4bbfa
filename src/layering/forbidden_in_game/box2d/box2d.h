// Stands in front of Box2D on the game's include path.
#error "Box2D belongs to platform/engine/physics/: game code must not include Box2D"
