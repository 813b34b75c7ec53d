#pragma once
// The skill buttons' entry point; also owns the session's buff and skill definitions.
#include <string>

#include "game/activities/activity_content.h"

namespace engine {
class Content;
}

namespace game {

class Activity_Session;

class Skill_Manager {
 public:
  static Skill_Manager* m_Instance;

  // `session` knows the activity the player is in.
  Skill_Manager(const engine::Content& content, const Activity_Session& session);
  ~Skill_Manager();
  Skill_Manager(const Skill_Manager&) = delete;
  Skill_Manager& operator=(const Skill_Manager&) = delete;

  // Forwards to the current activity manager.
  void f_UseSkill(const std::string& p_SkillID);

  const Activity_Definitions& definitions() const { return defs_; }

 private:
  Activity_Definitions defs_;
  const Activity_Session& session_;
};

}  // namespace game
