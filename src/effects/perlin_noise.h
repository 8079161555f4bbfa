// Smooth two-dimensional noise in about 0..1, for effects that wobble: GLM's classic gradient
// noise (glm::perlin, which lies in about -1..1) moved into 0..1. Same values on every run.
#pragma once

#include <glm/gtc/noise.hpp>

inline float PerlinNoise(float x, float y) { return 0.5f + 0.5f * glm::perlin(glm::vec2(x, y)); }
