#include "heap_budget.h"

#include <link.h>
#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "system_memory.h"

namespace {

// The live bytes, in two parts. The main thread, which does nearly all the
// allocating, keeps its own part with a plain load and store: only it writes
// it, and a locked add on every allocation and free would cost the hot loops
// several per cent. Other threads add theirs to the second part. A block
// freed by another thread than the one that made it moves bytes between the
// parts; their sum stays right. Relaxed: the sum is what the budget compares
// against, not a lock.
std::atomic<std::int64_t> gMainLive{0};
std::atomic<std::int64_t> gOtherLive{0};
thread_local bool tMain = false;
// Globals are made on the main thread, before any other thread exists.
const bool gMainMarked = (tMain = true);

inline std::int64_t Live() {
  return gMainLive.load(std::memory_order_relaxed) + gOtherLive.load(std::memory_order_relaxed);
}

// Adds Bytes (negative: takes them away) to this thread's part; the sum after.
inline std::int64_t AddLive(std::int64_t Bytes) {
  if (!tMain) return gOtherLive.fetch_add(Bytes, std::memory_order_relaxed) + Bytes;
  const std::int64_t main = gMainLive.load(std::memory_order_relaxed) + Bytes;
  gMainLive.store(main, std::memory_order_relaxed);
  return main + gOtherLive.load(std::memory_order_relaxed);
}
// The most the counted heap has held since memory was last given back.
std::atomic<std::int64_t> gPeak{0};

// The limits. All relaxed: a sample may be taken inside the allocator of any
// thread that is refused, and a late store costs at most one allocation
// measured against the room before.
std::atomic<std::int64_t> gLimit{kNoHeapLimit};
std::atomic<std::int64_t> gReserve{0};
// What the system leaves the counted heap: the live bytes at the last sample
// and the memory available then, less the margin; kNoHeapLimit while not
// following or when the source cannot tell.
std::atomic<std::int64_t> gSystemCap{kNoHeapLimit};
// The stop's room under that bound: the live bytes at the refusal that gave
// the reserve back, plus the reserve. The system may have fallen far below
// the margin at once; the stop's placeholders and clean-up then take their
// few megabytes from the margin, as they take the reserve's under the budget.
// Cleared when the next action starts; an action's own nested handlers keep
// it, since they are still that action's stop.
std::atomic<std::int64_t> gStopFloor{0};
std::atomic<std::int64_t> gMargin{-1};  // negative: not following
std::atomic<AvailableMemorySource> gSource{SystemAvailableBytes};
// The live bytes at which the allocator samples again (kNoHeapLimit: never):
// a step above the sample base, which lies at most kLowering below the live
// bytes at the last sample and at the fewest since, so that a heap that gave
// memory back samples again within a step of where it fell to: another
// program may have taken what it gave back. A free that takes the live bytes
// below the base lowers it; kLowering apart, so that a heap freeing
// gigabytes does so a few thousand times, not once a block. The base is
// INT64_MIN while not following, so that a free never lowers it.
constexpr std::int64_t kLowering = kAvailableMemorySampleStep / 64;
std::atomic<std::int64_t> gNextSample{kNoHeapLimit};
std::atomic<std::int64_t> gSampleBase{INT64_MIN};
// The smaller limit less the reserve held: what a refusal compares the live
// bytes with.
std::atomic<std::int64_t> gRoom{kNoHeapLimit};
// The smaller of the room and the next sample: the one compare of the hot
// path, which goes to the slow path at either. 0 while a sample is asked for.
std::atomic<std::int64_t> gTrip{kNoHeapLimit};
std::atomic<bool> gSampleAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "asked for from a signal handler");

thread_local bool tEnforced = false;
// The scopes open on this thread, paused or not.
thread_local int tScopes = 0;

std::atomic<bool> gHookArmed{false};
std::int64_t gHookFailAt = 0;
std::int64_t gHookCounted = 0;
bool gHookInjected = false;

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Serialises the updates of the bounds: a sample may come from any thread's
// allocator, and a room computed from a reserve or stop's room already
// replaced must not be stored over the new one. Never held on the hot path;
// spins, since it is taken inside operator new, where nothing may allocate
// or block. A signal handler does not take it (AskForAvailableMemorySample).
std::atomic_flag gUpdating = ATOMIC_FLAG_INIT;

struct TUpdateLock {
  TUpdateLock() {
    while (gUpdating.test_and_set(std::memory_order_acquire)) sched_yield();
  }
  ~TUpdateLock() { gUpdating.clear(std::memory_order_release); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;
};

// Called with the lock held.
void UpdateRoom() {
  const std::int64_t system = std::max(gSystemCap.load(kRelaxed), gStopFloor.load(kRelaxed));
  const std::int64_t limit = std::min(gLimit.load(kRelaxed), system);
  const std::int64_t room = limit == kNoHeapLimit ? kNoHeapLimit : limit - gReserve.load(kRelaxed);
  gRoom.store(room, kRelaxed);
  gTrip.store(std::min(room, gNextSample.load(kRelaxed)), kRelaxed);
}

// A + B, held at kNoHeapLimit.
std::int64_t AddCapped(std::int64_t A, std::int64_t B) {
  return B > kNoHeapLimit - A ? kNoHeapLimit : A + B;
}

void Sample() {
  const std::int64_t margin = gMargin.load(kRelaxed);
  const std::int64_t available = margin < 0 ? -1 : gSource.load(kRelaxed)();
  TUpdateLock lock;
  if (margin < 0) {
    UpdateRoom();  // the trip back where an ask for a sample left it
    return;
  }
  const std::int64_t live = Live();
  // A reading that fails after good ones (no file descriptor left) tells
  // nothing of the system: the last bound stands, however short memory was.
  if (available >= 0) gSystemCap.store(AddCapped(live, available - margin), kRelaxed);
  // The live bytes are far from the type's ends: no cap needed.
  gSampleBase.store(live - kLowering, kRelaxed);
  gNextSample.store(live - kLowering + kAvailableMemorySampleStep, kRelaxed);
  UpdateRoom();
}

// The heap has fallen below the sample base: the next sample comes within a
// step of the new low. Without the lock, once per kLowering of a shrinking
// heap; a sample that races with it may set the base a little higher, by
// what was freed meanwhile.
[[gnu::noinline]] void LowerSampleBase(std::int64_t Live) {
  gSampleBase.store(Live - kLowering, kRelaxed);
  const std::int64_t next = Live - kLowering + kAvailableMemorySampleStep;
  gNextSample.store(next, kRelaxed);
  if (next < gTrip.load(kRelaxed)) gTrip.store(next, kRelaxed);
}

// Whether Size more bytes take the live bytes past Limit.
inline bool Passes(std::int64_t Live, std::size_t Size, std::int64_t Limit) {
  return Size > static_cast<std::size_t>(Limit) || Live > Limit - static_cast<std::int64_t>(Size);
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
  {
    // The stop that follows needs room: the reserve is there for it.
    TUpdateLock lock;
    const std::int64_t reserve = gReserve.load(kRelaxed);
    if (reserve > 0) gStopFloor.store(AddCapped(Live(), reserve), kRelaxed);
    gReserve.store(0, kRelaxed);
    UpdateRoom();
  }
  throw std::bad_alloc();
}

[[gnu::noinline]] bool HookRefuses(const void* Caller) {
  if (!FromOwnCode(Caller)) return false;
  if (++gHookCounted != gHookFailAt) return false;
  gHookInjected = true;
  return true;
}

// Past the trip: a sample when one was asked for or the heap has grown by a
// step since the last, then the refusal if the room is passed.
[[gnu::noinline]] bool PastTrip(std::size_t Size, const void* Caller) {
  if (gSampleAsked.exchange(false, kRelaxed) || Passes(Live(), Size, gNextSample.load(kRelaxed)))
    Sample();
  return Passes(Live(), Size, gRoom.load(kRelaxed)) && FromOwnCode(Caller);
}

// Whether the budget (or the test hook) refuses Size bytes to Caller.
inline bool Refused(std::size_t Size, const void* Caller) {
  if (gHookArmed.load(kRelaxed)) [[unlikely]]
    if (HookRefuses(Caller)) return true;
  if (Passes(Live(), Size, gTrip.load(kRelaxed))) [[unlikely]]
    return PastTrip(Size, Caller);
  return false;
}

// What a block takes from the heap: its usable size and the allocator's
// size header. glibc keeps that, the chunk size, in the word before the
// block, under three flag bits; malloc_usable_size reads it too, after checks
// that cost as much again on every allocation and free. A sanitizer's
// allocator lays its blocks out otherwise and is asked.
#if defined(__SANITIZE_ADDRESS__)
#define QV_FOREIGN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_FOREIGN_ALLOCATOR 1
#endif
#endif
inline std::int64_t Footprint(void* P) {
#if defined(__GLIBC__) && !defined(QV_FOREIGN_ALLOCATOR)
  const std::uintptr_t header = reinterpret_cast<std::uintptr_t>(P) - sizeof(std::size_t);
  return static_cast<std::int64_t>(*reinterpret_cast<const std::size_t*>(header) & ~std::size_t{7});
#else
  return static_cast<std::int64_t>(malloc_usable_size(P) + sizeof(std::size_t));
#endif
}

inline void* Counted(void* P) {
  const std::int64_t size = Footprint(P);
  const std::int64_t live = AddLive(size);
  if (live > gPeak.load(std::memory_order_relaxed)) gPeak.store(live, std::memory_order_relaxed);
  return P;
}

// The standard behaviour of a failing allocation: the new-handler, if any,
// may make room; otherwise std::bad_alloc. Out of line: it is the rare path,
// with the aligned requests.
[[gnu::noinline]] void* AllocateOrHandleSlowly(std::size_t Size, std::size_t Alignment) {
  // Rounded up to the alignment, a size this near the top wraps to a tiny one.
  if (Alignment != 0 && Size > SIZE_MAX - (Alignment - 1)) throw std::bad_alloc();
  for (;;) {
    void* p = Alignment == 0 ? std::malloc(Size)
                             : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

inline void* AllocateOrHandle(std::size_t Size, std::size_t Alignment) {
  if (Alignment == 0) [[likely]]
    if (void* p = std::malloc(Size)) [[likely]]
      return p;
  return AllocateOrHandleSlowly(Size, Alignment);
}

inline void* Allocate(std::size_t Size, std::size_t Alignment, const void* Caller) {
  if (Size == 0) Size = 1;
  if (tEnforced && Refused(Size, Caller)) [[unlikely]]
    Refuse();
  return Counted(AllocateOrHandle(Size, Alignment));
}

// A caller that asks without an exception has a way on without the memory
// (std::stable_sort's buffer halves its request, then sorts in place), so
// its refusal is no stop: the reserve stays for the one that follows.
inline void* AllocateOrNull(std::size_t Size, std::size_t Alignment,
                            const void* Caller) noexcept {
  if (Size == 0) Size = 1;
  if (tEnforced && Refused(Size, Caller)) [[unlikely]]
    return nullptr;
  try {
    return Counted(AllocateOrHandle(Size, Alignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

inline void Free(void* P) noexcept {
  if (!P) return;
  const std::int64_t live = AddLive(-Footprint(P));
  if (live < gSampleBase.load(kRelaxed)) [[unlikely]]
    LowerSampleBase(live);
  std::free(P);
}

inline std::size_t Aligned(std::align_val_t A) { return static_cast<std::size_t>(A); }

}  // namespace

std::int64_t CountedHeapBytes() { return Live(); }

void SetCountedHeapLimit(std::int64_t Bytes) {
  TUpdateLock lock;
  gLimit.store(Bytes, kRelaxed);
  UpdateRoom();
}

std::int64_t CountedHeapLimit() { return gLimit.load(kRelaxed); }

void HoldHeapReserve(std::int64_t Bytes) {
  TUpdateLock lock;
  gReserve.store(Bytes, kRelaxed);
  UpdateRoom();
}

void ReleaseHeapReserve() { HoldHeapReserve(0); }

bool HeapReserveHeld() { return gReserve.load(kRelaxed) > 0; }

AvailableMemorySource SetAvailableMemorySource(AvailableMemorySource Source) {
  return gSource.exchange(Source ? Source : SystemAvailableBytes, kRelaxed);
}

void FollowAvailableMemory(std::int64_t Margin) {
  {
    // A fresh start: no bound from an earlier following.
    TUpdateLock lock;
    gSystemCap.store(kNoHeapLimit, kRelaxed);
    gMargin.store(std::max<std::int64_t>(Margin, 0), kRelaxed);
  }
  Sample();
}

void StopFollowingAvailableMemory() {
  TUpdateLock lock;
  gMargin.store(-1, kRelaxed);
  gStopFloor.store(0, kRelaxed);
  gSystemCap.store(kNoHeapLimit, kRelaxed);
  gSampleBase.store(INT64_MIN, kRelaxed);
  gNextSample.store(kNoHeapLimit, kRelaxed);
  UpdateRoom();
}

void SampleAvailableMemory() { Sample(); }

void AskForAvailableMemorySample() noexcept {
  // The flag first: a trip stored over the 0 by an update that this
  // interrupted still finds it at the next step, or the next ask.
  gSampleAsked.store(true, kRelaxed);
  gTrip.store(0, kRelaxed);
}

std::int64_t CountedHeapRoom() { return gRoom.load(kRelaxed); }

THeapBudgetScope::THeapBudgetScope() : before_(tEnforced) {
  OwnCode();
  // An action starts: the memory the system has now, not at the last one,
  // and no stop's room left from the action before. A scope inside another,
  // also with a pause between (a handler that another handler's control
  // ran), is part of that action and of its stop.
  if (tScopes++ == 0) {
    {
      TUpdateLock lock;
      gStopFloor.store(0, kRelaxed);
    }
    Sample();  // updates the room, following or not
  }
  tEnforced = true;
}
THeapBudgetScope::~THeapBudgetScope() {
  tEnforced = before_;
  --tScopes;
}

THeapBudgetPause::THeapBudgetPause() : before_(tEnforced) { tEnforced = false; }
THeapBudgetPause::~THeapBudgetPause() { tEnforced = before_; }

void ReturnFreedMemory() {
  // Free heap memory below this stays: giving it back costs more than it is
  // worth, and each of many small calculations would pay for it.
  constexpr std::int64_t kWorthReturning = std::int64_t{32} << 20;
  if (gPeak.load(std::memory_order_relaxed) - Live() < kWorthReturning) return;
  malloc_trim(0);
  gPeak.store(Live(), std::memory_order_relaxed);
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
