#pragma once
// The most heap in use at once since a HeapPeak was made (and what is in use
// now), from the
// AddressSanitizer allocator's hooks (all threads together), each block
// counted at the size glibc's allocator would give it, as the model file
// scan counts them. Without the sanitizer nothing is counted and
// Measuring() is false.
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define QZ_HEAP_PEAK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_HEAP_PEAK 1
#endif
#endif

#ifdef QZ_HEAP_PEAK
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's sanitizer headers leave these out; its runtime has them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif
#endif

class HeapPeak {
 public:
  // Once a process, before the first HeapPeak.
  static void InstallHooks() {
#ifdef QZ_HEAP_PEAK
    sInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#endif
  }

  HeapPeak() : mBase(sInUse.load()) { sPeak.store(mBase); }

  bool Measuring() const { return sInstalled; }
  // Bytes beyond what was in use at the start, at the most.
  int64_t Bytes() const { return sPeak.load() - mBase; }
  // Bytes beyond what was in use at the start, now.
  int64_t Held() const { return sInUse.load() - mBase; }

 private:
#ifdef QZ_HEAP_PEAK
  static int64_t Block(size_t size) { return size < 24 ? 32 : int64_t((size + 8 + 15) & ~size_t(15)); }
  static void OnMalloc(const volatile void*, size_t size) {
    const int64_t now = sInUse.fetch_add(Block(size)) + Block(size);
    int64_t peak = sPeak.load();
    while (now > peak && !sPeak.compare_exchange_weak(peak, now)) {
    }
  }
  static void OnFree(const volatile void* p) {
    sInUse.fetch_sub(Block(__sanitizer_get_allocated_size(const_cast<const void*>(p))));
  }
#endif

  static inline std::atomic<int64_t> sInUse{0};
  static inline std::atomic<int64_t> sPeak{0};
  static inline bool sInstalled = false;
  int64_t mBase;
};
