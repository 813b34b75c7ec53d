#pragma once
// The collection book (the Cookalog, interface panel 5): every catalogue item in catalogue
// order; items ever gathered in colour with their name and a detail view, the others dark
// and unnamed. Tabs show one kind (creature produce lists fish too) or all. Its widgets live
// under "UI/Cookalog"; it refreshes when the panel opens and when an item is first collected.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"
#include "game/items/enumerator.h"

namespace engine {
class Engine;
}

namespace game {

class Game_Manager;
class Inventory;
class Screen;

// One entry of the book.
class Cookalog_GameObject {
 public:
  std::string m_NameId;
  engine::Button* m_Button = nullptr;
  engine::Image* m_ImageItem = nullptr;
  engine::Text* m_Label = nullptr;
  e_TypeNode m_Type = e_TypeNode::Mineral;
  int32_t m_Unlock = 0;
};

class Cookalog {
 public:
  static Cookalog* m_Instance;
  static constexpr int kTab = 5;     // the interface panel
  static constexpr int kAllTab = 5;  // m_IdSelectBtn of the "all" tab

  Cookalog(engine::Engine& engine, Game_Manager& game, Inventory& inventory, Screen& ui);
  ~Cookalog();
  Cookalog(const Cookalog&) = delete;
  Cookalog& operator=(const Cookalog&) = delete;

  std::vector<std::unique_ptr<Cookalog_GameObject>> m_FoodexBar;
  int32_t m_IdSelectBtn = kAllTab;
  engine::Panel *m_Panel = nullptr, *m_InfoGameobject = nullptr, *m_FoodGameobject = nullptr;
  engine::Text *m_NameFood = nullptr, *m_RankText = nullptr, *m_TypeText = nullptr, *m_Destext = nullptr;
  engine::Image *m_Image = nullptr, *m_From = nullptr;
  std::vector<engine::Button*> m_TabButton;

  void f_UpdateCookalog();
  void f_Short(int p_Id);
  void f_All();
  void f_OpenInfo();
  void f_InfoCookalog(const Cookalog_GameObject& p_Entry);
  // Names of the collected items, in catalogue order.
  std::vector<std::string> f_Collected() const;

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildTabs(engine::Widget& p_Panel);
  void f_BuildInfo(engine::Widget& p_Panel);
  void f_Opened();
  bool f_IsCollected(size_t p_Index) const;

  engine::Engine& engine_;
  Inventory& inventory_;
  Screen& ui_;
  engine::Connection tab_toggled_, collected_;
};

}  // namespace game
