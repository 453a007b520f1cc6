#pragma once
// The mixer behind a device: every buffer's voice, summed into the device's
// 44.1 kHz stereo output. Each voice keeps its own small lock, taken by the
// mixer while it reads that voice and by the buffer's calls; the callback
// never waits on anything longer than one of those calls.
#include <cstdint>
#include <mutex>
#include <vector>

#include "system/sound/soundtypes.h"

namespace sys::sound {

// One buffer's sound as the mixer sees it: the ring of PCM frames, where the
// next frame to play lies (with a fraction, for rates other than the
// output's), whether it plays, and its gain.
class Voice {
 public:
  explicit Voice(const BufferFormat& format);

  // Adds frames of this voice's output to acc (interleaved stereo); a
  // stopped voice adds nothing and stays where it is. Takes the voice's lock.
  void MixInto(int32_t* acc, int frames);

  std::mutex mutex;
  // frames x channels samples; empty (silence) until the first block is
  // written, so making a buffer costs no more than a player's click may take.
  std::vector<int16_t> ring;
  const uint32_t frames;
  const int channels;
  const uint32_t blockAlign;
  const uint64_t step;  // source frames per output frame, 32.32 fixed point
  uint64_t position = 0;  // 32.32 fixed point, below frames << 32
  bool playing = false;
  int32_t volume = kVolumeFull;
  int32_t gain = 65536;  // 16.16 fixed point

 private:
  void Advance(int frames);
};

class Mixer {
 public:
  void Add(Voice* voice);
  // Waits for a mix in progress, so the voice is free once this returns.
  void Remove(Voice* voice);
  // Mixes frames of interleaved 16-bit stereo into out.
  void Mix(int16_t* out, int frames);

 private:
  std::mutex mMutex;
  std::vector<Voice*> mVoices;
};

}  // namespace sys::sound
