// The process-wide table of 32-bit handle tokens. Addresses that cross the
// automation boundary as 32-bit longs (a render context, an open picture
// library, a palette, a window) travel as tokens from this table and are
// mapped back where they are used; a pointer is never truncated to 32 bits.
//
// A token names one object of one kind. The code that created the object
// registers it and unregisters it before freeing it; code that is only
// handed a token never frees what it names.
#pragma once
#include "platform/Export.h"
#include <cstdint>

namespace qm::handles {

enum class HandleKind : uint8_t { RenderContext, Library, Palette, Window };

using Token = int32_t; // 0 is the null token

// The token of the object, registering it on first use; the same object and
// kind always give the same token while registered. A null object gives 0.
QM_EXPORT Token Register(HandleKind kind, void* object);

// The object behind the token, or null when the token is 0, unknown, or
// names an object of another kind.
QM_EXPORT void* Lookup(HandleKind kind, Token token);

// Forgets the object's token (no-op for an object that was never
// registered). Tokens are not reused, so a stale token looks up as null.
QM_EXPORT void Unregister(HandleKind kind, void* object);

// Typed forms of Lookup for the kinds whose types are known here.
template <typename T> T* LookupAs(HandleKind kind, Token token) { return static_cast<T*>(Lookup(kind, token)); }

} // namespace qm::handles
