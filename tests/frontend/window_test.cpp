// The window renderer on the shipped content, without a display: every area and the
// main panels laid out and rendered to PNG in both locales, with the checks a player
// would make by eye (buttons on screen, apart and reachable, texts inside their boxes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/media/skeleton.h"
#include "frontend/window/fonts.h"
#include "frontend/window/input.h"
#include "frontend/window/layout.h"
#include "frontend/window/screen.h"
#include "frontend/window/sound.h"
#include "frontend/window/sprites.h"
#include <SDL2/SDL.h>
#include "game/core/game_manager.h"
#include "game/economy/manage_home.h"
#include "game/items/side_inventory.h"
#include "game/monetisation/ad_script.h"
#include "game/monetisation/review_manager.h"
#include "game/progression/dialogue_manager.h"
#include "game/progression/story_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/game/activities/session_fixture.h"

namespace frontend::window {
namespace {

namespace fs = std::filesystem;
using game::e_Activities;

struct Case {
  const char* name;
  std::function<void(game::testing::Session&)> setup;
};

void verb(game::testing::Session& s, const std::string& name, std::vector<std::string> args) {
  auto r = s.world.verbs().run(name, args);
  ASSERT_TRUE(r.ok) << name << ": " << r.message;
}

void tap(game::testing::Session& s, const std::string& path) {
  auto* b = s.engine.stage().find_as<engine::Button>(path);
  ASSERT_NE(b, nullptr) << path;
  b->click();
  s.engine.run_for(0.5);
}

// Enters an area as a signed-in player: the sign-in screen is gone.
void go(game::testing::Session& s, const char* area, e_Activities a, bool close_banner = true) {
  if (auto* r = s.engine.stage().child("Register")) r->set_active(false);
  s.enter(area, a);
  if (auto* main = s.engine.stage().find("UI/Main")) main->set_active(true);
  // the offer banner of the first home start is closed, as a player does
  if (auto* banner = s.engine.stage().find("UI/Banner"); close_banner && banner && banner->active())
    s.engine.stage().find_as<engine::Button>("UI/Banner/Close")->click();
}

// The story's last line has been read: the newspaper comes after the fade.
void story_end(game::testing::Session& s) {
  auto& story = *game::SpecialEventManager::m_Instance;
  story.m_IndexDialogue = 26;
  story.f_UntoucableEvent();
  s.engine.run_for(1.8);
}

// A new player in the first-login tutorial, at step `step` in an area, its line typed out.
void tutorial(game::testing::Session& s, const char* area, e_Activities a, int step) {
  s.player().m_FirstLogin = true;
  game::Game_Manager::m_Instance->m_IndexTutorial = 5;  // past the opening scene
  go(s, area, a);
  game::UI_Manager::m_Instance->f_ShowSkipTutorial(true);
  auto& t = *game::Tutorial_Manager::m_Instance;
  if (t.f_Dialogue().m_Sentence.empty()) t.f_Dialogue().m_Sentence = {"T0"};
  game::Game_Manager::m_Instance->m_IndexTutorial = step;
  t.m_Tutorial = true;
  t.f_Dialogue().f_DialogueStart();
  s.engine.run_for(3);
}

// One table over every screen worth looking at.
const std::vector<Case>& cases() {
  static const std::vector<Case> k = {
      {"register", [](auto& s) { s.enter("Register", e_Activities::Register); }},
      {"home", [](auto& s) { go(s, "Home", e_Activities::Home); }},
      {"pier", [](auto& s) { go(s, "Pier", e_Activities::Pier); }},
      {"mining", [](auto& s) {
         go(s, "Mining", e_Activities::Mining);
         verb(s, "strike", {});
         s.engine.run_for(0.3);
       }},
      {"carpentry", [](auto& s) { go(s, "Carpentry", e_Activities::Carpentry); }},
      {"fishing", [](auto& s) { go(s, "Fishing", e_Activities::Fishing); }},
      {"farming", [](auto& s) { go(s, "Farming", e_Activities::Farming); }},
      {"farming-buy-lot", [](auto& s) {
         go(s, "Farming", e_Activities::Farming);
         tap(s, "Farming/Lots/Lot1/Lock");
       }},
      {"breeding", [](auto& s) { go(s, "Breeding", e_Activities::Breeding); }},
      {"breeding-buy-pen", [](auto& s) {
         go(s, "Breeding", e_Activities::Breeding);
         tap(s, "Breeding/Pens/Pen1/Pen");
       }},
      {"market", [](auto& s) { go(s, "Market", e_Activities::Market); }},
      {"market-stall", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         verb(s, "stall", {"3"});
         s.engine.run_for(0.5);
       }},
      {"market-buy", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         verb(s, "stall", {"3"});
         s.engine.run_for(0.5);
         tap(s, "Market/Shop/Tabs/Buy");
         tap(s, "Market/Shop/TabBuy/Cards/Seed1");
       }},
      {"market-buy-bait", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         verb(s, "stall", {"2"});
         s.engine.run_for(0.5);
         tap(s, "Market/Shop/Tabs/Buy");
       }},
      {"fishing-bait", [](auto& s) {
         for (const auto& item : s.player().m_SideItem)
           if (item.m_Type == game::e_SideTypeItem::bait && item.m_ItemId <= 6)
             game::Side_Inventory::m_Insatnce->f_AddSideItem(item, 5, game::e_SideTypeItem::bait);
         go(s, "Fishing", e_Activities::Fishing);
         tap(s, "Fishing/BaitButton");
       }},
      {"market-build", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         verb(s, "stall", {"1"});
         s.engine.run_for(0.5);
         tap(s, "Market/Shop/Tabs/Build");
       }},
      {"house-upgrade", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         tap(s, "Home/Buttons/House");
       }},
      {"map", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         tap(s, "UI/Main/MapButton");
       }},
      {"inventory", [](auto& s) {
         go(s, "Mining", e_Activities::Mining);
         tap(s, "UI/Main/InventoryButton");
       }},
      {"planner", [](auto& s) {
         go(s, "Mining", e_Activities::Mining);
         tap(s, "UI/Main/PlannerButton");
       }},
      {"offer-wall", [](auto& s) {
         go(s, "Farming", e_Activities::Farming);
         tap(s, "UI/Main/OfferWallButton");
       }},
      {"settings", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         tap(s, "UI/Main/SettingsButton");
       }},
      {"settings-language", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         tap(s, "UI/Main/SettingsButton");
         tap(s, "UI/Settings/Tabs/Language");
       }},
      {"settings-cloud-save", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         tap(s, "UI/Main/SettingsButton");
         tap(s, "UI/Settings/Tabs/CloudSave");
       }},
      {"account", [](auto& s) {
         go(s, "Mining", e_Activities::Mining);
         tap(s, "UI/Main/AccountButton");
       }},
      {"account-skill", [](auto& s) {
         go(s, "Mining", e_Activities::Mining);
         tap(s, "UI/Main/AccountButton");
         tap(s, "UI/Account/Tools/Tool0");
       }},
      {"shop", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         verb(s, "shop", {});
       }},
      {"shop-offer", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         verb(s, "shop", {});
         tap(s, "UI/Shop/Offers/Offer1");
       }},
      {"offer-banner", [](auto& s) { go(s, "Home", e_Activities::Home, false); }},
      {"offer-banner-social", [](auto& s) {
         go(s, "Home", e_Activities::Home, false);
         tap(s, "UI/Banner/Next");
         tap(s, "UI/Banner/Next");
       }},
      {"event-reward", [](auto& s) {
         auto& claim = game::API_Manager::m_Instance->m_ClaimData.data;  // the server's answer: a reward waits
         claim.claimable = true;
         claim.rank = 2;
         claim.last_score = 1840;
         go(s, "Home", e_Activities::Home);
         game::UI_Manager::m_Instance->f_OpenRewardGlobal();  // as the home start does
         s.engine.run_for(0.2);
       }},
      {"double-progress", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         tap(s, "UI/Main/Hideable/DoubleProgressButton");
       }},
      {"story-dialogue", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         auto& story = *game::SpecialEventManager::m_Instance;
         story.m_IndexDialogue = 2;  // the stranger's first line
         story.f_UntoucableEvent();
         story.m_DialogueEvent->set_active(true);  // as a quest report brings the window
         s.engine.run_for(4);
       }},
      {"story-newspaper", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         story_end(s);
       }},
      {"story-end", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         story_end(s);
         tap(s, "UI/Newspaper/Close");
       }},
      {"ad-offers-home", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         game::AdScript::m_Instance->f_AdsWindows(0);
         s.engine.run_for(0.2);
       }},
      {"ad-offers-street", [](auto& s) {
         go(s, "Market", e_Activities::Market);
         game::AdScript::m_Instance->f_AdsWindows(3);
         s.engine.run_for(0.2);
       }},
      {"tutorial-dialogue", [](auto& s) { tutorial(s, "Home", e_Activities::Home, 6); }},
      {"tutorial-map-pointer", [](auto& s) { tutorial(s, "Home", e_Activities::Home, 9); }},
      {"tutorial-task", [](auto& s) {
         tutorial(s, "Mining", e_Activities::Mining, 10);
         verb(s, "next", {});  // the guide hands over: a rock to strike
         s.engine.run_for(1);
       }},
      {"tutorial-stall", [](auto& s) { tutorial(s, "Market", e_Activities::Market, 37); }},
      {"tutorial-popup", [](auto& s) { tutorial(s, "Market", e_Activities::Market, 46); }},
      {"review-prompt", [](auto& s) {
         go(s, "Farming", e_Activities::Farming);
         game::Review_Manager::m_Instance->f_OpenFeedbackView(5, true, true);  // as the play time does
         s.engine.run_for(0.2);
       }},
      {"daily-gifts", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         game::Game_Manager::m_Instance->f_OpenTabGame(game::ManageHome::kDailyTab);  // as the first home start does
         s.engine.run_for(0.2);
       }},
      {"campaign", [](auto& s) {
         go(s, "Home", e_Activities::Home);
         verb(s, "campaign", {});
       }},
  };
  return k;
}

// Window shapes (in pixels): the 16:9 screen the table is made for, then 4:3, 21:9 and upright.
struct Shape {
  const char* name;
  float w, h;
};
constexpr Shape kShapes[] = {{"", 1920, 1080}, {"_4x3", 1024, 768}, {"_21x9", 2560, 1080}, {"_3x4", 768, 1024}};

using ScreenParam = std::tuple<size_t, int, int>;  // case, locale, shape

struct WindowScreens : ::testing::TestWithParam<ScreenParam> {
  static void SetUpTestSuite() { engine::log::to_nothing(); }
  static void TearDownTestSuite() { engine::log::to_stderr(); }
};

std::string case_name(const ::testing::TestParamInfo<ScreenParam>& info) {
  std::string n = cases()[std::get<0>(info.param)].name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n + (std::get<1>(info.param) ? "_es" : "_en") + kShapes[std::get<2>(info.param)].name;
}

// The buttons a player can use: visible, usable, and not under a modal panel.
std::vector<const Box*> usable_buttons(const Layout& layout) {
  size_t first = 0;
  const auto& boxes = layout.boxes();
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].modal) first = i;
  std::vector<const Box*> out;
  for (size_t i = first; i < boxes.size(); ++i)
    if (auto* b = dynamic_cast<engine::Button*>(boxes[i].widget); b && b->usable) out.push_back(&boxes[i]);
  return out;
}

// Buttons the game shows (active all the way up, not left out by the layout table)
// that the layout placed nowhere or only partly on screen, outside scrolling panels.
void expect_on_screen(const Layout& layout, const engine::Widget& w, const Rect& whole, bool scrolled) {
  for (const auto& cp : w.children()) {
    const engine::Widget& c = *cp;
    if (!c.active() || c.destroyed()) continue;
    const Rule* r = layout.match(c.path());
    if (r && r->hidden) continue;
    auto* b = dynamic_cast<const engine::Button*>(&c);
    if (b && !scrolled) {
      const Box* box = layout.box_of(&c);
      if (!box) ADD_FAILURE() << c.path() << " is off the screen";
      else EXPECT_TRUE(box->rect.inside(whole)) << c.path() << " at " << box->rect.x << "," << box->rect.y << " "
                                                << box->rect.w << "x" << box->rect.h;
    }
    expect_on_screen(layout, c, whole, scrolled || (r && r->scroll) || dynamic_cast<const engine::ScrollView*>(&c));
  }
}

TEST_P(WindowScreens, LaidOutForAPlayerAndRendered) {
  const auto& [index, locale, shape] = GetParam();
  const Case& c = cases()[index];
  game::testing::Session s;
  game::Game_Manager::m_Instance->f_SetLanguage(locale);
  s.engine.run_for(0.5);
  c.setup(s);
  if (HasFatalFailure()) return;
  Screen screen(s.engine.content());
  screen.set_size(Layout::logical_size(kShapes[shape].w, kShapes[shape].h));
  screen.lay_out(s.engine.stage());
  const Layout& layout = screen.layout();
  const Rect whole = layout.screen();
  int buttons = 0;
  for (const Box& b : layout.boxes()) {
    const std::string path = b.widget->path();
    const Rect seen = b.rect.clipped(b.clip);  // a scrolling panel shows part of what it holds
    if (dynamic_cast<engine::Button*>(b.widget)) {
      ++buttons;
      EXPECT_GT(seen.w, 0) << path;
      EXPECT_GT(seen.h, 0) << path;
      EXPECT_TRUE(seen.inside(whole)) << path << " at " << seen.x << "," << seen.y << " " << seen.w << "x" << seen.h;
    }
    if (auto* t = dynamic_cast<engine::Text*>(b.widget); t && !t->text.empty())
      EXPECT_FALSE(b.overflow) << path << " \"" << t->text << "\" in " << b.rect.w << "x" << b.rect.h;
    // a panel with no place in the table shows as a stand-in card over its screen
    EXPECT_FALSE(b.modal && b.rule && b.rule->pattern.empty()) << path << " has no entry in the layout table";
  }
  EXPECT_GT(buttons, 0);
  expect_on_screen(layout, s.engine.stage(), whole, false);
  auto usable = usable_buttons(layout);
  for (size_t i = 0; i < usable.size(); ++i) {
    const Box& a = *usable[i];
    engine::Vec2 centre = a.rect.clipped(a.clip).centre();
    EXPECT_EQ(layout.hit(centre.x, centre.y), a.widget) << "a tap at the centre of " << a.widget->path() << " misses it";
    for (size_t j = i + 1; j < usable.size(); ++j)
      if (a.rect.clipped(a.clip).intersects(usable[j]->rect.clipped(usable[j]->clip)))
        ADD_FAILURE() << a.widget->path() << " overlaps " << usable[j]->widget->path();
  }
  fs::path png = fs::path(PANTRY_BINARY_DIR) / "screens" / (case_name({GetParam(), 0}) + ".png");
  std::string why;
  ASSERT_TRUE(screen.shot(s.engine.stage(), png, 1.0, &why)) << why;
  EXPECT_GT(fs::file_size(png), 10000u) << png;
}

INSTANTIATE_TEST_SUITE_P(AllAreas, WindowScreens,
                         ::testing::Combine(::testing::Range<size_t>(0, cases().size()), ::testing::Values(0, 1),
                                            ::testing::Values(0)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(OtherShapes, WindowScreens,
                         ::testing::Combine(::testing::Range<size_t>(0, cases().size()), ::testing::Values(0),
                                            ::testing::Values(1, 2, 3)),
                         case_name);

// Every picture the game names, in the widget trees of every area and in the
// catalogues, has a picture in the sprite table.
TEST(WindowSprites, EveryNameTheGameUsesHasAPicture) {
  engine::log::to_nothing();
  std::set<std::string> names;
  std::function<void(const engine::Widget&)> walk = [&](const engine::Widget& w) {
    if (auto* i = dynamic_cast<const engine::Image*>(&w); i && !i->sprite.empty()) names.insert(i->sprite);
    if (auto* b = dynamic_cast<const engine::Button*>(&w); b && !b->sprite.empty()) names.insert(b->sprite);
    if (auto* k = dynamic_cast<const engine::Skeleton*>(&w); k && !k->skin.empty()) names.insert(k->skin);
    for (const auto& c : w.children()) walk(*c);
  };
  std::set<std::string> clips;
  for (const Case& c : cases()) {
    game::testing::Session s;
    c.setup(s);
    walk(s.engine.stage());
    clips.insert(s.engine.audio().played.begin(), s.engine.audio().played.end());
  }
  // the catalogues' pictures, whether or not a screen shows them now
  engine::Content content(PANTRY_CONTENT_DIR);
  std::function<void(const nlohmann::json&, const std::string&)> scan = [&](const nlohmann::json& j, const std::string& key) {
    if (j.is_object())
      for (auto& [k, v] : j.items()) scan(v, k);
    else if (j.is_array())
      for (auto& v : j) scan(v, key);
    else if (j.is_string() && (key.find("Image") != std::string::npos || key == "image"))
      names.insert(j.get<std::string>());
  };
  for (const char* f : {"items.json", "items_plants.json", "items_side.json", "breeding/breeding.json", "activities/nodes.json"})
    scan(content.load(f), "");
  Sprites sprites(content.load("window/sprites.json"));
  for (int i = 0; i <= 14; ++i) names.insert("house_" + std::to_string(i));
  for (const auto& n : names) EXPECT_TRUE(sprites.has(n)) << "no picture for \"" << n << "\"";
  EXPECT_GT(names.size(), 150u);
  // and every clip those screens played has a sound file
  const nlohmann::json sounds = content.load("window/sounds.json")["clips"];
  EXPECT_GT(clips.size(), 3u);
  for (const auto& c : clips) {
    ASSERT_TRUE(sounds.contains(c)) << "no sound for \"" << c << "\"";
    EXPECT_TRUE(fs::exists(content.dir() / "window" / sounds[c].get<std::string>())) << c;
  }
}

// With the dummy sound device the sound output opens and plays what the game asks for.
TEST(WindowSound, PlaysThroughTheDummyDevice) {
  engine::log::to_nothing();
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Content content(PANTRY_CONTENT_DIR);
  engine::Audio audio;
  {
    Sound sound(content);
    ASSERT_TRUE(sound.ok());
    audio.set_output(&sound);
    audio.play("click4");
    audio.play_on(Sound::kMusicPlayer, "Mining", true);
    audio.play_on(Sound::kMusicPlayer, "Mining", true);  // the same music goes on
    audio.play("no such clip");
    audio.stop(Sound::kMusicPlayer);
    audio.set_output(nullptr);
  }
  EXPECT_EQ(audio.played.size(), 4u);
}

// A tap reaches the widget under it through the same calls the console makes.
TEST(WindowInput, TapsTogglesAndTypingGoThroughTheWidgets) {
  engine::log::to_nothing();
  game::testing::Session s;
  go(s, "Home", e_Activities::Home);
  Screen screen(s.engine.content());
  screen.lay_out(s.engine.stage());
  Pointer pointer(s.engine);
  const Box* map = screen.layout().box_of(s.engine.stage().find("UI/Main/MapButton"));
  ASSERT_NE(map, nullptr);
  engine::Vec2 c = map->rect.centre();
  // a press that slides off the button before it lets go does nothing
  pointer.down(screen.layout(), c.x, c.y);
  pointer.up(screen.layout(), 2, 2);
  s.engine.run_for(0.2);
  EXPECT_FALSE(s.engine.stage().find("UI/Map")->active());
  pointer.down(screen.layout(), c.x, c.y);
  pointer.up(screen.layout(), c.x, c.y);
  s.engine.run_for(0.2);
  EXPECT_TRUE(s.engine.stage().find("UI/Map")->active());
  // a modal map takes taps away from what lies under it
  screen.lay_out(s.engine.stage());
  EXPECT_EQ(screen.layout().hit(c.x, c.y), nullptr);
  // Escape is the back key when nothing is being typed into: it closes the map
  pointer.key("Escape");
  s.engine.run_for(0.2);
  EXPECT_FALSE(s.engine.stage().find("UI/Map")->active());
  // typing: the text goes in as one entry when Return is pressed
  auto& field = s.engine.stage().add<engine::InputField>("Field");
  field.character_limit = 4;
  std::vector<std::string> ends;
  field.on_end_edit = [&](const std::string& t) { ends.push_back(t); };
  screen.lay_out(s.engine.stage());
  const Box* fb = screen.layout().box_of(&field);
  ASSERT_NE(fb, nullptr);
  engine::Widget* under = screen.layout().hit(fb->rect.centre().x, fb->rect.centre().y);
  EXPECT_EQ(under, &field) << (under ? under->path() : "nothing");
  pointer.down(screen.layout(), fb->rect.centre().x, fb->rect.centre().y);
  pointer.up(screen.layout(), fb->rect.centre().x, fb->rect.centre().y);
  ASSERT_EQ(pointer.focus(), &field);
  pointer.text("Ma");
  pointer.text("\xC3\xB1o");  // "ño": two characters
  pointer.text("x");          // over the limit
  pointer.key("Backspace");
  pointer.text("a");
  EXPECT_TRUE(ends.empty());
  pointer.key("Return");
  EXPECT_EQ(ends, std::vector<std::string>{"Ma\xC3\xB1" "a"});
  EXPECT_EQ(field.text, "Ma\xC3\xB1" "a");
}

TEST(WindowLayout, PanelsWithoutAnEntryShowAsReadableCards) {
  engine::log::to_nothing();
  game::testing::Session s;
  go(s, "Home", e_Activities::Home);
  auto& planner = s.engine.stage().find("UI")->add<engine::Panel>("SomeNewPanel");
  planner.add<engine::Text>("Title").text =
      "A long title for a panel nobody has placed yet, which must wrap inside its card and stay readable";
  engine::add_button(planner, "A", "First");
  engine::add_button(planner, "B", "Second");
  Screen screen(s.engine.content());
  screen.lay_out(s.engine.stage());
  const Layout& l = screen.layout();
  const Box* card = l.box_of(&planner);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->modal);
  EXPECT_EQ(card->style, "card");
  EXPECT_TRUE(card->rect.inside({0, 0, Layout::kWidth, Layout::kHeight}));
  const Box* title = l.box_of(planner.find("Title"));
  ASSERT_NE(title, nullptr);
  EXPECT_GT(title->lines.size(), 1u);
  EXPECT_FALSE(title->overflow);
  const Box* a = l.box_of(planner.find("A"));
  const Box* b = l.box_of(planner.find("B"));
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->rect.intersects(b->rect));
  EXPECT_EQ(l.hit(a->rect.centre().x, a->rect.centre().y), planner.find("A"));
}

// A dialogue panel, wherever a screen puts one, sits at the bottom as a dialogue box with
// the speaker's portrait beside the words.
TEST(WindowLayout, DialoguePanelsAreDialogueBoxes) {
  engine::log::to_nothing();
  game::testing::Session s;
  go(s, "Pier", e_Activities::Pier);
  auto& d = s.engine.stage().find("Pier")->add<engine::Panel>("Dialogue");
  d.add<engine::Image>("Portrait").sprite = "guide";
  d.add<engine::Text>("Text").text = "Welcome to the village! Mind the loose planks on the pier.";
  engine::add_button(d, "Next", "Next");
  Screen screen(s.engine.content());
  screen.lay_out(s.engine.stage());
  const Layout& l = screen.layout();
  const Box* box = l.box_of(&d);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->style, "dialog");
  EXPECT_GT(box->rect.y, Layout::kHeight / 2);
  EXPECT_TRUE(box->rect.inside({0, 0, Layout::kWidth, Layout::kHeight}));
  const Box* portrait = l.box_of(d.find("Portrait"));
  const Box* text = l.box_of(d.find("Text"));
  ASSERT_TRUE(portrait && text);
  EXPECT_LT(portrait->rect.x + portrait->rect.w, text->rect.x + 1);
  EXPECT_FALSE(text->overflow);
  std::string why;
  EXPECT_TRUE(screen.shot(s.engine.stage(), fs::path(PANTRY_BINARY_DIR) / "screens" / "dialogue.png", 1.0, &why)) << why;
}

TEST(WindowLayout, RulesMatchTheMostSpecificPattern) {
  Layout l(nlohmann::json::parse(R"({"widgets": {
    "UI/*/Close": {"font": 10}, "UI/Map/Close": {"font": 20}, "*/Nodes/*": {"font": 30}}})"));
  EXPECT_EQ(l.match("UI/Map/Close")->font, 20);
  EXPECT_EQ(l.match("UI/Inventory/Close")->font, 10);
  EXPECT_EQ(l.match("Mining/Nodes/Mineral0")->font, 30);
  EXPECT_EQ(l.match("Mining/Nodes"), nullptr);
  EXPECT_EQ(l.match("UI/Map/Close/Label"), nullptr);
  EXPECT_THROW(Layout(nlohmann::json::parse(R"({"widgets": {"A": {"pos": 3}}})")), engine::ContentError);
  EXPECT_THROW(Layout(nlohmann::json::parse(R"({"nothing": 1})")), engine::ContentError);
}

// A pattern written twice in the table would silently keep only its last entry.
TEST(WindowLayout, TheShippedTableNamesEachPatternOnce) {
  std::ifstream in(fs::path(PANTRY_CONTENT_DIR) / "window" / "layout.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::set<std::string>> open;
  std::vector<std::string> twice;
  nlohmann::json::parse(text, [&](int, nlohmann::json::parse_event_t e, nlohmann::json& parsed) {
    if (e == nlohmann::json::parse_event_t::object_start) open.emplace_back();
    if (e == nlohmann::json::parse_event_t::object_end) open.pop_back();
    if (e == nlohmann::json::parse_event_t::key && !open.back().insert(parsed.get<std::string>()).second)
      twice.push_back(parsed.get<std::string>());
    return true;
  });
  EXPECT_TRUE(twice.empty()) << "written twice: " << ::testing::PrintToString(twice);
}

struct FixedMeasure : TextMeasure {
  float width(const std::string& s, int) const override {
    float n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 10;
  }
  float line_height(int) const override { return 20; }
};

// A scrolling panel shows what fits, and the wheel or a drag brings the rest into view
// (and within reach of a tap); it never scrolls past its content.
// A panel with a height limit keeps its natural height below it and scrolls beyond it.
TEST(WindowLayout, AHeightLimitStopsAPanelThatThenScrolls) {
  Layout l(nlohmann::json::parse(R"({"widgets": {
    "List": {"anchor": "tl", "size": [200, 0], "max_height": 100, "scroll": true}, "List/*": {"size": [0, 40]}}})"));
  engine::Widget stage;
  auto& list = stage.add<engine::Panel>("List");
  FixedMeasure m;
  std::vector<engine::Button*> items;
  for (auto [count, height] : {std::pair{1, 40.0f}, {2, 90.0f}, {6, 100.0f}}) {
    while (static_cast<int>(items.size()) < count)
      items.push_back(&engine::add_button(list, "B" + std::to_string(items.size()), "Item"));
    l.compute(stage, m);
    ASSERT_NE(l.box_of(&list), nullptr);
    EXPECT_EQ(l.box_of(&list)->rect.h, height) << count << " items";
  }
  EXPECT_EQ(l.box_of(items[5]), nullptr);
  EXPECT_TRUE(l.scroll_by(100, 50, 1000));
  l.compute(stage, m);
  EXPECT_NE(l.box_of(items[5]), nullptr);
}

TEST(WindowLayout, ScrollingPanelsClipAndScroll) {
  Layout l(nlohmann::json::parse(R"({"widgets": {
    "List": {"anchor": "tl", "size": [200, 100], "scroll": true}, "List/*": {"size": [0, 40]}}})"));
  engine::Widget stage;
  auto& list = stage.add<engine::Panel>("List");
  std::vector<engine::Button*> items;
  for (int i = 0; i < 6; ++i) items.push_back(&engine::add_button(list, "B" + std::to_string(i), "Item"));
  FixedMeasure m;
  l.compute(stage, m);
  EXPECT_EQ(l.hit(100, 20), items[0]);
  EXPECT_EQ(l.box_of(items[4]), nullptr);  // below the fold: not laid out, not tappable
  EXPECT_EQ(l.hit(100, 150), nullptr);     // outside the panel
  EXPECT_TRUE(l.scroll_by(100, 50, 1000));
  l.compute(stage, m);
  ASSERT_NE(l.box_of(items[5]), nullptr);
  EXPECT_EQ(l.hit(100, 90), items[5]);
  EXPECT_EQ(l.box_of(items[0]), nullptr);
  EXPECT_FALSE(l.scroll_by(300, 300, 10));
  // a drag over the panel scrolls back up and taps nothing
  engine::Engine e({.data_dir = {}, .content_dir = PANTRY_FIXTURES_DIR "/engine", .seed = 1});
  Pointer pointer(e);
  int taps = 0;
  items[5]->on_click = [&] { ++taps; };
  pointer.down(l, 100, 90);
  pointer.move(l, 100, 95);
  pointer.move(l, 100, 150);
  pointer.up(l, 100, 150);
  l.compute(stage, m);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(l.hit(100, 90), items[4]);
  pointer.down(l, 100, 90);
  pointer.up(l, 100, 90);
  EXPECT_EQ(taps, 0);
  pointer.down(l, 100, 40);
  pointer.up(l, 100, 40);
}

// Words wrap at spaces; a word wider than the box breaks between characters, never
// inside a UTF-8 sequence.
TEST(WindowLayout, WrapsByWordsThenCharacters) {
  struct Fixed : TextMeasure {
    float width(const std::string& s, int) const override {
      float n = 0;
      for (unsigned char c : s) n += (c & 0xC0) != 0x80;
      return n * 10;
    }
    float line_height(int) const override { return 20; }
  } m;
  auto lines = Layout::wrap("one two three", {}, 75, 10, m);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].width, 70);
  // markup: a line break, a colour that ends with its tag and an inline sprite as wide as a line is tall
  lines = Layout::wrap("a<br><color=red>b</color> c<sprite=1>", {1, 1, 1, 1}, 200, 10, m);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[1].pieces.size(), 4u);
  EXPECT_EQ(lines[1].pieces[0].color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(lines[1].pieces[2].color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(lines[1].pieces[3].sprite, 1);
  EXPECT_EQ(lines[1].width, 50);
  bool broke = false;
  lines = Layout::wrap("\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1", {}, 30, 10, m, &broke);
  EXPECT_TRUE(broke);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pieces[0].text, "\xC3\xB1\xC3\xB1\xC3\xB1");
}

}  // namespace
}  // namespace frontend::window
