// BonusLinks: the shell's screens that the bonus rounds open (the store pages, the congratulation
// panels), in one place. By default they are the shell's StoreLayer, CongratDialog and
// CongratDialogEx; a factory set here replaces one (tests install their own to see what a round
// opened).
//
// One process-wide instance (shared()), never destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace stage {
class Node;
}

namespace velmora {

struct BonusLinks {
  // The drawing order of the store over its screen (above the screen's own dialogs).
  static constexpr int kStoreZOrder = 200;

  // Adds the store at a page (1 chips, 2 boosters) to parent and shows it.
  std::function<void(stage::Node* parent, int page)> openStore;
  // Adds the congratulation dialog for an amount to parent at a drawing order.
  std::function<void(stage::Node* parent, int64_t amount, int zOrder)> congratDialog;
  // The same in the extended look.
  std::function<void(stage::Node* parent, int64_t amount, int zOrder)> congratDialogEx;

  // The process-wide links.
  static BonusLinks& shared();

  // Calls the installed factory, or opens the shell's dialog.
  void showStore(stage::Node* parent, int page) const;
  void showCongrat(stage::Node* parent, int64_t amount, int zOrder = 0) const;
  void showCongratEx(stage::Node* parent, int64_t amount, int zOrder = 0) const;
};

}  // namespace velmora
