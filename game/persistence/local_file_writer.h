#pragma once
// Writes the encrypted files of the data folder (the local save, the uploads not yet
// confirmed) off the main loop, so a pause never waits for the cipher and the disk. Only
// the newest text of each file matters: a text submitted while another for the same file
// is still waiting replaces it. Each file is replaced whole (written aside, then renamed),
// so a crash leaves either the old or the new text. The worker touches no game state.
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace game {

class LocalFileWriter {
 public:
  LocalFileWriter() = default;
  // Finishes the write in flight and the waiting one before returning.
  ~LocalFileWriter();
  LocalFileWriter(const LocalFileWriter&) = delete;
  LocalFileWriter& operator=(const LocalFileWriter&) = delete;

  void submit(std::filesystem::path path, std::string text);
  // Blocks until every submitted text is on disk (or failed); true when the last write
  // succeeded.
  bool flush();

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::map<std::filesystem::path, std::string> pending_;
  bool busy_ = false;
  bool stop_ = false;
  bool last_ok_ = true;
  std::thread worker_;
};

}  // namespace game
