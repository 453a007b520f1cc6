/*
 * Turns a queue of sounds into one continuous run of PCM bytes. Read copies from the front entry,
 * goes back to its start or on to the next entry when it runs out, and reports that through the
 * manager's event queue. The duration and format queries look at the same queue, so their answers
 * change as entries leave it. Nothing here locks, so the caller has to serialize calls on one
 * stream.
 */
#include "core/sound/soundspooler.h"

#include <cstring>

#include "core/base/clampcast.h"
#include "core/sound/sound.h"
#include "core/sound/sounddatasource.h"
#include "core/sound/soundinstance.h"
#include "core/sound/soundmanager.h"

TSoundSpooler::TSoundSpooler(std::shared_ptr<TSound> sound, std::shared_ptr<TSoundDataSource> source) {
  mEntries.push_back({std::move(sound), std::move(source)});
}

TSoundSpooler::~TSoundSpooler() = default;

bool TSoundSpooler::Read(uint32_t count, uint8_t* destination, uint32_t& bytesRead, bool loop) {
  std::memset(destination, 0, count);
  bytesRead = 0;
  bool done = mEntries.empty();
  while (count > 0 && !done) {
    TSoundDataSource* source = mEntries.front().source.get();
    const uint32_t from = mPosition;
    const uint64_t length = source ? source->GetByteLength() : 0;
    uint32_t take = count;
    // Added in 64 bits so the sum cannot wrap. With length 100000, position 90000 and count
    // 262144, take is 10000 and the sound is done; an exact fit ends it too.
    if (uint64_t(mPosition) + count >= length) {
      take = length > mPosition ? static_cast<uint32_t>(length - mPosition) : 0;
      done = true;
    }
    const uint32_t got = source && take > 0 ? source->Read(destination + bytesRead, mPosition, take) : 0;
    // A short read ends the sound here, whatever length its source reports.
    if (got < take) {
      take = got;
      done = true;
    }
    mPosition += take;
    bytesRead += take;
    count -= take;

    if (!done) continue;
    // Kept only to compare addresses: the pop below may free the sound.
    const TSound* before = mEntries.front().sound.get();
    // A sound that yields nothing from its start cannot loop: it would spin
    // here for ever.
    if (loop && (from > 0 || take > 0)) {
      done = false;
      mPosition = 0;
    } else {
      mEntries.pop_front();
      mPosition = 0;
      done = mEntries.empty();
    }
    std::shared_ptr<TSoundInstance> instance = mInstance.lock();
    if (!mEntries.empty() && mEntries.front().sound.get() != before && instance)
      instance->SetOwner(mEntries.front().sound);
    if (mListener && instance) {
      // Stays 0 for a loop or a next sound, which is announced at once. Data is read ahead of what
      // is heard, so the end waits for the sound's duration: 2.5 seconds gives 2500.
      uint32_t due = 0;
      if (mEntries.empty()) {
        std::shared_ptr<TSound> current = instance->GetSound();
        // A file may claim any length: the end is announced at the latest
        // the clock can tell.
        due = current ? ClampCast<uint32_t>(current->GetDuration() * 1000.0) : 0;
      }
      if (TSoundManager* manager = GetSoundManager()) manager->QueueEvent({instance, mListener, due});
    }
  }
  return !done;
}

float TSoundSpooler::GetTotalDuration() const {
  double total = 0.0;
  for (const Entry& entry : mEntries)
    if (entry.source) total += entry.source->GetDuration();
  return static_cast<float>(total);
}

int32_t TSoundSpooler::GetSampleRate() const {
  return mEntries.empty() || !mEntries.front().source ? 0 : mEntries.front().source->GetSampleRate();
}

int32_t TSoundSpooler::GetChannels() const {
  return mEntries.empty() || !mEntries.front().source ? 0 : mEntries.front().source->GetChannels();
}
