// Images, <profile_COMMON> effects and materials: every material id maps to
// a T3dEffect (shared by the materials of one effect), built once per import
// at the first material lookup.
#include <tinyxml.h>

#include <map>
#include <string>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"
#include "core/assets/assetmanager.h"
#include "core/render/effect3d.h"
#include "core/render/surfacetexture.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"

namespace {

// Calls visit for the direct children of that name in document order; true when no call returned
// false, so also when there are no children. The visit stands before "&& ok" so that a failure
// does not keep the later children from being read.
template <class Visit>
bool EachChild(const TiXmlElement& parent, const char* name, Visit visit) {
  bool ok = true;
  for (const TiXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
    ok = visit(*child) && ok;
  return ok;
}

// The file name of an image's <init_from>: its last component, whatever
// folders (or drive) the document wrote before it.
std::string ImageFileName(std::string_view initFrom) {
  std::string name(initFrom);
  for (char& c : name)
    if (c == '\\') c = '/';
  // After the loop above only "/" separates: "C:\tex\wood.png" gives "wood.png". A path that ends
  // in a separator gives an empty name, which ReadImage turns down.
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int ParseDaeFilter(std::string_view text) {
  // std::less<> lets find compare the string_view itself, without building a std::string for each
  // lookup.
  static const std::map<std::string, int, std::less<>> filters = {
      {"NONE", 0},
      {"NEAREST", 0},
      {"LINEAR", 1},
      {"NEAREST_MIPMAP_NEAREST", 0},
      {"LINEAR_MIPMAP_NEAREST", 1},
      {"NEAREST_MIPMAP_LINEAR", 1},
      {"LINEAR_MIPMAP_LINEAR", 1}};
  const auto found = filters.find(text);
  return found == filters.end() ? 1 : found->second;
}

int ParseDaeWrapMode(std::string_view text) {
  static const std::map<std::string, int, std::less<>> modes = {
      {"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 0}, {"BORDER", 0}, {"NONE", 0}};
  // The match is exact, case included: "CLAMP" gives 0, but "clamp" is not in the table and gives
  // 1. An absent element reads as empty text and so gives 1 too.
  const auto found = modes.find(text);
  return found == modes.end() ? 1 : found->second;
}

// The first call reads the libraries, later ones only look up. The result is true even for an
// unknown id; what the passes returned goes into mSucceeded instead.
bool TDaeImporter::ReadMaterialLibraries(std::shared_ptr<T3dEffect>& effect, const TString& materialId) {
  if (!mMaterialsRead) {
    // Images before the effects that use them, effects before the
    // materials that name them.
    const bool images = ReadImages();
    const bool effects = ReadEffects();
    const bool materials = ReadMaterials();
    // Each pass has already run and left its result in a variable; calling them inside this &&
    // chain would skip the passes after a failed one.
    mSucceeded = mSucceeded && images && effects && materials;
    mMaterialsRead = true;
  }
  // An unknown id leaves the caller's effect as it was, while a material whose effect was not
  // found has a null entry and sets it to null.
  const auto found = mEffects.find(materialId);
  if (found != mEffects.end()) effect = found->second;
  return true;
}

bool TDaeImporter::ReadImages() {
  // Without a root there is nothing to read, which counts as success.
  return !mRoot || EachChild(*mRoot, "library_images", [&](const TiXmlElement& e) { return ReadImageList(e); });
}

bool TDaeImporter::ReadEffects() {
  return !mRoot || EachChild(*mRoot, "library_effects", [&](const TiXmlElement& e) { return ReadEffectLibrary(e); });
}

bool TDaeImporter::ReadMaterials() {
  return !mRoot ||
         EachChild(*mRoot, "library_materials", [&](const TiXmlElement& e) { return ReadMaterialLibrary(e); });
}

bool TDaeImporter::ReadImageList(const TiXmlElement& element) {
  return EachChild(element, "image", [&](const TiXmlElement& e) { return ReadImage(e); });
}

bool TDaeImporter::ReadImage(const TiXmlElement& image) {
  const TString id(DaeAttribute(image, "id"));
  const TiXmlElement* initFrom = image.FirstChildElement("init_from");
  // An image without <init_from> gets no entry, so a surface or sampler that names it ends up with
  // a null texture.
  if (!initFrom) return true;
  const std::string name = ImageFileName(DaeText(initFrom));
  // Only a plain file name in the texture folder: no way up, and no image
  // options of the engine's own ("?...").
  if (name.empty() || name == "." || name == ".." || name.find('?') != std::string::npos) {
    Warn(TString::Format("image \"%s\" names no usable file (\"%s\"); it is left out", id.CStr(), name.c_str()));
    return true;
  }
  const TString path = mTextureFolder + "/" + TString(name);
  std::shared_ptr<TTexture> texture = TTexture::Get(path);
  if (!texture) {
    // A blank stands in under the path, so every user of the image shares it.
    Warn(TString::Format("image \"%s\": %s was not found; a blank stands in", id.CStr(), path.CStr()));
    texture = TSurfaceTexture::Create(4, 4, false, 0, true);
    if (texture) {
      if (TTextureData* data = texture->GetTextureData()) data->SetFileName(path);
      if (TAssetManager* manager = GetAssetManager()) manager->RegisterAsset(path, texture, false);
    }
  } else if (texture->GetLoadState() == kAssetNotLoaded) {
    // Only a texture still in the not-loaded state is queued; one in any other state is used as it
    // is.
    texture->QueueLoad(false);
  }
  // Null when even the blank could not be created. An id that comes again replaces the earlier
  // texture, so here the last one wins.
  mImages[id] = texture;
  return true;
}

bool TDaeImporter::ReadEffectLibrary(const TiXmlElement& library) {
  return EachChild(library, "effect", [&](const TiXmlElement& e) { return ReadProfileCommon(e); });
}

// The order matters: surfaces look up images, samplers look up surfaces, and the technique looks
// up samplers, each in the maps filled by the step before. Images may stand in the effect or in
// its profile, so both are read first.
bool TDaeImporter::ReadProfileCommon(const TiXmlElement& effect) {
  const bool images = ReadImageList(effect);
  const TiXmlElement* profile = effect.FirstChildElement("profile_COMMON");
  if (!profile) return images;
  const bool profileImages = ReadImageList(*profile);
  const bool surfaces = ReadSurfaces(*profile);
  const bool samplers = ReadSamplers(*profile);
  const bool technique = ReadTechnique(*profile, TString(DaeAttribute(effect, "id")));
  return images && profileImages && surfaces && samplers && technique;
}

// Files each surface's texture under the param's sid in mImages, beside the images themselves, so
// a sampler finds either by one lookup. The map is kept from effect to effect; a sid used again is
// overwritten here before that effect's samplers are read.
bool TDaeImporter::ReadSurfaces(const TiXmlElement& profile) {
  for (const TiXmlElement* param = profile.FirstChildElement("newparam"); param;
       param = param->NextSiblingElement("newparam")) {
    const TiXmlElement* surface = param->FirstChildElement("surface");
    if (!surface) continue;
    const TString sid(DaeAttribute(*param, "sid"));
    const TiXmlElement* initFrom = surface->FirstChildElement("init_from");
    if (!initFrom) {
      Warn(TString::Format("surface \"%s\" has no <init_from>; it is left out", sid.CStr()));
      continue;
    }
    const auto image = mImages.find(DaeText(initFrom));
    // An unknown image stores null, so an earlier texture under the same sid does not stay behind.
    mImages[sid] = image == mImages.end() ? nullptr : image->second;
  }
  return true;
}

bool TDaeImporter::ReadSamplers(const TiXmlElement& profile) {
  for (const TiXmlElement* param = profile.FirstChildElement("newparam"); param;
       param = param->NextSiblingElement("newparam")) {
    const TiXmlElement* sampler = param->FirstChildElement("sampler2D");
    if (!sampler) continue;
    const TString sid(DaeAttribute(*param, "sid"));
    const TiXmlElement* source = sampler->FirstChildElement("source");
    if (!source) {
      Warn(TString::Format("sampler \"%s\" has no <source>; it is left out", sid.CStr()));
      continue;
    }
    // Taken only after the <source> check, because operator[] creates the record when the sid is
    // new.
    TDaeSampler& record = mSamplers[sid];
    const auto image = mImages.find(DaeText(source));
    record.texture = image == mImages.end() ? nullptr : image->second;
    // Only the magnification filter is read. A sampler without these three elements gets 1 for
    // each: linear filtering and wrapping both ways.
    record.filter = ParseDaeFilter(DaeText(sampler->FirstChildElement("magfilter")));
    record.wrapS = ParseDaeWrapMode(DaeText(sampler->FirstChildElement("wrap_s")));
    record.wrapT = ParseDaeWrapMode(DaeText(sampler->FirstChildElement("wrap_t")));
  }
  return true;
}

// Builds the effect from the profile's first <technique> and stores it under the effect's id,
// where ReadMaterial looks it up. Without usable shading nothing is stored, and materials that
// name the effect get null.
bool TDaeImporter::ReadTechnique(const TiXmlElement& profile, const TString& effectId) {
  const TiXmlElement* technique = profile.FirstChildElement("technique");
  const TiXmlElement* shading = nullptr;
  bool constant = false;
  if (technique)
    for (const char* name : {"lambert", "constant", "phong", "blinn"})
      if ((shading = technique->FirstChildElement(name))) {
        constant = std::string_view(name) == "constant";
        break;
      }
  if (!shading) {
    Warn(TString::Format("effect \"%s\" has no <technique> with lambert, constant, phong or blinn shading; it is left "
                         "out",
                         effectId.CStr()));
    return true;
  }
  auto effect = std::make_shared<T3dEffect>();
  effect->SetShadeMode(constant ? kShadeFlat : kShadeGouraud);
  ReadColorOrTexture(*shading, *effect);
  // No culling, so faces are drawn from both sides whatever their winding.
  effect->SetCullMode(kCullNone);
  mEffects[effectId] = effect;
  return true;
}

bool TDaeImporter::ReadColorOrTexture(const TiXmlElement& shading, T3dEffect& effect) {
  TMaterial material;
  material.emissive = ReadDaeColor(shading.FirstChildElement("emission"));
  material.ambient = ReadDaeColor(shading.FirstChildElement("ambient"));
  material.specular = ReadDaeColor(shading.FirstChildElement("specular"));
  material.power = ReadDaeShininess(shading.FirstChildElement("shininess"));
  const TiXmlElement* diffuse = shading.FirstChildElement("diffuse");
  const TiXmlElement* texture = diffuse ? diffuse->FirstChildElement("texture") : nullptr;
  if (texture) {
    // White, so that the material does not tint the texture; a <color> beside the <texture> is not
    // read.
    material.diffuse = TColor(1, 1, 1, 1);
    const auto found = mSamplers.find(DaeAttribute(*texture, "texture"));
    // The texture attribute holds a sampler's sid, without a "#" to strip. An unknown sid falls
    // back to a default record, and the effect is still built.
    const TDaeSampler sampler = found == mSamplers.end() ? TDaeSampler() : found->second;
    effect.SetTexture(sampler.texture);
    effect.SetTextureFilter(sampler.filter);
    effect.SetTextureAddress(sampler.wrapS, sampler.wrapT);
  } else {
    // Without a <diffuse> the pointer is null and the colour reads as four zeros, alpha included.
    material.diffuse = ReadDaeColor(diffuse);
  }
  effect.SetMaterial(material);
  return true;
}

bool TDaeImporter::ReadMaterialLibrary(const TiXmlElement& library) {
  return EachChild(library, "material", [&](const TiXmlElement& e) { return ReadMaterial(e); });
}

bool TDaeImporter::ReadMaterial(const TiXmlElement& material) {
  const TString id(DaeAttribute(material, "id"));
  const TiXmlElement* instance = material.FirstChildElement("instance_effect");
  if (!instance) {
    Warn(TString::Format("material \"%s\" has no <instance_effect>; it is left out", id.CStr()));
    return true;
  }
  // Shared, not copied: every material of one effect holds the same one.
  const auto effect = mEffects.find(DaeReferenceView(DaeAttribute(*instance, "url")));
  // Materials go into the same map as effects, which is why effects have to be read first and why
  // ReadMaterialLibraries needs a single lookup.
  mEffects[id] = effect == mEffects.end() ? nullptr : effect->second;
  return true;
}
