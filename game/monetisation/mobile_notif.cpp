/*
 * Plans local notices by turning the local time or the player's energy into a delay, adding it to
 * the clock's present time and storing the result in the scheduler. An update handler hands the
 * notices that fall due to the sink. The player's m_Notif flag links the two entry points: the
 * first home start sets it, and a resume plans the reminders again just when it is set.
 */
#include "game/monetisation/mobile_notif.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/core/player_data.h"

namespace game {

MobileNotif* MobileNotif::m_Instance = nullptr;

namespace {
constexpr const char* kSmallIcon = "icon_1";
constexpr const char* kLargeIcon = "icon_0";
constexpr int kMorningMinutes = 9 * 60;
}  // namespace

MobileNotif::MobileNotif(engine::Engine& engine, Player_Data& player,
                         std::shared_ptr<engine::services::NotificationSink> p_Sink)
    : engine_(engine),
      player_(player),
      // Without a data folder nothing is written (not even into the working folder).
      scheduler_(engine.data_dir().empty() ? std::filesystem::path() : engine.data_dir() / "notifications.json"),
      sink_(p_Sink ? std::move(p_Sink) : std::make_shared<engine::services::LoggedNotifications>()),
      on_update_(engine.loop().on_update([this](float) {
        for (const auto& n : scheduler_.take_due(engine_.clock().now())) sink_->show(n);
      })) {
  m_Instance = this;
  push_.token_received = [](const std::string&) { engine::log::info("push messaging: token received"); };
  push_.message_received = [](const std::string& sender) { engine::log::info("push message from " + sender); };
  push_.subscribe("device");
  // Whatever the scheduler holds at start is dropped; the reminders come back with the first home
  // start.
  f_Reset();
  f_RegisterChannels();
}

MobileNotif::~MobileNotif() {
  if (m_Instance == this) m_Instance = nullptr;
}

// The rest of today plus nine hours: at 21:30 that is 180 - 30 + 540 = 690 minutes. At 01:00 it
// gives 1920 minutes, so the 09:00 still ahead on the same day is passed over.
int MobileNotif::f_MorningDelay(int p_Hour, int p_Minute) { return (24 - p_Hour) * 60 - p_Minute + kMorningMinutes; }

int MobileNotif::f_DayDelay(int p_Hour, int p_Minute, int p_At) {
  // For noon at 10:30 this gives 2 * 60 - 30 = 90 minutes. At exactly 12:00 the test fails and the
  // line below gives 1440, a full day, so the delay is at least one minute.
  if (p_Hour < p_At) return (p_At - p_Hour) * 60 - p_Minute;
  return (24 - p_Hour) * 60 + p_At * 60 - p_Minute;
}

double MobileNotif::f_EnergyFullDelay(float p_Energy, float p_Regen) {
  // The guard also keeps a zero rate out of the division. With energy 40 and a rate of 0.5 the
  // result is 60 / 0.5 = 120 seconds.
  if (p_Energy >= 100 || p_Regen <= 0) return -1;
  return (100.0 - p_Energy) / p_Regen;
}

engine::DateTime MobileNotif::f_InMinutes(int p_Minutes) const {
  return engine_.clock().now() + std::chrono::minutes(p_Minutes);
}

// The device shows a channel's name and description in its settings: they follow the chosen
// language, so the channels are registered again with their texts whenever a notice goes out.
// The energy-full notice has its own channel, registered so that it is not dropped.
void MobileNotif::f_RegisterChannels() {
  const auto& s = engine_.strings();
  for (const auto& [id, key] : {std::pair{kChannel, "ChannelDefault"}, std::pair{kEnergyChannel, "ChannelEnergy"}})
    scheduler_.register_channel({id, s.get("Notifications", key), s.get("Notifications", std::string(key) + "Info"), 3});
}

void MobileNotif::f_Schedule(const char* p_Channel, int p_Title, int p_Text, engine::DateTime p_At) {
  f_RegisterChannels();
  const auto& s = engine_.strings();
  // The numbers pick entries of the "Notifications" table, so title 1 with text 4 reads "Notif1"
  // and "Notif4" in the language chosen at this moment.
  scheduler_.schedule({p_Channel, s.get("Notifications", "Notif" + std::to_string(p_Title)),
                       s.get("Notifications", "Notif" + std::to_string(p_Text)), kSmallIcon, kLargeIcon, p_At});
}

void MobileNotif::f_DailyNotif() {
  const auto t = engine_.clock().local_now();
  f_Schedule(kChannel, 0, 3, f_InMinutes(f_MorningDelay(t.hour, t.minute)));
}

void MobileNotif::f_DailyNotif12() {
  const auto t = engine_.clock().local_now();
  f_Schedule(kChannel, 2, 5, f_InMinutes(f_DayDelay(t.hour, t.minute, 12)));
}

void MobileNotif::f_DailyNotif6() {
  const auto t = engine_.clock().local_now();
  f_Schedule(kChannel, 2, 5, f_InMinutes(f_DayDelay(t.hour, t.minute, 18)));
}

void MobileNotif::f_NotifStaminaFull() {
  const double seconds = f_EnergyFullDelay(player_.m_CurrEnergy, player_.f_RegenRate());
  if (seconds < 0) return;
  // Counting in milliseconds keeps the fraction of the delay: 120.5 seconds becomes 120500.
  const auto at = engine_.clock().now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  f_Schedule(kEnergyChannel, 1, 4, at);
}

void MobileNotif::f_Reset() { scheduler_.cancel_all(); }

void MobileNotif::f_HomeStarted() {
  if (player_.m_Notif) return;
  player_.m_Notif = true;
  f_DailyNotif();
  f_DailyNotif12();
  f_DailyNotif6();
}

void MobileNotif::f_Resumed() {
  // The reset comes before the flag test, so an energy-full notice is dropped even when no
  // reminders were planned. It is not planned again here.
  f_Reset();
  if (!player_.m_Notif) return;
  f_DailyNotif();
  f_DailyNotif12();
  f_DailyNotif6();
}

}  // namespace game
