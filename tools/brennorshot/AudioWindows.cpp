/*
 * Takes the screenshots of the audio CD task from loading to burning. Three generated sine tracks
 * are added to a task window over a blank disc, one is previewed, and then the burn is started.
 * The burn opens modal windows, so their handlers must be set before it; each handler takes its
 * shot and presses the window's button itself. A failed shot turns the result false but does not
 * stop the later ones, since the results are gathered with &=.
 */
#include "tools/brennorshot/AudioWindows.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "brennor/AudioPreview.h"
#include "brennor/Audiooptions.h"
#include "brennor/Createcda.h"
#include "brennor/Main.h"
#include "brennor/TaskTable.h"
#include "brennor/Write.h"
#include "platform/com/Com.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"

namespace {

// A CD-format WAV of a sine lasting `Seconds`.
std::string SineWav(const std::string& Path, int Seconds, double Frequency) {
  const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(Seconds);
  std::vector<std::int16_t> samples(frames * 2);
  // Both channels get the same sample, and the peak of 8000 stays well inside the 16-bit range.
  for (std::uint32_t i = 0; i < frames; ++i)
    samples[2 * i] = samples[2 * i + 1] =
        static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * Frequency * i / 44100));
  std::ofstream file(Path, std::ios::binary);
  const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
  // Four bytes a frame, for two channels of 16 bits. Three seconds give 132300 frames and 529200
  // bytes.
  const std::uint32_t data = frames * 4;
  file.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: the header is 44 bytes long, so 36 of
  // them count besides the samples.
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
  file.write(reinterpret_cast<const char*>(samples.data()), data);
  return Path;
}

}  // namespace

bool AudioWindows(const ShotSaver& Save, const std::string& Scratch) {
  SetModalFormHandler(u"frmDlg", [](TCustomForm* box) { box->SetModalResult(1); });
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool saved = true;
  {
    // The window lives in this inner block so that it is destroyed before CoUninitialize.
    TfrmMainB window(nullptr);
    const std::string drive = DriveLetter(window);
    saved &= DriveTool("insert " + drive + " --blank CD-R");
    window.PrepareDrives();
    window.OpenTask(4, DefaultTexts(4).Name, DefaultTexts(4).Caption);
    TframeCreateCDA* frame = window.frameCreateCDA1;
    frame->MediaChanged(nullptr);
    TStringList tracks;
    tracks.Add(Utf8ToString(SineWav(Scratch + "/Morning.wav", 3, 440)));
    tracks.Add(Utf8ToString(SineWav(Scratch + "/Afternoon.wav", 5, 523)));
    tracks.Add(Utf8ToString(SineWav(Scratch + "/Evening.wav", 7, 659)));
    frame->AddFiles(&tracks, nullptr);
    frame->lvMain->Items()->Item(1)->SetSelected(true);
    Application->ProcessMessages();
    saved &= Save(&window, "audio-task-tracks");

    // The selected track previewed: the player a little way into it.
    TAudioPreview& preview = *frame->preview;
    preview.btnPlayFileClick(nullptr);
    // Waits for the slider to reach 100, for at most 300 rounds of 10 ms, so about 3 seconds. If
    // the rounds run out, the check below makes the result false.
    for (int i = 0; i < 300 && preview.sliderPos->Value() < 100; ++i) {
      Sleep(10);
      Application->ProcessMessages();
    }
    saved &= preview.sliderPos->Value() >= 100;
    saved &= Save(&window, "audio-task-preview");
    preview.btnStopFileClick(nullptr);

    // The options before the burn, and the write a third of the way through (the drive slowed).
    SetModalFormHandler(u"frmAudioOptions", [&](TCustomForm* form) {
      auto* options = static_cast<TfrmAudioOptions*>(form);
      options->Timer1Timer(options);
      options->chbCache->SetChecked(false);
      options->chbCacheClick(options->chbCache);
      Application->ProcessMessages();
      saved &= Save(options, "audio-options");
      options->btnBurnClick(options->btnBurn);
    });
    // The drive is slowed before the burn starts, so that there is time to catch the progress on
    // its way.
    saved &= DriveTool("fault " + drive + " --slow 0 20");
    bool shot = false;
    SetModalFormHandler(u"frmWrite", [&](TCustomForm* form) {
      auto* write = static_cast<TfrmWrite*>(form);
      TTimer look(nullptr);
      look.SetInterval(10);
      look.OnTimer = [&](TObject*) {
        if (shot || !frame->burning || write->sldProgress->Value() < 33) return;
        // Set before messages are pumped, so that a timer tick arriving inside ProcessMessages
        // cannot take a second shot.
        shot = true;
        Application->ProcessMessages();
        saved &= Save(write, "audio-write-progress");
        write->btnBurnClick(write->btnBurn);
      };
      look.SetEnabled(true);
      // Takes the place of the modal loop: the timer above gets its ticks from these messages and
      // has to live until the window has a result.
      while (write->ModalResult() == mrNone) {
        Sleep(10);
        Application->ProcessMessages();
      }
    });
    window.acBurnExecute(window.btnBurn);
    // A burn that ended without a tick seeing the progress at 33 or more leaves no shot and counts
    // as a failure.
    saved &= shot;
    DriveTool("fault " + drive + " --clear");
    // These handlers hold references to locals of this block, so they must be removed before it
    // ends.
    SetModalFormHandler(u"frmAudioOptions", nullptr);
    SetModalFormHandler(u"frmWrite", nullptr);
    window.Hide();
  }
  CoUninitialize();
  SetModalFormHandler(u"frmDlg", nullptr);
  return saved;
}
