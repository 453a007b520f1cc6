// Images, effects and materials: texture paths in the texture folder, the
// sampler's filter and wrap, each shading kind's material and shade mode,
// cull none, materials sharing an effect, and what is left out.
#include <gtest/gtest.h>

#include "collada/daereaders.h"
#include "core/render/effect3d.h"
#include "core/render/renderstate.h"
#include "core/render/texture.h"
#include "daefixture.h"

namespace {

class MaterialsTest : public DaeTest {
 protected:
  // The effect the material id gets from the document, read under the base name.
  std::shared_ptr<T3dEffect> EffectOf(TDaeImporter& importer, const char* material) {
    // Starts out null, so a null result means that the material got no effect.
    std::shared_ptr<T3dEffect> effect;
    // The return value does not say whether the material was found: it is true for unknown
    // materials as well, as a later test shows. The check is an EXPECT because an ASSERT can't be
    // used in a function that returns a value.
    EXPECT_TRUE(importer.ReadMaterialLibraries(effect, material));
    return effect;
  }
};

TEST(DaeNameTables, FiltersAndWrapModes) {
  // 1 means linear and 0 nearest. A name with LINEAR in either half gives 1, so
  // NEAREST_MIPMAP_LINEAR does too. Names are matched with their case, and unknown or empty text
  // falls back to 1.
  const std::pair<const char*, int> filters[] = {
      {"NONE", 0}, {"NEAREST", 0}, {"LINEAR", 1}, {"NEAREST_MIPMAP_NEAREST", 0}, {"LINEAR_MIPMAP_NEAREST", 1},
      {"NEAREST_MIPMAP_LINEAR", 1}, {"LINEAR_MIPMAP_LINEAR", 1}, {"nearest", 1}, {"", 1}};
  for (const auto& [text, value] : filters) EXPECT_EQ(ParseDaeFilter(text), value) << text;
  // Unknown, empty or lower-case text falls back to 1, which is wrap. BORDER and NONE are known
  // names and give 0, the same as CLAMP.
  const std::pair<const char*, int> modes[] = {{"WRAP", 1},  {"MIRROR", 2}, {"CLAMP", 0}, {"BORDER", 0},
                                               {"NONE", 0},  {"clamp", 1},  {"", 1}};
  for (const auto& [text, value] : modes) EXPECT_EQ(ParseDaeWrapMode(text), value) << text;
}

TEST_F(MaterialsTest, ImagesAreLookedForByTheirOwnNameInTheTextureFolder) {
  TDaeImporter& importer = Import(ColladaData("materials.dae"), "models/hero");
  // The images are read along with the materials at the first lookup, so this call has to come
  // before GetImages() is examined. The effect itself is not checked here.
  std::shared_ptr<T3dEffect> effect = EffectOf(importer, "wood");
  const auto& images = importer.GetImages();
  // "../maps/wood.png", "bare.png" and the profile's own "inner.png"; no
  // image for the one without <init_from>; the surface's sid has wood's.
  for (const auto& [id, path] : {std::pair{"wood-image", "models/textures/wood.png"},
                                 std::pair{"bare-image", "models/textures/bare.png"},
                                 std::pair{"inner-image", "models/textures/inner.png"}}) {
    // The id is checked first, because at() throws on a missing key and would hide which image was
    // absent.
    ASSERT_TRUE(images.count(id)) << id;
    ASSERT_TRUE(images.at(id)) << id;
    EXPECT_EQ(images.at(id)->GetFileName(), TString(path)) << id;
    EXPECT_EQ(manager->FindAsset(path), images.at(id)) << id;
  }
  EXPECT_FALSE(images.count("empty-image"));
  // The surface's sid is entered as a second key for the same texture object, which lets a sampler
  // that names the surface reach the image.
  EXPECT_EQ(images.at("wood-surface"), images.at("wood-image"));
  // A missing file does not leave a null entry: the texture exists under its path with a blank in
  // place of its pixels, and a warning records it.
  EXPECT_EQ(LogLines("Warning: Collada File models/hero.dae: image \"wood-image\": models/textures/wood.png was not "
                     "found; a blank stands in"),
            1)
      << LogText();

  // A Windows path in a container without a folder.
  TDaeImporter& triangle = Import(ColladaData("triangle.dae"), "triangle");
  EffectOf(triangle, "check-material");
  // With no folder in the container's name, the path starts at textures, without a leading slash.
  EXPECT_EQ(triangle.GetImages().at("check-image")->GetFileName(), TString("textures/check.png"));
}

TEST_F(MaterialsTest, ImageNamesThatLeaveTheFolderOrCarryOptionsAreLeftOut) {
  // What follows the last slash or backslash is the candidate name. That leaves two dots for the
  // first two, and nothing for the last. The third has a usable stem but carries an option after
  // the question mark.
  for (const char* initFrom : {"..", "maps\\..", "wood.png?noqueue", "models/"}) {
    TDaeImporter& importer = Import(Collada(std::string(R"(<library_images><image id="i"><init_from>)") + initFrom +
                                            "</init_from></image></library_images>"));
    std::shared_ptr<T3dEffect> effect;
    // Called for its side effect of reading the image library; no material of that name is needed.
    importer.ReadMaterialLibraries(effect, "none");
    EXPECT_FALSE(importer.GetImages().count("i")) << initFrom;
  }
  // The log gathers lines over the four imports, so this is one warning for each name.
  EXPECT_EQ(LogLines("image \"i\" names no usable file"), 4) << LogText();
}

TEST_F(MaterialsTest, PhongWithATextureIsWhiteAndTakesTheSamplersFilterAndWrap) {
  TDaeImporter& importer = Import(ColladaData("triangle.dae"), "models/triangle");
  std::shared_ptr<T3dEffect> effect = EffectOf(importer, "check-material");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetShadeMode(), kShadeGouraud);
  EXPECT_EQ(effect->GetCullMode(), kCullNone);
  // The texture stands where a diffuse colour would, so the material's diffuse is set to opaque
  // white.
  EXPECT_EQ(effect->GetMaterial().diffuse, TColor(1, 1, 1, 1));
  EXPECT_EQ(effect->GetMaterial().ambient, TColor(0.2f, 0.2f, 0.2f, 1));
  EXPECT_EQ(effect->GetMaterial().specular, TColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(effect->GetMaterial().power, 20.0f);
  ASSERT_TRUE(effect->GetTexture());
  EXPECT_EQ(effect->GetTexture()->GetFileName(), TString("models/textures/check.png"));
  // NEAREST, CLAMP, MIRROR.
  EXPECT_EQ(effect->GetTextureFilter(), 0);
  EXPECT_EQ(effect->GetAddressU(), 0);
  EXPECT_EQ(effect->GetAddressV(), int(kAddressMirror));
  EXPECT_TRUE(effect->HasChanged());

  // A sampler without filter or wrap gives linear and wrapped.
  std::shared_ptr<T3dEffect> wood = EffectOf(Import(ColladaData("materials.dae"), "models/hero"), "wood");
  ASSERT_TRUE(wood);
  EXPECT_EQ(wood->GetTextureFilter(), 1);
  EXPECT_EQ(wood->GetAddressU(), int(kAddressWrap));
  EXPECT_EQ(wood->GetAddressV(), int(kAddressWrap));
  EXPECT_EQ(wood->GetMaterial().specular, TColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(wood->GetMaterial().power, 32.0f);
}

TEST_F(MaterialsTest, EachShadingKindGivesItsShadeModeAndMaterial) {
  TDaeImporter& importer = Import(ColladaData("materials.dae"), "models/hero");
  struct Case {
    const char* material;
    int32_t shade;
    TMaterial expected;
  };
  // Fields not set here keep TMaterial's defaults, so the comparison also checks that the importer
  // leaves alone what the document does not give.
  TMaterial glow, matte, shiny;
  glow.emissive = TColor(1, 0.5f, 0, 1);
  matte.ambient = TColor(0.1f, 0.2f, 0.3f, 1);
  matte.diffuse = TColor(0.5f, 0.25f, 0, 0);
  shiny.diffuse = TColor(0, 0, 1, 1);
  shiny.power = 8;
  const Case cases[] = {{"glow", kShadeFlat, glow}, {"matte", kShadeGouraud, matte}, {"shiny", kShadeGouraud, shiny}};
  for (const Case& c : cases) {
    std::shared_ptr<T3dEffect> effect = EffectOf(importer, c.material);
    ASSERT_TRUE(effect) << c.material;
    EXPECT_EQ(effect->GetShadeMode(), c.shade) << c.material;
    EXPECT_TRUE(effect->GetMaterial() == c.expected) << c.material;
    EXPECT_EQ(effect->GetCullMode(), kCullNone) << c.material;
    EXPECT_FALSE(effect->GetTexture()) << c.material;
    EXPECT_EQ(effect->GetTextureFilter(), 1) << c.material;
  }
}

TEST_F(MaterialsTest, MaterialsOfOneEffectShareItAndUnknownOrMissingOnesGetNone) {
  TDaeImporter& importer = Import(ColladaData("materials.dae"), "models/hero");
  std::shared_ptr<T3dEffect> wood = EffectOf(importer, "wood");
  ASSERT_TRUE(wood);
  // Both materials hold the same object, so a change made through one shows in the other.
  EXPECT_EQ(EffectOf(importer, "oak"), wood);
  EXPECT_EQ(importer.GetEffects().at("wood-effect"), wood);
  for (const char* none : {"cg", "lost", "bare", "bare-effect", "no-such-material"})
    EXPECT_FALSE(EffectOf(importer, none)) << none;
  EXPECT_EQ(LogLines("material \"bare\" has no <instance_effect>"), 1) << LogText();
  EXPECT_EQ(LogLines("effect \"bare-effect\" has no <technique>"), 1) << LogText();
  // The libraries were read once, at the first lookup.
  EXPECT_EQ(LogLines("image \"wood-image\""), 1) << LogText();
  // Materials that end up without an effect cost a warning at most; they do not turn the import
  // into a failure.
  EXPECT_TRUE(importer.Succeeded());
}

TEST_F(MaterialsTest, MissingChildrenAreSkippedWithoutAFault) {
  TDaeImporter& importer = Import(ColladaData("hostile/missing_parts.dae"), "models/parts");
  EXPECT_FALSE(EffectOf(importer, "M"));
  // A sampler without a source is dropped entirely, with no half-filled record left behind.
  EXPECT_TRUE(importer.GetSamplers().empty());
  EXPECT_EQ(LogLines("surface \"s\" has no <init_from>"), 1) << LogText();
  EXPECT_EQ(LogLines("sampler \"t\" has no <source>"), 1) << LogText();
  EXPECT_EQ(LogLines("effect \"E\" has no <technique> with lambert"), 1) << LogText();
}

}  // namespace
