#pragma once
// TDaeImporter: reads one Collada 1.4 document into engine objects, once,
// inside TDaeFile::Load. Its passes run in order over the root element:
// geometries (every primitive element a welded, indexed TMeshImpl), then
// visual scenes (which read the material libraries for the meshes they
// place, and the skins and skeletons of those meshes), then animations;
// each runs even when an earlier one failed, and
// Succeeded() is the AND of their results.
//
// Conventions of the whole import: a reference ("#id") is used without its
// first character; ids compare exactly; a missing attribute reads as empty;
// matrices keep the document's element order, with only their translation
// scaled by the unit scale; positions are scaled, nothing else is; the up
// axis is not applied. What the document gets wrong in ways a pass can name
// is dropped with one "Warning:" line, and the rest imports.
//
// What an import makes beyond the document's own values (copies of mesh
// entries for instances and models, animation keys, inverse binds, skin
// records and bones, skeleton bones, registration names) is counted against
// one allowance that grows with the document's size: a document whose
// references multiply past it is refused whole, with one "ERROR:" line.
// Lookups by id go through indexes built once, so no reference walks the
// document again; ids and references longer than kMaxIdBytes refuse the
// document, so that comparing and copying them stays cheap however often
// they are named.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "collada/daeindex.h"
#include "collada/daerecords.h"
#include "collada/daesourcestore.h"
#include "core/base/qzlist.h"
#include "core/models/skeletalanimation.h"
#include "core/base/tstring.h"

class TAnimation;
class TBone;
class TCamera;
class TSkeleton;
class TMesh;
class TModel;
class TTexture;
class T3dEffect;
class TiXmlElement;
struct TXmlTreeCounts;

// Which output vertices each Collada position index made, in creation order.
class TDaePositionRemap {
 public:
  void Add(int32_t position, uint32_t vertex) { mPairs.emplace_back(position, vertex); }
  // Sorts once the mesh is built; lookups come after.
  void Finish();
  std::vector<uint32_t> Find(int32_t position) const;
  size_t Size() const { return mPairs.size(); }
  // (position, vertex), ordered by position once finished.
  const std::vector<std::pair<int32_t, uint32_t>>& Pairs() const { return mPairs; }

 private:
  std::vector<std::pair<int32_t, uint32_t>> mPairs;
};

using TDaeMeshEntries = std::vector<TDaeMeshEntry>;
using TSkeletalAnimationChannel = TSkeletalAnimation::TAnimationChannel;

class TDaeImporter {
 public:
  // A walk down the node tree goes no deeper than this.
  static constexpr int kMaxDepth = 256;
  // A primitive element may weld into at most this many vertices (16-bit indices).
  static constexpr int kMaxVertices = 65536;
  // What an import may make, in bytes: this much, and this many more for
  // every byte of the document.
  static constexpr int64_t kMadeAllowance = int64_t(64) << 20;
  static constexpr int64_t kMadeBytesPerDocumentByte = 8;
  // Meshes registered under one id take the id with up to this many "_"
  // appended; later ones take the id, as many "_" and their number.
  static constexpr size_t kUnderscoreNames = 8;
  // The longest id or reference (an "id", "sid", "url", "source", "target",
  // "symbol", "material" or "texture", or the text of a <skeleton>,
  // <init_from> or sampler <source>) a document may hold.
  static constexpr size_t kMaxIdBytes = 1024;

  // document names the file in warnings; documentBytes (its size) sets the
  // allowance.
  explicit TDaeImporter(const TString& document = TString(), int64_t documentBytes = 0);
  ~TDaeImporter();
  TDaeImporter(const TDaeImporter&) = delete;
  TDaeImporter& operator=(const TDaeImporter&) = delete;

  // The whole import of the root element under the container's base name.
  // scan, when given, is what the scan before the parse found in the text.
  void Load(const TString& baseName, const TiXmlElement& root, const TXmlTreeCounts* scan = nullptr);

  bool Succeeded() const { return mSucceeded; }
  // Whether the import needed more than its allowance and stopped; what it
  // built is then of no use.
  bool Refused() const { return mRefused; }
  int64_t GetAllowance() const { return mAllowance; }
  // Bytes counted against the allowance so far.
  int64_t GetMadeBytes() const { return mMadeBytes; }
  // Elements the lookups by id have looked at, the indexes they built
  // included: it grows with the document, however often its ids are named.
  int64_t GetSearchSteps() const { return mSearchSteps; }
  // Takes bytes from the allowance; false, with the import refused and one
  // log line, when not that many are left.
  bool Spend(int64_t bytes);
  // The k-th name (from 0) a mesh of the id may register under: the id,
  // then the id with k "_" up to kUnderscoreNames, then the id, that many
  // "_" and k.
  static TString RegistrationName(const TString& id, size_t k);
  TQzLinkList<std::shared_ptr<TCamera>>& GetCameras() { return mCameras; }
  TQzLinkList<std::shared_ptr<TMesh>>& GetMeshes() { return mMeshes; }
  TQzLinkList<std::shared_ptr<TAnimation>>& GetAnimations() { return mAnimations; }
  TQzLinkList<std::shared_ptr<TModel>>& GetModels() { return mModels; }
  const TString& GetTextureFolder() const { return mTextureFolder; }
  float GetUnitScale() const { return mUnitScale; }
  TDaeSourceStore& GetSources() { return mSources; }
  const TDaeIdMap<TDaeMeshEntries>& GetGeometryMeshes() const { return mGeometryMeshes; }
  const TDaeIdMap<TDaeMeshEntries>& GetSceneMeshes() const { return mSceneMeshes; }
  const TDaeIdMap<std::shared_ptr<TTexture>>& GetImages() const { return mImages; }
  const TDaeIdMap<std::shared_ptr<T3dEffect>>& GetEffects() const { return mEffects; }
  const TDaeIdMap<TDaeSampler>& GetSamplers() const { return mSamplers; }
  // The position remap of a mesh this import built; null for any other.
  const TDaePositionRemap* FindVertexRemap(const std::shared_ptr<TMesh>& mesh) const;

  // ---- passes
  bool ReadGeometries();
  // One model for every <scene> instancing a visual scene with meshes.
  bool ReadVisualScenes();
  // One skeletal animation "animation" for every <library_animations> with
  // a whole-matrix channel.
  bool ReadAnimations();
  // Reads images, effects and materials at the first call; then sets effect
  // to the material's effect when the id is known. Always true.
  bool ReadMaterialLibraries(std::shared_ptr<T3dEffect>& effect, const TString& materialId);

  // ---- readers
  // A <source>'s arrays (float, int, Name, IDREF), then its accessor.
  bool ReadSource(const TiXmlElement& source);
  // The float accessor of the last POSITION input of the mesh's <vertices>.
  const TDaeAccessor<float>* FindPositionAccessor(const TiXmlElement& mesh) const;
  const TDaeAccessor<float>* FindInputAccessor(const TiXmlElement& input) const;
  const TDaeAccessor<TString>* FindInputNameAccessor(const TiXmlElement& input) const;
  // The skeleton root of a visual scene: every <skeleton> of the node's
  // controller instances, then its child nodes, depth first. Each call
  // indexes the scene once; the visual-scene pass indexes it once for all
  // its top-level nodes.
  void FindSkeletonRoot(const TiXmlElement& node, TString& root, const TiXmlElement& scene) const;
  // The lowest node of the scene holding both ids (a when they are equal);
  // empty when no top-level node holds both.
  void FindCommonAncestor(const TiXmlElement& scene, const TString& a, const TString& b, TString& result) const;

  // ---- skins and skeletons (daeskin.cpp)
  // Appends the controller's skinned entries, each with the skeleton root;
  // a controller is read once, later instances share its skins. false when
  // no controller has the id.
  bool ReadControllers(TDaeMeshEntries& entries, const TString& controllerId, const TString& skeletonRoot);
  // The skeleton of the joint node tree under the root id, built once.
  bool ReadJointNodes(std::shared_ptr<TSkeleton>& skeleton, const TString& rootId);
  // Appends copies of the geometry's entries; false when it has none, or
  // when the allowance has no room for them.
  bool CopyGeometryMeshes(TDaeMeshEntries& entries, std::string_view geometryId);

  void Warn(const TString& text) const { mSources.Warn(text); }

 private:
  // Geometry (daegeometry.cpp).
  struct TPrimitive;
  bool ReadMesh(const TiXmlElement& geometry);
  bool ReadPrimitives(const TString& geometryId, const TiXmlElement& mesh);
  bool ReadPrimitiveInputs(const TString& geometryId, const TDaeAccessor<float>* positions,
                           const TiXmlElement& element, int primitiveType);
  bool BuildMesh(const TString& geometryId, const TPrimitive& primitive);
  template <class Vertex>
  void BuildVertices(const TPrimitive& primitive, std::vector<uint16_t>& indices, std::vector<Vertex>& vertices,
                     TDaePositionRemap& remap, bool& tooMany) const;

  // Materials and effects (daematerials.cpp).
  bool ReadImages();
  bool ReadEffects();
  bool ReadMaterials();
  bool ReadImageList(const TiXmlElement& element);
  bool ReadImage(const TiXmlElement& image);
  bool ReadEffectLibrary(const TiXmlElement& library);
  bool ReadProfileCommon(const TiXmlElement& effect);
  bool ReadSurfaces(const TiXmlElement& profile);
  bool ReadSamplers(const TiXmlElement& profile);
  bool ReadTechnique(const TiXmlElement& profile, const TString& effectId);
  bool ReadColorOrTexture(const TiXmlElement& shading, T3dEffect& effect);
  bool ReadMaterialLibrary(const TiXmlElement& library);
  bool ReadMaterial(const TiXmlElement& material);

  // Skins and skeletons (daeskin.cpp).
  struct TSkinInput;
  struct TSkinBinds;
  bool ReadSkin(const TiXmlElement& controller);
  // What the skin gives all its meshes, read once: sources, bind shape,
  // inputs, influence lists. false when a source failed.
  bool ReadSkinData(const TString& controllerId, const TiXmlElement& skin, TSkinInput& input);
  // The inverse binds, bone names and every needed position's influences,
  // once per skin; false (with its line) when the skin is dropped.
  bool ReadSkinBinds(const TString& controllerId, const TSkinInput& input, const TDaeMeshEntries& geometry,
                     TSkinBinds& binds);
  bool BuildSkinMesh(const TString& controllerId, const TSkinBinds& binds, const TDaeMeshEntry& geometry);
  bool BuildSkeleton(std::shared_ptr<TSkeleton>& skeleton, const TiXmlElement& root, const TString& rootId);
  // cut is set when nodes lie deeper than walks go (they are left out).
  bool ReadJointNode(std::vector<TBone>& bones, const TiXmlElement& node, int parent, int depth, bool& cut);

  // Visual scenes (daescene.cpp).
  bool ReadVisualScene(const TiXmlElement& library);
  bool ReadNode(const TiXmlElement& scene);
  // The model of one <scene>'s visual scene.
  bool BuildModel(const TString& sceneId, const TDaeMeshEntries& entries);
  // One node and its children, their entries appended to the scene's.
  bool ReadNodeInstances(const TiXmlElement& node, TDaeMeshEntries& entries, const TString& skeletonRoot, int depth);
  bool ReadBindMaterial(const TString& nodeId, const TiXmlElement& instance, const TString& skeletonRoot,
                        TDaeMeshEntries& entries);

  // Animations (daeanimation.cpp).
  // The keys of one (time, matrix) accessor pair, split once; no keys when
  // the pair gives none.
  struct TSampledKeys {
    TSkeletalAnimationChannel keys;
    float lastTime = 0;
  };
  bool ReadAnimation(const TiXmlElement& library);
  bool ReadAnimationChannel(const TiXmlElement& animation, std::vector<TSkeletalAnimationChannel>& channels,
                            float& duration);
  // The keys of a time and a matrix accessor, split once however many
  // channels share them; null when the channel is left out (with its line)
  // or the allowance has no room.
  const TSampledKeys* SampleKeys(const TString& node, const TDaeAccessor<float>& times,
                                 const TDaeAccessor<float>& values);

  // false, with the import refused and its line, when an id or reference
  // is longer than kMaxIdBytes.
  bool CheckIdLengths(const TiXmlElement& root, const TXmlTreeCounts* scan);

  // Registers a built mesh under the first free name of its id (see
  // RegistrationName); false when the allowance has no room for the name
  // (daegeometry.cpp).
  bool RegisterUnderFreeName(const TString& id, const std::shared_ptr<TMesh>& mesh);

  // Search (daesearch.cpp).
  // The scene's nodes by id, as deep as walks go.
  TDaeNodeIndex IndexScene(const TiXmlElement& scene) const;
  void FindSkeletonRoot(const TiXmlElement& node, TString& root, const TDaeNodeIndex& scene, int depth) const;
  // The first <controller> of the id, through an index of every controller
  // made at the first lookup.
  const TiXmlElement* FindController(std::string_view id);
  // The first node of the id in any visual scene, as deep as walks go,
  // through an index made at the first lookup.
  const TiXmlElement* FindJointRootNode(std::string_view id);

  TQzLinkList<std::shared_ptr<TCamera>> mCameras;
  TQzLinkList<std::shared_ptr<TMesh>> mMeshes;
  TQzLinkList<std::shared_ptr<TAnimation>> mAnimations;
  TQzLinkList<std::shared_ptr<TModel>> mModels;
  bool mSucceeded = true;
  bool mRefused = false;
  int64_t mAllowance = kMadeAllowance;
  int64_t mMadeBytes = 0;
  mutable int64_t mSearchSteps = 0;
  TString mDocument;
  TDaeSourceStore mSources;
  TString mBaseName;
  TString mTextureFolder;
  float mUnitScale = 1.0f;
  const TiXmlElement* mRoot = nullptr;
  TDaeIdMap<std::shared_ptr<TTexture>> mImages;
  TDaeIdMap<std::shared_ptr<T3dEffect>> mEffects;
  TDaeIdMap<std::shared_ptr<TSkeleton>> mSkeletons;
  std::map<std::shared_ptr<TMesh>, TDaePositionRemap, std::owner_less<std::shared_ptr<TMesh>>> mVertexRemaps;
  TDaeIdMap<TDaeMeshEntries> mSceneMeshes;
  TDaeIdMap<TDaeMeshEntries> mGeometryMeshes;
  TDaeIdMap<TDaeMeshEntries> mControllerMeshes;
  TDaeIdMap<TDaeSampler> mSamplers;
  bool mMaterialsRead = false;
  // Per id this import registered, how many of its names are known taken.
  TDaeIdMap<size_t> mNameSuffixes;
  std::unique_ptr<TDaeIdIndex> mControllerIndex;
  std::unique_ptr<TDaeNodeIndex> mJointIndex;
  // Keys split once per (time accessor, matrix accessor).
  std::map<std::pair<const void*, const void*>, TSampledKeys> mSampledKeys;
};
