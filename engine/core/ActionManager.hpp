// Runs the actions of all nodes. Each frame (after the scheduler) the Director calls update(dt),
// which steps every running action in the order the actions were started and stops and drops
// those that are done. An action started during update() is first stepped on the next frame.
// Stopping actions, also from inside an action's own callback, is safe at any time.
//
// The manager retains each action while it runs; it does not retain the targets: a node drops its
// actions when it is cleaned up or destroyed. A target's actions can be paused and resumed
// together (a node out of the running scene is paused). One process-wide instance (shared()).
// Main thread only.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace stage {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  // The process-wide manager.
  static ActionManager& shared();

  // Starts the action on the target (calls startWithTarget) and retains it.
  void addAction(Action* action, Node* target);
  // Drops one action (not stopped: its stop() is not called).
  void removeAction(Action* action);
  // Drops every action of the target.
  void removeAllActionsFromTarget(const Node* target);
  // Drops the first action of the target with the tag.
  void removeActionByTag(int tag, const Node* target);
  // Drops everything.
  void removeAllActions();
  // The first running action of the target with the tag, or null.
  [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
  // The number of running actions of the target.
  [[nodiscard]] std::size_t numberOfRunningActionsInTarget(const Node* target) const;
  // The number of running actions in all.
  [[nodiscard]] std::size_t size() const;

  // Stops the clock of the target's actions (also those added later) until resumed.
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);
  [[nodiscard]] bool isTargetPaused(const Node* target) const;

  // Steps every running, unpaused action by dt seconds.
  void update(float dt);

 private:
  struct Entry {
    Action* action;
    Node* target;
    bool dead;
  };
  void sweep();

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  std::unordered_set<const Node*> paused_;
  bool updating_ = false;
};

}  // namespace stage
