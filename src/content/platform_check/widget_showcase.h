#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// Builds a panel named "WidgetShowcase" under canvasParent (a canvas or a screen of one) with
// every widget kind and a rich-text label using all markup and the game's symbols. Its widgets
// are live: they write what they do into the label "ShowcaseStatus".
void buildWidgetShowcase(engine::Scene& scene, engine::GameObject& canvasParent);

}  // namespace content
