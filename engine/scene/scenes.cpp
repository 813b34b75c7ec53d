/*
 * Keeps a table of scenes and loads or unloads them over the loop's frames. load_additive and
 * unload only append a Pending to a queue and hand back its AsyncOperation; step(), run by the
 * loop's update, works on the front of the queue until it is finished, then marks the operation
 * done and calls its completed callback. At most one operation finishes per step, so later
 * requests wait for earlier ones.
 */
#include "engine/scene/scenes.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/loop/loop.h"

namespace engine {

// Held by pointer and not removed when unloaded, so the raw pointer in Pending stays valid while
// scenes_ grows.
struct Scenes::Registered {
  std::string name;
  int index;
  SceneFactory factory;
  std::unique_ptr<SceneContents> contents;
  bool loaded = false;
};

struct Scenes::Pending {
  Registered* scene;
  bool load;
  int frames = 0;
  std::shared_ptr<AsyncOperation> op;
};

struct Scenes::Hook {
  Connection update;
};

Scenes::Scenes(Loop& loop) : loop_(loop), hook_(std::make_unique<Hook>()) {
  hook_->update = loop_.on_update([this](float) { step(); });
}

Scenes::~Scenes() {
  // Stops the updates before the contents go, so step() cannot run on a half-destroyed object.
  hook_.reset();
  unload_all_now();
}

// Queued operations are dropped unfinished: done stays false and completed is not called. The
// scene named by last goes after all others, for contents the rest still depend on; an empty or
// unknown name changes nothing in the order.
void Scenes::unload_all_now(std::string_view last) {
  pending_.clear();
  auto drop = [](Registered& r) {
    r.contents.reset();
    r.loaded = false;
  };
  // Contents go in reverse order of registration.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    if (last.empty() || (*it)->name != last) drop(**it);
  if (Registered* r = last.empty() ? nullptr : find(last)) drop(*r);
}

void Scenes::register_scene(std::string name, int index, SceneFactory factory) {
  // Registering a name again replaces its index and factory but keeps its place, its loaded state
  // and its contents; the new factory serves the next load.
  if (Registered* r = find(name)) {
    r->index = index;
    r->factory = std::move(factory);
    return;
  }
  scenes_.push_back(std::make_unique<Registered>(Registered{std::move(name), index, std::move(factory), nullptr}));
}

bool Scenes::registered(std::string_view name) const { return const_cast<Scenes*>(this)->find(name) != nullptr; }

int Scenes::index_of(std::string_view name) const {
  auto* r = const_cast<Scenes*>(this)->find(name);
  return r ? r->index : -1;
}

std::string Scenes::name_of(int index) const {
  auto* r = const_cast<Scenes*>(this)->find(index);
  return r ? r->name : std::string{};
}

Scenes::Registered* Scenes::find(std::string_view name) {
  for (auto& s : scenes_)
    if (s->name == name) return s.get();
  return nullptr;
}

// If two scenes share an index, the one registered first is found.
Scenes::Registered* Scenes::find(int index) {
  for (auto& s : scenes_)
    if (s->index == index) return s.get();
  return nullptr;
}

namespace {
// Given for unknown scenes, so a caller polling done goes on instead of waiting forever. It is not
// queued, so step() never calls its completed callback.
std::shared_ptr<AsyncOperation> finished_op() {
  auto op = std::make_shared<AsyncOperation>();
  op->progress = 1;
  op->done = true;
  return op;
}
}  // namespace

std::shared_ptr<AsyncOperation> Scenes::load_additive(std::string_view name) {
  Registered* r = find(name);
  if (!r) {
    log::warn("scene '" + std::string(name) + "' is not registered");
    return finished_op();
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back(std::make_unique<Pending>(Pending{r, true, 0, op}));
  return op;
}

std::shared_ptr<AsyncOperation> Scenes::load_additive(int index) {
  Registered* r = find(index);
  return r ? load_additive(r->name) : finished_op();
}

std::shared_ptr<AsyncOperation> Scenes::unload(int index) {
  Registered* r = find(index);
  if (!r) return finished_op();
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back(std::make_unique<Pending>(Pending{r, false, 0, op}));
  return op;
}

std::shared_ptr<AsyncOperation> Scenes::unload(std::string_view name) {
  Registered* r = find(name);
  return r ? unload(r->index) : finished_op();
}

bool Scenes::loaded(std::string_view name) const {
  auto* r = const_cast<Scenes*>(this)->find(name);
  return r && r->loaded;
}

std::vector<std::string> Scenes::loaded_names() const {
  std::vector<std::string> out;
  for (auto& s : scenes_)
    if (s->loaded) out.push_back(s->name);
  return out;
}

SceneContents* Scenes::contents(std::string_view name) const {
  auto* r = const_cast<Scenes*>(this)->find(name);
  return r ? r->contents.get() : nullptr;
}

void Scenes::step() {
  // Operations run one at a time, in the order they were started.
  if (pending_.empty()) return;
  Pending& p = *pending_.front();
  bool finished = false;
  // Unloading takes a single step and does no harm to a scene that is not loaded.
  if (!p.load) {
    p.scene->contents.reset();
    p.scene->loaded = false;
    finished = true;
  } else if (p.scene->loaded) {
    // Already loaded: the operation finishes without running the factory again, so the existing
    // contents stay.
    finished = true;
  } else if (++p.frames < kLoadFrames) {
    // If kLoadFrames were 3, the first two steps would report 0.3 and 0.6, and the third would
    // load the scene.
    p.op->progress = 0.9f * static_cast<float>(p.frames) / kLoadFrames;
  } else {
    p.op->progress = 0.9f;
    // Set before the factory runs, so code in it that asks loaded() gets true, while contents() is
    // still null on a first load.
    p.scene->loaded = true;
    if (p.scene->factory) p.scene->contents = p.scene->factory();
    finished = true;
  }
  if (!finished) return;
  // Erasing the front destroys the Pending behind p, so the operation is kept alive by its own
  // pointer.
  auto op = p.op;
  pending_.erase(pending_.begin());
  op->progress = 1;
  op->done = true;
  // Called after the queue is updated, so the callback can start new operations. Moving it out
  // first means it runs once, and what it captured is freed afterwards.
  if (op->completed) std::exchange(op->completed, nullptr)();
}

}  // namespace engine
