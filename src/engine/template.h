#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

// A function that builds an object tree in a scene and returns its root. Levels refer to
// templates by name; Scene::instantiate runs one.
struct Template {
  std::string name;
  std::function<GameObject&(Scene&)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
