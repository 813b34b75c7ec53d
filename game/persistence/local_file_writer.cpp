/*
 * Passes texts to one worker thread through a map keyed by path. The mutex guards the map and the
 * flags but is released while files are written, so submit does not wait for the disk. The first
 * submit starts the thread, and the destructor stops and joins it.
 */
#include "game/persistence/local_file_writer.h"

#include "game/persistence/encryption_manager.h"

namespace game {

LocalFileWriter::~LocalFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void LocalFileWriter::submit(std::filesystem::path path, std::string text) {
  {
    std::lock_guard lock(mutex_);
    pending_[std::move(path)] = std::move(text);
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

bool LocalFileWriter::flush() {
  std::unique_lock lock(mutex_);
  // A batch leaves pending_ before it is written, so busy_ has to be checked as well.
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
  return last_ok_;
}

void LocalFileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping with nothing left to write
    auto jobs = std::move(pending_);
    pending_.clear();
    busy_ = true;
    lock.unlock();
    bool ok = true;
    // The write stands left of && so that one failure does not skip the later files; a failure
    // followed by a success still gives false.
    for (const auto& [path, text] : jobs) ok = Module::Encryption::Encryption_Manager::f_WriteFile(path, text) && ok;
    lock.lock();
    busy_ = false;
    last_ok_ = ok;
    if (pending_.empty()) idle_.notify_all();
  }
}

}  // namespace game
