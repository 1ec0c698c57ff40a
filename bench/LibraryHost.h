// The album control's side of a puzzle benchmark: a picture-library context
// with a library open, both registered as the handle tokens the puzzle
// control's properties take.
#pragma once
#include "module/HandleTable.h"
#include "render/Render.h"

#include <string>

namespace qm::bench {

struct LibraryHost {
    explicit LibraryHost(const std::string& path)
    {
        RenderInit(&context, &palette);
        RenderLibraryOpen(&context, path.c_str(), &library);
        contextToken = handles::Register(handles::HandleKind::RenderContext, &context);
        libraryToken = handles::Register(handles::HandleKind::Library, library);
    }
    ~LibraryHost()
    {
        handles::Unregister(handles::HandleKind::RenderContext, &context);
        handles::Unregister(handles::HandleKind::Library, library);
        RenderLibraryClose(&context, &library);
        RenderTerm(&context);
    }
    LibraryHost(const LibraryHost&) = delete;
    LibraryHost& operator=(const LibraryHost&) = delete;

    template <typename Control> void GiveTo(Control& control) const
    {
        control.setLSuperHandle(contextToken);
        control.setLMcoHandle(libraryToken);
    }

    RenderContext context {};
    Palette* palette = nullptr;
    LibraryHandle* library = nullptr;
    int contextToken = 0, libraryToken = 0;
};

} // namespace qm::bench
