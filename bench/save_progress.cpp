// The progress section with 300 inventory stacks and 120 quests: building and writing it,
// and reading it back, with the game's JSON codec and with RapidJSON side by side (both
// driven by the same field tables), plus the encrypted local file of that record.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/persistence/encryption_manager.h"
#include "game/persistence/local_file_writer.h"
#include "game/persistence/save_fields.h"

using namespace game;
using namespace game::persistence;

namespace {

// The live state a progress section is built from.
struct LiveState {
  std::vector<ItemStack> stacks;
  std::vector<c_Quest> quests;
  std::vector<int32_t> mastery{7, 5, 3, 9}, exp{1200, 450, 30, 9999}, cookalog = std::vector<int32_t>(120, 1);
  std::vector<float> cooldown{12.5f, 0.0f, 3.25f, 0.0f};
  std::vector<int32_t> planner = std::vector<int32_t>(30, 1);
};

const LiveState& live() {
  // Built once, on the first call, and constant from then on. Later calls to build() pay only for
  // copying out of it, not for composing these strings.
  static const LiveState s = [] {
    LiveState l;
    for (int i = 0; i < 300; ++i) {
      auto st = std::make_shared<c_ItemInventory>();
      st->m_ItemName = "Item number " + std::to_string(i);
      st->m_LootDes = "A fine thing gathered in the hills, number " + std::to_string(i);
      st->m_Image = "icon_" + std::to_string(i);
      st->m_ImageCookalog = "book_" + std::to_string(i);
      st->m_Rarity = static_cast<e_Rarity>(i % 5);
      st->m_Type = static_cast<e_TypeNode>(i % 5);
      st->m_Price = 10 + i;
      st->m_Amount = 1 + i * 7;
      // The total has to follow price and amount: item 2 costs 12 and has 15 pieces, so 180. The
      // largest, item 299, is 309 * 2094 = 647046, well inside an int.
      st->m_AllPrice = st->m_Price * st->m_Amount;
      st->m_Weight = 1 + i % 9;
      st->m_IdLocal = "I" + std::to_string(i);
      l.stacks.push_back(st);
    }
    for (int i = 0; i < 120; ++i) {
      c_Quest q;
      q.m_IdLocal = i;
      q.m_IsActive = i % 2 == 0;
      q.m_Title = "Gather " + std::to_string(i * 5) + " things";
      q.m_Descriptions = "Go to the hills and gather what you find there, then come back.";
      q.m_Goal.m_GoalType = static_cast<e_Goaltype>(i % 30);
      q.m_Goal.m_RequiredAmount = i * 5;
      // Mostly fractional values, so the writers have real decimals to format: quest 3 gives about
      // 4.11.
      q.m_Goal.t_CurrentAmount = static_cast<float>(i) * 1.37f;
      q.m_Goal.m_RequiredGol = {10, 20, 40};
      q.m_Goal.m_AddText = {"Ore", "Bijih"};
      q.m_Reward = 100 + i;
      l.quests.push_back(q);
    }
    return l;
  }();
  return s;
}

SavaProgress build() {
  const auto& l = live();
  SavaProgress p;
  // This copies shared pointers, so every record built points at the same 300 items and must not
  // modify them. The quests on the next line are copied whole, strings included.
  p.m_Inventorys = l.stacks;
  p.m_Quest = l.quests;
  p.m_IndexOfferWallMultiReward = 4;
  p.m_PlayerLevelMastery = l.mastery;
  p.m_CurrExpPlayer = l.exp;
  p.m_CookalogCollect = l.cookalog;
  p.m_CoolDown = l.cooldown;
  p.m_PlannerGameObject = l.planner;
  p.m_TimeInGame = 98765.43f;
  p.m_LastTime = 36000.5f;
  p.m_LastTimeLogin = 22;
  p.m_CurrEnergy = 77.5f;
  p.m_UnlimitedTime = 1800;
  p.m_TempEnergy = 40;
  return p;
}

// ---- RapidJSON driven by the same field tables

struct RjWriter {
  // Held by reference, so the nested calls for fields and elements append to one output. The
  // writer must outlive this object.
  rapidjson::Writer<rapidjson::StringBuffer>& w;
  // The branch is picked at compile time and the order matters. bool comes before the integral
  // test, which it would also pass, and would then be written as 0 or 1. Whatever reaches the last
  // branch must offer data() and size() like a string.
  template <class T>
  void value(const T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (Fields<U>::kRecord) {
      w.StartObject();
      // The field table calls operator() below with each key and field, which comes back into
      // value() for nested records. The cast lets the table that fills records also serve for
      // writing; nothing is changed, as operator() takes the field by const reference.
      Fields<U>::visit(*this, const_cast<U&>(v));
      w.EndObject();
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Image) {
      w.StartObject();
      w.Key("instanceID");
      w.Int(ValueTraits<U>::instance_id(v));
      w.EndObject();
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Color) {
      w.StartObject();
      w.Key("r"), w.Double(v.r), w.Key("g"), w.Double(v.g), w.Key("b"), w.Double(v.b), w.Key("a"), w.Double(v.a);
      w.EndObject();
    } else if constexpr (detail::is_shared<U>::value) {
      // Writes the pointed-to object in place, with no sign of the pointer in the text. The
      // pointer must not be null; live() makes an item for each stack.
      value(*v);
    } else if constexpr (detail::is_vector<U>::value) {
      w.StartArray();
      for (const auto& e : v) value(e);
      w.EndArray();
    } else if constexpr (std::is_same_v<U, bool>) {
      w.Bool(v);
    } else if constexpr (std::is_enum_v<U> || std::is_integral_v<U>) {
      w.Int(static_cast<int>(v));
    } else if constexpr (std::is_floating_point_v<U>) {
      w.Double(v);
    } else {
      w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
    }
  }
  template <class T>
  void operator()(std::string_view key, const T& v) {
    // The length is passed because a string_view need not end in a zero byte.
    w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    value(v);
  }
};

struct RjReader {
  // Points into the parsed document, which must stay alive while fields are read.
  const rapidjson::Value* obj;
  // Reading is lenient: a value of the wrong JSON type leaves a scalar, string or record as it
  // was, and so does a missing key. A vector is emptied first, so a non-array leaves it empty.
  // Images are not read back at all.
  template <class T>
  static void value(const rapidjson::Value& j, T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (Fields<U>::kRecord) {
      if (!j.IsObject()) return;
      RjReader r{&j};
      Fields<U>::visit(r, v);
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Image) {
    } else if constexpr (ValueTraits<U>::kind == ValueKind::Color) {
      if (!j.IsObject()) return;
      for (auto& m : j.GetObject()) {
        std::string_view k(m.name.GetString(), m.name.GetStringLength());
        // The last arm takes "a" and also any key other than r, g and b. A component missing from
        // the object keeps its value.
        if (m.value.IsNumber()) (k == "r" ? v.r : k == "g" ? v.g : k == "b" ? v.b : v.a) = m.value.GetFloat();
      }
    } else if constexpr (detail::is_shared<U>::value) {
      // A fresh object gives absent fields their defaults and leaves other holders of the old
      // pointer unaffected.
      v = std::make_shared<typename U::element_type>();
      value(j, *v);
    } else if constexpr (detail::is_vector<U>::value) {
      v.clear();
      if (!j.IsArray()) return;
      v.reserve(j.Size());
      // Each element is created in place, then filled through the reference emplace_back returns.
      // The reserve above avoids moving earlier elements as the vector grows.
      for (auto& e : j.GetArray()) value(e, v.emplace_back());
    } else if constexpr (std::is_same_v<U, bool>) {
      if (j.IsBool()) v = j.GetBool();
    } else if constexpr (std::is_enum_v<U> || std::is_integral_v<U>) {
      // IsInt fails for numbers outside the 32-bit range and for ones written with a decimal
      // point, so 2.0 is ignored here while the float branch accepts it.
      if (j.IsInt()) v = static_cast<U>(j.GetInt());
    } else if constexpr (std::is_floating_point_v<U>) {
      if (j.IsNumber()) v = j.GetFloat();
    } else {
      if (j.IsString()) v.assign(j.GetString(), j.GetStringLength());
    }
  }
  template <class T>
  void operator()(std::string_view key, T&& v) {
    // StringRef wraps the key without copying it. FindMember scans the members from the start, so
    // each field's lookup costs more the later its key stands in the object.
    auto it = obj->FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (it != obj->MemberEnd()) value(it->value, v);
  }
};

std::string rapidjson_text(const SavaProgress& p) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  // The record branch opens and closes the root object, so one call yields a complete document.
  RjWriter{w}.value(p);
  return std::string(buf.GetString(), buf.GetSize());
}

// ---- benchmarks

void BM_Progress_Write_Pantry(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    // build() is inside the timed loop, so the result covers copying the live state as well as
    // writing it. The RapidJSON twin does the same, which keeps the two comparable.
    std::string s = f_ToJson(build());
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Progress_Write_Pantry)->Unit(benchmark::kMicrosecond);

void BM_Progress_Write_RapidJSON(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string s = rapidjson_text(build());
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Progress_Write_RapidJSON)->Unit(benchmark::kMicrosecond);

void BM_Progress_Read_Pantry(benchmark::State& state) {
  // The text is made once, before timing. Both read benchmarks start from this same codec's
  // output, so they parse identical input.
  const std::string text = f_ToJson(build());
  for (auto _ : state) {
    SavaProgress p;
    if (!f_FromJson(text, p)) state.SkipWithError("did not read");
    benchmark::DoNotOptimize(p.m_Inventorys.data());
  }
}
BENCHMARK(BM_Progress_Read_Pantry)->Unit(benchmark::kMicrosecond);

void BM_Progress_Read_RapidJSON(benchmark::State& state) {
  const std::string text = f_ToJson(build());
  for (auto _ : state) {
    // Parsing into a document and then filling the record are both timed, since the reader needs
    // the whole tree first.
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    if (d.HasParseError()) state.SkipWithError("did not read");
    SavaProgress p;
    RjReader::value(d, p);
    benchmark::DoNotOptimize(p.m_Inventorys.data());
  }
}
BENCHMARK(BM_Progress_Read_RapidJSON)->Unit(benchmark::kMicrosecond);

// The whole-game record holding that progress, as a pause builds it.
SaveData whole_record(const SavaProgress& p) {
  // Only the fields assigned here carry data; the others keep their defaults. The items are shared
  // with the progress record, not cloned.
  SaveData d;
  d.m_Inventorys = p.m_Inventorys;
  d.m_Quest = p.m_Quest;
  d.m_PlayerLevelMastery = p.m_PlayerLevelMastery;
  d.m_CurrExpPlayer = p.m_CurrExpPlayer;
  d.m_CookalogCollect = p.m_CookalogCollect;
  d.m_CoolDown = p.m_CoolDown;
  d.m_PlannerGameObject = p.m_PlannerGameObject;
  d.m_TimeInGame = p.m_TimeInGame;
  return d;
}

struct BenchDir {
  // The process id keeps two runs at the same time out of each other's directory.
  BenchDir() : path(std::filesystem::temp_directory_path() / ("pantry_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  // Removes the directory with everything in it, so a benchmark leaves no files behind.
  ~BenchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// The whole local file: record built, turned into text, encrypted, written aside, synced
// to the disk and renamed into place.
void BM_LocalFile_WholeWrite(benchmark::State& state) {
  BenchDir dir;
  const auto path = dir.path / "SaveJSON.JSON";
  const SavaProgress p = build();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = f_ToJson(whole_record(p));
    bytes = text.size();
    if (!Module::Encryption::Encryption_Manager::f_WriteFile(path, text)) state.SkipWithError("write failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
// Wall time is measured because waiting for the disk uses hardly any CPU time and would otherwise
// go uncounted.
BENCHMARK(BM_LocalFile_WholeWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the pause costs the frame: the record and its text; the cipher and the disk run on
// the writer thread (waited for outside the timing).
void BM_LocalFile_PauseFrame(benchmark::State& state) {
  BenchDir dir;
  const auto path = dir.path / "SaveJSON.JSON";
  const SavaProgress p = build();
  // Declared after dir, so it is destroyed first, while the directory still exists.
  LocalFileWriter writer;
  for (auto _ : state) {
    writer.submit(path, f_ToJson(whole_record(p)));
    state.PauseTiming();
    // Waiting every round also keeps one iteration's write from running on into the timing of the
    // next.
    if (!writer.flush()) state.SkipWithError("write failed");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LocalFile_PauseFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
