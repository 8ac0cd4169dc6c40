#pragma once
// The audio CD task under test: the task window with the real audio CD writer registered, its
// frame's drives detected, sine tracks made by the test (long ones as sparse WAVs), and the
// frame's messages kept.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennor/Createcda.h"
#include "brennor/tests/WriteTesting.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/StringList.h"

class AudioTest : public WriteTest {
 protected:
  void TearDown() override {
    SetModalFormHandler(u"frmAudioOptions", nullptr);
    WriteTest::TearDown();
  }
  // The task window with the frame's drives read and its messages recorded.
  TframeCreateCDA* Frame() {
    if (!window_) {
      Prepared();
      window_->taskNumber = 4;
      window_->mode = 3;
      window_->writer->OnMediaChange = nullptr;
      frame_ = window_->frameCreateCDA1;
      // Media changes come when a test makes them: the watch's event would refresh mid-step.
      frame_->FinishDetectDrives();
      frame_->writer->OnMediaChange = nullptr;
      frame_->OnMessage = [this](const String& Text, LONG) { messages_.push_back(Text); };
      frame_->OnError = [this](const String& Text, LONG) { errors_.push_back(Text); };
    }
    return frame_;
  }
  // Puts a medium in the first drive and lets the frame read it, as a media change does.
  void InsertAudio(const std::string& Type) {
    Frame();
    ASSERT_EQ(Drive("insert " + letter_ + " --blank '" + Type + "'"), 0);
    frame_->MediaChanged(nullptr);
  }

  std::string Path(const std::string& Name) const { return folder_.Path() + "/" + Name; }
  // A sine WAV of CD format lasting `Ms`.
  String Wav(const std::string& Name, int Ms) {
    const auto format = audiofixtures::Format(44100, 2, 16);
    audiofixtures::WriteWav(Path(Name), format,
                            audiofixtures::SinePcm(format, static_cast<size_t>(44100LL * Ms / 1000)));
    return Utf8ToString(Path(Name));
  }
  // A CD-format WAV of `Ms` whose samples are a hole in the file.
  String SparseWav(const std::string& Name, long long Ms) {
    const std::uint32_t data = static_cast<std::uint32_t>(44100LL * Ms / 1000 * 4);
    std::ofstream file(Path(Name), std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    file.write("RIFF", 4);
    put32(36 + data);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    file.write("data", 4);
    put32(data);
    file.close();
    std::filesystem::resize_file(Path(Name), 44 + static_cast<std::uintmax_t>(data));
    return Utf8ToString(Path(Name));
  }
  String Mp3(const std::string& Name, int Seconds) {
    const auto format = audiofixtures::Format(22050, 1, 16);
    audiofixtures::EncodeFile(Path(Name), "libmp3lame", format,
                              audiofixtures::SinePcm(format, static_cast<size_t>(22050) * Seconds));
    return Utf8ToString(Path(Name));
  }
  void Add(const std::vector<String>& Files) {
    TStringList files;
    for (const String& file : Files) files.Add(file);
    Frame()->AddFiles(&files, nullptr);
  }
  std::vector<String> Column(int SubItem) {
    std::vector<String> texts;
    TListItems* rows = frame_->lvMain->Items();
    for (int i = 0; i < rows->Count(); ++i)
      texts.push_back(SubItem < 0 ? rows->Item(i)->Caption() : rows->Item(i)->SubItems()->Strings(SubItem));
    return texts;
  }
  // The writer's items, in order, from the track list it saves.
  std::vector<String> WriterSources() {
    const std::string saved = Path("layout.xml");
    frame_->writer->DefaultInterface()->SaveLayout(Bstr(Utf8ToString(saved)).Get());
    std::ifstream file(saved);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<String> sources;
    std::size_t at = 0;
    const std::string root = folder_.Path() + "/";
    while ((at = text.find(root, at)) != std::string::npos) {
      const std::size_t end = text.find_first_of("\"<", at);
      sources.push_back(Utf8ToString(text.substr(at, end - at)));
      at = end;
    }
    return sources;
  }
  std::vector<String> RowPaths() {
    std::vector<String> paths;
    TListItems* rows = frame_->lvMain->Items();
    for (int i = 0; i < rows->Count(); ++i)
      paths.push_back(rows->Item(i)->SubItems()->Strings(1) + u"/" + rows->Item(i)->Caption());
    return paths;
  }
  void Select(const std::vector<int>& Rows) {
    frame_->lvMain->ClearSelection();
    for (int row : Rows) frame_->lvMain->Items()->Item(row)->SetSelected(true);
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int i = 0; i < frame_->lvMain->Items()->Count(); ++i)
      if (frame_->lvMain->Items()->Item(i)->Selected()) rows.push_back(i);
    return rows;
  }

  TframeCreateCDA* frame_ = nullptr;
  std::vector<String> messages_;
  std::vector<String> errors_;
};
