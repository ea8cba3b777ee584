/*
 * Drives the symbols of one column, either as an endless strip or as symbols that fall and refill.
 * For a strip, start() schedules update(), moveTo() shifts and recycles the items on each frame,
 * and test() later runs stop() and reset() to put the symbols of window in place. For falling
 * symbols, updateQueue() fills outQueue above the window, drop() turns it into the new inQueue,
 * and pushItemToInQueue() with drop2() closes the gaps left by removeItemFromInQueue(). The
 * members column, reel and window are not assigned here, so they must be set before the calls that
 * read them.
 */
#include "game/slots/present/SlotReel.hpp"

#include <algorithm>

#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/util/Random.hpp"

namespace velmora::present {

using stage::Vec2;

SlotReel* SlotReel::create(const Presentation& presentation) {
  return stage::initAndAutorelease(new SlotReel, presentation);
}

bool SlotReel::init(const Presentation& presentation) {
  // Only the address is kept, so the presentation must outlive the reel.
  presentation_ = &presentation;
  if (!stage::Layer::init()) return false;
  inQueue.reserve(kMaxItems + 1);
  outQueue.reserve(kMaxItems);
  // clear() keeps the capacity, so the pass that moveTo() makes on each frame need not grow this
  // vector again.
  fresh_.reserve(kMaxItems);
  if (!presentation.classic()) {
    plainLayer = stage::Layer::create();
    addChild(plainLayer);
  }
  batchNode = stage::SpriteBatchNode::create(presentation.batchTexture);
  if (!batchNode) return false;
  addChild(batchNode);
  if (presentation.spinningReel()) speed = presentation.speed;
  return true;
}

void SlotReel::addItem(SlotItem* item) {
  // The fire overlay enters the batch node at 1000 and so ranks above both values.
  const int z = item->onTop ? 100 : 0;
  if (item->inBatch) {
    batchNode->addChild(item, z);
  } else if (plainLayer) {
    plainLayer->addChild(item, z);
  } else {
    addChild(item, z);
  }
}

void SlotReel::fill() {
  batchNode->removeAllChildren();
  const Presentation& p = *presentation_;
  const auto kinds = static_cast<long>(p.symbolFrames.size());
  for (int i = 0; i < 4; ++i) {
    // The remainder plus one gives a symbol from 1 to kinds: with 12 kinds, a draw of 25 gives 25
    // % 12 + 1 = 2. symbolFrames must not be empty, or the remainder divides by zero.
    int n = static_cast<int>(Random::process().draw() % kinds) + 1;
    // An excluded symbol is replaced by 1 instead of being drawn again, so the loop makes exactly
    // one draw per slot.
    if (p.isExcludedFromFill(n)) n = 1;
    SlotItem* item = SlotItem::create(p, slotmath::Symbol{n, slotmath::SYMBOL_NORMAL});
    item->setPosition(p.slotPosition(i));
    item->slot = i;
    addItem(item);
    inQueue.push_back(item);
  }
  if (p.spinningReel()) {
    // The waiting item comes from the column's own strip, not from the uniform draw above, so reel
    // must be set before fill() on a spinning machine.
    SlotItem* item = SlotItem::create(p, reel.genOneSymbol());
    item->setPosition(p.slotPosition(4));
    addItem(item);
    inQueue.push_back(item);
  }
}

void SlotReel::start() {
  if (presentation_->logStartDiagnostics) {
    stage::log("reel id:%d,in queue size:%ld", column, static_cast<long>(inQueue.size()));
    stage::log("reel id:%d,out queue size:%ld", column, static_cast<long>(outQueue.size()));
    stage::log("reel id:%d,bath child node size:%d", column, static_cast<int>(batchNode->getChildrenCount()));
    stage::log("reel id:%d,self child node size:%d", column, static_cast<int>(getChildrenCount()));
  }
  // Cancels what is still queued on the reel, such as an unfinished test() sequence, whose
  // callback would otherwise stop the new spin.
  stopAllActions();
  for (SlotItem* item : inQueue) {
    item->stopAllActions();
    item->setScale(1.0f);
    // Extended items keep their visibility, because reset() may have hidden some of them on
    // purpose.
    if (presentation_->classic()) item->setVisible(true);
    item->removeAllChildrenWithCleanup(false);
  }
  scrolling_ = true;
  scheduleUpdate();
}

void SlotReel::update(float) { moveTo(static_cast<float>(speed)); }

void SlotReel::moveTo(float dy) {
  const Presentation& p = *presentation_;
  const float h = p.cellHeight;
  // An item has left the window once its top edge is below the clip, which stays at the rest
  // height while the reel itself is raised or lowered.
  const float clipFloor = p.reelY - getPositionY();
  // New items wait in fresh_ until the loop ends. Appended to inQueue at once, they would be moved
  // in the pass that made them and would be counted in k.
  fresh_.clear();
  for (std::size_t i = 0; i < inQueue.size();) {
    SlotItem* item = inQueue[i];
    const Vec2 pos = item->getPosition();
    const float y = pos.y - dy;
    item->setPosition(pos.x, y);
    if (y + h / 2 >= clipFloor) {
      // The index advances only past an item that stays, since erase() brings the next item to the
      // same index.
      ++i;
      continue;
    }
    // The pointer leaves the queue before the node leaves the tree, which owns it. Later lines use
    // only the copies pos and y, not the item.
    inQueue.erase(inQueue.begin() + static_cast<std::ptrdiff_t>(i));
    item->setVisible(false);
    item->removeFromParent();
    const auto k = static_cast<float>(inQueue.size());
    SlotItem* next = SlotItem::create(p, reel.genOneSymbol());
    // Places the new item one cell above the highest survivor. With cells of 100, items at 50 to
    // 450 and dy 110, the lowest goes to -60 and is recycled; k is 4, so the new one lands at 5 *
    // 100 - 60 = 440, just above the survivor at 340.
    next->setPosition(pos.x, (k + 1) * h + y);
    addItem(next);
    fresh_.push_back(next);
  }
  inQueue.insert(inQueue.end(), fresh_.begin(), fresh_.end());
}

void SlotReel::stop() {
  unscheduleUpdate();
  scrolling_ = false;
  if (presentation_->classic()) {
    // The scatter test reads window, so the result must be stored there before the stop. Extended
    // reels play this sound from stopped() instead.
    stage::Audio::shared().playEffect(isContainScatter() ? presentation_->scatterSound : presentation_->stopSound);
  }
}

void SlotReel::test(float delay) {
  // A second call therefore replaces a stop that is still pending.
  stopAllActions();
  const Presentation& p = *presentation_;
  std::vector<stage::FiniteTimeAction*> steps;
  steps.push_back(stage::DelayTime::create(delay));
  // stop() must come with reset(), or the next update() would scroll the symbols that were just
  // placed.
  steps.push_back(stage::CallFunc::create([this] {
    stop();
    reset();
  }));
  const float x = getPositionX();
  for (std::size_t i = 0; i < p.stopHeights.size(); ++i) {
    // stopDurations is indexed in step with stopHeights and needs at least as many entries. The
    // last height is where the reel comes to rest.
    steps.push_back(stage::MoveTo::create(p.stopDurations[i], Vec2{x, p.stopHeights[i]}));
  }
  runAction(stage::Sequence::create(steps));
}

void SlotReel::reset() {
  const Presentation& p = *presentation_;
  // Reads this column's symbol in window row r. Rows count from the top and slots from the bottom,
  // so the callers pass 3 - slot: slot 0 takes row 3.
  const auto row = [this](int r) {
    return slotmath::Symbol{window.window.rows[static_cast<std::size_t>(r)].ids[static_cast<std::size_t>(column)],
                            slotmath::SYMBOL_NORMAL};
  };
  if (p.classic()) {
    while (inQueue.size() < 4) inQueue.push_back(nullptr);  // never on a filled reel
    for (std::size_t k = 0; k < inQueue.size(); ++k) {
      SlotItem* old = inQueue[k];
      if (old) old->setPositionY(p.cellHeight / 2 + p.cellHeight * static_cast<float>(k));
      // Items past the fourth are only realigned and stay queued for the next spin. With cells of
      // 100, index 4 goes to 50 + 400 = 450.
      if (k >= 4) continue;
      if (old) {
        old->setVisible(false);
        old->removeFromParent();
      }
      SlotItem* item = SlotItem::create(p, row(3 - static_cast<int>(k)));
      addItem(item);
      item->setPosition(p.slotPosition(static_cast<int>(k)));
      inQueue[k] = item;
    }
    setPositionY(p.reelY);
    return;
  }

  // Extended: the window slides in from above the current strip while the old items slide out.
  const float h = p.cellHeight;
  // The new window is stacked on the highest old item, wherever scrolling left it, so no gap shows
  // between the two.
  const Vec2 top = inQueue.empty() ? p.slotPosition(4) : inQueue.back()->getPosition();
  const slotmath::Symbol topSymbol = inQueue.empty() ? reel.genOneSymbol() : inQueue.back()->symbol;
  fresh_.clear();
  for (int i = 0; i < 5; ++i) {
    // The fifth item repeats the symbol that was on top of the old strip and waits above the
    // window.
    SlotItem* item = SlotItem::create(p, i < 4 ? row(3 - i) : topSymbol);
    addItem(item);
    item->setPosition(top.x, top.y + h * static_cast<float>(i + 1));
    const float rest = h / 2 + h * static_cast<float>(i);
    // Each item arrives in 0.3 s, dips 20 below its slot and returns, 0.5 s in all.
    item->runAction(stage::Sequence::create(stage::MoveTo::create(0.3f, Vec2{top.x, rest}),
                                            stage::MoveTo::create(0.1f, Vec2{top.x, rest - 20}),
                                            stage::MoveTo::create(0.1f, Vec2{top.x, rest})));
    fresh_.push_back(item);
  }
  stage::log(">> reel id:%d", column);
  for (int e : reel.doubleRows) {
    stage::log("need hide index:%d", e);
    // Turns a window row into an index of fresh_: row 1 hides item 2. The range check skips rows
    // that match no new item.
    const int index = 3 - e;
    if (index >= 0 && index < static_cast<int>(fresh_.size())) fresh_[static_cast<std::size_t>(index)]->setVisible(false);
  }
  for (std::size_t k = 0; k < inQueue.size(); ++k) {
    SlotItem* old = inQueue[k];
    // The old items leave during the same 0.3 s and remove themselves. With cells of 100, the
    // lowest ends at 50 - 400 = -350.
    old->runAction(stage::Sequence::create(
        stage::MoveTo::create(0.3f, Vec2{old->getPositionX(), h / 2 + h * static_cast<float>(k) - 4 * h}),
        stage::RemoveSelf::create()));
  }
  // Must follow the loop above, which still needs the old pointers. From here on only the node
  // tree holds the old items.
  inQueue.assign(fresh_.begin(), fresh_.end());
  // The delay equals the first move, so the sound comes as the symbols reach their slots, before
  // the dip.
  runAction(stage::Sequence::create(stage::DelayTime::create(0.3f), stage::CallFunc::create([this] { stopped(); })));
}

void SlotReel::stopped() {
  stage::Audio::shared().playEffect(isContainScatter() ? presentation_->scatterSound : presentation_->stopSound);
}

void SlotReel::updateQueue(const slotmath::SymbolReel& cells) {
  const Presentation& p = *presentation_;
  outQueue.clear();
  for (int s = 4; s <= 7; ++s) {
    // Slot 4 takes cell 3 and slot 7 takes cell 0, which keeps the top row on top.
    SlotItem* item = SlotItem::create(p, cells.symbols[static_cast<std::size_t>(7 - s)]);
    item->setPosition(p.slotPosition(s));
    addItem(item);
    // slot already names the place after the fall, 0 to 3, while the item still sits in slots 4 to
    // 7. canDrop2() therefore finds nothing to move after drop().
    item->slot = static_cast<int>(outQueue.size());
    outQueue.push_back(item);
  }
}

void SlotReel::drop() {
  const float fall = presentation_->windowHeight();
  for (std::size_t i = 0; i < inQueue.size(); ++i) {
    SlotItem* item = inQueue[i];
    item->moveAndClean(0.02f * static_cast<float>(i), Vec2{item->getPositionX(), item->getPositionY() - fall});
  }
  // The new items are timed after the old ones: four old items give 4 * 0.02 + 0.3 = 0.38, so the
  // new ones get 0.38, 0.40, 0.42 and 0.44. With four new items the sound follows at 0.08 + 0.38 +
  // 0.2 = 0.66 s.
  const float t = static_cast<float>(inQueue.size()) * 0.02f + 0.3f;
  for (std::size_t j = 0; j < outQueue.size(); ++j) {
    SlotItem* item = outQueue[j];
    item->jump(0.02f * static_cast<float>(j) + t, Vec2{item->getPositionX(), item->getPositionY() - fall}, 0.3f);
  }
  runAction(stage::Sequence::create(
      stage::DelayTime::create(static_cast<float>(outQueue.size()) * 0.02f + t + 0.2f),
      stage::CallFunc::create([this] { playDropSound(); })));
  // The queues change over at once, not when the animations end, so callers see the new symbols
  // immediately.
  inQueue = outQueue;
  outQueue.clear();
}

void SlotReel::drop2() {
  for (std::size_t a = 0; a < inQueue.size(); ++a) {
    SlotItem* item = inQueue[a];
    // An item's index is its target and slot is where it was last sent. If slot 1 is removed from
    // 0, 1, 2, 3, the queue reads 0, 2, 3, and the last two items jump to 1 and 2.
    if (item->slot == static_cast<int>(a)) continue;
    item->slot = static_cast<int>(a);
    item->jump(0.02f * static_cast<float>(a), presentation_->slotPosition(static_cast<int>(a)), 0.3f);
  }
}

bool SlotReel::canDrop2() const {
  for (std::size_t a = 0; a < inQueue.size(); ++a) {
    if (inQueue[a]->slot != static_cast<int>(a)) return true;
  }
  return false;
}

bool SlotReel::pushItemToInQueue(SlotItem* item) {
  if (inQueue.size() >= 4) return false;
  addItem(item);
  // A slot of -1 marks an item that drop2() has not placed yet. The first such item goes to slot 4
  // and further ones stack a cell higher, so several refills do not overlap.
  if (inQueue.empty() || inQueue.back()->slot != -1) {
    item->setPosition(presentation_->slotPosition(4));
  } else {
    const Vec2 below = inQueue.back()->getPosition();
    item->setPosition(below.x, below.y + presentation_->cellHeight);
  }
  inQueue.push_back(item);
  return true;
}

bool SlotReel::removeItemFromInQueue(SlotItem* item) {
  auto it = std::find(inQueue.begin(), inQueue.end(), item);
  if (it == inQueue.end()) return false;
  inQueue.erase(it);
  return true;
}

Vec2 SlotReel::getItemPosition(std::size_t index) const {
  SlotItem* item = inQueue[index];
  // An item's position is relative to its own parent, which may be the batch node, the plain layer
  // or the reel. An item without a parent is treated as lying in the reel.
  const stage::Node* parent = item->getParent() ? item->getParent() : this;
  return parent->convertToWorldSpace(item->getPosition()) - layoutOffset();
}

void SlotReel::setItemVisible(std::size_t index, bool visible) {
  if (index < inQueue.size()) inQueue[index]->setVisible(visible);
}

void SlotReel::setAllItemVisible(bool visible) {
  for (SlotItem* item : inQueue) item->setVisible(visible);
}

bool SlotReel::isContainScatter() const {
  const int scatter = presentation_->scatterSymbol;
  // A scatterSymbol of 0 means the machine has none, so ids of 0 in the window must not count as a
  // match.
  if (scatter == 0) return false;
  for (const auto& r : window.window.rows) {
    if (r.ids[static_cast<std::size_t>(column)] == scatter) return true;
  }
  return false;
}

void SlotReel::playDropSound() { stage::Audio::shared().playEffect(presentation_->dropSound); }

void SlotReel::fillWithFire() {
  stage::Sprite* fire = stage::Sprite::createWithSpriteFrameName(presentation_->fireFrame);
  fire->setTag(kFireTag);
  batchNode->addChild(fire, 1000, kFireTag);
  if (fire->getParent() != batchNode) return;  // refused: the frame is not on this reel's sheet
  fire->setPosition(presentation_->columnWidth / 2, 672);
  fire->runAction(stage::MoveBy::create(0.3f, Vec2{0, -presentation_->windowHeight()}));
}

void SlotReel::unfillWithFire() {
  stage::Node* fire = batchNode->getChildByTag(kFireTag);
  if (!fire) return;
  // Goes on downward by another window height before it is removed, so the overlay leaves at the
  // bottom.
  fire->runAction(stage::Sequence::create(stage::MoveBy::create(0.3f, Vec2{0, -presentation_->windowHeight()}),
                                          stage::RemoveSelf::create()));
}

float SlotReel::clipBottom() const {
  return presentation_->spinningReel() ? presentation_->reelY : getPositionY();
}

void SlotReel::visit(const stage::RenderContext& parent) {
  if (!isVisible()) return;
  // Without a renderer there is no scissor to set, so the children are visited unclipped.
  if (!parent.renderer) {
    stage::Layer::visit(parent);
    return;
  }
  // The clip rectangle in the parent's (the machine's) space, taken to the world.
  const stage::Node* machine = getParent();
  const Vec2 low{getPositionX(), clipBottom()};
  const Vec2 high{low.x + presentation_->columnWidth, low.y + presentation_->windowHeight()};
  const Vec2 a = machine ? machine->convertToWorldSpace(low) : low;
  const Vec2 b = machine ? machine->convertToWorldSpace(high) : high;
  // Taking the size from two converted corners includes the machine's scale: at 0.5, a column 130
  // wide is clipped to 65. Each push needs the pop below, or later nodes would be clipped too.
  parent.pushWorldScissor(stage::Rect{a, stage::Size{b.x - a.x, b.y - a.y}});
  stage::Layer::visit(parent);
  parent.renderer->popScissor();
}

}  // namespace velmora::present
