// The library's state behind a RenderContext. Internal to render/.
#pragma once
#include "render/Render.h"
#include <cstring>

struct RenderState {
    char tag[4] = { 'R', 'E', 'N', 'D' };
    qm::Palette* palette = nullptr;         // owned; deleted by RenderTerm
    LibraryHandle* openLibraries = nullptr; // newest first (see the library code for the list)
    ReadErrorCallback callback = nullptr;
    void* callbackValue = nullptr;
};

namespace qm::render {

// The state of an initialised context, or null.
inline RenderState* StateOf(const RenderContext* context)
{
    if (!context || !context->pState)
        return nullptr;
    auto* state = static_cast<RenderState*>(context->pState);
    return std::memcmp(state->tag, "REND", 4) == 0 ? state : nullptr;
}

} // namespace qm::render
