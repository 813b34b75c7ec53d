#pragma once
// The objects of one area scene: a top-level widget named after the area and its
// controller, built as `Controller(engine, args..., root)` and destroyed before the widget.
#include <memory>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/scene/scenes.h"

namespace game {

template <class Controller>
class Area_Scene : public engine::SceneContents {
 public:
  template <class... A>
  Area_Scene(engine::Engine& engine, const std::string& name, A&&... args)
      : engine_(engine), root_(&engine.stage().add<engine::Panel>(name)) {
    controller_ = std::make_unique<Controller>(engine, std::forward<A>(args)..., *root_);
  }
  ~Area_Scene() override {
    controller_.reset();
    engine_.stage().detach(root_);
  }

 private:
  engine::Engine& engine_;
  engine::Widget* root_;
  std::unique_ptr<Controller> controller_;
};

}  // namespace game
