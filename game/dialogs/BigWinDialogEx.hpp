// BigWinDialogEx: the extended celebration of a big win or of five of a kind. The picture drops in
// from the top over a darkening screen under a coin rain, sways for 3 s, then spins away while it
// shrinks and fades, and the dialog removes itself. Modal while it shows (a barrier with nothing
// allowed). Created autoreleased; the extended game scene adds it. Main thread only.
#pragma once

#include "engine/core/Layer.hpp"

namespace stage {
class Sprite;
}

namespace velmora {

class BigWinDialogEx : public stage::Layer {
 public:
  // fiveOfKind: the five-of-a-kind picture and sound instead of the mega-win ones.
  static BigWinDialogEx* create(bool fiveOfKind);
  using stage::Layer::init;
  bool init(bool fiveOfKind);

  [[nodiscard]] bool isFiveOfKind() const { return fiveOfKind; }
  [[nodiscard]] stage::Layer* getInner() const { return inner_; }
  [[nodiscard]] stage::Sprite* getPicture() const { return picture_; }

 protected:
  BigWinDialogEx() = default;

 private:
  bool fiveOfKind = false;
  stage::Layer* inner_ = nullptr;
  stage::Sprite* picture_ = nullptr;
};

}  // namespace velmora
