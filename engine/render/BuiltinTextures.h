// Textures made in code for the `texture:builtin/<name>` references: no image file needed for the
// plain surfaces every scene uses. GL-free.
//   white     1×1 white
//   checker   two greys in 8×8 squares (tint it with the material colour)
//   grid      light tiles with thin darker seams, for course surfaces and ground
//   stripes   diagonal hazard stripes (white and a darker grey)
//   noise     soft value noise around mid-grey, for asphalt and dirt
//   particle  a soft round dot
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace sling {

/// The builtin texture `name`, or null when there is none by that name.
std::shared_ptr<Texture2D> MakeBuiltinTexture(const std::string& name);

}  // namespace sling
