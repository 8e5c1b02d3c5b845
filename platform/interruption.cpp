#include "interruption.h"

#include <atomic>
#include <cstring>

namespace tamblo {

namespace {

// Fixed buffers: a signal handler may read them, and may not allocate. A run holds one
// temporary at a time; the spare slots are for safety, and a temporary that finds no
// slot is still removed by its owner on every way out but the second signal.
constexpr int kSlots = 8;
constexpr std::size_t kLongestPath = 4096;

struct Slot {
  std::atomic<bool> used{false};
  std::atomic<bool> ready{false};
  bool tree = false;
  char path[kLongestPath];
};
Slot slots[kSlots];

}  // namespace

HeldTemporary::HeldTemporary(const std::string& path, bool tree) {
  if (path.size() >= kLongestPath)
    return;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (slots[i].used.compare_exchange_strong(expected, true)) {
      std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
      slots[i].tree = tree;
      slots[i].ready.store(true);
      slot_ = i;
      return;
    }
  }
}

HeldTemporary::~HeldTemporary() {
  if (slot_ < 0)
    return;
  slots[slot_].ready.store(false);
  slots[slot_].used.store(false);
}

HeldTemporary& HeldTemporary::operator=(HeldTemporary&& other) noexcept {
  if (this != &other) {
    this->~HeldTemporary();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void forEachHeldTemporary(void (*visit)(const char* path, bool tree)) {
  for (Slot& slot : slots) {
    if (slot.ready.load())
      visit(slot.path, slot.tree);
  }
}

}  // namespace tamblo
