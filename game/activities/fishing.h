#pragma once
// The fishing area: bait choice, cast, bite window, catch, automatic reeling and the
// catch pop-up. `Fishing` is the area's controller, `UI_Fishing` the one fishing button's
// logic and `AddBait` one bait button.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/activities/attribute_types.h"

namespace engine {
class Content;
class Engine;
class Skeleton;
}  // namespace engine

namespace game {

struct BaitButton_Definition {
  int m_Id = 1;     // side item id of the bait
  int m_Level = 1;  // buff level, 1-based
  std::string m_Buff;
  std::string m_Name;
};

// The authored values of the fishing area.
struct Fishing_Definition {
  static constexpr const char* kFile = "activities/fishing.json";
  std::vector<engine::Vec2> m_Timer;  // bite ranges by rod level
  std::vector<BaitButton_Definition> baits;
  std::vector<std::string> animations;  // [1] idle .. [7] effect idle
  std::vector<std::string> skins;       // player skins by rod level
  static Fishing_Definition load(const engine::Content& content);
};

class Fishing;
class Fishing_Manager;
class Game_Manager;
class Player_Data;
class Screen;
class Side_Inventory;
class Activity_Session;
class Skill_Manager;
class Buff_Manager;
class PlayerAttribute;
class MusicPlayer;

class AddBait {
 public:
  AddBait(Fishing& fishing, engine::Button& button, const BaitButton_Definition& def);
  int m_Id;
  int m_Amount = 0;
  std::string m_Image;
  engine::Text* m_TextAMount;
  std::string m_Buff;
  int m_Level;
  engine::Button& button() { return button_; }
  void f_AddBait();

 private:
  Fishing& fishing_;
  engine::Button& button_;
};

class UI_Fishing {
 public:
  UI_Fishing(engine::Engine& engine, Fishing& fishing);
  engine::Image* m_BarFish = nullptr;
  engine::Text* m_TextPrecent = nullptr;
  bool IsNoBait = false;

  void f_ButtonFish();
  void f_Update(float dt);
  engine::RoutineGroup& routines() { return routines_; }

 private:
  engine::Routine f_Landing();
  engine::Routine f_MissingBait();
  engine::Engine& engine_;
  Fishing& fishing_;
  engine::RoutineGroup routines_;
  engine::RoutineGroup notice_routines_;  // the missing-bait notice; restarting it spares the landing
};

class Fishing {
 public:
  static Fishing* m_Instance;
  static constexpr float kBiteWindow = 2.0f;
  // Seconds after the start at which the first-login tutorial goes on.
  static constexpr float kTutorialContinue = 0.1f;

  // What the area uses: `manager` is fishing's activity manager, which hands a landed
  // catch's notices to the area while it lives.
  struct Collaborators {
    Fishing_Manager& manager;
    Game_Manager& game;
    Player_Data& player;
    Screen& ui;
    Side_Inventory& side;
    Activity_Session& session;
    Skill_Manager& skills;
    Buff_Manager& buffs;
    PlayerAttribute& attributes;
    MusicPlayer& sound;
  };

  Fishing(engine::Engine& engine, Collaborators with, Fishing_Definition def, engine::Widget& root);
  const Collaborators& with() const { return with_; }
  // The session's managers are going before the area: the area no longer reaches them.
  void f_ForgetSession() { session_gone_ = true; }
  ~Fishing();
  Fishing(const Fishing&) = delete;
  Fishing& operator=(const Fishing&) = delete;

  bool m_Fishing = false;
  bool m_IdlePose = true;
  float m_TimerGetFish = 0;
  float m_MaxTimer = 0;
  std::vector<engine::Vec2> m_Timer;
  bool t_Lose = false;
  bool m_Isbait = false;
  int m_IndexBait = 0;
  int m_AmountBait = 0;
  std::vector<std::unique_ptr<AddBait>> m_LootBait;
  int m_Reel = 0, m_AutoReel = 0, m_FishRush = 0;
  int m_IsIInstantCatch = 0;
  std::string m_NameFish;
  engine::Skeleton *m_Player = nullptr, *m_skill = nullptr, *m_Fish = nullptr;
  std::vector<std::string> m_Animation;
  std::vector<std::string> m_SkinName;
  engine::Widget *m_NoticeInfo = nullptr, *m_NotifBait = nullptr, *m_FishingBar = nullptr, *m_Bait = nullptr,
                 *m_Click = nullptr;
  engine::Text* m_AmountBaitText = nullptr;
  engine::Image* m_ImageBait = nullptr;
  engine::Panel* m_PopUpFishing = nullptr;
  engine::Text *m_TextName = nullptr, *m_TextKg = nullptr;
  engine::Image* m_ImageFish = nullptr;
  std::vector<engine::Button*> m_Btnsskill;
  engine::Image* m_SkillDilay = nullptr;
  engine::Text* m_TextCoolD = nullptr;
  engine::Panel* m_Infotab = nullptr;
  engine::Text* m_TextInfotab = nullptr;
  std::unique_ptr<UI_Fishing> t_UIFishing;
  engine::Button* m_FishButton = nullptr;

  void f_BaitTab();
  void f_UseSkill(const std::string& p_SkillID);
  void f_BtnInfoTab();
  void f_PopupFish(int p_Weight, const std::string& p_Name, const std::string& p_Sprite);
  void f_Dbug();
  // Reset the line: progress 0, bite notice hidden, line in, no lose pending.
  void f_Init();
  // The lost-fish pose, then idle.
  void f_LostPose();
  // The effect display on the skill figure for that long.
  void f_Effect(float p_Seconds);
  // Plays a player animation by slot with the skin of the rod level.
  void f_PlayPlayer(int p_Animation, bool p_Loop, float p_TimeScale);
  // The fishing mastery's level (0 when there is no fishing manager).
  int mastery_level() const;
  // The final value of a player attribute as a whole number.
  int whole(e_AttributeType p_Type) const;
  bool biting() const { return m_MaxTimer <= m_TimerGetFish; }
  engine::Routine f_Cast();

 private:
  void f_Build(engine::Widget& root, const Fishing_Definition& def);
  void f_Update(float dt);
  void f_CheckBait();
  void f_RefreshBaitButtons();
  engine::Routine f_LostRoutine();
  engine::Routine f_HidePopup();

  engine::Engine& engine_;
  Collaborators with_;
  bool session_gone_ = false;
  MusicPlayer& sound_;
  engine::Connection fish_shown_;  // the game session's catch notice
  float lose_left_ = -1;  // seconds until the bite runs out; < 0: no bite pending
  engine::RoutineGroup routines_;       // timed routines of the controller
  engine::RoutineGroup pose_routines_;  // the lost-fish pose
  engine::RoutineGroup popup_routines_;
  engine::Connection update_;
};

}  // namespace game
