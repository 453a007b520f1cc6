// Skins and skeletons: a controller's <skin> becomes one TSkinMesh per mesh
// of its geometry, keeping the four heaviest influences of every vertex; a
// model's skeleton is the joint node tree under its skeleton root.
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "collada/daeimporter.h"
#include "collada/daeindex.h"
#include "collada/daereaders.h"
#include "core/models/bone.h"
#include "core/models/mesh.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"

// What one skin reads before its meshes are built.
struct TDaeImporter::TSkinInput {
  TMat4 bindShape;
  const TDaeAccessor<TString>* jointNames = nullptr;
  const TDaeAccessor<float>* inverseBinds = nullptr;
  const TDaeAccessor<float>* weights = nullptr;
  std::vector<int32_t> influences;  // <v>
  std::vector<int32_t> counts;      // <vcount>
  int tupleLength = 0;
  int jointPlace = 0;
  int weightPlace = 0;
  // Set when the skin has all its meshes need.
  bool complete = false;
};

// What every mesh of one skin shares, made once.
struct TDaeImporter::TSkinBinds {
  std::vector<TMat4> inverseBinds;
  std::vector<TString> boneNames;
  // The kept influences of every Collada position a mesh of the geometry was
  // made from, ordered by position.
  std::vector<std::pair<int32_t, TVertexWeights>> positions;
};

namespace {

// What a skin mesh holds of its own: per vertex the importer's record, the
// skin's copy and its output vertex; per bone its matrices and name.
constexpr int64_t kSkinVertexBytes = 2 * int64_t(sizeof(TVertexWeights)) + int64_t(sizeof(TVertex));
constexpr int64_t kSkinBoneBytes = int64_t(sizeof(TBoneMatrices)) + int64_t(sizeof(TString));
// A mesh entry copied into a growing list: its place, the room the list
// grows into and its copy while the list moves.
constexpr int64_t kEntryBytes = 3 * int64_t(sizeof(TDaeMeshEntry));

}  // namespace

bool TDaeImporter::CopyGeometryMeshes(TDaeMeshEntries& entries, std::string_view geometryId) {
  const auto found = mGeometryMeshes.find(geometryId);
  if (found == mGeometryMeshes.end()) return false;
  if (!Spend(int64_t(found->second.size()) * kEntryBytes)) return false;
  entries.insert(entries.end(), found->second.begin(), found->second.end());
  return true;
}

const TiXmlElement* TDaeImporter::FindController(std::string_view id) {
  if (!mControllerIndex) {
    mControllerIndex = std::make_unique<TDaeIdIndex>();
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_controllers"); library;
         library = library->NextSiblingElement("library_controllers"))
      for (const TiXmlElement* controller = library->FirstChildElement("controller"); controller;
           controller = controller->NextSiblingElement("controller"))
        mControllerIndex->Add(DaeAttribute(*controller, "id"), *controller);
    mControllerIndex->Finish();
    mSearchSteps += int64_t(mControllerIndex->Size());
  }
  ++mSearchSteps;
  return mControllerIndex->Find(id);
}

bool TDaeImporter::ReadControllers(TDaeMeshEntries& entries, const TString& controllerId,
                                   const TString& skeletonRoot) {
  auto append = [&](const TDaeMeshEntries& skinned) {
    if (!Spend(int64_t(skinned.size()) * kEntryBytes)) return false;
    for (TDaeMeshEntry entry : skinned) {
      entry.skeleton = skeletonRoot;
      entries.push_back(std::move(entry));
    }
    return true;
  };
  if (const auto known = mControllerMeshes.find(controllerId); known != mControllerMeshes.end())
    return append(known->second);
  const TiXmlElement* controller = FindController(controllerId.View());
  if (!controller) return false;
  const bool read = ReadSkin(*controller);
  // Known from now on, built or not: a skin that was dropped is not read
  // (and reported) again for the next instance.
  const TDaeMeshEntries& made = mControllerMeshes[controllerId];
  if (made.empty()) return read;
  return append(made);
}

bool TDaeImporter::ReadSkin(const TiXmlElement& controller) {
  const TString id(DaeAttribute(controller, "id"));
  const TiXmlElement* skin = controller.FirstChildElement("skin");
  if (!skin) {
    Warn(TString::Format("controller \"%s\" has no <skin>; it is left out", id.CStr()));
    return false;
  }
  const auto geometry = mGeometryMeshes.find(DaeReferenceView(DaeAttribute(*skin, "source")));
  if (geometry == mGeometryMeshes.end()) {
    Warn(TString::Format("the skin of controller \"%s\" names no geometry that was read; it is left out", id.CStr()));
    return false;
  }
  // Read once for all the geometry's meshes.
  TSkinInput input;
  const bool ok = ReadSkinData(id, *skin, input);
  TSkinBinds binds;
  if (!input.complete || !ReadSkinBinds(id, input, geometry->second, binds)) return ok;
  for (const TDaeMeshEntry& entry : geometry->second)
    if (!BuildSkinMesh(id, binds, entry) && mRefused) break;
  return ok;
}

bool TDaeImporter::ReadSkinData(const TString& controllerId, const TiXmlElement& skin, TSkinInput& input) {
  bool ok = true;
  for (const TiXmlElement* source = skin.FirstChildElement("source"); source;
       source = source->NextSiblingElement("source"))
    ok = ReadSource(*source) && ok;

  if (const TiXmlElement* bindShape = skin.FirstChildElement("bind_shape_matrix"))
    input.bindShape = ParseDaeMatrix(DaeText(bindShape), mUnitScale);
  const TiXmlElement* weights = skin.FirstChildElement("vertex_weights");
  const TiXmlElement* joints = skin.FirstChildElement("joints");
  if (!weights || !joints) {
    Warn(TString::Format("the skin of controller \"%s\" has no <joints> or <vertex_weights>; it is left out",
                         controllerId.CStr()));
    return ok;
  }
  bool hasJoint = false;
  for (const TiXmlElement* in = weights->FirstChildElement("input"); in; in = in->NextSiblingElement("input")) {
    const std::string_view semantic = DaeAttribute(*in, "semantic");
    if (semantic == "JOINT") {
      input.jointPlace = input.tupleLength;
      hasJoint = true;
    } else if (semantic == "WEIGHT") {
      input.weights = FindInputAccessor(*in);
      input.weightPlace = input.tupleLength;
    }
    ++input.tupleLength;
  }
  const TiXmlElement* vcount = weights->FirstChildElement("vcount");
  const TiXmlElement* v = weights->FirstChildElement("v");
  if (!vcount || !v) return ok;
  ReadDaeIntListText(input.influences, DaeText(v));
  ReadDaeIntListText(input.counts, DaeText(vcount));
  int64_t count = 0;
  ReadDaeCount(weights->Attribute("count"), count);
  if (!mSources.FitToCount(input.counts, count, "<vcount>")) {
    Warn(TString::Format("the skin of controller \"%s\" has the vertex count %lld; it is left out",
                         controllerId.CStr(), (long long)count));
    return false;
  }
  for (const TiXmlElement* in = joints->FirstChildElement("input"); in; in = in->NextSiblingElement("input")) {
    const std::string_view semantic = DaeAttribute(*in, "semantic");
    if (semantic == "JOINT")
      input.jointNames = FindInputNameAccessor(*in);
    else if (semantic == "INV_BIND_MATRIX")
      input.inverseBinds = FindInputAccessor(*in);
  }
  if (!hasJoint || !input.jointNames) {
    Warn(TString::Format("the skin of controller \"%s\" names no joints; it is left out", controllerId.CStr()));
    return ok;
  }
  input.complete = input.inverseBinds && input.weights;
  return ok;
}

bool TDaeImporter::ReadSkinBinds(const TString& controllerId, const TSkinInput& input,
                                 const TDaeMeshEntries& geometry, TSkinBinds& binds) {
  auto drop = [&](const char* why) {
    Warn(TString::Format("the skin of controller \"%s\" %s; it is left out", controllerId.CStr(), why));
    return false;
  };
  if (const char* fault = DaeMatrixFault(*input.inverseBinds))
    return drop(TString::Format("reads its inverse bind matrices from %s", fault).CStr());
  // As many binds as the array holds matrices for, and a name for each.
  const int64_t bindCount = CountDaeMatrices(*input.inverseBinds);
  const int64_t nameCount = std::min<int64_t>(input.jointNames->array ? input.jointNames->count : 0, bindCount);
  if (nameCount != bindCount) {
    const auto first = std::dynamic_pointer_cast<TMeshImpl>(geometry.front().mesh);
    TSkinMesh::CheckSkin(controllerId, first.get(), first ? size_t(first->GetVertexCount()) : 0, size_t(nameCount),
                         size_t(bindCount));
    return false;
  }

  // Every read of <v> below lies inside it.
  const size_t tuple = size_t(input.tupleLength);
  const std::vector<int32_t>& v = input.influences;
  size_t base = 0;
  for (const int32_t n : input.counts) {
    if (n < 0) return drop("gives a vertex a negative number of influences");
    if (n > 0 && (tuple == 0 || base + size_t(n) * tuple > v.size()))
      return drop("has a <v> list shorter than its <vcount> asks for");
    base += size_t(n) * tuple;
  }

  // The binds and names once, then per mesh its records and bones.
  int64_t bytes = bindCount * (int64_t(sizeof(TMat4)) + int64_t(sizeof(TString)));
  for (const TDaeMeshEntry& entry : geometry)
    bytes += int64_t(entry.mesh->GetVertexCount()) * kSkinVertexBytes + bindCount * kSkinBoneBytes;
  if (!Spend(bytes)) return false;

  ReadDaeMatrices(binds.inverseBinds, *input.inverseBinds, 1.0f);
  if (mUnitScale != 1.0f)
    for (TMat4& matrix : binds.inverseBinds) {
      // Rescale the bind pose without scaling the joints' axes.
      TMat4 bind = matrix.Inverse();
      bind(0, 3) *= mUnitScale;
      bind(1, 3) *= mUnitScale;
      bind(2, 3) *= mUnitScale;
      matrix = bind.Inverse();
    }
  for (TMat4& matrix : binds.inverseBinds) matrix = matrix * input.bindShape;
  binds.boneNames.reserve(size_t(nameCount));
  for (int64_t i = 0; i < nameCount; ++i) binds.boneNames.push_back(input.jointNames->Get(i, 0));
  // More joint names than matrices make no bone of their own.
  const int64_t jointLimit = int64_t(binds.boneNames.size());

  // The positions the meshes were made from, each weighed once however many
  // meshes and vertices share it.
  std::vector<int32_t> needed;
  for (const TDaeMeshEntry& entry : geometry)
    if (const TDaePositionRemap* remap = FindVertexRemap(entry.mesh))
      for (const auto& pair : remap->Pairs()) needed.push_back(pair.first);
  std::sort(needed.begin(), needed.end());
  needed.erase(std::unique(needed.begin(), needed.end()), needed.end());

  auto next = std::lower_bound(needed.begin(), needed.end(), 0);
  std::vector<TDaeJointWeight> pairs;
  base = 0;
  for (size_t j = 0; j < input.counts.size() && next != needed.end(); ++j) {
    const size_t n = size_t(input.counts[j]);
    if (int64_t(j) == *next) {
      ++next;
      pairs.clear();
      for (size_t k = 0; k < n; ++k) {
        const int32_t joint = v[base + k * tuple + size_t(input.jointPlace)];
        // A joint past the names would index a bone that does not exist.
        if (joint < -1 || joint >= jointLimit || joint >= 0xFFFF) continue;
        const float weight = input.weights->Get(v[base + k * tuple + size_t(input.weightPlace)], 0);
        pairs.push_back({weight, joint < 0 ? uint16_t(0xFFFF) : uint16_t(joint)});
      }
      // The order is total: the heaviest four come out as a full sort gives them.
      const size_t keep = std::min<size_t>(pairs.size(), TSkinMesh::kMaxInfluences);
      std::partial_sort(pairs.begin(), pairs.begin() + long(keep), pairs.end());
      float sum = 0;
      for (size_t k = 0; k < keep; ++k) sum += pairs[k].weight;
      TVertexWeights record;
      // Kept weights that add up to nothing leave the vertex at its bind pose.
      if (keep > 0 && std::isfinite(sum) && sum > 0)
        for (size_t k = 0; k < keep; ++k) {
          record.bones[k] = pairs[k].joint;
          record.weights[k] = pairs[k].weight / sum;
        }
      binds.positions.emplace_back(int32_t(j), record);
    }
    base += n * tuple;
  }
  return true;
}

bool TDaeImporter::BuildSkinMesh(const TString& controllerId, const TSkinBinds& binds, const TDaeMeshEntry& geometry) {
  auto mesh = std::dynamic_pointer_cast<TMeshImpl>(geometry.mesh);
  const TDaePositionRemap* remap = FindVertexRemap(geometry.mesh);
  if (!mesh || !remap) {
    Warn(TString::Format("the skin of controller \"%s\" skins a mesh this import did not build; it is left out",
                         controllerId.CStr()));
    return false;
  }
  // Both lists are ordered by position.
  std::vector<TVertexWeights> records(size_t(mesh->GetVertexCount()));
  auto weighed = binds.positions.begin();
  for (const auto& [position, vertex] : remap->Pairs()) {
    while (weighed != binds.positions.end() && weighed->first < position) ++weighed;
    if (weighed == binds.positions.end()) break;
    if (weighed->first == position && vertex < records.size()) records[vertex] = weighed->second;
  }

  if (!TSkinMesh::CheckSkin(controllerId, mesh.get(), records.size(), binds.boneNames.size(),
                            binds.inverseBinds.size()))
    return false;
  auto skin = std::make_shared<TSkinMesh>(controllerId, mesh, records, binds.inverseBinds, binds.boneNames);
  if (!RegisterUnderFreeName(controllerId, skin)) return false;
  mControllerMeshes[controllerId].emplace_back(skin, geometry.material);
  mMeshes.PushBack(skin);
  return true;
}

// ---- skeletons
// -------------------------------------------------------------------

const TiXmlElement* TDaeImporter::FindJointRootNode(std::string_view id) {
  if (!mJointIndex) {
    mJointIndex = std::make_unique<TDaeNodeIndex>();
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes"); library;
         library = library->NextSiblingElement("library_visual_scenes"))
      for (const TiXmlElement* scene = library->FirstChildElement("visual_scene"); scene;
           scene = scene->NextSiblingElement("visual_scene"))
        mJointIndex->AddScene(*scene, kMaxDepth);
    mJointIndex->Finish();
    mSearchSteps += int64_t(mJointIndex->Size());
  }
  ++mSearchSteps;
  return mJointIndex->Find(id);
}

bool TDaeImporter::ReadJointNodes(std::shared_ptr<TSkeleton>& skeleton, const TString& rootId) {
  if (const auto known = mSkeletons.find(rootId); known != mSkeletons.end()) {
    skeleton = known->second;
    return skeleton != nullptr;
  }
  // A root no scene holds builds nothing, and is looked up again for free.
  const TiXmlElement* root = FindJointRootNode(rootId.View());
  return root ? BuildSkeleton(skeleton, *root, rootId) : true;
}

bool TDaeImporter::BuildSkeleton(std::shared_ptr<TSkeleton>& skeleton, const TiXmlElement& root,
                                 const TString& rootId) {
  std::vector<TBone> bones;
  bool cut = false;
  const bool ok = ReadJointNode(bones, root, -1, 0, cut);
  // Once for the skeleton, however many nodes lie too deep.
  if (cut) Warn(TString::Format("joint nodes are nested deeper than %d; the deeper ones are left out", kMaxDepth));
  const TString name = bones.empty() ? TString("NOT_A_BONE") : bones.front().GetName();
  skeleton = std::make_shared<TSkeleton>(name, bones);
  mSkeletons[rootId] = skeleton;
  return ok;
}

bool TDaeImporter::ReadJointNode(std::vector<TBone>& bones, const TiXmlElement& node, int parent, int depth,
                                 bool& cut) {
  if (depth >= kMaxDepth) {
    cut = true;
    return true;
  }
  const std::string_view id = DaeAttribute(node, "id");
  if (id.empty()) return true;
  // The bone here, and the model's copy of the skeleton.
  if (!Spend(2 * int64_t(sizeof(TBone)))) return false;
  const std::string_view sid = DaeAttribute(node, "sid");
  const TiXmlElement* matrix = node.FirstChildElement("matrix");
  const int index = int(bones.size());
  bones.emplace_back(sid.empty() ? TString("NOT_A_BONE") : TString(sid), TString(id), parent,
                     matrix ? ParseDaeMatrix(DaeText(matrix), mUnitScale) : TMat4());
  bool ok = true;
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    ok = ReadJointNode(bones, *child, index, depth + 1, cut) && ok;
  return ok;
}
