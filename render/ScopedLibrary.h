// A render context of its own and the library it opened, both ended when it
// goes out of scope: for reading a picture library outside any control (the
// context has no read-error callback, so a damaged file is an answer, not an
// abandoned call).
#pragma once
#include "render/Render.h"

namespace qm::render {

class ScopedLibrary {
public:
    ScopedLibrary() { m_started = RenderInit(&m_context, nullptr) == RENDER_OK; }
    ~ScopedLibrary()
    {
        if (m_library)
            RenderLibraryClose(&m_context, &m_library);
        if (m_started)
            RenderTerm(&m_context);
    }
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;

    // RENDER_E_NO_MEMORY when the context could not be started.
    RenderResult Open(const char* file)
    {
        return m_started ? RenderLibraryOpen(&m_context, file, &m_library) : RENDER_E_NO_MEMORY;
    }
    RenderContext* Context() { return &m_context; }
    LibraryHandle* Library() const { return m_library; }

private:
    RenderContext m_context {};
    LibraryHandle* m_library = nullptr;
    bool m_started = false;
};

} // namespace qm::render
