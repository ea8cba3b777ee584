// Counts the heap allocations of this test program, to show that a warmed-up spin makes none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/slots/registry/MachineRegistry.hpp"
#include "tests/game/slots/SlotTestSupport.hpp"
#include "tests/game/slots/machines/MachineTables.hpp"
#include "tests/support/Registry.hpp"

namespace {
// Constant-initialized, so it is already valid for allocations made by other static initializers
// before main. Being atomic, it also counts correctly if several threads allocate.
std::atomic<long> allocations{0};
}

// Every form of the global allocation functions, all on malloc and free, each counted.
namespace {
// The count goes up before the allocation is tried, so a failed request counts too. Failure comes
// back as null, and the caller decides whether that becomes an exception.
void* counted(std::size_t size, std::size_t align = 0) {
  ++allocations;
  // operator new must give a non-null pointer even for size 0, while malloc(0) may return null.
  const std::size_t n = size == 0 ? 1 : size;
  // aligned_alloc wants a size that is a multiple of the alignment, so n is rounded up: 70 bytes
  // at alignment 64 become 133 / 64 * 64 = 128.
  if (align > alignof(std::max_align_t)) return std::aligned_alloc(align, (n + align - 1) / align * align);
  return std::malloc(n);
}
void* orThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

// These definitions replace the library's for the whole program, so allocations inside the
// machines and the standard containers are counted as well.
void* operator new(std::size_t size) { return orThrow(counted(size)); }
void* operator new[](std::size_t size) { return orThrow(counted(size)); }
// The nothrow forms hand the null on instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t a) { return orThrow(counted(size, static_cast<std::size_t>(a))); }
void* operator new[](std::size_t size, std::align_val_t a) { return orThrow(counted(size, static_cast<std::size_t>(a))); }
// Both malloc and aligned_alloc memory is released with free, so each delete form can ignore the
// size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace velmora::slotmath {
namespace {

class AllocationOf : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, AllocationOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);

// Building the machine and the first spins may allocate. The same logic and result objects are
// then reused, so storage they have grown stays available to the measured spins.
TEST_P(AllocationOf, AllocatesNothingOnceWarmedUp) {
  const std::string& name = GetParam();
  slottest::TestAccount account;
  Random build(5);
  auto logic = createMachine(name, &account.account, build);
  logic->setLogging(false);
  Random rng(8);
  SpinResult result;
  for (int i = 0; i < 20; ++i) logic->spin(1, 50, false, result, rng);
  // Only the difference from this reading matters, since the setup above has already raised the
  // counter.
  const long before = allocations.load();
  // Every ninth spin is a free one, so the paid path and the free path are both measured.
  for (int i = 0; i < 2000; ++i) logic->spin(1, 50, i % 9 == 0, result, rng);
  EXPECT_EQ(allocations.load() - before, 0) << name;
}

}  // namespace
}  // namespace velmora::slotmath
