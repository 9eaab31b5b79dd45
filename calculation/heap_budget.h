// The counted heap: every program replaces the global allocation functions
// (operator new and delete in all their forms) by ones that count the bytes
// live on the heap, so that the memory budget bounds what the program really
// holds rather than the address space it reserves.
//
// An allocation is refused with std::bad_alloc only when all of these hold:
// the thread is inside a THeapBudgetScope and not inside a THeapBudgetPause,
// the allocation comes from the program's own code (its executable; not from
// the toolkit's libraries, which are built without exception support, so that
// an exception passing through them would skip their clean-ups and leave
// their locks held, nor from the shared C++ runtime, which the toolkit calls
// too), and it would take the live bytes past the limit less the reserve, or,
// while the heap follows the system's memory, past what the system leaves it
// less the reserve.
// Other threads, the libraries and everything outside a scope are counted
// but never refused; a failure of malloc itself still raises std::bad_alloc,
// as the standard functions do.
//
// Allocations through malloc (the toolkit's strings and containers, the C
// libraries) are not counted: the budget leaves room for them (memory_budget.h).
#pragma once

#include <cstdint>

// Bytes that the counted allocations hold now: their usable sizes with the
// allocator's header, in every thread.
std::int64_t CountedHeapBytes();

// The most the counted heap may hold while refusals are on; kNoHeapLimit
// (the start value) for none.
inline constexpr std::int64_t kNoHeapLimit = INT64_MAX;
void SetCountedHeapLimit(std::int64_t Bytes);
std::int64_t CountedHeapLimit();

// The reserve: while held, refusals come that many bytes before the limit,
// so that the stop after a refusal (the message, the placeholders, the
// clean-up) has room. The first refusal of an allocation that throws gives
// it back by itself; a refused nothrow allocation keeps it, since its caller
// goes on without the memory and no stop follows. One reserve for the
// process, taken as an action starts (not again inside it, where it would
// take the stop's room); called from the GUI thread only.
void HoldHeapReserve(std::int64_t Bytes);
void ReleaseHeapReserve();
bool HeapReserveHeld();

// The memory the system can still give, in bytes; negative when it cannot
// be told. Called inside operator new: it must not allocate.
using AvailableMemorySource = std::int64_t (*)() noexcept;

// The source the heap follows: SystemAvailableBytes (system_memory.h) at
// start; tests replace it (nullptr: the system's again). Returns the one
// before.
AvailableMemorySource SetAvailableMemorySource(AvailableMemorySource Source);

// Following the system's memory: besides the limit, the counted heap may
// reach what it held at the last sample plus what the source said then, less
// Margin (room the desktop and the other programs keep). A source that has
// never told sets no such bound; one that fails after telling leaves the
// last bound. Samples are taken now, when an outermost THeapBudgetScope
// starts (an action), at SampleAvailableMemory (the progress refresh), at
// the first allocation after AskForAvailableMemorySample (qvcalc's timer)
// and inside the allocator before the counted heap has grown by
// kAvailableMemorySampleStep above the least it held since the last one, so
// that a phase that grows fast between refreshes is caught as well, also
// after the heap gave back memory that another program may have taken
// meanwhile. Any thread may sample. A refusal that gives the
// reserve back leaves the stop that follows the reserve's room beyond the
// live bytes then, however far the system has fallen, until the next action.
inline constexpr std::int64_t kAvailableMemorySampleStep = std::int64_t{64} << 20;
void FollowAvailableMemory(std::int64_t Margin);
void StopFollowingAvailableMemory();
void SampleAvailableMemory();
// Asks for a sample at the next allocation that could be refused, where the
// hot path's one compare sends it anyway: for a timer with nothing else to
// do. Async-signal-safe (two lock-free stores).
void AskForAvailableMemorySample() noexcept;

// What a refusal compares the live bytes with now: the smaller bound less the
// reserve held; kNoHeapLimit for none.
std::int64_t CountedHeapRoom();

// Refusals on for this thread while the scope lives (nesting, also inside a
// pause). The outermost scope of the thread, paused or not, starts an action:
// it samples the system's memory and ends the last action's stop.
class THeapBudgetScope {
 public:
  THeapBudgetScope();
  ~THeapBudgetScope();
  THeapBudgetScope(const THeapBudgetScope&) = delete;
  THeapBudgetScope& operator=(const THeapBudgetScope&) = delete;

 private:
  bool before_;
};

// Refusals off for this thread while the pause lives: around the toolkit's
// event processing, painting and modal dialogs.
class THeapBudgetPause {
 public:
  THeapBudgetPause();
  ~THeapBudgetPause();
  THeapBudgetPause(const THeapBudgetPause&) = delete;
  THeapBudgetPause& operator=(const THeapBudgetPause&) = delete;

 private:
  bool before_;
};

// Gives the heap's free memory back to the system when much of it was freed
// since the last time; called after a calculation's working set or the
// results have been freed.
void ReturnFreedMemory();

// A test hook: while armed, the allocations that could be refused (this
// thread, inside a scope, the program's own code) are counted, and the
// FailAt-th of them is refused as the budget would refuse it (0: none).
void ArmAllocationFailure(std::int64_t FailAt);
void DisarmAllocationFailure();
std::int64_t AllocationsCounted();
bool AllocationFailureInjected();
