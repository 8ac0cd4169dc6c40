/*
 * Plays PCM through Qt Multimedia and chooses the sink and the pump the player gets. Open starts a
 * QAudioSink on the default output device; Write then hands it whole frames as far as its buffer
 * has room, and BytesPlayed turns the device's processed time back into bytes. The factories give
 * a null sink when there is no QCoreApplication or no output device, and a pump on the thread
 * timer when there is no QCoreApplication.
 */
#include "platform/engines/merrow3/QtAudioSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "platform/engines/merrow3/DefaultOutput.h"

namespace merrow3 {
namespace {

constexpr int kPumpIntervalMs = 10;

class QtPlayerPump : public PlayerPump {
 public:
  explicit QtPlayerPump(std::function<void()> tick) {
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    timer_.start(kPumpIntervalMs);
  }

 private:
  QTimer timer_;
};

bool ToQtFormat(const tamsel3::PcmFormat& format, QAudioFormat& out) {
  out.setSampleRate(static_cast<int>(format.sampleRate));
  out.setChannelCount(format.channels);
  switch (format.bitsPerSample) {
    case 8: out.setSampleFormat(QAudioFormat::UInt8); return true;
    case 16: out.setSampleFormat(QAudioFormat::Int16); return true;
    case 32: out.setSampleFormat(QAudioFormat::Int32); return true;
    default: return false;  // 24-bit output goes to the silent sink
  }
}

}  // namespace

QtAudioSink::QtAudioSink() = default;
QtAudioSink::~QtAudioSink() { Stop(); }

bool QtAudioSink::Open(const tamsel3::PcmFormat& format) {
  // The old output goes first, so a failed Open leaves `sink_` and `io_` null and Write and
  // BytesPlayed answer 0.
  Stop();
  QAudioFormat qtFormat;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !ToQtFormat(format, qtFormat) || !device.isFormatSupported(qtFormat)) {
    return false;
  }
  sink_ = std::make_unique<QAudioSink>(device, qtFormat);
  sink_->setVolume(gain_);
  io_ = sink_->start();
  if (!io_) {
    sink_.reset();
    return false;
  }
  format_ = format;
  return true;
}

void QtAudioSink::Stop() {
  if (sink_) sink_->stop();
  sink_.reset();
  io_ = nullptr;
}

size_t QtAudioSink::Write(std::span<const uint8_t> pcm) {
  if (!io_) return 0;
  const size_t frame = format_.BytesPerFrame();
  // Dividing and multiplying by the frame size rounds down to whole frames, so channels can't
  // slip: 1023 free bytes with 4-byte frames give 1020.
  const size_t n = std::min<size_t>(pcm.size(), static_cast<size_t>(sink_->bytesFree())) /
                   frame * frame;
  if (n == 0) return 0;
  const qint64 written = io_->write(reinterpret_cast<const char*>(pcm.data()),
                                    static_cast<qint64>(n));
  return written > 0 ? static_cast<size_t>(written) / frame * frame : 0;
}

uint64_t QtAudioSink::BytesPlayed() {
  if (!sink_) return 0;
  // Half a second, 500000 us at 44100 Hz, gives 22050 frames, or 88200 bytes of 16-bit stereo.
  // Rounding to frames before the last product keeps the result on a frame boundary.
  const uint64_t frames =
      static_cast<uint64_t>(sink_->processedUSecs()) * format_.sampleRate / 1000000;
  return frames * format_.BytesPerFrame();
}

void QtAudioSink::Suspend() {
  if (sink_) sink_->suspend();
}

void QtAudioSink::Resume() {
  if (sink_) sink_->resume();
}

void QtAudioSink::SetGain(double gain) {
  // Kept even without a sink, because Open applies it to the next one.
  gain_ = gain;
  if (sink_) sink_->setVolume(gain);
}

std::unique_ptr<AudioSink> CreateDefaultAudioSink() {
  const char* choice = std::getenv("ZORB_AUDIO_SINK");
  if (choice && std::strcmp(choice, "null") == 0) return nullptr;
  if (!QCoreApplication::instance() || QMediaDevices::defaultAudioOutput().isNull()) {
    return nullptr;
  }
  return std::make_unique<QtAudioSink>();
}

std::unique_ptr<PlayerPump> CreatePlayerPump(std::function<void()> tick) {
  if (!QCoreApplication::instance()) return CreateThreadTimerPump(std::move(tick));
  return std::make_unique<QtPlayerPump>(std::move(tick));
}

}  // namespace merrow3
