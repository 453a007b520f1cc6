// Skins and skeletons: a controller's <skin> becomes one TSkinMesh per mesh
// of its geometry, keeping the four heaviest influences of every vertex; a
// model's skeleton is the joint node tree under its skeleton root.
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "collada/daeimporter.h"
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
};

bool TDaeImporter::CopyGeometryMeshes(TDaeMeshEntries& entries, std::string_view geometryId) const {
  const auto found = mGeometryMeshes.find(geometryId);
  if (found == mGeometryMeshes.end()) return false;
  entries.insert(entries.end(), found->second.begin(), found->second.end());
  return true;
}

bool TDaeImporter::ReadControllers(TDaeMeshEntries& entries, const TString& controllerId,
                                   const TString& skeletonRoot) {
  auto append = [&](const TDaeMeshEntries& skinned) {
    for (TDaeMeshEntry entry : skinned) {
      entry.skeleton = skeletonRoot;
      entries.push_back(std::move(entry));
    }
  };
  if (const auto known = mControllerMeshes.find(controllerId); known != mControllerMeshes.end()) {
    append(known->second);
    return true;
  }
  for (const TiXmlElement* library = mRoot->FirstChildElement("library_controllers"); library;
       library = library->NextSiblingElement("library_controllers"))
    for (const TiXmlElement* controller = library->FirstChildElement("controller"); controller;
         controller = controller->NextSiblingElement("controller")) {
      if (DaeAttribute(*controller, "id") != controllerId.View()) continue;
      const bool read = ReadSkin(*controller);
      // Known from now on, built or not: a skin that was dropped is not read
      // (and reported) again for the next instance.
      const TDaeMeshEntries& made = mControllerMeshes[controllerId];
      if (made.empty()) return read;
      append(made);
      return true;
    }
  return false;
}

bool TDaeImporter::ReadSkin(const TiXmlElement& controller) {
  const TString id(DaeAttribute(controller, "id"));
  const TiXmlElement* skin = controller.FirstChildElement("skin");
  if (!skin) {
    Warn(TString::Format("controller \"%s\" has no <skin>; it is left out", id.CStr()));
    return false;
  }
  TDaeMeshEntries geometry;
  if (!CopyGeometryMeshes(geometry, DaeReferenceView(DaeAttribute(*skin, "source")))) {
    Warn(TString::Format("the skin of controller \"%s\" names no geometry that was read; it is left out", id.CStr()));
    return false;
  }
  bool ok = true;
  for (const TDaeMeshEntry& entry : geometry) ok = ReadSkinData(id, *skin, entry) && ok;
  return ok;
}

bool TDaeImporter::ReadSkinData(const TString& controllerId, const TiXmlElement& skin, const TDaeMeshEntry& geometry) {
  bool ok = true;
  for (const TiXmlElement* source = skin.FirstChildElement("source"); source;
       source = source->NextSiblingElement("source"))
    ok = ReadSource(*source) && ok;

  TSkinInput input;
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
  if (input.inverseBinds && input.weights) BuildSkinMesh(controllerId, input, geometry);
  return ok;
}

bool TDaeImporter::BuildSkinMesh(const TString& controllerId, const TSkinInput& input, const TDaeMeshEntry& geometry) {
  auto drop = [&](const char* why) {
    Warn(TString::Format("the skin of controller \"%s\" %s; it is left out", controllerId.CStr(), why));
    return false;
  };
  auto mesh = std::dynamic_pointer_cast<TMeshImpl>(geometry.mesh);
  const TDaePositionRemap* remap = FindVertexRemap(geometry.mesh);
  if (!mesh || !remap) return drop("skins a mesh this import did not build");

  std::vector<TMat4> inverseBinds;
  if (!ReadDaeMatrices(inverseBinds, *input.inverseBinds, 1.0f))
    return drop("reads its inverse bind matrices from fewer than 16 values each");
  if (mUnitScale != 1.0f)
    for (TMat4& matrix : inverseBinds) {
      // Rescale the bind pose without scaling the joints' axes.
      TMat4 bind = matrix.Inverse();
      bind(0, 3) *= mUnitScale;
      bind(1, 3) *= mUnitScale;
      bind(2, 3) *= mUnitScale;
      matrix = bind.Inverse();
    }
  for (TMat4& matrix : inverseBinds) matrix = matrix * input.bindShape;

  std::vector<TString> boneNames;
  const int64_t jointCount = input.jointNames->array ? input.jointNames->count : 0;
  for (int64_t i = 0; i < jointCount && i < int64_t(inverseBinds.size()); ++i)
    boneNames.push_back(input.jointNames->Get(i, 0));
  // More joint names than matrices make no bone of their own.
  const int64_t jointLimit = int64_t(boneNames.size());

  std::vector<TVertexWeights> records(size_t(mesh->GetVertexCount()));
  const size_t tuple = size_t(input.tupleLength);
  const std::vector<int32_t>& v = input.influences;
  size_t base = 0;
  std::vector<TDaeJointWeight> pairs;
  for (size_t j = 0; j < input.counts.size(); ++j) {
    const int32_t n = input.counts[j];
    if (n < 0) return drop("gives a vertex a negative number of influences");
    // Every read below must lie inside <v>.
    if (n > 0 && (tuple == 0 || base + size_t(n) * tuple > v.size()))
      return drop("has a <v> list shorter than its <vcount> asks for");
    const std::vector<uint32_t> outputs = remap->Find(int32_t(j));
    if (!outputs.empty()) {
      pairs.clear();
      for (size_t k = 0; k < size_t(n); ++k) {
        const int32_t joint = v[base + k * tuple + size_t(input.jointPlace)];
        // A joint past the names would index a bone that does not exist.
        if (joint < -1 || joint >= jointLimit || joint >= 0xFFFF) continue;
        const float weight = input.weights->Get(v[base + k * tuple + size_t(input.weightPlace)], 0);
        pairs.push_back({weight, joint < 0 ? uint16_t(0xFFFF) : uint16_t(joint)});
      }
      std::sort(pairs.begin(), pairs.end());
      const size_t keep = std::min<size_t>(pairs.size(), TSkinMesh::kMaxInfluences);
      float sum = 0;
      for (size_t k = 0; k < keep; ++k) sum += pairs[k].weight;
      // Kept weights that add up to nothing leave the vertex at its bind pose.
      if (keep > 0 && std::isfinite(sum) && sum > 0)
        for (uint32_t vertex : outputs) {
          if (vertex >= records.size()) continue;
          TVertexWeights& record = records[vertex];
          for (size_t k = 0; k < keep; ++k) {
            record.bones[k] = pairs[k].joint;
            record.weights[k] = pairs[k].weight / sum;
          }
        }
    }
    base += size_t(n) * tuple;
  }

  if (!TSkinMesh::CheckSkin(controllerId, mesh.get(), records.size(), boneNames.size(), inverseBinds.size()))
    return false;
  auto skin = std::make_shared<TSkinMesh>(controllerId, mesh, records, inverseBinds, boneNames);
  RegisterUnderFreeName(controllerId, skin);
  mControllerMeshes[controllerId].emplace_back(skin, geometry.material);
  mMeshes.PushBack(skin);
  return true;
}

// ---- skeletons
// -------------------------------------------------------------------

bool TDaeImporter::ReadJointNodes(std::shared_ptr<TSkeleton>& skeleton, const TString& rootId) {
  if (const auto known = mSkeletons.find(rootId); known != mSkeletons.end()) {
    skeleton = known->second;
    return skeleton != nullptr;
  }
  bool ok = true;
  for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes"); library && !skeleton;
       library = library->NextSiblingElement("library_visual_scenes"))
    for (const TiXmlElement* scene = library->FirstChildElement("visual_scene"); scene && !skeleton;
         scene = scene->NextSiblingElement("visual_scene"))
      for (const TiXmlElement* node = scene->FirstChildElement("node"); node && !skeleton;
           node = node->NextSiblingElement("node"))
        ok = FindJointRoot(skeleton, rootId, *node, 0) && ok;
  return ok;
}

bool TDaeImporter::FindJointRoot(std::shared_ptr<TSkeleton>& skeleton, const TString& rootId,
                                 const TiXmlElement& node, int depth) {
  if (depth >= kMaxDepth) return true;
  if (DaeAttribute(node, "id") == rootId.View()) return BuildSkeleton(skeleton, node, rootId);
  bool ok = true;
  for (const TiXmlElement* child = node.FirstChildElement("node"); child && !skeleton;
       child = child->NextSiblingElement("node"))
    ok = FindJointRoot(skeleton, rootId, *child, depth + 1) && ok;
  return ok;
}

bool TDaeImporter::BuildSkeleton(std::shared_ptr<TSkeleton>& skeleton, const TiXmlElement& root,
                                 const TString& rootId) {
  std::vector<TBone> bones;
  const bool ok = ReadJointNode(bones, root, -1, 0);
  const TString name = bones.empty() ? TString("NOT_A_BONE") : bones.front().GetName();
  skeleton = std::make_shared<TSkeleton>(name, bones);
  mSkeletons[rootId] = skeleton;
  return ok;
}

bool TDaeImporter::ReadJointNode(std::vector<TBone>& bones, const TiXmlElement& node, int parent, int depth) {
  if (depth >= kMaxDepth) {
    Warn(TString::Format("joint nodes are nested deeper than %d; the deeper ones are left out", kMaxDepth));
    return true;
  }
  const std::string_view id = DaeAttribute(node, "id");
  if (id.empty()) return true;
  const std::string_view sid = DaeAttribute(node, "sid");
  const TiXmlElement* matrix = node.FirstChildElement("matrix");
  const int index = int(bones.size());
  bones.emplace_back(sid.empty() ? TString("NOT_A_BONE") : TString(sid), TString(id), parent,
                     matrix ? ParseDaeMatrix(DaeText(matrix), mUnitScale) : TMat4());
  bool ok = true;
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    ok = ReadJointNode(bones, *child, index, depth + 1) && ok;
  return ok;
}
