// Animations: channels that drive a node's whole <matrix> become skeletal
// animation channels, each key matrix split into translation, scale and
// rotation. Channels of single components are not understood and skipped.
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"
#include "core/models/skeletalanimation.h"

namespace {

using TChannel = TSkeletalAnimation::TAnimationChannel;

// One key of a channel. A channel holds its keys twice: in the importer's
// channel list and in the animation's copy of it.
constexpr int64_t kKeyBytes = int64_t(sizeof(TQuat)) + 2 * int64_t(sizeof(TVec3));

// Translation (the last column, then cleared), per-axis scale (the lengths
// of the first three columns, then normalised) and the rotation that is left.
void SplitKey(TMat4 m, TChannel& channel) {
  channel.translationKeys.emplace_back(m(0, 3), m(1, 3), m(2, 3));
  m(0, 3) = m(1, 3) = m(2, 3) = 0;
  float scale[3];
  for (int c = 0; c < 3; ++c) {
    TVec4 column(m(0, c), m(1, c), m(2, c), m(3, c));
    scale[c] = column.Length();
    if (scale[c] > 0) column.Normalize();
    m(0, c) = column.x;
    m(1, c) = column.y;
    m(2, c) = column.z;
    m(3, c) = column.w;
  }
  channel.scaleKeys.emplace_back(scale[0], scale[1], scale[2]);
  const TQuat q = TQuat::FromMatrix(m);
  TVec4 rotation(q.x, q.y, q.z, q.w);
  if (rotation.Length() > 0) rotation.Normalize();
  channel.rotationKeys.emplace_back(rotation.x, rotation.y, rotation.z, rotation.w);
}

}  // namespace

bool TDaeImporter::ReadAnimations() {
  if (!mRoot) return true;
  bool ok = true;
  for (const TiXmlElement* library = mRoot->FirstChildElement("library_animations"); library && !mRefused;
       library = library->NextSiblingElement("library_animations"))
    ok = ReadAnimation(*library) && ok;
  return ok;
}

bool TDaeImporter::ReadAnimation(const TiXmlElement& library) {
  std::vector<TChannel> channels;
  float duration = 0;
  bool ok = true;
  // Direct children only: animations nested in an animation are not read.
  for (const TiXmlElement* animation = library.FirstChildElement("animation"); animation && !mRefused;
       animation = animation->NextSiblingElement("animation"))
    ok = ReadAnimationChannel(*animation, channels, duration) && ok;
  if (!channels.empty() && !mRefused)
    mAnimations.PushBack(std::make_shared<TSkeletalAnimation>("animation", channels, duration));
  return ok;
}

const TDaeImporter::TSampledKeys* TDaeImporter::SampleKeys(const TString& node, const TDaeAccessor<float>& times,
                                                           const TDaeAccessor<float>& values) {
  const auto [at, added] = mSampledKeys.try_emplace({&times, &values});
  TSampledKeys* sampled = &at->second;
  if (!added) return sampled->keys.rotationKeys.empty() ? nullptr : sampled;
  // As many keys as the time array holds times for.
  const int64_t keys = times.HeldElements(times.positions.empty() ? 0 : times.positions[0]);
  const int64_t matrices = CountDaeMatrices(values);
  const char* fault = DaeMatrixFault(values);
  if (keys > 0 && fault) {
    Warn(TString::Format("the channel of \"%s\" reads its key matrices from %s; it is left out", node.CStr(), fault));
    return nullptr;
  }
  if (keys <= 0 || matrices < keys) {
    Warn(TString::Format("the channel of \"%s\" has %lld key times and %lld key matrices of 16 values; it is left "
                         "out",
                         node.CStr(), (long long)keys, (long long)matrices));
    return nullptr;
  }
  if (!Spend(keys * kKeyBytes)) return nullptr;
  TChannel& made = sampled->keys;
  made.rotationKeys.reserve(size_t(keys));
  made.translationKeys.reserve(size_t(keys));
  made.scaleKeys.reserve(size_t(keys));
  for (int64_t i = 0; i < keys; ++i) SplitKey(ReadDaeMatrix(values, i, mUnitScale), made);
  sampled->lastTime = times.Get(keys - 1, 0);
  return sampled;
}

bool TDaeImporter::ReadAnimationChannel(const TiXmlElement& animation, std::vector<TChannel>& channels,
                                        float& duration) {
  bool ok = true;
  for (const TiXmlElement* source = animation.FirstChildElement("source"); source;
       source = source->NextSiblingElement("source"))
    ok = ReadSource(*source) && ok;
  // The samplers by id, indexed at the first channel, and the accessors of
  // each sampler a channel named, found once.
  TDaeIdIndex samplers;
  bool indexed = false;
  std::map<const TiXmlElement*, std::pair<const TDaeAccessor<float>*, const TDaeAccessor<float>*>> inputs;
  for (const TiXmlElement* channel = animation.FirstChildElement("channel"); channel && !mRefused;
       channel = channel->NextSiblingElement("channel")) {
    const std::string_view samplerId = DaeReferenceView(DaeAttribute(*channel, "source"));
    const std::string_view target = DaeAttribute(*channel, "target");
    size_t at = target.find("/transform");
    if (at == std::string_view::npos) at = target.find("/matrix");
    // Only whole matrices: not a translate or rotate element, not one
    // element of a matrix.
    if (at == std::string_view::npos || target.find('(', at) != std::string_view::npos) continue;
    if (!indexed) {
      for (const TiXmlElement* sampler = animation.FirstChildElement("sampler"); sampler;
           sampler = sampler->NextSiblingElement("sampler"))
        samplers.Add(DaeAttribute(*sampler, "id"), *sampler);
      samplers.Finish();
      mSearchSteps += int64_t(samplers.Size());
      indexed = true;
    }
    ++mSearchSteps;
    const TiXmlElement* sampler = samplers.Find(samplerId);
    if (!sampler) continue;
    const auto [found, added] = inputs.try_emplace(sampler);
    auto& [times, values] = found->second;
    if (added)
      for (const TiXmlElement* input = sampler->FirstChildElement("input"); input;
           input = input->NextSiblingElement("input")) {
        ++mSearchSteps;
        const std::string_view semantic = DaeAttribute(*input, "semantic");
        if (semantic == "INPUT") times = FindInputAccessor(*input);
        if (semantic == "OUTPUT") values = FindInputAccessor(*input);
      }
    if (!times || !values) continue;
    const TString node(target.substr(0, at));
    // Channels of one sampler share its split keys; each holds a copy.
    const TSampledKeys* sampled = SampleKeys(node, *times, *values);
    if (!sampled || !Spend(2 * int64_t(sampled->keys.rotationKeys.size()) * kKeyBytes)) continue;
    duration = std::max(duration, sampled->lastTime);
    TChannel& made = channels.emplace_back(sampled->keys);
    made.boneName = node;
  }
  return ok;
}
