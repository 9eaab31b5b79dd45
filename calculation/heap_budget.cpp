#include "heap_budget.h"

#include <link.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed: the count is a sum the budget compares against, not a lock.
std::atomic<std::int64_t> gLive{0};
// The most the counted heap has held since memory was last given back.
std::atomic<std::int64_t> gPeak{0};
// The limit less the reserve held: what a refusal compares the live bytes with.
std::atomic<std::int64_t> gRoom{kNoHeapLimit};
std::int64_t gLimit = kNoHeapLimit;
std::int64_t gReserve = 0;

thread_local bool tEnforced = false;

std::atomic<bool> gHookArmed{false};
std::int64_t gHookFailAt = 0;
std::int64_t gHookCounted = 0;
bool gHookInjected = false;

void UpdateRoom() {
  gRoom.store(gLimit == kNoHeapLimit ? kNoHeapLimit : gLimit - gReserve,
              std::memory_order_relaxed);
}

// The program's own code, as address ranges: its executable, where the
// libraries of this tree and the standard library's templates it uses are
// compiled in. The toolkit's libraries lie outside, and so does the shared
// C++ runtime, which the toolkit calls as well (its font lookup allocates
// through a memory resource of the runtime).
struct CodeRanges {
  static constexpr int kMax = 8;
  std::uintptr_t From[kMax];
  std::uintptr_t To[kMax];
  int Count = 0;
};

int AddOwnCode(dl_phdr_info* Info, std::size_t, void* Data) {
  auto& ranges = *static_cast<CodeRanges*>(Data);
  // The program is the object without a name.
  if (Info->dlpi_name != nullptr && Info->dlpi_name[0] != '\0') return 0;
  for (int i = 0; i < Info->dlpi_phnum && ranges.Count < CodeRanges::kMax; ++i) {
    const ElfW(Phdr)& h = Info->dlpi_phdr[i];
    if (h.p_type != PT_LOAD || (h.p_flags & PF_X) == 0) continue;
    ranges.From[ranges.Count] = Info->dlpi_addr + h.p_vaddr;
    ranges.To[ranges.Count] = Info->dlpi_addr + h.p_vaddr + h.p_memsz;
    ++ranges.Count;
  }
  return 0;
}

const CodeRanges& OwnCode() {
  // dl_iterate_phdr allocates nothing through operator new.
  static const CodeRanges ranges = [] {
    CodeRanges r;
    dl_iterate_phdr(AddOwnCode, &r);
    return r;
  }();
  return ranges;
}

bool FromOwnCode(const void* Caller) {
  const auto at = reinterpret_cast<std::uintptr_t>(Caller);
  const CodeRanges& r = OwnCode();
  for (int i = 0; i < r.Count; ++i)
    if (at >= r.From[i] && at < r.To[i]) return true;
  return false;
}

[[noreturn]] void Refuse() {
  // The stop that follows needs room: the reserve is there for it.
  ReleaseHeapReserve();
  throw std::bad_alloc();
}

[[gnu::noinline]] void CountForHook(const void* Caller) {
  if (!FromOwnCode(Caller)) return;
  if (++gHookCounted != gHookFailAt) return;
  gHookInjected = true;
  Refuse();
}

[[gnu::noinline]] void RefuseIfOwn(const void* Caller) {
  if (FromOwnCode(Caller)) Refuse();
}

inline void CheckBudget(std::size_t Size, const void* Caller) {
  if (gHookArmed.load(std::memory_order_relaxed)) [[unlikely]]
    CountForHook(Caller);
  const std::int64_t live = gLive.load(std::memory_order_relaxed);
  const std::int64_t room = gRoom.load(std::memory_order_relaxed);
  if (Size > static_cast<std::size_t>(room) ||
      live > room - static_cast<std::int64_t>(Size)) [[unlikely]]
    RefuseIfOwn(Caller);
}

// What a block takes from the heap: its usable size and the allocator's
// size header.
inline std::int64_t Footprint(void* P) {
  return static_cast<std::int64_t>(malloc_usable_size(P) + sizeof(std::size_t));
}

inline void* Counted(void* P) {
  const std::int64_t size = Footprint(P);
  const std::int64_t live = gLive.fetch_add(size, std::memory_order_relaxed) + size;
  if (live > gPeak.load(std::memory_order_relaxed)) gPeak.store(live, std::memory_order_relaxed);
  return P;
}

// The standard behaviour of a failing malloc: the new-handler, if any, may
// make room; otherwise std::bad_alloc.
void* AllocateOrHandle(std::size_t Size, std::size_t Alignment) {
  for (;;) {
    void* p = Alignment == 0 ? std::malloc(Size)
                             : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

inline void* Allocate(std::size_t Size, std::size_t Alignment, const void* Caller) {
  if (Size == 0) Size = 1;
  if (tEnforced) CheckBudget(Size, Caller);
  return Counted(AllocateOrHandle(Size, Alignment));
}

inline void* AllocateOrNull(std::size_t Size, std::size_t Alignment,
                            const void* Caller) noexcept {
  try {
    return Allocate(Size, Alignment, Caller);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

inline void Free(void* P) noexcept {
  if (!P) return;
  gLive.fetch_sub(Footprint(P), std::memory_order_relaxed);
  std::free(P);
}

inline std::size_t Aligned(std::align_val_t A) { return static_cast<std::size_t>(A); }

}  // namespace

std::int64_t CountedHeapBytes() { return gLive.load(std::memory_order_relaxed); }

void SetCountedHeapLimit(std::int64_t Bytes) {
  gLimit = Bytes;
  UpdateRoom();
}

std::int64_t CountedHeapLimit() { return gLimit; }

void HoldHeapReserve(std::int64_t Bytes) {
  gReserve = Bytes;
  UpdateRoom();
}

void ReleaseHeapReserve() { HoldHeapReserve(0); }

bool HeapReserveHeld() { return gReserve > 0; }

THeapBudgetScope::THeapBudgetScope() : before_(tEnforced) {
  OwnCode();
  tEnforced = true;
}
THeapBudgetScope::~THeapBudgetScope() { tEnforced = before_; }

THeapBudgetPause::THeapBudgetPause() : before_(tEnforced) { tEnforced = false; }
THeapBudgetPause::~THeapBudgetPause() { tEnforced = before_; }

bool HeapBudgetEnforced() { return tEnforced; }

std::int64_t CountedHeapFreedSincePeak() {
  return gPeak.load(std::memory_order_relaxed) - gLive.load(std::memory_order_relaxed);
}

void ReturnFreedMemory() {
  // Free heap memory below this stays: giving it back costs more than it is
  // worth, and each of many small calculations would pay for it.
  constexpr std::int64_t kWorthReturning = std::int64_t{32} << 20;
  if (CountedHeapFreedSincePeak() < kWorthReturning) return;
  malloc_trim(0);
  gPeak.store(gLive.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void ArmAllocationFailure(std::int64_t FailAt) {
  OwnCode();
  gHookFailAt = FailAt;
  gHookCounted = 0;
  gHookInjected = false;
  gHookArmed.store(true, std::memory_order_relaxed);
}

void DisarmAllocationFailure() { gHookArmed.store(false, std::memory_order_relaxed); }

std::int64_t AllocationsCounted() { return gHookCounted; }

bool AllocationFailureInjected() { return gHookInjected; }

// The replaceable global allocation functions. Each passes its caller on:
// only the program's own allocations are refused.
#define QV_CALLER __builtin_return_address(0)

void* operator new(std::size_t Size) { return Allocate(Size, 0, QV_CALLER); }
void* operator new[](std::size_t Size) { return Allocate(Size, 0, QV_CALLER); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(Size, 0, QV_CALLER);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(Size, 0, QV_CALLER);
}
void* operator new(std::size_t Size, std::align_val_t A) {
  return Allocate(Size, Aligned(A), QV_CALLER);
}
void* operator new[](std::size_t Size, std::align_val_t A) {
  return Allocate(Size, Aligned(A), QV_CALLER);
}
void* operator new(std::size_t Size, std::align_val_t A, const std::nothrow_t&) noexcept {
  return AllocateOrNull(Size, Aligned(A), QV_CALLER);
}
void* operator new[](std::size_t Size, std::align_val_t A, const std::nothrow_t&) noexcept {
  return AllocateOrNull(Size, Aligned(A), QV_CALLER);
}

void operator delete(void* P) noexcept { Free(P); }
void operator delete[](void* P) noexcept { Free(P); }
void operator delete(void* P, std::size_t) noexcept { Free(P); }
void operator delete[](void* P, std::size_t) noexcept { Free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { Free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { Free(P); }
void operator delete(void* P, std::align_val_t) noexcept { Free(P); }
void operator delete[](void* P, std::align_val_t) noexcept { Free(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { Free(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { Free(P); }
void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept { Free(P); }
void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept { Free(P); }
