#pragma once
// The client library's own header and the bridges between its types and this layer's.
// Included by the .cpp files of this layer only: the headers above it never see it.
#include <ibase.h>

#include <cstring>
#include <type_traits>

#include "fb/Types.h"

namespace fb {

static_assert(std::is_same_v<ApiHandle, FB_API_HANDLE>, "fb::ApiHandle is the library's handle");
static_assert(sizeof(BlobId) == sizeof(ISC_QUAD), "a blob id is the library's quad");

inline ISC_QUAD toQuad(const BlobId& id) noexcept {
    ISC_QUAD q;
    std::memcpy(&q, &id, sizeof q);
    return q;
}

inline BlobId fromQuad(const ISC_QUAD& q) noexcept {
    BlobId id;
    std::memcpy(&id, &q, sizeof id);
    return id;
}

// A statement's message area: this layer's opaque Sqlda is the library's XSQLDA.
struct Sqlda;
inline XSQLDA* sqlda(Sqlda* p) noexcept { return reinterpret_cast<XSQLDA*>(p); }
inline const XSQLDA* sqlda(const Sqlda* p) noexcept { return reinterpret_cast<const XSQLDA*>(p); }

}  // namespace fb
