// core/memory_pool.h: the Arrow memory pool every Arrow buffer of the core is
// allocated from.
//
// The pool is Arrow's own mimalloc pool when the Arrow build provides one, and
// Arrow's default pool otherwise. Inside the Python process the core never
// replaces the global allocator: memory from Arrow's pool goes back to that
// same pool, whoever ends up releasing the buffer.
#pragma once

#include <string_view>

namespace arrow {
class MemoryPool;
}

namespace vorthal {

// memory_pool
//
// Answers the process-wide pool; the first call picks it, later calls answer
// the same pool. Never null.
arrow::MemoryPool* memory_pool();

// memory_pool_backend
//
// The name of the allocator behind memory_pool(): "mimalloc", or the backend
// name of Arrow's default pool.
std::string_view memory_pool_backend();

}  // namespace vorthal
