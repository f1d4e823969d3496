/*
 * Steps the harness, then captures and saves the picture; the frame is returned whether or not the
 * write succeeds.
 */
#include "support/RenderCapture.h"

#include "engine/render/RenderModule.h"

namespace sling::test {

std::shared_ptr<Texture2D> RenderUI(Harness& h, const std::string& png) {
    h.Frames(2);
    auto frame = CaptureFrame();
    if (frame) {
        std::string error;
        frame->WritePng(std::string(SLING_TEST_BINARY_DIR) + "/" + png, error);
    }
    return frame;
}

}  // namespace sling::test
