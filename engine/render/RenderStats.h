// What the renderer did in its last frame: draw calls and uploads, for the benchmark, tests and the
// screenshot command's report.
#pragma once

#include <cstddef>
#include <ctime>

namespace sling {

struct UploadStats {
    size_t meshUploads = 0;     ///< meshes sent whole
    size_t partialUploads = 0;  ///< meshes that re-sent only a changed range of vertices
    size_t verticesSent = 0;
    size_t textureUploads = 0;
};

struct FrameStats {
    int drawCalls = 0;  ///< every draw, shadow and 2D included
    int shadowDrawCalls = 0;
    int visibleMeshes = 0;  ///< mesh renderers that passed the view test
    int shadowCasters = 0;
    int instances = 0;  ///< mesh instances drawn in the opaque pass
    int transparentItems = 0;
    int canvasBatches = 0;
    UploadStats uploads;
    /// Main-thread CPU milliseconds of the whole draw, and the part spent inside the GL draw
    /// calls themselves (where a software GL does its vertex work; near zero on a GPU).
    double renderCpuMs = 0;
    double drawCallCpuMs = 0;
};

/// CPU seconds this thread has used (not wall time: waiting for the GPU costs nothing here).
inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace sling
