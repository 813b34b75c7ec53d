// The offer banner shown when the home starts: the starter packs, the social pages and
// their one-time Rupy, the Rupy shop and the community page, one page after another.
#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

namespace {

// m_Banner holds different widgets in one array: slots 0 to 4 are the pages, 5 and 6 the two pack
// texts on page 1, and 7 the frame around them. A loop over i < kFrame therefore reaches the pages
// and the pack texts but leaves the frame alone.
constexpr size_t kFrame = 7, kFirstPack = 5, kSecondPack = 6;
constexpr int kLastPage = 4;
constexpr int kSocialPage = 2, kCommunityPage = 4;
// A position in m_ClaimRupy, counted from 0, whereas f_ClaimSocial counts from 1; the community
// button therefore passes 3 + 1 = 4.
constexpr size_t kCommunityClaim = 3;

// The pages: its text and the tab its button opens (0: the page has its own buttons).
struct BannerPage {
  const char* text;
  int tab;
};
constexpr BannerPage kPages[kLastPage + 1] = {
    {"Banner0", 4}, {"Banner1", 4}, {"Banner2", 0}, {"Banner3", 7}, {"Banner4", 0}};

}  // namespace

void UI_Manager::f_BuildBanner(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& frame = ui.add<engine::Panel>("Banner");
  frame.set_active(false);
  // Stored before the pages are built; f_OpenBanner and f_ChangeBanner take a null here as a
  // banner that was not built.
  m_Banner[kFrame] = &frame;
  f_BuildBannerPages(frame);
  m_BannerSwitch = &frame.add<engine::Toggle>("DontShow");
  strings.bind(m_BannerSwitch->add<engine::Text>("Label"), "Labels", "BannerDontShow");
  m_BannerSwitch->on_changed = [this](bool) { f_BannerToggel(); };
  strings.add_button(frame, "Next", "Labels", "BannerNext", [this] { f_ChangeBanner(); });
  strings.add_button(frame, "Close", "Labels", "Close", [this] {
    if (m_Banner[kFrame]) m_Banner[kFrame]->set_active(false);
  });
}

void UI_Manager::f_BuildBannerPages(engine::Widget& frame) {
  const engine::Strings& strings = world_.engine().strings();
  const Settings& settings = world_.settings();
  for (int i = 0; i <= kLastPage; ++i) {
    auto& page = frame.add<engine::Panel>("Page" + std::to_string(i));
    page.set_active(false);
    m_Banner[static_cast<size_t>(i)] = &page;
    strings.add_text(page, "Text", "Etc", kPages[i].text);
    if (const int tab = kPages[i].tab)
      strings.add_button(page, "Open", "Labels", "BannerOpen", [this, tab] {
        if (m_Banner[kFrame]) m_Banner[kFrame]->set_active(false);
        f_OpenTabGame(tab);
      });
  }
  // Children of page 1, so the page loop above has to run first.
  m_Banner[kFirstPack] = &strings.add_text(*m_Banner[1], "FirstPack", "Etc", "BannerFirstPack");
  m_Banner[kSecondPack] = &strings.add_text(*m_Banner[1], "SecondPack", "Etc", "BannerSecondPack");
  // The order is that of m_ClaimRupy[0] to [2]. The buttons keep pointers to the addresses in the
  // settings, so the settings must outlive them.
  const std::pair<const char*, const std::string*> social[3] = {
      {"Facebook", &settings.facebook_url}, {"Twitter", &settings.twitter_url}, {"Instagram", &settings.instagram_url}};
  for (int i = 0; i < 3; ++i)
    m_BannerSocial[static_cast<size_t>(i)] =
        &strings.add_button(*m_Banner[kSocialPage], social[i].first, "Labels", std::string("Banner") + social[i].first,
                            [this, i, url = social[i].second] { f_ClaimSocial(i + 1, *url); });
  strings.add_button(*m_Banner[kCommunityPage], "Community", "Labels", "BannerCommunity",
                     [this, url = &settings.discord_url] { f_ClaimSocial(static_cast<int>(kCommunityClaim) + 1, *url); });
}

void UI_Manager::f_OpenBanner(int p_IndexBuy) {
  // m_IsBanner is a one-shot request: it must be set for the banner to open, and the last line
  // here clears it, so a second home start shows nothing until it is set again.
  if (!m_Banner[kFrame] || player_.m_FirstLogin || player_.m_IsBannerDontShow || !player_.m_IsBanner) return;
  m_BannerBuyIndex = p_IndexBuy;
  for (size_t i = 0; i < kFrame; ++i) m_Banner[i]->set_active(false);
  m_Banner[kFrame]->set_active(true);
  m_BannerSwitch->is_on = player_.m_IsBannerDontShow;
  game_.f_ESC(m_Banner[kFrame]);
  // 0 starts at page 0, 1 at page 1 with the second pack's text, and anything else acts as if page
  // 1 had been showing, so that f_ChangeBanner moves on to page 2 or past it.
  if (p_IndexBuy == 0) {
    m_IndexBanner = 0;
    m_Banner[0]->set_active(true);
  } else if (p_IndexBuy == 1) {
    m_IndexBanner = 1;
    m_Banner[1]->set_active(true);
    m_Banner[kSecondPack]->set_active(true);
  } else {
    m_IndexBanner = 1;
    f_ChangeBanner();
  }
  player_.m_IsBanner = false;
}

// Each skip below adds one to the index, and the tests run in page order so that one skip can lead
// into the next. With m_BannerBuyIndex 2 and the three social claims made, page 0 goes to 1, then
// 2, then 3. From page 3 with the community claim made, 4 becomes 5, past kLastPage, and the
// banner closes.
void UI_Manager::f_ChangeBanner() {
  if (!m_Banner[kFrame]) return;
  if (m_IndexBanner >= 0 && m_IndexBanner <= kLastPage) m_Banner[static_cast<size_t>(m_IndexBanner)]->set_active(false);
  ++m_IndexBanner;
  if (m_IndexBanner == 1) {
    if (m_BannerBuyIndex >= 2) {
      ++m_IndexBanner;
    } else {
      m_Banner[kFirstPack]->set_active(m_BannerBuyIndex == 0);
      m_Banner[kSecondPack]->set_active(m_BannerBuyIndex == 1);
    }
  }
  if (m_IndexBanner == kSocialPage) {
    const auto& claims = player_.m_ClaimRupy;
    if (claims[0] == 1 && claims[1] == 1 && claims[2] == 1) ++m_IndexBanner;
    else f_RefreshSocialButtons();
  }
  if (m_IndexBanner == kCommunityPage && player_.m_ClaimRupy[kCommunityClaim] == 1) ++m_IndexBanner;
  if (m_IndexBanner > kLastPage || m_IndexBanner < 0) {
    m_Banner[kFrame]->set_active(false);
    return;
  }
  m_Banner[static_cast<size_t>(m_IndexBanner)]->set_active(true);
}

void UI_Manager::f_BannerToggel() {
  if (!m_BannerSwitch) return;
  player_.m_IsBannerDontShow = m_BannerSwitch->is_on;
  saves_.f_SaveExtra();
}

void UI_Manager::f_RefreshSocialButtons() {
  for (size_t i = 0; i < m_BannerSocial.size(); ++i)
    if (m_BannerSocial[i]) m_BannerSocial[i]->set_active(player_.m_ClaimRupy[i] != 1);
}

// A social page: opened in the browser, its one-time Rupy claimed (granted once the server
// recorded the claim); the button goes at once, so a second tap claims nothing.
void UI_Manager::f_ClaimSocial(int p_Index, const std::string& p_Url) {
  f_GoToLink(p_Url);
  currency_.f_ClaimRupy(p_Index);
  // 1 to 3 are kept in m_BannerSocial at p_Index - 1; 4 is the community button, which has no slot
  // there and is found by name on its page.
  if (p_Index >= 1 && p_Index <= 3) m_BannerSocial[static_cast<size_t>(p_Index - 1)]->set_active(false);
  if (p_Index == static_cast<int>(kCommunityClaim) + 1)
    if (auto* b = m_Banner[kCommunityPage]->find("Community")) b->set_active(false);
}

}  // namespace game
