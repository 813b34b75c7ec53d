#pragma once
// Local notifications: three daily reminders scheduled at the first home start of a run, the
// energy-full notice when the player leaves with energy below its maximum, and all of them
// cancelled when the game comes back (the reminders are then scheduled again). One that comes
// due while the game runs is shown through the sink (the desktop's notifications, or the log).
#include <chrono>
#include <memory>
#include <string>

#include "engine/device/clock.h"
#include "engine/loop/connection.h"
#include "engine/services/notification_sink.h"
#include "engine/services/notifications.h"

namespace engine {
class Engine;
}

namespace game {

class Player_Data;

class MobileNotif {
 public:
  static MobileNotif* m_Instance;
  static constexpr const char* kChannel = "channel_id";
  static constexpr const char* kEnergyChannel = "channel_id2";

  // `p_Sink` null: the notifications due are logged.
  MobileNotif(engine::Engine& engine, Player_Data& player, std::shared_ptr<engine::services::NotificationSink> p_Sink);
  ~MobileNotif();
  MobileNotif(const MobileNotif&) = delete;
  MobileNotif& operator=(const MobileNotif&) = delete;

  // Minutes from hour:minute (local) to the reminder: morning 09:00 the next day, noon and
  // evening today when still ahead, otherwise tomorrow.
  static int f_MorningDelay(int p_Hour, int p_Minute);
  static int f_DayDelay(int p_Hour, int p_Minute, int p_At);
  // Seconds until the energy is full again; negative when it never fills (or is full).
  static double f_EnergyFullDelay(float p_Energy, float p_Regen);

  void f_DailyNotif();
  void f_DailyNotif12();
  void f_DailyNotif6();
  void f_NotifStaminaFull();
  void f_Reset();
  // The home screen started: the three reminders, once per run.
  void f_HomeStarted();
  // The game came back: everything is cancelled, the run's reminders are scheduled again.
  void f_Resumed();

  engine::services::LocalNotifications& f_Scheduler() { return scheduler_; }
  const engine::services::NotificationSink& f_Sink() const { return *sink_; }

 private:
  void f_RegisterChannels();
  void f_Schedule(const char* p_Channel, int p_Title, int p_Text, engine::DateTime p_At);
  engine::DateTime f_InMinutes(int p_Minutes) const;
  engine::Engine& engine_;
  Player_Data& player_;
  engine::services::LocalNotifications scheduler_;
  engine::services::PushMessaging push_;
  std::shared_ptr<engine::services::NotificationSink> sink_;
  engine::Connection on_update_;
};

}  // namespace game
