#pragma once
// Scenes registered by name and number, loaded additively over several frames and
// unloaded. What a scene holds is made by its factory when the load completes and
// destroyed when it unloads; everything else (the session's managers) survives.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Loop;

// The objects one loaded scene owns.
class SceneContents {
 public:
  virtual ~SceneContents() = default;
};

using SceneFactory = std::function<std::unique_ptr<SceneContents>()>;

class AsyncOperation {
 public:
  float progress = 0;  // up to 0.9 while loading, 1 once done
  bool done = false;
  std::function<void()> completed;  // runs once, when done
};

class Scenes {
 public:
  // Frames a load takes before its contents are created.
  static constexpr int kLoadFrames = 4;

  explicit Scenes(Loop& loop);
  ~Scenes();

  void register_scene(std::string name, int index, SceneFactory factory);
  bool registered(std::string_view name) const;
  int index_of(std::string_view name) const;  // -1 when unknown
  std::string name_of(int index) const;

  // Starts loading a scene added to the loaded ones. Unknown scenes finish at once with
  // nothing loaded (and a log line). Loading a loaded scene loads nothing more.
  std::shared_ptr<AsyncOperation> load_additive(std::string_view name);
  std::shared_ptr<AsyncOperation> load_additive(int index);
  // Starts unloading; the contents are destroyed on the next frame.
  std::shared_ptr<AsyncOperation> unload(int index);
  std::shared_ptr<AsyncOperation> unload(std::string_view name);

  bool loaded(std::string_view name) const;
  std::vector<std::string> loaded_names() const;
  SceneContents* contents(std::string_view name) const;
  // Destroys every loaded scene's contents at once, in reverse order of registration with
  // the scene named `last` (if any) at the end, and drops the loads and unloads not run yet:
  // for an owner whose objects the contents use and which goes before the scenes do.
  void unload_all_now(std::string_view last = {});

 private:
  struct Registered;
  struct Pending;
  void step();
  Registered* find(std::string_view name);
  Registered* find(int index);
  std::vector<std::unique_ptr<Registered>> scenes_;
  std::vector<std::unique_ptr<Pending>> pending_;
  Loop& loop_;
  struct Hook;
  std::unique_ptr<Hook> hook_;
};

}  // namespace engine
