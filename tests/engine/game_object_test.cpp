/*
 * Gives a parent and its child a shape and a label each, then checks that lookups return the very
 * objects addComponent handed out, and that the parent's label is no longer found after its
 * removal.
 */
#include "engine/game_object.h"

#include <gtest/gtest.h>

#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// Left open so that a lookup by Shape has to accept the derived Round and Square.
struct Shape : engine::Component {};
struct Round final : Shape {};
struct Square final : Shape {};
struct Label final : engine::Component {};

// Final types are matched by their exact type, open ones by dynamic_cast: both find what is
// there, only that, and not what was removed.
TEST(GameObjectLookup, FindsFinalAndOpenTypesAlike) {
  HeadlessEngine h;
  auto& parent = h.scene().createObject("parent");
  auto& child = h.scene().createObject("child", &parent.transform());
  auto& round = parent.addComponent<Round>();
  auto& label = parent.addComponent<Label>();
  auto& square = child.addComponent<Square>();
  auto& childLabel = child.addComponent<Label>();

  EXPECT_EQ(parent.getComponent<Round>(), &round);
  EXPECT_EQ(parent.getComponent<Label>(), &label);
  EXPECT_EQ(parent.getComponent<Shape>(), &round);
  EXPECT_EQ(parent.getComponent<Square>(), nullptr);
  EXPECT_EQ(child.getComponent<Square>(), &square);
  EXPECT_EQ(child.getComponent<Round>(), nullptr);
  // The vectors compare in order: the parent's own component comes first, then the child's.
  EXPECT_EQ(parent.getComponentsInChildren<Label>(), (std::vector<Label*>{&label, &childLabel}));
  EXPECT_EQ(parent.getComponentsInChildren<Shape>(), (std::vector<Shape*>{&round, &square}));

  parent.removeComponent(label);
  EXPECT_EQ(parent.getComponent<Label>(), nullptr);
  // Removal takes one object's label only; the child's must still be found.
  EXPECT_EQ(parent.getComponentsInChildren<Label>(), (std::vector<Label*>{&childLabel}));
}

}  // namespace
