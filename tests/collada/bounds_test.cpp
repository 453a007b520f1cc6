// Documents, generated here, whose counts, sharing and references would
// make far more than they hold: accessors whose elements overlap or run past
// their arrays, samplers and skins shared by many channels and meshes,
// instances, scenes and skeletons that multiply entries, many meshes under
// one id, and ids named again and again that no element has. Each either
// imports with what its arrays hold or is refused whole with one line; what
// the import makes and how much its lookups look at stay in proportion to
// the document. Documents of small nodes, whose XML tree alone would take
// far more than their text, are refused before the tree is built; the
// tree's weight counts against the same allowance.
#include <gtest/gtest.h>
#include <malloc.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/xmlnesting.h"
#include "core/models/model.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skinmesh.h"
#include "daefixture.h"

namespace {

using BoundsTest = DaeTest;

const char* const kRefused = "would make more than the";

std::string Repeat(int times, const std::string& text) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::string Numbered(int count, const std::string& prefix) {
  std::string names;
  for (int i = 0; i < count; ++i) names += prefix + std::to_string(i) + " ";
  return names;
}

// Geometry "<id>": `elements` one-triangle <triangles> over one position
// source (its ids begin with the prefix, else the id), element k with the
// material symbol "m<k>" (or all with the one given).
std::string Geometry(const std::string& id, int elements, const char* symbol = nullptr, std::string prefix = "") {
  if (prefix.empty()) prefix = id;
  std::string text = "<geometry id=\"" + id + "\"><mesh><source id=\"" + prefix + "-p\"><float_array id=\"" + prefix +
                     "-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#" +
                     prefix + "-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
                     "type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>"
                     "<vertices id=\"" + prefix + "-v\"><input semantic=\"POSITION\" source=\"#" + prefix +
                     "-p\"/></vertices>";
  for (int k = 0; k < elements; ++k)
    text += "<triangles count=\"1\" material=\"" + (symbol ? std::string(symbol) : "m" + std::to_string(k)) +
            "\"><input semantic=\"VERTEX\" source=\"#" +
            prefix + "-v\" offset=\"0\"/><p>0 1 2</p></triangles>";
  return text + "</mesh></geometry>";
}

// A float source "<id>" of one param of the type: its array holds `count`
// values (the text gives the first ones, the rest are padding), its accessor
// claims `elements` elements `stride` apart.
std::string FloatSource(const std::string& id, const std::string& text, long count, long elements, int stride,
                        const char* type) {
  return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(count) + "\">" +
         text + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
         std::to_string(elements) + "\" stride=\"" + std::to_string(stride) + "\"><param name=\"P\" type=\"" + type +
         "\"/></accessor></technique_common></source>";
}

const char* const kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";

struct Keys {
  long times;         // values of the time array
  long matrixValues;  // values of the matrix array
  long elements;      // what both accessors claim
  int stride;         // of the matrix accessor
  int channels;       // sharing the one sampler
  bool written = false;  // the text gives every time and matrix, not padding
};

std::string Animation(const Keys& keys) {
  std::string times = "0 ", matrices = kIdentity;
  if (keys.written) {
    times.clear();
    for (long i = 0; i < keys.times; ++i) times += std::to_string(i) + " ";
    matrices = Repeat(int(keys.matrixValues / 16), kIdentity);
  }
  std::string text = "<library_animations><animation id=\"A\">" +
                     FloatSource("t", times, keys.times, keys.elements, 1, "float") +
                     FloatSource("m", matrices, keys.matrixValues, keys.elements, keys.stride, "float4x4") +
                     "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/>"
                     "<input semantic=\"OUTPUT\" source=\"#m\"/></sampler>";
  for (int c = 0; c < keys.channels; ++c)
    text += "<channel source=\"#s\" target=\"b" + std::to_string(c) + "/transform\"/>";
  return Collada(text + "</animation></library_animations>");
}

struct Skin {
  int meshes;        // of the skinned geometry
  long binds;        // inverse bind elements the accessor claims
  int stride;        // of the inverse bind accessor
  bool shortV = false;
};

// Controller "C" over geometry "G", instanced with a skeleton; `scenes`
// <scene>s instance its visual scene, whose root node "root" has `bones`
// joint nodes below it.
std::string Skinned(const Skin& skin, int scenes = 1, int bones = 1) {
  std::string joints;
  for (int b = 0; b < bones; ++b) joints += "<node id=\"j" + std::to_string(b) + "\" sid=\"j\"/>";
  return Collada(
      "<library_geometries>" + Geometry("G", skin.meshes) +
      "</library_geometries><library_controllers><controller id=\"C\"><skin source=\"#G\">"
      "<source id=\"names\"><Name_array id=\"names-a\" count=\"" + std::to_string(skin.binds) + "\">" +
      Numbered(int(skin.binds), "j") +
      "</Name_array><technique_common><accessor source=\"#names-a\" count=\"" + std::to_string(skin.binds) +
      "\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>" +
      FloatSource("binds", kIdentity, skin.binds * 16, skin.binds, skin.stride, "float4x4") +
      FloatSource("weights", "1", 1, 1, 1, "float") +
      "<joints><input semantic=\"JOINT\" source=\"#names\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#binds\"/>"
      "</joints><vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#names\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#weights\" offset=\"1\"/><vcount>1 1 1</vcount><v>" +
      (skin.shortV ? "0 0" : "0 0 0 0 0 0") +
      "</v></vertex_weights></skin></controller></library_controllers>"
      "<library_visual_scenes><visual_scene id=\"S\"><node id=\"root\" sid=\"root\">" + joints +
      "</node><node id=\"n\"><instance_controller url=\"#C\"><skeleton>#root</skeleton></instance_controller></node>"
      "</visual_scene></library_visual_scenes>" +
      Repeat(scenes, "<scene><instance_visual_scene url=\"#S\"/></scene>"));
}

// Geometry "G" of `elements` triangles instanced by `instances` nodes, the
// visual scene instanced by `scenes` <scene>s.
std::string Instanced(int elements, int instances, int scenes = 1) {
  std::string nodes;
  for (int i = 0; i < instances; ++i)
    nodes += "<node id=\"n" + std::to_string(i) + "\"><instance_geometry url=\"#G\"/></node>";
  return Collada("<library_geometries>" + Geometry("G", elements) +
                 "</library_geometries><library_visual_scenes><visual_scene id=\"S\">" + nodes +
                 "</visual_scene></library_visual_scenes>" +
                 Repeat(scenes, "<scene><instance_visual_scene url=\"#S\"/></scene>"));
}

// The kernel's high-water mark of this process's resident memory, from the
// last reset.
void ResetResidentPeak() {
  malloc_trim(0);
  std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
  ASSERT_TRUE(file);
  std::fputs("5", file);
  ASSERT_EQ(std::fclose(file), 0);
}
int64_t ResidentPeak() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) << 10;
  return -1;
}

// Heap bytes in use, as the allocator counts them. Blocks glibc's allocator
// freed into its per-thread cache still count, so a measure may be this much
// too high; the sanitizers' allocators count the bytes asked for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
int64_t HeapInUse() { return int64_t(__sanitizer_get_current_allocated_bytes()); }
#else
int64_t HeapInUse() { return int64_t(mallinfo2().uordblks); }
#endif
constexpr int64_t kCacheSlack = 256 << 10;

// ThreadSanitizer maps shadow pages for every page the program touches, so
// under it the resident peak tells nothing of what the parser built.
#if defined(__SANITIZE_THREAD__)
constexpr bool kResidentPeakIsTheProgramsOwn = false;
#else
constexpr bool kResidentPeakIsTheProgramsOwn = true;
#endif

// What the scan says the document's tree takes.
int64_t TreeEstimate(const std::string& text) {
  TXmlTreeCounts counts;
  EXPECT_EQ(XmlParseHazard(text.data(), text.size(), kXmlNestingLimit, &counts), nullptr);
  return DaeXmlTreeBytes(counts);
}

std::vector<std::shared_ptr<TSkinMesh>> Skins(TDaeImporter& importer) {
  std::vector<std::shared_ptr<TSkinMesh>> skins;
  for (const std::shared_ptr<TMesh>& mesh : importer.GetMeshes())
    if (mesh->IsKindOf(TSkinMesh::ClassId())) skins.push_back(std::static_pointer_cast<TSkinMesh>(mesh));
  return skins;
}

TEST_F(BoundsTest, AnAccessorGivesNoMoreMatricesThanItsArrayHoldsValuesFor) {
  // Stride 1 under 16 params: every value would start a matrix.
  TDaeImporter& animated = Import(Animation({20000, 20000, 20000, 1, 3}));
  EXPECT_TRUE(animated.GetAnimations().IsEmpty());
  EXPECT_EQ(LogLines("the channel of \"b0\" reads its key matrices from elements that overlap, their stride shorter "
                     "than the 16 values of one; it is left out"),
            1)
      << LogText();
  EXPECT_EQ(LogLines("Warning:"), 1) << LogText();

  TDaeImporter& skinned = Import(Skinned({2, 2000, 1}));
  EXPECT_TRUE(Skins(skinned).empty());
  EXPECT_EQ(LogLines("the skin of controller \"C\" reads its inverse bind matrices from elements that overlap"), 1)
      << LogText();

  // Accessors that claim a million elements over 30 keys' worth of values
  // give 30 keys; binds over the values of 3 give 3.
  TDaeImporter& keys = Import(Animation({30, 480, 1000000, 16, 1, true}));
  ASSERT_EQ(keys.GetAnimations().Size(), 1u);
  const auto& animation = static_cast<const TSkeletalAnimation&>(*keys.GetAnimations().Front());
  ASSERT_EQ(animation.GetChannels().size(), 1u);
  EXPECT_EQ(animation.GetChannels()[0].rotationKeys.size(), 30u);
  EXPECT_FLOAT_EQ(animation.GetDuration(), 29.0f);
  std::string text = Skinned({1, 3, 16});
  text.replace(text.find("count=\"3\" stride=\"16\""), 9, "count=\"1000000\"");
  text.replace(text.find("<accessor source=\"#names-a\" count=\"3\""), 37,
               "<accessor source=\"#names-a\" count=\"1000000\"");
  TDaeImporter& binds = Import(text);
  ASSERT_EQ(Skins(binds).size(), 1u) << LogText();
  EXPECT_EQ(Skins(binds)[0]->GetBoneNames().size(), 3u);
}

TEST_F(BoundsTest, ASharedSamplerSkinOrMaterialTargetIsReadOnceForAll) {
  // 200 channels of one sampler of 1,000 keys: split once, then a copy for
  // each channel in the list and in the animation.
  TDaeImporter& shared = Import(Animation({1000, 16000, 1000, 16, 200}));
  ASSERT_EQ(shared.GetAnimations().Size(), 1u);
  const auto& animation = static_cast<const TSkeletalAnimation&>(*shared.GetAnimations().Front());
  ASSERT_EQ(animation.GetChannels().size(), 200u);
  EXPECT_EQ(animation.GetChannels()[199].rotationKeys.size(), 1000u);
  const int64_t key = int64_t(sizeof(TQuat) + 2 * sizeof(TVec3));
  EXPECT_EQ(shared.GetMadeBytes(), 1000 * key * (1 + 2 * 200));

  // A skin of 300 meshes whose <v> falls short is weighed, and dropped, once.
  TDaeImporter& dropped = Import(Skinned({300, 2, 16, true}));
  EXPECT_TRUE(Skins(dropped).empty());
  EXPECT_EQ(LogLines("the skin of controller \"C\" has a <v> list shorter than its <vcount> asks for"), 1)
      << LogText();
  // The same skin whole: one skin mesh per mesh, each vertex weighed.
  TDaeImporter& whole = Import(Skinned({300, 2, 16}));
  const std::vector<std::shared_ptr<TSkinMesh>> skins = Skins(whole);
  ASSERT_EQ(skins.size(), 300u);
  EXPECT_EQ(skins.back()->GetVertexWeights()[2].bones[0], 0);
  EXPECT_EQ(skins.back()->GetVertexWeights()[2].weights[0], 1.0f);

  // 300 meshes bound to one long target share its text.
  const std::string target(1000, 't');
  TDaeImporter& bound = Import(Collada(
      "<library_geometries>" + Geometry("G", 300, "m") + "</library_geometries><library_visual_scenes>"
      "<visual_scene id=\"S\"><node id=\"n\"><instance_geometry url=\"#G\"><bind_material><technique_common>"
      "<instance_material symbol=\"m\" target=\"#" + target + "\"/></technique_common></bind_material>"
      "</instance_geometry></node></visual_scene></library_visual_scenes>"));
  const TDaeMeshEntries& entries = bound.GetSceneMeshes().at("S");
  ASSERT_EQ(entries.size(), 300u);
  for (const TDaeMeshEntry& entry : entries) {
    EXPECT_EQ(entry.material.View(), target);
    EXPECT_EQ(entry.material.View().data(), entries.front().material.View().data());
  }
}

TEST_F(BoundsTest, ReferencesThatMultiplyPastTheAllowanceAreRefusedWhole) {
  struct Case {
    const char* what;
    std::string document;
  };
  const Case cases[] = {
      {"instances of a geometry of many meshes", Instanced(200, 5000)},
      {"scenes of one visual scene", Instanced(1000, 1, 1000)},
      {"channels of one sampler", Animation({20000, 320000, 20000, 16, 100})},
      {"meshes of one skin", Skinned({100, 5000, 16})},
      {"models of one skeleton", Skinned({1, 2, 16}, 300, 2000)},
  };
  int logs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitLog(Path("refused" + std::to_string(logs++) + ".log").c_str());
    TDaeImporter& importer = Import(c.document);
    EXPECT_TRUE(importer.Refused());
    EXPECT_FALSE(importer.Succeeded());
    EXPECT_LE(importer.GetMadeBytes(), importer.GetAllowance());
    EXPECT_EQ(importer.GetAllowance(),
              TDaeImporter::kMadeAllowance + TDaeImporter::kMadeBytesPerDocumentByte * int64_t(c.document.size()));
    EXPECT_EQ(LogLines(std::string("ERROR: Collada File models/test.dae ") + kRefused + " " +
                       std::to_string(importer.GetAllowance() >> 20) + " MiB its size allows; it is refused.\n"),
              1)
        << LogText();
    EXPECT_EQ(LogLines("ERROR"), 1) << LogText();
  }

  // Through its container, a refused document leaves nothing behind.
  std::shared_ptr<TContainerFile> container = Load("models/many.dae", cases[0].document);
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetLoadState(), kAssetFailed);
  EXPECT_TRUE(container->GetMeshes().IsEmpty());
  EXPECT_TRUE(container->GetModels().IsEmpty());
  EXPECT_EQ(LogLines("ERROR: Collada File models/many.dae would make more than"), 1) << LogText();

  // The same references fewer times import whole.
  TDaeImporter& fewer = Import(Instanced(200, 50));
  EXPECT_FALSE(fewer.Refused());
  ASSERT_EQ(fewer.GetModels().Size(), 1u);
  EXPECT_EQ(fewer.GetModels().Front()->GetMeshList().Size(), 10000u);
}

TEST_F(BoundsTest, IdsAndReferencesLongerThanTheirLimitRefuseTheDocument) {
  const std::string longest(TDaeImporter::kMaxIdBytes, 'x'), longer = longest + "x";
  struct Case {
    const char* what;
    std::string document;
  };
  const Case cases[] = {
      {"geometry id", Collada("<library_geometries>" + Geometry(longer, 1) + "</library_geometries>")},
      {"instance url", Collada("<library_visual_scenes><visual_scene id=\"S\"><node><instance_geometry url=\"#" +
                               longest + "\"/></node></visual_scene></library_visual_scenes>")},
      {"skeleton", Collada("<library_visual_scenes><visual_scene><node><instance_controller url=\"#c\"><skeleton>#" +
                           longest + "</skeleton></instance_controller></node></visual_scene></library_visual_scenes>")},
      {"image file", Collada("<library_images><image id=\"i\"><init_from>" + longer + "</init_from></image>"
                             "</library_images>")},
  };
  int logs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitLog(Path("long" + std::to_string(logs++) + ".log").c_str());
    TDaeImporter& importer = Import(c.document);
    EXPECT_TRUE(importer.Refused());
    EXPECT_TRUE(importer.GetMeshes().IsEmpty());
    // The container, which knows from the scan what is short, too.
    std::shared_ptr<TContainerFile> container = Load("models/long" + std::to_string(logs) + ".dae", c.document);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetLoadState(), kAssetFailed);
    EXPECT_EQ(LogLines(" has an id or reference of 1025 bytes, longer than the 1024 an id may be; it is refused.\n"), 2)
        << LogText();
  }
  // Long values and texts that are no ids or references do not count.
  const std::string name = " name=\"" + longer + "\"";
  std::string longValue = Geometry("G", 1), longText = longValue;
  longValue.insert(longValue.find("<mesh>") + 5, name);
  longText.replace(longText.find("0 0 0 1 0 0 0 1 0"), 17, "0 0 0 1 0 0 0 1 0 " + std::string(1100, ' ') + "5");
  for (const auto& [file, body] : {std::pair{"models/value.dae", longValue}, std::pair{"models/text.dae", longText}}) {
    std::shared_ptr<TContainerFile> container = Load(file, Collada("<library_geometries>" + body + "</library_geometries>"));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetLoadState(), kAssetLoaded) << file << "\n" << LogText();
    EXPECT_EQ(container->GetMeshes().Size(), 1u) << file;
  }
  // An id of the longest length imports, and registers under itself.
  TDaeImporter& importer = Import(Collada("<library_geometries>" + Geometry(longest, 2, nullptr, "g") + "</library_geometries>"));
  EXPECT_FALSE(importer.Refused());
  ASSERT_EQ(importer.GetMeshes().Size(), 2u);
  EXPECT_EQ(manager->FindAsset(TString(std::string_view(longest))), importer.GetMeshes().Front());
}

TEST_F(BoundsTest, ManyMeshesOfOneIdRegisterUnderShortNamesOfTheirOwn) {
  // A geometry holding the tenth name of "G" comes first, so G's tenth mesh
  // goes on to the next number.
  const int elements = 3000;
  const std::string numbered = "G________9";
  TDaeImporter& importer =
      Import(Collada("<library_geometries>" + Geometry(numbered, 1) + Geometry("G", elements) + "</library_geometries>"));
  ASSERT_EQ(importer.GetMeshes().Size(), size_t(elements + 1));
  auto mesh = std::next(importer.GetMeshes().Items().begin());
  size_t longest = 0;
  for (int k = 0; k < elements; ++k, ++mesh) {
    const std::string name = k < 9 ? "G" + std::string(size_t(k), '_') : "G________" + std::to_string(k + 1);
    EXPECT_EQ(manager->FindAsset(TString(std::string_view(name))), *mesh) << name;
    EXPECT_EQ((*mesh)->GetName(), TString("G"));
    longest = std::max(longest, name.size());
  }
  EXPECT_EQ(longest, 1 + TDaeImporter::kUnderscoreNames + 4);
  EXPECT_EQ(TDaeImporter::RegistrationName("G", 3), TString("G___"));
}

TEST_F(BoundsTest, IdsNamedAgainAndAgainAreLookedUpWithoutWalkingTheDocumentAgain) {
  const int n = 3000;
  std::string nodes;
  for (int i = 0; i < n; ++i) nodes += "<node id=\"n" + std::to_string(i) + "\"/>";
  // The character's controller instances name a root no node has; many
  // <scene>s then look for its skeleton.
  std::string character = ColladaData("character.dae");
  for (size_t at; (at = character.find("<skeleton>#")) != std::string::npos;)
    character.replace(at, character.find("</skeleton>", at) - at, "<skeleton>@missing");
  character.insert(character.find("<node id=\"Character\">"), nodes);
  character.insert(character.find("</COLLADA>"), Repeat(n, "<scene><instance_visual_scene url=\"#Scene\"/></scene>"));

  std::string controllers, instances, samplers, channels, bindings, inputs, named;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    controllers += "<controller id=\"c" + k + "\"/>";
    instances += "<node><instance_controller url=\"#none\"><skeleton>#n0</skeleton></instance_controller></node>";
    samplers += "<sampler id=\"s" + k + "\"/>";
    channels += "<channel source=\"#none\" target=\"b/transform\"/>";
    bindings += "<instance_material symbol=\"m" + k + "\" target=\"#t" + k + "\"/>";
    inputs += "<input semantic=\"X" + k + "\" source=\"#t\"/>";
    named += "<channel source=\"#s\" target=\"b" + k + "/transform\"/>";
  }
  struct Case {
    const char* what;
    std::string document;
  };
  const Case cases[] = {
      {"skeletons of missing nodes",
       Collada("<library_visual_scenes><visual_scene id=\"S\">" + nodes + "<node>" +
               Repeat(n, "<instance_controller url=\"#c\"><skeleton>#nowhere</skeleton>"
                         "<skeleton>#elsewhere</skeleton></instance_controller>") +
               "</node></visual_scene></library_visual_scenes>")},
      {"instances of a missing controller",
       Collada("<library_controllers>" + controllers + "</library_controllers><library_visual_scenes>"
               "<visual_scene id=\"S\">" + nodes + instances + "</visual_scene></library_visual_scenes>")},
      {"channels of a missing sampler",
       Collada("<library_animations><animation>" + samplers + channels + "</animation></library_animations>")},
      {"channels of a sampler of many inputs",
       Collada("<library_animations><animation><sampler id=\"s\">" + inputs + "</sampler>" + named +
               "</animation></library_animations>")},
      {"scenes of a missing skeleton root", character},
      {"materials bound to many meshes",
       Collada("<library_geometries>" + Geometry("G", n) + "</library_geometries><library_visual_scenes>"
               "<visual_scene id=\"S\"><node id=\"n\"><instance_geometry url=\"#G\"><bind_material>"
               "<technique_common>" + bindings + "</technique_common></bind_material></instance_geometry></node>"
               "</visual_scene></library_visual_scenes>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDaeImporter& importer = Import(c.document);
    EXPECT_FALSE(importer.Refused());
    // Each id looked up once more than the indexes hold, and no more.
    EXPECT_LE(importer.GetSearchSteps(), 8 * n);
  }
}

// " b0='' b1='' ...": attributes of five bytes each.
std::string Attributes(int count) {
  std::string attributes;
  for (int i = 0; i < count; ++i) attributes += " b" + std::to_string(i) + "=''";
  return attributes;
}

// Units that make a node (or attribute) of a few bytes each.
struct SmallNodes {
  const char* what;
  std::string unit;
};
const SmallNodes kSmallNodes[] = {
    {"empty elements", "<a/>"},
    {"attributes", "<a" + Attributes(200) + "/>"},
    {"text nodes", "<a>x</a>"},
    {"comments", "<!---->"},
    {"unknown tags", "<!>"},
    {"CDATA sections", "<![CDATA[]]>"},
};

TEST_F(BoundsTest, DocumentsOfSmallNodesAreRefusedBeforeTheirTreeIsBuilt) {
  // Large enough that CDATA sections, the nodes that take least, pass the
  // allowance.
  const size_t bytes = size_t(40) << 20;
  int logs = 0;
  for (const SmallNodes& c : kSmallNodes) {
    SCOPED_TRACE(c.what);
    InitLog(Path("tree" + std::to_string(logs++) + ".log").c_str());
    std::string body;
    body.reserve(bytes + c.unit.size());
    while (body.size() < bytes) body += c.unit;
    const std::string document = Collada(body);
    body = std::string();
    const TString name = Put("models/small.dae", document);
    const int64_t allowance =
        TDaeImporter::kMadeAllowance + TDaeImporter::kMadeBytesPerDocumentByte * int64_t(document.size());
    EXPECT_GT(TreeEstimate(document), allowance);

    ResetResidentPeak();
    const int64_t before = ResidentPeak();
    std::shared_ptr<TContainerFile> container = TContainerFile::Get(name, true);
    const int64_t grown = ResidentPeak() - before;
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetLoadState(), kAssetFailed);
    // The text is read once, and nothing is built from it.
    if (kResidentPeakIsTheProgramsOwn) {
      EXPECT_LT(grown, 2 * int64_t(document.size()));
    }
    EXPECT_EQ(LogLines("ERROR: Collada File models/small.dae would take more than the " +
                       std::to_string(allowance >> 20) + " MiB its size allows for its XML tree; it is refused.\n"),
              1)
        << LogText();
    EXPECT_EQ(LogLines("ERROR"), 1) << LogText();
    container.reset();
    manager->UpdateLoader();
    manager->UnregisterAsset(name);
  }
}

TEST_F(BoundsTest, TheTreeEstimateCoversWhatTheParserHolds) {
  std::vector<std::pair<std::string, std::string>> documents;
  for (const char* file : {"character.dae", "colours.dae", "kinds.dae", "materials.dae", "triangle.dae"})
    documents.emplace_back(file, ColladaData(file));
  for (const SmallNodes& c : kSmallNodes) documents.emplace_back(c.what, Collada(Repeat(int(100000 / c.unit.size()), c.unit)));
  // Strings past the room inside std::string, assigned whole or grown; white
  // space the parser condenses; end tags held by deep elements of long
  // names; declarations.
  const std::string longName(40, 'n'), longText(5000, 't');
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<" + longName + std::to_string(i) + ">";
  for (int i = 199; i >= 0; --i) deep += "</" + longName + std::to_string(i) + ">";
  documents.emplace_back("long names and values",
                         Collada(Repeat(2000, "<" + longName + " " + longName + "='" + longText.substr(0, 100) + "'/>")));
  documents.emplace_back("long texts", Collada(Repeat(200, "<p>" + longText + "</p><p>1  2\n\t3 " + longText + "</p>")));
  // Names, values and texts of sixteen bytes, one past what fits inside
  // std::string: each on the heap.
  const std::string edge(16, 'e');
  documents.emplace_back("sixteen-byte strings", Collada(Repeat(20000, "<" + edge + " " + edge + "='" + edge + "'>" +
                                                                       edge + "</" + edge + ">")));
  documents.emplace_back("deep long names", Collada(Repeat(20, deep)));
  documents.emplace_back("long comments and tags",
                         Collada(Repeat(2000, "<!--" + longText.substr(0, 300) + "--><!" + longName + "><![CDATA[" +
                                                  longText.substr(0, 70) + "]]>")));
  // A document holds one declaration: many are weighed loosely.
  const size_t ordinary = documents.size();
  documents.emplace_back("declarations", Collada(Repeat(2000, "<?xml version='1.0' encoding='" + longName + "'?>")));
  for (size_t k = 0; k < documents.size(); ++k) {
    const auto& [what, text] = documents[k];
    SCOPED_TRACE(what);
    const int64_t estimate = TreeEstimate(text);
    const int64_t before = HeapInUse();
    auto parsed = std::make_unique<TiXmlDocument>();
    parsed->SetTabSize(0);
    parsed->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const int64_t tree = HeapInUse() - before;
    EXPECT_FALSE(parsed->Error()) << parsed->ErrorDesc();
    EXPECT_LE(tree, estimate + kCacheSlack);
    // Close enough that documents are not refused for what they do not take.
    if (k < ordinary) {
      EXPECT_LE(estimate, tree * 3 / 2 + kCacheSlack) << tree;
    }
  }
}

TEST_F(BoundsTest, TheTreeCountsAgainstTheImportsAllowance) {
  // Instances of a geometry of 200 meshes: the import alone stays under the
  // allowance by less than the tree takes, so only the container, which
  // counts the tree, refuses the document.
  auto madeBy = [&](int instances, int64_t& allowance) {
    TDaeImporter& importer = Import(Instanced(200, instances));
    allowance = importer.GetAllowance();
    EXPECT_FALSE(importer.Refused());
    return importer.GetMadeBytes();
  };
  int64_t allowance = 0;
  const int64_t one = madeBy(1, allowance), each = madeBy(2, allowance) - one;
  ASSERT_GT(each, 0);
  // Room for half the tree: the allowance and the tree grow a little with
  // the instances too.
  int instances = 1;
  for (int round = 0; round < 3; ++round) {
    const std::string document = Instanced(200, instances);
    const int64_t room = TDaeImporter::kMadeAllowance +
                         TDaeImporter::kMadeBytesPerDocumentByte * int64_t(document.size()) - TreeEstimate(document) / 2;
    instances = int((room - one) / each) + 1;
  }
  const std::string document = Instanced(200, instances);
  const int64_t made = madeBy(instances, allowance);
  ASSERT_LT(made, allowance);
  ASSERT_GT(made + TreeEstimate(document), allowance);

  std::shared_ptr<TContainerFile> container = Load("models/instances.dae", document);
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetLoadState(), kAssetFailed);
  EXPECT_TRUE(container->GetModels().IsEmpty());
  EXPECT_EQ(LogLines("ERROR: Collada File models/instances.dae would make more than the"), 1) << LogText();
}

}  // namespace
