// A DibRecord that frees what the picture library allocated behind it (the
// buffers its fOwned flags name) when it goes out of scope or is reset.
// Freeing needs no render context, so the record may outlive the context
// that filled it.
#pragma once
#include "render/Dib.h"
#include "render/Render.h"
#include <utility>

namespace qm::render {

class OwnedDib {
public:
    OwnedDib() = default;
    ~OwnedDib() { Reset(); }
    OwnedDib(const OwnedDib&) = delete;
    OwnedDib& operator=(const OwnedDib&) = delete;
    OwnedDib(OwnedDib&& other) noexcept : dib(std::exchange(other.dib, {})) {}
    OwnedDib& operator=(OwnedDib&& other) noexcept
    {
        if (this != &other) {
            Reset();
            dib = std::exchange(other.dib, {});
        }
        return *this;
    }

    // For the library to fill (RenderAlbumGetDib and its kin); the record
    // must be empty.
    DibRecord* Out() { return &dib; }
    DibRecord& Get() { return dib; }
    const DibRecord& Get() const { return dib; }

    // Frees the buffers the record owns; buffers it does not own are only
    // forgotten.
    void Reset()
    {
        FreeDib(dib);
        dib = {};
    }

    bool HasHeader() const { return dib.pInfo != nullptr; }
    bool HasPixels() const { return dib.pBits != nullptr; }
    const BitmapInfoHeader* Header() const { return InfoOf(dib); }
    int32_t Width() const { return dib.pInfo ? Header()->biWidth : 0; }
    int32_t Height() const { return dib.pInfo ? Header()->biHeight : 0; }
    int32_t BitCount() const { return dib.pInfo ? Header()->biBitCount : 0; }

private:
    DibRecord dib {};
};

} // namespace qm::render
