#include "core/models/p3dbytes.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>

#include "core/base/tstring.h"
#include "core/models/camera.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "core/proto/p3dfile.pb.h"
#include "core/render/effect3d.h"
#include "core/render/inkingeffect.h"
#include "core/render/toonshadingeffect.h"

namespace {

// ---- heap sizes

// A block as glibc's allocator hands it out for n bytes.
constexpr int64_t Block(int64_t n) { return n <= 0 ? 0 : std::max<int64_t>(32, (n + 8 + 15) & ~int64_t(15)); }

// An object made by std::make_shared, with its control block.
constexpr int64_t Shared(int64_t n) { return Block(n + 16); }

// A TString's buffer for a text of that length (an empty one has one too).
constexpr int64_t TextBytes(int64_t length) {
  return Block(sizeof(TStringBuffer)) + Block(std::max<int64_t>(length + 1, 16));
}

// ---- the parse's arena: objects side by side, each rounded up to 8 bytes

constexpr int64_t OnArena(int64_t n) { return (n + 7) & ~int64_t(7); }

// The arena's blocks, from the allocator's heap, which keeps them for the
// next load.
constexpr int64_t kArenaBlock = 64 << 10;
constexpr int64_t kBlockHeader = 3 * sizeof(void*);
// Every allocation but an array's is smaller. When one does not fit in what
// is left of a block, the rest of the block stays unused: so much at most
// for each full block.
constexpr int64_t kSmall = 1024;
// The elements of a repeated message or string field, and of a packed one.
constexpr int64_t kPointerElement = sizeof(void*);
constexpr int64_t kPackedElement = 4;
// What the arena keeps to destroy an object that needs it.
constexpr int64_t kCleanup = 2 * sizeof(void*);
// A parsed string; its text goes on the heap when too long to sit in it.
constexpr int64_t kArenaString = OnArena(sizeof(std::string)) + kCleanup;
constexpr int64_t StringHeap(int64_t length) { return length > 15 ? Block(length + 1) : 0; }
// The string a message keeps its unknown fields in, beside the arena's
// pointer; on the heap they take up to three times their bytes while it
// grows.
constexpr int64_t kUnknownFields = OnArena(sizeof(void*) + sizeof(std::string)) + kCleanup;
constexpr int64_t kUnknownPerByte = 3;
// The arena's own records in its first block: the block's header, the part
// of the parsing thread, the allocation policy.
constexpr int64_t kArenaRecords = 1024;

// ---- what the builders make

// An entry of the asset manager's registry (its map node and the item's
// name, base name, "<", name and ">").
constexpr int64_t Registration(int64_t baseName, int64_t name) {
  return Block(32 + sizeof(TString) + sizeof(std::weak_ptr<TAsset>)) + TextBytes(baseName + name + 2);
}
// A container list's node.
constexpr int64_t kListNode = Block(2 * sizeof(void*) + sizeof(std::shared_ptr<TAsset>));
// Strings made from a name while it is looked up or logged, alive at once
// (an item name and its pieces, a log line and its copy).
constexpr int64_t kPassingTexts = 3;
// A texture asset with its data, registration and queued load.
constexpr int64_t kTextureAsset = 1024;
// A map node of a skeleton's bone maps.
constexpr int64_t kBoneMapNode = Block(32 + sizeof(TString) + sizeof(int));

constexpr int64_t kAnimationBuilt = Shared(sizeof(TSkeletalAnimation)) + kListNode;
constexpr int64_t kCameraBuilt = Shared(sizeof(TCameraImpl)) + kListNode;
// The mesh, its vertex and index arrays and the copy of the indices.
constexpr int64_t kMeshBuilt = Shared(sizeof(TMeshImpl)) + 3 * 32 + kListNode;
// The skin and its ten arrays (those the builder fills and the skin's copies),
// and the name of its mesh, which is built also when the skin has none.
constexpr int64_t kSkinBuilt = Shared(sizeof(TSkinMesh)) + 10 * 32 + kListNode + TextBytes(0);
constexpr int64_t kModelBuilt = Shared(sizeof(TSkinnedModel)) + kListNode;
// Two of everything: the builder's and the one kept, alive together.
constexpr int64_t kChannelBuilt = 2 * sizeof(TSkeletalAnimation::TAnimationChannel) + 6 * 32 + 2 * sizeof(int);
constexpr int64_t kSkeletonBuilt = 2 * Shared(sizeof(TSkeleton)) + 4 * 32;
constexpr int64_t kBoneBuilt = 2 * sizeof(TBone) + 4 * kBoneMapNode;
constexpr int64_t kMeshEntryBuilt = 2 * Block(2 * sizeof(void*) + sizeof(TModelMeshData));
constexpr int64_t kEffectBuilt =
    Shared(std::max({sizeof(TEffect), sizeof(T3dEffect), sizeof(TToonShadingEffect), sizeof(TInkingEffect)}));

// ---- the schema, as far as costs go

enum TMessage : uint8_t {
  kP3dFile,
  kSkeletalAnimation,
  kChannel,
  kQuat,
  kVec2,
  kVec3,
  kVec4,
  kMat4,
  kCamera,
  kMesh,
  kVertex,
  kColor,
  kSkin,
  kVertexSkinData,
  kModel,
  kMeshData,
  kSkeleton,
  kBone,
  kEffect,
  kAbstractEffect,
  kBasicEffect,
  kEffect2d,
  kEffect3d,
  kToonShadingEffect,
  kInkingEffect,
  kMaterial,
  kMessageCount
};

enum TKind : uint8_t { kSubMessage, kString, kPackedVarint, kPackedFloat, kEnum, kVarint, kFixed32 };

// What a string becomes.
enum TText : uint8_t { kEngineString, kItemName, kMeshLookup, kTextureName };

struct TField {
  uint32_t number;
  TKind kind;
  bool repeated = false;
  TMessage message = kMessageCount;
  // Engine bytes an occurrence (an element, for a repeated field) builds.
  int64_t built = 0;
  TText text = kEngineString;
  // An enum's values run from 1 to this; any other is kept as an unknown
  // field.
  uint64_t enumLast = 0;
};

constexpr TField Sub(uint32_t number, TMessage message, int64_t built = 0) {
  return {number, kSubMessage, false, message, built};
}
constexpr TField Each(uint32_t number, TMessage message, int64_t built = 0) {
  return {number, kSubMessage, true, message, built};
}
constexpr TField Text(uint32_t number, TText text, bool repeated = false, int64_t built = 0) {
  return {number, kString, repeated, kMessageCount, built, text};
}
constexpr TField Scalar(uint32_t number, TKind kind) { return {number, kind}; }
constexpr TField Enum(uint32_t number, uint64_t last) {
  return {number, kEnum, false, kMessageCount, 0, kEngineString, last};
}

const TField kP3dFileFields[] = {Each(1, kSkeletalAnimation, kAnimationBuilt), Each(2, kCamera, kCameraBuilt),
                                 Each(3, kMesh, kMeshBuilt), Each(4, kSkin, kSkinBuilt), Each(5, kModel, kModelBuilt)};
const TField kSkeletalAnimationFields[] = {Text(1, kItemName), Each(2, kChannel, kChannelBuilt), Scalar(3, kFixed32)};
const TField kChannelFields[] = {Text(1, kEngineString), Each(2, kQuat, 2 * sizeof(TQuat)),
                                 Each(3, kVec3, 2 * sizeof(TVec3)), Each(4, kVec3, 2 * sizeof(TVec3))};
const TField kQuatFields[] = {Sub(1, kVec4)};
const TField kVec2Fields[] = {Scalar(1, kFixed32), Scalar(2, kFixed32)};
const TField kVec3Fields[] = {Scalar(1, kFixed32), Scalar(2, kFixed32), Scalar(3, kFixed32)};
const TField kVec4Fields[] = {Scalar(1, kFixed32), Scalar(2, kFixed32), Scalar(3, kFixed32), Scalar(4, kFixed32)};
const TField kMat4Fields[] = {Sub(1, kVec4), Sub(2, kVec4), Sub(3, kVec4), Sub(4, kVec4)};
const TField kCameraFields[] = {Text(1, kEngineString), Sub(2, kMat4)};
const TField kMeshFields[] = {Text(1, kItemName),
                              Each(2, kVertex, sizeof(TVertex) + 1),
                              Enum(3, VxProtoBuf::VertexType_MAX),
                              {4, kPackedVarint, true, kMessageCount, 2 * sizeof(uint16_t)},
                              Enum(5, VxProtoBuf::PrimitiveType_MAX)};
const TField kVertexFields[] = {Sub(1, kVec3), Sub(2, kVec3), Sub(3, kVec2), Sub(4, kColor)};
const TField kColorFields[] = {Scalar(1, kVarint)};
const TField kSkinFields[] = {Text(1, kItemName), Each(2, kVertexSkinData, 2 * sizeof(TVertexWeights)),
                              Sub(3, kMesh, kMeshBuilt), Text(4, kEngineString, true, 2 * sizeof(TString)),
                              Each(5, kMat4, sizeof(TMat4) + sizeof(TBoneMatrices))};
const TField kVertexSkinDataFields[] = {{1, kPackedVarint, true}, {2, kPackedFloat, true}};
const TField kModelFields[] = {Text(1, kItemName), Each(2, kMeshData, kMeshEntryBuilt),
                               Sub(3, kSkeleton, kSkeletonBuilt), Sub(4, kMat4)};
const TField kMeshDataFields[] = {Text(1, kMeshLookup), Scalar(2, kVarint), Sub(3, kEffect, kEffectBuilt),
                                  Text(4, kEngineString)};
const TField kSkeletonFields[] = {Text(1, kEngineString), Each(2, kBone, kBoneBuilt)};
const TField kBoneFields[] = {Text(1, kEngineString), Text(2, kEngineString), Scalar(3, kVarint), Sub(5, kVec3),
                              Sub(6, kQuat)};
const TField kEffectFields[] = {Sub(1, kAbstractEffect),
                                Sub(2, kBasicEffect),
                                Sub(3, kEffect2d),
                                Sub(4, kEffect3d),
                                Sub(5, kToonShadingEffect),
                                Sub(6, kInkingEffect),
                                Sub(7, kEffect, kEffectBuilt)};
const TField kAbstractEffectFields[] = {Scalar(1, kVarint), Scalar(2, kVarint), Scalar(3, kVarint),
                                        Enum(4, VxProtoBuf::BlendMode_MAX), Enum(5, VxProtoBuf::CullMode_MAX)};
const TField kBasicEffectFields[] = {Enum(1, VxProtoBuf::TextureFilter_MAX), Enum(2, VxProtoBuf::TextureAddress_MAX),
                                     Enum(3, VxProtoBuf::TextureAddress_MAX), Text(4, kTextureName)};
const TField kEffect3dFields[] = {Enum(2, VxProtoBuf::ShadeMode_MAX), Sub(3, kColor), Scalar(4, kVarint),
                                  Sub(5, kMaterial)};
const TField kToonShadingEffectFields[] = {Text(1, kTextureName), Text(2, kTextureName), Sub(3, kColor),
                                           Sub(4, kMaterial), Scalar(5, kVarint)};
const TField kInkingEffectFields[] = {Sub(1, kEffect3d), Sub(2, kColor), Scalar(3, kFixed32)};
const TField kMaterialFields[] = {Sub(1, kColor), Sub(2, kColor), Sub(3, kColor), Sub(4, kColor), Scalar(5, kFixed32)};

struct TMessageCost {
  // The parsed object, on the arena.
  int64_t object;
  const TField* fields;
  int fieldCount;
  std::string (*typeName)();
};

template <class Message>
std::string TypeName() {
  return Message::default_instance().GetTypeName();
}

// At most this many fields a message.
constexpr int kMaxFields = 8;

template <class Message, size_t n>
constexpr TMessageCost Cost(const TField (&fields)[n]) {
  static_assert(n <= kMaxFields && sizeof(Message) < kSmall);
  return {OnArena(sizeof(Message)), fields, int(n), &TypeName<Message>};
}
template <class Message>
constexpr TMessageCost Cost() {
  static_assert(sizeof(Message) < kSmall);
  return {OnArena(sizeof(Message)), nullptr, 0, &TypeName<Message>};
}

const TMessageCost kMessages[kMessageCount] = {
    Cost<VxProtoBuf::P3dFile>(kP3dFileFields),
    Cost<VxProtoBuf::SkeletalAnimation>(kSkeletalAnimationFields),
    Cost<VxProtoBuf::SkeletalAnimation_AnimationChannel>(kChannelFields),
    Cost<VxProtoBuf::Quat>(kQuatFields),
    Cost<VxProtoBuf::Vec2>(kVec2Fields),
    Cost<VxProtoBuf::Vec3>(kVec3Fields),
    Cost<VxProtoBuf::Vec4>(kVec4Fields),
    Cost<VxProtoBuf::Mat4>(kMat4Fields),
    Cost<VxProtoBuf::Camera>(kCameraFields),
    Cost<VxProtoBuf::Mesh>(kMeshFields),
    Cost<VxProtoBuf::Vertex>(kVertexFields),
    Cost<VxProtoBuf::Color>(kColorFields),
    Cost<VxProtoBuf::Skin>(kSkinFields),
    Cost<VxProtoBuf::Skin_VertexSkinData>(kVertexSkinDataFields),
    Cost<VxProtoBuf::Model>(kModelFields),
    Cost<VxProtoBuf::Model_MeshData>(kMeshDataFields),
    Cost<VxProtoBuf::Skeleton>(kSkeletonFields),
    Cost<VxProtoBuf::Skeleton_Bone>(kBoneFields),
    Cost<VxProtoBuf::Effect>(kEffectFields),
    Cost<VxProtoBuf::AbstractEffect>(kAbstractEffectFields),
    Cost<VxProtoBuf::BasicEffect>(kBasicEffectFields),
    Cost<VxProtoBuf::Effect2d>(),
    Cost<VxProtoBuf::Effect3d>(kEffect3dFields),
    Cost<VxProtoBuf::ToonShadingEffect>(kToonShadingEffectFields),
    Cost<VxProtoBuf::InkingEffect>(kInkingEffectFields),
    Cost<VxProtoBuf::Material>(kMaterialFields),
};

// How the scan finds each message's fields.
struct TMessageReading {
  // Field numbers below this are looked up directly.
  static constexpr uint32_t kDirect = 16;
  // The field's index for each number below kDirect, or -1.
  int8_t byNumber[kDirect];
  // Only scalars and plain messages, none repeated, none building anything:
  // a message of them at most once each costs its objects alone.
  bool plain;
};

const std::array<TMessageReading, kMessageCount> kReadings = [] {
  std::array<TMessageReading, kMessageCount> readings{};
  for (int m = 0; m < kMessageCount; ++m) {
    TMessageReading& reading = readings[m];
    std::fill(std::begin(reading.byNumber), std::end(reading.byNumber), int8_t(-1));
    for (int i = 0; i < kMessages[m].fieldCount; ++i)
      if (kMessages[m].fields[i].number < TMessageReading::kDirect)
        reading.byNumber[kMessages[m].fields[i].number] = int8_t(i);
  }
  for (int m = 0; m < kMessageCount; ++m) {
    bool plain = true;
    for (int i = 0; i < kMessages[m].fieldCount; ++i) {
      const TField& field = kMessages[m].fields[i];
      const bool kind = field.kind == kFixed32 || field.kind == kVarint || field.kind == kSubMessage;
      plain = plain && kind && !field.repeated && field.built == 0 && field.number < TMessageReading::kDirect;
    }
    readings[m].plain = plain;
  }
  // Then only those whose messages are plain too, until none changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (int m = 0; m < kMessageCount; ++m) {
      for (int i = 0; readings[m].plain && i < kMessages[m].fieldCount; ++i) {
        const TField& field = kMessages[m].fields[i];
        if (field.kind == kSubMessage && !readings[field.message].plain) readings[m].plain = false, changed = true;
      }
    }
  }
  return readings;
}();

// ---- the wire, read as the protobuf runtime reads it

enum TWire : uint32_t {
  kWireVarint = 0,
  kWireFixed64 = 1,
  kWireDelimited = 2,
  kWireGroup = 3,
  kWireGroupEnd = 4,
  kWireFixed32 = 5
};

class TWireScan {
 public:
  // root: the root message's object.
  TWireScan(int64_t baseNameBytes, int64_t root) : mBaseNameBytes(baseNameBytes), mArena(root) {}

  // A message's records from p to end, the message at that depth.
  bool Message(TMessage message, const uint8_t* p, const uint8_t* end, int depth);

  // The arena's blocks: what it holds, what its full blocks may leave
  // unused at their ends, the last block's rest.
  int64_t ArenaBytes() const {
    const int64_t held = kArenaRecords + mArena + mArrays;
    const int64_t blockEnds = (held + kArenaBlock - kBlockHeader - kSmall - 1) / (kArenaBlock - kBlockHeader - kSmall);
    return held + blockEnds * (kSmall + kBlockHeader) + (mMerges ? mArrays + mArrays / 32 : mArrayWaste) + kArenaBlock;
  }
  int64_t Cost() const { return ArenaBytes() + mHeap + mPassing[0] + mPassing[1]; }

 private:
  // Up to five bytes, the value kept to 32 bits.
  static bool Tag(const uint8_t*& p, const uint8_t* end, uint32_t& tag) {
    uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
      if (p == end) return false;
      const uint8_t byte = *p++;
      value |= uint64_t(byte & 0x7F) << (7 * i);
      if (byte < 0x80) {
        tag = static_cast<uint32_t>(value);
        return true;
      }
    }
    return false;
  }
  // Up to ten bytes.
  static bool Varint(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    value = 0;
    for (int i = 0; i < 10; ++i) {
      if (p == end) return false;
      const uint8_t byte = *p++;
      value |= uint64_t(byte & 0x7F) << (7 * i);
      if (byte < 0x80) return true;
    }
    return false;
  }
  static bool Varint(const uint8_t*& p, const uint8_t* end) {
    uint64_t value;
    return Varint(p, end, value);
  }
  // A length: up to five bytes, the fifth below 8, and no further than the end.
  static bool Length(const uint8_t*& p, const uint8_t* end, int64_t& length) {
    uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
      if (p == end) return false;
      const uint8_t byte = *p++;
      if (i == 4 && byte >= 8) return false;
      value |= uint64_t(byte & 0x7F) << (7 * i);
      if (byte < 0x80) {
        if (value > uint64_t(end - p)) return false;
        length = int64_t(value);
        return true;
      }
    }
    return false;
  }
  static bool Skip(const uint8_t*& p, const uint8_t* end, int64_t bytes) {
    if (end - p < bytes) return false;
    p += bytes;
    return true;
  }
  // The value of a field no schema entry takes, a group to its end tag.
  bool Unknown(uint32_t tag, const uint8_t*& p, const uint8_t* end, int depth);
  // outOfRange: an enum value the enum does not have. elements: a repeated
  // field's count so far.
  bool Known(const TField& field, uint32_t wire, const uint8_t*& p, const uint8_t* end, int depth, bool& outOfRange,
             int64_t& elements);
  // The arrays a repeated field of that many elements grows through.
  void Arrays(int64_t elementBytes, int64_t elements);
  // The objects below a plain message whose records are each a field of it
  // with its wire type, in one-byte tags and lengths, at most once: the
  // common small records of fixed size read quickly. -1 for any other
  // records, which the general reading then takes.
  static int64_t Plain(TMessage message, const uint8_t* p, const uint8_t* end, int depth);
  // What the builders keep of a string.
  int64_t TextBuilt(TText text, int64_t length);

  int64_t mBaseNameBytes;
  // What the parse makes on its arena, and everything else.
  int64_t mArena = 0;
  int64_t mHeap = 0;
  // The repeated fields' arrays on the arena, what they may leave unused,
  // and whether some grow across merged messages.
  int64_t mArrays = 0;
  int64_t mArrayWaste = 0;
  bool mMerges = false;
  // The two names whose passing strings take the most.
  int64_t mPassing[2] = {0, 0};
};

bool TWireScan::Unknown(uint32_t tag, const uint8_t*& p, const uint8_t* end, int depth) {
  const uint32_t number = tag >> 3;
  if (number == 0) return false;
  int64_t length;
  switch (tag & 7) {
    case kWireVarint:
      return Varint(p, end);
    case kWireFixed64:
      return Skip(p, end, 8);
    case kWireDelimited:
      return Length(p, end, length) && Skip(p, end, length);
    case kWireFixed32:
      return Skip(p, end, 4);
    case kWireGroup: {
      if (depth + 1 > kP3dMaxNesting) return false;
      for (;;) {
        uint32_t inner;
        if (!Tag(p, end, inner) || inner == 0) return false;
        if ((inner & 7) == kWireGroupEnd) return inner >> 3 == number;
        if (!Unknown(inner, p, end, depth + 1)) return false;
      }
    }
    default:
      return false;
  }
}

int64_t TWireScan::TextBuilt(TText text, int64_t length) {
  const int64_t itemName = mBaseNameBytes + length + 2;
  // Besides what it becomes, a name passes through strings that look it up
  // or log it: a few at a time, of one name or two (a log line may hold two).
  const int64_t passing = kPassingTexts * Block(itemName + 8);
  if (passing > mPassing[0]) {
    mPassing[1] = mPassing[0];
    mPassing[0] = passing;
  } else {
    mPassing[1] = std::max(mPassing[1], passing);
  }
  switch (text) {
    case kEngineString:
      return TextBytes(length);
    case kItemName:
      return TextBytes(length) + Registration(mBaseNameBytes, length);
    case kMeshLookup:
      return 0;
    case kTextureName:
      // Looked for beside the file and alone; a texture is made when a
      // picture is found (its pixels come later, from the picture).
      return kTextureAsset + TextBytes(itemName);
  }
  return 0;
}

bool TWireScan::Known(const TField& field, uint32_t wire, const uint8_t*& p, const uint8_t* end, int depth,
                      bool& outOfRange, int64_t& elements) {
  int64_t length;
  switch (field.kind) {
    case kSubMessage: {
      if (!Length(p, end, length) || depth + 1 > kP3dMaxNesting) return false;
      mArena += kMessages[field.message].object;
      mHeap += field.built;
      elements += field.repeated;
      const uint8_t* content = p;
      p += length;
      if (kReadings[field.message].plain) {
        const int64_t parts = Plain(field.message, content, p, depth + 1);
        if (parts >= 0) {
          mArena += parts;
          return true;
        }
      }
      return Message(field.message, content, p, depth + 1);
    }
    case kString:
      if (!Length(p, end, length)) return false;
      p += length;
      mArena += kArenaString;
      mHeap += StringHeap(length) + field.built + TextBuilt(field.text, length);
      elements += field.repeated;
      return true;
    case kPackedVarint: {
      if (wire == kWireVarint) {
        mHeap += field.built;
        ++elements;
        return Varint(p, end);
      }
      if (!Length(p, end, length)) return false;
      const uint8_t* blockEnd = p + length;
      while (p < blockEnd) {
        if (!Varint(p, blockEnd)) return false;
        mHeap += field.built;
        ++elements;
      }
      return true;
    }
    case kPackedFloat:
      if (wire == kWireFixed32) {
        mHeap += field.built;
        ++elements;
        return Skip(p, end, 4);
      }
      if (!Length(p, end, length) || length % 4 != 0) return false;
      p += length;
      mHeap += length / 4 * field.built;
      elements += length / 4;
      return true;
    case kEnum: {
      uint64_t value;
      if (!Varint(p, end, value)) return false;
      outOfRange = value < 1 || value > field.enumLast;
      return true;
    }
    case kVarint:
      return Varint(p, end);
    case kFixed32:
      return Skip(p, end, 4);
  }
  return false;
}

int64_t TWireScan::Plain(TMessage message, const uint8_t* p, const uint8_t* end, int depth) {
  const TMessageCost& cost = kMessages[message];
  const TMessageReading& reading = kReadings[message];
  uint32_t seen = 0;
  int64_t parts = 0;
  while (p < end) {
    const uint8_t tag = *p++;
    const uint32_t number = tag >> 3u;
    if (tag >= 0x80 || number >= TMessageReading::kDirect || reading.byNumber[number] < 0) return -1;
    const int index = reading.byNumber[number];
    if (seen & (1u << index)) return -1;
    seen |= 1u << index;
    const TField& field = cost.fields[index];
    switch (field.kind) {
      case kFixed32:
        if ((tag & 7) != kWireFixed32 || end - p < 4) return -1;
        p += 4;
        break;
      case kVarint:
        if ((tag & 7) != kWireVarint || !Varint(p, end)) return -1;
        break;
      case kSubMessage: {
        if ((tag & 7) != kWireDelimited || p == end || *p >= 0x80 || depth + 1 > kP3dMaxNesting) return -1;
        const int64_t length = *p++;
        if (length > end - p) return -1;
        const int64_t inner = Plain(field.message, p, p + length, depth + 1);
        if (inner < 0) return -1;
        parts += kMessages[field.message].object + inner;
        p += length;
        break;
      }
      default:
        return -1;
    }
  }
  return parts;
}

void TWireScan::Arrays(int64_t elementBytes, int64_t elements) {
  // Each array has an 8-byte header and at least twice the bytes of the one
  // before, which stays on the arena; the last one holds them all. Together
  // they stay under four times the last one's content, and the first one's
  // rounding to 8.
  const int64_t content = 8 + elementBytes * elements;
  const int64_t arrays = 4 * content + 8;
  mArrays += arrays;
  if (2 * content < kSmall) return;
  // Each array of kSmall bytes or more may leave unused what was left of the
  // block before it, less than itself and than a block, and may take a
  // block of its own.
  int64_t large = 1;
  for (int64_t bytes = kSmall; bytes < 2 * content; bytes *= 2) ++large;
  mArrayWaste += std::min(arrays, large * kArenaBlock) + large * kBlockHeader;
}

// The wire type a field's parser takes; a packed field also takes its
// elements one by one.
bool Takes(const TField& field, uint32_t wire) {
  switch (field.kind) {
    case kSubMessage:
    case kString:
      return wire == kWireDelimited;
    case kPackedVarint:
      return wire == kWireDelimited || wire == kWireVarint;
    case kPackedFloat:
      return wire == kWireDelimited || wire == kWireFixed32;
    case kEnum:
    case kVarint:
      return wire == kWireVarint;
    case kFixed32:
      return wire == kWireFixed32;
  }
  return false;
}

bool TWireScan::Message(TMessage message, const uint8_t* p, const uint8_t* end, int depth) {
  const TMessageCost& cost = kMessages[message];
  bool keepsUnknown = false;
  uint32_t seen = 0;
  int64_t elements[kMaxFields] = {};
  while (p < end) {
    const uint8_t* record = p;
    uint32_t tag;
    // Tag 0 and an end-group tag end the message early, which fails the
    // parse: a message ends only where its bytes do.
    if (!Tag(p, end, tag) || tag == 0 || (tag & 7) == kWireGroupEnd) return false;
    const uint32_t number = tag >> 3, wire = tag & 7;
    const int index = number < TMessageReading::kDirect ? kReadings[message].byNumber[number] : -1;
    const TField* field = index >= 0 ? &cost.fields[index] : nullptr;
    bool unknown = !field || !Takes(*field, wire);
    if (!unknown) {
      // An enum value outside the enum is kept as an unknown field.
      // A message field met again is merged into the first: arrays below it
      // grow on, in blocks the scan does not see.
      if (field->kind == kSubMessage && !field->repeated && (seen & (1u << index))) mMerges = true;
      if (!Known(*field, wire, p, end, depth, unknown, elements[index])) return false;
      seen |= 1u << index;
    } else if (!Unknown(tag, p, end, depth)) {
      return false;
    }
    if (unknown) {
      if (!keepsUnknown) mArena += kUnknownFields;
      keepsUnknown = true;
      mHeap += kUnknownPerByte * (p - record);
    }
  }
  // The builders make an engine string of a name the message does not have
  // too.
  for (int index = 0; index < cost.fieldCount; ++index) {
    const TField& field = cost.fields[index];
    if (elements[index] > 0)
      Arrays(field.kind == kPackedVarint || field.kind == kPackedFloat ? kPackedElement : kPointerElement,
             elements[index]);
    if (field.kind == kString && !field.repeated && !(seen & (1u << index)) &&
        (field.text == kEngineString || field.text == kItemName))
      mHeap += TextBuilt(field.text, 0);
  }
  return true;
}

}  // namespace

TP3dCost MeasureP3dBytes(std::string_view bytes, size_t baseNameBytes) {
  TWireScan scan(static_cast<int64_t>(baseNameBytes), kMessages[kP3dFile].object);
  const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
  TP3dCost cost;
  cost.wellFormed = scan.Message(kP3dFile, begin, begin + bytes.size(), 0);
  cost.heapBytes = scan.Cost();
  cost.arenaBytes = scan.ArenaBytes();
  return cost;
}

google::protobuf::ArenaOptions P3dArenaOptions() {
  google::protobuf::ArenaOptions options;
  options.start_block_size = options.max_block_size = kArenaBlock;
  return options;
}

VxProtoBuf::P3dFile* ParseP3dBytes(std::string_view bytes, google::protobuf::Arena& arena, bool requiredFields) {
  auto* file = google::protobuf::Arena::CreateMessage<VxProtoBuf::P3dFile>(&arena);
  google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                               static_cast<int>(bytes.size()));
  input.SetRecursionLimit(kP3dMaxNesting);
  // A tag 0 or an end-group tag ends a stream's parse quietly; only the
  // whole of the bytes is a file. Missing fields are the caller's to report.
  const bool parsed = file->ParsePartialFromCodedStream(&input) && input.ConsumedEntireMessage() &&
                      (!requiredFields || file->IsInitialized());
  return parsed ? file : nullptr;
}

std::vector<TP3dScanMessage> P3dScanSchema() {
  std::vector<TP3dScanMessage> schema;
  for (const TMessageCost& message : kMessages) {
    TP3dScanMessage& known = schema.emplace_back();
    known.name = message.typeName();
    for (int i = 0; i < message.fieldCount; ++i) {
      const TField& field = message.fields[i];
      static const char* const kKinds[] = {"message", "string", "packed varint", "packed fixed32",
                                           "enum",    "varint", "fixed32"};
      known.fields.push_back({field.number, kKinds[field.kind], field.repeated,
                              field.kind == kSubMessage ? kMessages[field.message].typeName() : std::string(),
                              field.enumLast});
    }
  }
  return schema;
}
