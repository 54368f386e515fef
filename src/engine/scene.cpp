#include "engine/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() {
  for (Component* c : components_) {
    // A component still waiting for awake gets no onDestroy, so the two hooks stay paired.
    if (c->awoken_ && !c->destroyed_) {
      engine_->safeCall(*c, "onDestroy", [c] { c->onDestroy(); });
    }
    engine_->scheduler().forget(*c);
  }
  components_.clear();
  // Children before parents keeps every transform's parent alive while it detaches.
  while (!objects_.empty()) {
    objects_.pop_back();
  }
}

Log& Scene::log() const { return engine_->log(); }
Random& Scene::random() const { return engine_->random(); }
Random& Scene::cosmeticRandom() const { return engine_->cosmeticRandom(); }
const Time& Scene::time() const { return engine_->time(); }
PrefStore& Scene::prefs() const { return engine_->prefs(); }
Input& Scene::input() const { return engine_->input(); }

GameObject& Scene::createObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject::structureChanged();
  GameObject& o = *objects_.back();
  if (parent != nullptr) {
    o.transform().setParent(parent, false);
  }
  return o;
}

GameObject& Scene::instantiate(const Template& tmpl, Transform* parent) {
  beginBuild();
  GameObject* root = nullptr;
  try {
    root = &tmpl.build(*this);
  } catch (...) {
    // The depth must come back down when a build throws, or later components would stay queued
    // with no outermost build to end. If this was the outermost build, the components queued so
    // far are awoken here.
    endBuild();
    throw;
  }
  // Parenting happens before the build closes, so awake hooks already see the final place in the
  // tree.
  if (parent != nullptr) {
    root->transform().setParent(parent, false);
  }
  endBuild();
  return *root;
}

void Scene::endBuild() {
  // With two nested builds the inner end takes the depth from 2 to 1 and wakes nothing; the outer
  // one reaches 0 and runs the queue. An unmatched call does nothing.
  if (buildDepth_ > 0 && --buildDepth_ == 0) {
    // Hooks may add components (awoken at once, depth is 0) or open new builds.
    std::vector<Component*> queue;
    // Taking the queue out first keeps the loop's iterators valid when a hook opens a build and
    // queues more components.
    queue.swap(awakeQueue_);
    for (Component* c : queue) {
      runAwake(*c);
    }
  }
}

void Scene::registerComponent(Component& component) {
  component.sequence_ = nextSequence_++;
  components_.push_back(&component);
  orderChanged_ = true;
  if (buildDepth_ > 0) {
    awakeQueue_.push_back(&component);
  } else {
    runAwake(component);
  }
}

void Scene::runAwake(Component& c) {
  if (c.awoken_ || c.destroyed_) {
    return;
  }
  // Set before the hook runs, so a nested call cannot awaken the component twice. The lists are
  // stale from here because live() requires this flag.
  c.awoken_ = true;
  listsDirty_ = true;
  engine_->safeCall(c, "awake", [&c] { c.awake(); });
}

void Scene::destroy(GameObject& object, float delaySeconds) {
  if (object.pendingDestroy_) {
    return;
  }
  if (delaySeconds > 0.0f) {
    // The deadline is in game time: a delay of 2.5 at time 10 is due at the first flush whose time
    // is at least 12.5. The object stays fully usable until then.
    delayedDestroy_.emplace_back(&object, engine_->time().time + delaySeconds);
    return;
  }
  // Searches skip the object from now on, but its memory stays valid until flushDestroyed.
  object.pendingDestroy_ = true;
  GameObject::structureChanged();
  destroyQueue_.push_back(&object);
}

void Scene::dontDestroyOnLoad(GameObject& object) {
  Scene& target = engine_->persistentScene();
  if (&target == this) {
    return;
  }
  // The object leaves its parent first, because the parent stays behind in this scene.
  object.transform().setParent(nullptr, true);
  std::vector<GameObject*> subtree;
  collectSubtree(object, subtree);
  std::unordered_set<GameObject*> moving(subtree.begin(), subtree.end());
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (moving.count(it->get()) != 0) {
      (*it)->scene_ = &target;
      target.objects_.push_back(std::move(*it));
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = components_.begin(); it != components_.end();) {
    if (moving.count(&(*it)->gameObject()) != 0) {
      // Kept components run after the target's own of the same order, as if added now.
      (*it)->sequence_ = target.nextSequence_++;
      target.components_.push_back(*it);
      // The target must sort again, since a moved component may have a lower update order than
      // those already there. This scene only rebuilds its lists, as erasing leaves the rest in
      // order.
      target.orderChanged_ = true;
      listsDirty_ = true;
      it = components_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<const Scene*> Scene::searchOrder() const {
  std::vector<const Scene*> order{this};
  if (buildingInBackground_) {
    return order;
  }
  const Scene* kept = &engine_->persistentScene();
  if (kept != this) {
    order.push_back(kept);
  }
  return order;
}

GameObject* Scene::find(std::string_view name) const {
  for (const Scene* s : searchOrder()) {
    for (const auto& o : s->objects_) {
      if (!o->pendingDestroy() && o->name() == name && o->activeInHierarchy()) {
        return o.get();
      }
    }
  }
  return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const Scene* s : searchOrder()) {
    for (const auto& o : s->objects_) {
      if (!o->pendingDestroy() && o->tag() == tag && o->activeInHierarchy()) {
        out.push_back(o.get());
      }
    }
  }
  return out;
}

void Scene::sortByUpdateOrder() {
  if (!orderChanged_) {
    return;
  }
  orderChanged_ = false;
  listsDirty_ = true;
  const auto before = [](const Component* a, const Component* b) {
    // The sequence number breaks ties, so std::sort, which is not stable, still gives one fixed
    // result. Update orders 0, 0, -5 with sequences 1, 2, 3 run as 3, 1, 2.
    return a->updateOrder_ != b->updateOrder_ ? a->updateOrder_ < b->updateOrder_
                                              : a->sequence_ < b->sequence_;
  };
  // Components added with the default order come last already: no sort needed.
  if (!std::is_sorted(components_.begin(), components_.end(), before)) {
    std::sort(components_.begin(), components_.end(), before);
  }
}

bool Scene::live(const Component& c) {
  return c.awoken_ && !c.destroyed_ && c.enabled_ && c.gameObject().activeInHierarchy();
}

void Scene::refreshLists() {
  // Sorting goes first because it can mark the lists dirty, and they copy the order of
  // components_.
  sortByUpdateOrder();
  const uint64_t epoch = GameObject::structureEpoch();
  if (!listsDirty_ && epoch == listsEpoch_) {
    return;
  }
  listsDirty_ = false;
  listsEpoch_ = epoch;
  unstarted_.clear();
  for (auto& list : hooks_) {
    list.clear();
  }
  for (Component* c : components_) {
    if (!live(*c)) {
      continue;
    }
    // An unstarted component joins the hook lists as well; runHook passes over it until it has
    // started, so starting it needs no rebuild.
    if (!c->started_) {
      unstarted_.push_back(c);
    }
    if ((c->unusedHooks_ & Component::kNoUpdate) == 0) {
      hooks_[kUpdate].push_back(c);
    }
    if ((c->unusedHooks_ & Component::kNoLateUpdate) == 0) {
      hooks_[kLateUpdate].push_back(c);
    }
    if ((c->unusedHooks_ & Component::kNoFixedUpdate) == 0) {
      hooks_[kFixedUpdate].push_back(c);
    }
  }
}

template <class F>
void Scene::forEachLive(const std::vector<Component*>& list, F&& f) {
  // The phase walks a copy: hooks may add components or turn them on (they join from the
  // next phase on),
  // change an order or move objects to the kept scene while it runs. Components are freed only
  // at the end of the frame, so every pointer of the copy stays valid. Each is checked again
  // as its turn comes, since an earlier hook may have disabled it.
  std::vector<Component*> walk;
  // Borrows the buffer of phase_ to avoid an allocation per phase. A nested walk would find phase_
  // empty and fill a vector of its own.
  walk.swap(phase_);
  walk.assign(list.begin(), list.end());
  for (Component* c : walk) {
    if (live(*c)) {
      f(*c);
    }
  }
  walk.swap(phase_);
}

void Scene::startPending() {
  refreshLists();
  if (unstarted_.empty()) {
    return;
  }
  forEachLive(unstarted_, [this](Component& c) {
    if (!c.started_) {
      // Marked before the call, so start runs at most once even if the hook leads back here.
      c.started_ = true;
      engine_->safeCall(c, "start", [&c] { c.start(); });
    }
  });
  // Components disabled before their turn stay listed as unstarted. The started ones are removed
  // here because the next refresh may find nothing changed and keep the list as it is.
  std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

template <class Hook>
void Scene::runHook(Phase phase, uint8_t unusedBit, const char* name, Hook hook) {
  refreshLists();
  forEachLive(hooks_[phase], [&](Component& c) {
    if (c.started_) {
      engine_->safeCall(c, name, [&c, &hook] { hook(c); });
      // The default body ran: the type has no use for this hook, so it leaves the list.
      if ((c.unusedHooks_ & unusedBit) != 0) {
        listsDirty_ = true;
      }
    }
  });
}

void Scene::update() {
  runHook(kUpdate, Component::kNoUpdate, "update", [](Component& c) { c.update(); });
}

void Scene::lateUpdate() {
  runHook(kLateUpdate, Component::kNoLateUpdate, "lateUpdate",
          [](Component& c) { c.lateUpdate(); });
}

void Scene::fixedUpdate() {
  runHook(kFixedUpdate, Component::kNoFixedUpdate, "fixedUpdate",
          [](Component& c) { c.fixedUpdate(); });
}

void Scene::collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) {
    collectSubtree(child->gameObject(), out);
  }
}

void Scene::flushDestroyed() {
  const double now = engine_->time().time;
  for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
    if (it->second <= now) {
      GameObject* o = it->first;
      it = delayedDestroy_.erase(it);
      destroy(*o);
    } else {
      ++it;
    }
  }

  // What goes is marked rather than kept in sets: the passes below over every component and
  // object of the scene then test a flag instead of looking each one up.
  std::vector<Component*> dead;
  const auto doom = [&dead](Component* c) {
    if (!c->leaving_) {
      c->leaving_ = true;
      dead.push_back(c);
    }
  };
  for (Component* c : removedComponents_) {
    doom(c);
  }
  removedComponents_.clear();

  std::vector<GameObject*> subtrees;
  std::vector<GameObject*> queue;
  queue.swap(destroyQueue_);
  for (GameObject* root : queue) {
    collectSubtree(*root, subtrees);
  }
  std::vector<GameObject*> doomed;
  for (GameObject* o : subtrees) {
    if (o->freeing_) {
      continue;  // queued with an ancestor too
    }
    o->freeing_ = true;
    doomed.push_back(o);
    o->pendingDestroy_ = true;
    for (auto& c : o->components_) {
      doom(c.get());
    }
  }
  if (dead.empty() && doomed.empty()) {
    return;
  }
  for (Component* c : dead) {
    if (c->awoken_) {
      engine_->safeCall(*c, "onDestroy", [c] { c->onDestroy(); });
    }
    c->destroyed_ = true;
    engine_->scheduler().forget(*c);
  }
  std::erase_if(components_, [](const Component* c) { return c->leaving_; });
  listsDirty_ = true;
  GameObject::structureChanged();
  std::erase_if(delayedDestroy_, [](const auto& entry) { return entry.first->freeing_; });
  // Lone removed components leave their objects now.
  for (Component* c : dead) {
    GameObject& o = c->gameObject();
    if (!o.freeing_) {
      std::erase_if(o.components_, [c](const auto& owned) { return owned.get() == c; });
    }
  }
  // Detach the doomed roots so surviving parents drop them, then free children first.
  std::vector<Transform*> roots;
  roots.reserve(queue.size());
  for (GameObject* root : queue) {
    roots.push_back(&root->transform());
  }
  Transform::detachAll(roots);
  std::vector<std::unique_ptr<GameObject>> freed;
  for (auto& owned : objects_) {
    if (owned->freeing_) {
      freed.push_back(std::move(owned));
    }
  }
  std::erase_if(objects_, [](const auto& owned) { return owned == nullptr; });
  while (!freed.empty()) {
    freed.pop_back();
  }
}

}  // namespace engine
