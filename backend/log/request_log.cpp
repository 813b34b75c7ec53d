/*
 * Gathers formatted log lines in memory and writes them in one piece when the buffer is large
 * enough, at a warning or worse, at a flush, and when the sink is destroyed.
 */
#include "backend/log/request_log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>

namespace backend::log {
namespace {

class BufferedSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit BufferedSink(std::FILE* out) : out_(out) {}
  ~BufferedSink() override { write_out(); }

 protected:
  // base_sink calls this and flush_() with its mutex held, so buffer_ needs no lock of its own.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    formatter_->format(msg, buffer_);
    if (buffer_.size() >= kFlushAt || msg.level >= spdlog::level::warn) write_out();
  }
  void flush_() override { write_out(); }

 private:
  static constexpr std::size_t kFlushAt = 64 * 1024;
  void write_out() {
    if (buffer_.size() > 0) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
    std::fflush(out_);
  }
  // Not closed here; it must stay open until the sink is destroyed, as the destructor still
  // writes.
  std::FILE* out_;
  spdlog::memory_buf_t buffer_;
};

}  // namespace

void buffer_default_logger(std::FILE* out) {
  auto logger = std::make_shared<spdlog::logger>("", std::make_shared<BufferedSink>(out));
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(std::move(logger));
}

}  // namespace backend::log
