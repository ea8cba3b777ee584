// Pictures the engine demo draws itself, so that it needs no content files: a coin, a rounded
// button face, a card and a soft particle dot. Each returns a fresh autoreleased texture (null only
// when the engine refuses the size).
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Texture.hpp"

namespace velmora::app::demo {

// A disc of the given radius with a darker rim and a light highlight.
stage::Texture* coinPicture(int radius, stage::Color3B face);
// A rounded rectangle with a border; pressed = darker face.
stage::Texture* buttonPicture(int width, int height, stage::Color3B face, bool pressed);
// A playing-card face: white rounded rectangle with a coloured diamond in the middle.
stage::Texture* cardPicture(int width, int height, stage::Color3B mark);
// A white dot whose alpha falls off from the centre (for particles).
stage::Texture* dotPicture(int radius);

}  // namespace velmora::app::demo
