// A DibRecord that frees what the picture library allocated behind it when
// it goes out of scope or is reset.
#pragma once
#include "render/Dib.h"
#include "render/Render.h"
#include <utility>

namespace qm::puzzle {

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
    DibRecord* operator->() { return &dib; }
    DibRecord& Get() { return dib; }
    const DibRecord& Get() const { return dib; }

    // Frees the buffers the record owns (fOwned); buffers it does not own
    // are only forgotten.
    void Reset()
    {
        render::FreeDib(dib);
        dib = {};
    }

    bool HasHeader() const { return dib.pInfo != nullptr; }
    bool HasPixels() const { return dib.pBits != nullptr; }
    const BitmapInfoHeader* Header() const { return render::InfoOf(dib); }
    int32_t Width() const { return dib.pInfo ? Header()->biWidth : 0; }
    int32_t Height() const { return dib.pInfo ? Header()->biHeight : 0; }
    int32_t BitCount() const { return dib.pInfo ? Header()->biBitCount : 0; }

private:
    DibRecord dib {};
};

} // namespace qm::puzzle
