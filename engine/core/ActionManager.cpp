/*
 * Steps the running actions from one list and collects those added during the walk in a second
 * one. Removal only marks an entry dead; sweep() then erases dead entries, takes over the pending
 * ones and releases the dropped actions. Outside update() the sweep follows a removal at once,
 * inside it waits for the end of the walk, so indices into the list stay valid while callbacks add
 * and remove actions.
 */
#include "engine/core/ActionManager.hpp"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Node.hpp"

namespace stage {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager& ActionManager::shared() {
  static ActionManager manager;
  return manager;
}

void ActionManager::addAction(Action* action, Node* target) {
  if (!action || !target) return;
  // Dead entries do not count, so an action removed during this frame can be added again before
  // the sweep; each entry has its own retain.
  for (const auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) {
      if (!e.dead && e.action == action) {
        log("stage: runAction: this action is already running; an action runs on one node at a time, "
            "so create a new one for each node (the second run is ignored)");
        assert(false && "action run twice");
        return;
      }
    }
  }
  // Balanced by the release in sweep().
  action->retain();
  action->startWithTarget(target);
  Entry e{action, target, false};
  // Appending to entries_ here could move its storage in the middle of update() and would step the
  // new action in the same frame.
  if (updating_) {
    pending_.push_back(e);
  } else {
    entries_.push_back(e);
  }
}

void ActionManager::removeAction(Action* action) {
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead && e.action == action) {
        e.dead = true;
        // sweep() changes the lists being walked, so the function has to return right after it.
        if (!updating_) sweep();
        return;
      }
    }
  }
}

// Marks all matches first and sweeps once after the loops, because a sweep inside them would
// invalidate the iteration.
void ActionManager::removeAllActionsFromTarget(const Node* target) {
  bool any = false;
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead && e.target == target) e.dead = any = true;
    }
  }
  // The paused mark goes too, so a node later created at the same address does not start out
  // paused.
  paused_.erase(target);
  if (any && !updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::removeAllActions() {
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) e.dead = true;
  }
  paused_.clear();
  if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) {
      if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action;
    }
  }
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  std::size_t n = 0;
  for (const auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) n += (!e.dead && e.target == target) ? 1 : 0;
  }
  return n;
}

std::size_t ActionManager::size() const {
  std::size_t n = 0;
  for (const auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) n += e.dead ? 0 : 1;
  }
  return n;
}

void ActionManager::pauseTarget(const Node* target) { paused_.insert(target); }

void ActionManager::resumeTarget(const Node* target) { paused_.erase(target); }

bool ActionManager::isTargetPaused(const Node* target) const { return paused_.count(target) != 0; }

void ActionManager::update(float dt) {
  updating_ = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Checked at each entry's turn, so an action removed or a target paused by an earlier step of
    // this frame is not stepped any more.
    if (entries_[i].dead || paused_.count(entries_[i].target)) continue;
    Action* action = entries_[i].action;
    Node* target = entries_[i].target;
    // Keep both alive through the step: a callback may remove the target from the tree.
    action->retain();
    target->retain();
    action->step(dt);
    // An action that was removed during its own step gets no stop(). Otherwise dead is set before
    // stop(), so a removal made from within stop() no longer finds this entry.
    if (!entries_[i].dead && action->isDone()) {
      entries_[i].dead = true;
      action->stop();
    }
    target->release();
    action->release();
  }
  // Cleared before the sweep, so removals made by destructors that run there are swept at once.
  updating_ = false;
  sweep();
}

// Collects the actions to release while both lists are put in order. Pending entries that died
// before they were ever stepped are released without entering entries_; the live ones follow the
// older actions, which keeps the starting order.
void ActionManager::sweep() {
  std::vector<Action*> released;
  std::erase_if(entries_, [&](const Entry& e) {
    if (e.dead) released.push_back(e.action);
    return e.dead;
  });
  std::vector<Entry> fresh;
  fresh.swap(pending_);
  for (const Entry& e : fresh) {
    if (e.dead) {
      released.push_back(e.action);
    } else {
      entries_.push_back(e);
    }
  }
  // Released last: an action's destructor may release nodes that remove further actions.
  for (Action* a : released) a->release();
}

}  // namespace stage
