// Pictures of what the harness's scene draws: a frame read back after the UI has been drawn on it,
// and written beside the test binaries so a failing case can be looked at.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture2D.h"
#include "support/Harness.h"

namespace sling::test {

/// Runs two frames (each draws the UI after the scene), reads the frame back and writes it as
/// `png` in the build tree; null where no frame could be read.
std::shared_ptr<Texture2D> RenderUI(Harness& h, const std::string& png);

}  // namespace sling::test
