/*
 * Answers two console verbs by working the account page as a player would: open_page taps the
 * account button if the page isn't showing, the texts are read from its widgets, and close_page
 * puts it away. The text is gathered before the page closes, and plain_line flattens each label so
 * that a reply stays readable in a console.
 */
#include "game/ui/account_console.h"

#include <memory>

#include "engine/engine.h"
#include "game/ui/account.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

namespace {

// A page text as one console line: markup tags dropped, line breaks as "; ".
std::string plain_line(const std::string& text) {
  // "Speed<br><b>+2</b> " becomes "Speed; +2": only the exact tag "<br>" leaves a trace, and
  // trailing spaces go. A "<" with no ">" after it isn't a tag, so the rest is kept as it stands.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      out += text[i];
      continue;
    }
    const size_t end = text.find('>', i);
    if (end == std::string::npos) {
      out += text.substr(i);
      break;
    }
    if (text.compare(i, end - i + 1, "<br>") == 0) out += "; ";
    i = end;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class AccountConsole {
 public:
  AccountConsole(World& world, Account& account, UI_Manager& ui)
      : engine_(world.engine()), account_(account), ui_(ui) {}

  verbs::Result page() {
    if (!open_page()) return verbs::refuse(engine_, "NoAccount");
    std::string out = plain_line(account_.m_PlayerLevel->text);
    for (const auto& w : account_.m_Root->find("Masteries")->children()) {
      out += "\n  " + text_of(*w, "Name") + ": " + text_of(*w, "Level") + ", " + text_of(*w, "Exp");
    }
    for (const auto& w : account_.m_Root->find("Tools")->children()) {
      auto* b = dynamic_cast<engine::Button*>(w.get());
      // Children of the panel that aren't buttons are passed over.
      if (!b) continue;
      out += "\n  " + plain_line(b->label()) + " " + text_of(*b, "Level");
      if (const std::string info = text_of(*b, "Info"); !info.empty()) out += ", " + info;
    }
    close_page();
    return verbs::said(engine_, "AccountPage", {{"p", out}});
  }

  verbs::Result tool(int index) {
    // Checked before the page opens, so a bad number leaves the interface untouched.
    if (index < 0 || index >= Account::kToolCount) return verbs::refuse(engine_, "NoTool", {{"p", std::to_string(index)}});
    if (!open_page()) return verbs::refuse(engine_, "NoAccount");
    verbs::Result tapped = verbs::tap(engine_, account_.m_Root->find("Tools/Tool" + std::to_string(index)));
    std::string out;
    for (auto* t : {account_.m_Title, account_.m_Status, account_.m_Active, account_.m_Passive})
      if (t && !t->text.empty()) out += (out.empty() ? "" : "\n  ") + plain_line(t->text);
    // Closing comes before the tap's result is looked at, so a refused tap doesn't leave the page
    // open.
    close_page();
    if (!tapped) return tapped;
    return verbs::said(engine_, "AccountPage", {{"p", out}});
  }

 private:
  static std::string text_of(const engine::Widget& w, const char* name) {
    auto* t = w.find_as<engine::Text>(name);
    return t ? plain_line(t->text) : std::string();
  }

  // Runs up to 60 frames while the interface is still being built. A tap counts as success only if
  // the page is active afterwards.
  bool open_page() {
    for (int i = 0; i < 60 && !ui_.f_Built(); ++i) engine_.frame(verbs::kFrame);
    if (!account_.m_Root || !ui_.m_InterfaceRoot) return false;
    if (account_.m_Root->active_in_hierarchy()) return true;
    return verbs::tap(engine_, ui_.m_InterfaceRoot->find("AccountButton")) && account_.m_Root->active_in_hierarchy();
  }

  void close_page() {
    verbs::close(engine_, account_.m_Root);
  }

  engine::Engine& engine_;
  Account& account_;
  UI_Manager& ui_;
};

}  // namespace

void register_account_console(World& world, Account& account, UI_Manager& ui) {
  // Both verbs' callbacks share ownership of the console, which itself only refers to the account
  // and interface objects.
  auto console = std::make_shared<AccountConsole>(world, account, ui);
  world.add_verb({"account", {}, "read the account page: user name, masteries and tool levels",
                  [console](const verbs::Args&) { return console->page(); }});
  world.add_verb({"tool",
                  {{"N", verbs::Type::Int}},
                  "a tool's stats and skills on the account page (0 mining .. 5 mining node)",
                  [console](const verbs::Args& a) { return console->tool(a.integer(0)); }});
}

}  // namespace game
