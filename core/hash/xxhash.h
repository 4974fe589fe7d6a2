// core/hash/xxhash.h: the one way the core includes xxHash, with its state types
// complete (streaming hashers are held by value). Every file of the core
// includes xxHash through this header, so that files merged into one unity
// unit agree on the definition.
#pragma once

#ifndef XXH_STATIC_LINKING_ONLY
#define XXH_STATIC_LINKING_ONLY
#endif
#include <xxhash.h>
