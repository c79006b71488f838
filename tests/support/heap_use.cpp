/*
 * Replaces every global operator new and delete form with versions that count memory, so tests can
 * read how many bytes are held now and the highest total reached. Each allocation goes through
 * allocate, which adds the block's malloc_usable_size to the held total and raises the peak if
 * needed. release subtracts the same measure before freeing. reset_peak starts a new peak
 * measurement from the current total, and held and peak read the two counters.
 */
#include "support/heap_use.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};

void* counted(void* p) {
    if (p == nullptr) return nullptr;
    // The usable size can exceed the n asked for, so the totals count blocks as the allocator
    // keeps them. Measuring the same pointer again at release gives the same number, so the held
    // total returns to where it was.
    const size_t now = g_held += malloc_usable_size(p);
    size_t peak = g_peak.load();
    // The loop raises the peak only while this total is higher. A failed compare-exchange reloads
    // peak into the local and tries again.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void* allocate(size_t n, size_t align = 0) {
    // A zero-byte request still gets a block of its own, so new never returns the same pointer
    // twice for empty objects.
    if (n == 0) n = 1;
    if (align == 0) return counted(std::malloc(n));
    // aligned_alloc needs a size that is a whole multiple of the alignment, so n is rounded up: 10
    // bytes at 16 becomes 16, and 20 becomes 32.
    return counted(std::aligned_alloc(align, (n + align - 1) / align * align));
}

void* allocate_or_throw(size_t n, size_t align = 0) {
    void* p = allocate(n, align);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release(void* p) {
    if (p == nullptr) return;
    g_held -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

namespace heap_use {
size_t held() { return g_held.load(); }
size_t peak() { return g_peak.load(); }
void reset_peak() { g_peak = g_held.load(); }
}  // namespace heap_use

void* operator new(size_t n) { return allocate_or_throw(n); }
void* operator new[](size_t n) { return allocate_or_throw(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<size_t>(a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<size_t>(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The sized and aligned delete forms ignore their extra arguments. release finds the size from the
// pointer, and free also takes blocks from aligned_alloc.
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
