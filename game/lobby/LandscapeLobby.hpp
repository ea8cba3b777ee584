// LandscapeLobby: what the two lobbies share. The common lobby frame (Lobby) over a wide landscape
// (LayerPara) that scrolls over a slower background: the background pictures joined left to right,
// the machine cards in a row, and the arrows to the neighbouring lobbies where the look has them.
// What a card carries (its play button or level tip) and what a card's button opens are the lobby's
// own (LobbyTitan, LobbyDeath); everything placed or timed is its layout record.
// Lives in its own scene; main thread only.
#pragma once

#include <array>

#include "game/lobby/LayerPara.hpp"
#include "game/lobby/Lobby.hpp"

namespace stage {
class Sprite;
}

namespace velmora {

class LandscapeLobby : public Lobby, public LayerParaDelegate {
 public:
  static constexpr int kMaxCards = 10;

  // One card's place: how far it is lifted above the row, and where its button or tip sits on it,
  // moved from the look's spot.
  struct Card {
    float lift;
    stage::Vec2 spotMove;
  };

  // Everything one lobby places and times (960 x 640 coordinates, seconds).
  struct Layout {
    const char* music;  // looping
    float backgroundWidth;
    float selectionWidth;
    const char* background;        // anchor left-middle
    const char* backgroundJoined;  // null: none; else joined to the right edge of the background
    const char* arrow;             // null: no arrows; the right arrow, mirrored for the left one
    float arrowY;                  // the left arrow at x 0, the right one at the selection width
    float arrowSway;               // the right arrow sways left by this much, the left one right
    float arrowSwaySeconds;
    bool leftArrowShown;
    const char* cardPicture;  // followed by the card's number (1 ...) and ".png"
    int cards;
    float firstCardX;
    float cardSpacing;
    float cardY;
    stage::Vec2 spot;  // the spot on a card, as a fraction of its size
    std::array<Card, kMaxCards> card;
  };

  bool init() override;
  void addBgs(stage::ParallaxNode* parallax, float factor) override;
  void addSels(stage::Layer* layer) override;

  [[nodiscard]] LayerPara* getLandscape() const { return landscape; }
  // The arrows, or null in a look without them.
  [[nodiscard]] stage::MenuItemSprite* getLeftArrow() const { return leftArrow; }
  [[nodiscard]] stage::MenuItemSprite* getRightArrow() const { return rightArrow; }

 protected:
  explicit LandscapeLobby(const Layout& layout) : layout_(layout) {}
  // Puts the button or tip of card i (0 ...) on it, at spot.
  virtual void _fillCard(stage::Sprite* card, int i, stage::Vec2 spot) = 0;

 private:
  const Layout& layout_;
  LayerPara* landscape = nullptr;
  stage::MenuItemSprite* leftArrow = nullptr;
  stage::MenuItemSprite* rightArrow = nullptr;
};

}  // namespace velmora
