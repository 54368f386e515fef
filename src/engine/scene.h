#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/template.h"

namespace engine {

class Engine;
class Input;
class Log;
class PrefStore;
class Random;
struct Time;

// A set of objects that is loaded and unloaded together. Owns its objects.
class Scene {
 public:
  Scene(Engine& engine, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Destroys every object (their destroy hooks run).
  ~Scene();

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  // Services of the engine, reached through the scene.
  Log& log() const;
  Random& random() const;
  Random& cosmeticRandom() const;
  const Time& time() const;
  PrefStore& prefs() const;
  Input& input() const;

  // A new empty object at the root or under parent (local pose identity).
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Builds a template's tree; its root becomes a child of parent keeping its local pose. The
  // creation hooks of the new components run after the whole tree is built.
  GameObject& instantiate(const Template& tmpl, Transform* parent = nullptr);
  // Destroys the object and its children at the end of this frame, or after delaySeconds.
  void destroy(GameObject& object, float delaySeconds = 0.0f);
  // Keeps a root object (with its children) across scene loads.
  void dontDestroyOnLoad(GameObject& object);

  // First active object with the name, here and then among the kept objects. While the scene
  // builds on a loading thread it sees only its own objects: the kept ones live on the main
  // thread.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType() const {
    for (const Scene* s : searchOrder()) {
      for (const auto& o : s->objects_) {
        if (!o->pendingDestroy() && o->activeInHierarchy()) {
          if (T* t = o->getComponent<T>()) {
            return t;
          }
        }
      }
    }
    return nullptr;
  }

  size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Building: while a build is open, creation hooks wait until the outermost build ends.
  void beginBuild() { ++buildDepth_; }
  void endBuild();

  // Frame phases, called by the engine.
  void startPending();
  void update();
  void lateUpdate();
  void fixedUpdate();
  void flushDestroyed();

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;

  void registerComponent(Component& component);
  void runAwake(Component& component);
  void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
  std::vector<const Scene*> searchOrder() const;
  // The lists each phase walks, made again when the structure or an order changed.
  enum Phase { kUpdate, kLateUpdate, kFixedUpdate, kPhaseCount };
  void refreshLists();
  static bool live(const Component& c);
  template <class F>
  void forEachLive(const std::vector<Component*>& list, F&& f);
  template <class Hook>
  void runHook(Phase phase, uint8_t unusedBit, const char* name, Hook hook);
  void sortByUpdateOrder();

  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // by update order, then by when they were added
  // Live components (awoken, enabled, active in the hierarchy) in the order of components_:
  // those not started yet, and those of each per-frame hook that the type does not leave to the
  // default body. A component outside the lists costs nothing per frame.
  std::vector<Component*> unstarted_;
  std::vector<Component*> hooks_[kPhaseCount];
  std::vector<Component*> phase_;  // the copy one phase walks (reused)
  bool listsDirty_ = true;
  uint64_t listsEpoch_ = 0;  // the structure epoch the lists were made at
  bool orderChanged_ = false;
  uint64_t nextSequence_ = 1;
  std::vector<Component*> awakeQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<std::pair<GameObject*, double>> delayedDestroy_;  // object, game time
  std::vector<Component*> removedComponents_;
  int buildDepth_ = 0;
  // Set by the scene manager from the start of a background build to the scene's activation.
  bool buildingInBackground_ = false;
};

}  // namespace engine
