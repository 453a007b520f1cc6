// The importer's records and readers: arrays cut or padded to their count,
// name lists, accessors and their positions, shared and self-named arrays,
// param type counts, matrices, colours, the joint-weight order and the
// skeleton-root searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "collada/daereaders.h"
#include "collada/daerecords.h"
#include "daefixture.h"

namespace {

using ReadersTest = DaeTest;

TEST_F(ReadersTest, ArraysAreCutOrPaddedToTheirCountWhateverSpaceSeparatesTheNumbers) {
  struct Case {
    const char* element;
    std::vector<float> values;
  };
  // In 1 x 3 the unreadable token still takes its place as 0, so the 3 stays at index 2. An
  // element without a count is read as having none and gives an empty array. The integer
  // 99999999999 is clamped to the 32-bit maximum instead of wrapping round.
  const Case cases[] = {
      {R"(<float_array id="a" count="3">1 2 3</float_array>)", {1, 2, 3}},
      {R"(<float_array id="a" count="4">1.5 -2e1</float_array>)", {1.5f, -20, 0, 0}},
      {R"(<float_array id="a" count="2">1 2 3 4</float_array>)", {1, 2}},
      {"<float_array id=\"a\" count=\"3\">\n\t1\r\n  +2\t\t3</float_array>", {1, 2, 3}},
      {R"(<float_array id="a" count="3">1 x 3</float_array>)", {1, 0, 3}},
      {R"(<float_array id="a">1 2</float_array>)", {}},
      {R"(<int_array id="a" count="4">5 6</int_array>)", {5, 6, 0, 0}},
      {R"(<int_array id="a" count="1">5 6</int_array>)", {5}},
      {R"(<int_array id="a" count="2">  7  8</int_array>)", {7, 8}},
      {R"(<int_array id="a" count="2">99999999999 -7</int_array>)", {2147483647.0f, -7}},
  };
  for (const Case& c : cases) {
    // A fresh store for each case, because every case uses the id a and an array whose id is
    // already known is not read again.
    TDaeSourceStore store;
    ParsedElement element(c.element);
    std::vector<float> read;
    if (std::string(element->Value()) == "float_array") {
      EXPECT_TRUE(store.ReadFloatArray(*element));
      read = *store.FindFloatArray("a");
    } else {
      EXPECT_TRUE(store.ReadIntArray(*element));
      // Converted to float so that one table serves both kinds. The clamped maximum rounds in the
      // conversion, and the expected literal rounds in the same way.
      for (int32_t value : *store.FindIntArray("a")) read.push_back(float(value));
    }
    EXPECT_EQ(read, c.values) << c.element;
  }
}

TEST_F(ReadersTest, CountsThatAreNegativeOrHugeNeverSizeAnArrayFromTheDocument) {
  TDaeSourceStore store("hostile.dae");
  // Refused: the array stays empty and the read fails with a warning.
  EXPECT_FALSE(store.ReadFloatArray(*ParsedElement(R"(<float_array id="n" count="-1">1 2</float_array>)")));
  // A refused array is still entered under its id, only empty, so a lookup gives a valid pointer
  // even though the read returned false.
  EXPECT_TRUE(store.FindFloatArray("n")->empty());
  EXPECT_FALSE(store.ReadIntArray(*ParsedElement(R"(<int_array id="b" count="99999999999">1</int_array>)")));
  EXPECT_TRUE(store.FindIntArray("b")->empty());
  EXPECT_EQ(LogLines("Warning: Collada File hostile.dae: <float_array id=\"n\"> has the count -1"), 1) << LogText();

  // Padding beyond the text draws on one allowance for the whole import.
  EXPECT_TRUE(store.ReadFloatArray(*ParsedElement(R"(<float_array id="h" count="2000000000">1 2</float_array>)")));
  const std::vector<float>& huge = *store.FindFloatArray("h");
  // The two numbers in the text don't count against the allowance; only the zeros added after them
  // do. The array therefore ends up at 2 + kPadAllowance values and not at the count it claimed.
  EXPECT_EQ(int64_t(huge.size()), 2 + TDaeSourceStore::kPadAllowance);
  EXPECT_EQ(huge[1], 2.0f);
  EXPECT_TRUE(store.ReadFloatArray(*ParsedElement(R"(<float_array id="g" count="5">1 2</float_array>)")));
  // The first array used up the allowance, so this one gets no padding and stays at 2 of its 5
  // values. The read still succeeds, so a caller can't take the count attribute as the array's
  // size.
  EXPECT_EQ(store.FindFloatArray("g")->size(), 2u);
  EXPECT_EQ(LogLines("the rest read as 0"), 2) << LogText();
}

TEST_F(ReadersTest, ANameArrayShortOfItsCountFailsAndKeepsTheNamesItRead) {
  // The same two names with no space, a trailing space, and mixed white space round them. Trailing
  // space must not count as a third name.
  for (const char* text : {"a b", "a b ", "  a\tb\n"}) {
    TDaeSourceStore store;
    const std::string element = std::string(R"(<Name_array id="n" count="3">)") + text + "</Name_array>";
    EXPECT_FALSE(store.ReadNameArray(*ParsedElement(element))) << text;
    // The vector still has as many entries as the count asked for, with an empty name in the
    // missing place.
    EXPECT_EQ(*store.FindNameArray("n"), (std::vector<TString>{"a", "b", ""})) << text;
  }
  // A token longer than a name may be is cut; the next name follows it.
  TDaeSourceStore store;
  // The first token is 40 characters long and keeps 31. The remaining nine are skipped, not read
  // as another name, so hip lands at index 1. An IDREF_array goes through the same reader as a
  // Name_array.
  EXPECT_TRUE(store.ReadNameArray(
      *ParsedElement(R"(<IDREF_array id="n" count="2">joint_name_that_runs_on_for_forty_bytes_ hip</IDREF_array>)")));
  EXPECT_EQ(*store.FindNameArray("n"), (std::vector<TString>{"joint_name_that_runs_on_for_for", "hip"}));
}

// A <source> with one float array and the accessor given.
std::string FloatSource(const char* id, const char* values, const char* accessor) {
  // The count is the number of spaces plus one, so the values have to be separated by exactly one
  // space: 1 2 3 4 5 6 has five spaces and gives 6. The array's id is the source's id with -array
  // added.
  return std::string("<source id=\"") + id + "\"><float_array id=\"" + id + "-array\" count=\"" +
         std::to_string(std::count(values, values + strlen(values), ' ') + 1) + "\">" + values +
         "</float_array><technique_common>" + accessor + "</technique_common></source>";
}

TEST_F(ReadersTest, AccessorsPlaceNamedParamsAndSkipUnnamedOnes) {
  TDaeImporter& importer = Import(Collada(""));
  struct Case {
    const char* accessor;
    std::vector<uint32_t> positions;
    std::vector<float> element1;  // element 1's params
  };
  // Parameter p of element i is read at offset + i * stride + positions[p]. With stride 3, element
  // 1 starts at index 3, and positions 0 and 2 give 4 and 6; the unnamed parameter is skipped but
  // keeps its place. In the last case element 1 would start at 1 + 6 = 7, beyond the six values,
  // so both parameters read 0.
  const Case cases[] = {
      {R"(<accessor source="#s-array" count="2" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor>)",
       {0, 1}, {3, 4}},
      {R"(<accessor source="#s-array" count="2" stride="3"><param name="X" type="float"/><param type="float"/><param name="Z" type="float"/></accessor>)",
       {0, 2}, {4, 6}},
      // No stride: one value an element.
      {R"(<accessor source="#s-array" count="6"><param name="X" type="float"/></accessor>)", {0}, {2}},
      {R"(<accessor source="#s-array" count="1" stride="6" offset="1"><param name="A" type="FLOAT2"/></accessor>)",
       {0, 1}, {0, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Arrays and accessors are kept by id in one store for the whole test, so each case needs an
    // id of its own.
    const std::string id = "s" + std::to_string(n++);
    std::string accessor = c.accessor;
    // Puts the case's real array id in place of the eight characters of the placeholder.
    accessor.replace(accessor.find("#s-array"), 8, "#" + id + "-array");
    ASSERT_TRUE(importer.ReadSource(*ParsedElement(FloatSource(id.c_str(), "1 2 3 4 5 6", accessor.c_str()))));
    const TDaeAccessor<float>* read = importer.GetSources().FindFloatAccessor(id);
    ASSERT_TRUE(read) << c.accessor;
    EXPECT_EQ(read->positions, c.positions) << c.accessor;
    std::vector<float> element1;
    for (size_t p = 0; p < read->positions.size(); ++p) element1.push_back(read->Get(1, p));
    EXPECT_EQ(element1, c.element1) << c.accessor;
  }
  // Outside the array, before it, and beyond the declared params: the default.
  const TDaeAccessor<float>& xz = *importer.GetSources().FindFloatAccessor("s1");
  // This accessor has two elements and two parameters, so element 2, element -1 and parameter 2
  // are each just out of range.
  EXPECT_EQ(xz.Get(2, 0), 0.0f);
  EXPECT_EQ(xz.Get(-1, 0), 0.0f);
  EXPECT_EQ(xz.Get(0, 2), 0.0f);
  // Find reports a missing value with null, while Get hides it behind the default. Code that must
  // tell a real zero from an absent value needs Find.
  EXPECT_EQ(xz.Find(5, 1), nullptr);
}

TEST_F(ReadersTest, AccessorsWithoutCountOrValuesReadDefaultsAndNegativeOnesAreRefused) {
  TDaeImporter& importer = Import(Collada(""), "models/odd");
  const char* param = R"(<param name="X" type="float"/>)";
  EXPECT_TRUE(importer.ReadSource(*ParsedElement(FloatSource(
      "zero", "1 2", (std::string(R"(<accessor source="#zero-array" count="0">)") + param + "</accessor>").c_str()))));
  // A count of 0 is accepted: the accessor is registered but has no array behind it, even though
  // the source holds two numbers. Code that uses the array pointer directly has to check it.
  EXPECT_EQ(importer.GetSources().FindFloatAccessor("zero")->array, nullptr);
  EXPECT_EQ(importer.GetSources().FindFloatAccessor("zero")->Get(0, 0), 0.0f);

  EXPECT_TRUE(importer.ReadSource(*ParsedElement(
      std::string(R"(<source id="empty"><float_array id="e" count="0"/><technique_common><accessor source="#e" count="3">)") +
      param + "</accessor></technique_common></source>")));
  EXPECT_TRUE(importer.GetSources().FindFloatAccessor("empty")->positions.empty());
  EXPECT_EQ(importer.GetSources().FindFloatAccessor("empty")->Get(1, 0), 0.0f);

  for (const char* field : {"stride", "offset", "count"}) {
    const std::string id = std::string("neg-") + field;
    // When stride or offset is tested, the count is a valid 2, so the negative field is the one
    // cause of the refusal.
    const std::string fields = std::string(field) == "count" ? "count=\"-3\"" : std::string("count=\"2\" ") + field + "=\"-3\"";
    const std::string accessor = "<accessor source=\"#" + id + "-array\" " + fields + ">" + param + "</accessor>";
    EXPECT_FALSE(importer.ReadSource(*ParsedElement(FloatSource(id.c_str(), "1 2", accessor.c_str())))) << field;
    // A refused accessor is not registered at all, unlike one with a count of 0, so the lookup
    // gives null.
    EXPECT_FALSE(importer.GetSources().FindFloatAccessor(id)) << field;
  }
  // The searched text stops inside the id, so it matches the warnings of all three sources
  // together.
  EXPECT_EQ(LogLines("Warning: Collada File models/odd.dae: the accessor of <source id=\"neg-"), 3) << LogText();
}

TEST_F(ReadersTest, ArraysSharingAnIdAreReadOnceAndSelfNamedOrUnknownArraysResolveAsTheyShould) {
  TDaeImporter& importer = Import(Collada(""));
  TDaeSourceStore& store = importer.GetSources();
  const char* accessor = R"(<accessor source="#same" count="2"><param name="X" type="float"/></accessor>)";
  ASSERT_TRUE(importer.ReadSource(*ParsedElement(
      std::string(R"(<source id="first"><float_array id="same" count="2">1 2</float_array><technique_common>)") +
      accessor + "</technique_common></source>")));
  ASSERT_TRUE(importer.ReadSource(*ParsedElement(
      std::string(R"(<source id="second"><float_array id="same" count="2">8 9</float_array><technique_common>)") +
      accessor + "</technique_common></source>")));
  // The second source's 8 and 9 are not read, because its array id is already known. Its accessor
  // is still made and points to the first array, so element 1 is 2.
  EXPECT_EQ(store.FindFloatAccessor("second")->Get(1, 0), 2.0f);
  EXPECT_EQ(store.FindFloatAccessor("first")->array, store.FindFloatAccessor("second")->array);

  // An array without id, its accessor naming the source itself.
  ASSERT_TRUE(importer.ReadSource(*ParsedElement(
      R"(<source id="self"><Name_array count="2">hip spine</Name_array><technique_common>)"
      R"(<accessor source="#self" count="2"><param name="JOINT" type="name"/></accessor></technique_common></source>)")));
  // An array without an id can't be named by one, so an accessor that refers to its own source
  // gets the array read just before it.
  EXPECT_EQ(store.FindNameAccessor("self")->Get(1, 0), TString("spine"));
  // The record of the last array has an empty id and a pointer set for one kind of value; here
  // that is names.
  EXPECT_EQ(store.GetLastArray().id, TString());
  EXPECT_TRUE(store.GetLastArray().names);
  EXPECT_FALSE(store.GetLastArray().floats);

  // An accessor that names neither an array nor its own source.
  EXPECT_FALSE(importer.ReadSource(*ParsedElement(
      R"(<source id="lost"><technique_common><accessor source="#nowhere" count="1"/></technique_common></source>)")));
  // The failed source leaves nothing under its id in any of the three kinds of accessor.
  EXPECT_FALSE(store.FindFloatAccessor("lost"));
  EXPECT_FALSE(store.FindNameAccessor("lost"));
  EXPECT_FALSE(store.HasIntAccessor("lost"));
}

TEST(DaeReaders, ParamTypesCountTheirComponentsAfterLowerCasing) {
  // The digits after the type give the count, and two digits with an x between them are
  // multiplied, so float3x4 gives 12. A type without digits counts as one value, and so does an
  // empty one.
  const std::pair<const char*, int> cases[] = {
      {"float", 1},  {"FLOAT4X4", 16}, {"float4x4", 16}, {"Float3", 3}, {"float7", 7}, {"int2x2", 4},
      {"bool4", 4},  {"double", 1},    {"name", 1},      {"IDREF", 1},  {"", 1},       {"float3x4", 12}};
  for (const auto& [type, count] : cases) EXPECT_EQ(ParseDaeParamType(type), count) << type;
}

TEST(DaeReaders, NumbersReadAsTheCLibraryReadsThem) {
  // Floats: bit for bit what strtof makes of the token, plain decimals (read
  // on a short path) and every other form alike.
  auto same = [](const std::string& token) {
    // The bytes are compared, not the values: == would call 0 and -0 equal, and the sign of zero
    // has to match too.
    const float ours = ParseDaeFloat(token), theirs = std::strtof(token.c_str(), nullptr);
    return std::memcmp(&ours, &theirs, sizeof(float)) == 0;
  };
  // From 16777216, which is 2 to the 24th, a float can no longer hold every integer: 16777217 has
  // to round, and it has to round as strtof does.
  for (const char* token : {"0", "-0", "1", "0.5", "-0.0533333", "16777215", "16777216", "16777217", "0.1", "3.14159",
                            "123456.7", "0.0000000001", "0.00000000001", "1.", ".5", "+2.5", "1e3", "-1.25E2",
                            "1.5abc", "abc", "-", "", "1.2.3", "99999999999999999999"})
    EXPECT_TRUE(same(token)) << token << ": " << ParseDaeFloat(token);
  // Mantissas about 2^24 and up to eleven places, signed and not.
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same tokens on every
    // run, so a failure can be repeated.
    seed = seed * 1664525u + 1013904223u;
    // Every fourth number lies between 16777200 and 16777239, on both sides of 2 to the 24th. The
    // others stay below a power of two that grows from 2 to 2 to the 26th, which varies their
    // length.
    const uint32_t digits = i % 4 == 0 ? 16777200u + seed % 40 : seed % (1u << (1 + i % 26));
    std::string token = std::to_string(digits);
    const size_t places = size_t(i % 12);
    if (places > 0) {
      // Pads with zeros so that a digit stands before the point. For digits 5 and three places,
      // three zeros make 0005, and the point then goes in at index 1 to give 0.005.
      if (token.size() <= places) token.insert(0, places + 1 - token.size(), '0');
      token.insert(token.size() - places, ".");
    }
    if (i % 3 == 0) token.insert(0, "-");
    // An ASSERT, so one bad token ends the loop and does not fill the output with up to 20000
    // failures.
    ASSERT_TRUE(same(token)) << token << ": " << ParseDaeFloat(token);
  }

  // Ints: plain ones as they read; longer or other forms clamped to 32 bits,
  // a leading "+" taken, the digits before anything else, none as 0.
  const std::pair<const char*, int32_t> ints[] = {
      {"0", 0},           {"-0", 0},           {"7", 7},
      {"-42", -42},       {"007", 7},          {"999999999", 999999999},
      {"1000000000", 1000000000},              {"2147483647", 2147483647},
      {"2147483648", std::numeric_limits<int32_t>::max()},
      {"-2147483649", std::numeric_limits<int32_t>::min()},
      {"99999999999999999999", std::numeric_limits<int32_t>::max()},
      {"+5", 5},          {"12abc", 12},       {"abc", 0},
      {"-", 0},           {"", 0},             {"--3", 0}};
  // A value one past either limit gives the limit itself and not a number of the opposite sign. In
  // --3 the second minus ends the number before a digit was seen, so the result is 0.
  for (const auto& [token, value] : ints) EXPECT_EQ(ParseDaeInt(token), value) << token;
}

TEST(DaeReaders, MatricesScaleOnlyTheirTranslationAndColoursKeepWhatTheTextGives) {
  // The scale of 0.5 acts on the fourth number of the first three rows: 2, 4 and 6 become 1, 2 and
  // 3. The rotation part and the last row stay as written.
  const TMat4 m = ParseDaeMatrix("1 0 0 2\n0 1 0 4\t0 0 1 6 0 0 0 1", 0.5f);
  const float expected[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
  for (int k = 0; k < 16; ++k) {
    // The matrix is stored by rows in the order of the text, so number k is in row k / 4 at column
    // k % 4.
    const TVec4& row = m.r[k / 4];
    const float values[4] = {row.x, row.y, row.z, row.w};
    EXPECT_EQ(values[k % 4], expected[k]) << k;
  }
  // A short matrix leaves zeros where numbers are missing.
  EXPECT_EQ(ParseDaeMatrix("1 2", 1).r[3].w, 0.0f);

  ParsedElement shading("<phong><diffuse><color>0.5 0.25</color></diffuse><shininess><float>12.5</float></shininess></phong>");
  // Missing components are 0, the alpha included: a colour given by two numbers comes out fully
  // transparent, not opaque.
  EXPECT_EQ(ReadDaeColor(shading->FirstChildElement("diffuse")), TColor(0.5f, 0.25f, 0, 0));
  // There is no ambient child, so the reader is handed null and returns the default colour.
  // Callers can pass the result of a child lookup without checking it.
  EXPECT_EQ(ReadDaeColor(shading->FirstChildElement("ambient")), TColor());
  EXPECT_EQ(ReadDaeShininess(shading->FirstChildElement("shininess")), 12.5f);
  EXPECT_EQ(ReadDaeShininess(nullptr), 0.0f);
}

TEST(DaeRecords, JointWeightsSortHeaviestFirstAndTiesGoToTheHigherJoint) {
  std::vector<TDaeJointWeight> weights = {{0.25f, 1}, {0.5f, 2}, {0.25f, 7}, {NAN, 9}, {0.125f, 0xFFFF}};
  // The order has to place NaN consistently, because std::sort requires a strict weak ordering and
  // a plain comparison with NaN breaks that. Here NaN goes last, after the smallest real weight.
  std::sort(weights.begin(), weights.end());
  std::vector<uint16_t> joints;
  for (const TDaeJointWeight& weight : weights) joints.push_back(weight.joint);
  EXPECT_EQ(joints, (std::vector<uint16_t>{2, 7, 1, 0xFFFF, 9}));

  TDaeVertexKey a{1, TDaeVertexKey::kAbsent, 3}, b{1, 0, 0};
  // The first members are equal, so the second decides: kAbsent sorts before index 0. The third
  // members, 3 against 0, would give the opposite answer and are not reached.
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
}

// hip > spine > hand, hip > leg; a second top-level tree with arm.
const char* kScene = R"(<visual_scene id="scene">
  <node id="hip"><node id="spine"><node id="hand"/></node><node id="leg"/></node>
  <node id="other"><node id="arm"/>
    <instance_controller url="#c1"><skeleton>#spine</skeleton></instance_controller>
    <node id="deep"><instance_controller url="#c2"><skeleton>#hip</skeleton><skeleton>#arm</skeleton></instance_controller></node>
  </node>
</visual_scene>)";

TEST_F(ReadersTest, TheCommonAncestorIsTheLowestNodeHoldingBothIds) {
  TDaeImporter& importer = Import(Collada(""));
  ParsedElement scene(kScene);
  struct Case {
    const char* a;
    const char* b;
    const char* common;
  };
  // A node counts as holding itself, so spine and hand give spine, and hand with itself gives
  // hand. The trees of hip and other have no node in common, so hand and arm give an empty name,
  // as does an id that is not in the scene.
  const Case cases[] = {{"hand", "leg", "hip"}, {"spine", "hand", "spine"}, {"hand", "hand", "hand"},
                        {"hand", "arm", ""},    {"leg", "nowhere", ""},     {"arm", "other", "other"}};
  for (const Case& c : cases) {
    // Starts with a leftover value to show that a search without a result clears it.
    TString common("stale");
    importer.FindCommonAncestor(*scene, c.a, c.b, common);
    EXPECT_EQ(common, TString(c.common)) << c.a << " " << c.b;
  }
  // The controllers name spine, then hip and arm: spine and hip give hip;
  // arm lies under another top-level node, so hip stays.
  TString root;
  for (const TiXmlElement* node = scene->FirstChildElement("node"); node; node = node->NextSiblingElement("node"))
    importer.FindSkeletonRoot(*node, root, *scene);
  EXPECT_EQ(root, TString("hip"));
}

TEST_F(ReadersTest, SearchesStopAtTheirDepthLimit) {
  // A chain of nodes deeper than a walk goes: the id at the bottom is never reached.
  std::string chain;
  // Ten levels more than a walk may descend, so the last node is out of reach by a margin while
  // the first ones are well within it.
  const int depth = TDaeImporter::kMaxDepth + 10;
  for (int i = 0; i < depth; ++i) chain += "<node id=\"n" + std::to_string(i) + "\">";
  for (int i = 0; i < depth; ++i) chain += "</node>";
  ParsedElement scene("<visual_scene>" + chain + "</visual_scene>");
  TDaeImporter& importer = Import(Collada(""));
  TString common;
  importer.FindCommonAncestor(*scene, "n0", "n5", common);
  EXPECT_EQ(common, TString("n0"));
  importer.FindCommonAncestor(*scene, "n0", TString::Format("n%d", depth - 1), common);
  // The node n0 does hold the bottom one, but the search gives up before it gets there and answers
  // as for an unknown id, clearing the n0 left by the call before.
  EXPECT_EQ(common, TString());
}

}  // namespace
