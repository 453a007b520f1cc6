#pragma once
// TTextureTracker: estimates how much texture data the device would upload
// if video memory held only "virtualvram" bytes. The batcher touches the
// texture of every draw it sends; the tracker keeps the touched textures in
// least-recently-used order against that capacity and counts the bytes of
// every texture that enters the simulated memory during a frame. It only
// measures: no real texture is freed, evicted or uploaded, and it holds the
// textures by weak reference, so it keeps none of them alive.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

class TTexture;

class TTextureTracker {
 public:
  TTextureTracker() = default;
  virtual ~TTextureTracker() = default;
  TTextureTracker(const TTextureTracker&) = delete;
  TTextureTracker& operator=(const TTextureTracker&) = delete;

  // Reads "virtualvram"; a new capacity forgets every tracked texture.
  void BeginFrame();
  void Touch(const std::shared_ptr<TTexture>& texture);
  int32_t GetFrameBytes() const { return mFrameBytes; }
  void Reset();

  // A surface texture stands for itself, an animated texture for its current
  // frame, a proxy for its atlas page; anything else gives an empty pointer.
  static std::shared_ptr<TTexture> GetTrackedTexture(const std::shared_ptr<TTexture>& texture);
  // Device width x device height x 4 for a surface texture, else 0.
  static int32_t GetTextureBytes(const std::shared_ptr<TTexture>& texture);

 private:
  struct Entry {
    std::weak_ptr<TTexture> texture;
    int32_t bytes;
  };
  using Lru = std::list<Entry>;
  // Keyed by the texture's ownership, which stays unique while the entry
  // lives, also after the texture went.
  using Index = std::map<std::weak_ptr<TTexture>, Lru::iterator, std::owner_less<std::weak_ptr<TTexture>>>;

  Lru mLru;  // least recently used first
  Index mIndex;
  int32_t mCurrentBytes = 0;
  int32_t mCapacity = 0;
  int32_t mFrameBytes = 0;
};

TTextureTracker& GetTextureTracker();
