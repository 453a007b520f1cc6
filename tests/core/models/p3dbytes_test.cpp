// The bytes of a model file before they are messages: the scan of their
// records reads the wire as the parse does (what it takes and what it turns
// away, nesting to 64 deep), and the memory it tells covers what the parse
// and the builders then hold, for files of tiny records as for ordinary ones.
// Its tables cover the schema as protoc compiles it.
#include "core/models/p3dbytes.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/models/p3dfile.h"
#include "support/p3dexercise.h"
#include "support/p3dfixtures.h"

namespace {

using Wire = WireWriter;

// An inked effect in a model's first mesh entry, with the next passes that
// bring its deepest message to `level` below the file's root (the model is
// level 1, the entry 2, the effect 3, each pass one more, the last one's
// abstract part one more again).
VxProtoBuf::P3dFile NestedTo(int level) {
  VxProtoBuf::P3dFile file;
  VxProtoBuf::Effect* effect = file.add_models()->add_meshes()->mutable_effect();
  file.mutable_models(0)->mutable_meshes(0)->set_mesh_name("none");
  for (int i = 0; i < level - 4; ++i) effect = effect->mutable_next_pass();
  effect->mutable_abstract_effect();
  return file;
}

// Unknown groups, one in the other, `levels` deep.
std::string GroupsNested(int levels) {
  Wire wire;
  for (int i = 0; i < levels; ++i) wire.Tag(15, WireWriter::WireType(3));
  for (int i = 0; i < levels; ++i) wire.Tag(15, WireWriter::WireType(4));
  return wire.Bytes();
}

TEST(P3dBytes, TheScanTakesAndTurnsAwayWhatTheParseDoes) {
  const std::string figure = P3dBytes(FigureFile());
  const std::string tenByteVarint = std::string(9, '\xff') + '\x01';
  struct Case {
    const char* name;
    std::string bytes;
    bool reads;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"figure", figure, true},
      {"figure then tag 0", figure + std::string(1, '\0'), false},
      {"end-group tag at the root", "\x0c", false},
      {"unknown group", Wire().Tag(15, Wire::WireType(3)).Varint(1, 5).Tag(15, Wire::WireType(4)).Bytes(), true},
      {"group ended by another field", Wire().Tag(15, Wire::WireType(3)).Tag(14, Wire::WireType(4)).Bytes(), false},
      {"group never ended", Wire().Tag(15, Wire::WireType(3)).Varint(1, 1).Bytes(), false},
      {"mesh written as a group", Wire().Tag(3, Wire::WireType(3)).Tag(3, Wire::WireType(4)).Bytes(), true},
      {"field 0", std::string("\x02\x00", 2), false},
      {"wire type 6", "\x0e", false},
      {"wire type 7", "\x0f", false},
      {"tag in five bytes", std::string("\xf8\x80\x80\x80\x00\x00", 6), true},
      {"tag in six bytes", std::string("\xf8\x80\x80\x80\x80\x00\x00", 7), false},
      // Bit 32 and up are lost: 1a, a mesh.
      {"tag past 32 bits", std::string("\x9a\x80\x80\x80\x10\x00", 6), true},
      {"varint in ten bytes", Wire().Tag(15, Wire::kVarint).Raw(tenByteVarint).Bytes(), true},
      {"varint in eleven bytes", Wire().Tag(15, Wire::kVarint).Raw("\xff" + tenByteVarint).Bytes(), false},
      {"length of 2 GiB", Wire().Tag(15, Wire::kDelimited).Raw("\x80\x80\x80\x80\x08").Bytes(), false},
      {"length past the end", Wire().Tag(15, Wire::kDelimited).RawVarint(5).Raw("abcd").Bytes(), false},
      {"vertex past its mesh",
       Wire().Delimited(3, Wire().Tag(2, Wire::kDelimited).RawVarint(4).Bytes()).Raw("abcd").Bytes(), false},
      {"packed index cut", Wire().Delimited(3, Wire().Delimited(4, "\x05\x80").Bytes()).Bytes(), false},
      {"packed weights of 7 bytes",
       Wire().Delimited(4, Wire().Delimited(2, Wire().Delimited(2, "1234567").Bytes()).Bytes()).Bytes(), false},
      {"unpacked indices and weights",
       Wire()
           .Delimited(3, Wire().Varint(4, 3).Varint(4, 70000).Bytes())
           .Delimited(4, Wire().Delimited(2, Wire().Varint(1, 2).Float(2, 0.5f).Bytes()).Bytes())
           .Bytes(),
       true},
      {"vertex type 9", Wire().Delimited(3, Wire().Varint(3, 9).Bytes()).Bytes(), true},
      {"nested 64 deep", P3dBytes(NestedTo(64)), true},
      {"nested 65 deep", P3dBytes(NestedTo(65)), false},
      {"groups 64 deep", GroupsNested(64), true},
      {"groups 65 deep", GroupsNested(65), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MeasureP3dBytes(c.bytes, 0).wellFormed, c.reads);
    google::protobuf::Arena arena;
    EXPECT_EQ(ParseP3dBytes(c.bytes, arena, false) != nullptr, c.reads);
  }
  // The mesh the wrapped tag names.
  google::protobuf::Arena arena;
  const VxProtoBuf::P3dFile* wrapped = ParseP3dBytes(std::string("\x9a\x80\x80\x80\x10\x00", 6), arena, false);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->meshes_size(), 1);
}

TEST(P3dBytes, VerticesOutsideTheirCommonFormAreReadAsTheParseReadsThem) {
  // A mesh of one vertex: position, normal, texture coordinates, colour.
  const auto vec3 = [](float x) { return Wire().Float(1, x).Float(2, 0).Float(3, 0); };
  const auto file = [](const Wire& vertex) { return Wire().Message(3, Wire().Message(2, vertex)).Bytes(); };
  const Wire rest =
      Wire().Message(2, vec3(0)).Message(3, Wire().Float(1, 0).Float(2, 1)).Message(4, Wire().Varint(1, 0xFF8040FF));
  const Wire common = Wire().Message(1, vec3(1)).Raw(rest.Bytes());
  const int64_t commonCost = MeasureP3dBytes(file(common), 0).heapBytes;
  struct Case {
    const char* name;
    std::string bytes;
    bool reads;
  };
  const Case cases[] = {
      // Merged into one position, as the parse merges a message met twice.
      {"position twice", file(Wire(common).Message(1, vec3(2))), true},
      {"position as a float", file(Wire().Float(1, 1).Raw(rest.Bytes())), true},
      {"unknown field in the position", file(Wire().Message(1, vec3(1).Varint(9, 1)).Raw(rest.Bytes())), true},
      {"position's length in two bytes",
       file(Wire().Tag(1, Wire::kDelimited).Raw(std::string("\x8f\x00", 2)).Raw(vec3(1).Bytes()).Raw(rest.Bytes())),
       true},
      {"position's tag in two bytes",
       file(Wire().Raw(std::string("\x8a\x00\x0f", 3)).Raw(vec3(1).Bytes()).Raw(rest.Bytes())), true},
      {"position cut short", file(Wire().Message(1, Wire().Float(1, 1).Raw("ab"))), false},
      {"colour's varint cut short", file(Wire().Delimited(4, "\x08\x80")), false},
      {"end-group tag in the position", file(Wire().Message(1, Wire().Raw("\x0c"))), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TP3dCost cost = MeasureP3dBytes(c.bytes, 0);
    google::protobuf::Arena arena;
    EXPECT_EQ(ParseP3dBytes(c.bytes, arena, false) != nullptr, c.reads);
    EXPECT_EQ(cost.wellFormed, c.reads);
  }
  // What the common form leaves out costs more: a second position, unknown
  // fields.
  for (const Case& c : {cases[0], cases[1], cases[2]})
    EXPECT_GT(MeasureP3dBytes(c.bytes, 0).heapBytes, commonCost) << c.name;
  // The same records in longer tags and lengths cost the same.
  for (const Case& c : {cases[3], cases[4]}) EXPECT_EQ(MeasureP3dBytes(c.bytes, 0).heapBytes, commonCost) << c.name;
}

TEST(P3dBytes, RequiredFieldsAreAskedForUnlessPartial) {
  VxProtoBuf::P3dFile nameless;
  nameless.add_cameras();
  google::protobuf::Arena arena;
  EXPECT_FALSE(ParseP3dBytes(P3dBytes(nameless), arena));
  EXPECT_TRUE(ParseP3dBytes(P3dBytes(nameless), arena, false));
  const VxProtoBuf::P3dFile* file = ParseP3dBytes(P3dBytes(FigureFile()), arena);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->meshes_size(), 2);
}

// Heap bytes in use, as the allocator counts them (its mapped blocks too).
int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return int64_t(info.uordblks + info.hblkhd);
}

// Files of ordinary content: a skinned character of 50 x 100 vertices on
// eight bones with its swing; a hundred skeletons of 60 bones.
std::vector<std::pair<std::string, std::string>> OrdinaryFiles() {
  VxProtoBuf::P3dFile character;
  AddTubeSkin(character, "Body", 8, 50, 100, 0.3f);
  SetToonInkedPass(*AddChainModel(character, "Character", "Body", 8).mutable_meshes(0)->mutable_effect(), "ramp.png",
                   0xFF808080u, 2);
  AddSwing(character, "Swing", 8, 2.0f, 60, 0.5f);
  VxProtoBuf::P3dFile skeletons;
  for (int m = 0; m < 100; ++m) AddChainModel(skeletons, "Model" + std::to_string(m), "Body", 60);
  return {{"figure", P3dBytes(FigureFile())},
          {"scene", P3dBytes(SceneFile())},
          {"character", P3dBytes(character)},
          {"skeletons", P3dBytes(skeletons)}};
}

TEST(P3dBytes, TheCostCoversWhatTheParseAndTheBuildersHold) {
  std::vector<std::pair<std::string, std::string>> files = OrdinaryFiles();
  for (TinyRecordP3d& tiny : TinyRecordP3dFiles(64 << 10)) files.emplace_back(tiny.name, tiny.bytes);
  // Index arrays from a quarter of an arena block to several, each after
  // small records: each may leave the rest of a block unused.
  VxProtoBuf::P3dFile blocks;
  for (int m = 0; m < 24; ++m) {
    VxProtoBuf::Mesh& mesh = *blocks.add_meshes();
    mesh.set_name("Mesh" + std::to_string(m));
    for (int i = 0; i < 4000 + 1500 * m; ++i) mesh.add_indices(uint32_t(i % 100));
  }
  files.emplace_back("index arrays", P3dBytes(blocks));
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const TP3dCost cost = MeasureP3dBytes(bytes, 12);
    ASSERT_TRUE(cost.wellFormed);
    const int64_t before = HeapInUse();
    auto arena = std::make_unique<google::protobuf::Arena>(P3dArenaOptions());
    const VxProtoBuf::P3dFile* file = ParseP3dBytes(bytes, *arena, false);
    ASSERT_TRUE(file);
    const int64_t parsed = HeapInUse() - before;
    EXPECT_LE(int64_t(arena->SpaceAllocated()), cost.arenaBytes) << "used " << arena->SpaceUsed();
    P3dItems items = BuildP3dItems(*file, "models/cost");
    const int64_t built = HeapInUse() - before;
    EXPECT_GE(cost.heapBytes, built) << "parse alone " << parsed;
    EXPECT_GE(cost.heapBytes, parsed);
  }
}

TEST(P3dBytes, OrdinaryFilesCostWellUnderTheirShare) {
  // What every file costs, its records aside (the arena's own), comes out
  // of the fixed allowance.
  const int64_t fixed = MeasureP3dBytes("", 12).heapBytes;
  EXPECT_LT(fixed, TP3dFile::kHeapAllowance / 4);
  const auto perByte = [fixed](const TP3dCost& cost, const std::string& bytes) {
    return double(cost.heapBytes - fixed) / double(bytes.size());
  };
  for (const auto& [name, bytes] : OrdinaryFiles())
    EXPECT_LT(perByte(MeasureP3dBytes(bytes, 12), bytes), 0.85 * TP3dFile::kHeapBytesPerFileByte) << name;
  // Tiny records cost far more than theirs.
  for (const TinyRecordP3d& tiny : TinyRecordP3dFiles(64 << 10)) {
    if (tiny.name == "unpacked_indices" || tiny.name == "unknown_fields") continue;
    EXPECT_GT(perByte(MeasureP3dBytes(tiny.bytes, 12), tiny.bytes), 1.5 * TP3dFile::kHeapBytesPerFileByte)
        << tiny.name;
  }
}

TEST(P3dBytes, ItemNamesCostByTheBaseNamesLength) {
  // 1,024 animations named "", each registered under the base name.
  const std::string bytes = RecordRun(Wire().Delimited(1, Wire().Delimited(1, "").Bytes()).Bytes(), 4096);
  const int64_t shortBase = MeasureP3dBytes(bytes, 4).heapBytes, longBase = MeasureP3dBytes(bytes, 400).heapBytes;
  // Each name some 396 bytes longer, less the allocator's rounding.
  EXPECT_GE(longBase - shortBase, 1024 * 380);
}

// The schema of the .proto files, as protoc compiled it for this build.
struct SchemaField {
  std::string message;
  uint32_t number;
  std::string name, type;
  bool repeated;
  std::string typeName;
};
const std::set<std::string> kSchemaMessages = {
#define QZ_SCHEMA_MESSAGE(name) name,
#define QZ_SCHEMA_FIELD(...)
#define QZ_SCHEMA_ENUM_VALUE(...)
#include "p3dschema.inc"
#undef QZ_SCHEMA_MESSAGE
#undef QZ_SCHEMA_FIELD
#undef QZ_SCHEMA_ENUM_VALUE
};
const std::vector<SchemaField> kSchemaFields = {
#define QZ_SCHEMA_MESSAGE(name)
#define QZ_SCHEMA_FIELD(message, number, name, type, repeated, typeName) {message, number, name, type, repeated, typeName},
#define QZ_SCHEMA_ENUM_VALUE(...)
#include "p3dschema.inc"
#undef QZ_SCHEMA_MESSAGE
#undef QZ_SCHEMA_FIELD
#undef QZ_SCHEMA_ENUM_VALUE
};
const std::multimap<std::string, int> kSchemaEnumValues = {
#define QZ_SCHEMA_MESSAGE(name)
#define QZ_SCHEMA_FIELD(...)
#define QZ_SCHEMA_ENUM_VALUE(name, number) {name, number},
#include "p3dschema.inc"
#undef QZ_SCHEMA_MESSAGE
#undef QZ_SCHEMA_FIELD
#undef QZ_SCHEMA_ENUM_VALUE
};

// How the scan must read a field of that type; empty when it has no way to.
std::string ScanKind(const std::string& type, bool repeated) {
  static const std::set<std::string> kVarint32 = {"TYPE_INT32", "TYPE_UINT32", "TYPE_SINT32", "TYPE_BOOL"};
  static const std::set<std::string> kVarint64 = {"TYPE_INT64", "TYPE_UINT64", "TYPE_SINT64"};
  static const std::set<std::string> kFixed32 = {"TYPE_FLOAT", "TYPE_FIXED32", "TYPE_SFIXED32"};
  if (type == "TYPE_MESSAGE") return "message";
  if (type == "TYPE_STRING" || type == "TYPE_BYTES") return "string";
  if (type == "TYPE_ENUM") return repeated ? "" : "enum";
  if (kVarint32.count(type)) return repeated ? "packed varint" : "varint";
  // Packed elements are costed at 32 bits.
  if (kVarint64.count(type)) return repeated ? "" : "varint";
  if (kFixed32.count(type)) return repeated ? "packed fixed32" : "fixed32";
  return "";
}

TEST(P3dBytes, TheScansTablesHoldEveryFieldOfTheSchema) {
  ASSERT_TRUE(kSchemaMessages.count("VxProtoBuf.P3dFile"));
  std::map<std::string, TP3dScanMessage> scan;
  for (TP3dScanMessage& message : P3dScanSchema()) scan[message.name] = std::move(message);

  // Every message a file can hold, from its root down.
  std::vector<std::string> pending = {"VxProtoBuf.P3dFile"};
  std::set<std::string> reached;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (!reached.insert(name).second) continue;
    const auto known = scan.find(name);
    if (known == scan.end()) {
      ADD_FAILURE() << name << " has no table in the scan";
      continue;
    }
    std::set<uint32_t> numbers;
    for (const SchemaField& field : kSchemaFields) {
      if (field.message != name) continue;
      numbers.insert(field.number);
      const std::string where = name + "." + field.name + " (" + std::to_string(field.number) + ")";
      const auto row = std::find_if(known->second.fields.begin(), known->second.fields.end(),
                                    [&](const TP3dScanField& f) { return f.number == field.number; });
      if (row == known->second.fields.end()) {
        ADD_FAILURE() << where << " has no row in the scan's tables";
        continue;
      }
      EXPECT_EQ(row->kind, ScanKind(field.type, field.repeated)) << where << ", " << field.type;
      EXPECT_EQ(row->repeated, field.repeated) << where;
      if (field.type == "TYPE_MESSAGE") {
        EXPECT_EQ(row->message, field.typeName) << where;
        pending.push_back(field.typeName);
      }
      if (field.type == "TYPE_ENUM") {
        // Values outside 1 to the last are kept as unknown fields.
        std::set<int> values;
        const auto [first, last] = kSchemaEnumValues.equal_range(field.typeName);
        for (auto it = first; it != last; ++it) values.insert(it->second);
        ASSERT_FALSE(values.empty()) << where;
        EXPECT_EQ(*values.begin(), 1) << where;
        EXPECT_EQ(uint64_t(*values.rbegin()), row->enumLast) << where;
        EXPECT_EQ(values.size(), row->enumLast) << where << ": the values run without gaps";
      }
    }
    for (const TP3dScanField& row : known->second.fields)
      EXPECT_TRUE(numbers.count(row.number)) << name << " has no field " << row.number << " the scan has a row for";
  }
  for (const auto& [name, message] : scan) EXPECT_TRUE(reached.count(name)) << name << ": no file holds it";
}

}  // namespace
