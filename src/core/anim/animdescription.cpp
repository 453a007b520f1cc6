// The choice of the description file and the XML form of the descriptions.
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/anim/animatedtexture.h"
#include "core/base/log.h"
#include "core/base/xmlnesting.h"
#include "core/files/file.h"
#include "core/files/pathalias.h"
#include "core/settings/settings.h"

namespace {

// Descriptions are a few kilobytes; far larger files are not descriptions.
constexpr size_t kDescriptionLimit = 16u << 20;

// Like atoi, but a number out of range saturates.
int32_t ReadInt(const char* text) {
  // "12px" gives 12, "abc" gives 0 and "4294967295" gives 2147483647. A missing attribute arrives
  // as null and reads as 0.
  if (!text) return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Like atof; a number beyond a float's range becomes an infinity.
float ReadFloat(const char* text) {
  if (!text) return 0.0f;
  double value = std::strtod(text, nullptr);
  // Converting a double beyond the float range is undefined, so "-1e39" is made minus infinity
  // first.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) value = std::copysign(HUGE_VAL, value);
  return float(value);
}

int32_t IntAttribute(const TiXmlElement& element, const char* name) { return ReadInt(element.Attribute(name)); }

// A missing attribute and an empty one both come back as empty text.
TString TextAttribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? TString(value) : TString();
}

// Counts direct children only, the same ones a FirstChildElement and NextSiblingElement loop
// visits, so the count can size an array for such a loop.
int CountChildren(const TiXmlElement& parent, const char* name) {
  int count = 0;
  for (const TiXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
    ++count;
  return count;
}

// Up to six numbers into the transform: each read from the first blank after
// the first character of the one before.
void ReadTransform(const char* text, float transform[6]) {
  size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    transform[i] = ReadFloat(text + at);
    // Only empty text gets here, and searching from the next character would then start past its
    // end.
    if (text[at] == 0) return;
    const char* blank = std::strchr(text + at + 1, ' ');
    if (!blank) return;
    // For "2 0 0 2 10 20" the reads start at 0, 1, 3, 5, 7 and 10, each on the blank that the
    // number parser skips. Numbers the text lacks leave their elements as they were.
    at = size_t(blank - text);
  }
}

// The path's folder, with its last separator; empty without one.
TString PathFolder(const TString& path) {
  // The later of the two separators wins, so "a\b/c" gives "a\b/".
  const int32_t slash = std::max(path.FindChar('/', kFindBackwards), path.FindChar('\\', kFindBackwards));
  return slash < 0 ? TString() : path.Substr(0, slash + 1);
}

}  // namespace

bool TAnimatedTexture::ReadDescription(const TString& imageOverride, const TString& maskOverride) {
  TAnimatedTextureData& data = *mData;
  // "anim/hero?x" splits into "anim/hero", which names the file, and "?x", which keeps its
  // question mark and goes onto the image name at the end.
  const int32_t question = data.assetName.FindChar('?');
  const TString base = question < 0 ? data.assetName : data.assetName.Substr(0, question);
  const TString options = question < 0 ? TString() : data.assetName.Substr(question);
  // Checked before the file system is asked about the name.
  if (!IsGameDataName(base)) return false;
  const bool oldScripts = IsEnabled("animreadoldscript");
  TString path = base;
  // The name is tried as it stands, then with ".xml", then with ".anm" if old scripts are enabled.
  if (!FileExists(path)) {
    path = base + ".xml";
    if (!FileExists(path) && oldScripts) path = base + ".anm";
  }
  if (!FileExists(path)) return false;
  bool read = false;
  if (path.Find(".xml", kFindIgnoreCase) >= 0)
    read = ReadXml(path);
  else if (oldScripts && path.Find(".anm", kFindIgnoreCase) >= 0)
    read = ReadOldScript(path);
  if (!read) return false;
  data.folder = PathFolder(base);
  // The overrides come after the reading, because ReadXml sets both names from the file. The
  // options are then appended to an overriding image name too, but not to the mask.
  if (imageOverride.IsNotEmpty()) data.imageName = imageOverride;
  if (maskOverride.IsNotEmpty()) data.maskName = maskOverride;
  data.imageName += options;
  return true;
}

bool TAnimatedTexture::ReadXml(const TString& path) {
  TAnimatedTextureData& data = *mData;
  // Timelines are stored by name, so those of an earlier read would otherwise stay beside the new
  // ones.
  data.animations.clear();
  std::string text;
  TiXmlDocument document(path.CStr());
  // Nesting is checked before parsing because TinyXML descends into child elements by recursion,
  // and deep nesting could use up the stack. If a check fails, nothing is parsed, the document has
  // no root, and the error below reports it.
  if (ReadFileText(path, kDescriptionLimit, text) && XmlNestingWithin(text.data(), text.size()) &&
      IsWellFormedUtf8(text.data(), text.size()))
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
  if (!root) {
    WriteLog("Animation %s does not contain a sequence node", data.assetName);
    return false;
  }
  data.name = TextAttribute(*root, "name");
  data.source = TextAttribute(*root, "source");

  const TiXmlElement* image = root->FirstChildElement("img");
  if (!image) {
    WriteLog("Animation %s does not contain an img node", data.assetName);
    return false;
  }
  // regy is read only beside regx; alone it is ignored.
  if (image->Attribute("regx")) {
    data.imageRegX = IntAttribute(*image, "regx");
    data.imageRegY = IntAttribute(*image, "regy");
  }
  if (image->Attribute("w")) data.imageWidth = IntAttribute(*image, "w");
  if (image->Attribute("h")) data.imageHeight = IntAttribute(*image, "h");
  data.imageName = TextAttribute(*image, "name");
  data.maskName = TextAttribute(*image, "mask");

  const TiXmlElement* frameList = root->FirstChildElement("framelist");
  if (!frameList) {
    WriteLog("Animation %s does not contain a framelist node", data.assetName);
    return false;
  }
  const int count = CountChildren(*frameList, "frame");
  if (count == 0) {
    WriteLog("Animation %s does not contain any frames!", data.assetName);
    return false;
  }
  // Sized once before the loop, so the pointer to the previous frame stays valid while the frames
  // are filled.
  data.frames.assign(size_t(count), TAnimFrame());
  data.largestWidth = data.largestHeight = 0;

  size_t i = 0;
  for (const TiXmlElement* element = frameList->FirstChildElement("frame"); element;
       element = element->NextSiblingElement("frame"), ++i) {
    TAnimFrame& frame = data.frames[i];
    const TAnimFrame* previous = i > 0 ? &data.frames[i - 1] : nullptr;
    frame.x = IntAttribute(*element, "x");
    frame.y = IntAttribute(*element, "y");
    frame.w = IntAttribute(*element, "w");
    frame.h = IntAttribute(*element, "h");
    frame.name = TextAttribute(*element, "name");
    const char* alpha = element->Attribute("alpha");
    // Empty text would read as 0 and make the frame invisible, so it counts as 1 like a missing
    // attribute.
    frame.alpha = alpha && *alpha ? ReadFloat(alpha) : 1.0f;
    // Registration point and transform carry over from the frame before.
    if (element->Attribute("regx")) {
      // A frame that gives regx but no regy gets 0 for regy, not the value of the frame before.
      frame.regx = IntAttribute(*element, "regx");
      frame.regy = IntAttribute(*element, "regy");
    } else if (previous) {
      frame.regx = previous->regx;
      frame.regy = previous->regy;
    }
    // The frame before has already taken over its own values, so one xform reaches every following
    // frame up to the next xform. A short xform is filled up with the defaults of TAnimFrame, not
    // with the previous numbers.
    if (const char* xform = element->Attribute("xform"))
      ReadTransform(xform, frame.transform);
    else if (previous)
      std::copy_n(previous->transform, 6, frame.transform);
    // Both maxima start at 0, so negative sizes from the file do not count.
    data.largestWidth = std::max(data.largestWidth, frame.w);
    data.largestHeight = std::max(data.largestHeight, frame.h);
    for (const TiXmlElement* anchor = element->FirstChildElement("anchor"); anchor;
         anchor = anchor->NextSiblingElement("anchor"))
      frame.anchors.push_back({TextAttribute(*anchor, "name"), IntAttribute(*anchor, "x"), IntAttribute(*anchor, "y")});
  }

  bool anyTimeline = false;
  for (const TiXmlElement* timeline = root->FirstChildElement("timeline"); timeline;
       timeline = timeline->NextSiblingElement("timeline")) {
    std::shared_ptr<TKeyFramedAnimation> animation = ReadTimeline(*timeline, path);
    // Of two timelines with the same name the later one stays; unnamed ones share the name "main".
    data.animations[animation->GetName()] = animation;
    anyTimeline = true;
  }
  // Every successful read thus leaves at least one animation, though not necessarily one called
  // "main".
  if (!anyTimeline) AddDefaultAnimation();

  if (IsEnabled("animreadoldscript"))
    if (const TiXmlElement* script = root->FirstChildElement("script")) {
      data.script = TextAttribute(*script, "luascript");
      // The element's text is only used when the attribute is missing or empty, and GetText
      // returns null for an element without text.
      if (data.script.IsEmpty()) data.script = script->GetText() ? TString(script->GetText()) : TString();
    }
  return true;
}

std::shared_ptr<TKeyFramedAnimation> TAnimatedTexture::ReadTimeline(const TiXmlElement& timeline,
                                                                    const TString& documentName) {
  TString name = TextAttribute(timeline, "name");
  if (name.IsEmpty()) name = "main";
  const int32_t frameTime = IntAttribute(timeline, "frametime");
  int32_t totalTime = IntAttribute(timeline, "totaltime");
  if (totalTime == 0) {
    WriteLog("ANIM [%s:%s] missing totaltime field", documentName, name);
    // A total of 0 would pin GetPosition to 0; this one allows about 24.8 days. An explicit "0"
    // ends up here too.
    totalTime = INT32_MAX;
  }
  auto animation = std::make_shared<TKeyFramedAnimation>(name, totalTime, frameTime);
  for (const TiXmlElement* element = timeline.FirstChildElement("keyframe"); element;
       element = element->NextSiblingElement("keyframe")) {
    // Frame "1" becomes 0, and a missing number reads as 0 and becomes -1. The subtraction is done
    // in 64 bits so that the lowest 32-bit value cannot overflow.
    T2dKeyFrame keyFrame;
    // Frames count from 1 in the file; none given shows none.
    keyFrame.frame = int32_t(std::max<int64_t>(int64_t(IntAttribute(*element, "frame")) - 1, INT32_MIN));
    keyFrame.name = TextAttribute(*element, "name");
    static const struct {
      const char* attribute;
      T2dKeyFrameCommand command;
    } kCommands[] = {{"jumpto", kCommandJumpTo}, {"switchtotimeline", kCommandSwitchTo}, {"lua", kCommandLua}};
    // A key frame carries one command: the first non-empty attribute in table order, so jumpto
    // wins over lua.
    for (const auto& entry : kCommands) {
      const char* argument = element->Attribute(entry.attribute);
      if (!argument || !*argument) continue;
      keyFrame.command = entry.command;
      keyFrame.argument = argument;
      break;
    }
    // With a frametime of 40, no time gives 40, "80" gives 80 and "pause" gives -1, as does a
    // literal "-1". Without a frametime the default is 0, and the key frame takes no time.
    keyFrame.duration = frameTime;
    if (const char* time = element->Attribute("time"); time && *time)
      keyFrame.duration = std::strcmp(time, "pause") == 0 ? -1 : ReadInt(time);
    animation->AddKeyFrame(keyFrame);
  }
  // Has to wait for the whole list, since a jump may name a key frame further down.
  animation->ResolveJumpTargets();
  return animation;
}

// One key frame per frame, in order and without commands, so it plays once and stays on the last
// frame.
void TAnimatedTexture::AddDefaultAnimation() {
  constexpr int32_t kFrameMs = 50;
  const size_t count = mData->frames.size();
  // 12 frames give 600 ms. The product is taken in 64 bits and capped, as the constructor takes
  // 32.
  const int64_t total = std::min<int64_t>(int64_t(count) * kFrameMs, INT32_MAX);
  auto animation = std::make_shared<TKeyFramedAnimation>("main", int32_t(total), kFrameMs);
  for (size_t i = 0; i < count; ++i) {
    T2dKeyFrame keyFrame;
    keyFrame.duration = kFrameMs;
    // Counted from 0 here, unlike the numbers in the file.
    keyFrame.frame = int32_t(std::min<size_t>(i, INT32_MAX));
    animation->AddKeyFrame(keyFrame);
  }
  mData->animations["main"] = animation;
}
