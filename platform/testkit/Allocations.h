// What the address sanitizer's allocator tells a test of the process: the bytes
// allocated and not freed, and hooks on every allocation. Without the sanitizer
// there is nothing to tell, and SV_HAVE_ALLOCATION_FIGURES stays undefined.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SV_HAVE_ALLOCATION_FIGURES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_HAVE_ALLOCATION_FIGURES 1
#endif
#endif

#ifdef SV_HAVE_ALLOCATION_FIGURES
// The sanitizer runtime's own interface (its header is not installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_allocation)(const volatile void*, std::size_t),
                                                         void (*on_release)(const volatile void*));
#endif
