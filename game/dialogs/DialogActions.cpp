#include "game/dialogs/DialogActions.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Node.hpp"
#include "game/ui/LayerDialog.hpp"

namespace velmora::dialogs {

stage::ActionInterval* popIn() {
  using namespace stage;
  return Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 1.0f));
}

stage::ActionInterval* popOut() {
  using namespace stage;
  return Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.15f, 0.0f));
}

stage::ActionInterval* popInVertical() {
  using namespace stage;
  return Sequence::create(ScaleTo::create(0.15f, 1.0f, 1.1f), ScaleTo::create(0.1f, 1.0f, 1.0f));
}

stage::ActionInterval* popOutVertical() {
  using namespace stage;
  return Sequence::create(ScaleTo::create(0.1f, 1.0f, 1.1f), ScaleTo::create(0.15f, 1.0f, 0.0f));
}

stage::ActionInterval* dropIn() {
  using namespace stage;
  return Sequence::create(MoveTo::create(0.3f, Vec2{0, -40}), MoveTo::create(0.1f, Vec2{0, 20}),
                          MoveTo::create(0.06f, Vec2{0, 10}), MoveTo::create(0.03f, Vec2{0, 0}));
}

void placeAbove(stage::Node* dialog) {
  if (dialog == nullptr) return;
  for (stage::Node* child : dialog->getChildren()) {
    if (auto* barrier = dynamic_cast<LayerDialog*>(child)) barrier->setTouchPriority(kStackedBarrierPriority);
  }
}

}  // namespace velmora::dialogs
