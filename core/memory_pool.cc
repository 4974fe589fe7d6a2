#include "core/memory_pool.h"

#include <arrow/memory_pool.h>

namespace vorthal {

namespace {

arrow::MemoryPool* pick_memory_pool() {
  arrow::MemoryPool* pool = nullptr;
  if (arrow::mimalloc_memory_pool(&pool).ok() && pool != nullptr) return pool;
  return arrow::default_memory_pool();
}

}  // namespace

arrow::MemoryPool* memory_pool() {
  static arrow::MemoryPool* const pool = pick_memory_pool();
  return pool;
}

std::string_view memory_pool_backend() {
  static const std::string name = memory_pool()->backend_name();
  return name;
}

}  // namespace vorthal
